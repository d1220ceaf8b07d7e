/*
 * Drives the program's main window through AppFixture: the tests send it window messages and
 * commands, then read the outcome back from its menus, status-bar panes, title and document. Small
 * helpers turn menu and pane text into u16string so that it compares directly with literals. Where
 * a message opens modal dialogs, a DialogScript is filled with the answers beforehand, because the
 * send does not return until they are closed. Item states are read after WM_INITMENUPOPUP, which
 * runs the update handlers, and posted or idle work is checked after Pump.
 */
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "framework/win/View_win.h"
#include "base/win/WinStr.h"
#include "res/resource.h"
#include "platform/Passwords.h"
#include "platform/Strings.h"
#include "support/AppFixture.h"
#include "support/DialogScript.h"

namespace qv::test {
namespace {

// Looks the item up by position because a popup on the menu bar has no command id to ask for. The
// buffer starts zeroed, so a failed lookup gives an empty string; longer text is cut to 255
// characters.
std::u16string MenuText(HMENU menu, int position) {
    wchar_t text[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), text, 256, MF_BYPOSITION);
    return U(text);
}

// Finds a popup by an item it holds, so callers need not know its position. The search goes one
// level deep: GetMenuItemID gives -1 for an item that opens a submenu, and such submenus are not
// entered.
HMENU SubMenuWithItem(HMENU bar, unsigned id) {
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        HMENU sub = GetSubMenu(bar, i);
        if (!sub) continue;
        for (int j = 0; j < GetMenuItemCount(sub); ++j)
            if (GetMenuItemID(sub, j) == id) return sub;
    }
    return nullptr;
}

// The lookup is by command id. Callers may use fState and fType of the result, but not dwTypeData,
// which points into this function's own buffer; the item's text leaves through `text`.
MENUITEMINFOW ItemInfo(HMENU menu, unsigned id, std::u16string* text = nullptr) {
    wchar_t buffer[256] = {};
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_STATE | MIIM_FTYPE | MIIM_STRING;
    mii.dwTypeData = buffer;
    mii.cch = 256;
    GetMenuItemInfoW(menu, id, FALSE, &mii);
    if (text) *text = U(buffer);
    return mii;
}

HWND StatusBarOf(HWND frame) {
    return GetDlgItem(frame, ID_VIEW_STATUS_BAR);
}

// The low word of SB_GETTEXTLENGTHW's answer is the length without the terminator, the high word
// the drawing style. One character is added for the terminator SB_GETTEXTW writes, and c_str()
// keeps it out of the result.
std::u16string PaneText(HWND bar, int pane) {
    const LRESULT info = SendMessageW(bar, SB_GETTEXTLENGTHW, pane, 0);
    std::wstring text(LOWORD(info) + 1, L'\0');
    SendMessageW(bar, SB_GETTEXTW, pane, reinterpret_cast<LPARAM>(&text[0]));
    return U(text.c_str());
}

using MainWindow = AppFixture;

TEST_F(MainWindow, IdentityMenuAndStatusBar) {
    wchar_t cls[64] = {};
    GetClassNameW(frame->Hwnd(), cls, 64);
    EXPECT_EQ(U(cls), u"QuorvaMainWnd32");
    // rfind with start 0 can match at position 0 alone, which makes it a starts-with test.
    EXPECT_EQ(WindowText(frame->Hwnd()).rfind(u"Quorvane", 0), 0u)
        << "the title starts with the program's name";
    EXPECT_NE(GetClassLongPtrW(frame->Hwnd(), GCLP_HICON), 0);
    EXPECT_EQ(FindWindowW(L"QuorvaMainWnd32", nullptr), frame->Hwnd())
        << "a second start finds the window by class";
    // Without CS_DBLCLKS in the class style Windows sends the window no double-click messages.
    EXPECT_TRUE(GetClassLongW(frame->Hwnd(), GCL_STYLE) & CS_DBLCLKS);

    HMENU bar = GetMenu(frame->Hwnd());
    ASSERT_NE(bar, nullptr);
    std::vector<std::u16string> popups;
    for (int i = 0; i < GetMenuItemCount(bar); ++i) popups.push_back(MenuText(bar, i));
    // The folders view is shown: no "Filte&r" menu, and "&Visibility" in "&Protect".
    EXPECT_EQ(popups, (std::vector<std::u16string>{u"&File", u"&View", u"&Protect", u"&Tools", u"&Help"}));
    HMENU protect = GetSubMenu(bar, 2);
    EXPECT_EQ(MenuText(protect, 1), u"&Visibility");
    EXPECT_NE(GetSubMenu(protect, 1), nullptr);

    HWND status = StatusBarOf(frame->Hwnd());
    ASSERT_NE(status, nullptr);
    int edges[4] = {};
    // SB_GETPARTS returns the number of panes and fills in the right edge of each, up to the 4
    // there is room for.
    ASSERT_EQ(SendMessageW(status, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges)), 2);
    RECT client{};
    GetClientRect(status, &client);
    // edges[0] is where the message pane ends, so the rest of the client width belongs to the user
    // pane.
    EXPECT_GT(client.right - edges[0], 40) << "the user pane is as wide as its string";
    EXPECT_EQ(PaneText(status, 0), u"For Help, press F1");
    wchar_t user[64] = {};
    // GetUserNameW takes the buffer size in characters, not bytes.
    DWORD size = 64;
    GetUserNameW(user, &size);
    EXPECT_EQ(PaneText(status, 1), U(user));
}

