// A restrictions document opened as the program opens it, on a namespace that holds every folder
// and file the document stores (fixed drives without short names), so that nothing stored is
// skipped: what the program would make of the document on a machine where all of it exists.
// explain and check read its model; import saves older documents through it.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/QuietHost.h"
#include "document/QvaFile.h"
#include "platform/PathShellNamespace.h"

namespace qv::cli {

// The full path of each stored node ("C:", "C:\Data"), by index; the root's is empty.
std::vector<std::u16string> StoredNodePaths(const StoredFolderSection& folders);

// The namespace of a document's stored records: fixed drives without short names, the stored
// folders and files and nothing else. Paths compare without regard to ASCII case.
class StoredNamespace : public PathShellNamespace {
public:
    explicit StoredNamespace(const StoredFolderSection& folders);

    bool ShortPath(const std::u16string& path, std::u16string& out) override;
    std::uint32_t DriveType(const std::u16string& root) override;
    bool FileAttributes(const std::u16string& path, std::uint32_t& attributes) override;
    bool DeviceName(const std::u16string&, std::u16string&) override { return false; }
    bool UniversalName(const std::u16string&, std::u16string&) override { return false; }

protected:
    bool ListChildren(const std::u16string& path, ChildSink& out) override;

private:
    struct Entry {
        std::u16string path;  // as stored; a drive's with its backslash
        bool folder = true;
        bool hasSubfolders = false;
        std::vector<std::uint32_t> children;
    };
    const Entry* Find(std::u16string_view path);

    std::vector<Entry> entries_;
    std::vector<std::uint32_t> drives_;
    std::unordered_map<std::u16string, std::uint32_t> index_;  // key -> entry
    std::u16string key_;                                       // scratch
    // The children listed last and the next of them: the tree asks for each child's attributes
    // right after the listing, in its order, by the path listed, which needs no lookup then.
    const std::vector<std::uint32_t>* listed_ = nullptr;
    std::size_t nextListed_ = 0;
};

class StoredDocument {
public:
    // Throws ArchiveError as the program's Open fails.
    StoredDocument(const std::vector<std::uint8_t>& bytes, const QvaFile& parsed);
    // The same from the folder section alone (its items are not needed).
    StoredDocument(const std::vector<std::uint8_t>& bytes, const StoredFolderSection& folders);
    StoredDocument(const StoredDocument&) = delete;
    StoredDocument& operator=(const StoredDocument&) = delete;

    QuietDocument& Document() { return *doc_; }
    RestrictionsModel& Model() { return doc_->model; }
    // The bytes the program's Save would write.
    std::vector<std::uint8_t> Save() { return doc_->Write(); }

private:
    StoredNamespace ns_;
    std::unique_ptr<QuietDocument> doc_;
};

// The document at `file`, opened; none, with one line on `err`, when it cannot be read or opened.
std::unique_ptr<StoredDocument> OpenStoredDocument(const std::string& file, std::ostream& err);

}  // namespace qv::cli
