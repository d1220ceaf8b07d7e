// Writing and reading a restrictions document (a QVA file) over the model: the user list, the
// folders tree, the trusted-programs list, the filters and the blocks the document carries
// unchanged. The file's layout is in document/QvaFile.h; writing always produces the newest
// layout, reading accepts every older one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "document/AdminDoc.h"
#include "document/QvaFile.h"
#include "lists/FilterList.h"
#include "lists/TrustedPrograms.h"
#include "lists/UserList.h"
#include "platform/Prompts.h"
#include "platform/Reserved.h"
#include "platform/SystemVersion.h"
#include "tree/FolderTree.h"

namespace qv {

// The header object: the version of the last file read, its legacy flag and its block.
struct QvaHeaderState {
    unsigned version = kQvaVersionCurrent;
    bool legacy = false;
    Reserved block;
};

// Where each part of a document lives.
struct QvaParts {
    QvaHeaderState& header;
    UserList& users;
    FolderTree& tree;
    FilterList& filters;
    TrustedPrograms& trusted;
    Reserved& blockA;  // the main window's two blocks
    Reserved& blockB;
    Reserved& folderBlock;  // the folders view's block of the folder section
};

// The main window's side of reading.
class IQvaReadHost {
public:
    virtual ~IQvaReadHost() = default;
    // Repaint and show "Reading %s ..." (string 2005) with the file's path.
    virtual void BeginReading() = 0;
    virtual void RestoreIdleStatus() = 0;
    // Option bit 0x4000000: the permissions are not used.
    virtual bool PermissionsNotUsed() const = 0;
};

struct QvaReadServices {
    IPrompts& prompts;
    IFindFolderPrompt& findFolder;
    IQvaReadHost& host;
    SystemVersion system;
};

// Writes the document. Changes nothing in memory. Throws std::length_error for a user list that
// the file cannot count (more than 65535 users besides the Default entry).
void WriteQva(ArchiveWriter& ar, const QvaParts& parts, SystemVersion system);

// Reads a document into the parts, replacing the user list, the tree, the trusted list, the
// filters and the blocks. Throws ArchiveError (format or end of file); the tree is then built
// afresh, so no half-read tree stays.
// What a new document holds: only the Default user, the tree as built with the default trusted
// programs, the default filters, and no header or window blocks.
void ResetToNewDocument(QvaParts& parts);

void ReadQva(ArchiveReader& ar, QvaParts& parts, const QvaReadServices& services);

// What the document serializes: the QVA content of the frame and the views.
class QvaDocumentContent : public IDocumentContent {
public:
    QvaDocumentContent(const QvaParts& parts, const QvaReadServices& services)
        : parts_(parts), services_(services) {}

    void Store(ArchiveWriter& ar) override;
    void Load(ArchiveReader& ar) override;
    // ResetToNewDocument: nothing of the document before it stays, blocks included.
    void NewContents() override;
    // Set by a read that skipped or relocated stored folders and files: the document is then to
    // be marked modified, so that saving drops what is gone.
    bool DocumentChanged() const override { return parts_.tree.StoredNodeMissing(); }

private:
    QvaParts parts_;
    QvaReadServices services_;
};

}  // namespace qv
