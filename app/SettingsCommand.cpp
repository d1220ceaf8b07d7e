#include "app/SettingsCommand.h"
#include "res/resource.h"

namespace qv {

namespace {

// The check boxes that show one option bit each, in the order of the pages. Two boxes are not
// here: "Enable protection at Windows startup" shows the driver's registration, and the shortcut-menu
// box also needs the commands installed and is stored only when changed.
constexpr SettingsBit kSettingsBits[] = {
    // Protection
    {&SettingsDialogFields::removableDrives, OptionSet::App, AppOpt::RemovableDrives, false},
    {&SettingsDialogFields::enablePermissions, OptionSet::App, AppOpt::PermissionsOff, true},
    {&SettingsDialogFields::protectFromTaskManager, OptionSet::Shell, ShellOpt::ProtectFromTaskManager,
     false},
    {&SettingsDialogFields::protectPasswordPrompts, OptionSet::Shell, ShellOpt::PromptsNotProtected, true},
    // Options
    {&SettingsDialogFields::noPasswordPrompts, OptionSet::Shell, ShellOpt::NoPasswordPrompts, false},
    {&SettingsDialogFields::noPasswordWhenLocking, OptionSet::Shell, ShellOpt::NoPasswordWhenLocking, false},
    {&SettingsDialogFields::cleanHistoryLists, OptionSet::Shell, ShellOpt::CleanHistoryLists, false},
    {&SettingsDialogFields::noOpeningNoAccessFolders, OptionSet::Shell, ShellOpt::NoOpeningNoAccessFolders,
     false},
    {&SettingsDialogFields::unlockForAllUsers, OptionSet::Shell, ShellOpt::UnlockForAllUsers, false},
    {&SettingsDialogFields::rememberPassword, OptionSet::Shell, ShellOpt::RememberPassword, false},
    {&SettingsDialogFields::autoLockOnClose, OptionSet::Shell, ShellOpt::AutoLockOnClose, false},
    {&SettingsDialogFields::promptToLockOnClose, OptionSet::Shell, ShellOpt::PromptToLockOnClose, false},
    // Hot key
    {&SettingsDialogFields::useHotKey, OptionSet::Shell, ShellOpt::HotKey, false},
    // Taskbar icon
    {&SettingsDialogFields::taskbarIcon, OptionSet::Shell, ShellOpt::TaskbarIcon, false},
    {&SettingsDialogFields::flashIconWhenOff, OptionSet::Shell, ShellOpt::FlashIconWhenOff, false},
    {&SettingsDialogFields::hideIconWhenOn, OptionSet::Shell, ShellOpt::HideIconWhenOn, false},
    {&SettingsDialogFields::lowColorIcon, OptionSet::Shell, ShellOpt::LowColorIcon, false},
    {&SettingsDialogFields::iconMenuOpen, OptionSet::Shell, ShellOpt::IconMenuOpen, false},
    {&SettingsDialogFields::iconMenuClose, OptionSet::Shell, ShellOpt::IconMenuClose, false},
    // Misc
    {&SettingsDialogFields::showSplash, OptionSet::App, AppOpt::ShowSplash, false},
    {&SettingsDialogFields::fullPathInTitle, OptionSet::App, AppOpt::FullPathInTitle, false},
    {&SettingsDialogFields::presetSystemFolders, OptionSet::App, AppOpt::NoPresetSystemFolders, true},
    {&SettingsDialogFields::expandAtStartup, OptionSet::App, AppOpt::ExpandAtStartup, false},
};

CSOptsLoader& SetOf(AppOpts& opts, OptionSet set) {
    return set == OptionSet::App ? opts.appOptions : opts.shellOptions;
}
const CSOptsLoader& SetOf(const AppOpts& opts, OptionSet set) {
    return set == OptionSet::App ? opts.appOptions : opts.shellOptions;
}

void StoreFields(const SettingsDialogFields& f, AppOpts& opts) {
    for (const SettingsBit& b : kSettingsBits) SetOf(opts, b.set).Set(b.bit, f.*b.field != b.inverted);
    opts.settingsPage = f.page;
    opts.appOptions.Set(AppOpt::EnableAtWindowsStartup, f.enableAtWindowsStartup);
    opts.screenSaverReenable = f.screenSaverReenable;
    opts.passwordMemory = f.passwordMemory;
    opts.hotKeyVk = f.hotKeyVk;
    opts.hotKeyModifiers = f.hotKeyModifiers;
    opts.updateCheck = f.updateCheck;
    opts.updateFrequency = f.updateFrequency;
}

}  // namespace

std::span<const SettingsBit> SettingsBits() {
    return kSettingsBits;
}

SettingsDialogFields FillSettingsFields(const AppOpts& opts, IDriverRegistration& driver,
                                        ISettingsCommandHost& host) {
    SettingsDialogFields f;
    for (const SettingsBit& b : kSettingsBits) f.*b.field = SetOf(opts, b.set).IsOn(b.bit) != b.inverted;
    f.page = opts.settingsPage;
    // The real registration, not bit 0x20: the two disagree when something else changed it.
    f.enableAtWindowsStartup = driver.IsRegisteredDriverAndMonitor();
    f.screenSaverReenable = opts.screenSaverReenable;
    f.shellMenuCommands = opts.shellOptions.IsOn(ShellOpt::ShellMenuCommands) && host.ShellMenuInstalled();
    f.passwordMemory = opts.passwordMemory;
    f.hotKeyVk = opts.hotKeyVk;
    f.hotKeyModifiers = opts.hotKeyModifiers;
    f.updateCheck = opts.updateCheck;
    f.updateFrequency = opts.updateFrequency;
    return f;
}

bool RunSettingsCommand(SettingsCommandContext& ctx) {
    if (!ctx.host.RefuseWhileProtected()) return false;
    SettingsDialogFields fields = FillSettingsFields(ctx.opts, ctx.driver, ctx.host);
    const bool shellMenuShown = fields.shellMenuCommands;
    if (!ctx.dialog.Run(fields)) return false;

    ctx.host.ShowStatus(IDS_STATUS_APPLYING_SETTINGS);
    ctx.host.BeginWaitCursor();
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
    ApplyStartupOptions(ctx.opts, ctx.driver, ctx.prompts);
    ctx.host.UpdateActiveFlag();
    ctx.host.ShowIdleStatus();
    ctx.host.NotifyMonitor();
    ctx.host.NotifyTaskbarIcon();
    const CSOptsLoader& s = ctx.opts.shellOptions;
    ctx.host.UpdateKeyMonitor(s.IsOn(ShellOpt::PromptToLockOnClose), s.IsOn(ShellOpt::AutoLockOnClose),
                              s.IsOn(ShellOpt::NoPasswordPrompts));
    ctx.host.EndWaitCursor();
    if (removableChanged) ctx.host.PostCommand(ID_REFRESH);
    return true;
}

}  // namespace qv
