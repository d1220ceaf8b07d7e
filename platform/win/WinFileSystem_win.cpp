/*
 * Carries out file and folder operations with Win32 calls and translates their error codes into
 * FileError. Both reads share ReadWholeFile; both writes differ only in how they open the file,
 * then hand the handle to WriteAll, which closes it. MoveReplace puts a finished file in the place
 * of another, probing the target first. No state is kept between calls: a handle opened by an
 * operation is closed before that operation returns.
 */
#include "platform/win/WinFileSystem_win.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <cstdint>

#include "base/win/WinStr.h"

namespace qv {

// Several codes fold into one FileError, and unlisted ones become Other. ERROR_SUCCESS maps to
// None, so callers that fail without a last error must replace None themselves.
FileError FileErrorFromWin32(unsigned long code) {
    switch (code) {
        case ERROR_SUCCESS:
            return FileError::None;
        case ERROR_FILE_NOT_FOUND:
            return FileError::NotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_NETPATH:
        case ERROR_INVALID_DRIVE:
            return FileError::PathNotFound;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return FileError::AccessDenied;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return FileError::Sharing;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return FileError::DiskFull;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
            return FileError::BadPath;
        default:
            return FileError::Other;
    }
}

namespace {

// ReadFile takes a 32-bit count: larger files are not read whole.
constexpr std::size_t kMaxWholeFileBytes = (std::size_t{1} << 31) - 1;

bool ReadWholeFile(const std::u16string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                   FileError& error) {
    // Others may read the file while it is read; nobody may write it.
    HANDLE h = CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = FileErrorFromWin32(GetLastError());
        return false;
    }
    // The size is checked before anything is allocated or read.
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size) || size.QuadPart < 0) {
        error = FileErrorFromWin32(GetLastError());
        // A negative size can get here with no last error set; a failure must not be reported as
        // None.
        if (error == FileError::None) error = FileError::Other;
        CloseHandle(h);
        return false;
    }
    const auto length = static_cast<unsigned long long>(size.QuadPart);
    if (length > maxBytes || length > kMaxWholeFileBytes) {
        // TooLarge is kept for the caller's own limit, which is inclusive. A 3 GB file read
        // through ReadFile, which sets no limit, gives Other; read with a limit of 1 MB it gives
        // TooLarge.
        error = length > maxBytes ? FileError::TooLarge : FileError::Other;
        CloseHandle(h);
        return false;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    DWORD got = 0;
    // An empty file succeeds without a read. A read that returns fewer bytes than the size
    // promised is a failure, even though the call itself succeeded.
    const bool ok =
        bytes.empty() ||
        (::ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size());
    // The last error is taken before CloseHandle, which could overwrite it.
    error = ok ? FileError::None : FileErrorFromWin32(GetLastError());
    if (!ok && error == FileError::None) error = FileError::Other;
    CloseHandle(h);
    // The caller's vector is replaced only after a complete read; on failure it keeps what it
    // held.
    if (ok) out = std::move(bytes);
    return ok;
}

}  // namespace

bool WinFileSystem::ReadFile(const std::u16string& path, std::vector<std::uint8_t>& out, FileError& error) {
    return ReadWholeFile(path, SIZE_MAX, out, error);
}

bool WinFileSystem::ReadFileLimited(const std::u16string& path, std::size_t maxBytes,
                                    std::vector<std::uint8_t>& out, FileError& error) {
    return ReadWholeFile(path, maxBytes, out, error);
}

namespace {

// Takes over the handle: it is closed here whether or not the write succeeds, so callers must not
// use it afterwards. A size of zero skips the loop and leaves an empty file.
bool WriteAll(HANDLE h, const std::uint8_t* data, std::size_t size, FileError& error) {
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < size) {
        // WriteFile takes a 32-bit count, so the data goes out in pieces of at most 1 GiB: 2.5 GiB
        // is written as 1, 1 and 0.5.
        const DWORD chunk = static_cast<DWORD>(size - done > (1u << 30) ? (1u << 30) : size - done);
        DWORD wrote = 0;
        ok = ::WriteFile(h, data + done, chunk, &wrote, nullptr) && wrote == chunk;
        done += wrote;
    }
    // The flush makes the system pass its cached data on to the disk, and a failure at that point
    // fails the whole write.
    if (ok) ok = FlushFileBuffers(h) != 0;
    error = ok ? FileError::None : FileErrorFromWin32(GetLastError());
    if (!ok && error == FileError::None) error = FileError::Other;
    CloseHandle(h);
    return ok;
}

}  // namespace

