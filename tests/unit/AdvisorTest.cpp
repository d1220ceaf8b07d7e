/*
 * Checks when DlgAdvisor asks its box and when it answers by itself. The fixture joins an
 * in-memory registry, which keeps the suppressed messages, to a scripted box that records each id
 * it is asked to show. Most tests give the box's answer and the caller's default different values,
 * so the returned number tells which of the two was used.
 */
#include "platform/Advisor.h"

#include <gtest/gtest.h>

#include "platform/MemoryRegistry.h"

namespace qv {
namespace {

constexpr RegRoot kCu = RegRoot::CurrentUser;
const std::u16string kKey = u"Software\\Tessmark\\Quorvane\\Advisor";

class ScriptedBox : public IAdvisorBox {
public:
    // The first field is the answer, the second asks to suppress the message from then on.
    Result next{1, false};
    std::vector<unsigned> shown;
    Result Show(unsigned id, int, int) override {
        shown.push_back(id);
        return next;
    }
};

struct AdvisorFixture : ::testing::Test {
    MemoryRegistry reg;
    ScriptedBox box;
    DlgAdvisor advisor{reg, kCu, kKey, box};
};

TEST_F(AdvisorFixture, ShowsEachKnownTypeAndReturnsTheAnswer) {
    for (int type : {AdvisorNotice, AdvisorWarning3, AdvisorWarning, AdvisorQuestion}) {
        SCOPED_TRACE(type);
        box.shown.clear();
        box.next = {7, false};
        EXPECT_EQ(advisor.Show(1043, type, 0), 7);
        EXPECT_EQ(box.shown.size(), 1u);
    }
    // Type 2 is none of the four above, so the default 9 comes back and the box is not called.
    box.shown.clear();
    EXPECT_EQ(advisor.Show(1043, 2, 9), 9) << "a type the box does not know answers the default";
    EXPECT_TRUE(box.shown.empty());
}

TEST_F(AdvisorFixture, ASuppressedMessageAnswersItsDefaultUntilReset) {
    // Answer 0 against default 1: the first call returns 0 and stores the suppression, the second
    // returns 1 without the box, and after Reset the box's 0 counts again.
    box.next = {0, true};
    EXPECT_EQ(advisor.Show(1035, AdvisorQuestion, 1), 0) << "the answer given while suppressing counts once";
    EXPECT_TRUE(advisor.IsSuppressed(1035));
    EXPECT_FALSE(advisor.IsSuppressed(1043));
    box.shown.clear();
    EXPECT_EQ(advisor.Show(1035, AdvisorQuestion, 1), 1);
    EXPECT_TRUE(box.shown.empty());

    ASSERT_TRUE(advisor.Reset());
    box.next = {0, false};
    EXPECT_EQ(advisor.Show(1035, AdvisorQuestion, 1), 0);
    EXPECT_EQ(box.shown.size(), 1u);
}

TEST_F(AdvisorFixture, SkipAllAnswersDefaultsWithoutShowing) {
    advisor.bSkipAll = true;
    EXPECT_EQ(advisor.Show(1010, AdvisorQuestion, 1), 1);
    EXPECT_EQ(advisor.Show(1044, AdvisorWarning, 0), 0);
    EXPECT_TRUE(box.shown.empty());
}

// The value has the right name, 1043, but is a string, and the name alone must not suppress.
TEST_F(AdvisorFixture, AStoredValueOfAnotherTypeDoesNotSuppress) {
    ASSERT_TRUE(reg.CreateKey(kCu, kKey));
    ASSERT_TRUE(reg.SetValue(kCu, kKey, MakeSzValue(u"1043", u"1")));
    EXPECT_FALSE(advisor.IsSuppressed(1043));
}

TEST_F(AdvisorFixture, AReadOnlyRegistryStillReturnsTheAnswer) {
    // With writes failing from the start the suppression cannot be stored, yet the user's answer 1
    // must win over the default 0.
    reg.FailWritesAfter(0);
    box.next = {1, true};
    EXPECT_EQ(advisor.Show(1003, AdvisorNotice, 0), 1);
    EXPECT_FALSE(advisor.IsSuppressed(1003));
}

}  // namespace
}  // namespace qv
