// Path helpers for Windows paths held as UTF-16: separators, roots, components.
#pragma once

#include <string>
#include <string_view>

namespace qv {

constexpr bool IsSep(char16_t c) {
    return c == u'\\' || c == u'/';
}

// A drive root such as "C:\".
bool IsRootFolder(std::u16string_view path);
// "C:\" or "C:" or "c:/": a letter and a colon, with or without one separator.
bool IsDriveSpec(std::u16string_view path);

// Removes one trailing separator; true when it removed one.
bool StripBackSlash(std::u16string& path);
void AppendBackSlash(std::u16string& path);

// The last component of a path (after the last separator), or the whole path without one.
std::u16string_view LastComponent(std::u16string_view path);
// The part before the last separator; empty when the path has none.
std::u16string_view FolderPart(std::u16string_view path);

// folder + "\" + name, without doubling a separator that ends the folder.
std::u16string JoinPath(std::u16string_view folder, std::u16string_view name);

}  // namespace qv
