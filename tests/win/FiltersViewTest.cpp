// The filters view as the administrator uses it: a rename still open when Properties is chosen,
// a comment holding a U+0000, the context menu's check marks, and a rename the control refuses.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "base/win/WinStr.h"
#include "res/resource.h"
#include "support/AppFixture.h"
#include "support/DialogScript.h"

namespace qv::test {
namespace {

// The fixture opens the filters view and selects row 0, so each test starts with the same filter
// current. The tests drive the view through menu commands and read the results back from the model
// as well as from the list control.
class FiltersView : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        Command(ID_VIEW_FILTERS);
        Pump();
        list = frame->FiltersView()->List();
        filters().SelectFilter(0, false);
        Pump();
    }
    FilterList& filters() { return frame->Model().filters; }
    // Looks the row up again on each call, so an expectation after a dialog reads the texts as
    // they are then. Row 0 must exist.
    const FilterTexts& Row() { return filters().GetFilterRow(0)->texts; }
    // Filter > Properties..., answered with OK and nothing edited.
    void PropertiesOk() {
        DialogScript script;
        // The answer is queued before the command, because the dialog has to find its step waiting
        // when it opens.
        script.Then([](HWND d) { DialogScript::Click(d, IDOK); });
        Command(ID_FILTER_PROPERTIES);
        Pump();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.unscripted, 0);
    }

    HWND list = nullptr;
};

TEST_F(FiltersView, PropertiesChosenDuringARenameKeepsTheNewName) {
    Command(ID_FILTER_RENAME);  // F2
    Pump();
    HWND edit = ListView_GetEditControl(list);
    ASSERT_NE(edit, nullptr) << "the name is edited in place";
    // The text goes into the edit control alone and nothing here ends the edit, so the new name
    // reaches the row only if choosing Properties commits it.
    SetWindowTextW(edit, L"Renamed filter");
    PropertiesOk();
    EXPECT_EQ(Row()[ColName], u"Renamed filter");
    EXPECT_FALSE(filters().EditingLabel());
    EXPECT_EQ(ListView_GetEditControl(list), nullptr);
}

TEST_F(FiltersView, PropertiesOkWithoutAnEditKeepsACommentHoldingAZero) {
    FilterTexts texts = Row();
    // The explicit lengths carry the text past the zero: 6 + 1 + 5 = 12 here and 5 + 1 + 5 = 11
    // below. Without them the constructor would stop at the zero and keep just "before".
    texts[ColComments] = std::u16string(u"before\0after", 12);
    texts[ColApplyFiles] = std::u16string(u"*.doc\0*.xls", 11);
    filters().SetFilterRow(false, 0, nullptr, texts);
    PropertiesOk();
    EXPECT_EQ(Row()[ColComments], texts[ColComments]);
    EXPECT_EQ(Row()[ColApplyFiles], texts[ColApplyFiles]);
}

// While the context menu is open: opens its Access submenu by its mnemonic, as the keyboard
// does, reads which access item is checked, and closes the menu.
struct OpenMenu {
    static inline UINT checked = 0;
    static inline int ticks = 0;
    static inline HMENU access = nullptr;
    // Counts the visible windows of the menu class. Each open level has its own window, so the
    // context menu alone gives 1 and an open submenu makes it 2.
    static int MenuWindows() {
        int n = 0;
        for (HWND w = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w;
             w = FindWindowExW(nullptr, w, L"#32768", nullptr))
            if (IsWindowVisible(w)) ++n;
        return n;
    }
    // A timer callback, since the menu's own loop holds the thread while it is open. The tick that
    // finds the menu stores its first submenu and posts the mnemonic; later ticks wait for the
    // second menu window, then read the check marks and close the menu.
    static void CALLBACK Look(HWND, UINT, UINT_PTR id, DWORD) {
        ++ticks;
        HWND window = FindWindowW(L"#32768", nullptr);
        if (!access && window) {
            HMENU menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
            access = menu ? GetSubMenu(menu, 0) : nullptr;
            PostMessageW(window, WM_KEYDOWN, 'A', 1);
            return;
        }
        // Gives up waiting at tick 40, about two seconds at 50 ms a tick, so a submenu that stays
        // closed cannot hang the test.
        if (access && MenuWindows() < 2 && ticks < 40) return;
        KillTimer(nullptr, id);
        for (UINT command :
             {ID_PROTECT_ACCESS_DEFAULT, ID_PROTECT_FULL, ID_PROTECT_READ_ONLY, ID_PROTECT_NO_ACCESS})
            if (access && (GetMenuState(access, command, MF_BYCOMMAND) & MF_CHECKED)) checked = command;
        EndMenu();
    }
};

TEST_F(FiltersView, TheContextMenuChecksTheCurrentUsersAccess) {
    Command(ID_PROTECT_READ_ONLY);
    Pump();
    ASSERT_EQ(filters().GetFilterRow(0)->item->GetUserAttr(0).access, AccessReadOnly);
    // The statics outlive a test run, so they are reset before the timer starts.
    OpenMenu::checked = 0;
    OpenMenu::ticks = 0;
    OpenMenu::access = nullptr;
    SetTimer(nullptr, 0, 50, &OpenMenu::Look);
    // The context-menu key on the selected filter.
    SendMessageW(frame->FiltersView()->Hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), -1);
    Pump();
    EXPECT_EQ(OpenMenu::checked, UINT(ID_PROTECT_READ_ONLY));
}

TEST_F(FiltersView, ItsClipboardFormatIsRegistered) {
    // Looking the atom up returns 0 for an unknown name and adds nothing, whereas registering the
    // format here would make the check pass by itself.
    EXPECT_NE(GlobalFindAtomW(L"QV_FiltersData"), 0);
}

TEST_F(FiltersView, ARenameTheControlRefusesLeavesTheKeysAsTheyWere) {
    const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
    // Without this style the list view refuses to start a label edit, which makes the Rename below
    // fail.
    SetWindowLongPtrW(list, GWL_STYLE, style & ~LVS_EDITLABELS);
    Command(ID_FILTER_RENAME);
    Pump();
    EXPECT_EQ(ListView_GetEditControl(list), nullptr);
    EXPECT_FALSE(filters().EditingLabel()) << "no edit runs";
    SetWindowLongPtrW(list, GWL_STYLE, style);
    Command(ID_FILTER_RENAME);
    Pump();
    EXPECT_NE(ListView_GetEditControl(list), nullptr) << "the next Rename edits";
    EXPECT_TRUE(filters().EditingLabel());
    SendMessageW(ListView_GetEditControl(list), WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
    EXPECT_FALSE(filters().EditingLabel());
}

}  // namespace
}  // namespace qv::test
