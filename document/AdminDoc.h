// The restrictions document. It owns no data of its own: the user list, the folders tree and the
// filters live in the main window and its views. The document gives them a file identity, hands
// the archive to whoever serializes them, keeps the application's active-file bookkeeping and
// decides whether the main window may close.
#pragma once

#include <string>

#include "framework/Document.h"

namespace qv {

// What the document writes and reads: the QVA content of the frame and the views.
class IDocumentContent {
public:
    virtual ~IDocumentContent() = default;
    virtual void Store(ArchiveWriter& ar) = 0;
    virtual void Load(ArchiveReader& ar) = 0;
    // A new document: the contents start over as a new document's.
    virtual void NewContents() {}
    // The last read skipped or relocated stored folders or files (the document-changed flag; the
    // next rebuild of the folders tree clears it).
    virtual bool DocumentChanged() const { return false; }
    // The file about to be read (shown while reading).
    virtual void SetSourcePath(const std::u16string& /*path*/) {}
};

// What the document needs of the application and the main window.
class IAdminDocHost {
public:
    virtual ~IAdminDocHost() = default;
    // Protection (protectionOn as last read, the Toggle Protection command, the switch).
    virtual bool ProtectionOn() const = 0;
    virtual bool ToggleProtection() = 0;
    virtual void SetProtection(bool on) = 0;
    // The application's RefuseWhileProtected: true when protection is off; otherwise message 7010
    // and false.
    virtual bool RefuseWhileProtected() = 0;
    // SetActiveFile(path) followed by UpdateActiveFlag(path).
    virtual void MakeActiveFile(const std::u16string& path) = 0;
    // UpdateActiveFlag(path): documentIsActive is recomputed for this path.
    virtual void UpdateActiveFlag(const std::u16string& path) = 0;
    virtual bool DocumentIsActive() const = 0;
    virtual bool SaveSilently() const = 0;
    virtual void FlushIdleUpdates() = 0;
    // Posts command 34102 (Build QVD files) to the main window.
    virtual void PostBuildRuleFiles() = 0;
    // The main window's refresh-in-progress flag.
    virtual void SetRefreshInProgress(bool on) = 0;
    // The main window remembers whether the Ctrl key is held now.
    virtual void RememberCtrlKey() = 0;
    // Processes every message waiting for the main window (a posted build runs now).
    virtual void ProcessPendingMessages() = 0;
    virtual void RebuildStaleRuleFiles() = 0;
    virtual bool AskProtectionAtExit() = 0;
    // The main window clears the user list and both views.
    virtual void CloseContents() = 0;
};

// What the frame and the views hold for the document: a new document's contents (only the
// Default user, the tree as built, the default filters), what the reading of a file put there, or
// nothing yet. Start-up leaves its first new document empty, because the active file or the
// default document usually replaces it before the window shows; it is filled only when something
// shows the window first.
enum class DocumentContents { Empty, New, Read };

class CAdminDoc : public Document {
public:
    CAdminDoc(IFileSystem& files, IPrompts& prompts, IFileDialogs& dialogs);

    void SetContent(IDocumentContent* content) { content_ = content; }
    void SetHost(IAdminDocHost* host) { host_ = host; }
    // The name shown in status pane 154.
    void SetCurrentUserName(const std::u16string& name) { currentUserName_ = name; }
    const std::u16string& CurrentUserName() const { return currentUserName_; }
    // Title part 151: " - " and the name (the full path when `fullPath`, else the title without
    // its extension); nothing when the name is empty.
    std::u16string TitlePart(bool fullPath) const;

    DocumentContents Contents() const { return contents_; }
    // The next new document is left empty (DocumentContents::Empty) and not modified, for
    // CompleteNewDocument or a file read over it to fill.
    void LeaveNextNewDocumentEmpty() { leaveNextEmpty_ = true; }
    // An empty document is filled as a new document is, which marks it modified; false, with no
    // change, when the document holds something already.
    bool CompleteNewDocument();

    // A new document counts as modified from the start (its default filters are a change).
    bool OnNewDocument() override;
    bool OnOpenDocument(const std::u16string& path) override;
    bool OnSaveDocument(const std::u16string& path) override;
    bool SaveModified() override;
    bool CanCloseFrame() override;
    void Store(ArchiveWriter& ar) override;
    void Load(ArchiveReader& ar) override;

    // Save (57603): protection is turned off around the save and on again after it.
    bool OnFileSave();
    // Save As (57604): refused while protection is on.
    bool OnFileSaveAs();
    // Refresh (34505): the views rebuilt from the document's own content through memory.
    bool OnRefresh();
    // The step before closing (also run before protection is enabled): remember the Ctrl key,
    // and when the document is saved, let the posted build run and rebuild what is out of date.
    void PreCloseStep();

private:
    void FillNewContents();

    DocumentContents contents_ = DocumentContents::Empty;
    bool leaveNextEmpty_ = false;
    IDocumentContent* content_ = nullptr;
    IAdminDocHost* host_ = nullptr;
    std::u16string currentUserName_;
};

}  // namespace qv
