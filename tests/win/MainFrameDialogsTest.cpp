/*
 * Checks the commands of the frame window that open dialogs, from the command to the data it
 * changes. A test first queues its answers in a DialogScript, then sends the command and pumps
 * messages, so the script must exist before the command goes out. Inside a step the controls are
 * set by message and the notification a user's action would cause is sent by hand where the dialog
 * needs it. After that the model, the options and the frame's own controls are compared with the
 * expected answer. The rows of the first test run on one shared model and build on each other.
 */
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/Text.h"
#include "base/win/WinStr.h"
#include "res/resource.h"
#include "support/AppFixture.h"
#include "support/DialogInput.h"
#include "support/DialogScript.h"

namespace qv::test {
namespace {

using MainFrameDialogs = AppFixture;

// Picks a line as a user would. CB_SETCURSEL moves the selection without telling the parent, so
// the CBN_SELCHANGE that a real pick causes is sent after it; without it the dialog would not
// learn of the new line.
void Choose(HWND d, int id, int line) {
    SendDlgItemMessageW(d, id, CB_SETCURSEL, static_cast<WPARAM>(line), 0);
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(d, id)));
}

// The boxes of the Filter Properties dialog are read-only: a text is typed in the editor that
// the box's "..." button opens, then OK there and OK in the dialog.
std::vector<DialogScript::Step> EditFilterText(int button, std::u16string text) {
    // Two steps, one for each window: the first runs in the properties dialog, the second in the
    // editor that its button opens. Both lambdas hold copies of their arguments, because they run
    // after this function has returned.
    return {[button](HWND d) {
                // Posted, not sent: the step returns at once and the editor opens from the message
                // loop, where the second step can answer it.
                PostMessageW(d, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(d, button)));
                // The OK of the outer dialog is put off, since the editor still has to open and be
                // answered before the dialog may close.
                RunLater(d, [d] { DialogScript::Click(d, IDOK); });
            },
            [text](HWND editor) {
                DialogScript::SetText(editor, IDC_FILTER_TEXT, text);
                DialogScript::Click(editor, IDOK);
            }};
}

// The click is sent, so this returns after the dialog has handled it. A button whose handler runs
// another dialog therefore keeps the caller here until that one is closed.
void Press(HWND d, int id) {
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(d, id)));
}

// Reads the lines back from the control itself, so a test can tell a stale combo box from a stale
// model. CB_GETLBTEXT takes no buffer size, so the lines must stay under 128 characters. If the
// count fails with CB_ERR, which is -1, the loop does not run and the result is empty.
std::vector<std::u16string> ComboLines(HWND combo) {
    std::vector<std::u16string> out;
    const int n = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        wchar_t buf[128] = {};
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
        out.push_back(U(buf));
    }
    return out;
}

