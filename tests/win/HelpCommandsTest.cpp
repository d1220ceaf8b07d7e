// The tools and help commands of the running program: help requests of the dialogs, the main
// window and context help reach the help file's pages; the tools start fixed programs; the
// advisor's reset and the update check answer as the administrator sees them.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/HelpPages.h"
#include "base/win/WinStr.h"
#include "platform/Strings.h"
#include "platform/win/Helper_win.h"
#include "res/resource.h"
#include "support/AppFixture.h"
#include "support/HelpRecorder.h"
#include "support/HostProcess.h"

namespace qv::test {
namespace {

// The fixture turns the advisor on and adds a helper for commands that answer with one message
// box. The tests issue commands or send help messages, then compare what the recorders collected
// with the expected ids or pages.
class HelpCommands : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        app->Options().appOptions.Set(AppOpt::AdvisorOff, false);
    }
    // Runs `command`, answers the one message box it shows with `button`; returns the box's text.
    std::u16string MessageOf(unsigned command, int button = IDOK) {
        // Filled by the script while the box is open. It stays empty if no box appears, in which
        // case the expectation on the script fails too.
        std::u16string said;
        DialogScript script;
        script.Then([&](HWND box) {
            said = DialogScript::MessageText(box);
            DialogScript::Click(box, button);
        });
        Command(command);
        EXPECT_TRUE(script.Done());
        return said;
    }
};

bool EndsWith(const std::u16string& s, std::u16string_view tail) {
    // The length is tested first, because the unsigned subtraction would wrap for a string shorter
    // than the tail. A 20-character path and the 11-character "\Quorva.chm" compare from position
    // 9.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(HelpCommands, EachDialogsHelpRequestOpensItsPageOfTheHelpFileOverTheMainWindow) {
    HelpPageRecorder help;
    struct Case {
        unsigned helpId;
        std::u16string page;
    };
    // The dialog id with and without kHelpResourceBase leads to the same page, and 12345, which
    // has no page of its own, falls back to the welcome page.
    const Case cases[] = {
        {IDD_PERMISSIONS, u"users-guide_dlg-permissions.htm"},
        {kHelpResourceBase + IDD_PERMISSIONS, u"users-guide_dlg-permissions.htm"},
        {IDD_TRUSTED_PROGRAMS, u"users-guide_dlg-trusted-programs.htm"},
        {IDC_SAFE_MODE, u"users-guide_safe-mode.htm"},
        {IDD_QSW_METHOD, u"users-guide_quick-start-wizard.htm"},
        {IDD_STEALTH, u"users-guide_stealth-mode.htm"},
        {12345, u"users-guide_welcome.htm"},
    };
    for (const Case& c : cases) ShowDialogHelp(nullptr, c.helpId);
    // An assertion, because the loop below uses the number of recorded pages as its bound for
    // indexing cases.
    ASSERT_EQ(help.shown.size(), std::size(cases));
    for (std::size_t i = 0; i < help.shown.size(); ++i) {
        EXPECT_EQ(help.shown[i].page, cases[i].page);
        // The requests passed no owner, so the main window has to be filled in on the way.
        EXPECT_EQ(help.shown[i].owner, frame->Hwnd());
        EXPECT_EQ(help.shown[i].file, app->HelpFile());
    }
    EXPECT_TRUE(EndsWith(app->HelpFile(), u"\\Quorva.chm"));
}

TEST_F(HelpCommands, TheHelpButtonOfARealDialogOpensThatDialogsPage) {
    HelpPageRecorder help;
    DialogScript script;
    // The step asks twice, by the Help button's command and by the F1 message, so the same page is
    // expected twice. Both are sent, so they are handled before Cancel closes the dialog.
    script.Then([](HWND d) {
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(ID_HELP, BN_CLICKED), 0);
        SendMessageW(d, WM_HELP, 0, 0);
        DialogScript::Click(d, IDCANCEL);
    });
    Command(ID_TRUSTED_PROGRAMS);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(help.Pages(), (std::vector<std::u16string>{u"users-guide_dlg-trusted-programs.htm",
                                                         u"users-guide_dlg-trusted-programs.htm"}));
}

