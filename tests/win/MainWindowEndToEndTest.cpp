// Quorva64.exe as its own process, driven only through its windows: keys, clicks and menu commands
// sent to them, and what they show read back (the tree's items through the program's own memory,
// as an accessibility tool reads them).
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "base/Text.h"
#include "base/win/WinStr.h"
#include "lists/FilterList.h"
#include "platform/Passwords.h"
#include "platform/win/Helper_win.h"
#include "res/resource.h"
#include "support/EndToEnd.h"
#include "support/PrefixState.h"
#include "support/QvcProcess.h"
#include "support/ScreenScale.h"
#include "support/ProgramProcess.h"
#include "tree/AttrItemData.h"

namespace qv::test {
namespace {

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
        HWND menu = RightClickItem(items, tree, target);
        ASSERT_NE(menu, nullptr) << "the context menu opens";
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
        menu = RightClickItem(items, tree, target);
        ASSERT_NE(menu, nullptr) << "the context menu opens again";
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
        HWND list = ViewControl(main, WC_LISTVIEWW);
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
        SendMessageW(main, WM_NULL, 0, 0);  // start-up is over
        Sleep(300);
        ScreenToFile(L"main-restarted.png");
        RECT users{}, toolbarRect{};
        GetWindowRect(GetDlgItem(main, ID_VIEW_USER_LIST), &users);
        GetWindowRect(GetDlgItem(main, ID_VIEW_TOOLBAR), &toolbarRect);
        EXPECT_GT(users.bottom - users.top, 0) << "and has its room below the toolbar";
        EXPECT_EQ(users.top, toolbarRect.bottom);
        // The filters of the document read at this start show in their columns.
        HWND list = ViewControl(main, WC_LISTVIEWW);
        ASSERT_NE(list, nullptr);
        HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
        EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 8);
        for (int column = 0; column < 8; ++column)
            EXPECT_GT(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0), 0) << "column " << column;
        EXPECT_GT(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
        PostMessageW(main, WM_COMMAND, ID_VIEW_FILTERS, 0);
        EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(list) != 0; }));
        Sleep(300);
        ScreenToFile(L"main-restarted-filters.png");
        EXPECT_TRUE(program.Close());
    }
    RemoveDirectoryW(folder.c_str());
}

// The filter text editor opens where the administrator left it, behind any of the Filter Properties
// dialog's "..." buttons, and still there after a restart.
TEST(MainWindowEndToEnd, TheFilterTextEditorOpensWhereItWasLeftAfterARestart) {
    PrefixState prefix;
    prefix.RunBefore();
    const RECT moved{130, 95, 130 + 530, 95 + 370};
    // Opens the first filter's properties and the editor behind `button`; the editor's window
    // rectangle, or nothing when a window did not come.
    auto openEditor = [](Program& program, int button, HWND& properties, HWND& editor) {
        HWND main = program.Main();
        PostMessageW(main, WM_COMMAND, ID_VIEW_FILTERS, 0);
        HWND list = nullptr;
        if (!WaitFor([&] { return (list = ViewControl(main, WC_LISTVIEWW)) && IsWindowVisible(list); }))
            return false;
        PressKey(list, VK_HOME);
        if (!WaitFor([&] { return SendMessageW(list, LVM_GETNEXTITEM, -1, LVNI_SELECTED) == 0; }))
            return false;
        PostMessageW(main, WM_COMMAND, ID_FILTER_PROPERTIES, 0);
        if (!(properties = DialogWith(program.Pid(), button))) return false;
        PostMessageW(properties, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        return (editor = DialogWith(program.Pid(), IDC_FILTER_TEXT)) != nullptr;
    };
    auto closeBoth = [](HWND properties, HWND editor) {
        PostMessageW(editor, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(editor); }));
        PostMessageW(properties, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(properties); }));
    };
    {
        Program program(prefix);
        ASSERT_NE(program.Main(), nullptr);
        SendMessageW(program.Main(), WM_NULL, 0, 0);  // start-up is over
        HWND properties = nullptr, editor = nullptr;
        ASSERT_TRUE(openEditor(program, IDC_EDIT_COMMENTS, properties, editor))
            << "Comment's \"...\" opens the editor";
        RECT first{};
        GetWindowRect(editor, &first);
        ASSERT_FALSE(EqualRect(&first, &moved)) << "the place the test moves it to is a new one";
        SetWindowPos(editor, HWND_TOP, moved.left, moved.top, moved.right - moved.left,
                     moved.bottom - moved.top, 0);
        Sleep(300);
        ScreenToFile(L"filter-editor-moved.png");
        Sleep(700);  // the capture runs beside the test
        closeBoth(properties, editor);
        ASSERT_TRUE(program.Close()) << "the program ends";
    }
    {
        Program program(prefix);
        ASSERT_NE(program.Main(), nullptr);
        SendMessageW(program.Main(), WM_NULL, 0, 0);
        HWND properties = nullptr, editor = nullptr;
        ASSERT_TRUE(openEditor(program, IDC_EDIT_APPLY_FILES, properties, editor))
            << "another button's \"...\" opens the same editor";
        RECT now{};
        GetWindowRect(editor, &now);
        EXPECT_TRUE(EqualRect(&now, &moved)) << "the editor opens at " << now.left << "," << now.top << "-"
                                             << now.right << "," << now.bottom << ", not where it was left";
        Sleep(300);
        ScreenToFile(L"filter-editor-restarted.png");
        Sleep(700);  // the capture runs beside the test
        closeBoth(properties, editor);
        EXPECT_TRUE(program.Close());
    }
}