bool WinFileSystem::WriteFile(const std::u16string& path, const std::uint8_t* data, std::size_t size,
                              FileError& error) {
    // CREATE_ALWAYS empties an existing file at once, before a new byte is written, so a write
    // that fails later does not bring the old content back. Sharing is 0: nobody else can open the
    // file meanwhile.
    HANDLE h = CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = FileErrorFromWin32(GetLastError());
        return false;
    }
    return WriteAll(h, data, size, error);
}

bool WinFileSystem::WriteNewFile(const std::u16string& path, const std::uint8_t* data, std::size_t size,
                                 FileError& error) {
    // CREATE_NEW fails on anything already there, a file planted in advance included.
    HANDLE h = CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        // Exists is told apart here because FileErrorFromWin32 has no case for these two codes and
        // would return Other.
        error = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS ? FileError::Exists
                                                                          : FileErrorFromWin32(code);
        return false;
    }
    return WriteAll(h, data, size, error);
}

namespace {

// True when nobody holds `path` open in a way that keeps it from being replaced; otherwise the
// error that replacing it would meet. Asked first so that a failed replace leaves nothing behind
// (some ReplaceFileW implementations leave a temporary of their own when the target is held).
bool CanReplace(const std::u16string& path, FileError& error) {
    // The probe shares everything, so it does not itself clash with others who have the file open.
    // Asking for DELETE makes it fail when another holder did not share deletion, which is what
    // would stop the replacement.
    HANDLE h =
        CreateFileW(W(path), GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = FileErrorFromWin32(GetLastError());
        return false;
    }
    CloseHandle(h);
    return true;
}

}  // namespace

