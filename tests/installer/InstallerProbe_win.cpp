// The installer test's hands inside Wine: starts the installed program the way a user does, from
// a Start-menu shortcut, answers the questions of its first start, and closes it again.
//
//   installer_probe start SHORTCUT PASSWORD [--leave-running]
//       Resolves the shortcut, starts its target in the shortcut's folder and waits until the main
//       window is shown and no question is open. Master-password prompts get PASSWORD (also as a
//       new password); other questions are declined. Prints the target and the window's title.
//       Without --leave-running the program is then closed.
//   installer_probe close
//       Closes the running program and waits until it has ended.
//   installer_probe run COMMANDLINE
//       Runs a command line exactly as written (as the uninstall entry spells it) and returns its
//       exit code.
//
// Exit codes: 0 done; 1 bad usage or the program could not be started or ended on its own;
// 2 the shortcut cannot be resolved; 3 the program asked to restart Windows (its driver file was
// missing); 4 the main window did not appear in time.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <map>
#include <string>

#include "res/resource.h"

namespace {

constexpr wchar_t kMainClass[] = L"QuorvaMainWnd32";
constexpr int kMessageBoxText = 0xFFFF;
// A fragment of the question the program asks when its driver file was missing.
constexpr wchar_t kRestartQuestion[] = L"needs to restart Windows";

void Say(const std::wstring& line) {
    const std::wstring withEnd = line + L"\n";
    const int n = WideCharToMultiByte(CP_UTF8, 0, withEnd.c_str(), static_cast<int>(withEnd.size()), nullptr,
                                      0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, withEnd.c_str(), static_cast<int>(withEnd.size()), bytes.data(), n,
                        nullptr, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), stdout);
    fflush(stdout);
}

std::wstring TextOf(HWND window) {
    if (!window) return {};
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 2000, &got))
        return {};
    text.resize(got);
    return text;
}

void SetText(HWND dialog, int id, const std::wstring& text) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                        SMTO_ABORTIFHUNG, 2000, &ignored);
}

void Click(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool Usable(HWND control) {
    return control && IsWindowVisible(control) && IsWindowEnabled(control);
}

struct Windows {
    DWORD pid = 0;
    HWND main = nullptr;
    HWND dialog = nullptr;
};

BOOL CALLBACK Collect(HWND window, LPARAM param) {
    auto* found = reinterpret_cast<Windows*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != found->pid || !IsWindowVisible(window)) return TRUE;
    wchar_t cls[64] = {};
    GetClassNameW(window, cls, 64);
    if (lstrcmpW(cls, kMainClass) == 0) found->main = window;
    if (lstrcmpW(cls, L"#32770") == 0 && !found->dialog) found->dialog = window;
    return TRUE;
}

Windows WindowsOf(DWORD pid) {
    Windows found;
    found.pid = pid;
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&found));
    return found;
}

class Answerer {
public:
    explicit Answerer(std::wstring password) : password_(std::move(password)) {}
    bool restartAsked = false;

    // Answers a dialog once (again when it is still open after two seconds).
    void Answer(HWND dialog) {
        const DWORD now = GetTickCount();
        auto seen = answered_.find(dialog);
        if (seen != answered_.end() && now - seen->second < 2000) return;
        answered_[dialog] = now;
        const std::wstring message = TextOf(GetDlgItem(dialog, kMessageBoxText));
        Say(L"question: " + TextOf(dialog) + (message.empty() ? L"" : L": " + message));
        if (message.find(kRestartQuestion) != std::wstring::npos) {
            restartAsked = true;
            Click(dialog, IDNO);
        } else if (GetDlgItem(dialog, IDC_PW_NEW)) {
            SetText(dialog, IDC_PW_NEW, password_);
            if (Usable(GetDlgItem(dialog, IDC_PW_CONFIRM))) SetText(dialog, IDC_PW_CONFIRM, password_);
            Click(dialog, IDOK);
        } else if (GetDlgItem(dialog, IDNO)) {
            Click(dialog, IDNO);
        } else if (GetDlgItem(dialog, IDOK)) {
            Click(dialog, IDOK);
        } else {
            Click(dialog, IDCANCEL);
        }
    }

private:
    std::wstring password_;
    std::map<HWND, DWORD> answered_;
};

// Pumps our own (empty) queue while waiting, so that Wine delivers cross-process messages.
void Pause(DWORD ms) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(ms);
}

