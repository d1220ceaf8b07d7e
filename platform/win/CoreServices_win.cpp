/*
 * Finds windows of other running instances, brings them forward or sends them messages, and wraps
 * a few process and system calls. A search walks the top-level windows with a Search record that
 * carries the criteria in and the match out. ActivatePrevWnd then passes on the right to the
 * foreground and sends the registered message with code 3, the one type OnActivatePreviousInstance
 * acts on.
 */
#include "platform/win/CoreServices_win.h"

#include <shellapi.h>

#include "base/win/WinStr.h"
#include "platform/win/Helper_win.h"

namespace qv {

AppInstance::AppInstance(HINSTANCE module, const std::u16string& name) : module_(module) {
    const std::u16string mutexName = u"Local\\Tessmark." + name;
    mutex_ = CreateMutexW(nullptr, FALSE, W(mutexName));
    // Creating a mutex that exists already also succeeds, so only the last error tells the two
    // cases apart, and it must be read before another call changes it. The handle stays open for
    // the object's life to keep the name taken.
    first_ = mutex_ && GetLastError() != ERROR_ALREADY_EXISTS;
}

AppInstance::~AppInstance() {
    if (mutex_) CloseHandle(mutex_);
}

UINT TessmarkMessage() {
    // Windows gives every process that registers this text the same number, so sender and receiver
    // agree without a fixed constant.
    static const UINT id = RegisterWindowMessageW(L"TessmarkMessage");
    return id;
}

namespace {

struct Search {
    const wchar_t* className;
    unsigned dialogId;
    HWND found;
};

bool OfAnotherProcess(HWND hwnd) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    // The id stays 0 when the window has gone meanwhile, and such a window does not count.
    return pid != 0 && pid != GetCurrentProcessId();
}

// Returning TRUE goes on to the next window; FALSE ends the enumeration at the first match.
BOOL CALLBACK FindWindowOfClass(HWND hwnd, LPARAM lParam) {
    auto* s = reinterpret_cast<Search*>(lParam);
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    if (lstrcmpW(cls, s->className) != 0 || !OfAnotherProcess(hwnd)) return TRUE;
    // An id of 0 accepts any window of the class; otherwise the window must carry the id as a
    // property.
    if (s->dialogId != 0 &&
        reinterpret_cast<UINT_PTR>(GetPropW(hwnd, kDialogIdProperty)) != static_cast<UINT_PTR>(s->dialogId))
        return TRUE;
    s->found = hwnd;
    return FALSE;
}

void AllowOwnerToComeForward(HWND hwnd) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    AllowSetForegroundWindow(pid);
}

}  // namespace

bool ActivatePrevWnd(const wchar_t* className) {
    Search s{className, 0, nullptr};
    EnumWindows(FindWindowOfClass, reinterpret_cast<LPARAM>(&s));
    if (!s.found) return false;
    // Must come before the message: Windows refuses the foreground to a process that has not been
    // given the right to it.
    AllowOwnerToComeForward(s.found);
    DWORD_PTR result = 0;
    // The wait ends after five seconds or when the receiver hangs. The reply is not looked at, so
    // true means that a window was found.
    SendMessageTimeoutW(s.found, TessmarkMessage(), 3, 3, SMTO_ABORTIFHUNG, 5000, &result);
    return true;
}

HWND FindMonitor() {
    return FindWindowW(kMonitorWindowClass, nullptr);
}

HWND GetTB_Icon() {
    return FindWindowW(kTaskbarIconWindowClass, nullptr);
}

bool SendMyCompanyMsg(HWND window, WPARAM code, LPARAM value) {
    if (!window) return false;
    DWORD_PTR result = 0;
    // Unlike ActivatePrevWnd, this reports whether the message was processed in time.
    return SendMessageTimeoutW(window, TessmarkMessage(), code, value, SMTO_ABORTIFHUNG, 5000, &result) != 0;
}

bool ActivatePrevDlg(unsigned dialogId) {
    // This is the class Windows gives standard dialogs, so the id property has to tell one dialog
    // from another.
    Search s{L"#32770", dialogId, nullptr};
    EnumWindows(FindWindowOfClass, reinterpret_cast<LPARAM>(&s));
    if (!s.found) return false;
    AllowOwnerToComeForward(s.found);
    SetForegroundWindow(s.found);
    return true;
}

