/*
 * Checks how QV_RESTRICTIONS keeps three-valued permission flags in pairs of words. An even group
 * number g, from 0 to 8, owns words[g] for restricted bits and words[g + 1] for permitted bits; a
 * flag with neither bit reads as not set. The tests go from single flags through SetFlag and
 * GetFlag to refused arguments and words filled in directly, and end with SetMaskedFlags, which
 * lays one record over another.
 */
#include "platform/Restrictions.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(Restrictions, NewRecordHasEveryFlagNotSet) {
    QV_RESTRICTIONS r;
    EXPECT_TRUE(r.IsDefault());
    for (unsigned g = 0; g < 10; g += 2) EXPECT_EQ(r.GetFlag(g, 0x80000000u), PermNotSet);
}

TEST(Restrictions, SetFlagStoresEachValueAndTouchesNothingElse) {
    for (unsigned g : {0u, 2u, 4u, 6u, 8u}) {
        for (unsigned v : {0u, 1u, 2u}) {
            SCOPED_TRACE(testing::Message() << "group " << g << " value " << v);
            QV_RESTRICTIONS r;
            r.SetFlag(g, 0x4, 1);  // a prior value is replaced
            ASSERT_TRUE(r.SetFlag(g, 0x4, v));
            EXPECT_EQ(r.GetFlag(g, 0x4), v);
            EXPECT_EQ(r.GetFlag(g, 0x8), PermNotSet);
            for (unsigned other = 0; other < 10; other += 2) {
                if (other != g) {
                    EXPECT_EQ(r.GetFlag(other, 0x4), PermNotSet);
                }
            }
            // Storing not set must also clear the 1 stored just before, so the record counts as
            // default again.
            EXPECT_EQ(r.IsDefault(), v == PermNotSet);
        }
    }
}

TEST(Restrictions, CodingInsideAGroup) {
    QV_RESTRICTIONS r;
    r.SetFlag(PermGroupAdvanced, 0x1, PermRestricted);
    r.SetFlag(PermGroupAdvanced, 0x2, PermPermitted);
    EXPECT_EQ(r.words[6], 0x1u);  // restricted bits
    EXPECT_EQ(r.words[7], 0x2u);  // permitted bits
}

// An odd number would point at the second word of a pair, and 10 is past the last group. A refused
// call leaves the record as it was.
TEST(Restrictions, RefusesUnknownGroupsAndValues) {
    QV_RESTRICTIONS r;
    EXPECT_FALSE(r.SetFlag(1, 0x1, PermRestricted));
    EXPECT_FALSE(r.SetFlag(10, 0x1, PermRestricted));
    EXPECT_FALSE(r.SetFlag(0, 0x1, 3));
    EXPECT_TRUE(r.IsDefault());
    EXPECT_EQ(r.GetFlag(3, 0x1), PermNotSet);
}

// Words filled in directly can hold both bits of a flag, and then the restriction wins.
TEST(Restrictions, BothBitsFromAFileReadAsRestricted) {
    QV_RESTRICTIONS r;
    r.words[0] = 0x1;
    r.words[1] = 0x1;
    EXPECT_EQ(r.GetFlag(0, 0x1), PermRestricted);
}

TEST(Restrictions, SetMaskedFlagsLetsEveryFlagSetInTheOtherOverride) {
    struct Case {
        unsigned base, over, expected;
    };
    const Case cases[] = {
        {PermPermitted, PermNotSet, PermPermitted},     {PermRestricted, PermNotSet, PermRestricted},
        {PermNotSet, PermNotSet, PermNotSet},           {PermPermitted, PermRestricted, PermRestricted},
        {PermRestricted, PermPermitted, PermPermitted}, {PermNotSet, PermPermitted, PermPermitted},
    };
    // User 0's record with one flag per case in every group, and a user's record over it.
    QV_RESTRICTIONS user0, user;
    for (unsigned g = 0; g < 10; g += 2) {
        for (unsigned i = 0; i < std::size(cases); ++i) {
            // Case i uses bit 1 << i, so all six cases share one word pair and must not disturb
            // each other.
            user0.SetFlag(g, 1u << i, cases[i].base);
            user.SetFlag(g, 1u << i, cases[i].over);
        }
    }
    QV_RESTRICTIONS merged = user0;
    merged.SetMaskedFlags(user);
    for (unsigned g = 0; g < 10; g += 2) {
        for (unsigned i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(merged.GetFlag(g, 1u << i), cases[i].expected);
    }
}

TEST(Restrictions, SetMaskedFlagsNormalisesAFlagWithBothBits) {
    QV_RESTRICTIONS base, over;
    base.SetFlag(0, 0x1, PermPermitted);
    // The doubled flag counts as restricted, so the merge must also clear the permitted bit that
    // base had.
    over.words[0] = over.words[1] = 0x1;
    base.SetMaskedFlags(over);
    EXPECT_EQ(base.words[0], 0x1u);
    EXPECT_EQ(base.words[1], 0x0u);
}

}  // namespace
}  // namespace qv
