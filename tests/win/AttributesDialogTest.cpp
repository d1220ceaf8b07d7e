#include <windows.h>

#include <gtest/gtest.h>

#include "framework/win/WinPrompts_win.h"
#include "base/win/WinStr.h"
#include "res/resource.h"
#include "support/DialogInput.h"
#include "support/DialogScript.h"
#include "support/HelpRecorder.h"
#include "tree/AttributesDialog.h"
#include "tree/win/AttributesDlg_win.h"

namespace qv::test {
namespace {

const std::vector<std::u16string> kUsers{u"Default", u"alice", u"bob"};

int Sel(HWND d, int id) {
    return static_cast<int>(SendDlgItemMessageW(d, id, CB_GETCURSEL, 0, 0));
}

void Choose(HWND d, int id, int line) {
    SendDlgItemMessageW(d, id, CB_SETCURSEL, static_cast<WPARAM>(line), 0);
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(d, id)));
}

struct AttributesRun {
    WinPrompts prompts;
    std::function<bool(FolderItemData&)> lock;
    bool operator()(AttrItemData& item, std::uint16_t current, bool forFilter = false, bool forRoot = false) {
        return RunAttributesCommand(
            u"Reports", item, forFilter, forRoot, current, kUsers,
            [&](DlgPropModel& m) { return RunAttributesDialog(nullptr, m, prompts, lock); },
            [this] { ++modified; });
    }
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

TEST(AttributesDialog, SwitchingUsersKeepsTheEditedValuesAndOkWritesAllBack) {
    FolderItemData item;
    item.SetUserAttr(2, AccessFull, VisibilityVisible);
    DialogScript script;
    AttributesRun run;
    script.Then([&](HWND d) {
        Choose(d, IDC_ATTR_ACCESS, AccessReadOnly);
        Choose(d, IDC_USER_LIST, 0);
        EXPECT_EQ(Sel(d, IDC_ATTR_ACCESS), 0);
        Choose(d, IDC_ATTR_VISIBILITY, VisibilityHidden);
        Choose(d, IDC_USER_LIST, 2);  // back to bob: his new access is kept in the copy
        EXPECT_EQ(Sel(d, IDC_ATTR_ACCESS), AccessReadOnly);
        EXPECT_EQ(Sel(d, IDC_ATTR_VISIBILITY), VisibilityVisible);
        Choose(d, IDC_USER_LIST, 0);
        // The item itself is untouched until OK.
        EXPECT_EQ(item.GetUserAttr(2), (AttrPair{AccessFull, VisibilityVisible}));
        DialogScript::Click(d, IDOK);
    });
    EXPECT_TRUE(run(item, 2));
    EXPECT_EQ(item.GetUserAttr(2), (AttrPair{AccessReadOnly, VisibilityVisible}));
    EXPECT_EQ(item.GetUserAttr(0), (AttrPair{0, VisibilityHidden}));
    EXPECT_EQ(run.modified, 1);
}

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
        EXPECT_EQ(question.substr(0, 50), u"This will remove the unlocking password (if any) f");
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

TEST(AttributesDialog, LockWithPasswordShowsNoAccessAndEmptyAndHelpAsksForItsPage) {
    FolderItemData item;
    DialogScript script;
    HelpRecorder help;
    AttributesRun run;
    run.lock = [](FolderItemData& copy) {
        copy.SetPasswordCode(77);
        return true;
    };
    script.Then([&](HWND d) {
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_ATTR_LOCK, BN_CLICKED), 0);
        EXPECT_EQ(Sel(d, IDC_ATTR_ACCESS), AccessNone);
        EXPECT_EQ(Sel(d, IDC_ATTR_VISIBILITY), VisibilityEmpty);
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(ID_HELP, BN_CLICKED), 0);
        DialogScript::Click(d, IDOK);
    });
    EXPECT_TRUE(run(item, 1));
    EXPECT_EQ(item.GetUserAttr(1), (AttrPair{AccessNone, VisibilityEmpty}));
    EXPECT_EQ(item.PasswordCode(), 77u);
    EXPECT_EQ(help.ids, std::vector<unsigned>{IDD_ATTRIBUTES});
}

}  // namespace
}  // namespace qv::test
