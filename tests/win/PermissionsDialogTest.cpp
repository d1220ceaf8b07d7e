/*
 * Runs the permissions dialog modally on fields held in memory and checks both what its lists show
 * and what is left in the fields after OK or Cancel. Each test prepares the fields, queues a
 * script step and calls RunPermissionsDialog; the step runs inside that call, copies what it sees
 * into the test's locals and has to close the dialog for the call to return. Record 0 is the
 * Default entry, and the other users show its settings as inherited wherever they have none of
 * their own.
 */
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "dialogs/Permissions.h"
#include "dialogs/win/PermissionsDlg_win.h"
#include "framework/win/WinPrompts_win.h"
#include "base/win/WinStr.h"
#include "framework/CheckList.h"
#include "res/resource.h"
#include "support/DialogInput.h"
#include "support/DialogScript.h"
#include "support/HelpRecorder.h"

namespace qv::test {
namespace {

// The tab pages are child dialogs, known by the system dialog class #32770. The page's own
// WS_VISIBLE bit is tested because IsWindowVisible would also depend on its parents. Null means no
// page is shown.
HWND VisiblePage(HWND dialog) {
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        wchar_t cls[16] = {};
        GetClassNameW(c, cls, 16);
        if (lstrcmpW(cls, L"#32770") == 0 && (GetWindowLongPtrW(c, GWL_STYLE) & WS_VISIBLE)) return c;
    }
    return nullptr;
}

// The state image number sits in bits 12 to 15 of the item state, so a state of 0x2000 gives
// picture 2. The results are in row order, so row 3 is index 2.
std::vector<int> Pictures(HWND list) {
    std::vector<int> out;
    const int n = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        out.push_back(static_cast<int>(
            (SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK) &
             LVIS_STATEIMAGEMASK) >>
            12));
    return out;
}

// The zeroed item leaves the subitem at 0, so this reads the first column; text is cut to 199
// characters.
std::vector<std::u16string> Texts(HWND list) {
    std::vector<std::u16string> out;
    const int n = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        wchar_t buf[200] = {};
        LVITEMW item{};
        item.pszText = buf;
        item.cchTextMax = 200;
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        out.push_back(U(buf));
    }
    return out;
}

// CB_SETCURSEL sends no CBN_SELCHANGE, so the notification is sent by hand; without it the dialog
// would not learn that another user was chosen.
void PickUser(HWND d, int line) {
    SendDlgItemMessageW(d, IDC_USER_LIST, CB_SETCURSEL, static_cast<WPARAM>(line), 0);
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_USER_LIST, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_USER_LIST)));
}

// The buttons belong to the page, so the command goes there and not to the outer dialog. The page
// is looked up at each press because it depends on the current tab.
void PagePress(HWND d, int button) {
    HWND page = VisiblePage(d);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, button)));
}

// Names and records run in parallel: index 0 is the Default entry, 1 alice, 2 bob. Alice and bob
// have no flags of their own, so whatever they show comes from the Default entry.
PermissionsFields ThreeUsers() {
    PermissionsFields f;
    f.userNames = {u"Default", u"alice", u"bob"};
    f.records.resize(3);
    // The Default entry permits row 1 of Common, restricts row 2, leaves the rest not set.
    f.records[0].SetFlag(PermGroupCommon, 0x1, PermPermitted);
    f.records[0].SetFlag(PermGroupCommon, 0x2, PermRestricted);
    return f;
}

