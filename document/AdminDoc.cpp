#include "document/AdminDoc.h"

#include <algorithm>

#include "base/Text.h"
#include "document/QvaFile.h"
#include "res/resource.h"

namespace qv {

CAdminDoc::CAdminDoc(IFileSystem& files, IPrompts& prompts, IFileDialogs& dialogs)
    : Document(files, prompts, dialogs) {
    // The document string's fourth line names the file type.
    const IStrings& s = prompts.Strings();
    std::u16string typeName = s.Get(IDR_MAINFRAME);
    for (int line = 0; line < 3; ++line) {
        const auto nl = typeName.find(u'\n');
        typeName = nl == std::u16string::npos ? std::u16string() : typeName.substr(nl + 1);
    }
    typeName.resize(std::min(typeName.size(), typeName.find(u'\n')));
    SetFileFilter(typeName + u"|*.qva|" + s.Get(AFX_IDS_ALLFILTER) + u"|*.*", u".qva");
    SetMaxFileBytes(kMaxQvaFileBytes, IDP_QVA_TOO_LARGE);

    OnCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
    OnCommand(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
    OnCommand(ID_REFRESH, [this] { OnRefresh(); });
    OnUpdate(ID_INDICATOR_USER, [this](CmdUI& ui) {
        if (!currentUserName_.empty())
            ui.SetText(FormatPrintf(Prompts().Strings().Get(IDS_USER_PANE_TEXT), {currentUserName_}));
    });
}

std::u16string CAdminDoc::TitlePart(bool fullPath) const {
    std::u16string name = fullPath ? PathName() : Title();
    if (!fullPath) {
        const auto dot = name.find_last_of(u'.');
        if (dot != std::u16string::npos && dot > 0) name.resize(dot);
    }
    return name.empty() ? std::u16string() : u" - " + name;
}

bool CAdminDoc::OnNewDocument() {
    if (!Document::OnNewDocument()) return false;
    if (leaveNextEmpty_) {
        leaveNextEmpty_ = false;
        contents_ = DocumentContents::Empty;
    } else {
        FillNewContents();
    }
    if (host_) host_->UpdateActiveFlag(u"");
    return true;
}

void CAdminDoc::FillNewContents() {
    if (content_) content_->NewContents();
    contents_ = DocumentContents::New;
    // Loading the default filters makes a new document a modified one.
    SetModifiedFlag(true);
}

bool CAdminDoc::CompleteNewDocument() {
    if (contents_ != DocumentContents::Empty) return false;
    FillNewContents();
    return true;
}

bool CAdminDoc::OnOpenDocument(const std::u16string& path) {
    leaveNextEmpty_ = false;
    if (content_) content_->SetSourcePath(path);
    if (!Document::OnOpenDocument(path)) return false;
    contents_ = DocumentContents::Read;
    if (content_ && content_->DocumentChanged()) SetModifiedFlag(true);
    if (host_) host_->MakeActiveFile(path);
    return true;
}

bool CAdminDoc::OnSaveDocument(const std::u16string& path) {
    // The file becomes the active one even when writing it fails.
    if (host_) host_->MakeActiveFile(path);
    if (!Document::OnSaveDocument(path)) return false;
    // The build runs once the save has finished.
    if (host_) host_->PostBuildRuleFiles();
    return true;
}

bool CAdminDoc::SaveModified() {
    if (!host_) return Document::SaveModified();
    const bool wasModified = IsModified();
    bool saved = true;
    if (!host_->SaveSilently()) {
        saved = Document::SaveModified();
    } else if (wasModified) {
        saved = DoFileSave();
        host_->FlushIdleUpdates();
    }
    // The build posted by the save runs now, for the document just saved: whatever asked the
    // question goes on to replace or change the document (New, Open, a dropped file), and a build
    // left waiting would then find a changed document and ask the question again.
    if (saved && wasModified && !IsModified()) host_->ProcessPendingMessages();
    return saved;
}

void CAdminDoc::PreCloseStep() {
    if (!host_) return;
    host_->RememberCtrlKey();
    if (IsModified()) return;  // not saved: the rule files stay as they are
    host_->ProcessPendingMessages();
    if (host_->DocumentIsActive()) host_->RebuildStaleRuleFiles();
}

bool CAdminDoc::CanCloseFrame() {
    if (!host_) return Document::CanCloseFrame();
    if (IsModified()) {
        host_->SetProtection(false);
        host_->FlushIdleUpdates();
    }
    if (!SaveModified()) return false;
    host_->FlushIdleUpdates();
    PreCloseStep();
    host_->FlushIdleUpdates();
    if (!host_->AskProtectionAtExit()) return false;
    host_->FlushIdleUpdates();
    host_->CloseContents();
    return true;
}

bool CAdminDoc::OnFileSave() {
    if (!host_) return DoFileSave();
    const bool wasOn = host_->ProtectionOn();
    if (wasOn) host_->ToggleProtection();
    if (!host_->RefuseWhileProtected()) return false;
    const bool saved = DoFileSave();
    // Turning protection on again also rebuilds what is out of date.
    if (wasOn) host_->ToggleProtection();
    return saved;
}

bool CAdminDoc::OnFileSaveAs() {
    if (host_ && !host_->RefuseWhileProtected()) return false;
    return DoSave(u"");
}

bool CAdminDoc::OnRefresh() {
    if (host_ && !host_->RefuseWhileProtected()) return false;
    if (!content_) return false;
    const bool wasModified = IsModified();
    bool read = false;
    {
        if (host_) host_->SetRefreshInProgress(true);
        try {
            MemFile mem(1024);
            {
                ArchiveWriter out(mem);
                content_->Store(out);
            }
            // Like every other save, the write asks for the rule files: the build runs once the
            // refresh has finished.
            if (host_) host_->PostBuildRuleFiles();
            content_->SetSourcePath(PathName());
            ArchiveReader in(mem.Bytes().data(), mem.Length());
            content_->Load(in);
            read = true;
        } catch (const ArchiveError&) {
            Prompts().Msg(MbOk | MbIconExclamation, AFX_IDP_FAILED_INVALID_FORMAT);
        } catch (const std::exception&) {
            Prompts().Msg(MbOk | MbIconExclamation, AFX_IDP_FAILED_TO_OPEN_DOC);
        }
        if (host_) host_->SetRefreshInProgress(false);
    }
    if (!read) {
        // The views hold nothing usable any more: they start again from a new document, which
        // can no longer be saved over the file by mistake.
        OnNewDocument();
        return false;
    }
    // Reading the document's own content back is no change to it (the tree's rebuild marks it):
    // only a reading that skipped or relocated stored folders and files is.
    SetModifiedFlag(wasModified || content_->DocumentChanged());
    return true;
}

void CAdminDoc::Store(ArchiveWriter& ar) {
    if (content_) content_->Store(ar);
}

void CAdminDoc::Load(ArchiveReader& ar) {
    if (content_) content_->Load(ar);
}

}  // namespace qv
