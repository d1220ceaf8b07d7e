#include "app/SettingsCommand.h"
#include "res/resource.h"

namespace qv {

SettingsDialogFields FillSettingsFields(const AppOpts& opts, IDriverRegistration& driver,
                                        ISettingsCommandHost& host) {
    const CSOptsLoader& a = opts.appOptions;
    const CSOptsLoader& s = opts.shellOptions;
    SettingsDialogFields f;
    f.page = opts.settingsPage;
    // The real registration, not bit 0x20: the two disagree when something else changed it.
    f.enableAtWindowsStartup = driver.IsRegisteredDriverAndMonitor();
    f.screenSaverReenable = opts.screenSaverReenable;
    f.removableDrives = a.IsOn(AppOpt::RemovableDrives);
    f.enablePermissions = !a.IsOn(AppOpt::PermissionsOff);
    f.protectFromTaskManager = s.IsOn(ShellOpt::ProtectFromTaskManager);
    f.protectPasswordPrompts = !s.IsOn(ShellOpt::PromptsNotProtected);
    f.shellMenuCommands = s.IsOn(ShellOpt::ShellMenuCommands) && host.ShellMenuInstalled();
    f.noPasswordPrompts = s.IsOn(ShellOpt::NoPasswordPrompts);
    f.noPasswordWhenLocking = s.IsOn(ShellOpt::NoPasswordWhenLocking);
    f.cleanHistoryLists = s.IsOn(ShellOpt::CleanHistoryLists);
    f.noOpeningNoAccessFolders = s.IsOn(ShellOpt::NoOpeningNoAccessFolders);
    f.unlockForAllUsers = s.IsOn(ShellOpt::UnlockForAllUsers);
    f.rememberPassword = s.IsOn(ShellOpt::RememberPassword);
    f.passwordMemory = opts.passwordMemory;
    f.autoLockOnClose = s.IsOn(ShellOpt::AutoLockOnClose);
    f.promptToLockOnClose = s.IsOn(ShellOpt::PromptToLockOnClose);
    f.useHotKey = s.IsOn(ShellOpt::HotKey);
    f.hotKeyVk = opts.hotKeyVk;
    f.hotKeyModifiers = opts.hotKeyModifiers;
    f.taskbarIcon = s.IsOn(ShellOpt::TaskbarIcon);
    f.flashIconWhenOff = s.IsOn(ShellOpt::FlashIconWhenOff);
    f.hideIconWhenOn = s.IsOn(ShellOpt::HideIconWhenOn);
    f.lowColorIcon = s.IsOn(ShellOpt::LowColorIcon);
    f.iconMenuOpen = s.IsOn(ShellOpt::IconMenuOpen);
    f.iconMenuClose = s.IsOn(ShellOpt::IconMenuClose);
    f.showSplash = a.IsOn(AppOpt::ShowSplash);
    f.fullPathInTitle = a.IsOn(AppOpt::FullPathInTitle);
    f.presetSystemFolders = !a.IsOn(AppOpt::NoPresetSystemFolders);
    f.expandAtStartup = a.IsOn(AppOpt::ExpandAtStartup);
    f.updateCheck = opts.updateCheck;
    f.updateFrequency = opts.updateFrequency;
    return f;
}

namespace {

void StoreFields(const SettingsDialogFields& f, AppOpts& opts) {
    CSOptsLoader& a = opts.appOptions;
    CSOptsLoader& s = opts.shellOptions;
    opts.settingsPage = f.page;
    a.Set(AppOpt::EnableAtWindowsStartup, f.enableAtWindowsStartup);
    opts.screenSaverReenable = f.screenSaverReenable;
    a.Set(AppOpt::RemovableDrives, f.removableDrives);
    a.Set(AppOpt::PermissionsOff, !f.enablePermissions);
    s.Set(ShellOpt::ProtectFromTaskManager, f.protectFromTaskManager);
    s.Set(ShellOpt::PromptsNotProtected, !f.protectPasswordPrompts);
    // Options page
    s.Set(ShellOpt::NoPasswordPrompts, f.noPasswordPrompts);
    s.Set(ShellOpt::NoPasswordWhenLocking, f.noPasswordWhenLocking);
    s.Set(ShellOpt::CleanHistoryLists, f.cleanHistoryLists);
    s.Set(ShellOpt::NoOpeningNoAccessFolders, f.noOpeningNoAccessFolders);
    s.Set(ShellOpt::UnlockForAllUsers, f.unlockForAllUsers);
    s.Set(ShellOpt::RememberPassword, f.rememberPassword);
    opts.passwordMemory = f.passwordMemory;
    s.Set(ShellOpt::AutoLockOnClose, f.autoLockOnClose);
    s.Set(ShellOpt::PromptToLockOnClose, f.promptToLockOnClose);
    // Hot key
    s.Set(ShellOpt::HotKey, f.useHotKey);
    opts.hotKeyVk = f.hotKeyVk;
    opts.hotKeyModifiers = f.hotKeyModifiers;
    // Taskbar icon
    s.Set(ShellOpt::TaskbarIcon, f.taskbarIcon);
    s.Set(ShellOpt::FlashIconWhenOff, f.flashIconWhenOff);
    s.Set(ShellOpt::HideIconWhenOn, f.hideIconWhenOn);
    s.Set(ShellOpt::LowColorIcon, f.lowColorIcon);
    s.Set(ShellOpt::IconMenuOpen, f.iconMenuOpen);
    s.Set(ShellOpt::IconMenuClose, f.iconMenuClose);
    // Misc
    a.Set(AppOpt::ShowSplash, f.showSplash);
    a.Set(AppOpt::FullPathInTitle, f.fullPathInTitle);
    a.Set(AppOpt::NoPresetSystemFolders, !f.presetSystemFolders);
    a.Set(AppOpt::ExpandAtStartup, f.expandAtStartup);
    opts.updateCheck = f.updateCheck;
    opts.updateFrequency = f.updateFrequency;
}

}  // namespace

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
