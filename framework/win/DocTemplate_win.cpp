/*
 * Builds a document, its frame and the frame's first view from three factories and owns all three.
 * Opening a path or a new document first runs EnsureDocument, which builds the set on demand. The
 * frame and view are given plain pointers to the document, so teardown has to release the document
 * last.
 */
#include "framework/win/DocTemplate_win.h"

#include "framework/Document.h"
#include "framework/win/App_win.h"
#include "framework/win/Frame_win.h"
#include "framework/win/View_win.h"
#include "res/resource.h"

namespace qv {

// The first view's pane id.

SingleDocTemplate::SingleDocTemplate(DocumentFactory doc, FrameFactory frame, ViewFactory view)
    : makeDocument_(std::move(doc)), makeFrame_(std::move(frame)), makeView_(std::move(view)) {}

SingleDocTemplate::~SingleDocTemplate() {
    CloseAll();
}

bool SingleDocTemplate::CreateFrame() {
    document_ = makeDocument_();
    frame_ = makeFrame_();
    // The frame factory must also have created the window, because the view becomes its child
    // below. A false return leaves partly built members, which EnsureDocument clears through
    // CloseAll.
    if (!document_ || !frame_) return false;
    frame_->SetDocument(document_.get());
    if (WinApp* app = WinApp::Current()) document_->SetRecentFiles(&app->RecentFiles());
    if (WinApp* app = WinApp::Current()) app->SetMainFrame(frame_.get());
    if (!frame_->Hwnd()) return false;
    view_ = makeView_();
    if (!view_) return false;
    view_->SetDocument(document_.get());
    if (!view_->Create(*frame_, AFX_IDW_PANE_FIRST, true)) return false;
    frame_->SetActiveView(view_.get());
    frame_->RecalcLayout();
    return true;
}

Document* SingleDocTemplate::EnsureDocument() {
    if (!document_ && !CreateFrame()) {
        CloseAll();
        return nullptr;
    }
    return document_.get();
}

Document* SingleDocTemplate::OpenDocumentFile(const std::u16string& path, OpenResult* result) {
    // The first document of the frame: nothing to ask about before it, and nothing to keep when it
    // fails.
    const bool first = !initialUpdateDone_;
    if (!EnsureDocument()) return nullptr;
    OpenResult outcome;
    if (path.empty()) {
        if (!first && !document_->SaveModified())
            outcome = OpenResult::Cancelled;
        else
            outcome = document_->OnNewDocument() ? OpenResult::Opened : OpenResult::Failed;
    } else {
        outcome = TryOpenDocumentFile(*document_, path);
    }
    if (result) *result = outcome;
    if (outcome != OpenResult::Opened) {
        if (first) CloseAll();
        return nullptr;
    }
    // The view's initial update runs once, after the first successful open, so it sees a loaded
    // document.
    if (!initialUpdateDone_) {
        initialUpdateDone_ = true;
        view_->OnInitialUpdate();
    }
    return document_.get();
}

void SingleDocTemplate::CloseAll() {
    // DestroyWindow delivers WM_DESTROY before it returns, while this frame is still the main
    // frame, so FrameWnd's handler posts the quit message.
    if (frame_ && frame_->Hwnd()) DestroyWindow(frame_->Hwnd());
    if (WinApp* app = WinApp::Current(); app && app->MainFrame() == frame_.get()) app->SetMainFrame(nullptr);
    view_.reset();
    frame_.reset();
    document_.reset();
}

}  // namespace qv
