// Command 34103, Settings: fills the Settings dialog's fields, runs it, and applies what it
// returns. The dialog and everything the command reaches outside the options go through the two
// interfaces below.
#pragma once

#include <cstdint>
#include <span>

#include "app/SettingsStore.h"

namespace qv {

// The fields of the dialog's pages, one per control. Inverted check boxes are held as shown.
struct SettingsDialogFields {
    std::uint32_t page = 0;  // page to open on; after OK the page shown last
    // Protection
    bool enableAtWindowsStartup = false;
    std::int32_t screenSaverReenable = 0;  // as stored: seconds, or their complement when off
    bool removableDrives = false;
    bool enablePermissions = false;
    bool protectFromTaskManager = false;
    bool protectPasswordPrompts = false;
    bool shellMenuCommands = false;
    // Options
    bool noPasswordPrompts = false;
    bool noPasswordWhenLocking = false;
    bool cleanHistoryLists = false;
    bool noOpeningNoAccessFolders = false;
    bool unlockForAllUsers = false;
    bool rememberPassword = false;
    std::uint32_t passwordMemory = 0;
    bool autoLockOnClose = false;
    bool promptToLockOnClose = false;
    // Hot key
    bool useHotKey = false;
    std::uint16_t hotKeyVk = 0;
    std::uint16_t hotKeyModifiers = 0;
    // Taskbar icon
    bool taskbarIcon = false;
    bool flashIconWhenOff = false;
    bool hideIconWhenOn = false;
    bool lowColorIcon = false;
    bool iconMenuOpen = false;
    bool iconMenuClose = false;
    // Misc
    bool showSplash = false;
    bool fullPathInTitle = false;
    bool presetSystemFolders = false;
    bool expandAtStartup = false;
    bool updateCheck = false;
    std::uint32_t updateFrequency = 2;  // 0 daily, 1 weekly, 2 monthly, 3 never

    bool operator==(const SettingsDialogFields&) const = default;
};

// Which option set a check box's bit is in.
enum class OptionSet { App, Shell };

// Where a check box's value comes from besides its bit.
enum class SettingsBoxSource {
    Bit,           // the bit alone
    Registration,  // shown: the driver's real registration; stored: the bit
    ShellMenu,     // shown: the bit and the commands installed; stored by the command, only when changed
    UpdateCheck,   // the options' own update-check value, no bit
};

// A check box of the dialog's pages: its page and control, the field that holds it, and the option
// bit it shows (checked when the bit is set, or when it is clear for an inverted box). One table
// serves every direction: control to field in the dialog, field to bit in the command.
struct SettingsBit {
    std::uint32_t page;  // Protection 0, Options 1, Hot key 2, Taskbar icon 3, Misc 4
    int control;
    bool SettingsDialogFields::*field;
    OptionSet set;
    std::uint32_t bit;
    bool inverted;
    SettingsBoxSource source = SettingsBoxSource::Bit;
};
// Every check box that shows a field, in the order of the pages.
std::span<const SettingsBit> SettingsBits();

class ISettingsDialog {
public:
    virtual ~ISettingsDialog() = default;
    // Shows the dialog with these fields; true when closed with OK (the fields then hold its result).
    virtual bool Run(SettingsDialogFields& fields) = 0;
};

// What the command asks of the application, the core library and the other components, in the
// order the command calls them.
class ISettingsCommandHost {
public:
    virtual ~ISettingsCommandHost() = default;
    virtual bool RefuseWhileProtected() = 0;  // true when the command may go on
    virtual bool ShellMenuInstalled() = 0;    // ProcessCtxMenu(0, 0)
    virtual void ShowStatus(unsigned id) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void SetupPasswordCache() = 0;        // SetupPW_Cache
    virtual void SetShellMenu(bool install) = 0;  // ProcessCtxMenu(1, choice)
    virtual void UpdateActiveFlag() = 0;          // with the open document's path
    virtual void ShowIdleStatus() = 0;
    virtual void NotifyMonitor() = 0;      // SendMyCompanyMsg(71, 0) to FindMonitor
    virtual void NotifyTaskbarIcon() = 0;  // SendMyCompanyMsg(71, 0) to GetTB_Icon
    virtual void UpdateKeyMonitor(bool promptToLock, bool autoLock, bool noPasswordPrompts) = 0;
    virtual void EndWaitCursor() = 0;
    virtual void PostCommand(unsigned id) = 0;
};

struct SettingsCommandContext {
    AppOpts& opts;
    AppPaths& paths;
    SettingsStore& store;
    ICoreFolders& core;
    IDriverRegistration& driver;
    IPrompts& prompts;
    ISettingsDialog& dialog;
    ISettingsCommandHost& host;
};

// The fields as the dialog opens with them.
SettingsDialogFields FillSettingsFields(const AppOpts& opts, IDriverRegistration& driver,
                                        ISettingsCommandHost& host);
// Runs the command; true when the dialog was closed with OK and its settings applied.
bool RunSettingsCommand(SettingsCommandContext& ctx);

}  // namespace qv
