// The single-document template: one document, one frame, and the frame's first view. Further
// views are created by the frame itself.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/Document.h"

namespace qv {

class FrameWnd;
class View;

class SingleDocTemplate {
public:
    using DocumentFactory = std::function<std::unique_ptr<Document>()>;
    using FrameFactory = std::function<std::unique_ptr<FrameWnd>()>;
    using ViewFactory = std::function<std::unique_ptr<View>()>;

    SingleDocTemplate(DocumentFactory doc, FrameFactory frame, ViewFactory view);
    ~SingleDocTemplate();

    // Creates the document, the frame and its first view on first use, then opens `path`, or a
    // new document when `path` is empty. Returns the document, or null on failure; `result`, when
    // given, tells a cancelled save question from a file that failed.
    Document* OpenDocumentFile(const std::u16string& path, OpenResult* result = nullptr);
    // Creates the document, the frame and its first view when there are none yet (without a new
    // document or a file in it); the document, or null on failure.
    Document* EnsureDocument();

    Document* GetDocument() const { return document_.get(); }
    FrameWnd* GetFrame() const { return frame_.get(); }
    View* FirstView() const { return view_.get(); }
    // Destroys the frame window and releases everything.
    void CloseAll();

private:
    bool CreateFrame();

    DocumentFactory makeDocument_;
    FrameFactory makeFrame_;
    ViewFactory makeView_;
    std::unique_ptr<Document> document_;
    std::unique_ptr<FrameWnd> frame_;
    std::unique_ptr<View> view_;
    bool initialUpdateDone_ = false;
};

}  // namespace qv
