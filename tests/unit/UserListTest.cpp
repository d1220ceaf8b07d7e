/*
 * Runs UserList against an in-memory attribute store, a fake combo box and scripted dialogs, and
 * checks what the list tells them and in which order. An edit goes through ModifyUserList: the
 * editor gets the named users, answers with names and references to the old entries, and the list
 * then renumbers the store's records to match. The store logs the calls it gets, so the tests
 * clear that log after their setup and compare it with what one action caused. User 0 is the
 * Default entry, which is there from the start and stays through edits and resets.
 */
#include "lists/UserList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakePrompts.h"
#include "tree/AttrItemData.h"
#include "support/UserRecords.h"

namespace qv {
namespace {

// An attribute holder with one item; it records the user operations it was asked for.
struct ItemStore : IUserAttributeStore {
    FilterItemData item;
    std::vector<std::string> log;

    // Changes the real item as well as the log, so a test can check both the call and the records
    // it leaves behind.
    void ResetUser(std::uint16_t user, bool refresh) override {
        item.ResetUser(user);
        log.push_back("reset " + std::to_string(user) + (refresh ? " refresh" : ""));
    }
    void RenumberUser(std::uint16_t oldUser, std::uint16_t newUser) override {
        item.RenumberUser(oldUser, newUser);
        log.push_back(std::to_string(oldUser) + ">" + std::to_string(newUser));
    }
    // Only logged; the item keeps its records, so a copy test can check the request but not copied
    // values.
    void CopyUser(std::uint16_t from, std::uint16_t to) override {
        log.push_back("copy " + std::to_string(from) + ">" + std::to_string(to));
    }
    void RefreshUser(std::uint16_t user) override { log.push_back("refresh " + std::to_string(user)); }
};

struct ComboBox : IUserListView {
    const UserList* list = nullptr;
    std::vector<std::u16string> lines;
    // No test list is this long, so a SelectLine call that never came shows up as a mismatch.
    std::size_t selected = 999;
    // Fetches the names from the list itself, so `list` must be set before the view is attached.
    void UsersChanged() override { lines = list->ShownNames(); }
    void SelectLine(std::size_t position) override { selected = position; }
};

// The editor's answer: for each output item, its name and the position of the input item it came
// from (-1 for an added user).
struct ScriptedEditor : IUserListEditor {
    std::vector<std::pair<std::u16string, int>> answer;
    bool confirm = true;
    std::vector<std::u16string> seen;
    std::vector<std::string>* log = nullptr;  // where the wait cursor's changes are told
    void ShowWait(bool on) override {
        if (log) log->push_back(on ? "wait" : "wait over");
    }
    // Fills `output` even when `confirm` is false, so a cancelled edit also proves that the answer
    // is ignored. A `from` of 0 or more must be a valid position in `input`; it is not checked
    // here.
    bool Edit(const std::vector<UserMgrItem>& input, std::vector<UserMgrItem>& output) override {
        for (const auto& i : input) seen.push_back(i.name);
        for (const auto& [name, from] : answer)
            output.push_back({name, from < 0 ? nullptr : input[from].reference});
        return confirm;
    }
};

class UserListTest : public testing::Test {
protected:
    // Users named in `names` get indexes 1, 2, ...; user i holds the record (i, access i) on the item.
    void SetUsers(std::initializer_list<std::u16string> names) {
        std::uint16_t i = 1;
        for (const auto& n : names) {
            // The index has to equal the entry's position, so this helper works on a list that
            // still holds just the Default entry. A failed ASSERT leaves this helper only, not the
            // calling test.
            ASSERT_TRUE(users.AppendUser(n, i, {}));
            store.item.SetUserAttr(i, static_cast<std::uint8_t>(i), 0);
            ++i;
        }
        // Leaves the log empty, so that a test sees just the calls of the action it checks.
        store.log.clear();
    }

    int modified = 0;
    // Counts how often the list reports a change; the tests expect one report for an edit and none
    // for a selection or a cancelled dialog.
    UserList users{[this] { ++modified; }};
    ItemStore store;
    ComboBox combo;