TEST_F(MainWindow, MenuPromptsInTheMessagePane) {
    HWND status = StatusBarOf(frame->Hwnd());
    // Mimics the highlight moving onto File - New: the low word is the command, the high word the
    // flags of a plain text item.
    SendMessageW(frame->Hwnd(), WM_MENUSELECT, MAKEWPARAM(ID_FILE_NEW, MF_STRING),
                 reinterpret_cast<LPARAM>(GetMenu(frame->Hwnd())));
    std::u16string prompt = frame->MessageString(ID_FILE_NEW);
    EXPECT_FALSE(prompt.empty());
    EXPECT_EQ(prompt.find(u'\n'), std::u16string::npos);
    EXPECT_EQ(PaneText(status, 0), prompt);
    // Flags of 0xFFFF with a null menu are how Windows reports that the menu was closed, so the
    // idle text has to come back.
    SendMessageW(frame->Hwnd(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(PaneText(status, 0), u"For Help, press F1");
}

// Each id is handled by one target fewer than the one before it, taken from the front of the
// route, so the name recorded for an id shows who is asked first among those left. kNoView, for
// example, has handlers in the document, the frame and the application, and must record
// "document".
TEST_F(MainWindow, CommandsGoToViewThenDocumentThenFrameThenApplication) {
    constexpr unsigned kAll = 40990, kNoView = 40991, kFrameApp = 40992, kAppOnly = 40993;
    std::vector<std::string> calls;
    View* view = frame->ActiveView();
    ASSERT_NE(view, nullptr);
    view->OnCommand(kAll, [&] { calls.push_back("view"); });
    for (unsigned id : {kAll, kNoView}) doc->OnCommand(id, [&] { calls.push_back("document"); });
    for (unsigned id : {kAll, kNoView, kFrameApp}) frame->OnCommand(id, [&] { calls.push_back("frame"); });
    for (unsigned id : {kAll, kNoView, kFrameApp, kAppOnly})
        app->OnCommand(id, [&] { calls.push_back("application"); });

    for (unsigned id : {kAll, kNoView, kFrameApp, kAppOnly}) Command(id);
    // Ten handlers are registered for the four ids, yet four calls are expected: the first handler
    // found ends the route.
    EXPECT_EQ(calls, (std::vector<std::string>{"view", "document", "frame", "application"}));

    // A command posted to the view's own window is routed the same way.
    calls.clear();
    SendMessageW(view->Hwnd(), WM_COMMAND, kNoView, 0);
    EXPECT_EQ(calls, std::vector<std::string>{"document"});
}

TEST_F(MainWindow, UpdateHandlersSetMenuItemsWhenTheMenuPopsUp) {
    HMENU bar = GetMenu(frame->Hwnd());
    HMENU file = SubMenuWithItem(bar, ID_FILE_SAVE);
    HMENU view = SubMenuWithItem(bar, ID_VIEW_FOLDERS);
    ASSERT_NE(file, nullptr);
    ASSERT_NE(view, nullptr);
    // One handler sets three things at once, so the checks below show that enabling, the check
    // mark and the text do not overwrite each other.
    frame->OnUpdate(ID_FILE_SAVE, [](CmdUI& ui) {
        ui.Enable(false);
        ui.SetCheck(1);
        ui.SetText(u"Save &Now");
    });
    // An empty command handler is enough to keep the item enabled; what it does plays no part.
    frame->OnCommand(ID_VIEW_FOLDERS, [] {});
    frame->OnUpdate(ID_VIEW_FILTERS, [](CmdUI& ui) { ui.SetRadio(true); });

    // Sending the message by hand runs the update handlers without opening a menu on screen. The
    // last argument is the popup's position in the bar: 0 for File, 1 for View.
    SendMessageW(frame->Hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    SendMessageW(frame->Hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view), 1);

    std::u16string text;
    const MENUITEMINFOW save = ItemInfo(file, ID_FILE_SAVE, &text);
    EXPECT_TRUE(save.fState & MFS_GRAYED);
    EXPECT_TRUE(save.fState & MFS_CHECKED);
    EXPECT_EQ(text, u"Save &Now");
    EXPECT_FALSE(ItemInfo(file, ID_FILE_NEW).fState & MFS_GRAYED) << "handled by the application";
    EXPECT_FALSE(ItemInfo(file, ID_FILE_SAVE_AS).fState & MFS_GRAYED) << "handled by the document";
    EXPECT_FALSE(ItemInfo(view, ID_VIEW_FOLDERS).fState & MFS_GRAYED);
    const MENUITEMINFOW filters = ItemInfo(view, ID_VIEW_FILTERS);
    // A radio mark takes two bits: MFT_RADIOCHECK in the type picks the bullet, MFS_CHECKED in the
    // state shows it.
    EXPECT_TRUE(filters.fType & MFT_RADIOCHECK);
    EXPECT_TRUE(filters.fState & MFS_CHECKED);
    // A command nobody handles is grayed; every command with a handler stays enabled unless its
    // update handler says otherwise.
    HMENU tools = GetSubMenu(bar, 3);
    constexpr UINT kNobodysCommand = 0x7FF0;
    // Guards the check below: if some target did handle this id, the item would rightly stay
    // enabled.
    ASSERT_FALSE(frame->RouteHasHandler(kNobodysCommand));
    AppendMenuW(tools, MF_STRING, kNobodysCommand, L"Nobody's command");
    SendMessageW(frame->Hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(tools), 3);
    EXPECT_TRUE(ItemInfo(tools, kNobodysCommand).fState & MFS_GRAYED) << "commands nobody handles are grayed";
    DeleteMenu(tools, kNobodysCommand, MF_BYCOMMAND);

    // A disabled command is not run even when its message arrives.
    bool ran = false;
    // The command has a handler from here on, but the update handler registered above still
    // disables it, so routing must consult the update handler before it runs the command.
    frame->OnCommand(ID_FILE_SAVE, [&] { ran = true; });
    Command(ID_FILE_SAVE);
    EXPECT_FALSE(ran);
}

TEST_F(MainWindow, StatusPaneUpdatesAtIdle) {
    // Pane 1 showed the logged-in user's name until now. The handler sits on the view, so the
    // pane's update has to travel the command route too.
    frame->ActiveView()->OnUpdate(ID_INDICATOR_USER, [](CmdUI& ui) { ui.SetText(u"someone"); });
    Pump();
    EXPECT_EQ(PaneText(StatusBarOf(frame->Hwnd()), 1), u"someone");
}

// Compares the accelerator tables in the resources with the full list of expected keys, so a
// missing, extra or changed key fails.
TEST_F(MainWindow, KeyTablesHoldTheirKeys) {
    using Key = std::tuple<BYTE, WORD, WORD>;  // modifiers, virtual key, command
    // FVIRTKEY is part of every combination because the keys are virtual-key codes; for letters
    // these equal the capital's character code.
    const BYTE S = FSHIFT | FVIRTKEY, C = FCONTROL | FVIRTKEY, A = FALT | FVIRTKEY, N = FVIRTKEY;
    const BYTE CS = FCONTROL | FSHIFT | FVIRTKEY, CA = FCONTROL | FALT | FVIRTKEY;
    struct Table {
        unsigned id;
        std::vector<Key> keys;
    };
    // The same key may mean different things in different tables: Insert is 34401 in table 130 but
    // 34206 in 131. Inside one table two keys may share a command, as F6 and Shift+F6 do with
    // 57680.
    const Table tables[] = {
        {128,
         {{S, 'D', 34009},    {S, 'N', 34015},   {S, 'R', 34013},    {S, 'F', 34011},     {S, VK_F1, 57669},
          {C, 'A', 34301},    {C, 'L', 34202},   {C, 'G', 34606},    {C, 'N', 57600},     {C, 'O', 57601},
          {C, 'S', 57603},    {N, VK_F1, 57670}, {N, VK_F6, 57680},  {S, VK_F6, 57680},   {C, 'M', 34104},
          {C, 'Q', 32907},    {N, VK_F5, 34505}, {C, 'U', 34302},    {C, 'P', 34203},     {C, 'E', 34103},
          {N, VK_TAB, 32876}, {C, 'T', 34204},   {C, VK_TAB, 32874}, {CS, VK_TAB, 32875}, {S, 'T', 34001},
          {S, 'H', 34007},    {S, 'E', 34005},   {S, 'V', 34003},    {CA, VK_F4, 57665}}},
        {130,
         {{C, 'R', 57632},
          {A, VK_BACK, 57643},
          {N, VK_DELETE, 34403},
          {S, VK_DELETE, 57635},
          {C, VK_DOWN, 34406},
          {N, VK_F2, 34402},
          {N, VK_INSERT, 34401},
          {S, VK_INSERT, 57637},
          {N, VK_RETURN, 34404},
          {A, VK_RETURN, 34303},
          {C, VK_UP, 34405}}},
        {131,
         {{C, 'F', 40007},
          {C, 'R', 57632},
          {N, VK_DELETE, 34207},
          {S, VK_DELETE, 57635},
          {N, VK_INSERT, 34206},
          {S, VK_INSERT, 57637},
          {N, VK_RETURN, 34303},
          {A, VK_RETURN, 34303},
          {C, 'W', 34205}}},
        {132, {{N, VK_F1, 57670}}},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.id);
        HACCEL accel = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(t.id));
        ASSERT_NE(accel, nullptr);
        // With a null buffer the function only returns the number of entries, which sizes the
        // vector for the second call.
        const int n = CopyAcceleratorTableW(accel, nullptr, 0);
        std::vector<ACCEL> entries(static_cast<std::size_t>(n));
        CopyAcceleratorTableW(accel, entries.data(), n);
        std::vector<Key> got;
        // The mask drops bit 0x80 and FNOINVERT, leaving the modifiers and FVIRTKEY, the bits the
        // expected lists are written with.
        for (const ACCEL& a : entries)
            got.emplace_back(static_cast<BYTE>(a.fVirt & ~(0x80 | FNOINVERT)), a.key, a.cmd);
        std::vector<Key> want = t.keys;
        // Both sides are sorted because the order of keys in a table does not matter here;
        // duplicates still count.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
}

TEST_F(MainWindow, FrameKeysReachTheirCommands) {
    bool refreshed = false;
    // Refresh is the document's command.
    doc->OnCommand(ID_REFRESH, [&] { refreshed = true; });
    // The lParam follows the WM_KEYDOWN layout, with a repeat count of 1 in the low word and the
    // scan code above it.
    MSG msg{frame->Hwnd(), WM_KEYDOWN, VK_F5, 0x003F0001, 0, {}};
    // True means the key was used up as a shortcut. The command has run by then, so no Pump is
    // needed before the flag is checked.
    EXPECT_TRUE(app->PreTranslateMessage(msg));
    EXPECT_TRUE(refreshed);
    // Z without a modifier is in none of the key tables, so the message must be left for normal
    // dispatch.
    MSG plain{frame->Hwnd(), WM_KEYDOWN, 'Z', 0x002C0001, 0, {}};
    EXPECT_FALSE(app->PreTranslateMessage(plain));
}

TEST_F(MainWindow, F5RefreshesWithoutMarkingTheDocumentModifiedAndRebuildsTheRuleFiles) {
    // The three conditions are the starting point the test depends on: a document that has a path,
    // is unmodified and is active.
    ASSERT_FALSE(doc->PathName().empty());
    ASSERT_FALSE(doc->IsModified());
    ASSERT_TRUE(app->State().documentIsActive);
    const std::u16string ruleFile = prefix.InFolder(app->State().workingFolder, u"Default.QVD");
    // With the file gone beforehand, finding it again later proves that a build wrote it.
    DeleteFileW(W(ruleFile));
    ASSERT_FALSE(prefix.Files().FileExists(ruleFile));
    // Nothing is scripted, so a dialog that comes up is counted in `unscripted` and fails the last
    // check.
    DialogScript script;
    MSG key{frame->Hwnd(), WM_KEYDOWN, VK_F5, 0x003F0001, 0, {}};
    ASSERT_TRUE(app->PreTranslateMessage(key));
    // The build is posted rather than run inside the key's handling, so the file appears only once
    // the queue has been worked off.
    Pump();
    EXPECT_FALSE(doc->IsModified()) << "the document is what it was";
    EXPECT_EQ(WindowText(frame->Hwnd()).find(u"*"), std::u16string::npos);
    EXPECT_TRUE(prefix.Files().FileExists(ruleFile)) << "the build posted by the refresh's write ran";
    EXPECT_EQ(script.unscripted, 0) << "nothing was asked";
}

// Runs the whole life of the program twice in one test, once for each way of ending it.
TEST_F(MainWindow, ExitAndCloseBoxEndTheProgram) {
    for (bool viaMenu : {true, false}) {
        SCOPED_TRACE(viaMenu ? "File - Exit" : "close box");
        // The first pass uses the window the fixture made; the second finds the null left at the
        // end of the first and builds a new one.
        if (!frame) {
            SetUp();
        }
        // The handle is kept apart because the frame must not be asked for it once the window is
        // closed.
        HWND hwnd = frame->Hwnd();
        // Closing asks whether protection is to be enabled at exit; the advisor says nothing.
        app->Options().appOptions.Set(AppOpt::AdvisorOff, true);
        DialogScript script;
        script.Then([](HWND d) {
            EXPECT_NE(GetDlgItem(d, IDC_PROT_ENABLE_AT_EXIT), nullptr) << "the enable-protection dialog";
            DialogScript::Click(d, IDOK);
        });
        if (viaMenu)
            Command(ID_APP_EXIT);
        else
            SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_FALSE(Pump()) << "the program quits";
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.unscripted, 0);
        // Called by hand so that the next pass starts afresh. GoogleTest calls it again after the
        // test body, so TearDown has to bear a second call.
        TearDown();
        frame = nullptr;
    }
}

