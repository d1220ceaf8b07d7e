/*
 * Tests two custom controls, the check list with its state pictures and the tab dialog with its
 * pages, by sending them the messages that mouse and keyboard would cause. The dialogs are hosted
 * for real: templates for the check list and the pages are built in memory, while the tab dialog
 * takes its frame from the Settings resource. Each test queues script steps first and then calls
 * DoModal, which blocks until a step closes the dialog. Values are gathered inside the steps, and
 * most comparisons follow once DoModal has returned. The common control classes must be registered
 * before any of these dialogs is created.
 */
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/win/Dialog_win.h"
#include "framework/win/TabDlg_win.h"
#include "base/win/WinStr.h"
#include "framework/CheckList.h"
#include "framework/win/CheckListCtrl_win.h"
#include "res/resource.h"
#include "support/DialogInput.h"
#include "support/DialogScript.h"

namespace qv::test {
namespace {

constexpr WORD kList = 200;

// A dialog template that names an unregistered window class fails to create its window, so this
// comes before every DoModal here. Calling it again does no harm.
void InitControls() {
    INITCOMMONCONTROLSEX icc{sizeof(icc),
                             ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_HOTKEY_CLASS};
    InitCommonControlsEx(&icc);
}

// A dialog holding one check list whose owner answers the inherited-picture question.
class CheckListDialog : public Dialog {
public:
    // The list has to carry the id kList, by which OnInitDialog finds it. LVS_SHAREIMAGELISTS
    // keeps the list view from destroying its image lists along with itself.
    CheckListDialog()
        : Dialog(DialogTemplateBuilder(u"Check list", 200, 120)
                     .Control(u"SysListView32",
                              LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHAREIMAGELISTS |
                                  WS_BORDER | WS_TABSTOP,
                              7, 7, 186, 80, kList, u"")
                     .Control(0x80, BS_DEFPUSHBUTTON | WS_TABSTOP, 143, 98, 50, 14, IDOK, u"OK")
                     .Build(),
                 nullptr) {}

