/*
 * Both tests look at the directory bit of the path's attributes, so an empty or unreadable path is
 * neither file nor folder.
 */
#include "platform/ShellNamespace.h"

#include "platform/Files.h"

namespace qv {

bool IShellNamespace::FileExists(const std::u16string& path) {
    std::uint32_t a = 0;
    return !path.empty() && FileAttributes(path, a) && !(a & AttrDirectory);
}

bool IShellNamespace::FolderExists(const std::u16string& path) {
    std::uint32_t a = 0;
    return !path.empty() && FileAttributes(path, a) && (a & AttrDirectory);
}

}  // namespace qv
