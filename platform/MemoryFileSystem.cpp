/*
 * Holds files and folders as nodes in one flat map; the tree exists only in the keys, where a
 * child's key is its parent's key plus a backslash and a name. Paths are turned into keys by Key
 * before a lookup, and Parent works on keys, not on raw paths. AddFile and AddFolder set nodes up
 * without the checks that WriteFile and CreateFolder make. Writes take their time from an internal
 * clock that moves one tick per write, so runs are repeatable.
 */
#include "platform/MemoryFileSystem.h"

#include "platform/Paths.h"

namespace qv {

MemoryFileSystem::MemoryFileSystem() = default;

// Gives every spelling of a path one key: "c:/Dir/" becomes "C:\DIR". A drive root loses its
// backslash as well, so "C:\" and "C:" are the same node and Parent of "C:\DIR" finds it.
std::u16string MemoryFileSystem::Key(const std::u16string& path) {
    std::u16string k = ToUpperAsciiCopy(path);
    for (auto& c : k)
        if (c == u'/') c = u'\\';
    while (k.size() > 3 && k.back() == u'\\') k.pop_back();
    if (k.size() == 3 && k[1] == u':' && k[2] == u'\\') k.pop_back();
    return k;
}

// "C:\A\B" gives "C:\A", "C:\A" gives "C:", and a bare drive gives an empty string, which ends the
// recursion in AddFolder.
std::u16string MemoryFileSystem::Parent(const std::u16string& key) {
    const auto pos = key.find_last_of(u'\\');
    return pos == std::u16string::npos ? std::u16string() : key.substr(0, pos);
}

bool MemoryFileSystem::ParentIsFolder(const std::u16string& key) const {
    const std::u16string parent = Parent(key);
    // A drive has no parent and needs none, so it can be created from nothing. Everything else
    // needs its parent in the map, the drive included: a file directly on C: fails until "C:" has
    // a node.
    if (parent.empty()) return key.size() == 2 && key[1] == u':';
    const auto it = nodes_.find(parent);
    return it != nodes_.end() && it->second.folder;
}

void MemoryFileSystem::AddFolder(const std::u16string& path) {
    const std::u16string key = Key(path);
    const std::u16string parent = Parent(key);
    // Creates missing ancestors up to the drive. They are added by key, so folders that come into
    // being this way list in capitals.
    if (!parent.empty() && !nodes_.count(parent)) AddFolder(parent);
    Node& n = nodes_[key];
    n.path = path;
    n.folder = true;
    n.attributes = AttrDirectory;
}

void MemoryFileSystem::AddFile(const std::u16string& path, std::vector<std::uint8_t> bytes, FileTime time) {
    const std::u16string key = Key(path);
    const std::u16string parent = Parent(key);
    if (!parent.empty() && !nodes_.count(parent)) AddFolder(parent);
    Node& n = nodes_[key];
    n.path = path;
    n.folder = false;
    n.attributes = AttrNormal;
    n.bytes = std::move(bytes);
    // A time of 0 means the current clock, which is read here without moving on.
    n.time = time ? time : clock_;
}

const MemoryFileSystem::Node* MemoryFileSystem::Find(const std::u16string& path) const {
    const auto it = nodes_.find(Key(path));
    return it == nodes_.end() ? nullptr : &it->second;
}

bool MemoryFileSystem::ReadFile(const std::u16string& path, std::vector<std::uint8_t>& out,
                                FileError& error) {
    const Node* n = Find(path);
    if (!n || n->folder) {
        error = n ? FileError::AccessDenied : FileError::NotFound;
        return false;
    }
    out = n->bytes;
    error = FileError::None;
    return true;
}

bool MemoryFileSystem::ReadFileLimited(const std::u16string& path, std::size_t maxBytes,
                                       std::vector<std::uint8_t>& out, FileError& error) {
    const Node* n = Find(path);
    // The size is compared before any bytes are copied. A missing file or a folder falls through
    // to ReadFile, which sets the matching error.
    if (n && !n->folder && n->bytes.size() > maxBytes) {
        error = FileError::TooLarge;
        return false;
    }
    return ReadFile(path, out, error);
}

bool MemoryFileSystem::WriteFile(const std::u16string& path, const std::uint8_t* data, std::size_t size,
                                 FileError& error) {
    const std::u16string key = Key(path);
    if (!ParentIsFolder(key)) {
        error = FileError::PathNotFound;
        return false;
    }
    if (path.size() > kMaxPathLength) {  // as Windows refuses it
        error = FileError::BadPath;
        return false;
    }
    auto it = nodes_.find(key);
    if (it != nodes_.end() && (it->second.folder || (it->second.attributes & AttrReadOnly))) {
        error = FileError::AccessDenied;
        return false;
    }
    // The node is made or reused before the failure switches are looked at, because a failing
    // write must still leave a truncated or partial file behind. An existing file keeps its
    // attributes, apart from 0, which turns into AttrNormal.
    Node& n = nodes_[key];
    n.path = path;
    n.folder = false;
    if (n.attributes == 0) n.attributes = AttrNormal;
    n.time = ++clock_;
    // Prefixes are compared as plain text, not by component, so one for "C:\A\F" also catches the
    // temporary "C:\A\F.~..." that WriteFileSafely writes first. These failures do not use up the
    // write budget.
    for (const std::u16string& prefix : failPrefixes_)
        if (key.compare(0, prefix.size(), prefix) == 0) {
            n.bytes.clear();
            error = FileError::DiskFull;
            return false;
        }
    // The budget covers all writes together. With a budget of 100, 80 bytes written and 30 more
    // asked for, 20 are kept and the total becomes 100, so later writes fail unless they are
    // empty. If the budget was set below what is already written, nothing fits.
    if (writeBudget_ && written_ + size > writeBudget_) {
        // The disk filled up part-way: the file is left holding what fitted.
        const std::size_t fit = writeBudget_ > written_ ? writeBudget_ - written_ : 0;
        n.bytes.assign(data, data + fit);
        written_ = writeBudget_;
        error = FileError::DiskFull;
        return false;
    }
    written_ += size;
    n.bytes.assign(data, data + size);
    error = FileError::None;
    return true;
}

bool MemoryFileSystem::MoveReplace(const std::u16string& from, const std::u16string& to, FileError& error) {
    const std::u16string src = Key(from);
    const std::u16string dst = Key(to);
    auto it = nodes_.find(src);
    if (it == nodes_.end()) {
        error = FileError::NotFound;
        return false;
    }
    if (!ParentIsFolder(dst)) {
        error = FileError::PathNotFound;
        return false;
    }
    auto old = nodes_.find(dst);
    if (old != nodes_.end() && (old->second.folder || (old->second.attributes & AttrReadOnly))) {
        error = FileError::AccessDenied;
        return false;
    }
    // The node leaves the map before it goes in under the new key, so a move onto the same key,
    // such as a change of case, also works. It brings its own bytes, time and attributes, and
    // takes the new spelling for listings.
    Node moved = std::move(it->second);
    nodes_.erase(it);
    moved.path = to;
    nodes_[dst] = std::move(moved);
    error = FileError::None;
    return true;
}

bool MemoryFileSystem::RemoveFile(const std::u16string& path, FileError& error) {
    auto it = nodes_.find(Key(path));
    if (it == nodes_.end() || it->second.folder) {
        error = it == nodes_.end() ? FileError::NotFound : FileError::AccessDenied;
        return false;
    }
    // As on Windows, a read-only file has to lose that attribute before it can be removed.
    if (it->second.attributes & AttrReadOnly) {
        error = FileError::AccessDenied;
        return false;
    }
    nodes_.erase(it);
    error = FileError::None;
    return true;
}

bool MemoryFileSystem::GetAttributes(const std::u16string& path, std::uint32_t& attributes) {
    const Node* n = Find(path);
    if (!n) return false;
    attributes = n->attributes;
    return true;
}

bool MemoryFileSystem::SetAttributes(const std::u16string& path, std::uint32_t attributes) {
    auto it = nodes_.find(Key(path));
    if (it == nodes_.end()) return false;
    // The directory bit follows the kind of node, whatever the caller passes: folders keep it and
    // files cannot gain it.
    it->second.attributes = it->second.folder ? (attributes | AttrDirectory) : (attributes & ~AttrDirectory);
    return true;
}

bool MemoryFileSystem::GetWriteTime(const std::u16string& path, FileTime& time) {
    const Node* n = Find(path);
    if (!n) return false;
    time = n->time;
    return true;
}

bool MemoryFileSystem::CreatePrivateFolder(const std::u16string& path, FileError& error) {
    // CreateFolder also succeeds for a folder that is already there, so an existing folder becomes
    // private too. The check below keeps the list free of duplicates.
    if (!CreateFolder(path, error)) return false;
    if (!IsPrivateFolder(path)) private_.push_back(Key(path));
    return true;
}

bool MemoryFileSystem::IsPrivateFolder(const std::u16string& path) const {
    const std::u16string key = Key(path);
    for (const auto& p : private_)
        if (p == key) return true;
    return false;
}

bool MemoryFileSystem::CreateFolder(const std::u16string& path, FileError& error) {
    const std::u16string key = Key(path);
    auto it = nodes_.find(key);
    // An existing folder is a success, even one named in refused_, since that list is consulted
    // only for new folders. A file of the same name is refused.
    if (it != nodes_.end()) {
        error = it->second.folder ? FileError::None : FileError::AccessDenied;
        return it->second.folder;
    }
    if (!ParentIsFolder(key)) {
        error = FileError::PathNotFound;
        return false;
    }
    for (const auto& r : refused_)
        if (r == key) {
            error = FileError::AccessDenied;
            return false;
        }
    AddFolder(path);
    error = FileError::None;
    return true;
}

bool MemoryFileSystem::ListFolder(const std::u16string& folder, std::vector<DirEntry>& out) {
    const std::u16string key = Key(folder);
    // A drive without a node lists as empty instead of failing.
    const bool isDrive = key.size() == 2 && key[1] == u':';
    if (!isDrive) {
        auto it = nodes_.find(key);
        if (it == nodes_.end() || !it->second.folder) return false;
    }
    out.clear();
    for (const auto& [k, n] : nodes_) {
        // Only direct children match: for "C:\A", "C:\A\B" is listed and "C:\A\B\C" is not. Names
        // come from the stored path, because the key has lost their case.
        if (Parent(k) != key) continue;
        const auto pos = n.path.find_last_of(u"\\/");
        out.push_back({pos == std::u16string::npos ? n.path : n.path.substr(pos + 1), n.attributes});
    }
    return true;
}

}  // namespace qv

namespace qv {

bool MemoryFileSystem::RemoveFolder(const std::u16string& path, FileError& error) {
    const std::u16string key = Key(path);
    auto it = nodes_.find(key);
    if (it == nodes_.end() || !it->second.folder) {
        error = FileError::NotFound;
        return false;
    }
    // One direct child is enough to refuse, so a folder never disappears from above its contents.
    for (const auto& [k, node] : nodes_)
        if (k != key && Parent(k) == key) {
            error = FileError::AccessDenied;
            return false;
        }
    nodes_.erase(it);
    error = FileError::None;
    return true;
}

}  // namespace qv