LRESULT OnActivatePreviousInstance(int type, HWND mainWindow, UINT /*message*/, WPARAM /*wParam*/,
                                   LPARAM /*lParam*/) {
    if (type != 3 || !mainWindow || !IsWindow(mainWindow)) return 0;
    // A modal dialog of ours owns the input: bring that forward instead of the disabled frame.
    HWND target = GetLastActivePopup(mainWindow);
    // A minimized or hidden window is made visible before it is given the foreground.
    if (IsIconic(mainWindow)) ShowWindow(mainWindow, SW_RESTORE);
    if (!IsWindowVisible(mainWindow)) ShowWindow(mainWindow, SW_SHOW);
    SetForegroundWindow(target ? target : mainWindow);
    return 1;
}

bool IsPowerUser() {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    for (DWORD rid : {DOMAIN_ALIAS_RID_ADMINS, DOMAIN_ALIAS_RID_POWER_USERS}) {
        PSID group = nullptr;
        if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, rid, 0, 0, 0, 0, 0, 0, &group))
            continue;
        BOOL member = FALSE;
        // A null token means the caller's own, and only enabled groups count: an administrator
        // running without elevation is not a member here.
        const bool ok = CheckTokenMembership(nullptr, group, &member) && member;
        FreeSid(group);
        if (ok) return true;
    }
    return false;
}

// Skips the program name, quoted or not, and the blanks after it; the rest keeps its quotes. The
// line "C:\a b\x.exe" /s "q" gives /s "q", and a name without its closing quote gives an empty
// text.
std::u16string ProcessArguments() {
    const std::u16string line = U(GetCommandLineW());
    std::size_t i = 0;
    if (i < line.size() && line[i] == u'"') {
        const auto close = line.find(u'"', 1);
        i = close == std::u16string::npos ? line.size() : close + 1;
    } else {
        while (i < line.size() && line[i] != u' ' && line[i] != u'\t') ++i;
    }
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
    return line.substr(i);
}

bool RunSatelliteFileElevated(HWND owner, const std::u16string& programName,
                              const std::u16string& arguments) {
    WinSystemFolders folders;
    std::u16string program;
    // The full path is built from the program's own folder, so no search path decides which file
    // gets elevated.
    if (!MakePath(program, folders.ProgramFolder(), programName)) return false;
    SHELLEXECUTEINFOW sei{};
    sei.cbSize = sizeof(sei);
    // Makes the call finish the launch before it returns, as the calling thread may end soon
    // after.
    sei.fMask = SEE_MASK_NOASYNC;
    sei.hwnd = owner;
    sei.lpVerb = L"runas";
    sei.lpFile = W(program);
    // The arguments go to the program as they came; no shell interprets them.
    sei.lpParameters = arguments.empty() ? nullptr : W(arguments);
    sei.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&sei) != FALSE;
}

bool MyChangeWindowMessageFilter(UINT message, bool allow) {
    // The filter holds for the whole process, and lets the message in from processes of lower
    // integrity.
    return ChangeWindowMessageFilter(message, allow ? MSGFLT_ADD : MSGFLT_REMOVE) != FALSE;
}

bool SetAppUserModelId(const std::u16string& id) {
    using Fn = HRESULT(WINAPI*)(PCWSTR);
    // The function is looked up at run time so that the program still starts where the shell lacks
    // it; the result is then false.
    HMODULE shell = GetModuleHandleW(L"shell32.dll");
    auto fn = shell ? reinterpret_cast<Fn>(reinterpret_cast<void*>(
                          GetProcAddress(shell, "SetCurrentProcessExplicitAppUserModelID")))
                    : nullptr;
    return fn && SUCCEEDED(fn(W(id)));
}

bool DoFastExitWin(bool restart) {
    WinProcessToken token;
    // Windows keeps this privilege disabled even in accounts that hold it, and ExitWindowsEx needs
    // it enabled.
    token.EnablePrivilege(u"SeShutdownPrivilege");
    // The call only starts the shutdown, so true does not mean that it has completed.
    return ExitWindowsEx(restart ? EWX_REBOOT : EWX_SHUTDOWN, SHTDN_REASON_MAJOR_APPLICATION |
                                                                  SHTDN_REASON_MINOR_RECONFIG |
                                                                  SHTDN_REASON_FLAG_PLANNED) != FALSE;
}

}  // namespace qv
