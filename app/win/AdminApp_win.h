// The application object of the administrator's program: start-up with its gates, the end, and
// the small operations every part uses (status text, refusal while protected, advisor messages,
// the protection switch, the active file).
#pragma once

#include <functional>
#include <initializer_list>
#include <cstdint>
#include <memory>

#include "app/FolderOptions.h"
#include "app/Protection.h"
#include "app/SettingsCommand.h"
#include "app/SettingsStore.h"
#include "app/Startup.h"
#include "framework/win/App_win.h"
#include "framework/win/WinPrompts_win.h"
#include "platform/Advisor.h"
#include "platform/CoreFolders.h"
#include "platform/Driver.h"
#include "platform/Passwords.h"
#include "app/win/CoreDialogs_win.h"
#include "platform/win/CoreServices_win.h"
#include "platform/win/Helper_win.h"
#include "platform/win/WinShellNamespace_win.h"
#include "platform/win/WinFileSystem_win.h"
#include "platform/win/WinRegistry_win.h"

namespace qv {

class CAdminDoc;
class CMainFrame;
class ToolsCommands;

inline constexpr std::u16string_view kProductKeyName = u"Quorvane";

class CAdminApp : public WinApp {
public:
    CAdminApp();
    ~CAdminApp() override;

    bool InitInstance() override;
    int ExitInstance() override;
    bool PreTranslateMessage(MSG& msg) override;

    CAdminDoc* Document() const;
    CAdminDoc* ActiveDocument() const { return Document(); }
    CMainFrame* Frame() const;
    IPrompts& Prompts() { return prompts_; }
    IFileSystem& Files() { return files_; }
    IRegistry& Registry() { return registry_; }
    SimDriver& Driver() { return driver_; }
    CoreFolders& Folders() { return folders_; }
    SettingsStore& Store() { return *store_; }
    AppOpts& Options() { return opts_; }
    AppState& State() { return state_; }
    DlgAdvisor& Advisor() { return advisor_; }
    const StartupResult& LastStartup() const { return startup_; }
    const std::u16string& HelpFile() const { return helpFile_; }
    // The shell namespace the folders tree reads, told the installation and working folders, and
    // the tree's settings over the options.
    IShellNamespace& Shell() { return shell_; }
    const IFolderOptions& FolderOptions() const { return folderOptions_; }

    // File - Open: the open-file dialog, then the file.
    void OnFileOpen();
    bool OpenFile(const std::u16string& path);
    // A file dropped on the main window: refused while protection is on.
    bool OpenDocumentFile(const std::u16string& path) override;

    // True when protection is off; otherwise message 7010 and false.
    bool RefuseWhileProtected();
    // The status-bar message: string `id` filled printf-style (at most 1023 units); without an id
    // the idle text.
    void ShowStatus(unsigned id, std::initializer_list<PrintfArg> args = {});
    void ShowStatus();
    int AdvisorMessage(unsigned id, int type, int def);
    void FlushIdleUpdates();
    void SetProtection(bool on);
    // Toggle Protection (34606): the preparations, the switch, the monitor told; true when the
    // state changed.
    bool ToggleProtection();
    // The questions when the main window closes; false keeps it open.
    bool AskProtectionAtExit();
    void SetActiveFile(const std::u16string& path) { state_.activeQvaPath = path.substr(0, kMaxPathLength); }
    void UpdateActiveFlag(const std::u16string& path) { qv::UpdateActiveFlag(state_, path); }
    // Opens or creates the default document ("My Restrictions.QVA" unless `name` is given).
    bool CreateDefaultDocument(HWND owner, const std::u16string& name = u"");
    // "TessmarkMessage" type 6: the protection state is read again and the monitor told.
    void OnProtectionStateQuery();
    // The master password: asks for it (set, change or remove).
    bool ChangeAdminPW(HWND owner);
    bool DoMakeERU(HWND owner, bool ask);

    // Settings (34103): the whole command but its dialog, which runSettingsDialog shows.
    bool OnSettings();
    // Enable/Disable the Advisor (32914): the question, then the remember choice and whether the
    // advisor is off.
    void EnableAdvisor();
    // The window the core library reports to (RegisterAdminWnd); 0 when none.
    std::uintptr_t AdminWnd() const { return adminWnd_; }

    // The splash screen, started at step 15 and closed at step 27 (installed with the Quick Start
    // Wizard, InstallQuickStartAndSplash); nothing while empty.
    std::function<void()> startSplash;
    std::function<void()> closeSplash;
    // The Quick Start Wizard's protection step: switches the protection as the Toggle Protection
    // command does; true when its state changed.
    std::function<bool()> toggleProtection;
    // The Settings dialog (true after OK, with the fields it returns): the program's own dialog
    // over the main window unless replaced; Settings does nothing without one.
    std::function<bool(SettingsDialogFields&)> runSettingsDialog;

private:
    class Host;
    friend class Host;
    class SettingsHost;
    friend class SettingsHost;
    class FrameHost;
    friend class FrameHost;
    class DocHost;
    friend class DocHost;

    WinPrompts prompts_;
    WinFileSystem files_;
    WinFileDialogs dialogs_;
    WinRegistry registry_;
    WinProcessToken token_;
    WinSystemFolders systemFolders_;
    WinLongPaths longPaths_;
    SimDriver driver_{registry_, files_, prompts_};
    CoreFolders folders_{registry_, files_, systemFolders_, longPaths_, driver_};
    std::unique_ptr<SettingsStore> store_;
    MasterPassword master_{registry_, RegRoot::LocalMachine, std::u16string(kSecurityKey)};
    WinAdvisorBox advisorBox_{prompts_.Strings()};
    DlgAdvisor advisor_;
    AppOpts opts_;
    AppState state_;
    std::unique_ptr<AppInstance> instance_;
    std::unique_ptr<Host> host_;
    // Hands the installation folder and the working folder to the shell namespace.
    void UpdateShellFolders();
    std::u16string helpFile_;
    StartupResult startup_;
    WinShellNamespace shell_;
    AppFolderOptions folderOptions_{opts_};
    std::unique_ptr<FrameHost> frameHost_;
    std::unique_ptr<ToolsCommands> tools_;  // the tools and help commands
    std::unique_ptr<DocHost> docHost_;
    std::unique_ptr<ProtectionControl> protection_;
    // Runs `build` on the rule-file builder over the main window's model; false without a window.
    bool WithRuleBuilder(const std::function<bool(class RuleFileBuilder&)>& build);
    void OnFileNew();
    void OnRecentFile(unsigned id);
    void AddProtectionCommands();
    void AttachDocument(CAdminDoc& doc);
    std::uintptr_t adminWnd_ = 0;
    bool comInitialized_ = false;
    bool ended_ = false;
};

}  // namespace qv
