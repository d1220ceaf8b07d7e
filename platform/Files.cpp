/*
 * Replaces a file through a temporary beside the target that is moved over it only once complete.
 * WriteFileSafely checks the target, asks UnpredictableTempName for names until one is free, then
 * writes and moves; when it returns false, `error` tells why the failing step failed.
 */
#include "platform/Files.h"

#include <random>

namespace qv {

std::u16string UnpredictableTempName(const std::u16string& path) {
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    std::random_device random;
    std::uint64_t bits = (static_cast<std::uint64_t>(random()) << 32) ^ random();
    std::u16string name = path + u".~";
    // Counting starts at 2 because ".~" is already in place: 14 - 2 = 12 digits, taken from the
    // low 48 of the 64 bits.
    for (std::size_t i = 2; i < kTempNameExtra; ++i, bits >>= 4) name.push_back(kHex[bits & 0xF]);
    return name;
}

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
    std::u16string temp;
    // At most nine names are tried.
    for (int attempt = 0;; ++attempt) {
        temp = UnpredictableTempName(path);
        if (fs.WriteNewFile(temp, data, size, error)) break;
        // Someone else's file of that name is left alone.
        if (error == FileError::Exists && attempt < 8) continue;
        // A failed write may leave a partial temporary. Its removal gets an error variable of its
        // own, so the caller still sees the first failure.
        if (error != FileError::Exists) {
            FileError ignored;
            fs.RemoveFile(temp, ignored);
        }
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