// Each command goes to the real window, the dialog it opens is answered, and the model shows
// the answer.
TEST_F(MainFrameDialogs, EachCommandOpensItsDialogAndTheAnswerReachesTheModel) {
    const std::wstring folder = L"C:\\QvFrameDialogsTest";
    // The result is not checked, so a folder left by an earlier run serves as well. It has to
    // exist before the tree is asked for its node.
    CreateDirectoryW(folder.c_str(), nullptr);
    RestrictionsModel& model = frame->Model();
    // Default is user 0, so alice becomes user 1 and bob user 2. The steps and checks below use
    // these numbers both as combo box lines and as attribute indexes.
    ASSERT_TRUE(model.users.AppendUser(u"alice", 1, {}));
    ASSERT_TRUE(model.users.AppendUser(u"bob", 2, {}));
    // The users went straight into the model, so the bar is told about them by hand.
    frame->UserListBar().UsersChanged();
    FolderNode* node = model.tree.FindNode(u"C:\\QvFrameDialogsTest", true);
    ASSERT_NE(node, nullptr);
    std::size_t filtersBefore = 0;

    // One command with its answers: before() prepares the selection or the options, steps answer
    // the dialogs in the order they open, and check() looks at the result after the messages have
    // been pumped.
    struct Case {
        const char* name;
        unsigned command;
        std::function<void()> before;
        std::vector<DialogScript::Step> steps;
        std::function<void()> check;
    };
    // The order of the rows matters. The first gives bob read-only access, the second copies that
    // access to alice, and the last expects carol to come after the two users already there.
    const std::vector<Case> cases{
        {"attributes of a folder: bob read-only",
         ID_MODIFY_ATTRIBUTES,
         [&] {
             Command(ID_VIEW_FOLDERS);
             model.tree.SelectNode(node);
         },
         {[](HWND d) {
             Choose(d, IDC_USER_LIST, 2);
             // The access value doubles as the line number, so this relies on the box listing the
             // accesses in the order of their values.
             Choose(d, IDC_ATTR_ACCESS, AccessReadOnly);
             DialogScript::Click(d, IDOK);
         }},
         [&] {
             EXPECT_EQ(node->Item().GetUserAttr(2).access, AccessReadOnly);
             EXPECT_EQ(node->Item().GetUserAttr(0).access, 0) << "the Default entry is untouched";
             EXPECT_TRUE(node->Bold()) << "the node was drawn again";
             EXPECT_TRUE(doc->IsModified());
         }},
        {"copy user attributes: bob's go to alice",
         ID_COPY_USER_ATTRIBUTES,
         [] {},
         {[](HWND d) {
             SendDlgItemMessageW(d, IDC_COPY_FROM, CB_SETCURSEL, 2, 0);
             SendDlgItemMessageW(d, IDC_COPY_TO, CB_SETCURSEL, 1, 0);
             DialogScript::Click(d, IDOK);
         }},
         [&] { EXPECT_EQ(node->Item().GetUserAttr(1).access, AccessReadOnly); }},
        {"new filter", ID_FILTER_NEW,
         [&] {
             Command(ID_VIEW_FILTERS);
             // Counted just before the command, so the check can ask for exactly one filter more
             // whatever number the model starts with.
             filtersBefore = model.filters.Count();
         },
         EditFilterText(IDC_EDIT_APPLY_FILES, u"*.qvt"),
         [&] {
             ASSERT_EQ(model.filters.Count(), filtersBefore + 1);
             // Ends a label edit that may be open on the new filter, so that the rows after this
             // one do not start with an edit box in the list.
             ListView_CancelEditLabel(frame->FiltersView()->List());
             bool found = false;
             // Looks through all the rows, so the check does not depend on where the new filter is
             // inserted.
             for (std::size_t i = 0; i < model.filters.Count(); ++i)
                 found = found || model.filters.GetFilterRow(i)->texts[ColApplyFiles] == u"*.qvt";
             EXPECT_TRUE(found);
         }},
        {"filter properties: comments", ID_FILTER_PROPERTIES, [&] { model.filters.SelectFilter(0, false); },
         EditFilterText(IDC_EDIT_COMMENTS, u"checked by the frame"),
         [&] { EXPECT_EQ(model.filters.GetFilterRow(0)->texts[ColComments], u"checked by the frame"); }},
        {"attributes of a filter: alice no access",
         ID_MODIFY_ATTRIBUTES,
         [&] { model.filters.SelectFilter(0, false); },
         {[](HWND d) {
             Choose(d, IDC_USER_LIST, 1);
             Choose(d, IDC_ATTR_ACCESS, AccessNone);
             DialogScript::Click(d, IDOK);
         }},
         [&] { EXPECT_EQ(model.filters.GetFilterRow(0)->item->GetUserAttr(1).access, AccessNone); }},
        {"advisor question: No switches the advisor off",
         ID_ADVISOR_ENABLE,
         [] {},
         {[](HWND d) {
             // Ticks the box before the answer is given. No together with the tick must set two
             // options: the advisor is off, and its question counts as answered.
             CheckDlgButton(d, IDC_ENABLE_ADVISOR_REMEMBER, BST_CHECKED);
             DialogScript::Click(d, IDNO);
         }},
         [&] {
             EXPECT_TRUE(app->Options().appOptions.IsOn(AppOpt::AdvisorOff));
             EXPECT_TRUE(app->Options().appOptions.IsOn(AppOpt::AdvisorQuestionAnswered));
         }},
        {"trusted programs: all but the listed ones",
         ID_TRUSTED_PROGRAMS,
         [&] { model.trusted.trustedInverse = false; },
         {[](HWND d) {
             // CheckRadioButton moves the mark within the group but sends no notification, so the
             // BN_CLICKED of a real click follows it. The row starts with the flag cleared, so a
             // true flag at the end comes from this dialog.
             CheckRadioButton(d, IDC_TRUSTED_LISTED, IDC_TRUSTED_EXCEPT_LISTED, IDC_TRUSTED_EXCEPT_LISTED);
             SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_TRUSTED_EXCEPT_LISTED, BN_CLICKED),
                          reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_TRUSTED_EXCEPT_LISTED)));
             DialogScript::Click(d, IDOK);
         }},
         [&] { EXPECT_TRUE(model.trusted.trustedInverse); }},
        {"user list: a user is added",
         ID_USER_LIST,
         [] {},
         {[](HWND d) {
              // Add opens the name picker, which the next step answers with carol. OK in the user
              // list itself is put off with RunLater, so it comes after the picker has been dealt
              // with.
              Press(d, IDC_USERMGR_ADD);
              RunLater(d, [d] { DialogScript::Click(d, IDOK); });
          },
          [](HWND picker) {
              DialogScript::SetText(picker, IDC_PICKER_NAME, u"carol");
              DialogScript::Click(picker, IDOK);
          }},
         [&] {
             // The new user must show up in both places, the model's list and the combo box of the
             // bar. Here nobody calls UsersChanged by hand; the command has to do it.
             EXPECT_EQ(model.users.ShownNames(),
                       (std::vector<std::u16string>{u"Default", u"alice", u"bob", u"carol"}));
             EXPECT_EQ(ComboLines(frame->UserListBar().Combo()),
                       (std::vector<std::u16string>{u"Default", u"alice", u"bob", u"carol"}));
         }},
    };
    // Each row gets a fresh script, filled before the command is sent. Done() together with a zero
    // count of unscripted dialogs means that the expected dialogs came up and no others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        DialogScript script;
        for (const DialogScript::Step& s : c.steps) script.Then(s);
        Command(c.command);
        Pump();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.unscripted, 0);
        c.check();
    }
    RemoveDirectoryW(folder.c_str());
}

