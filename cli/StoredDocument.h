// A restrictions document opened as the program opens it, on a namespace that holds every folder
// and file the document stores (fixed drives without short names), so that nothing stored is
// skipped: what the program would make of the document on a machine where all of it exists.
// explain and check read its model; import saves older documents through it.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "document/QuietHost.h"
#include "document/QvaFile.h"
#include "platform/MemoryShellNamespace.h"

namespace qv::cli {

// The full path of each stored node ("C:", "C:\Data"), by index; the root's is empty.
std::vector<std::u16string> StoredNodePaths(const StoredFolderSection& folders);

class StoredDocument {
public:
    // Throws ArchiveError as the program's Open fails.
    StoredDocument(const std::vector<std::uint8_t>& bytes, const QvaFile& parsed);
    StoredDocument(const StoredDocument&) = delete;
    StoredDocument& operator=(const StoredDocument&) = delete;

    QuietDocument& Document() { return *doc_; }
    RestrictionsModel& Model() { return doc_->model; }
    // The bytes the program's Save would write.
    std::vector<std::uint8_t> Save() { return doc_->Write(); }

private:
    MemoryShellNamespace ns_;
    std::unique_ptr<QuietDocument> doc_;
};

// The document at `file`, opened; none, with one line on `err`, when it cannot be read or opened.
std::unique_ptr<StoredDocument> OpenStoredDocument(const std::string& file, std::ostream& err);

}  // namespace qv::cli
