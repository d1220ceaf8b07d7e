/*
 * Runs a small dialog, built in memory, through its modal loop and checks how its members travel
 * to the controls and back. DoModal returns only when the dialog has closed, so each test first
 * queues steps on a DialogScript; these act on the windows while the loop runs. DoDataExchange
 * ties each control to one public member and, for numbers, to a range. The tests read those
 * members after DoModal to see that OK stored them, that bad input held the dialog open, or that
 * Cancel left them alone.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "framework/win/Dialog_win.h"
#include "base/win/WinStr.h"
#include "support/DialogScript.h"

namespace qv::test {
namespace {

enum : WORD {
    kNumber = 100,
    kCheck = 101,
    kRadio1 = 102,
    kRadio2 = 103,
    kCombo = 104,
    kName = 105,
    kMinutes = 106
};

class FieldsDialog : public Dialog {
public:
    // WS_GROUP on kRadio1 starts the radio group and WS_GROUP on kCombo ends it, so the two
    // automatic radio buttons clear only each other. The combo's height of 60 includes its dropped
    // list, so it does not cover the fields below it while closed.
    FieldsDialog()
        : Dialog(
              DialogTemplateBuilder(u"Fields", 200, 140)
                  .Control(0x81, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 80, 12, kNumber, u"")
                  .Control(0x80, BS_AUTOCHECKBOX | WS_TABSTOP, 10, 26, 80, 12, kCheck, u"Check")
                  .Control(0x80, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 10, 40, 80, 12, kRadio1, u"One")
                  .Control(0x80, BS_AUTORADIOBUTTON, 10, 54, 80, 12, kRadio2, u"Two")
                  .Control(0x85, CBS_DROPDOWNLIST | WS_GROUP | WS_TABSTOP | WS_VSCROLL, 10, 68, 80, 60,
                           kCombo, u"")
                  .Control(0x81, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 84, 80, 12, kName, u"")
                  .Control(0x81, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 100, 80, 12, kMinutes, u"")
                  .Control(0x80, BS_DEFPUSHBUTTON | WS_TABSTOP, 110, 10, 50, 14, IDOK, u"OK")
                  .Control(0x80, BS_PUSHBUTTON | WS_TABSTOP, 110, 30, 50, 14, IDCANCEL, u"Cancel")
                  .Build(),
              nullptr) {}

    // None of the start values is zero or empty, so a control that was never filled shows up in
    // the first test. radio counts from 0 within its group: 1 means kRadio2.
    int number = 12;
    int check = 1;
    int radio = 1;
    int combo = 2;
    std::u16string name = u"start";
    unsigned minutes = 5;

protected:
    bool OnInitDialog() override {
        // The lines go in before the base handler so that index 2 exists once the combo member is
        // applied. Without CBS_SORT the indexes follow this order.
        for (const wchar_t* item : {L"zero", L"one", L"two"})
            SendDlgItemMessageW(hwnd_, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        return Dialog::OnInitDialog();
    }
    // One routine serves both directions. The bounds are inclusive: 9999 minutes are accepted,
    // 10000 are refused.
    void DoDataExchange(DataExchange& dx) override {
        dx.Int(kNumber, number, 0, 32000);
        dx.Check(kCheck, check);
        dx.Radio(kRadio1, radio);
        dx.ComboIndex(kCombo, combo);
        dx.Text(kName, name, 20);
        dx.UInt(kMinutes, minutes, 0, 9999);
    }
};

TEST(DialogDataExchange, FieldsGoInAndComeBackAfterOk) {
    DialogScript script;
    FieldsDialog dlg;
    script.Then([](HWND d) {
        EXPECT_EQ(DialogScript::Text(d, kNumber), u"12");
        EXPECT_EQ(SendDlgItemMessageW(d, kCheck, BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_EQ(SendDlgItemMessageW(d, kRadio2, BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_EQ(SendDlgItemMessageW(d, kCombo, CB_GETCURSEL, 0, 0), 2);
        EXPECT_EQ(DialogScript::Text(d, kName), u"start");
        // The blanks around the number are deliberate: the field must still come back as 31999.
        DialogScript::SetText(d, kNumber, u" 31999 ");
        SendDlgItemMessageW(d, kCheck, BM_SETCHECK, BST_UNCHECKED, 0);
        // BM_SETCHECK, unlike a click, does not clear the other button of the group, so both are
        // set by hand.
        SendDlgItemMessageW(d, kRadio2, BM_SETCHECK, BST_UNCHECKED, 0);
        SendDlgItemMessageW(d, kRadio1, BM_SETCHECK, BST_CHECKED, 0);
        SendDlgItemMessageW(d, kCombo, CB_SETCURSEL, 0, 0);
        DialogScript::SetText(d, kName, u"Zo\x00EB");
        DialogScript::SetText(d, kMinutes, u"9999");
        DialogScript::Click(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Expectations inside a step that never ran would pass unnoticed; this catches that.
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(dlg.number, 31999);
    EXPECT_EQ(dlg.check, 0);
    EXPECT_EQ(dlg.radio, 0);
    EXPECT_EQ(dlg.combo, 0);
    EXPECT_EQ(dlg.name, u"Zo\x00EB");
    EXPECT_EQ(dlg.minutes, 9999u);
}

TEST(DialogDataExchange, InvalidNumbersShowTheFrameworkMessageAndKeepTheDialogOpen) {
    struct Case {
        int control;
        std::u16string typed;
        std::u16string message;
    };
    const Case cases[] = {
        {kNumber, u"abc", u"Enter an integer."},
        {kNumber, u"32001", u"Enter an integer between 0 and 32000."},
        {kMinutes, u"-3", u"Enter a positive integer."},
        {kMinutes, u"10000", u"Enter an integer between 0 and 9999."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        DialogScript script;
        FieldsDialog dlg;
        // The second step receives the message box's handle, so the first one keeps the dialog's
        // here for it.
        HWND dialog = nullptr;
        script.Then([&](HWND d) {
            dialog = d;
            DialogScript::SetText(d, c.control, c.typed);
            DialogScript::Click(d, IDOK);
        });
        script.Then([&](HWND box) {
            EXPECT_EQ(DialogScript::MessageText(box), c.message);
            DialogScript::Click(box, IDOK);
            // The dialog is still open: correct the field and confirm again.
            DialogScript::SetText(dialog, c.control, u"7");
            DialogScript::Click(dialog, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.unscripted, 0);
        // 7 lies in both ranges and differs from the start values 12 and 5, so only a completed
        // exchange can produce it.
        EXPECT_EQ(c.control == kNumber ? dlg.number : static_cast<int>(dlg.minutes), 7);
    }
}

TEST(DialogDataExchange, CancelLeavesFieldsUntouched) {
    DialogScript script;
    FieldsDialog dlg;
    script.Then([](HWND d) {
        // 99 is within the range, so only Cancel can keep it out of the member.
        DialogScript::SetText(d, kNumber, u"99");
        DialogScript::Click(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.number, 12);
}

}  // namespace
}  // namespace qv::test
