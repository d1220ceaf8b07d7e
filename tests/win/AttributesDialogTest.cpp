/*
 * Runs the modal Attributes dialog with scripted input and checks what it shows and what it leaves
 * in the item. A test queues its steps on a DialogScript before it starts the command, because the
 * modal call does not return until the dialog is closed; the steps then get the window handles in
 * turn. What the steps see while a window is open goes into locals or is checked on the spot, and
 * the item, the returned value and the count of modifications are checked afterwards. The last
 * test sends the same command to the program's main window instead of calling it directly.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "framework/win/WinPrompts_win.h"
#include "base/win/WinStr.h"
#include "res/resource.h"
#include "support/AppFixture.h"
#include "support/DialogInput.h"
#include "support/DialogScript.h"
#include "support/HelpRecorder.h"
#include "tree/AttributesDialog.h"
#include "tree/win/AttributesDlg_win.h"

namespace qv::test {
namespace {

// The position in this list is the user number that the item's attributes are stored under, so 0
// is Default, 1 is alice and 2 is bob.
const std::vector<std::u16string> kUsers{u"Default", u"alice", u"bob"};

// Gives -1 (CB_ERR) when no line is selected, which is also the value that result variables start
// with below.
int Sel(HWND d, int id) {
    return static_cast<int>(SendDlgItemMessageW(d, id, CB_GETCURSEL, 0, 0));
}

void Choose(HWND d, int id, int line) {
    SendDlgItemMessageW(d, id, CB_SETCURSEL, static_cast<WPARAM>(line), 0);
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(d, id)));
}

// Stands in for the caller of the command: it passes a dialog without an owner window and returns
// the command's own result, which the tests expect to be true after OK and false after Cancel.
struct AttributesRun {
    WinPrompts prompts;
    bool operator()(AttrItemData& item, std::uint16_t current, bool forFilter = false, bool forRoot = false) {
        return RunAttributesCommand(
            u"Reports", item, forFilter, forRoot, current, kUsers,
            [&](DlgPropModel& m) { return RunAttributesDialog(nullptr, m, prompts, nullptr); },
            [this] { ++modified; });
    }
    // A count instead of a flag, so that a second notification for one OK would be noticed.
    int modified = 0;
};

TEST(AttributesDialog, OpensWithTheCurrentUsersOwnValues) {
    struct Case {
        std::uint16_t current;
        int access, visibility;
    };
    // The Default entry has values; bob has none of his own and shows "Default" twice.
    const Case cases[] = {{1, AccessReadOnly, VisibilityHidden}, {2, 0, 0}, {0, AccessNone, VisibilityEmpty}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        FolderItemData item;
        item.SetUserAttr(0, AccessNone, VisibilityEmpty);
        item.SetUserAttr(1, AccessReadOnly, VisibilityHidden);
        DialogScript script;
        AttributesRun run;
        script.Then([&](HWND d) {
            EXPECT_EQ(WindowText(d), u"Attributes of 'Reports'");
            EXPECT_EQ(Sel(d, IDC_USER_LIST), c.current);
            EXPECT_EQ(Sel(d, IDC_ATTR_ACCESS), c.access);
            EXPECT_EQ(Sel(d, IDC_ATTR_VISIBILITY), c.visibility);
            if (c.access == 0) {
                EXPECT_EQ(DialogScript::Text(d, IDC_ATTR_ACCESS), u"Default");
            }
            if (c.current == 1) SaveScreenshot(d, "attributes");
            DialogScript::Click(d, IDCANCEL);
        });
        EXPECT_FALSE(run(item, c.current));
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(run.modified, 0);
    }
}

// Edits two users in one dialog session, going back and forth, to show that the edits live in a
// copy until OK.
TEST(AttributesDialog, SwitchingUsersKeepsTheEditedValuesAndOkWritesAllBack) {
    FolderItemData item;
    item.SetUserAttr(2, AccessFull, VisibilityVisible);
    DialogScript script;
    AttributesRun run;
    script.Then([&](HWND d) {
        // Bob opens with Full and Visible; only his access changes here, so his pair should end as
        // ReadOnly and Visible.
        Choose(d, IDC_ATTR_ACCESS, AccessReadOnly);
        Choose(d, IDC_USER_LIST, 0);
        EXPECT_EQ(Sel(d, IDC_ATTR_ACCESS), 0);
        Choose(d, IDC_ATTR_VISIBILITY, VisibilityHidden);
        Choose(d, IDC_USER_LIST, 2);  // back to bob: his new access is kept in the copy
        EXPECT_EQ(Sel(d, IDC_ATTR_ACCESS), AccessReadOnly);
        EXPECT_EQ(Sel(d, IDC_ATTR_VISIBILITY), VisibilityVisible);
        // OK is pressed with Default selected, so bob's change can reach the item only if values
        // of users not on screen are written too.
        Choose(d, IDC_USER_LIST, 0);
        // The item itself is untouched until OK.
        EXPECT_EQ(item.GetUserAttr(2), (AttrPair{AccessFull, VisibilityVisible}));
        DialogScript::Click(d, IDOK);
    });
    EXPECT_TRUE(run(item, 2));
    EXPECT_EQ(item.GetUserAttr(2), (AttrPair{AccessReadOnly, VisibilityVisible}));
    // Default's access was never touched and stays 0, next to the visibility chosen for it.
    EXPECT_EQ(item.GetUserAttr(0), (AttrPair{0, VisibilityHidden}));
    // Two users changed, yet the command reports one modification.
    EXPECT_EQ(run.modified, 1);
}

// The question after Reset is answered with OK in both rounds; only the button that closes the
// dialog itself differs.
TEST(AttributesDialog, ResetThenOkClearsEverythingResetThenCancelChangesNothing) {
    for (int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        FolderItemData item;
        item.SetUserAttr(0, AccessReadOnly, 0);
        item.SetUserAttr(2, AccessNone, VisibilityHidden);
        item.SetPasswordCode(0x1234);
        DialogScript script;
        AttributesRun run;
        std::u16string question;
        int user = -1, access = -1, visibility = -1;
        script.Then([&](HWND d) {
            DialogScript::Click(d, IDC_ATTR_RESET);
            // Reset brings up a question that the second step answers, so the boxes are read
            // later, once they show the result of that answer.
            RunLater(d, [&, d] {
                user = Sel(d, IDC_USER_LIST);
                access = Sel(d, IDC_ATTR_ACCESS);
                visibility = Sel(d, IDC_ATTR_VISIBILITY);
                DialogScript::Click(d, button);
            });
        });
        script.Then([&](HWND box) {
            question = DialogScript::MessageText(box);
            DialogScript::Click(box, IDOK);
        });
        EXPECT_EQ(run(item, 2), button == IDOK);
        EXPECT_TRUE(script.Done());
        // The first 50 characters are enough to recognise the question, and they end inside a word
        // on purpose of the count: the last one is the "f" after "(if any) ".
        EXPECT_EQ(question.substr(0, 50), u"This will remove the unlocking password (if any) f");
        // The dialog was opened for user 2, so the 0 shows that Reset also moves the selection to
        // Default.
        EXPECT_EQ(user, 0);
        EXPECT_EQ(access, 0);
        EXPECT_EQ(visibility, 0);
        if (button == IDOK) {
            EXPECT_TRUE(item.IsDefault());
            EXPECT_EQ(item.PasswordCode(), 0u);
        } else {
            EXPECT_EQ(item.GetUserAttr(2), (AttrPair{AccessNone, VisibilityHidden}));
            EXPECT_EQ(item.GetUserAttr(0), (AttrPair{AccessReadOnly, 0}));
            EXPECT_EQ(item.PasswordCode(), 0x1234u);
        }
    }
}

// A plain folder may change both, a filter neither, and the root only its visibility.
TEST(AttributesDialog, WhatAFilterAndTheComputerNodeMayChange) {
    struct Case {
        bool forFilter, forRoot, lockEnabled, visibilityEnabled;
    };
    const Case cases[] = {
        {false, false, true, true}, {true, false, false, false}, {false, true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.forFilter << c.forRoot);
        FilterItemData filter;
        FolderItemData folder;
        // The cast gives both branches of the conditional the base type, so the reference binds to
        // the chosen object itself and not to a copy.
        AttrItemData& item = c.forFilter ? static_cast<AttrItemData&>(filter) : folder;
        DialogScript script;
        AttributesRun run;
        script.Then([&](HWND d) {
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, IDC_ATTR_LOCK)) != 0, c.lockEnabled);
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, IDC_ATTR_VISIBILITY)) != 0, c.visibilityEnabled);
            DialogScript::Click(d, IDCANCEL);
        });
        run(item, 0, c.forFilter, c.forRoot);
        EXPECT_TRUE(script.Done());
    }
}

// Alt+Enter on a folder of the running program's tree, then Lock with Password inside the dialog:
// the real password prompt opens over the Attributes dialog, the dialog shows No access and Empty,
// and only its OK stores them with the password (a Desktop.ini in the folder then becomes a
// read-only file node); Cancel leaves the folder, the tree and the document as they were.
class AttributesDialogLock : public AppFixture {};

TEST_F(AttributesDialogLock, LockInsideTheDialogWaitsForOkAndThePromptIsTheDialogs) {
    CreateDirectoryW(L"C:\\QvAttrLock", nullptr);
    {
        HANDLE ini = CreateFileW(L"C:\\QvAttrLock\\Desktop.ini", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        CloseHandle(ini);
    }
    FolderTree& tree = frame->Model().tree;
    // Cancel goes first because it must leave the folder at its defaults, which the OK round then
    // starts from.
    for (int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        FolderNode* node = tree.FindNode(u"C:\\QvAttrLock", true);
        ASSERT_NE(node, nullptr);
        tree.SelectNode(node);
        Pump();
        // Taken after the selection has been processed, so a difference later comes from the
        // command and not from selecting the node.
        const std::size_t nodes = tree.NodeCount();
        const bool modifiedBefore = doc->IsModified();
        DialogScript script;
        HelpRecorder help;
        HWND attributes = nullptr;
        HWND promptOwner = nullptr;
        bool attributesEnabled = true;
        int access = -1, visibility = -1;
        // A pair that is not zero, so the IsZero check below fails if the step that fills it never
        // runs.
        AttrPair beforeOk{9, 9};
        script.Then([&](HWND d) {
            attributes = d;
            DialogScript::Click(d, IDC_ATTR_LOCK);
            // The click on Lock opens the password prompt, which the second step fills in; this
            // part reads the dialog after the prompt has done its work and before the final
            // button.
            RunLater(d, [&, d] {
                access = Sel(d, IDC_ATTR_ACCESS);
                visibility = Sel(d, IDC_ATTR_VISIBILITY);
                beforeOk = node->Item().GetUserAttr(frame->Model().users.CurrentUser());
                // Asked for once the prompt is gone, so the recorder must hold the Attributes
                // dialog's id and no other.
                SendMessageW(d, WM_COMMAND, MAKEWPARAM(ID_HELP, BN_CLICKED), 0);
                SaveScreenshot(d, "attributes-locked");
                DialogScript::Click(d, button);
            });
        });
        script.Then([&](HWND prompt) {
            promptOwner = GetWindow(prompt, GW_OWNER);
            // A modal dialog disables its owner while it is open, so this has to be read before
            // the prompt is closed.
            attributesEnabled = IsWindowEnabled(attributes) != 0;
            DialogScript::SetText(prompt, IDC_PW_NEW, u"pw");
            DialogScript::SetText(prompt, IDC_PW_CONFIRM, u"pw");
            DialogScript::Click(prompt, IDOK);
        });
        // SendMessage comes back only after the command and its nested dialogs have ended; the
        // Pump that follows handles what they left in the queue.
        SendMessageW(frame->Hwnd(), WM_COMMAND, ID_MODIFY_ATTRIBUTES, 0);  // Alt+Enter
        Pump();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.unscripted, 0);
        EXPECT_EQ(promptOwner, attributes) << "the password prompt belongs to the Attributes dialog";
        EXPECT_FALSE(attributesEnabled) << "which waits behind it";
        EXPECT_EQ(access, AccessNone);
        EXPECT_EQ(visibility, VisibilityEmpty);
        EXPECT_TRUE(beforeOk.IsZero()) << "nothing reaches the folder before OK";
        EXPECT_EQ(help.ids, std::vector<unsigned>{IDD_ATTRIBUTES});
        FolderNode* ini = tree.FindNode(u"C:\\QvAttrLock\\Desktop.ini", false);
        if (button == IDCANCEL) {
            EXPECT_TRUE(node->Item().IsDefault());
            EXPECT_EQ(node->Item().PasswordCode(), 0u) << "no folder locked without its password";
            EXPECT_EQ(tree.NodeCount(), nodes);
            EXPECT_EQ(ini, nullptr);
            EXPECT_EQ(doc->IsModified(), modifiedBefore);
        } else {
            EXPECT_NE(node->Item().PasswordCode(), 0u);
            EXPECT_EQ(node->Item().GetUserAttr(frame->Model().users.CurrentUser()),
                      (AttrPair{AccessNone, VisibilityEmpty}));
            ASSERT_NE(ini, nullptr);
            // The file node has its read-only access under user 0, while the folder's new pair is
            // stored under the current user.
            EXPECT_EQ(ini->Item().GetUserAttr(0).access, AccessReadOnly);
            EXPECT_TRUE(doc->IsModified());
        }
    }
    // The file goes first, because RemoveDirectoryW removes only an empty folder.
    DeleteFileW(L"C:\\QvAttrLock\\Desktop.ini");
    RemoveDirectoryW(L"C:\\QvAttrLock");
}

}  // namespace
}  // namespace qv::test
