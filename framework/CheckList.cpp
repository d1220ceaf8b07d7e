/*
 * Maps between row states and pictures by plain value tests, with no state of its own.
 */
#include "framework/CheckList.h"

namespace qv {

int CheckStateOfPicture(int picture) {
    if (picture == PicPermitted) return CheckOn;
    // Relies on the three grey pictures having consecutive values, 2 to 4.
    if (picture >= PicInheritedRestricted && picture <= PicInheritedPermitted) return CheckInherited;
    return CheckOff;
}

int PictureForCheckState(int state, int ownerAnswer) {
    switch (state) {
        case CheckOff:
            return PicRestricted;
        case CheckOn:
            return PicPermitted;
        // CheckInherited and any value outside the enum go on to the owner's answer.
        default:
            break;
    }
    switch (ownerAnswer) {
        case 0:
            return PicInheritedRestricted;
        case 1:
            return PicInheritedPermitted;
        case 2:
            return PicInheritedNotSet;
        default:
            return PicNone;
    }
}

int NextCheckState(int state) {
    return state == CheckOff ? CheckOn : state == CheckOn ? CheckInherited : CheckOff;
}

}  // namespace qv
