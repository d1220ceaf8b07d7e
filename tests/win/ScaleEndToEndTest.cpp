// Every dialog of the main window at twice the normal scale: Quorva64.exe started as its own
// process at 192 dots per inch, each dialog opened through its command as a user would, and each
// checked for controls that the dialog cuts off.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/resource.h"
#include "support/EndToEnd.h"
#include "support/PrefixState.h"
#include "support/ScreenScale.h"

namespace qv::test {
namespace {

// The dialog the program shows on top of its main window, once it is visible and has its buttons.
HWND WaitForDialogOf(DWORD process, HWND main) {
    HWND dialog = nullptr;
    WaitFor([&] {
        dialog = TopWindowOf(process, L"#32770");
        return dialog && dialog != main && IsWindowVisible(dialog) &&
               (GetDlgItem(dialog, IDCANCEL) || GetDlgItem(dialog, IDOK));
    });
    return dialog;
}

// The controls of `dialog` (and of the pages it hosts) that reach past its client area.
std::vector<int> ControlsCutOff(HWND dialog) {
    RECT client{};
    GetClientRect(dialog, &client);
    std::vector<int> cut;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        RECT rc{};
        GetWindowRect(c, &rc);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
        if (rc.right > client.right || rc.bottom > client.bottom || rc.left < 0 || rc.top < 0)
            cut.push_back(GetDlgCtrlID(c));
    }
    return cut;
}

TEST(ScaleEndToEnd, EveryDialogOfTheMainWindowFitsAtTwiceTheScale) {
    PrefixState prefix;
    prefix.RunBefore();
    ScreenScale scale(192);
    Program program(prefix);
    HWND main = program.Main();
    ASSERT_NE(main, nullptr);
    const DWORD pid = program.Pid();

    struct Case {
        const wchar_t* name;
        unsigned command;
    };
    const Case cases[] = {
        {L"user-list", ID_USER_LIST},
        {L"copy-user-attributes", ID_COPY_USER_ATTRIBUTES},
        {L"trusted-programs", ID_TRUSTED_PROGRAMS},
        {L"permissions", ID_PERMISSIONS},
        {L"settings", ID_SETTINGS},
        {L"special-folder", ID_GOTO_SPECIAL_FOLDER},
        {L"about", ID_APP_ABOUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        PostMessageW(main, WM_COMMAND, c.command, 0);
        HWND dialog = WaitForDialogOf(pid, main);
        ASSERT_NE(dialog, nullptr) << "the command opens its dialog";
        SetForegroundWindow(dialog);
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Sleep(800);
        Screenshot(std::wstring(c.name) + L"-200.png");
        EXPECT_EQ(ControlsCutOff(dialog), std::vector<int>{}) << "controls reaching past the dialog";
        RECT button{};
        GetWindowRect(GetDlgItem(dialog, GetDlgItem(dialog, IDCANCEL) ? IDCANCEL : IDOK), &button);
        EXPECT_GE(button.bottom - button.top, 40) << "buttons grow with the font";
        PostMessageW(dialog, WM_COMMAND, GetDlgItem(dialog, IDCANCEL) ? IDCANCEL : IDOK, 0);
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); })) << "the dialog closes";
    }
    EXPECT_TRUE(program.Close());
}

}  // namespace
}  // namespace qv::test