    void SetUp() override {
        users.AddStore(store);
        // Set before SetView, because UsersChanged reads the names through this pointer.
        combo.list = &users;
        users.SetView(&combo);
    }
};

// The Default entry has three faces: it is stored as ".Default", shown without the dot, and gives
// an empty name when it is the current user.
TEST_F(UserListTest, StartsWithTheDefaultEntryCurrent) {
    EXPECT_EQ(users.UserCount(), 1u);
    EXPECT_EQ(users.At(0).name, u".Default");
    EXPECT_EQ(users.ShownNames(), std::vector<std::u16string>{u"Default"});
    EXPECT_EQ(users.CurrentUser(), 0);
    EXPECT_EQ(users.CurrentUserName(), u"");
}

TEST_F(UserListTest, AppendRefusesAnIndexOtherThanThePosition) {
    // With one entry in the list the next position is 1, so index 2 would leave a gap. The refusal
    // adds nothing, which is why index 1 is still accepted on the next line.
    EXPECT_FALSE(users.AppendUser(u"A", 2, {}));
    EXPECT_TRUE(users.AppendUser(u"A", 1, {}));
    EXPECT_EQ(users.UserCount(), 2u);
}

TEST_F(UserListTest, SelectUserShowsHisValuesWithoutMarkingModified) {
    SetUsers({u"A", u"B"});
    users.SelectUser(2);
    EXPECT_EQ(users.CurrentUser(), 2);
    EXPECT_EQ(users.CurrentUserName(), u"B");
    EXPECT_EQ(combo.selected, 2u);
    // Selecting a user asks the store for a refresh and nothing else; no record changes, so the
    // document is not marked modified.
    EXPECT_EQ(store.log, std::vector<std::string>{"refresh 2"});
    EXPECT_EQ(modified, 0);
}

TEST_F(UserListTest, TheConfirmedEditRunsUnderTheWaitCursor) {
    SetUsers({u"A", u"B"});
    ScriptedEditor editor;
    editor.log = &store.log;
    // Keeps B alone, which was at input position 1, so A (user 1) is removed.
    editor.answer = {{u"B", 1}};
    ASSERT_TRUE(users.ModifyUserList(editor));
    // From the first removal until the views show the new list.
    EXPECT_EQ(store.log,
              (std::vector<std::string>{"wait", "reset 1", "2>3", "3>1", "refresh 0", "wait over"}));

    store.log.clear();
    // An empty answer would remove everyone if it were confirmed, so an empty log shows that the
    // cancel was respected.
    editor.answer.clear();
    editor.confirm = false;
    EXPECT_FALSE(users.ModifyUserList(editor));
    EXPECT_TRUE(store.log.empty()) << "no wait cursor for a cancelled edit";
}

TEST_F(UserListTest, ResetUserListLeavesOnlyTheDefaultEntry) {
    SetUsers({u"A", u"B"});
    // Makes a user current who is about to vanish, so the test also covers the fall back to user
    // 0.
    users.SelectUser(2);
    users.ResetUserList();
    EXPECT_EQ(users.UserCount(), 1u);
    EXPECT_EQ(users.CurrentUser(), 0);
    EXPECT_EQ(combo.lines, std::vector<std::u16string>{u"Default"});
}

// Renumbering runs in two passes so that no user lands on a number another one still holds: first
// the kept users move, in output order, to temporary numbers, then from there to their final ones.
// The temporary range starts at the larger of the old and new entry counts, with the Default entry
// included. Removed users are reset before that.
TEST_F(UserListTest, ModifyUserList) {
    struct Case {
        const char* name;
        std::vector<std::u16string> before;
        std::uint16_t current;
        std::vector<std::pair<std::u16string, int>> answer;
        std::vector<std::u16string> shown;
        std::vector<UserAttr> records;  // on the item, in order; user i started with access i
        std::uint16_t currentAfter;
        std::vector<std::string> renumbering;  // empty: not checked
    };
    // In the first case B (2) is reset. The old list has four entries and the new one three, so
    // temporary numbers start at 4: C goes 3>4>1 and A goes 1>5>2. The records keep their order on
    // the item, so A's comes first as {2, 1, 0}, with its access 1 unchanged. In the case with
    // five output items the new list has six entries, so the range starts at 6 and A goes 1>6>2.
    const Case cases[] = {
        {"reorder and remove",
         {u"A", u"B", u"C"},
         1,
         {{u"C", 2}, {u"A", 0}},
         {u"Default", u"C", u"A"},
         {{2, 1, 0}, {1, 3, 0}},
         2,
         {"reset 2", "3>4", "1>5", "4>1", "5>2"}},
        {"rename keeps the values",
         {u"A", u"B"},
         1,
         {{u"D", 0}, {u"B", 1}},
         {u"Default", u"D", u"B"},
         {{1, 1, 0}, {2, 2, 0}},
         1,
         {}},
        {"added user gets the next index and no record",
         {u"A", u"B"},
         2,
         {{u"A", 0}, {u"B", 1}, {u"E", -1}},
         {u"Default", u"A", u"B", u"E"},
         {{1, 1, 0}, {2, 2, 0}},
         2,
         {"1>4", "2>5", "4>1", "5>2"}},
        {"more output items than old indexes",
         {u"A", u"B"},
         0,
         {{u"X", -1}, {u"A", 0}, {u"Y", -1}, {u"B", 1}, {u"Z", -1}},
         {u"Default", u"X", u"A", u"Y", u"B", u"Z"},
         {{2, 1, 0}, {4, 2, 0}},
         0,
         {"1>6", "2>7", "6>2", "7>4"}},
        {"current user removed: the Default entry becomes current",
         {u"A", u"B", u"C"},
         2,
         {{u"A", 0}, {u"C", 2}},
         {u"Default", u"A", u"C"},
         {{1, 1, 0}, {2, 3, 0}},
         0,
         {}},
        {"no change passes through the temporary range",
         {u"A", u"B"},
         1,
         {{u"A", 0}, {u"B", 1}},
         {u"Default", u"A", u"B"},
         {{1, 1, 0}, {2, 2, 0}},
         1,
         {"1>3", "2>4", "3>1", "4>2"}},
        {"everyone removed", {u"A", u"B"}, 1, {}, {u"Default"}, {}, 0, {"reset 1", "reset 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int changed = 0;
        // Each case gets its own list, store and view instead of the fixture's, so numbers and
        // selections don't carry over.
        UserList list([&] { ++changed; });
        ItemStore items;
        ComboBox box;
        box.list = &list;
        list.AddStore(items);
        list.SetView(&box);
        for (std::size_t i = 0; i < c.before.size(); ++i) {
            const auto index = static_cast<std::uint16_t>(i + 1);
            list.AppendUser(c.before[i], index, {});
            items.item.SetUserAttr(index, static_cast<std::uint8_t>(index), 0);
        }
        list.SelectUser(c.current);
        // Drops the refresh that SelectUser caused, so the log begins with the edit.
        items.log.clear();

        ScriptedEditor editor;
        editor.answer = c.answer;
        ASSERT_TRUE(list.ModifyUserList(editor));
        // The editor is not shown the Default entry, so input position 0 is user 1.
        EXPECT_EQ(editor.seen, c.before);
        EXPECT_EQ(box.lines, c.shown);
        // Indexes stay equal to positions after the edit, as AppendUser also demands.
        for (std::size_t k = 0; k < list.UserCount(); ++k) EXPECT_EQ(list.At(k).index, k);
        EXPECT_EQ(Records(items.item), c.records);
        EXPECT_EQ(list.CurrentUser(), c.currentAfter);
        EXPECT_EQ(box.selected, c.currentAfter);
        // Stops here if the log is empty, since back() and end() - 1 below need at least one
        // element.
        ASSERT_FALSE(items.log.empty());
        EXPECT_EQ(items.log.back(), "refresh " + std::to_string(c.currentAfter));
        if (!c.renumbering.empty()) {
            // The last element is the refresh checked above; what comes before it must be the
            // resets and moves alone.
            EXPECT_EQ(std::vector<std::string>(items.log.begin(), items.log.end() - 1), c.renumbering);
        }
        // One edit reports one change, however many users moved and even if the answer equals the
        // input.
        EXPECT_EQ(changed, 1);
    }
}

TEST_F(UserListTest, ModifyKeepsPermissionsWithTheirUser) {
    SetUsers({u"A", u"B"});
    QV_RESTRICTIONS r;
    r.SetFlag(PermGroupCommon, 0x1, PermRestricted);
    // Restricts B alone, so after the swap the flag must be found at position 1 and A must still
    // have the defaults.
    users.FindUser(2)->restrictions = r;
    ScriptedEditor editor;
    editor.answer = {{u"B", 1}, {u"A", 0}};
    ASSERT_TRUE(users.ModifyUserList(editor));
    EXPECT_EQ(users.At(1).restrictions, r);
    EXPECT_TRUE(users.At(2).restrictions.IsDefault());
}

// The cases share one list, so each of them also relies on the one before having left it
// untouched.
TEST_F(UserListTest, ModifyChangesNothingWhenCancelledOrAnsweredWithBadReferences) {
    SetUsers({u"A", u"B"});
    // A record that is not in the list; a reference to it must make the whole answer fail, the
    // valid entry for A included.
    UserRecord stranger;
    struct Case {
        const char* name;
        bool confirm;
        std::vector<std::pair<std::u16string, int>> answer;
        bool foreign;
    };
    const Case cases[] = {
        {"cancelled", false, {{u"B", 1}}, false},
        {"one entry twice", true, {{u"A", 0}, {u"A2", 0}}, false},
        {"a reference from elsewhere", true, {{u"A", 0}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Adds the foreign reference after the scripted items, because a script can only point at
        // input positions.
        struct Editor : ScriptedEditor {
            const UserRecord* foreign = nullptr;
            bool Edit(const std::vector<UserMgrItem>& input, std::vector<UserMgrItem>& output) override {
                ScriptedEditor::Edit(input, output);
                if (foreign) output.push_back({u"X", foreign});
                return confirm;
            }
        } editor;
        editor.confirm = c.confirm;
        editor.answer = c.answer;
        if (c.foreign) editor.foreign = &stranger;
        EXPECT_FALSE(users.ModifyUserList(editor));
        EXPECT_EQ(users.ShownNames(), (std::vector<std::u16string>{u"Default", u"A", u"B"}));
        EXPECT_EQ(Records(store.item), (std::vector<UserAttr>{{1, 1, 0}, {2, 2, 0}}));
        // The answer is checked before the first reset or move, so a bad one leaves no half-done
        // renumbering.
        EXPECT_TRUE(store.log.empty());
        EXPECT_EQ(modified, 0);
    }
}

TEST_F(UserListTest, ResetUserAttributesClearsOnlyTheCurrentUser) {
    SetUsers({u"A", u"B"});
    // Gives user 0 values of its own, to show that a reset of user 2 leaves them. They are read
    // with GetUserAttr because Records doesn't list them.
    store.item.SetUserAttr(0, 3, 3);
    users.SelectUser(2);
    store.log.clear();
    users.ResetUserAttributes();
    EXPECT_EQ(Records(store.item), (std::vector<UserAttr>{{1, 1, 0}}));
    EXPECT_EQ(store.item.GetUserAttr(0), (AttrPair{3, 3}));
    EXPECT_EQ(store.log, std::vector<std::string>{"reset 2 refresh"});
    EXPECT_EQ(modified, 1);
}

struct ScriptedCopyDialog : ICopyUserDialog {
    IPrompts* prompts = nullptr;
    std::vector<std::pair<std::size_t, std::size_t>> clicks;  // OK presses with (from, to)
    // Not a user in these tests, so values that Run never took from the model are noticed.
    std::uint16_t initialFrom = 99, initialTo = 99;
    std::vector<std::u16string> names;
    bool Run(DlgCopyUserModel& model) override {
        initialFrom = model.from;
        initialTo = model.to;
        names = model.names;
        // Works like a dialog that stays open: a refused OK goes on to the next click, and an
        // accepted one ends the run.
        for (auto [from, to] : clicks)
            if (model.Ok(*prompts, from, to)) return true;
        return false;  // cancelled
    }
};

TEST_F(UserListTest, CopyUserAttributesRefusesTheSameUserAndCopiesAfterOk) {
    SetUsers({u"A", u"B"});
    users.SelectUser(1);
    store.log.clear();
    test::FakeStrings strings{{7035, u"Cannot copy to the same user."}};
    test::FakePrompts prompts(strings);
    ScriptedCopyDialog dialog;
    dialog.prompts = &prompts;
    // The first OK names user 1 twice and is refused with message 7035; the second copies from the
    // Default entry to user 2.
    dialog.clicks = {{1, 1}, {0, 2}};
    ASSERT_TRUE(users.CopyUserAttributes(dialog));
    // Both choices start at the current user, so pressing OK at once would be refused.
    EXPECT_EQ(dialog.initialFrom, 1);
    EXPECT_EQ(dialog.initialTo, 1);
    EXPECT_EQ(dialog.names, (std::vector<std::u16string>{u"Default", u"A", u"B"}));
    ASSERT_EQ(prompts.AskedIds(), std::vector<unsigned>{7035});
    EXPECT_EQ(prompts.asked[0].style, unsigned{MbOk});
    // The refused click left no trace in the store, and `modified` counts the accepted copy alone.
    EXPECT_EQ(store.log, std::vector<std::string>{"copy 0>2"});
    EXPECT_EQ(modified, 1);
}

TEST_F(UserListTest, CopyUserAttributesCancelledChangesNothing) {
    SetUsers({u"A"});
    test::FakeStrings strings;
    test::FakePrompts prompts(strings);
    ScriptedCopyDialog dialog;
    dialog.prompts = &prompts;
    // The dialog has no clicks, so Run returns false without calling Ok.
    EXPECT_FALSE(users.CopyUserAttributes(dialog));
    EXPECT_TRUE(store.log.empty());
    EXPECT_EQ(modified, 0);
}

}  // namespace
}  // namespace qv
