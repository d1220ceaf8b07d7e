/*
 * Converts stored settings into what the Settings pages show and back, and decides which controls
 * are enabled and whether a hot key is accepted. Nothing here touches a window or keeps state, so
 * the pages can call it in any order.
 */
#include "dialogs/SettingsPages.h"

#include "res/resource.h"

namespace qv {
namespace {

// Unlisted places are zero-filled and the first zero ends the list; the six taskbar controls leave
// exactly one for it.
constexpr SettingsEnableRule kRules[] = {
    {IDC_ENABLE_AT_STARTUP,
     {IDC_SCREENSAVER, IDC_SCREENSAVER_SECS, IDC_SCREENSAVER_SPIN, IDC_SCREENSAVER_LABEL}},
    {IDC_REMEMBER_PASSWORD, {IDC_PASSWORD_MINUTES, IDC_PASSWORD_MINUTES_SPIN, IDC_PASSWORD_MINUTES_LABEL}},
    {IDC_USE_HOT_KEY, {IDC_HOT_KEY}},
    {IDC_TASKBAR_ICON,
     {IDC_TASKBAR_FLASH, IDC_TASKBAR_HIDE, IDC_TASKBAR_LOW_COLOR, IDC_TASKBAR_MENU_LABEL, IDC_TASKBAR_OPEN,
      IDC_TASKBAR_CLOSE}},
    {IDC_CHECK_UPDATES, {IDC_UPDATE_FREQUENCY}},
};

}  // namespace

std::vector<SettingsCheck> SettingsChecks(SettingsPage page) {
    std::vector<SettingsCheck> checks;
    for (const SettingsBit& b : SettingsBits())
        if (b.page == static_cast<std::uint32_t>(page)) checks.push_back({b.control, b.field});
    return checks;
}

std::span<const SettingsEnableRule> SettingsEnableRules() {
    return kRules;
}

// The complement keeps the seconds while the option is off: 600 is stored as -601, and ~(-601)
// gives 600 back. Zero works too, since off with 0 is stored as -1.
ScreenSaverShown ShowScreenSaver(std::int32_t stored) {
    return stored >= 0 ? ScreenSaverShown{true, stored} : ScreenSaverShown{false, ~stored};
}

std::int32_t StoreScreenSaver(bool on, std::int32_t seconds) {
    return on ? seconds : ~seconds;
}

// Virtual key 0x51 with Ctrl (0x2) packs to 0x0251.
std::uint16_t PackHotKey(std::uint16_t vk, std::uint16_t modifiers) {
    return static_cast<std::uint16_t>(((modifiers & 0xFF) << 8) | (vk & 0xFF));
}

void UnpackHotKey(std::uint16_t packed, std::uint16_t& vk, std::uint16_t& modifiers) {
    vk = packed & 0xFF;
    modifiers = static_cast<std::uint16_t>(packed >> 8);
}

bool HotKeyAcceptable(bool useHotKey, std::uint16_t vk, std::uint16_t modifiers) {
    // The hot-key control's flags: Shift 0x1, Ctrl 0x2, Alt 0x4; 0x8 marks an extended key.
    constexpr std::uint16_t kShiftCtrlAlt = 0x1 | 0x2 | 0x4;
    return !useHotKey || (vk != 0 && (modifiers & kShiftCtrlAlt) != 0);
}

// With both boxes checked or both clear, neither is disabled.
LockChoiceEnables LockChoices(bool autoLockChecked, bool promptToLockChecked) {
    if (autoLockChecked != promptToLockChecked) return {autoLockChecked, promptToLockChecked};
    return {true, true};
}

}  // namespace qv
