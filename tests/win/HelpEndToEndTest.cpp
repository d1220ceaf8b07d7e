// The help as an administrator meets it in Quorva64.exe running as its own process: Help - User's
// Guide opens the help viewer with the contents tree of the user's guide, F1 in a dialog opens the
// viewer on that dialog's page, Reset the Advisor messages answered with OK says so in the
// status bar, and a menu command chosen with the Shift+F1 help pointer opens its page instead of
// running.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Text.h"
#include "base/win/WinStr.h"
#include "res/resource.h"
#include "support/EndToEnd.h"
#include "support/PrefixState.h"

namespace qv::test {
namespace {

struct ChildSearch {
    const wchar_t* cls;
    HWND found = nullptr;
};

HWND DescendantOfClass(HWND parent, const wchar_t* cls) {
    ChildSearch search{cls};
    EnumChildWindows(
        parent,
        [](HWND h, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<ChildSearch*>(p);
            wchar_t name[64] = {};
            GetClassNameW(h, name, 64);
            if (lstrcmpW(name, s->cls) != 0) return TRUE;
            s->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The message pane of another process's status bar, read through a buffer in that process.
std::u16string StatusText(HWND status, HANDLE process) {
    void* remote = VirtualAllocEx(process, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
    if (!remote) return {};
    wchar_t text[1024] = {};
    if (LOWORD(SendMessageW(status, SB_GETTEXTLENGTHW, 0, 0)) < 1024) {
        SendMessageW(status, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(remote));
        SIZE_T done = 0;
        ReadProcessMemory(process, remote, text, sizeof(text) - sizeof(wchar_t), &done);
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    return U(text);
}

TEST(HelpEndToEnd, TheUsersGuideShowsItsContentsAndF1InADialogOpensItsPage) {
    PrefixState prefix;
    prefix.RunBefore();
    Program program(prefix);
    HWND main = program.Main();
    ASSERT_NE(main, nullptr);
    const DWORD pid = GetProcessId(program.Process());

    // Help - User's Guide.
    PostMessageW(main, WM_COMMAND, ID_HELP_FINDER, 0);
    HWND viewer = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (viewer = TopWindowOf(pid, L"HH Parent")) != nullptr; }))
        << "Help - User's Guide opens the help viewer";
    HWND contents = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        contents = DescendantOfClass(viewer, WC_TREEVIEWW);
        return contents && IsWindowVisible(contents);
    })) << "the contents tree is shown";
    EXPECT_EQ(WindowText(viewer), u"Quorvane User's Guide");
    RemoteTree items(contents, program.Process());
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(contents, TVM_GETCOUNT, 0, 0) >= 5; }));
    std::vector<std::u16string> top;
    for (HTREEITEM i = items.Next(nullptr, TVGN_ROOT); i; i = items.Next(i, TVGN_NEXT))
        top.push_back(items.Get(i).text);
    EXPECT_EQ(top, (std::vector<std::u16string>{u"Welcome to Quorvane", u"Working with Quorvane",
                                                u"Protection", u"Dialogs", u"Troubleshooting and recovery"}));
    SetForegroundWindow(viewer);
    Sleep(1500);
    Screenshot(L"help-users-guide.png");
    PostMessageW(viewer, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(viewer); }));

    // F1 in the Trusted Programs dialog.
    PostMessageW(main, WM_COMMAND, ID_TRUSTED_PROGRAMS, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (dialog = FindWindowW(L"#32770", L"Trusted Programs")) != nullptr; }));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(dialog) && GetDlgItem(dialog, IDCANCEL); }));
    SetForegroundWindow(dialog);
    Sleep(300);
    RunHostTool(L"/usr/bin/xdotool key F1");
    ASSERT_TRUE(WaitFor([&] { return (viewer = TopWindowOf(pid, L"HH Parent")) != nullptr; }))
        << "F1 in the dialog opens the help viewer";
    EXPECT_TRUE(WaitFor([&] {
        contents = DescendantOfClass(viewer, WC_TREEVIEWW);
        return contents && IsWindowVisible(contents);
    })) << "with its contents";
    SetForegroundWindow(viewer);
    Sleep(1500);
    Screenshot(L"help-f1-trusted-programs.png");
    PostMessageW(viewer, WM_CLOSE, 0, 0);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));

    // Tools - Reset the Advisor messages, answered with OK.
    PostMessageW(main, WM_COMMAND, ID_ADVISOR_RESET, 0);
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        box = TopWindowOf(pid, L"#32770");
        return box && GetDlgItem(box, IDOK) && GetDlgItem(box, IDCANCEL);
    }));
    EXPECT_NE(WindowText(GetDlgItem(box, 0xFFFF)).find(u"re-enable the messages"), std::u16string::npos);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    HWND status = GetDlgItem(main, ID_VIEW_STATUS_BAR);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(WaitFor([&] {
        return StatusText(status, program.Process()) == u"Quorvane Advisor has been reset";
    })) << "the status bar says: "
        << ToUtf8(StatusText(status, program.Process()));
    Sleep(1000);  // the desktop repaints where the box was
    Screenshot(L"help-advisor-reset.png");

    // Shift+F1, then File - New chosen with the help pointer: the page of New opens, and the
    // document stays as it was.
    const std::u16string title = WindowText(main);
    SetForegroundWindow(main);
    Sleep(300);
    RunHostTool(L"/usr/bin/xdotool key shift+F1");
    GUITHREADINFO gui{};
    gui.cbSize = sizeof(gui);
    const DWORD thread = GetWindowThreadProcessId(main, nullptr);
    ASSERT_TRUE(WaitFor([&] { return GetGUIThreadInfo(thread, &gui) && gui.hwndCapture == main; }))
        << "Shift+F1 takes the pointer for help";
    POINT origin{0, 0};
    ClientToScreen(main, &origin);
    SetCursorPos(origin.x + 12, origin.y - GetSystemMetrics(SM_CYMENU) / 2);
    Sleep(200);
    RunHostTool(L"/usr/bin/xdotool click 1");
    ASSERT_TRUE(WaitFor([&] { return TopWindowOf(pid, L"#32768") != nullptr; }))
        << "the click on the menu bar opens the menu";
    Sleep(500);
    Screenshot(L"help-context-menu.png");
    RunHostTool(L"/usr/bin/xdotool key Down Return");
    ASSERT_TRUE(WaitFor([&] { return (viewer = TopWindowOf(pid, L"HH Parent")) != nullptr; }))
        << "the chosen menu item opens its help page";
    EXPECT_EQ(WindowText(main), title) << "New is not carried out";
    PostMessageW(viewer, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(viewer); }));
    EXPECT_TRUE(program.Close());
}

}  // namespace
}  // namespace qv::test