    CCheckListCtrl list;
    bool answer = true;  // false: leave the notification unanswered
    // The value 2 makes an inherited row show PicInheritedNotSet, which the cycling test relies
    // on.
    int answerValue = 2;
    // Rows in the order the control asked about them, repeats included, so extra questions show up
    // too.
    std::vector<int> askedRows;

protected:
    // The control is attached to its window before it gets pictures and rows. All three rows start
    // in state 0, shown as the red cross.
    bool OnInitDialog() override {
        list.Attach(GetDlgItem(hwnd_, kList));
        list.SetStatePictures(IDB_PERMISSION_STATES, RGB(255, 0, 255));
        for (const char16_t* t : {u"First row", u"Second row", u"Third row"})
            list.SetState(list.AddRow(t), 0);
        return true;
    }
    bool OnMessage(UINT msg, WPARAM, LPARAM lParam, INT_PTR& result) override {
        if (msg != WM_NOTIFY) return false;
        auto* nm = reinterpret_cast<NMCHECKLIST*>(lParam);
        // The wider structure is valid only for this code. Its header comes first, so the code can
        // be read from any notification before the row is touched.
        if (nm->hdr.code != kCheckListInheritedNotify) return false;
        askedRows.push_back(nm->row);
        // Left alone, result keeps what the control put there before asking; the message still
        // counts as handled.
        if (answer) nm->result = answerValue;
        result = TRUE;
        return true;
    }
};

// LVM_GETITEMRECT reads the wanted part from r.left and then overwrites the rectangle. A point 8
// pixels inside the row's left edge falls on the picture: a row from (0, 17) down to 34 gives (8,
// 25).
POINT PicturePoint(HWND list, int row) {
    RECT r{};
    r.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return {r.left + 8, (r.top + r.bottom) / 2};
}

// Starts from the label's own left edge, so the point lies on the text and not on the picture.
POINT LabelPoint(HWND list, int row) {
    RECT r{};
    r.left = LVIR_LABEL;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return {r.left + 20, (r.top + r.bottom) / 2};
}

// Windows delivers a double-click as down, up, double-click, up, so the first click has already
// taken effect when WM_LBUTTONDBLCLK arrives.
void Click(HWND list, POINT p, bool doubleClick = false) {
    const LPARAM at = MAKELPARAM(p.x, p.y);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
    if (doubleClick) {
        SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageW(list, WM_LBUTTONUP, 0, at);
    }
}

TEST(CCheckListCtrl, ClicksOnThePictureCycleTheDefaultEntrysRow) {
    InitControls();
    DialogScript script;
    CheckListDialog dlg;
    script.Then([&](HWND d) {
        HWND list = GetDlgItem(d, kList);
        LVHITTESTINFO hit{};
        hit.pt = PicturePoint(list, 1);
        // Makes sure that the point really is on row 1's state picture; otherwise the clicks below
        // would test something else.
        ASSERT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
        ASSERT_TRUE(hit.flags & LVHT_ONITEMSTATEICON);
        // Red cross, green check, checkered square, red cross.
        std::vector<int> pictures{dlg.list.Picture(1)};
        // Three clicks on top of the starting picture close the circle, since there are three
        // states.
        for (int i = 0; i < 3; ++i) {
            Click(list, PicturePoint(list, 1));
            pictures.push_back(dlg.list.Picture(1));
        }
        EXPECT_EQ(pictures,
                  (std::vector<int>{PicRestricted, PicPermitted, PicInheritedNotSet, PicRestricted}));
        EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 1);
        SaveScreenshot(d, "checklist");
        DialogScript::Click(d, IDOK);
    });
    dlg.DoModal();
    EXPECT_TRUE(script.Done());
    // One pass through the cycle meets the inherited state once, so the owner is asked once and
    // for the clicked row only.
    EXPECT_EQ(dlg.askedRows, std::vector<int>{1});
}

// Row 0 starts at CheckOff in each case. The text click leaves it there, the double-click takes it
// two steps to CheckInherited, and the space bar one step to CheckOn.
TEST(CCheckListCtrl, InputOtherThanThePictureAndTheSpaceBar) {
    struct Case {
        const char* what;
        void (*act)(HWND dialog, HWND list);
        int expectedState;
    };
    const Case cases[] = {
        {"a click on the text", [](HWND, HWND list) { Click(list, LabelPoint(list, 0)); }, CheckOff},
        {"a double-click is two clicks", [](HWND, HWND list) { Click(list, PicturePoint(list, 0), true); },
         CheckInherited},
        {"the space bar cycles the focused row",
         [](HWND d, HWND list) {
             SetFocus(list);
             LVITEMW item{};
             // The same bits go into mask and state, so both are switched on; the space bar needs
             // a focused row to act on.
             item.stateMask = item.state = LVIS_FOCUSED | LVIS_SELECTED;
             SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
             PressKey(d, VK_SPACE);
         },
         CheckOn},
    };
    InitControls();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogScript script;
        CheckListDialog dlg;
        int state = -1;
        script.Then([&](HWND d) {
            c.act(d, GetDlgItem(d, kList));
            state = dlg.list.GetState(0);
            DialogScript::Click(d, IDOK);
        });
        dlg.DoModal();
        EXPECT_EQ(state, c.expectedState);
    }
}

