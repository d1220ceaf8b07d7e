// Path helpers of the helper library, on UTF-16 strings.
//
// Paths are held in buffers of kMaxPath units (terminator included), so a path has at most
// kMaxPathLength units. Operations that make a path longer (AppendBackSlash, MakePath,
// ConvertToShortPath) refuse a result beyond that limit: they return false and leave their
// output exactly as it was, so a caller never ends up with a silently shortened path.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

class IFileSystem;

inline constexpr std::size_t kMaxPath = 260;
inline constexpr std::size_t kMaxPathLength = kMaxPath - 1;

// '\\' and '/'.
bool IsSep(char16_t ch);

// Leaves the folder part, ending with a backslash, so that a name can be appended directly:
// "C:\\A\\b.txt" -> "C:\\A\\", "C:b.txt" -> "C:", "b.txt" -> "".
void StripFileName(std::u16string& path);

// Removes the extension of the last name: "C:\\A\\b.tar.gz" -> "C:\\A\\b.tar". A dot that begins
// the name (".profile") or belongs to a folder ("C:\\A.B\\c") is not an extension.
void StripFileExt(std::u16string& path);

// Appends a backslash unless the path is empty or already ends with a separator. False (and the
// path unchanged) when the result would exceed kMaxPathLength.
bool AppendBackSlash(std::u16string& path);

// Removes one trailing separator; true when it removed one. A drive root loses its backslash too
// ("C:\\" -> "C:"), which is what callers comparing folder paths want.
bool StripBackSlash(std::u16string& path);

// Removes one trailing separator unless the path is a drive root ("C:\\" stays a root, "C:\\A\\"
// becomes "C:\\A"), so the result still names the same folder.
void RemoveBackSlash(std::u16string& path);

// out = folder + "\\" + name (+ "." + ext when ext is not empty; a leading dot of ext is not
// doubled). No backslash is added when folder is empty or already ends with a separator. False,
// with out unchanged, when the result would exceed kMaxPathLength.
bool MakePath(std::u16string& out, std::u16string_view folder, std::u16string_view name,
              std::u16string_view ext = {});

// True for a drive root: "C:\\" (or "C:/"). With alsoShareRoot, a network share root
// ("\\\\server\\share" with or without a trailing separator) counts as a root too.
bool IsRootFolder(std::u16string_view path, bool alsoShareRoot = false);

// True for a network (UNC) path: "\\\\server\\..." or "\\\\?\\UNC\\server\\...". Device paths
// ("\\\\.\\", "\\\\?\\C:\\") are not network paths.
bool IsNetworkFolder(std::u16string_view path);

// "C:\\" or "C:" or "c:/": a letter and a colon, with or without one separator.
bool IsDriveSpec(std::u16string_view path);

// The last component of a path (after the last separator), or the whole path without one.
std::u16string_view LastComponent(std::u16string_view path);
// The part before the last separator; empty when the path has none.
std::u16string_view FolderPart(std::u16string_view path);

// folder + "\\" + name, without doubling a separator that ends the folder. Not limited in
// length: for building paths of tree nodes, which can be deeper than a path buffer.
std::u16string JoinPath(std::u16string_view folder, std::u16string_view name);

bool FileExists(IFileSystem& fs, const std::u16string& path);
bool FolderExists(IFileSystem& fs, const std::u16string& path);

// The short (8.3) form of a path, the way the file system knows it. The Windows program asks
// GetShortPathName; tests give a table.
class IShortPaths {
public:
    virtual ~IShortPaths() = default;
    // False when the path does not exist or has no short form.
    virtual bool GetShortPath(const std::u16string& longPath, std::u16string& shortPath) = 0;
};

// Replaces the path by its short form in place. `size` is the caller's buffer in units,
// terminator included (at most kMaxPath). False, with the path unchanged, when there is no short
// form or it does not fit.
bool ConvertToShortPath(IShortPaths& lookup, std::u16string& path, std::size_t size = kMaxPath);

}  // namespace qv
