#include "platform/Files.h"

namespace qv {

bool WriteFileSafely(IFileSystem& fs, const std::u16string& path, const std::uint8_t* data, std::size_t size,
                     FileError& error) {
    std::uint32_t attributes = 0;
    if (fs.GetAttributes(path, attributes)) {
        if (attributes & AttrDirectory) {
            error = FileError::AccessDenied;
            return false;
        }
        // A read-only target is refused up front: replacing it would silently defeat the protection.
        if (attributes & AttrReadOnly) {
            error = FileError::AccessDenied;
            return false;
        }
    }
    const std::u16string temp = path + u".~tmp";
    if (!fs.WriteFile(temp, data, size, error)) {
        FileError ignored;
        fs.RemoveFile(temp, ignored);
        return false;
    }
    if (!fs.MoveReplace(temp, path, error)) {
        FileError ignored;
        fs.RemoveFile(temp, ignored);
        return false;
    }
    error = FileError::None;
    return true;
}

}  // namespace qv