// Answers 0, 1 and 2 choose the three inherited pictures. The out-of-range 7 leaves no picture,
// and with no answer the value in the table is ignored and the picture is the "not set" one.
TEST(CCheckListCtrl, StateTwoShowsThePictureTheOwnerAnswers) {
    struct Case {
        bool answer;
        int value;
        int picture;
    };
    const Case cases[] = {{true, 0, PicInheritedRestricted},
                          {true, 1, PicInheritedPermitted},
                          {true, 2, PicInheritedNotSet},
                          {true, 7, PicNone},
                          {false, 0, PicInheritedNotSet}};
    InitControls();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "answer " << c.answer << " " << c.value);
        DialogScript script;
        CheckListDialog dlg;
        dlg.answer = c.answer;
        dlg.answerValue = c.value;
        std::vector<int> pictures;
        std::vector<int> states;
        script.Then([&](HWND d) {
            // Each row is asked about once here; reading the pictures and states afterwards asks
            // nothing more, as askedRows confirms.
            dlg.list.SetAll(CheckInherited);
            for (int i = 0; i < 3; ++i) {
                pictures.push_back(dlg.list.Picture(i));
                states.push_back(dlg.list.GetState(i));
            }
            DialogScript::Click(d, IDOK);
        });
        dlg.DoModal();
        EXPECT_EQ(pictures, std::vector<int>(3, c.picture));
        // A row whose answer gave no picture also loses its state and reads as CheckOff.
        EXPECT_EQ(states, std::vector<int>(3, c.picture == PicNone ? CheckOff : CheckInherited));
        EXPECT_EQ(dlg.askedRows, (std::vector<int>{0, 1, 2}));
    }
}

// Tab dialog: pages built in memory, hosted by the Settings dialog's frame.
enum : WORD { kNumber = 300, kFirstCheck = 301, kLastCheck = 302 };

