// The three-state check list's rules: which picture a row shows for a state, which state a picture
// reads as, and how a click advances a row. The list control applies them; the permission pages
// give the pictures their meaning.
#pragma once

namespace qv {

// The five state pictures, in the order of the picture strip; 0 is no picture.
enum CheckPicture : int {
    PicNone = 0,
    PicRestricted = 1,           // red cross
    PicInheritedRestricted = 2,  // grey cross
    PicInheritedNotSet = 3,      // grey checkered square
    PicInheritedPermitted = 4,   // grey check
    PicPermitted = 5,            // green check
};

// Row states as the list's users read and set them.
enum CheckState : int { CheckOff = 0, CheckOn = 1, CheckInherited = 2 };

// 1 for the green check, 2 for any of the three grey pictures, otherwise 0.
int CheckStateOfPicture(int picture);

// The picture for a state. For state 2 the owner answers which grey picture applies (the answer is
// preset to 2): 0 the grey cross, 1 the grey check, 2 the checkered square, anything else none.
int PictureForCheckState(int state, int ownerAnswer);

// A click on a row's picture or the space bar: 0 -> 1 -> 2 -> 0.
int NextCheckState(int state);

}  // namespace qv
