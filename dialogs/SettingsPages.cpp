#include "dialogs/SettingsPages.h"

#include "res/resource.h"

namespace qv {
namespace {

using F = SettingsDialogFields;

constexpr SettingsCheck kProtection[] = {
    {IDC_ENABLE_AT_STARTUP, &F::enableAtWindowsStartup}, {IDC_REMOVABLE_DRIVES, &F::removableDrives},
    {IDC_ENABLE_PERMISSIONS, &F::enablePermissions},     {IDC_PROTECT_DRIVER, &F::protectFromTaskManager},
    {IDC_PROTECT_PROMPTS, &F::protectPasswordPrompts},   {IDC_SHELL_MENU, &F::shellMenuCommands},
};
constexpr SettingsCheck kOptions[] = {
    {IDC_NO_PASSWORD_PROMPTS, &F::noPasswordPrompts},
    {IDC_NO_ASK_WHEN_LOCKING, &F::noPasswordWhenLocking},
    {IDC_CLEAN_HISTORY, &F::cleanHistoryLists},
    {IDC_NO_OPEN_NO_ACCESS, &F::noOpeningNoAccessFolders},
    {IDC_UNLOCK_ALL_USERS, &F::unlockForAllUsers},
    {IDC_REMEMBER_PASSWORD, &F::rememberPassword},
    {IDC_AUTO_LOCK, &F::autoLockOnClose},
    {IDC_PROMPT_TO_LOCK, &F::promptToLockOnClose},
};
constexpr SettingsCheck kHotKey[] = {{IDC_USE_HOT_KEY, &F::useHotKey}};
constexpr SettingsCheck kTaskbar[] = {
    {IDC_TASKBAR_ICON, &F::taskbarIcon},    {IDC_TASKBAR_FLASH, &F::flashIconWhenOff},
    {IDC_TASKBAR_HIDE, &F::hideIconWhenOn}, {IDC_TASKBAR_LOW_COLOR, &F::lowColorIcon},
    {IDC_TASKBAR_OPEN, &F::iconMenuOpen},   {IDC_TASKBAR_CLOSE, &F::iconMenuClose},
};
constexpr SettingsCheck kMisc[] = {
    {IDC_SPLASH, &F::showSplash},
    {IDC_FULL_PATH, &F::fullPathInTitle},
    {IDC_PRESET_SYSTEM, &F::presetSystemFolders},
    {IDC_EXPAND_AT_STARTUP, &F::expandAtStartup},
    {IDC_CHECK_UPDATES, &F::updateCheck},
};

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

std::span<const SettingsCheck> SettingsChecks(SettingsPage page) {
    switch (page) {
        case PageProtection:
            return kProtection;
        case PageOptions:
            return kOptions;
        case PageHotKey:
            return kHotKey;
        case PageTaskbarIcon:
            return kTaskbar;
        case PageMisc:
            return kMisc;
        default:
            return {};
    }
}

std::span<const SettingsEnableRule> SettingsEnableRules() {
    return kRules;
}

ScreenSaverShown ShowScreenSaver(std::int32_t stored) {
    return stored >= 0 ? ScreenSaverShown{true, stored} : ScreenSaverShown{false, ~stored};
}

std::int32_t StoreScreenSaver(bool on, std::int32_t seconds) {
    return on ? seconds : ~seconds;
}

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

LockChoiceEnables LockChoices(bool autoLockChecked, bool promptToLockChecked) {
    if (autoLockChecked != promptToLockChecked) return {autoLockChecked, promptToLockChecked};
    return {true, true};
}

}  // namespace qv
