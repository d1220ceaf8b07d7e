/*
 * Asks Win32 about the system and this process, and turns the answers into the platform-neutral
 * types the rest of the program uses. The version tests each query Windows anew through
 * CurrentWindowsVersion, so nothing is cached. The path methods rely on one convention of the API:
 * a count of zero is a failure, a count below the buffer size is a result, and anything larger
 * means the buffer was too small. ProgramFolderShort builds on ProgramFolder, which in turn leaves
 * the expansion and trimming to ProgramFolderOf.
 */
#include "platform/win/Helper_win.h"

#include <shlobj.h>

#include <vector>

#include "base/win/WinStr.h"

namespace qv {

WindowsVersion CurrentWindowsVersion() {
    // GetVersionEx reports what the manifest allows; ntdll tells the truth.
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW info{};
    // RtlGetVersion reads the size to learn which version structure it was given, so it must be
    // set before the call.
    info.dwOSVersionInfoSize = sizeof(info);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto fn = ntdll ? reinterpret_cast<RtlGetVersionFn>(
                          reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                    : nullptr;
    // The function returns an NTSTATUS, where 0 is success. With no answer the system is taken to
    // be NT 6.1, the version number of Windows 7.
    if (!fn || fn(&info) != 0) return ClassifyWindowsVersion(6, 1, true);
    return ClassifyWindowsVersion(info.dwMajorVersion, info.dwMinorVersion,
                                  info.dwPlatformId == VER_PLATFORM_WIN32_NT);
}

bool WinNT() {
    return CurrentWindowsVersion().winNT;
}
bool WinNT4() {
    return CurrentWindowsVersion().winNT4;
}
bool Win2K() {
    return CurrentWindowsVersion().win2K;
}
bool WinXP() {
    return CurrentWindowsVersion().winXP;
}
bool WinVista() {
    return CurrentWindowsVersion().winVista;
}

bool IsWow64() {
    BOOL wow = FALSE;
    // A failed query counts as "not WOW64", as does a native process.
    return IsWow64Process(GetCurrentProcess(), &wow) && wow;
}

std::u16string GetCurrentUser(std::size_t size) {
    // Room for the longest user name, 256 units, and its terminator.
    wchar_t name[257] = {};
    DWORD n = 257;
    if (!GetUserNameW(name, &n)) return {};
    std::u16string user = U(name);
    // The size counts a terminator: with the default of 64, a name of 70 units is cut to 63. Zero
    // means no limit, and testing for it first keeps size - 1 from wrapping around.
    if (size > 0 && user.size() > size - 1) user.resize(size - 1);
    return user;
}

bool PostCommand(HWND window, unsigned id, HWND control, unsigned code) {
    // The id goes into the low word and the code into the high word: id 100 with code 1 gives
    // 0x00010064. Success only means the message was queued, not that the window has handled it.
    return PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control)) != 0;
}

bool PostMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostMessageW(window, message, wParam, lParam) != 0;
}

bool WinProcessToken::EnablePrivilege(std::u16string_view name) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
    const std::u16string n(name);
    TOKEN_PRIVILEGES tp{};
    tp.PrivilegeCount = 1;
    tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // The order matters: the LUID must be known before the token is adjusted, and the last error
    // must be read straight after that, before another call can change it.
    bool ok = LookupPrivilegeValueW(nullptr, W(n), &tp.Privileges[0].Luid) &&
              AdjustTokenPrivileges(token, FALSE, &tp, sizeof(tp), nullptr, nullptr) &&
              // AdjustTokenPrivileges succeeds without assigning a privilege the account lacks.
              GetLastError() == ERROR_SUCCESS;
    CloseHandle(token);
    return ok;
}

