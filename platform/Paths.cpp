/*
 * These helpers edit and test UTF-16 paths by their text alone; FileExists, FolderExists and
 * ConvertToShortPath instead ask an interface the caller passes in. Both slashes count as
 * separators through IsSep, while added ones are backslashes. AppendBackSlash and MakePath refuse
 * a result longer than kMaxPathLength and leave the caller's string as it was; JoinPath sets no
 * limit.
 */
#include "platform/Paths.h"

#include "platform/Files.h"

namespace qv {

namespace {

bool IsDriveLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool HasDrivePrefix(std::u16string_view path) {
    return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == u':';
}

// i runs one past the index looked at, so the unsigned counter can stop at zero without wrapping.
std::size_t LastSep(std::u16string_view path) {
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsSep(path[i - 1])) return i - 1;
    return std::u16string_view::npos;
}

}  // namespace

bool IsSep(char16_t ch) {
    return ch == u'\\' || ch == u'/';
}

// Keeps the separator: "C:\a\b.txt" becomes "C:\a\", "C:b.txt" becomes "C:" and "b.txt" becomes
// empty.
void StripFileName(std::u16string& path) {
    const std::size_t sep = LastSep(path);
    if (sep != std::u16string::npos) {
        path.resize(sep + 1);
    } else if (HasDrivePrefix(path)) {
        path.resize(2);
    } else {
        path.clear();
    }
}

void StripFileExt(std::u16string& path) {
    const std::size_t sep = LastSep(path);
    std::size_t nameStart = sep == std::u16string::npos ? 0 : sep + 1;
    if (nameStart == 0 && HasDrivePrefix(path)) nameStart = 2;
    const std::size_t dot = path.find_last_of(u'.');
    // A dot in a folder name or at the start of the name begins no extension: in "C:\a.b\c" the
    // dot is at 4 and the name starts at 7.
    if (dot == std::u16string::npos || dot <= nameStart) return;
    path.resize(dot);
}

bool AppendBackSlash(std::u16string& path) {
    // An empty path stays empty, since a lone backslash would turn it into the root.
    if (path.empty() || IsSep(path.back())) return true;
    if (path.size() + 1 > kMaxPathLength) return false;
    path.push_back(u'\\');
    return true;
}

bool StripBackSlash(std::u16string& path) {
    if (path.empty() || !IsSep(path.back())) return false;
    path.pop_back();
    return true;
}

void RemoveBackSlash(std::u16string& path) {
    // Without its backslash "C:\" would mean the current folder of that drive.
    if (IsRootFolder(path) || (path.size() == 1 && IsSep(path[0]))) return;
    StripBackSlash(path);
}

bool MakePath(std::u16string& out, std::u16string_view folder, std::u16string_view name,
              std::u16string_view ext) {
    // Built apart from out, so the views may point into out itself.
    std::u16string result(folder);
    if (!result.empty() && !IsSep(result.back())) result.push_back(u'\\');
    result.append(name);
    if (!ext.empty()) {
        if (ext.front() != u'.') result.push_back(u'.');
        result.append(ext);
    }
    if (result.size() > kMaxPathLength) return false;
    out = std::move(result);
    return true;
}

bool IsRootFolder(std::u16string_view path, bool alsoShareRoot) {
    if (path.size() == 3 && HasDrivePrefix(path) && IsSep(path[2])) return true;
    if (!alsoShareRoot || !IsNetworkFolder(path) || path.substr(0, 4) == u"\\\\?\\") return false;
    // "\\server\share" or "\\server\share\": exactly two non-empty parts after the leading pair.
    std::u16string_view rest = path.substr(2);
    if (!rest.empty() && IsSep(rest.back())) rest.remove_suffix(1);
    std::size_t sep = std::u16string_view::npos;
    // After the leading pair, "srv\data" has one inner separator and passes; "srv" has none and
    // "srv\data\x" has two, so both fail.
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (!IsSep(rest[i])) continue;
        if (sep != std::u16string_view::npos) return false;
        sep = i;
    }
    return sep != std::u16string_view::npos && sep > 0 && sep + 1 < rest.size();
}

bool IsNetworkFolder(std::u16string_view path) {
    if (path.size() < 3 || !IsSep(path[0]) || !IsSep(path[1])) return false;
    // The size check keeps the indexes in range and asks for something after the prefix.
    if (path[2] == u'?' || path[2] == u'.') {
        // Win32 namespace prefixes: only "\\?\UNC\" leads to a network path.
        return path.size() > 8 && IsSep(path[3]) && (path[4] == u'U' || path[4] == u'u') &&
               (path[5] == u'N' || path[5] == u'n') && (path[6] == u'C' || path[6] == u'c') &&
               IsSep(path[7]) && path[2] == u'?';
    }
    return !IsSep(path[2]);
}

bool FileExists(IFileSystem& fs, const std::u16string& path) {
    return fs.FileExists(path);
}

bool FolderExists(IFileSystem& fs, const std::u16string& path) {
    return fs.FolderExists(path);
}

bool ConvertToShortPath(IShortPaths& lookup, std::u16string& path, std::size_t size) {
    if (size > kMaxPath) size = kMaxPath;
    std::u16string shortPath;
    // size counts the terminating zero, hence the + 1; on failure path is unchanged.
    if (!lookup.GetShortPath(path, shortPath) || shortPath.empty() || shortPath.size() + 1 > size)
        return false;
    path = std::move(shortPath);
    return true;
}

bool IsDriveSpec(std::u16string_view path) {
    const auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    return (path.size() == 2 || path.size() == 3) && letter(path[0]) && path[1] == u':' &&
           (path.size() == 2 || IsSep(path[2]));
}

// A view into the caller's string, empty when the path ends in a separator.
std::u16string_view LastComponent(std::u16string_view path) {
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsSep(path[i - 1])) return path.substr(i);
    return path;
}

// Drops the separator, unlike StripFileName: "C:\a" gives "C:".
std::u16string_view FolderPart(std::u16string_view path) {
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsSep(path[i - 1])) return path.substr(0, i - 1);
    return {};
}

std::u16string JoinPath(std::u16string_view folder, std::u16string_view name) {
    std::u16string s(folder);
    // An empty folder also gets a backslash, so the name lands under the root; MakePath would
    // return it bare.
    if (s.empty() || !IsSep(s.back())) s.push_back(u'\\');
    s.append(name);
    return s;
}

}  // namespace qv