// Started through the short (8.3) form of its folder, the program still names its folder in full
// where a default filter asks for it ("%h"); the short form stays where a filter asks for that.
// (Wine names a started program in full already; WinSystemFolders' own test hands the short
// name to it.)
TEST(MainWindowEndToEnd, StartedThroughAShortPathTheDefaultFiltersNameTheProgramFolderInFull) {
    PrefixState prefix;
    prefix.RunBefore();
    const std::wstring folder = L"C:\\Quorvane program copy";
    const std::wstring copy = folder + L"\\Quorva64.exe";
    CreateDirectoryW(folder.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(W(prefix.InFolder(WinSystemFolders().ProgramFolder(), u"Quorva64.exe")),
                          copy.c_str(), FALSE));
    wchar_t shortName[MAX_PATH] = {};
    const DWORD got = GetShortPathNameW(folder.c_str(), shortName, MAX_PATH);
    ASSERT_TRUE(got > 0 && got < MAX_PATH);
    const std::u16string shortFolder = U(shortName, got);
    ASSERT_NE(shortFolder, U(folder.c_str())) << "the folder has a short form of its own";
    {
        Program program(prefix, L"", shortFolder + u"\\Quorva64.exe");
        HWND main = program.Main();
        ASSERT_NE(main, nullptr);
        SendMessageW(main, WM_NULL, 0, 0);  // start-up is over
        PostMessageW(main, WM_COMMAND, ID_VIEW_FILTERS, 0);
        HWND list = nullptr;
        ASSERT_TRUE(
            WaitFor([&] { return (list = ViewControl(main, WC_LISTVIEWW)) && IsWindowVisible(list); }));
        const std::vector<std::u16string> names = ListColumn(list, program.Process(), ColName);
        const std::vector<std::u16string> folders = ListColumn(list, program.Process(), ColExceptFolders);
        std::u16string allowed;
        for (std::size_t i = 0; i < names.size() && i < folders.size(); ++i)
            if (names[i] == u"Run only allowed applications") allowed = folders[i];
        EXPECT_NE(allowed.find(u"\"" + U(folder.c_str()) + u"\""), std::u16string::npos) << ToUtf8(allowed);
        EXPECT_EQ(allowed.find(u"\"" + shortFolder + u"\""), std::u16string::npos) << ToUtf8(allowed);
        EXPECT_NE(allowed.find(shortFolder), std::u16string::npos)
            << "the short form stays for \"%hs\": " << ToUtf8(allowed);
        Sleep(300);
        ScreenToFile(L"main-started-short-filters.png");
        EXPECT_TRUE(program.Close());
    }
    DeleteFileW(copy.c_str());
    RemoveDirectoryW(folder.c_str());
}