TEST(PermissionsDialog, ThreeStatesOnTheDefaultEntryAndOnAnotherUser) {
    WinPrompts prompts;
    PermissionsFields f = ThreeUsers();
    // Opens the dialog on bob, whose first three rows inherit one permitted, one restricted and
    // one unset row.
    f.shownUser = 2;
    DialogScript script;
    std::vector<int> bob, def, bobAfterDefaultEdit;
    std::vector<std::u16string> texts;
    script.Then([&](HWND d) {
        // The same list handle serves all the reads below: choosing another user changes the
        // pictures, not the control.
        HWND list = GetDlgItem(VisiblePage(d), IDC_CHECK_LIST);
        bob = Pictures(list);
        texts = Texts(list);
        SaveScreenshot(d, "permissions-common");
        PickUser(d, 0);
        def = Pictures(list);
        // Row 3 of the Default entry becomes restricted; back on bob it shows as a grey cross.
        ListView_SetItemState(list, 2, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
        // The key acts on the focused row of the focused control, so both the item and the list
        // need the focus first.
        SetFocus(list);
        PressKey(d, VK_SPACE);  // not set -> restricted (the cycle on the Default entry: 2 -> 0)
        PickUser(d, 2);
        bobAfterDefaultEdit = Pictures(list);
        DialogScript::Click(d, IDCANCEL);
    });
    const PermissionsFields before = f;
    EXPECT_FALSE(RunPermissionsDialog(nullptr, f, prompts));
    ASSERT_EQ(bob.size(), 30u);
    EXPECT_EQ(texts[0], u"Allow the Run command");
    EXPECT_EQ(texts[29], u"Allow Task Manager");
    // Bob's pictures are all the inherited kind, while the Default entry shows rows 1 and 2 as its
    // own settings. An unset row has the same picture in both.
    EXPECT_EQ(std::vector<int>(bob.begin(), bob.begin() + 3),
              (std::vector<int>{PicInheritedPermitted, PicInheritedRestricted, PicInheritedNotSet}));
    EXPECT_EQ(std::vector<int>(def.begin(), def.begin() + 3),
              (std::vector<int>{PicPermitted, PicRestricted, PicInheritedNotSet}));
    // The edit was not yet confirmed with OK, yet bob already shows it: the dialog works on its
    // own state until it is closed.
    EXPECT_EQ(bobAfterDefaultEdit[2], PicInheritedRestricted);
    EXPECT_EQ(f.records, before.records);  // Cancel: nothing changes
}

// ThreeUsers gives rows 1 and 2 a value, so the reset has something to clear.
TEST(PermissionsDialog, ResetAllOnTheDefaultEntryStoresNotSet) {
    WinPrompts prompts;
    PermissionsFields f = ThreeUsers();
    f.page = 0;
    DialogScript script;
    std::vector<int> pictures;
    script.Then([&](HWND d) {
        PagePress(d, IDC_RESET_ALL);
        pictures = Pictures(GetDlgItem(VisiblePage(d), IDC_CHECK_LIST));
        DialogScript::Click(d, IDOK);
    });
    ASSERT_TRUE(RunPermissionsDialog(nullptr, f, prompts));
    EXPECT_EQ(pictures, std::vector<int>(30, PicInheritedNotSet));
    // Checks the stored flags as well, since the pictures alone would not show what OK wrote back.
    for (const PermissionRow& row : PermissionPages()[0].rows)
        EXPECT_EQ(f.records[0].GetFlag(0, row.mask), PermNotSet);
}

// Covers one button on each of three pages, working on alice so that a change reaching another
// user can be noticed.
TEST(PermissionsDialog, PermitAndRestrictAllOnEachPageAndTheTabKept) {
    struct Case {
        int page;
        int button;
        unsigned group;
        unsigned value;
        std::size_t rows;
    };
    const Case cases[] = {{0, IDC_PERMIT_ALL, PermGroupCommon, PermPermitted, 30},
                          {1, IDC_RESTRICT_ALL, PermGroupAdvanced, PermRestricted, 30},
                          {2, IDC_PERMIT_ALL, PermGroupExplorer, PermPermitted, 27}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        WinPrompts prompts;
        PermissionsFields f = ThreeUsers();
        f.shownUser = 1;
        // The dialog opens on this page, so the step can press the page's buttons without
        // switching tabs.
        f.page = static_cast<std::uint32_t>(c.page);
        DialogScript script;
        std::u16string tab;
        script.Then([&](HWND d) {
            wchar_t buf[64] = {};
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = buf;
            item.cchTextMax = 64;
            SendDlgItemMessageW(d, IDC_TABS, TCM_GETITEMW, static_cast<WPARAM>(c.page),
                                reinterpret_cast<LPARAM>(&item));
            tab = U(buf);
            PagePress(d, c.button);
            if (c.page == 2) SaveScreenshot(d, "permissions-internet-explorer");
            DialogScript::Click(d, IDOK);
        });
        ASSERT_TRUE(RunPermissionsDialog(nullptr, f, prompts));
        EXPECT_EQ(tab, c.page == 0 ? u"Common" : c.page == 1 ? u"Advanced" : u"Internet Explorer");
        // The dialog hands back the tab it was closed on.
        EXPECT_EQ(f.page, static_cast<std::uint32_t>(c.page));
        std::size_t count = 0;
        for (const PermissionRow& row : PermissionPages()[static_cast<std::size_t>(c.page)].rows) {
            EXPECT_EQ(f.records[1].GetFlag(c.group, row.mask), c.value);
            ++count;
        }
        // The count keeps the loop from passing on a page table with too few rows.
        EXPECT_EQ(count, c.rows);
        // Bob must not be touched by what was pressed for alice.
        EXPECT_TRUE(f.records[2].IsDefault());
    }
}

// Bob starts with row 3 permitted while the Default entry has nothing there, so a copy that
// skipped unset rows would leave his old value in place.
TEST(PermissionsDialog, CopyFromTheDefaultEntryGivesEveryRowIncludingNotSet) {
    WinPrompts prompts;
    PermissionsFields f = ThreeUsers();
    f.records[2].SetFlag(PermGroupCommon, 0x4, PermPermitted);          // row 3: the Default entry has none
    f.records[2].SetFlag(PermGroupCommon, 0x40000000, PermRestricted);  // a flag without a row
    f.shownUser = 2;
    DialogScript script;
    std::vector<int> shownAfter;
    // This press opens a second modal dialog on top of the first; the next step answers it.
    script.Then([&](HWND d) { DialogScript::Click(d, IDC_COPY_PERMISSIONS); });
    script.Then([&](HWND copy) {
        EXPECT_EQ(WindowText(copy), u"Copy Permissions");
        SendDlgItemMessageW(copy, IDC_COPY_FROM, CB_SETCURSEL, 0, 0);
        DialogScript::Click(copy, IDOK);
        HWND d = GetWindow(copy, GW_OWNER);
        // The outer dialog shows the copied rows only after the copy dialog has returned, so
        // reading it is put off. `d` is captured by value because it ends with this step, while
        // shownAfter lives in the test.
        RunLater(d, [&, d] {
            shownAfter = Pictures(GetDlgItem(VisiblePage(d), IDC_CHECK_LIST));
            DialogScript::Click(d, IDOK);
        });
    });
    ASSERT_TRUE(RunPermissionsDialog(nullptr, f, prompts));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(f.records[2].GetFlag(0, 0x1), PermPermitted);
    EXPECT_EQ(f.records[2].GetFlag(0, 0x2), PermRestricted);
    EXPECT_EQ(f.records[2].GetFlag(0, 0x4), PermNotSet);
    // Copying works through the rows, so a flag that has no row keeps bob's own value.
    EXPECT_EQ(f.records[2].GetFlag(0, 0x40000000), PermRestricted);
    ASSERT_GE(shownAfter.size(), 3u);
    EXPECT_EQ(shownAfter[2], PicInheritedNotSet);
}

TEST(PermissionsDialog, DrivesBrowseListShownFormattingListHiddenButStored) {
    WinPrompts prompts;
    PermissionsFields f = ThreeUsers();
    DriveRow c, dRow;
    // The boolean decides whether the drive is also in the formatting list: C: gets true and
    // appears in both, D: gets false and appears for browsing only. The lower-case letter checks
    // that names are turned into capitals.
    ASSERT_TRUE(MakeDriveRow(u"c:", true, -1, c));
    ASSERT_TRUE(MakeDriveRow(u"D:", false, -1, dRow));
    f.drives = {c, dRow};
    f.page = 3;
    // Has to exist before the dialog runs so that the help request is recorded.
    HelpRecorder help;
    DialogScript script;
    std::vector<std::u16string> browse, format;
    bool formatVisible = true;
    std::u16string tab;
    script.Then([&](HWND d) {
        HWND page = VisiblePage(d);
        browse = Texts(GetDlgItem(page, IDC_DRIVES_BROWSE));
        format = Texts(GetDlgItem(page, IDC_DRIVES_FORMAT));
        formatVisible = (GetWindowLongPtrW(GetDlgItem(page, IDC_DRIVES_FORMAT), GWL_STYLE) & WS_VISIBLE) != 0;
        EXPECT_TRUE(GetWindowLongPtrW(GetDlgItem(page, IDC_DRIVES_BROWSE), GWL_STYLE) & WS_VISIBLE);
        // Pressed once, it must write to both lists of the page, including the hidden one.
        PagePress(d, IDC_RESTRICT_ALL);
        SaveScreenshot(d, "permissions-drives");
        SendMessageW(page, WM_HELP, 0, 0);  // F1 inside a page asks for the dialog's page
        DialogScript::Click(d, IDOK);
    });
    ASSERT_TRUE(RunPermissionsDialog(nullptr, f, prompts));
    EXPECT_EQ(browse, (std::vector<std::u16string>{u"C:", u"D:"}));
    EXPECT_EQ(format, std::vector<std::u16string>{u"C:"});
    EXPECT_FALSE(formatVisible);
    // The mask has one bit for each drive letter, counted from A: C: is 1 << 2 = 0x4 and D: is 1
    // << 3 = 0x8.
    EXPECT_EQ(f.records[0].GetFlag(PermGroupDriveBrowse, 0x4), PermRestricted);
    EXPECT_EQ(f.records[0].GetFlag(PermGroupDriveBrowse, 0x8), PermRestricted);
    EXPECT_EQ(f.records[0].GetFlag(PermGroupDriveFormat, 0x4), PermRestricted);
    // D: is not in the formatting list, so Restrict All leaves its flag there unset.
    EXPECT_EQ(f.records[0].GetFlag(PermGroupDriveFormat, 0x8), PermNotSet);
    EXPECT_EQ(f.page, 3u);
    EXPECT_EQ(help.ids, std::vector<unsigned>{IDD_PERMISSIONS});
}

}  // namespace
}  // namespace qv::test
