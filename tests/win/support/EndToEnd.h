// Quorva64.exe as its own process for the end-to-end tests: starting it past its master-password
// gate, finding its windows, reading its tree through its own memory, keys, and screenshots of the
// virtual display.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "base/Text.h"

#include "base/win/WinStr.h"
#include "platform/win/Helper_win.h"
#include "res/resource.h"
#include "support/HostProcess.h"
#include "support/PrefixState.h"
#include "support/ProgramProcess.h"

namespace qv::test {

// A visible top-level window of window class `cls` that belongs to `process`.
inline HWND TopWindowOf(DWORD process, const wchar_t* cls) {
    return VisibleWindowOf(process, cls);
}

inline HWND ChildOfClass(HWND parent, const wchar_t* cls) {
    return FindWindowExW(parent, nullptr, cls, nullptr);
}

// The control of class `cls` in whichever of the main window's views holds one.
inline HWND ViewControl(HWND main, const wchar_t* cls) {
    HWND found = nullptr;
    for (HWND v = FindWindowExW(main, nullptr, L"QuorvaView", nullptr); v && !found;
         v = FindWindowExW(main, v, L"QuorvaView", nullptr))
        found = ChildOfClass(v, cls);
    return found;
}

// The running program: started, its master password typed, its main window found.
class Program {
public:
    // `arguments` follow the program's quoted path on its command line; `exe` is the program file,
    // by default the one beside the tests.
    explicit Program(PrefixState& prefix, const std::wstring& arguments = L"", const std::u16string& exe = {})
        : process_(prefix, arguments, exe) {
        if (!process_.Started()) return;
        HWND gate = process_.WaitForGate();
        if (!gate) return;
        ProgramProcess::AnswerGate(gate);
        main_ = process_.WaitForMainWindow();
    }

    HWND Main() const { return main_; }
    HANDLE Process() const { return process_.Process(); }
    DWORD Pid() const { return process_.Id(); }
    // Closes the window and answers the closing questions with No (save, protect at exit).
    bool Close() { return process_.Close(main_); }

private:
    ProgramProcess process_;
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

// The rectangle of button `index` of a toolbar of the program's, read through the program's own
// memory (the message takes a pointer into the toolbar's process).
inline RECT ToolbarItemRect(HANDLE process, HWND toolbar, int index) {
    RECT rc{};
    void* remote = VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
    if (!remote) return rc;
    if (SendMessageW(toolbar, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(remote))) {
        SIZE_T done = 0;
        ReadProcessMemory(process, remote, &rc, sizeof(rc), &done);
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    return rc;
}

// One column of every row of a list view in another process.
inline std::vector<std::u16string> ListColumn(HWND list, HANDLE process, int column) {
    std::vector<std::u16string> out;
    void* remote = VirtualAllocEx(process, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
    if (!remote) return out;
    const LRESULT count = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote) + 512);
        item.cchTextMax = 1024;
        SIZE_T done = 0;
        WriteProcessMemory(process, remote, &item, sizeof(item), &done);
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(remote));
        wchar_t text[1025] = {};
        ReadProcessMemory(process, static_cast<char*>(remote) + 512, text, sizeof(wchar_t) * 1024, &done);
        out.push_back(U(text));
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    return out;
}

inline void PressKey(HWND to, WPARAM vk) {
    PostMessageW(to, WM_KEYDOWN, vk, 1);
    PostMessageW(to, WM_KEYUP, vk, 0xC0000001);
}

inline void Screenshot(const std::wstring& name) {
    ScreenToFile(name);
}

inline std::u16string WindowTitle(HWND hwnd) {
    wchar_t text[512] = {};
    GetWindowTextW(hwnd, text, 512);
    return U(text);
}

// File - New: true once the title names the untitled document, modified from the start.
inline bool NewDocument(HWND main) {
    PostMessageW(main, WM_COMMAND, ID_FILE_NEW, 0);
    return WaitFor([&] { return WindowTitle(main) == u"Quorvane - Untitled *"; });
}

// The message box or dialog of the program that has control `id`.
inline HWND DialogWith(DWORD pid, int id, int ms = 15000) {
    HWND found = nullptr;
    WaitFor(
        [&] {
            found = TopWindowOf(pid, L"#32770");
            return found && GetDlgItem(found, id);
        },
        ms);
    return found && GetDlgItem(found, id) ? found : nullptr;
}

// Types a file name into the program's open or save dialog and confirms it.
inline bool AnswerFileDialog(DWORD pid, const std::u16string& path) {
    HWND dialog = nullptr;
    if (!WaitFor([&] {
            dialog = TopWindowOf(pid, L"#32770");
            return dialog && (GetDlgItem(dialog, 1148) || GetDlgItem(dialog, 1152));
        }))
        return false;
    HWND name = GetDlgItem(dialog, 1148) ? GetDlgItem(dialog, 1148) : GetDlgItem(dialog, 1152);
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(W(path)));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return WaitFor([&] { return !IsWindow(dialog); });
}

// Finds a node by walking down the program's tree from the computer, expanding on the way.
inline HTREEITEM ExpandTo(RemoteTree& items, HWND tree, const std::vector<std::u16string>& names) {
    HTREEITEM at = items.Next(nullptr, TVGN_ROOT);
    for (const std::u16string& name : names) {
        SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(at));
        HTREEITEM found = nullptr;
        WaitFor([&] {
            for (HTREEITEM i = items.Next(at, TVGN_CHILD); i && !found; i = items.Next(i, TVGN_NEXT))
                if (EqualsNoCase(items.Get(i).text, name)) found = i;
            return found != nullptr;
        });
        if (!found) return nullptr;
        at = found;
    }
    return at;
}

// Right-clicks a tree item where it shows (the pointer moved there first, as a hand would) and
// returns the context menu that opens; none when none opens.
inline HWND RightClickItem(RemoteTree& items, HWND tree, HTREEITEM item) {
    SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    RECT rc{};
    WaitFor([&] {
        rc = items.ItemRect(item);
        return rc.bottom > rc.top;
    });
    const POINT at{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    POINT screen = at;
    ClientToScreen(tree, &screen);
    SetCursorPos(screen.x, screen.y);
    WaitFor([&] {
        POINT now{};
        GetCursorPos(&now);
        return now.x == screen.x && now.y == screen.y;
    });
    PostMessageW(tree, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageW(tree, WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    HWND menu = nullptr;
    WaitFor([&] { return (menu = FindWindowW(L"#32768", nullptr)) != nullptr; });
    return menu;
}

}  // namespace qv::test
