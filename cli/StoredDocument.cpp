/*
 * Rebuilds a file system from the folder records of a document and opens the document on it.
 * StoredNamespace turns the records into entries linked by index, once, in its constructor, and
 * afterwards answers every query from them without touching the disk. OpenStoredDocument reads the
 * file, checks it and gets the folder section, from which StoredDocument builds the namespace
 * before it reads the same bytes again into the document.
 */
#include "cli/StoredDocument.h"

#include "cli/QvcFiles.h"

#include <algorithm>

#include "base/Text.h"
#include "platform/Files.h"

namespace qv::cli {

std::vector<std::u16string> StoredNodePaths(const StoredFolderSection& folders) {
    std::vector<std::u16string> paths(folders.nodes.size());
    // Children always come after their parent in the stored order.
    for (std::size_t i = 0; i < folders.nodes.size(); ++i) {
        // The parent's path is complete by the time its children are reached, so one pass is
        // enough. Under the root, whose path is empty, no backslash is added: "C:" and then
        // "C:\Data".
        for (std::uint32_t c : folders.nodes[i].children) {
            std::u16string& p = paths[c];
            p = paths[i];
            if (!p.empty()) p.push_back(u'\\');
            p += folders.nodes[c].name;
        }
    }
    return paths;
}

namespace {

// Lower-case ASCII, "\" for every separator, no trailing separator after a drive.
void MakeKey(std::u16string_view path, std::u16string& key) {
    // "C:/Data/" becomes "c:\data" and "C:\" becomes "c:", so a drive is found with or without its
    // backslash.
    key.clear();
    for (char16_t c : path) key.push_back(c == u'/' ? u'\\' : LowerAscii(c));
    if (key.size() > 2 && key.back() == u'\\') key.pop_back();
}

}  // namespace

StoredNamespace::StoredNamespace(const StoredFolderSection& folders) {
    std::vector<std::u16string> paths = StoredNodePaths(folders);
    // UINT32_MAX marks a node that has no entry, such as the root or one that is not on a drive.
    std::vector<std::uint32_t> entryOf(folders.nodes.size(), UINT32_MAX);
    entries_.reserve(folders.nodes.size());
    index_.reserve(folders.nodes.size());
    for (std::size_t i = 1; i < folders.nodes.size(); ++i) {
        const StoredNode& n = folders.nodes[i];
        std::u16string& path = paths[i];
        const bool drive = path.size() == 2 && path[1] == u':';
        if (path.size() < 2 || path[1] != u':') continue;  // not on a drive
        MakeKey(path, key_);
        // Nodes whose paths differ only in ASCII case share one entry: after "C:\Data", a node
        // "C:\DATA" adds nothing and maps to the first, whose spelling and kind stay.
        auto [it, added] = index_.emplace(key_, static_cast<std::uint32_t>(entries_.size()));
        if (added) {
            Entry e;
            e.path = drive ? path + u"\\" : std::move(path);
            e.folder = !n.isFile.value_or(false);
            entries_.push_back(std::move(e));
            if (drive) drives_.push_back(it->second);
        }
        entryOf[i] = it->second;
    }
    // Children in stored order, each once.
    for (std::size_t i = 1; i < folders.nodes.size(); ++i) {
        // A second pass, because a child's entry and whether it is a folder are known only once
        // all nodes have been through the first.
        if (entryOf[i] == UINT32_MAX) continue;
        Entry& parent = entries_[entryOf[i]];
        for (std::uint32_t c : folders.nodes[i].children) {
            if (entryOf[c] == UINT32_MAX) continue;
            // Nodes merged into one entry can bring the same child twice.
            if (std::find(parent.children.begin(), parent.children.end(), entryOf[c]) !=
                parent.children.end())
                continue;
            parent.children.push_back(entryOf[c]);
            if (entries_[entryOf[c]].folder) parent.hasSubfolders = true;
        }
    }
}

// The pointer stays valid as long as the namespace, since entries_ does not change after
// construction. Each call overwrites key_, so even lookups must not run at the same time on one
// object.
const StoredNamespace::Entry* StoredNamespace::Find(std::u16string_view path) {
    MakeKey(path, key_);
    const auto it = index_.find(key_);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

// With no short names, a stored path is its own short form and comes back as it was given; an
// unknown one fails.
bool StoredNamespace::ShortPath(const std::u16string& path, std::u16string& out) {
    if (!Find(path)) return false;
    out = path;
    return true;
}

// Only the first two characters count: "C:\" looks up "C:". A root without a drive letter has no
// drive.
std::uint32_t StoredNamespace::DriveType(const std::u16string& root) {
    const Entry* e = root.size() >= 2 && root[1] == u':' ? Find(root.substr(0, 2)) : nullptr;
    return e ? DriveFixed : DriveNoRootDir;
}

bool StoredNamespace::FileAttributes(const std::u16string& path, std::uint32_t& attributes) {
    // A path listed as it was stored is its entry's: the index maps that entry's key to it.
    const Entry* e = nullptr;
    // The comparison is exact, and a path that does not match goes to Find without moving
    // nextListed_, so a query in between does not lose the place in the listing.
    if (listed_ && nextListed_ < listed_->size() && entries_[(*listed_)[nextListed_]].path == path)
        e = &entries_[(*listed_)[nextListed_++]];
    else
        e = Find(path);
    if (!e) return false;
    attributes = e->folder ? std::uint32_t{AttrDirectory} : 0u;
    return true;
}

bool StoredNamespace::ListChildren(const std::u16string& path, ChildSink& out) {
    // Cleared first, so that after a failed listing FileAttributes does not go on with the
    // children of an earlier one.
    listed_ = nullptr;
    nextListed_ = 0;
    if (path == kComputerParsingName) {
        listed_ = &drives_;
        for (std::uint32_t d : drives_)
            out.Put(entries_[d].path,
                    ShellIsFolder | ShellInFileSystem |
                        (entries_[d].hasSubfolders ? std::uint32_t{ShellHasSubfolders} : 0u));
        return true;
    }
    const Entry* e = Find(path);
    // A file or an unknown path cannot be listed; a folder without children succeeds and puts
    // nothing.
    if (!e || !e->folder) return false;
    listed_ = &e->children;
    for (std::uint32_t c : e->children) {
        const Entry& child = entries_[c];
        std::uint32_t a = ShellInFileSystem;
        if (child.folder) a |= ShellIsFolder | (child.hasSubfolders ? std::uint32_t{ShellHasSubfolders} : 0u);
        out.Put(child.path, a);
    }
    return true;
}

StoredDocument::StoredDocument(const std::vector<std::uint8_t>& bytes, const QvaFile& parsed)
    : StoredDocument(bytes, parsed.folders) {}

// ns_ is declared before doc_, so it is complete when the document is created on it and is
// destroyed after it. Keep that order of the members.
StoredDocument::StoredDocument(const std::vector<std::uint8_t>& bytes, const StoredFolderSection& folders)
    : ns_(folders) {
    doc_ = std::make_unique<QuietDocument>(ns_, SystemVersion{true, false});
    ArchiveReader ar(bytes);
    doc_->Read(ar);
}

std::unique_ptr<StoredDocument> OpenStoredDocument(const std::string& file, std::ostream& err) {
    std::vector<std::uint8_t> bytes;
    if (!ReadHostFile(PathFromUtf8(file), bytes, err)) return nullptr;
    try {
        ArchiveReader ar(bytes);
        // Checked whole first, as the program's own reading fails, and only the names kept.
        const StoredFolderSection folders = CheckQvaFileForNames(ar);
        // The constructor can throw ArchiveError as well, so it stands inside the try and its
        // failure is reported with the byte offset like one from the check.
        return std::make_unique<StoredDocument>(bytes, folders);
    } catch (const ArchiveError& e) {
        err << "qvc: " << file << ": " << e.what() << " at byte " << e.Offset() << "\n";
        return nullptr;
    }
}

}  // namespace qv::cli