// Settings and Permissions open their dialogs over the window; Cancel leaves everything as it was.
TEST_F(MainFrameDialogs, SettingsAndPermissionsOpenTheirDialogs) {
    for (unsigned command : {ID_SETTINGS, ID_PERMISSIONS}) {
        SCOPED_TRACE(command);
        // A copy taken before the command, so the comparison at the end sees a change to any
        // option that AppOpts compares.
        const AppOpts before = app->Options();
        HWND owner = nullptr;
        DialogScript script;
        // The owner is read inside the step, while the dialog still exists, and compared
        // afterwards with the frame's window.
        script.Then([&](HWND d) {
            owner = GetWindow(d, GW_OWNER);
            DialogScript::Click(d, IDCANCEL);
        });
        Command(command);
        Pump();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.unscripted, 0);
        EXPECT_EQ(owner, frame->Hwnd());
        EXPECT_TRUE(app->Options() == before);
        EXPECT_FALSE(doc->IsModified());
    }
}

// One line of a list box. LB_GETTEXT has no size argument, so a line must fit in 260 characters;
// for a line number out of range the buffer stays zeroed and the text comes back empty.
std::u16string ListLine(HWND list, int line) {
    wchar_t buf[260] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buf));
    return U(buf);
}

// Go to Special Folder lists the special folders of this system; the one picked is selected in the
// tree, and the next time the picker opens on it.
TEST_F(MainFrameDialogs, GoToSpecialFolderSelectsThePickedFolderAndRemembersIt) {
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    std::u16string caption, shownPath;
    std::vector<std::u16string> lines;
    DialogScript script;
    // The step only gathers what the dialog shows. The checks come after the command, when the
    // dialog is gone and its controls can no longer be read.
    script.Then([&](HWND d) {
        caption = WindowText(d);
        HWND list = GetDlgItem(d, IDC_SPECIAL_FOLDER_LIST);
        const int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) lines.push_back(ListLine(list, i));
        // A start index of -1 searches the list from the top, and the exact search keeps a longer
        // name that begins with Windows from matching.
        const LRESULT line = SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(L"Windows"));
        // LB_SETCURSEL does not notify the dialog. The path is read after the LBN_SELCHANGE below
        // it, since that is what makes the dialog show the path of the new line.
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_SPECIAL_FOLDER_LIST, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
        shownPath = DialogScript::Text(d, IDC_SPECIAL_FOLDER_PATH);
        DialogScript::Click(d, IDOK);
    });
    Command(ID_GOTO_SPECIAL_FOLDER);
    Pump();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(script.unscripted, 0);
    EXPECT_EQ(caption, u"Go to Special Folder");
    // Must come before lines[0] is read, because an empty list would make that access invalid.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], u"Desktop");
    EXPECT_NE(std::find(lines.begin(), lines.end(), u"Quorvane Installation Folder"), lines.end());
    // Paths are compared without regard to case, as the tree and Windows may spell the same folder
    // differently.
    EXPECT_TRUE(EqualsNoCase(shownPath, U(windows)));
    FolderTree& tree = frame->Model().tree;
    ASSERT_NE(tree.SelectedNode(), nullptr);
    EXPECT_TRUE(EqualsNoCase(tree.FilePath(*tree.SelectedNode()), U(windows)));
    HWND view = frame->FoldersView()->Tree();
    // Compares the control's selection with the model's, so a tree view that was not told of the
    // jump fails here.
    EXPECT_EQ(frame->FoldersView()->NodeOf(TreeView_GetSelection(view)), tree.SelectedNode());
    EXPECT_FALSE(doc->IsModified()) << "going somewhere changes nothing";

    // Opened again, it shows the folder picked last; Cancel leaves the selection.
    FolderNode* before = tree.SelectedNode();
    // Moves the selection away first. The picker can then show Windows again only from what it
    // remembered, not from the folder selected in the tree.
    tree.SelectNode(tree.Computer());
    std::u16string selected;
    DialogScript again;
    again.Then([&](HWND d) {
        HWND list = GetDlgItem(d, IDC_SPECIAL_FOLDER_LIST);
        selected = ListLine(list, static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0)));
        DialogScript::Click(d, IDCANCEL);
    });
    Command(ID_GOTO_SPECIAL_FOLDER);
    Pump();
    EXPECT_TRUE(again.Done());
    EXPECT_EQ(selected, u"Windows");
    EXPECT_EQ(tree.SelectedNode(), tree.Computer());
    // Makes sure the first pick had selected something other than the computer node; otherwise the
    // check that Cancel changes nothing would prove little.
    EXPECT_NE(before, tree.Computer());
}