// The number field sits between two check boxes, so the page's first and last tab stops are
// different controls. An empty title lets the tab take the page's caption.
class NumberPage : public TabPage {
public:
    // The log is held by reference and has to outlive the page.
    NumberPage(const std::u16string& caption, std::u16string title, std::vector<std::string>& log,
               std::string name)
        : TabPage(DialogTemplateBuilder(caption, 200, 100)
                      .Style(DS_CONTROL | WS_CHILD)
                      .Control(0x80, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 7, 100, 10, kFirstCheck, u"&First")
                      .Control(0x81, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 22, 60, 12, kNumber, u"")
                      .Control(0x80, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 40, 100, 10, kLastCheck, u"&Last")
                      .Build(),
                  std::move(title)),
          log_(log),
          name_(std::move(name)) {}
    // Keeps its 1 until the field's content is accepted, which is how a cancelled dialog is told
    // from a confirmed one.
    int number = 1;

protected:
    // Accepts whole numbers from 0 to 100; text such as "abc" is refused with a message.
    void DoDataExchange(DataExchange& dx) override { dx.Int(kNumber, number, 0, 100); }
    void OnPageOk() override { log_.push_back(name_); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

// Declaration order matters: okLog exists before the pages that refer to it, and dlg comes last so
// that it is destroyed before its pages.
struct TabFixture {
    std::vector<std::string> okLog;
    NumberPage a{u"Alpha", u"", okLog, "a"};
    NumberPage b{u"Beta", u"Second page with a title that runs past the limit of a tab", okLog, "b"};
    NumberPage c{u"Gamma", u"", okLog, "c"};
    CTabDlg dlg{IDD_SETTINGS, IDC_TABS, nullptr};
    TabFixture() {
        InitControls();
        dlg.AddPage(a);
        dlg.AddPage(b);
        dlg.AddPage(c);
    }
};

std::u16string TabText(HWND tab, int i) {
    wchar_t buf[128] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = buf;
    // Far more room than the longest label expected, so a cut label was cut by the dialog and not
    // by this buffer.
    item.cchTextMax = 128;
    SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    return U(buf);
}

TEST(CTabDlg, AllPagesAtOnceLabelsCutAndTheFirstPageShown) {
    TabFixture f;
    f.dlg.SetFirstPage(1);
    DialogScript script;
    script.Then([&](HWND d) {
        HWND tab = GetDlgItem(d, IDC_TABS);
        EXPECT_TRUE(IsWindow(f.a.Hwnd()) && IsWindow(f.b.Hwnd()) && IsWindow(f.c.Hwnd()));
        EXPECT_EQ(TabText(tab, 0), u"Alpha");
        EXPECT_EQ(TabText(tab, 1), u"Second page with a title that runs past");
        // The 58-character title of the second page ends up as its first 39 characters.
        EXPECT_EQ(TabText(tab, 1).size(), 39u);
        EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);
        // The page's own flag: the dialog itself may not be on the screen yet.
        EXPECT_TRUE(GetWindowLongPtrW(f.b.Hwnd(), GWL_STYLE) & WS_VISIBLE);
        EXPECT_FALSE(GetWindowLongPtrW(f.a.Hwnd(), GWL_STYLE) & WS_VISIBLE);
        // Pages that are not shown are disabled as well as hidden.
        EXPECT_FALSE(IsWindowEnabled(f.c.Hwnd()));
        EXPECT_EQ(GetWindowLongPtrW(f.b.Hwnd(), GWL_STYLE) & WS_CAPTION, 0);
        DialogScript::Click(d, IDCANCEL);
    });
    EXPECT_EQ(f.dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(f.dlg.FirstPage(), 1);
    // Cancel must not run OnPageOk on any page.
    EXPECT_TRUE(f.okLog.empty());
}

// With three pages the step is taken modulo 3: forward from 2 gives 0, backward from 0 gives 2.
// Ctrl+PageDown and Ctrl+PageUp move like Ctrl+Tab and Ctrl+Shift+Tab.
TEST(CTabDlg, PageKeysWrapAroundAtBothEnds) {
    struct Case {
        int start;
        UINT vk;
        unsigned mods;
        int expected;
    };
    const Case cases[] = {
        {2, VK_TAB, Ctrl, 0},  {0, VK_TAB, Ctrl | Shift, 2}, {0, VK_TAB, Ctrl, 1},   {1, VK_NEXT, Ctrl, 2},
        {2, VK_NEXT, Ctrl, 0}, {0, VK_PRIOR, Ctrl, 2},       {2, VK_PRIOR, Ctrl, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " key " << c.vk << " mods " << c.mods);
        TabFixture f;
        f.dlg.SetFirstPage(c.start);
        DialogScript script;
        int selected = -1, shown = -1;
        script.Then([&](HWND d) {
            PressKey(d, c.vk, c.mods);
            // The tab control's selection and the page shown are separate states that could drift
            // apart, so both are read.
            selected = static_cast<int>(SendDlgItemMessageW(d, IDC_TABS, TCM_GETCURSEL, 0, 0));
            shown = f.dlg.CurrentPage();
            DialogScript::Click(d, IDOK);
        });
        EXPECT_EQ(f.dlg.DoModal(), IDOK);
        EXPECT_EQ(selected, c.expected);
        EXPECT_EQ(shown, c.expected);
        EXPECT_EQ(f.dlg.FirstPage(), c.expected);
    }
}

TEST(CTabDlg, TabAndShiftTabBetweenTheTabControlAndThePage) {
    TabFixture f;
    DialogScript script;
    std::vector<int> focus;
    // Ids are compared because the page's controls and the dialog's live in different windows but
    // have distinct ids.
    auto focused = [] { return GetDlgCtrlID(GetFocus()); };
    script.Then([&](HWND d) {
        HWND tab = GetDlgItem(d, IDC_TABS);
        SetFocus(tab);
        PressKey(d, VK_TAB);  // into the page's first tab stop
        focus.push_back(focused());
        PressKey(d, VK_TAB, Shift);  // back to the tab control
        focus.push_back(focused());
        // Jumps straight to the last stop, so the next Tab has to leave the page.
        SetFocus(GetDlgItem(f.a.Hwnd(), kLastCheck));
        PressKey(d, VK_TAB);  // from the page's last stop to the dialog's next control
        focus.push_back(focused());
        PressKey(d, VK_TAB, Shift);  // and back to the page's last stop
        focus.push_back(focused());
        DialogScript::Click(d, IDCANCEL);
    });
    f.dlg.DoModal();
    EXPECT_EQ(focus, (std::vector<int>{kFirstCheck, IDC_TABS, IDOK, kLastCheck}));
}

// Each way of leaving page 0 is tried with "abc" in its number field; the page must stay, with its
// tab selected and the focus on the bad field.
TEST(CTabDlg, AnInvalidPageKeepsTheDialogAndItsTab) {
    struct Case {
        const char* what;
        void (*leave)(HWND dialog);
    };
    const Case cases[] = {
        {"Ctrl+Tab", [](HWND d) { PressKey(d, VK_TAB, Ctrl); }},
        {"a click on another tab",
         [](HWND d) {
             HWND tab = GetDlgItem(d, IDC_TABS);
             // Plays the tab control's part in a click: it asks with TCN_SELCHANGING first, and a
             // nonzero reply forbids the change. Only if allowed does it select tab 2 and report
             // TCN_SELCHANGE.
             NMHDR nm{tab, IDC_TABS, static_cast<UINT>(TCN_SELCHANGING)};
             if (!SendMessageW(d, WM_NOTIFY, IDC_TABS, reinterpret_cast<LPARAM>(&nm))) {
                 SendMessageW(tab, TCM_SETCURSEL, 2, 0);
                 nm.code = static_cast<UINT>(TCN_SELCHANGE);
                 SendMessageW(d, WM_NOTIFY, IDC_TABS, reinterpret_cast<LPARAM>(&nm));
             }
         }},
        {"OK", [](HWND d) { SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TabFixture f;
        DialogScript script;
        HWND dialog = nullptr;
        std::u16string message;
        int after = -1, tabAfter = -1, focusAfter = 0;
        script.Then([&](HWND d) {
            dialog = d;
            DialogScript::SetText(f.a.Hwnd(), kNumber, u"abc");
            c.leave(d);
            after = f.dlg.CurrentPage();
            tabAfter = static_cast<int>(SendDlgItemMessageW(d, IDC_TABS, TCM_GETCURSEL, 0, 0));
            focusAfter = GetDlgCtrlID(GetFocus());
            // The message box is closed by now. A valid number is needed before OK, or the dialog
            // would refuse to close again.
            DialogScript::SetText(f.a.Hwnd(), kNumber, u"42");
            DialogScript::Click(d, IDOK);
        });
        script.Then([&](HWND box) {
            message = DialogScript::MessageText(box);
            DialogScript::Click(box, IDOK);
        });
        EXPECT_EQ(f.dlg.DoModal(), IDOK);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(message, u"Enter an integer.");
        EXPECT_EQ(after, 0);
        EXPECT_EQ(tabAfter, 0);
        EXPECT_EQ(focusAfter, kNumber);
        EXPECT_EQ(f.a.number, 42);
    }
}

// Enter inside the page acts as OK and stores 55; Esc acts as Cancel, so the typed 55 is dropped
// and number stays 1.
TEST(CTabDlg, EnterAndEscInsideAPageGoToTheDialog) {
    struct Case {
        UINT vk;
        INT_PTR result;
        int number;
    };
    for (const Case& c : {Case{VK_RETURN, IDOK, 55}, Case{VK_ESCAPE, IDCANCEL, 1}}) {
        SCOPED_TRACE(c.vk);
        TabFixture f;
        DialogScript script;
        script.Then([&](HWND d) {
            HWND edit = GetDlgItem(f.a.Hwnd(), kNumber);
            SetFocus(edit);
            SetWindowTextW(edit, L"55");
            PressKey(d, c.vk);
        });
        EXPECT_EQ(f.dlg.DoModal(), c.result);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(f.a.number, c.number);
    }
}

TEST(CTabDlg, OkRunsTheOtherPagesFirstThenTheCurrentOne) {
    TabFixture f;
    f.dlg.SetFirstPage(1);
    DialogScript script;
    script.Then([&](HWND d) {
        // Page c is never shown, yet its field must still be read on OK.
        DialogScript::SetText(f.c.Hwnd(), kNumber, u"77");
        DialogScript::Click(d, IDOK);
    });
    EXPECT_EQ(f.dlg.DoModal(), IDOK);
    // The current page b comes last although it stands second; the others keep their own order.
    EXPECT_EQ(f.okLog, (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(f.c.number, 77);
    EXPECT_EQ(f.dlg.FirstPage(), 1);
}

}  // namespace
}  // namespace qv::test