TEST_F(MainWindow, ClosingAModifiedDocumentAsksAndCancelKeepsTheWindow) {
    DialogScript script;
    // The framework names the document by its path once it has one.
    const std::u16string title = doc->PathName().empty() ? doc->Title() : doc->PathName();
    // The title is captured by value, and the message is compared in full, so the box must name
    // the right document.
    script.Then([title](HWND box) {
        EXPECT_EQ(DialogScript::MessageText(box), u"Save changes to " + title + u"?");
        DialogScript::Click(box, IDCANCEL);
    });
    doc->SetModifiedFlag(true);
    SendMessageW(frame->Hwnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.unscripted, 0);
    EXPECT_TRUE(IsWindow(frame->Hwnd()));
    // Cleared so that closing the window later does not ask again when no script is left to
    // answer.
    doc->SetModifiedFlag(false);
}

// Answers the advisor box showing string `id` with `button`.
DialogScript::Step AdvisorAnswer(unsigned id, int button) {
    // The text identifies the box, so advice shown in the wrong order fails. A mismatch does not
    // stop the step: the button is still pressed and the modal loop ends.
    return [id, button](HWND d) {
        EXPECT_EQ(DialogScript::Text(d, IDC_ADVISOR_TEXT), CompiledStrings().Get(id));
        DialogScript::Click(d, button);
    };
}

