// The rules inside the Settings dialog's pages: which check box shows which field, which controls
// a check box enables, the screen-saver value's complement and the hot key's packing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "app/SettingsCommand.h"

namespace qv {

enum SettingsPage : int {
    PageProtection = 0,
    PageOptions,
    PageHotKey,
    PageTaskbarIcon,
    PageMisc,
    kSettingsPageCount
};

// One check box and the field it shows (inverted bits are held in the fields as shown).
struct SettingsCheck {
    int control;
    bool SettingsDialogFields::*field;
};

// The check boxes of a page, in the page's order, from the command's table of check boxes.
std::vector<SettingsCheck> SettingsChecks(SettingsPage page);

// The screen-saver value: seconds while the option is on, their bitwise complement while it is off.
struct ScreenSaverShown {
    bool on;
    std::int32_t seconds;
};
ScreenSaverShown ShowScreenSaver(std::int32_t stored);
std::int32_t StoreScreenSaver(bool on, std::int32_t seconds);

// The hot key field's value: the virtual key in the low byte, the modifier flags (Shift 0x1, Ctrl
// 0x2, Alt 0x4, extended 0x8) in the high byte.
std::uint16_t PackHotKey(std::uint16_t vk, std::uint16_t modifiers);
void UnpackHotKey(std::uint16_t packed, std::uint16_t& vk, std::uint16_t& modifiers);
// The largest values the numeric boxes take.
inline constexpr int kScreenSaverSecondsMax = 32000;
inline constexpr unsigned kPasswordMinutesMax = 9999;

// Leaving the page: while the hot key is used it needs a key and one of Shift, Ctrl and Alt (else
// message 7047); the extended-key flag alone (Delete, an arrow) is no modifier.
bool HotKeyAcceptable(bool useHotKey, std::uint16_t vk, std::uint16_t modifiers);

// Options page: of auto-lock and prompt-to-lock, when exactly one is checked the other is disabled.
struct LockChoiceEnables {
    bool autoLock;
    bool promptToLock;
};
LockChoiceEnables LockChoices(bool autoLockChecked, bool promptToLockChecked);

// Which controls a check box enables: the controls enabled exactly when `control` is checked.
struct SettingsEnableRule {
    int control;
    int enables[7];  // 0 ends the list
};
std::span<const SettingsEnableRule> SettingsEnableRules();

}  // namespace qv