// A child's rectangle in its parent's client coordinates.
RECT InClient(HWND parent, HWND child) {
    RECT rc{};
    GetWindowRect(child, &rc);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// The toolbar as a column at the left or the right edge of what the rows leave, its buttons one
// below the other, and the view (with the view bar beside it, where there is one) in the rest.
void ExpectToolbarColumn(HANDLE process, HWND main, bool atLeft) {
    HWND toolbar = GetDlgItem(main, ID_VIEW_TOOLBAR);
    EXPECT_TRUE(GetWindowLongPtrW(toolbar, GWL_STYLE) & CCS_VERT);
    RECT client{};
    GetClientRect(main, &client);
    const RECT t = InClient(main, toolbar);
    const RECT status = InClient(main, GetDlgItem(main, ID_VIEW_STATUS_BAR));
    EXPECT_EQ(atLeft ? t.left : t.right, atLeft ? client.left : client.right);
    EXPECT_EQ(t.top, client.top) << "no row above it";
    EXPECT_EQ(t.bottom, status.top) << "down to the status bar";
    EXPECT_LT(t.right - t.left, 80) << "one button wide";
    const RECT first = ToolbarItemRect(process, toolbar, 0), second = ToolbarItemRect(process, toolbar, 1);
    EXPECT_EQ(second.left, first.left);
    EXPECT_GE(second.top, first.bottom) << "the second button below the first";
    HWND view = nullptr;
    for (HWND v = FindWindowExW(main, nullptr, L"QuorvaView", nullptr); v && !view;
         v = FindWindowExW(main, v, L"QuorvaView", nullptr))
        if (IsWindowVisible(v)) view = v;
    ASSERT_NE(view, nullptr);
    HWND viewBar = GetDlgItem(main, ID_VIEW_VIEW_BAR);
    const RECT v = InClient(main, viewBar && IsWindowVisible(viewBar) ? viewBar : view);
    if (atLeft) {
        EXPECT_EQ(v.left, t.right) << "the view starts beside the toolbar";
    } else {
        EXPECT_EQ(InClient(main, view).right, t.left) << "the view ends beside the toolbar";
    }
    EXPECT_EQ(InClient(main, view).bottom, status.top);
}

// The toolbar's context menu docks it at the left: a column of buttons beside the view, where
// the next start finds it again; from there it docks at the right.
TEST(MainWindowEndToEnd, TheToolbarDocksAtTheLeftFromItsMenuAndStaysThereAtTheNextStart) {
    PrefixState prefix;
    prefix.RunBefore();
    {
        Program program(prefix);
        HWND main = program.Main();
        ASSERT_NE(main, nullptr);
        SendMessageW(main, WM_NULL, 0, 0);  // start-up is over
        HWND toolbar = GetDlgItem(main, ID_VIEW_TOOLBAR);
        SetForegroundWindow(main);
        // A right click on the toolbar beside its last button, then Dock at Left by its key.
        const int count = static_cast<int>(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
        const RECT last = ToolbarItemRect(program.Process(), toolbar, count - 1);
        POINT at{last.right + 20, (last.top + last.bottom) / 2};
        ClientToScreen(toolbar, &at);
        SetCursorPos(at.x, at.y);
        Sleep(200);
        RunHostTool(L"/usr/bin/xdotool click 3");
        ASSERT_TRUE(WaitFor([&] { return TopWindowOf(program.Pid(), L"#32768") != nullptr; }))
            << "the right click opens the toolbar's menu";
        Sleep(300);
        Screenshot(L"toolbar-menu-dock.png");
        Sleep(1000);  // the screenshot is taken by a program of the host, which comes back at once
        RunHostTool(L"/usr/bin/xdotool key l");
        ASSERT_TRUE(WaitFor([&] { return (GetWindowLongPtrW(toolbar, GWL_STYLE) & CCS_VERT) != 0; }))
            << "Dock at Left makes the toolbar a column";
        SendMessageW(main, WM_NULL, 0, 0);
        ExpectToolbarColumn(program.Process(), main, true);
        ASSERT_TRUE(program.Close());
    }
    {
        Program program(prefix);
        HWND main = program.Main();
        ASSERT_NE(main, nullptr);
        SendMessageW(main, WM_NULL, 0, 0);
        ExpectToolbarColumn(program.Process(), main, true);
        Sleep(300);
        Screenshot(L"toolbar-docked-left.png");
        Sleep(1000);
        HWND toolbar = GetDlgItem(main, ID_VIEW_TOOLBAR);
        PostMessageW(main, WM_COMMAND, ID_TOOLBAR_DOCK_RIGHT, 0);
        ASSERT_TRUE(WaitFor([&] {
            RECT client{};
            GetClientRect(main, &client);
            return InClient(main, toolbar).right == client.right;
        })) << "Dock at Right";
        ExpectToolbarColumn(program.Process(), main, false);
        Sleep(300);
        Screenshot(L"toolbar-docked-right.png");
        Sleep(1000);
        PostMessageW(main, WM_COMMAND, ID_TOOLBAR_DOCK_TOP, 0);
        EXPECT_TRUE(WaitFor([&] { return (GetWindowLongPtrW(toolbar, GWL_STYLE) & CCS_VERT) == 0; }))
            << "back at the top, a row again";
        const RECT first = ToolbarItemRect(program.Process(), toolbar, 0),
                   second = ToolbarItemRect(program.Process(), toolbar, 1);
        EXPECT_EQ(second.top, first.top);
        EXPECT_TRUE(program.Close());
    }
}

// Ctrl+Alt+F4 is the Exit command's key: its Ctrl is not the Ctrl held to unload the driver
// without the exit questions.
TEST(MainWindowEndToEnd, CtrlAltF4ExitsThroughTheExitQuestions) {
    PrefixState prefix;
    prefix.RunBefore();
    Program program(prefix);
    HWND main = program.Main();
    ASSERT_NE(main, nullptr);
    const DWORD pid = program.Pid();
    SendMessageW(main, WM_NULL, 0, 0);  // start-up is over
    SetForegroundWindow(main);
    SetFocus(nullptr);
    // Typed as keys of the system's input (the X server would take Ctrl+Alt+F4 for itself).
    INPUT keys[6] = {};
    const WORD order[] = {VK_CONTROL, VK_MENU, VK_F4};
    for (int i = 0; i < 3; ++i) {
        keys[i].type = keys[5 - i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = keys[5 - i].ki.wVk = order[i];
        keys[5 - i].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    SendInput(6, keys, sizeof(INPUT));
    HWND ask = nullptr;
    for (int i = 0; i < 10 && !ask; ++i) {
        ask = DialogWith(pid, IDC_PROT_ENABLE_AT_EXIT, 1500);
        if (ask || WaitForSingleObject(program.Process(), 0) == WAIT_OBJECT_0) break;
        // The consistency check first: no.
        if (HWND box = TopWindowOf(pid, L"#32770")) PostMessageW(box, WM_COMMAND, IDNO, 0);
    }
    ASSERT_NE(ask, nullptr) << "the enable-protection dialog, not an unload without questions";
    Sleep(200);
    Screenshot(L"exit-by-ctrl-alt-f4.png");
    PostMessageW(ask, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(program.Close()) << "the program ends";
    EXPECT_TRUE(prefix.Driver().IsDriverLoaded()) << "the driver stays loaded";
}

// At 200 % the pictures come at twice their size and the dialogs grow with their font.
TEST(MainWindowEndToEnd, AtTwiceTheScaleTheWindowAndItsDialogsStayReadable) {
    PrefixState prefix;
    prefix.RunBefore();
    ScreenScale scale(192);
    Program program(prefix);
    HWND main = program.Main();
    ASSERT_NE(main, nullptr);
    SetWindowPos(main, nullptr, 0, 0, 1000, 740, SWP_NOZORDER);
    Sleep(300);
    Screenshot(L"main-200.png");
    const DWORD toolbarButton =
        static_cast<DWORD>(SendMessageW(GetDlgItem(main, ID_VIEW_TOOLBAR), TB_GETBUTTONSIZE, 0, 0));
    EXPECT_EQ(LOWORD(toolbarButton), 32 + 7) << "small pictures at twice their size";
    HWND viewBar = GetDlgItem(main, ID_VIEW_VIEW_BAR);
    ASSERT_NE(viewBar, nullptr);
    EXPECT_EQ(LOWORD(SendMessageW(viewBar, TB_GETBUTTONSIZE, 0, 0)), 64 + 7);
    HWND tree = ChildOfClass(ChildOfClass(main, L"QuorvaView"), WC_TREEVIEWW);
    ASSERT_NE(tree, nullptr);
    EXPECT_GE(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0), 32) << "rows fit the 32-pixel pictures";

    // The Attributes dialog of the computer: every control inside the dialog, none cut off.
    PostMessageW(main, WM_COMMAND, ID_MODIFY_ATTRIBUTES, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        dialog = FindWindowW(L"#32770", L"Attributes of 'My Computer'");
        return dialog && IsWindowVisible(dialog) && GetDlgItem(dialog, IDCANCEL);
    }));
    SetForegroundWindow(dialog);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(800);
    Screenshot(L"attributes-200.png");
    RECT client{};
    GetClientRect(dialog, &client);
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT rc{};
        GetWindowRect(c, &rc);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
        EXPECT_LE(rc.right, client.right) << GetDlgCtrlID(c);
        EXPECT_LE(rc.bottom, client.bottom) << GetDlgCtrlID(c);
    }
    RECT ok{};
    GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
    EXPECT_GE(ok.bottom - ok.top, 40) << "buttons grow with the font";
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
    EXPECT_TRUE(program.Close());
}

// ---- the document and protection, end to end ---------------------------------------------------

std::vector<char> FileBytes(const std::u16string& path) {
    std::ifstream in(std::filesystem::path(std::wstring(W(path))), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The rule files qvc.exe builds of `document` into `out`; false when it failed.
bool QvcBuild(const std::u16string& document, const std::u16string& out, std::uint32_t masterCode) {
    return RunQvc({L"build", std::wstring(W(document)), L"--out", std::wstring(W(out)), L"--master-code",
                   std::to_wstring(masterCode)})
               .exitCode == 0;
}

// New with a modified document, Yes at the save question and a file named: the document is saved
// and its rule files are built, and the new document that takes its place is not asked about.
TEST(MainWindowEndToEnd, NewAfterYesAtTheSaveQuestionBuildsTheFilesAndAsksNothingMore) {
    PrefixState prefix;
    prefix.RunBefore();
    const std::u16string document = prefix.InFolder(prefix.QvaFolder(), u"SavedAtNew.qva");
    DeleteFileW(W(document));
    const std::u16string defaultQvd = prefix.InFolder(prefix.WorkingFolder(), u"Default.QVD");
    Program program(prefix);
    HWND main = program.Main();
    ASSERT_NE(main, nullptr);
    const DWORD pid = program.Pid();
    ASSERT_TRUE(NewDocument(main));
    DeleteFileW(W(defaultQvd));

    PostMessageW(main, WM_COMMAND, ID_FILE_NEW, 0);
    HWND ask = DialogWith(pid, IDYES);
    ASSERT_NE(ask, nullptr) << "the save question";
    EXPECT_EQ(WindowTitle(GetDlgItem(ask, 0xFFFF)), u"Save changes to Untitled?");
    PostMessageW(ask, WM_COMMAND, IDYES, 0);
    ASSERT_TRUE(AnswerFileDialog(pid, document));
    EXPECT_TRUE(WaitFor([&] { return GetFileAttributesW(W(defaultQvd)) != INVALID_FILE_ATTRIBUTES; }, 5000))
        << "the rule files of the saved document are built";
    HWND again = nullptr;
    EXPECT_FALSE(WaitFor([&] { return (again = TopWindowOf(pid, L"#32770")) != nullptr; }, 2000))
        << "asked again: " << ToUtf8(WindowTitle(GetDlgItem(again, 0xFFFF)));
    Sleep(300);
    Screenshot(L"new-after-saving-at-the-question.png");
    Sleep(1000);
    if (again) PostMessageW(again, WM_COMMAND, IDNO, 0);
    EXPECT_TRUE(WaitFor([&] { return WindowTitle(main) == u"Quorvane - Untitled *"; }));
    EXPECT_TRUE(program.Close());
    DeleteFileW(W(document));
}

TEST(MainWindowEndToEnd, AnAdministratorSavesARestrictionsSetProtectsItAndOpensItAgain) {
    PrefixState prefix;
    prefix.RunBefore();
    const std::u16string folder = u"C:\\QvDocE2E";
    CreateDirectoryW(W(folder), nullptr);
    const std::u16string document = prefix.InFolder(prefix.QvaFolder(), u"DocE2E.qva");
    const std::u16string damaged = prefix.InFolder(prefix.QvaFolder(), u"Damaged.qva");
    DeleteFileW(W(document));
    const std::u16string work = prefix.WorkingFolder();
    const std::u16string defaultQvd = prefix.InFolder(work, u"Default.QVD");
    const std::uint32_t masterCode =
        MasterPassword(prefix.Registry(), RegRoot::LocalMachine, std::u16string(kSecurityKey)).ReadAdminPW();
    {
        Program program(prefix);
        HWND main = program.Main();
        ASSERT_NE(main, nullptr);
        const DWORD pid = program.Pid();

        // New: an untitled document, modified from the start.
        PostMessageW(main, WM_COMMAND, ID_FILE_NEW, 0);
        ASSERT_TRUE(WaitFor([&] { return WindowTitle(main) == u"Quorvane - Untitled *"; }))
            << "title: " << std::string(WindowTitle(main).begin(), WindowTitle(main).end());

        // Hide the folder for the Default user.
        HWND tree = ChildOfClass(ChildOfClass(main, L"QuorvaView"), WC_TREEVIEWW);
        ASSERT_NE(tree, nullptr);
        RemoteTree items(tree, program.Process());
        HTREEITEM target = ExpandTo(items, tree, {u"C:", u"QvDocE2E"});
        ASSERT_NE(target, nullptr);
        SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(target));
        PostMessageW(main, WM_COMMAND, ID_PROTECT_HIDDEN, 0);
        ASSERT_TRUE(WaitFor([&] { return items.Get(target).bold && items.Get(target).image == 2; }));

        // Save As a new file: the file and its rule files, as qvc builds them.
        PostMessageW(main, WM_COMMAND, ID_FILE_SAVE_AS, 0);
        ASSERT_TRUE(AnswerFileDialog(pid, document));
        ASSERT_TRUE(WaitFor([&] { return WindowTitle(main) == u"Quorvane - DocE2E"; }));
        FILETIME qvaTime{}, qvdTime{};
        ASSERT_TRUE(WaitFor([&] {
            WIN32_FILE_ATTRIBUTE_DATA a{}, b{};
            if (!GetFileAttributesExW(W(document), GetFileExInfoStandard, &a) ||
                !GetFileAttributesExW(W(defaultQvd), GetFileExInfoStandard, &b))
                return false;
            qvaTime = a.ftLastWriteTime;
            qvdTime = b.ftLastWriteTime;
            return CompareFileTime(&qvdTime, &qvaTime) >= 0;
        })) << "the build follows the save";
        Sleep(300);
        Screenshot(L"document-saved.png");
        const std::u16string qvcOut = u"C:\\QvDocE2E-qvc";
        CreateDirectoryW(W(qvcOut), nullptr);
        ASSERT_TRUE(QvcBuild(document, qvcOut, masterCode));
        for (const char16_t* name : {u"Default.QVD", u"Quorva.QVP"}) {
            SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)));
            const std::vector<char> window = FileBytes(prefix.InFolder(work, name));
            EXPECT_FALSE(window.empty());
            EXPECT_EQ(window, FileBytes(prefix.InFolder(qvcOut, name)));
            DeleteFileW(W(prefix.InFolder(qvcOut, name)));
        }
        RemoveDirectoryW(W(qvcOut));

        // Enable Protection: the simulated driver is on, the toolbar button pressed.
        PostMessageW(main, WM_COMMAND, ID_TOGGLE_PROTECTION, 0);
        ASSERT_TRUE(WaitFor([&] { return prefix.Driver().IsEnabledProtection(); }));
        HWND toolbar = GetDlgItem(main, ID_VIEW_TOOLBAR);
        EXPECT_TRUE(
            WaitFor([&] { return SendMessageW(toolbar, TB_ISBUTTONCHECKED, ID_TOGGLE_PROTECTION, 0) != 0; }));

        // Close, answering the exit questions: protection enabled at exit.
        PostMessageW(main, WM_CLOSE, 0, 0);
        HWND ask = nullptr;
        for (int i = 0; i < 10 && !ask; ++i) {
            ask = DialogWith(pid, IDC_PROT_ENABLE_AT_EXIT, 1500);
            if (ask) break;
            // An advisor question first: no, do not check.
            if (HWND box = TopWindowOf(pid, L"#32770"))
                PostMessageW(box, WM_COMMAND, GetDlgItem(box, IDNO) ? IDNO : IDOK, 0);
        }
        ASSERT_NE(ask, nullptr) << "the enable-protection dialog";
        EXPECT_EQ(SendDlgItemMessageW(ask, IDC_PROT_ENABLE_AT_EXIT, BM_GETCHECK, 0, 0), BST_CHECKED);
        Sleep(200);
        Screenshot(L"enable-protection-dialog.png");
        PostMessageW(ask, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ASSERT_TRUE(program.Close()) << "the program ends";
        EXPECT_TRUE(prefix.Driver().IsEnabledProtection()) << "enabled at exit";
    }
    {
        Program program(prefix);
        HWND main = program.Main();
        ASSERT_NE(main, nullptr);
        const DWORD pid = program.Pid();
        EXPECT_FALSE(prefix.Driver().IsEnabledProtection()) << "off while the program runs";
        PostMessageW(main, WM_COMMAND, ID_FILE_NEW, 0);
        ASSERT_TRUE(WaitFor([&] { return WindowTitle(main) == u"Quorvane - Untitled *"; }));
        // The file from the recent list: asked to save the new document first (No).
        PostMessageW(main, WM_COMMAND, ID_FILE_MRU_FILE1, 0);
        if (HWND box = DialogWith(pid, IDNO, 5000)) PostMessageW(box, WM_COMMAND, IDNO, 0);
        ASSERT_TRUE(WaitFor([&] { return WindowTitle(main) == u"Quorvane - DocE2E"; }));
        HWND tree = ChildOfClass(ChildOfClass(main, L"QuorvaView"), WC_TREEVIEWW);
        RemoteTree items(tree, program.Process());
        HTREEITEM target = ExpandTo(items, tree, {u"C:", u"QvDocE2E"});
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(items.Get(target).image, 2) << "hidden, as saved";

        // A damaged copy: the message, then a new empty untitled document.
        std::vector<char> bytes = FileBytes(document);
        bytes.resize(bytes.size() / 2);
        std::ofstream(std::filesystem::path(std::wstring(W(damaged))), std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        PostMessageW(main, WM_COMMAND, ID_FILE_OPEN, 0);
        ASSERT_TRUE(AnswerFileDialog(pid, damaged));
        HWND box = DialogWith(pid, 0xFFFF);
        ASSERT_NE(box, nullptr);
        wchar_t text[256] = {};
        GetDlgItemTextW(box, 0xFFFF, text, 256);
        EXPECT_EQ(U(text), u"Unexpected file format.");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(WaitFor([&] { return WindowTitle(main) == u"Quorvane - Untitled *"; }));
        target = ExpandTo(items, tree, {u"C:", u"QvDocE2E"});
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(items.Get(target).image, 0) << "nothing of the damaged file";
        EXPECT_TRUE(program.Close());
    }
    DeleteFileW(W(damaged));
    DeleteFileW(W(document));
    RemoveDirectoryW(W(folder));
}

}  // namespace
}  // namespace qv::test
