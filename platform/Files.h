// The files seam: whole-file reads and writes, attributes, times, folders. The Windows program
// uses the Win32 file API; tests use MemoryFileSystem; the command-line tool maps drive letters to
// host folders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qv {

enum class FileError {
    None,
    NotFound,
    PathNotFound,
    AccessDenied,
    Sharing,
    DiskFull,
    BadPath,
    Other,
    TooLarge,  // ReadFileLimited: the file is larger than the caller accepts
    Exists,    // WriteNewFile: something of that name is there already
};

// Windows file attribute bits; carried unchanged through the seam.
enum FileAttr : std::uint32_t {
    AttrReadOnly = 0x1,
    AttrHidden = 0x2,
    AttrSystem = 0x4,
    AttrDirectory = 0x10,
    AttrArchive = 0x20,
    AttrNormal = 0x80,
};

// A file time in 100-ns ticks since 1601-01-01, as Windows keeps it.
using FileTime = std::uint64_t;

struct DirEntry {
    std::u16string name;
    std::uint32_t attributes = 0;
};

class IFileSystem {
public:
    virtual ~IFileSystem() = default;

    // Whole-file operations. Paths are full Windows paths ("C:\\folder\\file").
    virtual bool ReadFile(const std::u16string& path, std::vector<std::uint8_t>& out, FileError& error) = 0;
    // Reads a file of at most maxBytes bytes. A larger file fails with TooLarge and is not read
    // into memory: implementations that can ask for the size first (the Windows one, the
    // in-memory one) override this fallback, which reads first and checks afterwards.
    virtual bool ReadFileLimited(const std::u16string& path, std::size_t maxBytes,
                                 std::vector<std::uint8_t>& out, FileError& error) {
        std::vector<std::uint8_t> bytes;
        if (!ReadFile(path, bytes, error)) return false;
        if (bytes.size() > maxBytes) {
            error = FileError::TooLarge;
            return false;
        }
        out = std::move(bytes);
        return true;
    }
    // Creates or truncates the file and writes all bytes; on failure the file may be partial.
    virtual bool WriteFile(const std::u16string& path, const std::uint8_t* data, std::size_t size,
                           FileError& error) = 0;
    // Creates the file only when nothing of that name exists yet (an existing file or folder is
    // never opened: Exists), writes all bytes and flushes them. Implementations that can create
    // exclusively in one step (the Windows one) override this fallback.
    virtual bool WriteNewFile(const std::u16string& path, const std::uint8_t* data, std::size_t size,
                              FileError& error) {
        std::uint32_t attributes = 0;
        if (GetAttributes(path, attributes)) {
            error = FileError::Exists;
            return false;
        }
        return WriteFile(path, data, size, error);
    }
    // Moves `from` over `to`, replacing `to` when it exists; the replaced file's permissions and
    // attributes stay with `to` where the system can keep them.
    virtual bool MoveReplace(const std::u16string& from, const std::u16string& to, FileError& error) = 0;
    virtual bool RemoveFile(const std::u16string& path, FileError& error) = 0;

    // False when the path does not exist.
    virtual bool GetAttributes(const std::u16string& path, std::uint32_t& attributes) = 0;
    virtual bool SetAttributes(const std::u16string& path, std::uint32_t attributes) = 0;
    virtual bool GetWriteTime(const std::u16string& path, FileTime& time) = 0;
    virtual bool CreateFolder(const std::u16string& path, FileError& error) = 0;
    // Like CreateFolder, and the folder, new or already there, gets permissions of its own: full
    // control for the system and the administrators, nothing inherited from its parent, nobody
    // else. A file system without permissions creates the folder as CreateFolder does.
    virtual bool CreatePrivateFolder(const std::u16string& path, FileError& error) {
        return CreateFolder(path, error);
    }
    // Removes an empty folder.
    virtual bool RemoveFolder(const std::u16string& path, FileError& error) {
        (void)path;
        error = FileError::Other;
        return false;
    }
    // Entries of a folder (not "." and ".."); false when the folder cannot be read.
    virtual bool ListFolder(const std::u16string& folder, std::vector<DirEntry>& out) = 0;

    bool FileExists(const std::u16string& path) {
        std::uint32_t a = 0;
        return GetAttributes(path, a) && !(a & AttrDirectory);
    }
    bool FolderExists(const std::u16string& path) {
        std::uint32_t a = 0;
        return GetAttributes(path, a) && (a & AttrDirectory);
    }
};

// A temporary file beside a target adds this many units to the target's path: ".~" and twelve
// hexadecimal digits.
inline constexpr std::size_t kTempNameExtra = 14;

// A temporary name beside `path` that nobody can guess in advance.
std::u16string UnpredictableTempName(const std::u16string& path);

// Writes `data` to a temporary file beside `path` and moves it over `path` only when the whole
// write succeeded, so a failed save never damages the file that was there. The temporary has an
// unpredictable name and is created exclusively: a file planted beside the target is never
// written to nor moved into its place.
bool WriteFileSafely(IFileSystem& fs, const std::u16string& path, const std::uint8_t* data, std::size_t size,
                     FileError& error);

}  // namespace qv