// Recognises the dialog by a control it holds rather than by its text.
DialogScript::Step EnableDialogAnswer(int button) {
    return [button](HWND d) {
        EXPECT_NE(GetDlgItem(d, IDC_PROT_ENABLE_AT_EXIT), nullptr) << "the enable-protection dialog";
        DialogScript::Click(d, button);
    };
}

// Closes the window twice without success, to show that answers given during an abandoned closing
// are not remembered.
TEST_F(MainWindow, AClosingGivenUpTakesBackItsAnswersAndTheMasterPasswordAdviceCanBeDeclined) {
    app->Advisor().Reset();
    RegKey security(prefix.Registry(), RegRoot::LocalMachine, std::u16string(kSecurityKey));
    ASSERT_TRUE(security.Open(true));
    // The advice about a missing master password comes up only when none is stored; the assertion
    // below confirms that 0 is read back.
    security.DeleteValue(u"AdminPW");
    ASSERT_EQ(
        MasterPassword(prefix.Registry(), RegRoot::LocalMachine, std::u16string(kSecurityKey)).ReadAdminPW(),
        0u);
    {
        // The consistency check declined: the advice about the master password is skipped with the
        // rest, and the enable-protection dialog is cancelled.
        DialogScript script;
        script.Then(AdvisorAnswer(IDP_ADV_CHECK_AT_EXIT, IDNO));
        script.Then(EnableDialogAnswer(IDCANCEL));
        SendMessageW(frame->Hwnd(), WM_CLOSE, 0, 0);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.unscripted, 0);
        ASSERT_TRUE(IsWindow(frame->Hwnd()));
        // Lets anything the abandoned closing posted run before the next one starts.
        Pump();
    }
    {
        // The next close asks everything again; Cancel declines the master-password advice, and
        // the reminder that keeps the window open undoes the choice to enable protection at exit.
        DialogScript script;
        script.Then(AdvisorAnswer(IDP_ADV_CHECK_AT_EXIT, IDYES));
        script.Then(AdvisorAnswer(IDP_ADV_NO_MASTER_PASSWORD, IDCANCEL));
        // OK chooses protection at exit; the check for enableAtExit being false at the end of this
        // block shows that the choice was taken back.
        script.Then(EnableDialogAnswer(IDOK));
        script.Then(AdvisorAnswer(IDP_ADV_BACKUP_REMINDER, IDOK));
        script.Then(AdvisorAnswer(IDP_ADV_SAFE_MODE, IDCANCEL));
        SendMessageW(frame->Hwnd(), WM_CLOSE, 0, 0);
        EXPECT_TRUE(script.Done()) << "the questions of a closing given up are asked again";
        EXPECT_EQ(script.unscripted, 0);
        ASSERT_TRUE(IsWindow(frame->Hwnd()));
        Pump();
        // Five dialogs for five steps, counted after Pump, so a dialog opened late would be
        // noticed too.
        EXPECT_EQ(script.seen.size(), 5u) << "no Master Password dialog follows a declined advice";
        EXPECT_FALSE(app->State().enableAtExit);
    }
    // A warning after the closings given up is shown to the administrator.
    DialogScript script;
    script.Then(AdvisorAnswer(IDP_ADV_SAFE_MODE, IDCANCEL));
    // Cancel gives 0; Done() below is what shows that the box really came up.
    EXPECT_EQ(app->AdvisorMessage(IDP_ADV_SAFE_MODE, 3, 1), 0);
    EXPECT_TRUE(script.Done());
    // Leaves no answers of this test behind in the advisor.
    app->Advisor().Reset();
}

