// Quorva64.exe as its own process, driven only through its windows: keys, clicks and menu commands
// sent to them, and what they show read back (the tree's items through the program's own memory,
// as an accessibility tool reads them).
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/Text.h"
#include "base/win/WinStr.h"
#include "platform/win/Helper_win.h"
#include "res/resource.h"
#include "support/HostProcess.h"
#include "support/PrefixState.h"
#include "tree/AttrItemData.h"

namespace qv::test {
namespace {

// Waits up to `ms` for `ready`, letting the other process run.
bool WaitFor(const std::function<bool()>& ready, int ms = 15000) {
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

HWND TopWindowOf(DWORD process, const wchar_t* cls) {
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

HWND ChildOfClass(HWND parent, const wchar_t* cls) {
    return FindWindowExW(parent, nullptr, cls, nullptr);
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

void PressKey(HWND to, WPARAM vk) {
    PostMessageW(to, WM_KEYDOWN, vk, 1);
    PostMessageW(to, WM_KEYUP, vk, 0xC0000001);
}

TEST(MainWindowEndToEnd, AnAdministratorHidesAFolderSwitchesViewsAndFindsTheWindowAsLeft) {
    PrefixState prefix;
    prefix.RunBefore();
    const std::wstring folder = L"C:\\QvEndToEnd";
    CreateDirectoryW(folder.c_str(), nullptr);
    RECT placed{};
    {
        Program program(prefix);
        HWND main = program.Main();
        ASSERT_NE(main, nullptr) << "the main window appears after the master password";
        HWND view = ChildOfClass(main, L"QuorvaView");
        HWND tree = ChildOfClass(view, WC_TREEVIEWW);
        ASSERT_NE(tree, nullptr);
        RemoteTree items(tree, program.Process());

        // Expand C: with the keyboard: Home, then Right until C: (the first drive) is selected, then
        // Right once more.
        SetForegroundWindow(main);
        PressKey(tree, VK_HOME);
        for (int i = 0; i < 3 && !WaitFor([&] { return items.Get(items.Selected()).text == u"C:"; }, 1500);
             ++i)
            PressKey(tree, VK_RIGHT);
        ASSERT_EQ(items.Get(items.Selected()).text, u"C:");
        PressKey(tree, VK_RIGHT);
        HTREEITEM c = items.Selected();
        ASSERT_TRUE(WaitFor([&] { return items.Next(c, TVGN_CHILD) != nullptr; })) << "C: shows its folders";

        // Walk down to the folder and right-click it.
        HTREEITEM target = nullptr;
        for (HTREEITEM i = items.Next(c, TVGN_CHILD); i; i = items.Next(i, TVGN_NEXT))
            if (items.Get(i).text == u"QvEndToEnd") target = i;
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(items.Get(target).image, 0) << "a coloured folder";
        EXPECT_FALSE(items.Get(target).bold);
        // Down arrow to the folder, which scrolls it into view, then the right click on it.
        for (int i = 0; i < 40 && items.Selected() != target; ++i) {
            const HTREEITEM was = items.Selected();
            PressKey(tree, VK_DOWN);
            WaitFor([&] { return items.Selected() != was; }, 2000);
        }
        ASSERT_EQ(items.Selected(), target);
        RECT rc = items.ItemRect(target);
        POINT at{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        POINT screen = at;
        ClientToScreen(tree, &screen);
        SetCursorPos(screen.x, screen.y);
        // The pointer moves through the display server: wait until it is there.
        ASSERT_TRUE(WaitFor([&] {
            POINT now{};
            GetCursorPos(&now);
            return now.x == screen.x && now.y == screen.y;
        }));
        PostMessageW(tree, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageW(tree, WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        HWND menu = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (menu = FindWindowW(L"#32768", nullptr)) != nullptr; }))
            << "the context menu opens";
        EXPECT_EQ(items.Selected(), target) << "the right click selects the folder";
        Sleep(200);
        ScreenToFile(L"main-folders-menu.png");
        // Visibility, then Hidden, by their mnemonics.
        PressKey(menu, 'V');
        Sleep(300);
        HWND sub = nullptr;
        EnumWindows(
            [](HWND h, LPARAM p) -> BOOL {
                wchar_t name[16] = {};
                GetClassNameW(h, name, 16);
                if (lstrcmpW(name, L"#32768") == 0 && IsWindowVisible(h)) *reinterpret_cast<HWND*>(p) = h;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&sub));
        PressKey(sub ? sub : menu, 'H');
        ASSERT_TRUE(WaitFor([&] { return items.Get(target).bold; })) << "a configured folder is bold";
        EXPECT_EQ(items.Get(target).image, 2) << "the grey folder of a hidden one";
        ScreenToFile(L"main-folders.png");

        // The folder's context menu opens its Attributes; the Default user gets Read-Only.
        EXPECT_NE(items.Get(target).state, AccessReadOnly) << "the access passed down from the drive";
        PostMessageW(tree, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageW(tree, WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        ASSERT_TRUE(WaitFor([&] { return (menu = FindWindowW(L"#32768", nullptr)) != nullptr; }))
            << "the context menu opens again";
        Sleep(200);
        PressKey(menu, 'B');
        HWND attributes = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            return (attributes = FindWindowW(L"#32770", L"Attributes of 'QvEndToEnd'")) != nullptr;
        })) << "Attri&butes opens the dialog for the folder";
        HWND access = GetDlgItem(attributes, IDC_ATTR_ACCESS);
        ASSERT_NE(access, nullptr);
        SendMessageW(access, CB_SETCURSEL, AccessReadOnly, 0);
        SendMessageW(attributes, WM_COMMAND, MAKEWPARAM(IDC_ATTR_ACCESS, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(access));
        Sleep(200);
        ScreenToFile(L"main-folder-attributes.png");
        PostMessageW(attributes, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ASSERT_TRUE(WaitFor([&] { return items.Get(target).state == AccessReadOnly; }))
            << "the folder shows its read-only access";
        EXPECT_FALSE(IsWindow(attributes));
        EXPECT_EQ(items.Get(target).image, 2) << "still hidden";

        // Ctrl+Tab shows the filters.
        HWND list = ChildOfClass(FindWindowExW(main, view, L"QuorvaView", nullptr), WC_LISTVIEWW);
        if (!list) list = ChildOfClass(FindWindowExW(main, nullptr, L"QuorvaView", nullptr), WC_LISTVIEWW);
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(IsWindowVisible(list));
        SetForegroundWindow(main);
        SetFocus(nullptr);
        RunHostTool(L"/usr/bin/xdotool key ctrl+Tab");
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(list) != 0; }))
            << "Ctrl+Tab switches to the filters";
        EXPECT_FALSE(IsWindowVisible(tree));
        EXPECT_GT(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
        HMENU bar = GetMenu(main);
        if (GetMenuItemCount(bar) > 0) {
            wchar_t third[32] = {};
            GetMenuStringW(bar, 2, third, 32, MF_BYPOSITION);
            EXPECT_EQ(U(third), u"Filte&r") << "the filters' menu comes in third";
        }

        // The large toolbar, the user list, and the window moved where the administrator wants it.
        PostMessageW(main, WM_COMMAND, ID_TOOLBAR_LARGE, 0);
        PostMessageW(main, WM_COMMAND, ID_VIEW_USER_LIST, 0);
        HWND toolbar = GetDlgItem(main, ID_VIEW_TOOLBAR);
        ASSERT_TRUE(WaitFor([&] { return LOWORD(SendMessageW(toolbar, TB_GETBUTTONSIZE, 0, 0)) == 39; }));
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(GetDlgItem(main, ID_VIEW_USER_LIST)) != 0; }));
        SetWindowPos(main, nullptr, 40, 30, 760, 560, SWP_NOZORDER);
        GetWindowRect(main, &placed);
        Sleep(300);
        ScreenToFile(L"main-filters.png");
        ASSERT_TRUE(program.Close()) << "the program ends";
    }
    {
        Program program(prefix);
        HWND main = program.Main();
        ASSERT_NE(main, nullptr);
        RECT now{};
        GetWindowRect(main, &now);
        EXPECT_EQ(now.left, placed.left);
        EXPECT_EQ(now.top, placed.top);
        EXPECT_EQ(now.right, placed.right);
        EXPECT_EQ(now.bottom, placed.bottom);
        EXPECT_EQ(LOWORD(SendMessageW(GetDlgItem(main, ID_VIEW_TOOLBAR), TB_GETBUTTONSIZE, 0, 0)), 39)
            << "the large toolbar stays";
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(main, ID_VIEW_USER_LIST))) << "the user list stays shown";
        EXPECT_TRUE(program.Close());
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace
}  // namespace qv::test
