/*
 * Moves settings between the options and the Settings dialog, then puts the accepted ones into
 * effect. kSettingsBits drives both directions for the check boxes, while the page, the times and
 * the hot key are copied one by one in FillSettingsFields and StoreFields, which must stay a
 * matching pair. The dialog edits a copy, so Cancel leaves the options untouched. After OK the
 * options are updated first, because the save, the start-up step and the key monitor are all given
 * values from them.
 */
#include "app/SettingsCommand.h"
#include "res/resource.h"

namespace qv {

namespace {

using F = SettingsDialogFields;
using Src = SettingsBoxSource;

// The safe-mode box and the screen-saver box are not fields of their own and are not here.
constexpr SettingsBit kSettingsBits[] = {
    // Protection
    {0, IDC_ENABLE_AT_STARTUP, &F::enableAtWindowsStartup, OptionSet::App, AppOpt::EnableAtWindowsStartup,
     false, Src::Registration},
    {0, IDC_REMOVABLE_DRIVES, &F::removableDrives, OptionSet::App, AppOpt::RemovableDrives, false},
    {0, IDC_ENABLE_PERMISSIONS, &F::enablePermissions, OptionSet::App, AppOpt::PermissionsOff, true},
    {0, IDC_PROTECT_DRIVER, &F::protectFromTaskManager, OptionSet::Shell, ShellOpt::ProtectFromTaskManager,
     false},
    {0, IDC_PROTECT_PROMPTS, &F::protectPasswordPrompts, OptionSet::Shell, ShellOpt::PromptsNotProtected,
     true},
    {0, IDC_SHELL_MENU, &F::shellMenuCommands, OptionSet::Shell, ShellOpt::ShellMenuCommands, false,
     Src::ShellMenu},
    // Options
    {1, IDC_NO_PASSWORD_PROMPTS, &F::noPasswordPrompts, OptionSet::Shell, ShellOpt::NoPasswordPrompts, false},
    {1, IDC_NO_ASK_WHEN_LOCKING, &F::noPasswordWhenLocking, OptionSet::Shell, ShellOpt::NoPasswordWhenLocking,
     false},
    {1, IDC_CLEAN_HISTORY, &F::cleanHistoryLists, OptionSet::Shell, ShellOpt::CleanHistoryLists, false},
    {1, IDC_NO_OPEN_NO_ACCESS, &F::noOpeningNoAccessFolders, OptionSet::Shell,
     ShellOpt::NoOpeningNoAccessFolders, false},
    {1, IDC_UNLOCK_ALL_USERS, &F::unlockForAllUsers, OptionSet::Shell, ShellOpt::UnlockForAllUsers, false},
    {1, IDC_REMEMBER_PASSWORD, &F::rememberPassword, OptionSet::Shell, ShellOpt::RememberPassword, false},
    {1, IDC_AUTO_LOCK, &F::autoLockOnClose, OptionSet::Shell, ShellOpt::AutoLockOnClose, false},
    {1, IDC_PROMPT_TO_LOCK, &F::promptToLockOnClose, OptionSet::Shell, ShellOpt::PromptToLockOnClose, false},
    // Hot key
    {2, IDC_USE_HOT_KEY, &F::useHotKey, OptionSet::Shell, ShellOpt::HotKey, false},
    // Taskbar icon
    {3, IDC_TASKBAR_ICON, &F::taskbarIcon, OptionSet::Shell, ShellOpt::TaskbarIcon, false},
    {3, IDC_TASKBAR_FLASH, &F::flashIconWhenOff, OptionSet::Shell, ShellOpt::FlashIconWhenOff, false},
    {3, IDC_TASKBAR_HIDE, &F::hideIconWhenOn, OptionSet::Shell, ShellOpt::HideIconWhenOn, false},
    {3, IDC_TASKBAR_LOW_COLOR, &F::lowColorIcon, OptionSet::Shell, ShellOpt::LowColorIcon, false},
    {3, IDC_TASKBAR_OPEN, &F::iconMenuOpen, OptionSet::Shell, ShellOpt::IconMenuOpen, false},
    {3, IDC_TASKBAR_CLOSE, &F::iconMenuClose, OptionSet::Shell, ShellOpt::IconMenuClose, false},
    // Misc
    {4, IDC_SPLASH, &F::showSplash, OptionSet::App, AppOpt::ShowSplash, false},
    {4, IDC_FULL_PATH, &F::fullPathInTitle, OptionSet::App, AppOpt::FullPathInTitle, false},
    {4, IDC_PRESET_SYSTEM, &F::presetSystemFolders, OptionSet::App, AppOpt::NoPresetSystemFolders, true},
    {4, IDC_EXPAND_AT_STARTUP, &F::expandAtStartup, OptionSet::App, AppOpt::ExpandAtStartup, false},
    {4, IDC_CHECK_UPDATES, &F::updateCheck, OptionSet::App, 0, false, Src::UpdateCheck},
};

// The writable overload serves StoreFields, the const one FillSettingsFields. A bit has to be
// paired with its set, as the two sets are separate.
CSOptsLoader& SetOf(AppOpts& opts, OptionSet set) {
    return set == OptionSet::App ? opts.appOptions : opts.shellOptions;
}
const CSOptsLoader& SetOf(const AppOpts& opts, OptionSet set) {
    return set == OptionSet::App ? opts.appOptions : opts.shellOptions;
}

void StoreFields(const SettingsDialogFields& f, AppOpts& opts) {
    for (const SettingsBit& b : kSettingsBits) {
        // The update check has no bit; its row holds 0, which is kept away from Set. The shell
        // menu row is skipped because RunSettingsCommand writes that bit itself, and only after a
        // change. Bit and Registration rows are both written here.
        if (b.source == Src::UpdateCheck)
            opts.updateCheck = f.*b.field;
        else if (b.source != Src::ShellMenu)
            SetOf(opts, b.set).Set(b.bit, f.*b.field != b.inverted);
    }
    opts.settingsPage = f.page;
    opts.screenSaverReenable = f.screenSaverReenable;
    opts.passwordMemory = f.passwordMemory;
    opts.hotKeyVk = f.hotKeyVk;
    opts.hotKeyModifiers = f.hotKeyModifiers;
    opts.updateFrequency = f.updateFrequency;
}

}  // namespace

std::span<const SettingsBit> SettingsBits() {
    return kSettingsBits;
}

SettingsDialogFields FillSettingsFields(const AppOpts& opts, IDriverRegistration& driver,
                                        ISettingsCommandHost& host) {
    SettingsDialogFields f;
    for (const SettingsBit& b : kSettingsBits) {
        // Comparing with `inverted` turns the bit into what the box shows, and the same comparison
        // in StoreFields turns it back. With PermissionsOff set, true != true gives an unchecked
        // box; stored unchecked, false != true sets the bit again. The Registration and
        // UpdateCheck cases ignore this value.
        const bool bit = SetOf(opts, b.set).IsOn(b.bit) != b.inverted;
        switch (b.source) {
            case Src::Bit:
                f.*b.field = bit;
                break;
            case Src::Registration:
                // The real registration, not the bit: the two disagree when something else changed it.
                f.*b.field = driver.IsRegisteredDriverAndMonitor();
                break;
            case Src::ShellMenu:
                // A set bit alone is not enough: with the commands not installed the box opens
                // unchecked. When the bit is clear, ShellMenuInstalled is not asked at all.
                f.*b.field = bit && host.ShellMenuInstalled();
                break;
            case Src::UpdateCheck:
                f.*b.field = opts.updateCheck;
                break;
        }
    }
    f.page = opts.settingsPage;
    f.screenSaverReenable = opts.screenSaverReenable;
    f.passwordMemory = opts.passwordMemory;
    f.hotKeyVk = opts.hotKeyVk;
    f.hotKeyModifiers = opts.hotKeyModifiers;
    f.updateFrequency = opts.updateFrequency;
    return f;
}

bool RunSettingsCommand(SettingsCommandContext& ctx) {
    if (!ctx.host.RefuseWhileProtected()) return false;
    SettingsDialogFields fields = FillSettingsFields(ctx.opts, ctx.driver, ctx.host);
    // What the box showed, kept because it can differ from the bit. With the bit set but the
    // commands missing it is false, so an untouched box changes nothing and checking it leads to
    // SetShellMenu(true).
    const bool shellMenuShown = fields.shellMenuCommands;
    if (!ctx.dialog.Run(fields)) return false;

    ctx.host.ShowStatus(IDS_STATUS_APPLYING_SETTINGS);
    // Ended by hand further down, so a return added between the two calls would leave the wait
    // cursor on.
    ctx.host.BeginWaitCursor();
    // Must be read before StoreFields overwrites the bit with the dialog's value.
    const bool removableBefore = ctx.opts.appOptions.IsOn(AppOpt::RemovableDrives);
    StoreFields(fields, ctx.opts);
    const bool removableChanged = removableBefore != ctx.opts.appOptions.IsOn(AppOpt::RemovableDrives);

    ctx.store.SaveOptions(ctx.opts);
    ctx.host.SetupPasswordCache();
    ctx.store.TransferFileSettings(Transfer::Write, ctx.paths, ctx.core);
    if (fields.shellMenuCommands != shellMenuShown) {
        ctx.opts.shellOptions.Set(ShellOpt::ShellMenuCommands, fields.shellMenuCommands);
        ctx.host.SetShellMenu(fields.shellMenuCommands);
    }
    // The start-up bit now holds the box's value. As the box opened with the real registration,
    // leaving it untouched has brought the bit into line with that.
    ApplyStartupOptions(ctx.opts, ctx.driver, ctx.prompts);
    ctx.host.UpdateActiveFlag();
    ctx.host.ShowIdleStatus();
    ctx.host.NotifyMonitor();
    ctx.host.NotifyTaskbarIcon();
    const CSOptsLoader& s = ctx.opts.shellOptions;
    ctx.host.UpdateKeyMonitor(s.IsOn(ShellOpt::PromptToLockOnClose), s.IsOn(ShellOpt::AutoLockOnClose),
                              s.IsOn(ShellOpt::NoPasswordPrompts));
    ctx.host.EndWaitCursor();
    // The folders tree reads RemovableDrives through AppFolderOptions, so a change calls for a
    // refresh. It is posted last, when the new settings are already in place.
    if (removableChanged) ctx.host.PostCommand(ID_REFRESH);
    return true;
}

}  // namespace qv
