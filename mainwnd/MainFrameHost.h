// What the main window needs from the application: the services the restrictions model is built
// on, the options and the profile, and the few core-library calls the frame makes. The
// application implements it and hands it to the frame; the frame never reaches for the
// application object itself.
#pragma once

#include <cstdint>
#include <string>

#include "framework/Profile.h"
#include "platform/AppOpts.h"
#include "platform/Driver.h"
#include "platform/Passwords.h"
#include "platform/Prompts.h"
#include "platform/ShellNamespace.h"
#include "platform/SystemFolders.h"

namespace qv {

class IMainFrameHost {
public:
    virtual ~IMainFrameHost() = default;
    virtual IPrompts& Prompts() = 0;
    virtual IShellNamespace& Shell() = 0;
    virtual const ISystemFolders& SystemFolders() = 0;
    virtual AppOpts& Options() = 0;
    virtual IDriverRegistration& DriverRegistration() = 0;
    virtual IProfile& Profile() = 0;
    virtual IUnlockingPasswordPrompt& UnlockingPassword() = 0;
    // Runs the idle updates now (command states, title, status panes).
    virtual void FlushIdleUpdates() = 0;
    // The advisor box shown whatever the advisor setting says.
    virtual int ShowAdvisor(unsigned id, int type, int def) = 0;
    // The program's installation folder and the working folder of the rule files.
    virtual std::u16string HomeDir() = 0;
    virtual std::u16string WorkingFolder() = 0;
    // Whether the main window gets the view bar.
    virtual bool ShouldUseViewBar() = 0;
    // The window the core library reports to (0: none).
    virtual void RegisterAdminWnd(std::uintptr_t window) = 0;
    // Hides the program from the list of installed programs while stealth mode is on.
    virtual void UpdateStealthUninstallInfo(bool enable) = 0;
};

}  // namespace qv
