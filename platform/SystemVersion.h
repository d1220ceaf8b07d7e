// Which Windows the program runs on, as far as portable decisions depend on it (default lists,
// filter tags, buffer sizes). The Windows program asks the helper library once and passes the
// result down.
#pragma once

namespace qv {

struct SystemVersion {
    bool winNT = true;   // the NT family; false for the 95/98/Me family
    bool win2K = false;  // Windows 2000 exactly
};

}  // namespace qv

namespace qv {

// The helper library's version tests, decided from the version numbers Windows reports.
// WinNT4, Win2K and WinXP are true on exactly that release (XP includes its 64-bit edition and
// Server 2003, 5.2); WinVista is true on Vista and every later release.
struct WindowsVersion {
    bool winNT = false;
    bool winNT4 = false;
    bool win2K = false;
    bool winXP = false;
    bool winVista = false;
};

constexpr WindowsVersion ClassifyWindowsVersion(unsigned major, unsigned minor, bool ntPlatform) {
    WindowsVersion v;
    v.winNT = ntPlatform;
    if (!ntPlatform) return v;
    v.winNT4 = major == 4;
    v.win2K = major == 5 && minor == 0;
    v.winXP = major == 5 && (minor == 1 || minor == 2);
    v.winVista = major >= 6;
    return v;
}

}  // namespace qv