TEST_F(HelpCommands, AHelpRequestWhileAPageIsBeingOpenedIsIgnored) {
    HelpPageRecorder help;
    // Runs while the first page is being opened and asks for help by two routes, a dialog's
    // request and a menu command. Neither may add a page.
    help.whileShowing = [&] {
        ShowDialogHelp(nullptr, IDD_SETTINGS);
        Command(ID_HELP_FINDER);
    };
    ShowDialogHelp(nullptr, IDD_PERMISSIONS);
    EXPECT_EQ(help.Pages(), std::vector<std::u16string>{u"users-guide_dlg-permissions.htm"});
    // Removed so that the next request runs without nested ones and counts as exactly one more
    // page.
    help.whileShowing = nullptr;
    ShowDialogHelp(nullptr, IDD_SETTINGS);
    EXPECT_EQ(help.shown.size(), 2u) << "the guard is down again afterwards";
}

TEST_F(HelpCommands, TheUsersGuideF1AndTheToolbarsCustomizeHelpOpenTheirPages) {
    HelpPageRecorder help;
    Command(ID_HELP_FINDER);
    Command(ID_HELP);
    // The toolbar's customize dialog asks for its help id 7061.
    NMHDR hdr{frame->ToolBar().Hwnd(), static_cast<UINT_PTR>(ID_VIEW_TOOLBAR),
              static_cast<UINT>(TBN_CUSTHELP)};
    // Sent by hand in the form the toolbar would use, with the control's id in wParam and the
    // header in lParam.
    SendMessageW(frame->Hwnd(), WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
    EXPECT_EQ(help.Pages(),
              (std::vector<std::u16string>{u"users-guide_welcome.htm", u"users-guide_welcome.htm",
                                           u"users-guide_dlg-customize-toolbar.htm"}));
}

TEST_F(HelpCommands, TheRegisteredMessageAnswersThePageOfAHelpId) {
    for (std::uint32_t id : {std::uint32_t(IDD_ATTRIBUTES), std::uint32_t(0x20000 + IDD_PERMISSIONS),
                             std::uint32_t(IDH_CUSTOMIZE_TOOLBAR), std::uint32_t(4711)}) {
        // The request carries the address of this pointer and the answer is written through it. If
        // nothing answers, it stays null and the assertion stops the test before the text is read.
        const wchar_t* page = nullptr;
        CMainFrame::HelpPageRequest request{id, &page};
        frame->RequestHelpPage(request);
        ASSERT_NE(page, nullptr) << id;
        // The expected page comes from HelpPageFor, so this checks that the message gives the same
        // answer as the direct call, also for ids such as 4711.
        EXPECT_EQ(U(page), std::u16string(HelpPageFor(id))) << id;
    }
}

TEST_F(HelpCommands, ContextHelpShowsThePageOfTheWindowClicked) {
    HelpPageRecorder help;
    HWND tree = FindWindowExW(frame->FoldersView()->Hwnd(), nullptr, WC_TREEVIEWW, nullptr);
    ASSERT_NE(tree, nullptr);
    RECT rc{};
    GetClientRect(tree, &rc);
    // The click waits in the queue; the help pointer takes it.
    PostMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.right / 2, rc.bottom / 2));
    Command(ID_CONTEXT_HELP);
    EXPECT_EQ(help.Pages(), std::vector<std::u16string>{u"users-guide_folders-view.htm"});
    // The help pointer captures the mouse while it waits; a capture left behind would keep later
    // clicks from reaching other windows.
    EXPECT_EQ(GetCapture(), nullptr);

    // Esc ends the help pointer without help.
    PostMessageW(frame->Hwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
    Command(ID_CONTEXT_HELP);
    // Still the one page of the click above, so Esc added none.
    EXPECT_EQ(help.shown.size(), 1u);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(HelpCommands, ContextHelpOnAToolbarButtonShowsItsCommandsPage) {
    HelpPageRecorder help;
    HWND toolbar = frame->ToolBar().Hwnd();
    ASSERT_NE(toolbar, nullptr);
    const int count = static_cast<int>(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
    int index = -1;
    TBBUTTON button{};
    // Looks for the first button that is not a separator, as a separator has no command to
    // explain. The loop stops at the match, so `button` still describes that button afterwards.
    for (int i = 0; i < count && index < 0; ++i)
        if (SendMessageW(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button)) &&
            !(button.fsStyle & BTNS_SEP))
            index = i;
    ASSERT_GE(index, 0);
    RECT rc{};
    // The rectangle is in the toolbar's client coordinates, the same ones a mouse message carries,
    // so its centre needs no conversion.
    SendMessageW(toolbar, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc));
    PostMessageW(toolbar, WM_LBUTTONDOWN, MK_LBUTTON,
                 MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
    Command(ID_CONTEXT_HELP);
    EXPECT_EQ(help.Pages(),
              std::vector<std::u16string>{ContextHelpPage(HelpTarget::Command, button.idCommand)});
}

TEST_F(HelpCommands, ContextHelpOnAMenuItemShowsItsCommandsPageWithoutRunningIt) {
    HelpPageRecorder help;
    HWND main = frame->Hwnd();
    HMENU bar = GetMenu(main);
    ASSERT_NE(bar, nullptr);
    // The first item of the first menu, chosen with the keyboard once the click has opened it.
    const UINT first = GetMenuItemID(GetSubMenu(bar, 0), 0);
    // GetMenuItemID returns -1 for an item that opens a submenu; the test needs a plain command.
    ASSERT_NE(first, UINT(-1));
    RECT rc{};
    ASSERT_TRUE(GetMenuItemRect(main, bar, 0, &rc));
    std::vector<unsigned> ran;
    // Registers a handler that only notes the call, so that carrying out the command would show up
    // in `ran`.
    app->OnCommand(first, [&ran, first] { ran.push_back(first); });
    // The pointer is captured: a click on the menu bar comes as a client click above the client area.
    POINT onMenu{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    // GetMenuItemRect gives screen coordinates, while the click message needs client ones. The
    // menu bar lies above the client area, so y turns negative, which the assertion confirms.
    ScreenToClient(main, &onMenu);
    ASSERT_LT(onMenu.y, 0);
    const LPARAM click = MAKELPARAM(onMenu.x, onMenu.y);
    // The whole sequence is queued before the command starts the help pointer: the click opens the
    // menu, Down highlights an item and Return chooses it.
    PostMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, click);
    PostMessageW(main, WM_KEYDOWN, VK_DOWN, 1);
    PostMessageW(main, WM_KEYDOWN, VK_RETURN, 1);
    Command(ID_CONTEXT_HELP);
    EXPECT_EQ(help.Pages(), std::vector<std::u16string>{ContextHelpPage(HelpTarget::Command, first)});
    // Lets a command that the menu may have posted arrive before `ran` is checked.
    Pump();
    EXPECT_TRUE(ran.empty()) << "the chosen command is not carried out";
    EXPECT_EQ(GetCapture(), nullptr);

    // A menu left without a choice ends the help pointer without help.
    PostMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, click);
    // Two Escapes, as the first closes the open menu and the second leaves the menu bar.
    PostMessageW(main, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageW(main, WM_KEYDOWN, VK_ESCAPE, 1);
    Command(ID_CONTEXT_HELP);
    EXPECT_EQ(help.shown.size(), 1u);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(HelpCommands, TheToolsStartFixedProgramsFromTheWindowsFoldersOverTheMainWindow) {
    std::vector<std::pair<HWND, std::u16string>> started;
    // The starter notes the owner and the path in place of the one that was set, which is kept for
    // restoring.
    ShellStarter previous = SetShellStarter(
        [&](HWND owner, const std::u16string& program) { started.emplace_back(owner, program); });
    for (unsigned id :
         {ID_TOOLS_POLICY_EDITOR, ID_TOOLS_REGISTRY_EDITOR, ID_TOOLS_CONTROL_PANEL, ID_TOOLS_EXPLORER})
        Command(id);
    // Put back before the assertions, since a failed one leaves the test and the replacement
    // refers to the local `started`.
    SetShellStarter(std::move(previous));
    WinSystemFolders folders;
    // Listed in the order of the commands above, because the comparison goes by position.
    const std::vector<std::u16string> expected = {
        folders.SystemFolder() + u"\\GPEDIT.MSC", folders.WindowsFolder() + u"\\RegEdit.exe",
        folders.SystemFolder() + u"\\Control.exe", folders.WindowsFolder() + u"\\Explorer.exe"};
    ASSERT_EQ(started.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(started[i].first, frame->Hwnd());
        EXPECT_EQ(started[i].second, expected[i]);
    }
}

TEST_F(HelpCommands, ResettingTheAdvisorMessagesAsksAndOnOkTurnsTheAdvisorOnAndSaysSo) {
    // Cancel comes first and must leave both options set; OK must clear them.
    for (int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        app->Options().appOptions.Set(AppOpt::AdvisorQuestionAnswered | AppOpt::AdvisorOff, true);
        // Puts the idle text in the status bar, so a reset message from an earlier round cannot be
        // taken for this one's.
        frame->SetIdleMessageText();
        const std::u16string asked = MessageOf(ID_ADVISOR_RESET, answer);
        EXPECT_NE(asked.find(u"re-enable the messages"), std::u16string::npos);
        const bool ok = answer == IDOK;
        EXPECT_EQ(app->Options().appOptions.IsOn(AppOpt::AdvisorOff), !ok);
        EXPECT_EQ(app->Options().appOptions.IsOn(AppOpt::AdvisorQuestionAnswered), !ok);
        // Compared with `ok`, so the check also fails if the status bar reports a reset after
        // Cancel.
        EXPECT_EQ(frame->Status().PaneText(0) == u"Quorvane Advisor has been reset", ok);
    }
}

TEST_F(HelpCommands, F1InTheCoreLibrarysDialogsAsksForTheirPages) {
    app->Advisor().Reset();
    // A copy of the options, written back after the loop, because the dialogs opened by the cases
    // may change them.
    const auto options = app->Options().appOptions;
    struct Case {
        const char* name;
        unsigned dialog;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"advisor box", IDD_ADVISOR, [this] { app->AdvisorMessage(IDP_ADV_SAFE_MODE, 3, 1); }},
        {"enable-advisor question", IDD_ENABLE_ADVISOR, [this] { Command(ID_ADVISOR_ENABLE); }},
        {"user-list editor", IDD_USER_MANAGER, [this] { Command(ID_USER_LIST); }},
        {"master password", IDD_MASTER_PASSWORD, [this] { Command(ID_MASTER_PASSWORD); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A recorder and a script for each case, so the ids compared below come from that case's
        // dialog alone.
        HelpRecorder help;
        DialogScript script;
        script.Then([](HWND d) {
            SendMessageW(d, WM_HELP, 0, 0);
            DialogScript::Click(d, IDCANCEL);
        });
        c.open();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(help.ids, std::vector<unsigned>{c.dialog});
    }
    app->Options().appOptions = options;
    // The advisor box's page, from the help file.
    HelpPageRecorder pages;
    DialogScript script;
    script.Then([](HWND d) {
        SendMessageW(d, WM_HELP, 0, 0);
        DialogScript::Click(d, IDCANCEL);
    });
    app->AdvisorMessage(IDP_ADV_SAFE_MODE, 3, 1);
    EXPECT_EQ(pages.Pages(), std::vector<std::u16string>{u"users-guide_advisor.htm"});
}

TEST_F(HelpCommands, F1OnAHighlightedMenuItemAsksForItsCommandsPage) {
    HelpRecorder help;
    // Three requests are sent and two ids expected: the menu item gives its own command, the
    // window gives IDR_MAINFRAME, and the item with id -1, which opens a submenu, gives none.
    HELPINFO item{sizeof(HELPINFO), HELPINFO_MENUITEM, ID_PROTECT_HIDDEN, nullptr, 0, {}};
    SendMessageW(frame->Hwnd(), WM_HELP, 0, reinterpret_cast<LPARAM>(&item));
    HELPINFO window{sizeof(HELPINFO), HELPINFO_WINDOW, 0, frame->Hwnd(), 0, {}};
    SendMessageW(frame->Hwnd(), WM_HELP, 0, reinterpret_cast<LPARAM>(&window));
    HELPINFO submenu{sizeof(HELPINFO), HELPINFO_MENUITEM, -1, nullptr, 0, {}};
    SendMessageW(frame->Hwnd(), WM_HELP, 0, reinterpret_cast<LPARAM>(&submenu));
    EXPECT_EQ(help.ids, (std::vector<unsigned>{ID_PROTECT_HIDDEN, IDR_MAINFRAME}))
        << "an item that opens a submenu asks for nothing";
}

// Keys typed on the display: the File menu opened with Alt+F, the next item highlighted with Down
// and F1 pressed. The menu's own loop asks the main window for help on that item, and the help
// asked for is that command's, once.
TEST_F(HelpCommands, F1TypedOnAMenuItemHighlightedWithTheKeyboardAsksForThatCommandsHelpOnce) {
    HelpRecorder help;
    ShowWindow(frame->Hwnd(), SW_SHOW);
    // The typed keys go to whichever window has the focus, so the main window is brought to the
    // front first.
    SetForegroundWindow(frame->Hwnd());
    SetFocus(frame->Hwnd());
    Pump();
    HMENU file = GetSubMenu(GetMenu(frame->Hwnd()), 0);
    ASSERT_NE(file, nullptr);
    std::atomic<unsigned> highlighted{0};
    std::atomic<bool> typed{false};
    // The keys come from a second thread, because an open menu keeps this one inside its message
    // loop. The pauses give the window time to react to each key.
    std::thread keys([&] {
        Sleep(300);
        RunHostTool(L"/usr/bin/xdotool key alt+f");
        Sleep(300);
        RunHostTool(L"/usr/bin/xdotool key Down");
        Sleep(300);
        // Read while the menu is still open and before F1 is typed, so the expected id is that of
        // the item highlighted at that moment. Positions are used because the id is what is being
        // looked up.
        for (int i = 0; i < GetMenuItemCount(file); ++i)
            if (GetMenuState(file, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE)
                highlighted = GetMenuItemID(file, i);
        RunHostTool(L"/usr/bin/xdotool key F1");
        Sleep(500);
        // Closes the menu, which ends its loop and lets the waiting thread return from Pump.
        RunHostTool(L"/usr/bin/xdotool key Escape Escape");
        typed = true;
    });
    // The window's messages (and the menu's loop they open) run here meanwhile.
    for (int i = 0; i < 1000 && !typed; ++i) {
        Pump();
        Sleep(10);
    }
    // Joined before any assertion can leave the test, as the thread uses local variables by
    // reference and a joinable thread must not be destroyed.
    keys.join();
    Pump();
    // Zero means that no highlighted item was found, so the comparison of ids below would mean
    // nothing.
    ASSERT_NE(highlighted.load(), 0u) << "Down highlights an item of the File menu";
    ASSERT_NE(highlighted.load(), static_cast<unsigned>(-1)) << "a command, not a submenu";
    EXPECT_EQ(help.ids, std::vector<unsigned>{highlighted.load()}) << "the item's command, asked for once";
}

TEST_F(HelpCommands, TheWebSiteItemSaysThatThereIsNoWebSite) {
    // The command runs only when its menu item is enabled.
    EXPECT_EQ(MessageOf(ID_HELP_HOMEPAGE), CompiledStrings().Get(IDS_CORE_NO_HOME_PAGE));
}

TEST_F(HelpCommands, CheckForUpdatesSaysThatThereIsNoUpdateService) {
    // Looks for a part of the message, so the rest of its wording may change.
    EXPECT_NE(MessageOf(ID_CHECK_FOR_UPDATES).find(u"no update service"), std::u16string::npos);
}

TEST_F(HelpCommands, AMissingHelpFileIsReportedWithItsPath) {
    // The real viewer: the build folder holds the help file, so a page opens; a file that is gone
    // is reported instead.
    const std::u16string file = app->HelpFile();
    const std::u16string moved = file + u".away";
    // Renaming takes the help file away for the length of the test. If there was none to begin
    // with, the condition holds as well and the test goes on.
    ASSERT_TRUE(MoveFileW(W(file), W(moved)) || GetFileAttributesW(W(file)) == INVALID_FILE_ATTRIBUTES);
    const std::u16string said = MessageOf(ID_HELP_FINDER);
    // Moved back before the expectation, so the help file is in place again whatever the message
    // said.
    MoveFileW(W(moved), W(file));
    EXPECT_NE(said.find(file), std::u16string::npos) << "the message names the file";
}

}  // namespace
}  // namespace qv::test
