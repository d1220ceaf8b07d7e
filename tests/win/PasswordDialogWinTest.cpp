// The password dialogs leave no password text in their edit controls: OK and Cancel empty them
// the moment they are read, and only the entered text reaches the caller.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/win/CoreDialogs_win.h"
#include "base/win/WinStr.h"
#include "res/resource.h"
#include "support/DialogScript.h"

namespace qv::test {
namespace {

// Types `password` into both entries, presses `button` and records what the controls hold once
// the dialog has handled it (the dialog is still there: ending a modal loop only marks it).
DialogScript::Step Answer(std::u16string password, int button, std::u16string& leftInControls) {
    return [password, button, &leftInControls](HWND d) {
        DialogScript::SetText(d, IDC_PW_NEW, password);
        DialogScript::SetText(d, IDC_PW_CONFIRM, password);
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(d, button)));
        leftInControls = DialogScript::Text(d, IDC_PW_NEW) + DialogScript::Text(d, IDC_PW_CONFIRM);
        EXPECT_FALSE(SendMessageW(GetDlgItem(d, IDC_PW_NEW), EM_CANUNDO, 0, 0)) << "no undo brings it back";
    };
}

TEST(PasswordDialogs, OkAndCancelEmptyTheEditControls) {
    struct Case {
        const char* name;
        int button;
        bool answered;
    };
    const Case cases[] = {{"OK", IDOK, true}, {"Cancel", IDCANCEL, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string left = u"not run";
        DialogScript script;
        script.Then(Answer(u"pw", c.button, left));
        WinUnlockingPasswordDialog dialog(nullptr);
        std::u16string password = u"earlier", confirmation;
        bool option = false;
        EXPECT_EQ(dialog.Ask(u"Lock with Password", password, confirmation, option), c.answered);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(left, u"") << "the controls keep nothing";
        if (c.answered) {
            EXPECT_EQ(password, u"pw");
            EXPECT_EQ(confirmation, u"pw");
        }
    }
}

}  // namespace
}  // namespace qv::test
