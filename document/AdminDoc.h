// The restrictions document. It owns no data of its own: the user list, the folders tree and the
// filters live in the main window and its views. The document gives them a file identity and
// hands the archive to whoever serializes them.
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
    // A new document: the contents start over.
    virtual void NewContents() {}
};

class CAdminDoc : public Document {
public:
    CAdminDoc(IFileSystem& files, IPrompts& prompts, IFileDialogs& dialogs);

    void SetContent(IDocumentContent* content) { content_ = content; }
    // The name shown in status pane 154.
    void SetCurrentUserName(const std::u16string& name) { currentUserName_ = name; }
    const std::u16string& CurrentUserName() const { return currentUserName_; }

    bool OnNewDocument() override;
    void Store(ArchiveWriter& ar) override;
    void Load(ArchiveReader& ar) override;

private:
    IDocumentContent* content_ = nullptr;
    std::u16string currentUserName_;
};

}  // namespace qv
