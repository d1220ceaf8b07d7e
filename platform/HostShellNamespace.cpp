/*
 * Answers shell questions about Windows paths from real host folders. Mount fills the letter map,
 * and HostPath turns a Windows path into a host path through it; ListChildren and FileAttributes
 * both start there, and ShortPath builds on FileAttributes. A path that does not translate makes
 * these methods return false.
 */
#include "platform/HostShellNamespace.h"

#include <algorithm>
#include <system_error>

#include "base/Text.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace qv {

namespace {

// Stops at the first folder found, so large folders stay cheap. A folder that cannot be read
// counts as having none.
bool HasSubfolder(const fs::path& dir) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) return true;
    return false;
}

}  // namespace

bool HostShellNamespace::Mount(char16_t letter, fs::path hostFolder) {
    // Lookups upper-case the letter too, so the map must hold capitals only. Mounting a letter
    // again replaces its folder.
    letter = UpperAscii(letter);
    if (letter < u'A' || letter > u'Z') return false;
    mounts_[letter] = std::move(hostFolder);
    return true;
}

bool HostShellNamespace::HostPath(const std::u16string& path, fs::path& out) const {
    // "C:" and "C:\x" pass; the drive-relative "C:x" does not.
    if (path.size() < 2 || path[1] != u':' || (path.size() > 2 && !IsSep(path[2]))) return false;
    auto it = mounts_.find(UpperAscii(path[0]));
    if (it == mounts_.end()) return false;
    fs::path p = it->second;
    std::size_t i = 2;
    // Walks the components, dropping repeated separators and ".": "c:\a\\.\b" becomes the folder
    // of C, then a, then b. `out` is written only when the whole path was accepted.
    while (i < path.size()) {
        while (i < path.size() && IsSep(path[i])) ++i;
        std::size_t j = i;
        while (j < path.size() && !IsSep(path[j])) ++j;
        if (j > i) {
            const std::u16string part = path.substr(i, j - i);
            if (part == u"..") return false;
            if (part != u".") p /= fs::path(part);
        }
        i = j;
    }
    out = std::move(p);
    return true;
}

bool HostShellNamespace::ListChildren(const std::u16string& path, ChildSink& out) {
    // The computer's own parsing name is not a drive path, so it is answered from the map before
    // HostPath could refuse it.
    if (path == kComputerParsingName) {
        for (const auto& [letter, folder] : mounts_) {
            std::uint32_t a = ShellIsFolder | ShellInFileSystem;
            if (HasSubfolder(folder)) a |= ShellHasSubfolders;
            out.Put(std::u16string{letter, u':', u'\\'}, a);
        }
        return true;
    }
    fs::path dir;
    if (!HostPath(path, dir)) return false;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return false;
    struct Found {
        std::u16string path;
        std::uint32_t attributes;
    };
    // Children are collected first because they can only be sorted once all are known. The order
    // compares UTF-16 units, so "B" comes before "a".
    std::vector<Found> found;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::uint32_t a = ShellInFileSystem;
        if (it->is_directory(ec))
            a |= ShellIsFolder | (HasSubfolder(it->path()) ? std::uint32_t{ShellHasSubfolders} : 0u);
        found.push_back({JoinPath(path, it->path().filename().u16string()), a});
    }
    // A directory lists in no particular order; a stable order keeps runs repeatable.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.path < b.path; });
    for (const Found& f : found) out.Put(f.path, f.attributes);
    return true;
}

// With no short names to offer, the path itself is the answer, but only when it exists.
bool HostShellNamespace::ShortPath(const std::u16string& path, std::u16string& out) {
    std::uint32_t a = 0;
    if (!FileAttributes(path, a)) return false;
    out = path;
    return true;
}

std::uint32_t HostShellNamespace::DriveType(const std::u16string& root) {
    if (!IsDriveSpec(root)) return DriveNoRootDir;
    return mounts_.count(UpperAscii(root[0])) ? DriveFixed : DriveNoRootDir;
}

bool HostShellNamespace::FileAttributes(const std::u16string& path, std::uint32_t& attributes) {
    fs::path p;
    if (!HostPath(path, p)) return false;
    std::error_code ec;
    // This follows symbolic links: a link to a folder reports as a folder, and one whose target is
    // gone counts as missing.
    const fs::file_status st = fs::status(p, ec);
    if (ec || !fs::exists(st)) return false;
    if (fs::is_directory(st)) {
        attributes = AttrDirectory;
    } else {
        // The owner's write permission stands in for the Windows read-only bit. Folders never
        // report read-only.
        const bool writable = (st.permissions() & fs::perms::owner_write) != fs::perms::none;
        attributes = writable ? AttrArchive : (AttrArchive | AttrReadOnly);
    }
    return true;
}

bool HostShellNamespace::DeviceName(const std::u16string&, std::u16string&) {
    return false;
}
bool HostShellNamespace::UniversalName(const std::u16string&, std::u16string&) {
    return false;
}

}  // namespace qv
