/*
 * Drives the user list editor, the account picker and the copy-user dialog through their real
 * windows and checks what they give back. A dialog test first fills a DialogScript and then makes
 * the blocking call that opens the window; the steps run inside that call, one for each new
 * dialog, so they must be added in the order the dialogs open. Steps leave their findings in
 * captured locals that outlive the call. FakeAccounts gives the picker a fixed list, and the
 * per-user values in OneItemStore show where each user's record went.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/win/WinPrompts_win.h"
#include "base/win/WinStr.h"
#include "lists/UserList.h"
#include "lists/win/UserMgrDlg_win.h"
#include "res/resource.h"
#include "support/DialogInput.h"
#include "support/DialogScript.h"
#include "support/HelpRecorder.h"
#include "tree/AttrItemData.h"

namespace qv::test {
namespace {

class FakeAccounts : public IWindowsAccounts {
public:
    std::vector<std::u16string> UsersAndGroups() override { return {u"Administrators", u"Eve", u"Guests"}; }
};

// One item with per-user values stands for the folders tree and the filters.
class OneItemStore : public IUserAttributeStore {
public:
    void ResetUser(std::uint16_t user, bool) override { item.SetUserAttr(user, 0, 0); }
    // The value is read before `from` is cleared and written last, so equal numbers keep it.
    // Whatever `to` held is overwritten, so a caller that swaps two users has to park one of them
    // under a free number first.
    void RenumberUser(std::uint16_t from, std::uint16_t to) override {
        const AttrPair p = item.GetUserAttr(from);
        item.SetUserAttr(from, 0, 0);
        item.SetUserAttr(to, p);
    }
    void CopyUser(std::uint16_t from, std::uint16_t to) override {
        item.SetUserAttr(to, item.GetUserAttr(from));
    }
    void RefreshUser(std::uint16_t) override {}
    FilterItemData item;
};

// LB_GETTEXT takes no buffer size, so a line must fit in 127 characters and its null. An empty
// list gives an empty vector.
std::vector<std::u16string> ListLines(HWND d, int id) {
    std::vector<std::u16string> out;
    const int n = static_cast<int>(SendDlgItemMessageW(d, id, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        wchar_t buf[128] = {};
        SendDlgItemMessageW(d, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
        out.push_back(U(buf));
    }
    return out;
}

// LB_SETCURSEL does not notify the parent, so the LBN_SELCHANGE that a real click would cause is
// sent by hand; without it the dialog would not learn of the new selection.
void SelectLine(HWND d, int id, int line) {
    SendDlgItemMessageW(d, id, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(d, id)));
}

// Sent, not posted as in DialogScript::Click: the handler has finished when this returns. If the
// handler opens a modal dialog, later script steps run inside this call.
void Press(HWND d, int id) {
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(d, id)));
}

// The system's accounts come from its network library, found when first asked: the current
// user is among them.
TEST(WindowsAccounts, ListTheCurrentUser) {
    wchar_t user[256] = {};
    DWORD length = 256;
    ASSERT_TRUE(GetUserNameW(user, &length));
    const std::vector<std::u16string> names = WinAccounts().UsersAndGroups();
    // The comparison is exact, so the list must spell the name just as GetUserNameW does, case
    // included.
    EXPECT_NE(std::find(names.begin(), names.end(), U(user)), names.end());
}

TEST(UserMgrDialog, RemoveMoveRenameAndAddRenumberEveryRecord) {
    OneItemStore store;
    int modified = 0;
    UserList users([&] { ++modified; });
    users.AddStore(store);
    for (const char16_t* n : {u"A", u"B", u"C"})
        users.AppendUser(n, static_cast<std::uint16_t>(users.UserCount()), QV_RESTRICTIONS{});
    // Each user's access value equals the starting number (A 1, B 2, C 3), so a value found later
    // under another number tells whose record it was.
    for (std::uint16_t u = 1; u <= 3; ++u) store.item.SetUserAttr(u, u, 0);
    users.SelectUser(1);
    WinPrompts prompts;
    FakeAccounts accounts;
    WinUserListEditor editor(nullptr, prompts, accounts);
    DialogScript script;
    std::vector<std::u16string> shown;
    script.Then([&](HWND d) {
        shown = ListLines(d, IDC_USERMGR_LIST);
        SelectLine(d, IDC_USERMGR_LIST, 1);
        Press(d, IDC_USERMGR_REMOVE);  // B; C is selected now
        Press(d, IDC_USERMGR_UP);      // C before A
        SelectLine(d, IDC_USERMGR_LIST, 1);
        Press(d, IDC_USERMGR_RENAME);
        // Waits until the editor is active again, which it is not while the rename prompt is open.
        // The handle is captured by value because the step's parameter is gone when the action
        // runs.
        RunLater(d, [d] {
            Press(d, IDC_USERMGR_ADD);
            RunLater(d, [d] {
                SaveScreenshot(d, "user-list-editor");
                DialogScript::Click(d, IDOK);
            });
        });
    });
    script.Then([&](HWND prompt) {
        EXPECT_EQ(DialogScript::Text(prompt, IDC_PROMPT_EDIT), u"A");
        DialogScript::SetText(prompt, IDC_PROMPT_EDIT, u"D");
        DialogScript::Click(prompt, IDOK);
    });
    script.Then([&](HWND picker) {
        EXPECT_EQ(ListLines(picker, IDC_PICKER_LIST),
                  (std::vector<std::u16string>{u"Administrators", u"Eve", u"Guests"}));
        SelectLine(picker, IDC_PICKER_LIST, 1);
        // The name field was not typed into: choosing a line in the list has to fill it.
        EXPECT_EQ(DialogScript::Text(picker, IDC_PICKER_NAME), u"Eve");
        SaveScreenshot(picker, "user-picker");
        DialogScript::Click(picker, IDOK);
    });
    EXPECT_TRUE(users.ModifyUserList(editor));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"A", u"B", u"C"}));
    EXPECT_EQ(users.ShownNames(), (std::vector<std::u16string>{u"Default", u"C", u"D", u"Eve"}));
    // C's record now at 1, A's (renamed D) at 2, B's gone, Eve has none; the current user follows A.
    EXPECT_EQ(store.item.GetUserAttr(1).access, 3);
    EXPECT_EQ(store.item.GetUserAttr(2).access, 1);
    EXPECT_EQ(store.item.GetUserAttr(3).access, 0);
    // Only C and A still have an entry: the zero pairs written for a removed or new user must not
    // be kept as entries.
    EXPECT_EQ(store.item.UserAttrs().size(), 2u);
    EXPECT_EQ(users.CurrentUser(), 2);
    // The counter has run since the list was built, so the appends and SelectUser must report
    // nothing, and the whole edit counts as one change.
    EXPECT_EQ(modified, 1);
}

TEST(UserMgrDialog, NamesTooLongEmptyOrAlreadyThereAreRefused) {
    struct Case {
        std::u16string typed;
        std::u16string message;
    };
    // One character more than the 63 that are allowed.
    const std::u16string long64(64, u'x');
    const Case cases[] = {
        {u"", u"Please enter a user or group name."},
        {long64,
         u"The name '" + long64 + u"' is too long. A user or group name can have at most 63 characters."},
        {u"eve", u"The name 'eve' already is in the list."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        WinPrompts prompts;
        FakeAccounts accounts;
        // The input item points at this record, so it has to outlive both the dialog and the check
        // of the output.
        const UserRecord a{u"Eve", 1, {}};
        std::vector<UserMgrItem> input{{u"Eve", &a}}, output;
        DialogScript script;
        std::u16string message;
        std::vector<std::u16string> after;
        script.Then([&](HWND d) {
            Press(d, IDC_USERMGR_ADD);
            // `d` is copied because the step has returned by then; the other captures are locals
            // of the loop body, which stay alive until the dialog has closed.
            RunLater(d, [&, d] {
                after = ListLines(d, IDC_USERMGR_LIST);
                DialogScript::Click(d, IDOK);
            });
        });
        script.Then([&](HWND picker) {
            DialogScript::SetText(picker, IDC_PICKER_NAME, c.typed);
            DialogScript::Click(picker, IDOK);
        });
        if (!c.typed.empty())
            script.Then([&](HWND box) {
                message = DialogScript::MessageText(box);
                DialogScript::Click(box, IDOK);
            });
        EXPECT_TRUE(RunUserMgrDialog(nullptr, prompts, accounts, input, output));
        EXPECT_EQ(message, c.typed.empty() ? u"" : c.message);
        EXPECT_EQ(after, std::vector<std::u16string>{u"Eve"});
        ASSERT_EQ(output.size(), 1u);
        // The surviving line must still refer to the original record, not merely carry the same
        // name.
        EXPECT_EQ(output[0].reference, &a);
    }
}

TEST(CopyUserDialog, EqualUsersAreRefusedAndThePermissionsFormHasItsTexts) {
    for (bool permissions : {false, true}) {
        SCOPED_TRACE(permissions);
        WinPrompts prompts;
        HelpRecorder help;
        // Both sides start at user 2, so the first OK has to be refused in either form of the
        // dialog.
        DlgCopyUserModel model({u"Default", u"alice", u"bob"}, 2, 2, permissions);
        DialogScript script;
        HWND dialog = nullptr;
        std::u16string caption, label, message;
        script.Then([&](HWND d) {
            dialog = d;
            caption = WindowText(d);
            label = DialogScript::Text(d, IDC_COPY_LABEL);
            EXPECT_EQ(SendDlgItemMessageW(d, IDC_COPY_FROM, CB_GETCURSEL, 0, 0), 2);
            EXPECT_EQ(SendDlgItemMessageW(d, IDC_COPY_TO, CB_GETCURSEL, 0, 0), 2);
            SaveScreenshot(d, permissions ? "copy-permissions" : "copy-user-attributes");
            SendMessageW(d, WM_HELP, 0, 0);
            DialogScript::Click(d, IDOK);
        });
        script.Then([&](HWND box) {
            message = DialogScript::MessageText(box);
            DialogScript::Click(box, IDOK);
            // Setting the selection by message raises no CBN_SELCHANGE, so the dialog must read
            // the lists itself on OK for the model to end with 0. Both clicks are posted, which
            // puts the box's OK ahead of the dialog's second one.
            SendDlgItemMessageW(dialog, IDC_COPY_FROM, CB_SETCURSEL, 0, 0);
            DialogScript::Click(dialog, IDOK);
        });
        EXPECT_TRUE(RunCopyUserDialog(nullptr, prompts, model));
        EXPECT_EQ(caption, permissions ? u"Copy Permissions" : u"Copy User Attributes");
        EXPECT_EQ(label, permissions ? u"Copy all permissions:" : u"Copy all attributes:");
        EXPECT_EQ(message, u"Cannot copy to the same user.");
        EXPECT_EQ(model.from, 0);
        EXPECT_EQ(model.to, 2);
        // One WM_HELP gives exactly one help request, with the same id for both forms.
        EXPECT_EQ(help.ids, std::vector<unsigned>{IDD_COPY_USER});
    }
}

}  // namespace
}  // namespace qv::test
