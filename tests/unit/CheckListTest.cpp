/*
 * Checks the translation between the picture a row shows and its check state in both directions,
 * and that the states cycle through 0, 1, 2 and back to 0.
 */
#include "framework/CheckList.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(CheckList, PictureReadsAsState) {
    // Indexed by picture number: 2, 3 and 4 all read as inherited, only 5 as on.
    const int expected[] = {CheckOff,       CheckOff, CheckInherited, CheckInherited,
                            CheckInherited, CheckOn,  CheckOff};
    for (int picture = 0; picture <= 6; ++picture)
        EXPECT_EQ(CheckStateOfPicture(picture), expected[picture]) << picture;
}

TEST(CheckList, StateShowsPicture) {
    struct Case {
        int state, answer, picture;
    };
    // The answer matters only in state 2, where it picks the grey picture; there 3 and -1, outside
    // 0 to 2, give no picture.
    const Case cases[] = {{0, 2, PicRestricted},
                          {1, 0, PicPermitted},
                          {2, 0, PicInheritedRestricted},
                          {2, 1, PicInheritedPermitted},
                          {2, 2, PicInheritedNotSet},
                          {2, 3, PicNone},
                          {2, -1, PicNone},
                          {0, 1, PicRestricted}};
    for (const Case& c : cases)
        EXPECT_EQ(PictureForCheckState(c.state, c.answer), c.picture) << c.state << " " << c.answer;
}

TEST(CheckList, CycleAndRoundTrip) {
    EXPECT_EQ(NextCheckState(0), 1);
    EXPECT_EQ(NextCheckState(1), 2);
    EXPECT_EQ(NextCheckState(2), 0);
    // Every state a row can be set to reads back as itself (state 2 whatever grey picture it shows).
    for (int state : {0, 1, 2})
        for (int answer : {0, 1, 2})
            EXPECT_EQ(CheckStateOfPicture(PictureForCheckState(state, answer)), state);
}

}  // namespace
}  // namespace qv