bool WinShortPaths::GetShortPath(const std::u16string& longPath, std::u16string& shortPath) {
    // Without a buffer the call returns the size needed, terminator included; the second call
    // returns the length without it. For "C:\PROGRA~1" that is 12, then 11.
    const DWORD need = GetShortPathNameW(W(longPath), nullptr, 0);
    if (need == 0) return false;
    std::vector<wchar_t> buffer(need + 1);
    const DWORD got = GetShortPathNameW(W(longPath), buffer.data(), static_cast<DWORD>(buffer.size()));
    // The path can change between the two calls, so the second count is checked again. On failure
    // shortPath keeps its old content.
    if (got == 0 || got >= buffer.size()) return false;
    shortPath = U(buffer.data(), got);
    return true;
}

std::u16string WinLongPaths::LongPathOf(const std::u16string& path) {
    const DWORD need = GetLongPathNameW(W(path), nullptr, 0);
    // Unlike GetShortPath, a failure is not reported: the caller gets its own path back, for
    // instance when the file does not exist.
    if (need == 0) return path;
    std::vector<wchar_t> buffer(need + 1);
    const DWORD got = GetLongPathNameW(W(path), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (got == 0 || got >= buffer.size()) return path;
    return U(buffer.data(), got);
}

namespace {

// The long form of a path; the path itself when it has none.
std::u16string LongForm(const std::u16string& path) {
    if (path.empty()) return path;
    wchar_t buffer[MAX_PATH] = {};
    const DWORD got = GetLongPathNameW(W(path), buffer, MAX_PATH);
    return got > 0 && got < MAX_PATH ? U(buffer, got) : path;
}

std::u16string WithoutBackSlash(std::u16string path) {
    RemoveBackSlash(path);
    return path;
}

std::u16string FolderPath(int csidl) {
    wchar_t path[MAX_PATH] = {};
    // SHGFP_TYPE_CURRENT asks where the folder is now, so a redirected folder gives its new place
    // and not the default one.
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    return U(path);
}

}  // namespace

std::u16string WinSystemFolders::CommonAppData() const {
    return FolderPath(CSIDL_COMMON_APPDATA);
}

std::u16string WinSystemFolders::Documents() const {
    return FolderPath(CSIDL_PERSONAL);
}

std::u16string ProgramFolderOf(const std::u16string& programFile) {
    // Started through a short (8.3) path, the program file's name is short too.
    std::u16string path = WinLongPaths().LongPathOf(programFile);
    StripFileName(path);
    RemoveBackSlash(path);
    return path;
}

std::u16string WinSystemFolders::ProgramFolder() const {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD got = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (got == 0) return {};
        // A truncated name fills the buffer, so only a count below its size proves that the whole
        // path arrived.
        if (got < buffer.size()) return ProgramFolderOf(U(buffer.data(), got));
        // The size doubles from 260 up to 33280, the first value above 32768; if even that is too
        // small, the folder is reported as empty.
        if (buffer.size() > 32768) return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::u16string WinSystemFolders::ProgramFolderShort() const {
    const std::u16string folder = ProgramFolder();
    if (folder.empty()) return folder;
    wchar_t buffer[MAX_PATH] = {};
    const DWORD got = GetShortPathNameW(W(folder), buffer, MAX_PATH);
    // When no short form can be had, the long folder is returned, so the result is empty only if
    // ProgramFolder failed.
    return got > 0 && got < MAX_PATH ? WithoutBackSlash(U(buffer, got)) : folder;
}

std::u16string WinSystemFolders::WindowsFolder() const {
    wchar_t buffer[MAX_PATH] = {};
    const UINT got = GetWindowsDirectoryW(buffer, MAX_PATH);
    // A count of MAX_PATH or more is the size that would have been needed, not a length; the
    // buffer then holds no usable path and the result is empty.
    return got > 0 && got < MAX_PATH ? WithoutBackSlash(LongForm(U(buffer, got))) : std::u16string();
}

std::u16string WinSystemFolders::SystemFolder() const {
    wchar_t buffer[MAX_PATH] = {};
    const UINT got = GetSystemDirectoryW(buffer, MAX_PATH);
    return got > 0 && got < MAX_PATH ? WithoutBackSlash(LongForm(U(buffer, got))) : std::u16string();
}

}  // namespace qv