// Removing a user renumbers the ones after him in the tree and the filters, and the combo box shows
// the list as it is now.
TEST_F(MainFrameDialogs, RemovingAUserRenumbersTheTreeTheFiltersAndTheComboBox) {
    const std::wstring folder = L"C:\\QvFrameDialogsTest2";
    CreateDirectoryW(folder.c_str(), nullptr);
    RestrictionsModel& model = frame->Model();
    ASSERT_TRUE(model.users.AppendUser(u"alice", 1, {}));
    ASSERT_TRUE(model.users.AppendUser(u"bob", 2, {}));
    frame->UserListBar().UsersChanged();
    FolderNode* node = model.tree.FindNode(u"C:\\QvFrameDialogsTest2", true);
    ASSERT_NE(node, nullptr);
    // Bob is user 2 here. His folder access and his filter access are given different values, so
    // each of the two can be recognised after the renumbering.
    node->Item().SetUserAttr(2, AccessReadOnly, 0);
    ASSERT_GT(model.filters.Count(), 0u);
    model.filters.GetFilterRow(0)->item->SetUserAttr(2, AccessNone, 0);

    DialogScript script;
    script.Then([](HWND d) {
        SendDlgItemMessageW(d, IDC_USERMGR_LIST, LB_SETCURSEL, 0, 0);
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_USERMGR_LIST, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_USERMGR_LIST)));
        Press(d, IDC_USERMGR_REMOVE);
        DialogScript::Click(d, IDOK);
    });
    Command(ID_USER_LIST);
    Pump();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.unscripted, 0);
    EXPECT_EQ(model.users.ShownNames(), (std::vector<std::u16string>{u"Default", u"bob"}));
    EXPECT_EQ(ComboLines(frame->UserListBar().Combo()), (std::vector<std::u16string>{u"Default", u"bob"}));
    // With user 1 gone, bob moves from 2 to 1 and takes his attributes along: index 1 now reads
    // read-only, and index 2 reads 0 because no one is left there.
    EXPECT_EQ(node->Item().GetUserAttr(1).access, AccessReadOnly);
    EXPECT_EQ(node->Item().GetUserAttr(2).access, 0);
    EXPECT_EQ(model.filters.GetFilterRow(0)->item->GetUserAttr(1).access, AccessNone);
    RemoveDirectoryW(folder.c_str());
}

}  // namespace
}  // namespace qv::test
