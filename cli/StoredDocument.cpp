#include "cli/StoredDocument.h"

#include "cli/QvcFiles.h"

namespace qv::cli {

std::vector<std::u16string> StoredNodePaths(const StoredFolderSection& folders) {
    std::vector<std::u16string> paths(folders.nodes.size());
    // Children always come after their parent in the stored order.
    for (std::size_t i = 0; i < folders.nodes.size(); ++i) {
        for (std::uint32_t c : folders.nodes[i].children) {
            std::u16string& p = paths[c];
            p = paths[i];
            if (!p.empty()) p.push_back(u'\\');
            p += folders.nodes[c].name;
        }
    }
    return paths;
}

StoredDocument::StoredDocument(const std::vector<std::uint8_t>& bytes, const QvaFile& parsed) {
    const StoredFolderSection& s = parsed.folders;
    const std::vector<std::u16string> paths = StoredNodePaths(s);
    if (!s.nodes.empty()) {
        for (std::uint32_t top : s.nodes[0].children) {
            const std::u16string& name = s.nodes[top].name;
            if (name.size() == 2 && name[1] == u':')
                ns_.AddDrive(name, DriveFixed);
            else
                ns_.AddComputerFolder(name, false);
        }
        for (std::size_t i = 1; i < s.nodes.size(); ++i) {
            if (paths[i].size() <= 2 || paths[i][1] != u':') continue;  // drives and other top-level
            if (s.nodes[i].isFile.value_or(false))
                ns_.AddFile(paths[i]);
            else
                ns_.AddFolder(paths[i]);
        }
    }
    doc_ = std::make_unique<QuietDocument>(ns_, SystemVersion{true, false});
    ArchiveReader ar(bytes);
    doc_->Read(ar);
}

std::unique_ptr<StoredDocument> OpenStoredDocument(const std::string& file, std::ostream& err) {
    std::vector<std::uint8_t> bytes;
    if (!ReadHostFile(PathFromUtf8(file), bytes, err)) return nullptr;
    try {
        ArchiveReader ar(bytes);
        const QvaFile parsed = ParseQvaFile(ar);
        return std::make_unique<StoredDocument>(bytes, parsed);
    } catch (const ArchiveError& e) {
        err << "qvc: " << file << ": " << e.what() << " at byte " << e.Offset() << "\n";
        return nullptr;
    }
}

}  // namespace qv::cli