TEST_F(MainWindow, RecentFilesFillTheFileMenu) {
    app->RecentFiles().Add(u"C:\\a.qva");
    app->RecentFiles().Add(u"D:\\b.qva");
    HMENU file = GetSubMenu(GetMenu(frame->Hwnd()), 0);
    // The entries are written when the popup opens, so adding files alone does not change the
    // menu.
    SendMessageW(frame->Hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    std::u16string first, second;
    EXPECT_FALSE(ItemInfo(file, ID_FILE_MRU_FILE1, &first).fState & MFS_GRAYED);
    ItemInfo(file, ID_FILE_MRU_FILE2, &second);
    // The newest file comes first: b.qva was added last and takes number 1, a.qva moves to 2.
    EXPECT_EQ(first, u"&1 D:\\b.qva");
    EXPECT_EQ(second, u"&2 C:\\a.qva");
    while (!app->RecentFiles().Files().empty()) app->RecentFiles().Remove(0);
    SendMessageW(frame->Hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    std::u16string placeholder;
    // With the list empty, the first entry stays as a grayed placeholder and the further ones are
    // removed.
    EXPECT_TRUE(ItemInfo(file, ID_FILE_MRU_FILE1, &placeholder).fState & MFS_GRAYED);
    EXPECT_EQ(placeholder, u"Recent File");
    // GetMenuState answers -1 for an id that is not in the menu.
    EXPECT_EQ(GetMenuState(file, ID_FILE_MRU_FILE2, MF_BYCOMMAND), UINT(-1));
}

}  // namespace
}  // namespace qv::test