bool WinFileSystem::MoveReplace(const std::u16string& from, const std::u16string& to, FileError& error) {
    // An existing target is replaced in place: it keeps its permissions, owner and attributes.
    if (GetFileAttributesW(W(to)) != INVALID_FILE_ATTRIBUTES) {
        if (!CanReplace(to, error)) return false;
        // ReplaceFileW takes the target first and the new file second, the reverse of MoveFileExW
        // below. No backup name is given, so the old content is not kept. The flag lets the
        // replacement go on when attributes or permissions cannot be merged.
        if (ReplaceFileW(W(to), W(from), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
            error = FileError::None;
            return true;
        }
        const DWORD code = GetLastError();
        // File systems without ReplaceFileW fall back to a plain move.
        if (code != ERROR_NOT_SUPPORTED && code != ERROR_CALL_NOT_IMPLEMENTED &&
            code != ERROR_INVALID_FUNCTION) {
            error = FileErrorFromWin32(code);
            return false;
        }
    }
    // Reached when the target has no readable attributes, usually because it does not exist, or
    // when ReplaceFileW is not supported; the second case needs MOVEFILE_REPLACE_EXISTING. Copying
    // is not allowed by the flags, so a move to another volume fails.
    if (!MoveFileExW(W(from), W(to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = FileErrorFromWin32(GetLastError());
        return false;
    }
    error = FileError::None;
    return true;
}

bool WinFileSystem::RemoveFile(const std::u16string& path, FileError& error) {
    if (!DeleteFileW(W(path))) {
        error = FileErrorFromWin32(GetLastError());
        return false;
    }
    error = FileError::None;
    return true;
}

bool WinFileSystem::GetAttributes(const std::u16string& path, std::uint32_t& attributes) {
    const DWORD a = GetFileAttributesW(W(path));
    // The value that marks failure is not passed on: attributes stays unchanged and only the
    // result tells.
    if (a == INVALID_FILE_ATTRIBUTES) return false;
    attributes = a;
    return true;
}

bool WinFileSystem::SetAttributes(const std::u16string& path, std::uint32_t attributes) {
    return SetFileAttributesW(W(path), attributes) != 0;
}

bool WinFileSystem::GetWriteTime(const std::u16string& path, FileTime& time) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(W(path), GetFileExInfoStandard, &data)) return false;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 2 give 4294967298, counted in units of 100 nanoseconds.
    time = (static_cast<FileTime>(data.ftLastWriteTime.dwHighDateTime) << 32) |
           data.ftLastWriteTime.dwLowDateTime;
    return true;
}

bool WinFileSystem::RemoveFolder(const std::u16string& path, FileError& error) {
    // RemoveDirectoryW removes only an empty folder; the content has to be deleted first.
    if (!RemoveDirectoryW(W(path))) {
        error = FileErrorFromWin32(GetLastError());
        return false;
    }
    error = FileError::None;
    return true;
}

bool WinFileSystem::CreateFolder(const std::u16string& path, FileError& error) {
    // An existing folder counts as success. Only the last level is created, so the parent must
    // already be there.
    if (CreateDirectoryW(W(path), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) {
        // ERROR_ALREADY_EXISTS is also what a file of the same name gives, so the attributes
        // decide whether there really is a folder. A file in its place is reported as
        // AccessDenied.
        const DWORD a = GetFileAttributesW(W(path));
        if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) {
            error = FileError::None;
            return true;
        }
        error = FileError::AccessDenied;
        return false;
    }
    error = FileErrorFromWin32(GetLastError());
    return false;
}

bool WinFileSystem::CreatePrivateFolder(const std::u16string& path, FileError& error) {
    // Full control for the system and the administrators, passed on to files and subfolders,
    // nothing inherited from the parent.
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)",
                                                              SDDL_REVISION_1, &sd, nullptr)) {
        error = FileErrorFromWin32(GetLastError());
        return false;
    }
    // Passing the descriptor at creation means a new folder never exists with permissions
    // inherited from its parent.
    SECURITY_ATTRIBUTES sa{sizeof(sa), sd, FALSE};
    bool ok = CreateDirectoryW(W(path), &sa) != 0;
    // From here on rc carries the error, because the calls that follow can change the last error.
    DWORD rc = ok ? ERROR_SUCCESS : GetLastError();
    if (!ok && rc == ERROR_ALREADY_EXISTS) {
        const DWORD a = GetFileAttributesW(W(path));
        if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) {
            // A folder that was already there keeps its old permissions unless they are replaced.
            BOOL present = FALSE, defaulted = FALSE;
            PACL dacl = nullptr;
            // The list returned points into sd and is not a copy, so sd may be freed only after
            // SetSecurityInfo has used it.
            GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted);
            // A folder can be opened as a handle only with FILE_FLAG_BACKUP_SEMANTICS. The access
            // asked for covers just reading and replacing the permissions.
            HANDLE h = CreateFileW(W(path), READ_CONTROL | WRITE_DAC,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
            if (h == INVALID_HANDLE_VALUE) {
                rc = GetLastError();
            } else {
                // The PROTECTED flag cuts off inheritance from the parent, matching the P in the
                // descriptor. The call returns its error code directly instead of setting the last
                // error.
                rc = SetSecurityInfo(h, SE_FILE_OBJECT,
                                     DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                     nullptr, dacl, nullptr);
                CloseHandle(h);
            }
            ok = rc == ERROR_SUCCESS;
        } else {
            rc = ERROR_ACCESS_DENIED;
        }
    }
    // The conversion allocated the descriptor with LocalAlloc; both the new and the existing
    // folder path end here.
    LocalFree(sd);
    error = ok ? FileError::None : FileErrorFromWin32(rc);
    return ok;
}

bool WinFileSystem::ListFolder(const std::u16string& folder, std::vector<DirEntry>& out) {
    std::u16string pattern = folder;
    // "C:\Data" and "C:\Data\" both become "C:\Data\*". An empty folder gives "*", which lists the
    // current directory.
    if (!pattern.empty() && pattern.back() != u'\\') pattern += u'\\';
    pattern += u'*';
    WIN32_FIND_DATAW fd{};
    HANDLE h = FindFirstFileW(W(pattern), &fd);
    // ERROR_FILE_NOT_FOUND means the folder is there but nothing matched, as in an empty drive
    // root, which has no "." entry: that is an empty list and a success. Other errors return false
    // and leave out as it was.
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? (out.clear(), true) : false;
    out.clear();
    do {
        std::u16string name = U(fd.cFileName);
        // In a do-while loop, continue still evaluates the condition, so FindNextFileW moves on to
        // the next entry.
        if (name == u"." || name == u"..") continue;
        out.push_back({std::move(name), fd.dwFileAttributes});
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return true;
}

}  // namespace qv
