/*
 * Connects the Quick Start Wizard, the About box and the splash screen to the application. The
 * installer creates one wizard host and one splash object and registers handlers that share them.
 * When the wizard runs, the host forwards its requests to the application, its driver or its main
 * window.
 */
#include "app/win/QuickStart_win.h"

#include <memory>

#include "app/SettingsStore.h"
#include "app/win/AdminApp_win.h"
#include "document/AdminDoc.h"
#include "mainwnd/win/MainFrame_win.h"
#include "res/resource.h"
#include "splash/win/AboutBox_win.h"
#include "splash/win/Splash_win.h"
#include "wizard/WizardTreeOperations.h"
#include "wizard/win/QuickStartWizard_win.h"

namespace qv {
namespace {

// What the wizard asks of the application and its main window.
class AppWizardHost final : public WizardTreeOperations {
public:
    explicit AppWizardHost(CAdminApp& app) : app_(app) {}

    // Null while there is no main frame; the frame is looked up on each call, not stored.
    FolderTree* Tree() override { return app_.Frame() ? &app_.Frame()->Model().tree : nullptr; }
    FolderCommands* Commands() override { return app_.Frame() ? &app_.Frame()->Commands() : nullptr; }
    IPrompts& Prompts() override { return app_.Prompts(); }
    AppOpts& Options() override { return app_.Options(); }
    int AdvisorMessage(unsigned id, int type, int def) override { return app_.AdvisorMessage(id, type, def); }
    void FlushIdleUpdates() override { app_.FlushIdleUpdates(); }
    void ShowFoldersView() override {
        if (app_.Frame()) app_.Frame()->SwitchView(ShownView::Folders);
    }
    bool FolderExists(const std::u16string& path) override { return app_.Files().FolderExists(path); }
    bool IsProtectionEnabled() override {
        // The driver is asked first and the application's stored state is brought in line with its
        // answer.
        app_.State().protectionOn = app_.Driver().IsEnabledProtection();
        return app_.State().protectionOn;
    }
    bool DisableProtection() override {
        app_.SetProtection(false);
        // Success is read from the state left after the call.
        return !app_.State().protectionOn;
    }
    // The callback may be unset; that counts as a failed toggle.
    bool ToggleProtection() override { return app_.toggleProtection && app_.toggleProtection(); }
    bool IsRegisteredAtStartup() override { return app_.Driver().IsRegisteredDriverAndMonitor(); }
    bool ApplyStartupOptions() override {
        // The qualifier is needed: inside the class the bare name finds this member, not the
        // namespace's function.
        return qv::ApplyStartupOptions(app_.Options(), app_.Driver(), app_.Prompts());
    }
    IProfile& Profile() override { return app_.Profile(); }

private:
    CAdminApp& app_;
};

HWND MainWindowOf(const CAdminApp& app) {
    return app.MainFrame() ? app.MainFrame()->Hwnd() : nullptr;
}

}  // namespace

void InstallQuickStartAndSplash(CAdminApp& app) {
    // The handlers hold shared ownership, so both objects outlive this call. The application is
    // captured by reference and must outlive the handlers.
    auto host = std::make_shared<AppWizardHost>(app);
    auto splash = std::make_shared<SplashScreen>();
    // The window is looked up when asked for, so installing before the main frame exists is fine.
    splash->SetMainWindow([&app] { return MainWindowOf(app); });

    app.OnCommand(ID_QUICK_START_WIZARD, [&app, host] { RunQuickStartWizard(MainWindowOf(app), *host); });
    app.OnUpdate(ID_QUICK_START_WIZARD, [](CmdUI& ui) { ui.Enable(true); });
    app.OnCommand(ID_APP_ABOUT, [&app, splash] { OnAboutCommand(MainWindowOf(app), *splash, IDB_SPLASH); });
    // The About item is checked while the splash screen shows.
    app.OnUpdate(ID_APP_ABOUT, [splash](CmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(splash->IsShown() ? 1 : 0);
    });
    app.startSplash = [splash] { splash->Show(IDB_SPLASH); };
    app.closeSplash = [splash] { splash->Close(); };
}

}  // namespace qv
