/*
 * Checks the model behind the user manager dialog without a window: which names it accepts, what
 * it asks when it refuses one, and how the selection follows changes to the lines. Rename, Move
 * and Remove act on the selected line, so a test calls Select first. Each line carries a reference
 * to its user record, which has to travel with it.
 */
#include "lists/UserMgrDialog.h"

#include <gtest/gtest.h>

#include "FakePrompts.h"

namespace qv {
namespace {

// A name may have 1 to 63 characters and must differ from the other lines in more than case.
TEST(DlgUserMgrModel, NameChecks) {
    struct Case {
        std::u16string name;
        bool renameOfLine1;
        std::vector<unsigned> asked;
        bool accepted;
    };
    const Case cases[] = {
        {u"", false, {DlgUserMgrModel::kMsgEmpty}, false},
        {std::u16string(63, u'n'), false, {}, true},
        {std::u16string(64, u'n'), false, {DlgUserMgrModel::kMsgTooLong}, false},
        {u"ANNA", false, {DlgUserMgrModel::kMsgDuplicate}, false},
        {u"BOB", true, {}, true},  // a rename may change only the case of its own name
        {u"anna", true, {DlgUserMgrModel::kMsgDuplicate}, false},
    };
    for (const Case& c : cases) {
        CompiledStrings strings;
        test::FakePrompts prompts(strings);
        DlgUserMgrModel m({{u"Anna", nullptr}, {u"Bob", nullptr}});
        bool ok;
        if (c.renameOfLine1) {
            m.Select(1);
            ok = m.Rename(prompts, c.name);
        } else {
            ok = m.Add(prompts, c.name);
        }
        EXPECT_EQ(ok, c.accepted);
        EXPECT_EQ(prompts.AskedIds(), c.asked);
        if (!c.asked.empty() && c.asked[0] == DlgUserMgrModel::kMsgDuplicate) {
            EXPECT_EQ(m.Selection(), 0u);  // the line with that name
        }
        // Only an accepted Add makes a third line; renames and refusals leave two.
        EXPECT_EQ(m.Items().size(), c.accepted && !c.renameOfLine1 ? 3u : 2u);
    }
}

TEST(DlgUserMgrModel, RemoveAndMoveKeepReferences) {
    // The lines point to these records, so the checks compare addresses, not names.
    const UserRecord a{u"a", 1, {}}, b{u"b", 2, {}}, c{u"c", 3, {}};
    DlgUserMgrModel m({{u"a", &a}, {u"b", &b}, {u"c", &c}});
    m.Select(2);
    m.Move(true);  // last line: nothing
    EXPECT_EQ(m.Items()[2].reference, &c);
    m.Move(false);
    EXPECT_EQ(m.Items()[1].reference, &c);
    EXPECT_EQ(m.Selection(), 1u);
    m.Select(2);
    m.Remove();
    EXPECT_EQ(m.Selection(), 1u);  // the new last line
    ASSERT_EQ(m.Items().size(), 2u);
    EXPECT_EQ(m.Items()[0].reference, &a);
    EXPECT_EQ(m.Items()[1].reference, &c);
}

}  // namespace
}  // namespace qv