// Closes the program's main window and answers what it asks until the process ends.
bool CloseProgram(HANDLE process, DWORD pid, Answerer& answerer) {
    const Windows first = WindowsOf(pid);
    if (first.main) PostMessageW(first.main, WM_CLOSE, 0, 0);
    for (int i = 0; i < 300; ++i) {
        if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(process, &code);
            Say(L"ended with exit code " + std::to_wstring(code));
            return true;
        }
        const Windows now = WindowsOf(pid);
        if (now.dialog) answerer.Answer(now.dialog);
        Pause(100);
    }
    Say(L"the program did not end");
    return false;
}

struct Shortcut {
    std::wstring target, arguments, folder;
};

bool Resolve(const std::wstring& path, Shortcut& out) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return false;
    IPersistFile* file = nullptr;
    bool ok = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
              SUCCEEDED(file->Load(path.c_str(), STGM_READ));
    wchar_t buffer[MAX_PATH] = {};
    ok = ok && SUCCEEDED(link->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH)) && buffer[0];
    if (ok) out.target = buffer;
    buffer[0] = 0;
    if (ok && SUCCEEDED(link->GetArguments(buffer, MAX_PATH))) out.arguments = buffer;
    buffer[0] = 0;
    if (ok && SUCCEEDED(link->GetWorkingDirectory(buffer, MAX_PATH))) out.folder = buffer;
    if (file) file->Release();
    link->Release();
    return ok;
}

int Start(const std::wstring& shortcutPath, const std::wstring& password, bool leaveRunning) {
    Shortcut shortcut;
    if (!Resolve(shortcutPath, shortcut)) {
        Say(L"cannot resolve the shortcut " + shortcutPath);
        return 2;
    }
    Say(L"target: " + shortcut.target);
    std::wstring commandLine = L"\"" + shortcut.target + L"\"";
    if (!shortcut.arguments.empty()) commandLine += L" " + shortcut.arguments;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(shortcut.target.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        shortcut.folder.empty() ? nullptr : shortcut.folder.c_str(), &si, &pi)) {
        Say(L"cannot start the target (error " + std::to_wstring(GetLastError()) + L")");
        return 1;
    }
    CloseHandle(pi.hThread);
    Answerer answerer(password);
    DWORD quietSince = 0;
    int result = 4;
    for (int i = 0; i < 600; ++i) {
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(pi.hProcess, &code);
            Say(L"the program ended before its window was ready (exit code " + std::to_wstring(code) + L")");
            result = answerer.restartAsked ? 3 : 1;
            break;
        }
        const Windows now = WindowsOf(pi.dwProcessId);
        if (now.dialog) {
            answerer.Answer(now.dialog);
            quietSince = 0;
        } else if (now.main && IsWindowEnabled(now.main)) {
            if (!quietSince) quietSince = GetTickCount();
            if (GetTickCount() - quietSince >= 2000) {
                Say(L"window: " + TextOf(now.main));
                result = answerer.restartAsked ? 3 : 0;
                break;
            }
        }
        Pause(100);
    }
    if (result == 4) Say(L"the main window did not appear");
    if (result != 0 || !leaveRunning) {
        if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0 &&
            !CloseProgram(pi.hProcess, pi.dwProcessId, answerer)) {
            TerminateProcess(pi.hProcess, 99);
            if (result == 0) result = 1;
        }
    }
    CloseHandle(pi.hProcess);
    return result;
}

int Close() {
    HWND main = FindWindowW(kMainClass, nullptr);
    if (!main) {
        Say(L"the program is not running");
        return 1;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(main, &pid);
    HANDLE process =
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, pid);
    if (!process) return 1;
    Answerer answerer(L"");
    const bool ended = CloseProgram(process, pid, answerer);
    if (!ended) TerminateProcess(process, 99);
    CloseHandle(process);
    return ended ? 0 : 1;
}

int Run(std::wstring commandLine) {
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
        Say(L"cannot run " + commandLine);
        return 1;
    }
    CloseHandle(pi.hThread);
    DWORD code = 1;
    if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    Say(L"exit code " + std::to_wstring(code) + L": " + commandLine);
    return static_cast<int>(code);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    int result = 1;
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"start" && (argc == 4 || (argc == 5 && std::wstring(argv[4]) == L"--leave-running"))) {
        result = Start(argv[2], argv[3], argc == 5);
    } else if (command == L"run" && argc == 3) {
        result = Run(argv[2]);
    } else if (command == L"close" && argc == 2) {
        result = Close();
    } else {
        Say(L"usage: installer_probe start SHORTCUT PASSWORD [--leave-running] | installer_probe close | "
            L"installer_probe run COMMANDLINE");
    }
    CoUninitialize();
    return result;
}
