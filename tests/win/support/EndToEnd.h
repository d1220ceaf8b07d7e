// Quorva64.exe as its own process for the end-to-end tests: starting it past its master-password
// gate, finding its windows, reading its tree through its own memory, keys, and screenshots of the
// virtual display.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>

#include "base/win/WinStr.h"
#include "platform/win/Helper_win.h"
#include "res/resource.h"
#include "support/PrefixState.h"

namespace qv::test {

// Waits up to `ms` for `ready`, letting the other process run.
inline bool WaitFor(const std::function<bool()>& ready, int ms = 15000) {
    for (int waited = 0; waited < ms; waited += 50) {
        if (ready()) return true;
        Sleep(50);
    }
    return ready();
}

struct FoundWindow {
    DWORD process;
    const wchar_t* cls;
    HWND hwnd = nullptr;
};

inline HWND TopWindowOf(DWORD process, const wchar_t* cls) {
    FoundWindow f{process, cls};
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            auto* found = reinterpret_cast<FoundWindow*>(p);
            DWORD pid = 0;
            GetWindowThreadProcessId(h, &pid);
            wchar_t name[64] = {};
            GetClassNameW(h, name, 64);
            if (pid == found->process && IsWindowVisible(h) && lstrcmpW(name, found->cls) == 0) {
                found->hwnd = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&f));
    return f.hwnd;
}

inline HWND ChildOfClass(HWND parent, const wchar_t* cls) {
    return FindWindowExW(parent, nullptr, cls, nullptr);
}

// Runs a program of the host system (xdotool, ImageMagick) and waits for it.
inline bool RunHostTool(const std::wstring& commandLine) {
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    std::wstring line = commandLine;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    WaitForSingleObject(pi.hProcess, 20000);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code == 0;
}

// The running program: started, its master password typed, its main window found.
class Program {
public:
    explicit Program(PrefixState& prefix) {
        const std::u16string exe = prefix.InFolder(WinSystemFolders().ProgramFolder(), u"Quorva64.exe");
        std::u16string cmd = u"\"" + exe + u"\"";
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        started_ = CreateProcessW(W(exe), reinterpret_cast<wchar_t*>(&cmd[0]), nullptr, nullptr, FALSE, 0,
                                  nullptr, nullptr, &si, &pi_) != 0;
        if (!started_) return;
        HWND gate = nullptr;
        WaitFor([&] {
            gate = TopWindowOf(pi_.dwProcessId, L"#32770");
            return gate && GetDlgItem(gate, IDCANCEL);
        });
        if (!gate) return;
        SendMessageW(GetDlgItem(gate, IDC_PW_NEW), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(W(kTestMasterPassword)));
        PostMessageW(gate, WM_COMMAND, IDOK, 0);
        WaitFor([&] {
            main_ = TopWindowOf(pi_.dwProcessId, L"QuorvaMainWnd32");
            return main_ && ChildOfClass(main_, L"QuorvaView");
        });
        // Idle: the start-up is over when the window answers.
        if (main_) SendMessageW(main_, WM_NULL, 0, 0);
    }
    ~Program() {
        if (started_) {
            if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 99);
            CloseHandle(pi_.hThread);
            CloseHandle(pi_.hProcess);
        }
    }

    HWND Main() const { return main_; }
    HANDLE Process() const { return pi_.hProcess; }

    // Closes the window and answers the closing questions with No (save, protect at exit).
    bool Close() {
        PostMessageW(main_, WM_CLOSE, 0, 0);
        for (int i = 0; i < 300; ++i) {
            if (WaitForSingleObject(pi_.hProcess, 50) == WAIT_OBJECT_0) return true;
            if (HWND box = TopWindowOf(pi_.dwProcessId, L"#32770")) {
                const int answer = GetDlgItem(box, IDNO) ? IDNO : IDOK;
                PostMessageW(box, WM_COMMAND, answer, 0);
                Sleep(100);
            }
        }
        return false;
    }

private:
    PROCESS_INFORMATION pi_{};
    bool started_ = false;
    HWND main_ = nullptr;
};

// Reads tree items of another process through a buffer in that process.
class RemoteTree {
public:
    RemoteTree(HWND tree, HANDLE process) : tree_(tree), process_(process) {
        remote_ = VirtualAllocEx(process_, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteTree() {
        if (remote_) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
    }
    struct Item {
        std::u16string text;
        int image = -1;
        bool bold = false;
        int state = 0;  // the state image: the access in force
    };
    Item Get(HTREEITEM item) {
        Item out;
        TVITEMW tvi{};
        tvi.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_STATE | TVIF_HANDLE;
        tvi.hItem = item;
        tvi.stateMask = TVIS_BOLD | TVIS_STATEIMAGEMASK;
        tvi.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote_) + 512);
        tvi.cchTextMax = MAX_PATH;
        SIZE_T done = 0;
        WriteProcessMemory(process_, remote_, &tvi, sizeof(tvi), &done);
        if (!SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote_))) return out;
        ReadProcessMemory(process_, remote_, &tvi, sizeof(tvi), &done);
        wchar_t text[MAX_PATH + 1] = {};
        ReadProcessMemory(process_, static_cast<char*>(remote_) + 512, text, sizeof(wchar_t) * MAX_PATH,
                          &done);
        out.text = U(text);
        out.image = tvi.iImage;
        out.bold = (tvi.state & TVIS_BOLD) != 0;
        out.state = static_cast<int>((tvi.state & TVIS_STATEIMAGEMASK) >> 12);
        return out;
    }
    RECT ItemRect(HTREEITEM item) {
        RECT rc{};
        // The request carries the item where the rectangle comes back.
        SIZE_T done = 0;
        WriteProcessMemory(process_, remote_, &item, sizeof(item), &done);
        SendMessageW(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(remote_));
        ReadProcessMemory(process_, remote_, &rc, sizeof(rc), &done);
        return rc;
    }
    HTREEITEM Next(HTREEITEM item, UINT how) {
        return reinterpret_cast<HTREEITEM>(
            SendMessageW(tree_, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
    }
    HTREEITEM Selected() { return Next(nullptr, TVGN_CARET); }

private:
    HWND tree_;
    HANDLE process_;
    void* remote_ = nullptr;
};

inline void PressKey(HWND to, WPARAM vk) {
    PostMessageW(to, WM_KEYDOWN, vk, 1);
    PostMessageW(to, WM_KEYUP, vk, 0xC0000001);
}

inline std::wstring ScreensFolder() {
    // The results folder of the test run, reached as a host path.
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring path = exe;
    path.resize(path.find_last_of(L'\\'));
    path.resize(path.find_last_of(L'\\'));  // build\win -> build
    std::wstring out;
    for (wchar_t c : path.substr(2)) out += c == L'\\' ? L'/' : c;
    return out + L"/results/screens";
}

inline void Screenshot(const std::wstring& name) {
    const std::wstring folder = ScreensFolder();
    RunHostTool(L"/bin/mkdir -p " + folder);
    RunHostTool(L"/usr/bin/import -window root " + folder + L"/" + name);
}

}  // namespace qv::test
