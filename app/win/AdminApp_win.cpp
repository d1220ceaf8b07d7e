/*
 * Runs the start-up and ending sequences on the real system and carries out the main window's
 * commands. CAdminApp owns the services and the shared state_ and opts_; its nested hosts are thin
 * adapters that show these same objects to other components through interfaces. InitInstance
 * drives RunStartup through Host, whose template step sets up how document, frame and view are
 * made and tied to DocHost and FrameHost; ExitInstance drives RunEnding the same way. The file
 * commands ask RefuseWhileProtected before they open anything. The hosts hold plain references to
 * the application, so it must outlive them, the document and the frame.
 */
#include "app/win/AdminApp_win.h"

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include "app/AdvisorCommands.h"
#include "app/HelpPages.h"
#include "app/win/ToolsCommands_win.h"
#include "app/win/QuickStart_win.h"
#include "dialogs/win/SettingsDlg_win.h"
#include "app/win/ProtectionDlg_win.h"
#include "document/AdminDoc.h"
#include "document/RuleFileBuilder.h"
#include "framework/win/DocTemplate_win.h"
#include "framework/win/ResourceStrings_win.h"
#include "base/win/WinStr.h"
#include "mainwnd/MainFrameHost.h"
#include "mainwnd/win/MainFrame_win.h"
#include "mainwnd/win/StealthDialog_win.h"
#include "platform/Paths.h"
#include "platform/win/WinShellNamespace_win.h"
#include "res/resource.h"
#include "tree/win/FoldersView_win.h"
#include "tree/win/SmallDialogs_win.h"

namespace qv {

namespace {

// ShowStatus applies this limit twice, to the pattern and again to the formatted text.
constexpr std::size_t kMaxStatusUnits = 1023;
// The window class of the maker's other folder-protection product's service.
constexpr const wchar_t* kOtherProductWindow = L"HBX_SRVC_WND";

// The values follow the field order of SettingsPlaces: program, installation, default QVA folder.
// They are read once, when the constructor builds the store, so the store works with the folders
// as they were then.
SettingsPlaces PlacesOf(CoreFolders& folders) {
    return SettingsPlaces{folders.ProgramFolder(), folders.GetInstallFolder(),
                          folders.GetDefaultFolderForQVA()};
}

}  // namespace

// Each start-up step's work, on the real system.
class CAdminApp::Host final : public IStartupHost {
public:
    explicit Host(CAdminApp& app) : app_(app) {}

    void SetAppUserModelId() override { qv::SetAppUserModelId(u"Tessmark.Quorvane"); }
    void CreateAppInstance() override {
        // The new object is built before the assignment releases an old one. A caller that needs
        // the old one gone first must reset instance_ itself, as RunSatelliteFileElevated does.
        app_.instance_ = std::make_unique<AppInstance>(app_.Instance(), std::u16string(kProductKeyName));
    }
    void SetUpHomeFolder() override {
        app_.folders_.ProcessHomeFolder();
        app_.folders_.SetHomeDir();
    }
    // The qv:: prefix is needed here and in the similar calls below: inside the class the bare
    // name finds this method, which would then call itself without end.
    bool IsWow64() override { return qv::IsWow64(); }
    bool IsPowerUser() override { return qv::IsPowerUser(); }
    bool RunSatelliteFileElevated() override {
        // The elevated copy must find the single-instance object free.
        app_.instance_.reset();
        // On success instance_ stays empty, since start-up ends at step 4 and the elevated copy
        // takes over. On failure the object is made again, because OtherInstanceStarted asks it in
        // step 5.
        if (qv::RunSatelliteFileElevated(nullptr, u"Quorva64.exe", ProcessArguments())) return true;
        CreateAppInstance();
        return false;
    }
    bool ActivatePrevWnd() override { return qv::ActivatePrevWnd(CMainFrame::kClassName); }
    bool ActivatePrevDlg() override { return qv::ActivatePrevDlg(IDD_RUNNING_INSTANCE); }
    // An empty instance_ counts as no other instance.
    bool OtherInstanceStarted() override { return app_.instance_ && !app_.instance_->IsFirst(); }
    bool MasterPasswordGate() override {
        WinPasswordPrompt prompt;
        return qv::MasterPasswordGate(app_.master_, prompt, app_.prompts_);
    }
    bool OtherProductRunning() override { return FindWindowW(kOtherProductWindow, nullptr) != nullptr; }
    std::u16string GetDefaultWorkingFolder() override { return app_.folders_.GetDefaultWorkingFolder(); }
    bool CreateFolder(const std::u16string& folder) override { return app_.folders_.CreateFolder(folder); }
    bool SetCoreWorkingFolder(const std::u16string& folder) override {
        // RunStartup has already put the folder into state_.workingFolder, which
        // UpdateShellFolders reads, so the shell view follows as soon as the core library accepts
        // the folder. A refusal leaves the shell view alone and ends start-up at step 8.
        if (!app_.folders_.SetWorkingFolder(folder)) return false;
        app_.UpdateShellFolders();
        return true;
    }
    // Windows keeps messages from processes with lower rights away from a window of an elevated
    // program unless the message is let through its filter.
    void AllowMessageThroughFilter() override { MyChangeWindowMessageFilter(TessmarkMessage(), true); }
    void SetProtection(bool on) override { app_.SetProtection(on); }
    bool CheckDriverIsInWorkingFolder() override { return app_.driver_.NT_CheckDriverIsInWorkingFolder(); }
    void RestartWindows() override { DoFastExitWin(true); }
    // Order matters around this call. Load may replace the whole product key, so it runs before
    // LoadOptions and the Read transfer take their values from that key. Save deletes the key
    // after writing the file, so the options, the two paths and the framework's profile have to be
    // stored before it.
    void SyncSettingsFile(Sync op) override { app_.store_->SyncSettingsFile(op); }
    void SetRegistryKey() override { app_.SetRegistryKey(u"Tessmark"); }
    bool CheckForUpdates() override { return qv::CheckForUpdates(nullptr) != 0; }
    void LoadOptions() override { app_.store_->LoadOptions(app_.opts_); }
    void StartSplash() override {
        if (app_.startSplash) app_.startSplash();
    }
    std::u16string GetCurrentUser() override { return qv::GetCurrentUser(64); }
    // The store works on a copy of the two paths, which then goes back into state_ whatever the
    // result. On Read, an ActiveQVA value naming a deleted file comes back empty: RunStartup then
    // skips OpenActiveFile at step 26 and makes the default document at step 33 instead. On Write
    // the store leaves the copy as it was, so copying back changes nothing.
    void TransferFileSettings(Transfer op) override {
        AppPaths paths{app_.state_.activeQvaPath, app_.state_.workingFolder};
        app_.store_->TransferFileSettings(op, paths, app_.folders_);
        app_.state_.activeQvaPath = paths.activeQvaPath;
        app_.state_.workingFolder = paths.workingFolder;
        app_.UpdateShellFolders();
    }
    void LoadStdProfileSettings() override { app_.LoadStdProfileSettings(); }
    void RegisterTemplate() override {
        CAdminApp& app = app_;
        // The template gets three factories: for the document, the frame and the view. They
        // capture the application by reference and run when the template needs them, not here, so
        // they see the state of that later moment. The view factory uses Frame() without a test,
        // so the frame must already be in place when the view is made.
        app.SetTemplate(std::make_unique<SingleDocTemplate>(
            [&app] {
                auto doc = std::make_unique<CAdminDoc>(app.files_, app.prompts_, app.dialogs_);
                // The name is ready by now, because RunStartup stores it at step 17, before the
                // template is registered.
                doc->SetCurrentUserName(app.state_.currentUserName);
                // The host is attached before the template receives the document, so the document
                // can reach the application from its first use on.
                app.AttachDocument(*doc);
                return doc;
            },
            [&app] {
                auto frame = std::make_unique<CMainFrame>(*app.frameHost_);
                frame->stealthDialog = &DoStealthDlg;
                frame->onProtectionStateQuery = [&app] { app.OnProtectionStateQuery(); };
                frame->helpPageFor = [](std::uint32_t helpId) { return W(HelpPageFor(helpId)); };
                frame->onClosing = [&app] {
                    if (app.closeSplash) app.closeSplash();
                };
                // An empty pointer tells the template that there is no frame; the half-made frame
                // object is destroyed on return.
                if (!frame->CreateMainWindow()) return std::unique_ptr<CMainFrame>();
                return frame;
            },
            [&app] { return app.Frame()->MakeFoldersView(); }));
        // The document string names the type and its display name (lines 6 and 7).
        RegisterShellFileType(app.registry_, u"Quorva.Document", u"Quorvane File");
    }
    void RegisterVerbs() override {
        app_.folders_.SetHomeDir();
        qv::RegisterVerbs(app_.registry_, app_.folders_.GetHomeDir());
    }
    bool CommandLineHasFile() override { return !app_.ParseProcessCommandLine().fileName.empty(); }
    bool ProcessCommandLine(bool fillLater) override {
        // The mark has to be on the document before OpenDocumentFile below creates the new
        // content. RunStartup passes true only when the command line names no file; the file name
        // is then empty, which asks the template for a new document, as in OnFileNew.
        if (fillLater)
            if (auto* doc = static_cast<CAdminDoc*>(app_.Template()->EnsureDocument()))
                doc->LeaveNextNewDocumentEmpty();
        // A named file that cannot be opened ends start-up, after the document has said why.
        return app_.Template()->OpenDocumentFile(app_.ParseProcessCommandLine().fileName) != nullptr;
    }
    void CompleteNewDocument() override {
        CAdminDoc* doc = app_.Document();
        // False means that nothing was left to fill. RunStartup calls this before the steps that
        // may show a dialog and once more near its end, so a repeated call must stop here without
        // expanding the tree or flushing again.
        if (!doc || !doc->CompleteNewDocument()) return;
        if (CMainFrame* frame = app_.Frame()) frame->ExpandComputer();
        // The window shows the new document, and its title says so, before what follows.
        app_.FlushIdleUpdates();
    }
    void PrepareMainWindow() override {
        // The frame is used without a test: step 23 comes after ProcessCommandLine, and a document
        // that could not be opened has ended start-up by then.
        HWND frame = app_.MainFrame()->Hwnd();
        DragAcceptFiles(frame, TRUE);
        // The frame's saved show state: 1 minimized, 2 maximized.
        const int saved = ReadPlacement(app_.Profile()).show;
        // The window paints once its document is there (start-up fills it later).
        ShowWindow(frame, saved == 1 ? SW_SHOWMINIMIZED : saved == 2 ? SW_SHOWMAXIMIZED : SW_SHOW);
        SetForegroundWindow(frame);
    }
    void SetHelpFile() override { app_.helpFile_ = app_.folders_.GetLocalPath(u"Quorva.chm"); }
    void SetupAdvisor() override {
        // The box gets its owner window and control ids before prompts_ learns of the advisor, so
        // no prompt can reach a box that is not set up. ExitInstance and the destructor take the
        // advisor away again.
        app_.advisorBox_.Setup(app_.MainFrame()->Hwnd(), IDD_ADVISOR, IDC_ADVISOR_TEXT, IDC_ADVISOR_DONT_SHOW,
                               IDC_ADVISOR_HEADING, IDC_ADVISOR_LABEL);
        app_.prompts_.SetAdvisor(&app_.advisor_);
    }
    void OpenActiveFile(const std::u16string& path) override {
        // Only a document without a path, which is start-up's own new one, has its modified flag
        // cleared. A document that came from a file keeps the flag, and with it the question
        // whether to save.
        if (CAdminDoc* doc = app_.Document(); doc && doc->PathName().empty()) doc->SetModifiedFlag(false);
        app_.OpenFile(path);
    }
    void CloseSplash() override {
        if (app_.closeSplash) app_.closeSplash();
    }
    void ShowFoldersMenu() override { RunCommand(ID_VIEW_FOLDERS); }
    void FlushIdleUpdates() override { app_.FlushIdleUpdates(); }
    void RunCommand(unsigned id) override {
        // SendMessageW returns after the window has handled the command, so a modal dialog opened
        // by the handler is closed before the next start-up step runs. A posted command would let
        // start-up run on beneath it. Without a main window the command is dropped.
        if (app_.MainFrame() && app_.MainFrame()->Hwnd())
            SendMessageW(app_.MainFrame()->Hwnd(), WM_COMMAND, id, 0);
    }
    void OfferRecoveryTool() override { app_.DoMakeERU(app_.MainFrame()->Hwnd(), true); }
    std::uint32_t ReadAdminPW() override { return app_.master_.ReadAdminPW(); }
    void ChangeAdminPW() override { app_.ChangeAdminPW(app_.MainFrame()->Hwnd()); }
    bool IsDriverLoaded() override { return app_.driver_.IsDriverLoaded(); }
    int AdvisorMessage(unsigned id, int type, int def) override { return app_.AdvisorMessage(id, type, def); }
    bool LoadMyDriver() override { return app_.driver_.LoadMyDriver(); }
    void CreateDefaultDocument() override {
        // Start-up's own new document is replaced without the save question, as at step 26.
        if (CAdminDoc* doc = app_.Document(); doc && doc->PathName().empty()) doc->SetModifiedFlag(false);
        app_.CreateDefaultDocument(app_.MainFrame()->Hwnd());
    }
    void DestroyMainWindow() override {
        // Start-up can end before step 19 registers the template, for instance at step 5 when
        // another instance is running; there is nothing to close then.
        if (app_.Template()) app_.Template()->CloseAll();
    }
    // Unlike DocHost::SaveOptions this does not look at ended_, which is already true when
    // RunEnding calls it; with that test here the options would not be saved at the end.
    void SaveOptions() override { app_.store_->SaveOptions(app_.opts_); }
    // The call names WinApp on purpose. A plain ExitInstance would reach CAdminApp's own, which
    // returns at once because ended_ is already set, and the framework's part of the ending would
    // be left out.
    void FrameworkExit() override { app_.WinApp::ExitInstance(); }
    void NotifyQuorvaStarted(std::uint32_t value) override { app_.driver_.NotifyQuorvaStarted(value); }

private:
    CAdminApp& app_;
};

// What the Settings command asks of the application and the other components.
class CAdminApp::SettingsHost final : public ISettingsCommandHost, public ISettingsDialog {
public:
    explicit SettingsHost(CAdminApp& app) : app_(app) {}

    // OnSettings has already made sure that runSettingsDialog is not empty before this host
    // exists.
    bool Run(SettingsDialogFields& fields) override { return app_.runSettingsDialog(fields); }

    bool RefuseWhileProtected() override { return app_.RefuseWhileProtected(); }
    bool ShellMenuInstalled() override {
        return app_.driver_.ProcessCtxMenu(SimDriver::ShellMenuQuery, false);
    }
    void ShowStatus(unsigned id) override { app_.ShowStatus(id); }
    void BeginWaitCursor() override { wait_ = std::make_unique<WaitCursor>(); }
    void SetupPasswordCache() override {
        // The values come from opts_ at the moment of the call, so changed options must be in
        // opts_ before this runs.
        const AppOpts& opts = app_.opts_;
        app_.driver_.SetupPW_Cache(opts.shellOptions.IsOn(ShellOpt::RememberPassword), opts.passwordMemory);
    }
    void SetShellMenu(bool install) override {
        app_.driver_.ProcessCtxMenu(SimDriver::ShellMenuSet, install);
    }
    void UpdateActiveFlag() override {
        // Without a document the path is empty, and an empty path does not count as the active
        // file.
        CAdminDoc* doc = app_.Document();
        app_.UpdateActiveFlag(doc ? doc->PathName() : std::u16string());
    }
    void ShowIdleStatus() override { app_.ShowStatus(); }
    void NotifyMonitor() override { SendMyCompanyMsg(FindMonitor(), kSettingsChangedCode, 0); }
    void NotifyTaskbarIcon() override { SendMyCompanyMsg(GetTB_Icon(), kSettingsChangedCode, 0); }
    void UpdateKeyMonitor(bool promptToLock, bool autoLock, bool noPasswordPrompts) override {
        BlueKeyMon_UpdateOptions(app_.registry_, promptToLock, autoLock, noPasswordPrompts);
    }
    void EndWaitCursor() override { wait_.reset(); }
    void PostCommand(unsigned id) override { app_.PostCommand(id); }

private:
    // The code by which the monitor and the taskbar icon learn that the options changed.
    static constexpr WPARAM kSettingsChangedCode = 71;

    CAdminApp& app_;
    std::unique_ptr<WaitCursor> wait_;
};

// The application's services as the main window sees them.
class CAdminApp::FrameHost final : public IMainFrameHost, private IUnlockingPasswordPrompt {
public:
    explicit FrameHost(CAdminApp& app) : app_(app) {}

    IPrompts& Prompts() override { return app_.prompts_; }
    IShellNamespace& Shell() override { return app_.shell_; }
    const ISystemFolders& SystemFolders() override { return app_.systemFolders_; }
    AppOpts& Options() override { return app_.opts_; }
    IDriverRegistration& DriverRegistration() override { return app_.driver_; }
    IProfile& Profile() override { return app_.Profile(); }
    // The prompt interface is a private base, so the main window can get at AskUnlockingPassword
    // only through this reference.
    IUnlockingPasswordPrompt& UnlockingPassword() override { return *this; }
    void FlushIdleUpdates() override { app_.FlushIdleUpdates(); }
    int ShowAdvisor(unsigned id, int type, int def) override { return app_.advisor_.Show(id, type, def); }
    std::u16string HomeDir() override { return app_.folders_.GetHomeDir(); }
    std::u16string WorkingFolder() override { return app_.state_.workingFolder; }
    // The core library gives every main window its view bar: nothing in the program's settings
    // or the system turns it off.
    bool ShouldUseViewBar() override { return true; }
    void RegisterAdminWnd(std::uintptr_t window) override { app_.adminWnd_ = window; }
    void UpdateStealthUninstallInfo(bool enable) override {
        // The program's entry among the installed programs is hidden while stealth mode is on.
        constexpr std::u16string_view kUninstallKey =
            u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorvane";
        RegKey key(app_.registry_, RegRoot::LocalMachine, std::u16string(kUninstallKey));
        // When the key cannot be opened the call ends quietly and the entry stays as it was.
        // Windows leaves an entry out of its list while SystemComponent is 1; removing the value
        // brings the entry back.
        if (!key.Open(enable)) return;
        if (enable)
            key.WriteDword(u"SystemComponent", 1);
        else
            key.DeleteValue(u"SystemComponent");
    }

private:
    bool AskUnlockingPassword(std::uintptr_t owner, const std::u16string& title, std::uint32_t& code,
                              bool& option) override {
        // An owner of 0 means that the caller has no window of its own; the dialog then belongs to
        // the window the prompts use.
        WinUnlockingPasswordDialog dialog(owner ? reinterpret_cast<HWND>(owner) : PromptOwner());
        return AskUnlockingPWNew(dialog, app_.prompts_, app_.master_, title, code, option);
    }

    CAdminApp& app_;
};

// The application and the main window as the document, protection control and the rule-file
// build see them.
class CAdminApp::DocHost final : public IAdminDocHost, public IProtectionHost, public IRuleBuildHost {
public:
    // One object serves both directions: the document asks it to switch protection, which goes on
    // to protection_, and protection_ comes back through IProtectionHost to reach the document,
    // the driver and the window.
    explicit DocHost(CAdminApp& app) : app_(app) {}

    // IAdminDocHost
    bool ProtectionOn() const override { return app_.state_.protectionOn; }
    bool ToggleProtection() override { return app_.ToggleProtection(); }
    void SetProtection(bool on) override { app_.SetProtection(on); }
    // Both the document and the rule-file build.
    bool RefuseWhileProtected() override { return app_.RefuseWhileProtected(); }
    void MakeActiveFile(const std::u16string& path) override {
        // The flag is worked out by comparing a path with the active one, so the active path has
        // to change first; the other way round the flag would describe the previous active file.
        app_.SetActiveFile(path);
        app_.UpdateActiveFlag(path);
    }
    void UpdateActiveFlag(const std::u16string& path) override { app_.UpdateActiveFlag(path); }
    bool DocumentIsActive() const override { return app_.state_.documentIsActive; }
    bool SaveSilently() const override { return app_.state_.saveSilently; }
    void FlushIdleUpdates() override { app_.FlushIdleUpdates(); }
    void PostBuildRuleFiles() override { app_.PostCommand(ID_BUILD_QVD); }
    void SetRefreshInProgress(bool on) override {
        if (CMainFrame* f = app_.Frame()) f->SetRefreshInProgress(on);
    }
    void RememberCtrlKey() override {
        if (CMainFrame* f = app_.Frame()) f->RememberCtrlKey();
    }
    void ProcessPendingMessages() override {
        if (CMainFrame* f = app_.Frame(); f && f->Hwnd()) f->ProcessPendingMessages();
    }
    void RebuildStaleRuleFiles() override {
        app_.WithRuleBuilder([](RuleFileBuilder& b) { return b.RebuildStaleRuleFiles(); });
    }
    bool AskProtectionAtExit() override { return app_.AskProtectionAtExit(); }
    void CloseContents() override {
        if (CMainFrame* f = app_.Frame()) f->CloseContents();
    }

    // IProtectionHost
    IProtectionDriver& Driver() override { return app_.driver_; }
    bool DoLoadUnload(bool load) override { return app_.driver_.DoLoadUnload(load); }
    bool IsRegisteredDriverAndMonitor() override { return app_.driver_.IsRegisteredDriverAndMonitor(); }
    void NotifyQuorvaStarted(std::uint32_t value) override { app_.driver_.NotifyQuorvaStarted(value); }
    bool DoLockAll() override { return app_.driver_.DoLockAll(); }
    void ClearPasswordCache() override { app_.driver_.ClearPasswordCache(); }
    bool HasDocument() override { return app_.Document() != nullptr; }
    std::u16string DocumentPath() override {
        return app_.Document() ? app_.Document()->PathName() : std::u16string();
    }
    void MarkDocumentModified() override {
        if (CAdminDoc* doc = app_.Document()) doc->SetModifiedFlag(true);
    }
    // No document means nothing to save, which counts as success; false comes only from the
    // document's own SaveModified.
    bool SaveAllModified() override { return !app_.Document() || app_.Document()->SaveModified(); }
    void PreCloseStep() override {
        if (CAdminDoc* doc = app_.Document()) doc->PreCloseStep();
    }
    bool CtrlHeldAtClose() override { return app_.Frame() && app_.Frame()->CtrlAtClose(); }
    bool CheckWholeTree() override {
        CMainFrame* f = app_.Frame();
        // Without a frame there is no tree to check, and the answer is true so that the caller
        // goes on.
        return !f || f->Commands().Advisor().CheckSpecialFolders(std::nullopt, 0, AttrKind::Access);
    }
    bool DefaultRuleFileExists() override {
        std::u16string path;
        // A path that MakePath refuses counts as a missing rule file.
        return MakePath(path, app_.state_.workingFolder, u"Default.QVD") && app_.files_.FileExists(path);
    }
    void SaveOptions() override {
        // At the end the options are already in the settings file and the key is gone: enabling
        // protection then must not bring the key back.
        if (!app_.ended_) app_.store_->SaveOptions(app_.opts_);
    }
    void SetStartWithWindows(bool on) override {
        // The option is set first because ApplyStartupOptions takes the wanted state from opts_,
        // not from an argument. It shows the message itself when registering fails.
        app_.opts_.appOptions.Set(AppOpt::EnableAtWindowsStartup, on);
        ApplyStartupOptions(app_.opts_, app_.driver_, app_.prompts_);
    }
    bool ShowDlgEnableProtection(EnableProtectionFields& fields) override {
        return RunEnableProtectionDialog(Owner(), fields);
    }
    int AdvisorMessage(unsigned id, int type, int def) override { return app_.AdvisorMessage(id, type, def); }
    bool AdvisorSkipsAll() override { return app_.advisor_.bSkipAll; }
    void SetAdvisorSkipsAll(bool skip) override { app_.advisor_.bSkipAll = skip; }
    std::uint32_t ReadAdminPW() override { return app_.master_.ReadAdminPW(); }
    void CloseSplash() override {
        if (app_.closeSplash) app_.closeSplash();
    }
    void SetSettingsPage(std::uint32_t page) override { app_.opts_.settingsPage = page; }
    void PostCommand(unsigned id) override { app_.PostCommand(id); }
    void ShowStatus(unsigned id) override { app_.ShowStatus(id); }
    void RestoreIdleStatus() override { app_.ShowStatus(); }
    void Message(unsigned style, unsigned id) override { app_.prompts_.Msg(style, id); }
    // Waits can nest, so each one puts its own cursor object on a stack and EndWait removes the
    // latest: after two BeginWait calls and one EndWait the first cursor is still held. An EndWait
    // without a matching BeginWait does nothing.
    void BeginWait() override { waits_.push_back(std::make_unique<WaitCursor>()); }
    void EndWait() override {
        if (!waits_.empty()) waits_.pop_back();
    }

    // IRuleBuildHost (RefuseWhileProtected is the document's)
    bool RefreshInProgress() const override { return app_.Frame() && app_.Frame()->RefreshInProgress(); }
    // IRuleBuildHost declares this method const and IProtectionHost does not, so they are two
    // separate functions and the class needs both.
    std::u16string DocumentPath() const override {
        return app_.Document() ? app_.Document()->PathName() : std::u16string();
    }
    std::u16string WorkingFolder() const override { return app_.state_.workingFolder; }
    void AnnounceWorkingFolder(const std::u16string& folder) override {
        // Only the core library is told here. Neither state_ nor the shell view changes, unlike in
        // Host::SetCoreWorkingFolder.
        app_.folders_.SetWorkingFolder(folder);
    }
    bool PermissionsNotUsed() const override { return app_.opts_.appOptions.IsOn(AppOpt::PermissionsOff); }
    std::uint32_t MasterPasswordCode() const override { return app_.master_.ReadAdminPW(); }
    void ImportPasswordList() override {}
    void ShowStatus(unsigned id, const std::u16string& argument) override { app_.ShowStatus(id, {argument}); }

private:
    // Null while there is no main frame; a dialog opened then has no owner window.
    HWND Owner() const { return app_.MainFrame() ? app_.MainFrame()->Hwnd() : nullptr; }

    CAdminApp& app_;
    std::vector<std::unique_ptr<WaitCursor>> waits_;
};

CAdminApp::CAdminApp()
    : WinApp(LoadResString(AFX_IDS_APP_TITLE)),
      advisor_(registry_, RegRoot::CurrentUser,
               JoinKeyPath(JoinKeyPath(RegKey::sz_HKCU_Software_MyCompany, kProductKeyName), kAdvisorKeyName),
               advisorBox_) {
    // CoInitializeEx also succeeds with S_FALSE when COM is already set up on this thread, and
    // that call needs its CoUninitialize too. A failure, such as a thread already in the other
    // mode, must not be balanced; the flag tells the destructor which it was.
    comInitialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    driver_.SetInstallFolder(folders_.GetInstallFolder());
    store_ = std::make_unique<SettingsStore>(registry_, files_, prompts_, token_, PlacesOf(folders_),
                                             std::u16string(kProductKeyName));
    host_ = std::make_unique<Host>(*this);
    // state_.workingFolder is still empty here, so this gives the shell view the installation
    // folder only. Step 8 of start-up calls it again with the real working folder.
    UpdateShellFolders();
    frameHost_ = std::make_unique<FrameHost>(*this);
    docHost_ = std::make_unique<DocHost>(*this);
    // docHost_ is dereferenced here, so it has to be made before the protection control.
    protection_ = std::make_unique<ProtectionControl>(state_, *docHost_);
    // There is no window yet while the constructor runs, so the handlers look up MainFrame() when
    // they are called and pass null if there is still none.
    runSettingsDialog = [this](SettingsDialogFields& fields) {
        return RunSettingsDialog(MainFrame() ? MainFrame()->Hwnd() : nullptr, fields, prompts_);
    };

    OnCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    OnCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, [this](unsigned id) { OnRecentFile(id); });
    OnUpdateRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, [this](CmdUI& ui) {
        // The id's distance from the first one is the index in the list. With two recent files the
        // distances 0 and 1 are enabled, while 2 and 3 are not.
        ui.Enable(ui.Id() - ID_FILE_MRU_FILE1 < RecentFiles().Files().size());
    });
    AddProtectionCommands();
    OnCommand(ID_APP_EXIT, [this] {
        // Exit goes through WM_CLOSE, so the window handles it as it handles its own closing.
        if (MainFrame() && MainFrame()->Hwnd()) SendMessageW(MainFrame()->Hwnd(), WM_CLOSE, 0, 0);
    });
    OnCommand(ID_EMERGENCY_RECOVERY,
              [this] { DoMakeERU(MainFrame() ? MainFrame()->Hwnd() : nullptr, false); });
    OnCommand(ID_MASTER_PASSWORD, [this] { ChangeAdminPW(MainFrame() ? MainFrame()->Hwnd() : nullptr); });
    OnCommand(ID_SETTINGS, [this] { OnSettings(); });
    OnCommand(ID_ADVISOR_ENABLE, [this] { EnableAdvisor(); });
    tools_ = std::make_unique<ToolsCommands>(*this);
    AddCommands(tools_->Commands());
    toggleProtection = [this] { return ToggleProtection(); };
    InstallQuickStartAndSplash(*this);
}

CAdminApp::~CAdminApp() {
    prompts_.SetAdvisor(nullptr);
    // The template goes while the rest of the application still exists, because its factories, the
    // document and the frame refer to the hosts and services held as members, and those are
    // destroyed only after this body.
    SetTemplate(nullptr);
    instance_.reset();
    if (comInitialized_) CoUninitialize();
}

CAdminDoc* CAdminApp::Document() const {
    // The cast holds because the template's document factory makes nothing but CAdminDoc. The
    // result is null before the template is registered or while it has no document, so callers
    // test it.
    return Template() ? static_cast<CAdminDoc*>(Template()->GetDocument()) : nullptr;
}

CMainFrame* CAdminApp::Frame() const {
    // The frame factory makes only CMainFrame, so the cast holds; a null frame stays null.
    return static_cast<CMainFrame*>(MainFrame());
}

bool CAdminApp::InitInstance() {
    INITCOMMONCONTROLSEX icc{sizeof(icc),
                             ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_HOTKEY_CLASS};
    InitCommonControlsEx(&icc);
    ended_ = false;
    // The step at which start-up ends decides what ExitInstance saves later. An end at step 14
    // leaves startupIncomplete set, and RunEnding stores nothing; an end at step 32 comes after
    // the flag was cleared, so the settings are saved although this returns false.
    startup_ = RunStartup(state_, opts_, *host_, prompts_);
    return startup_.ok;
}

int CAdminApp::ExitInstance() {
    if (ended_) return exitCode;
    // Set before RunEnding, not after it. A second call during the ending returns at once, and
    // DocHost::SaveOptions, which protection may call when it is switched on at the very end, sees
    // that the product key has already moved into the file.
    ended_ = true;
    // The window's state joins the settings before they move into the settings file.
    if (Frame() && Frame()->Hwnd()) Frame()->SaveWindowState();
    RunEnding(state_, *host_);
    prompts_.SetAdvisor(nullptr);
    return exitCode;
}

// Messages taken from the queue pass through here, while sent ones go straight to the window
// procedure. Returning true therefore drops posted requests of this kind and leaves sent ones
// working.
bool CAdminApp::PreTranslateMessage(MSG& msg) {
    // A help-page request carries a pointer and is only ever sent, never posted.
    if (msg.message == TessmarkMessage() && msg.wParam == 100) return true;
    return WinApp::PreTranslateMessage(msg);
}

// Opens without asking about protection and without switching the view; callers that act for the
// user do both first. The template must already be registered.
bool CAdminApp::OpenFile(const std::u16string& path) {
    return Template()->OpenDocumentFile(path) != nullptr;
}

bool CAdminApp::OpenDocumentFile(const std::u16string& path) {
    // A file dropped on the window is opened as File - Open opens one.
    if (!RefuseWhileProtected()) return false;
    if (CMainFrame* f = Frame()) f->SwitchView(ShownView::Folders);
    return OpenFile(path);
}

void CAdminApp::OnFileNew() {
    if (!RefuseWhileProtected()) return;
    if (CMainFrame* f = Frame()) f->SwitchView(ShownView::Folders);
    // An empty path asks the template for a new document.
    Template()->OpenDocumentFile(u"");
}

void CAdminApp::OnFileOpen() {
    CAdminDoc* doc = Document();
    if (!doc || !RefuseWhileProtected()) return;
    if (CMainFrame* f = Frame()) f->SwitchView(ShownView::Folders);
    std::u16string initial = state_.activeQvaPath;
    // With no active file the dialog starts from the pattern *.QVA in the default folder;
    // otherwise it starts from the active file itself.
    if (initial.empty()) MakePath(initial, folders_.GetDefaultFolderForQVA(), u"*.QVA");
    std::u16string path;
    if (!dialogs_.AskOpenPath(LoadResString(AFX_IDS_OPENFILE), doc->FileFilters(), initial, path)) return;
    OpenFile(path);
}

void CAdminApp::OnRecentFile(unsigned id) {
    const std::size_t index = id - ID_FILE_MRU_FILE1;
    // The index is tested again although the update handler disables unused entries, because the
    // command can arrive without the menu having been updated. The test comes before the
    // protection question, so a stale entry shows no message.
    if (index >= RecentFiles().Files().size() || !RefuseWhileProtected()) return;
    if (CMainFrame* f = Frame()) f->SwitchView(ShownView::Folders);
    // The path is copied, since opening a file may change the recent list and with it what the
    // index refers to. For the same reason the entry to remove is looked up by path further down.
    const std::u16string path = RecentFiles().Files()[index];
    // The result starts as Failed, so an attempt that does not report anything counts as a
    // failure.
    OpenResult result = OpenResult::Failed;
    Template()->OpenDocumentFile(path, &result);
    if (result == OpenResult::Failed) {
        // A file that can no longer be opened leaves the list; one whose opening the
        // administrator cancelled stays.
        for (std::size_t i = 0; i < RecentFiles().Files().size(); ++i)
            if (RecentFiles().Files()[i] == path) RecentFiles().Remove(i);
    }
}

void CAdminApp::AddProtectionCommands() {
    OnCommand(ID_TOGGLE_PROTECTION, [this] { ToggleProtection(); });
    OnUpdate(ID_TOGGLE_PROTECTION, [this](CmdUI& ui) {
        // Text and check mark are read at every update, so the menu also follows changes of
        // protection made elsewhere than by this command.
        ui.SetText(LoadResString(protection_->ToggleTextId()));
        ui.SetCheck(state_.protectionOn ? 1 : 0);
    });
    OnCommand(ID_LOAD_UNLOAD_DRIVER, [this] { protection_->LoadUnloadDriver(); });
    OnUpdate(ID_LOAD_UNLOAD_DRIVER,
             [this](CmdUI& ui) { ui.SetText(LoadResString(protection_->LoadUnloadTextId())); });
    OnCommand(ID_LOCK_ALL, [this] { protection_->LockAll(); });
    OnUpdate(ID_LOCK_ALL, [this](CmdUI& ui) { ui.Enable(state_.protectionOn); });
    OnCommand(ID_CLEAR_PASSWORD_CACHE, [this] { protection_->ClearPasswordCache(); });
    OnCommand(ID_BUILD_QVD,
              [this] { WithRuleBuilder([](RuleFileBuilder& b) { return b.OnBuildCommand(); }); });
}

bool CAdminApp::WithRuleBuilder(const std::function<bool(RuleFileBuilder&)>& build) {
    CMainFrame* frame = Frame();
    if (!frame) return false;
    RestrictionsModel& m = frame->Model();
    // A builder is made for each call from the frame's model as it is now, and it is gone when the
    // call returns, so the callback must not keep a reference to it. Without a frame there is no
    // model, and the answer is false.
    RuleFileBuilder builder(RuleBuildSources{m.users, m.tree, m.filters, m.trusted}, *docHost_, files_,
                            prompts_);
    return build(builder);
}

void CAdminApp::AttachDocument(CAdminDoc& doc) {
    // The document receives a plain pointer and the application keeps ownership. The destructor
    // drops the template before docHost_ is destroyed, so the pointer stays valid for the
    // document's life.
    doc.SetHost(docHost_.get());
}

bool CAdminApp::ToggleProtection() {
    return protection_->ToggleProtection();
}

bool CAdminApp::AskProtectionAtExit() {
    return protection_->AskProtectionAtExit();
}

bool CAdminApp::OnSettings() {
    if (!runSettingsDialog) return false;
    SettingsHost host(*this);
    AppPaths paths{state_.activeQvaPath, state_.workingFolder};
    // The same host object is passed twice, once for each of its two interfaces: as the command's
    // host and as its dialog. The command works on a copy of the two paths, which is copied back
    // below whether or not the settings were applied, and the shell view is refreshed after that.
    SettingsCommandContext ctx{opts_, paths, *store_, folders_, driver_, prompts_, host, host};
    const bool applied = RunSettingsCommand(ctx);
    state_.activeQvaPath = paths.activeQvaPath;
    state_.workingFolder = paths.workingFolder;
    UpdateShellFolders();
    return applied;
}

void CAdminApp::EnableAdvisor() {
    // RunStartup sends this command while AdvisorQuestionAnswered is off. The dialog starts from
    // that option, and the answer goes into opts_, which is stored when the options are next
    // saved.
    EnableAdvisorFields fields{opts_.appOptions.IsOn(AppOpt::AdvisorQuestionAnswered)};
    const bool yes = RunEnableAdvisorDialog(MainFrame() ? MainFrame()->Hwnd() : nullptr, fields);
    ApplyAdvisorAnswer(opts_.appOptions, fields.remember, yes);
}

// Has to run after each change of state_.workingFolder, because the shell view keeps its own
// setting of the folder. The backslash is taken off local copies, so state_ keeps its path
// unchanged.
void CAdminApp::UpdateShellFolders() {
    std::u16string installation = folders_.GetInstallFolder();
    RemoveBackSlash(installation);
    shell_.SetInstallationFolder(installation);
    std::u16string working = state_.workingFolder;
    RemoveBackSlash(working);
    shell_.SetWorkingFolder(working);
}

// True means go ahead: protection is off. With protection on it shows the message and returns
// false, so callers stop on a false result, which is easy to misread from the name.
bool CAdminApp::RefuseWhileProtected() {
    if (!state_.protectionOn) return true;
    prompts_.Msg(MbOk, IDP_REFUSED_WHILE_PROTECTED);
    return false;
}

void CAdminApp::ShowStatus(unsigned id, std::initializer_list<PrintfArg> args) {
    std::u16string pattern = LoadResString(id);
    // The pattern is cut before formatting and the text again after it, because arguments can make
    // it longer. A pattern of 1000 units whose two-unit placeholder takes a path of 200 units
    // gives 1198, which is cut to 1023.
    if (pattern.size() > kMaxStatusUnits) pattern.resize(kMaxStatusUnits);
    std::u16string text = FormatPrintf(pattern, args);
    if (text.size() > kMaxStatusUnits) text.resize(kMaxStatusUnits);
    FrameWnd* frame = MainFrame();
    if (!frame || !frame->Hwnd()) return;
    frame->SetMessageText(text);
    // Painted at once, because the status is often set just before long work during which no paint
    // message would be handled.
    if (frame->Status().Hwnd()) UpdateWindow(frame->Status().Hwnd());
}

void CAdminApp::ShowStatus() {
    FrameWnd* frame = MainFrame();
    if (!frame || !frame->Hwnd()) return;
    frame->SetIdleMessageText();
    if (frame->Status().Hwnd()) UpdateWindow(frame->Status().Hwnd());
}

int CAdminApp::AdvisorMessage(unsigned id, int type, int def) {
    // The gate is made for each call, so a change of the AdvisorOff option takes effect with the
    // next message.
    return AdvisorGate(prompts_, opts_.appOptions.IsOn(AppOpt::AdvisorOff)).AdvisorMessage(id, type, def);
}

void CAdminApp::FlushIdleUpdates() {
    // OnIdle gets a rising count and returns true while it wants another turn: if it stops at
    // count 2, it has run three times. The limit of 1000 keeps a handler that keeps asking for
    // more from holding the program here.
    for (long count = 0; count < 1000 && OnIdle(count); ++count) {
    }
}

void CAdminApp::SetProtection(bool on) {
    protection_->SetProtection(on);
}

void CAdminApp::OnProtectionStateQuery() {
    protection_->OnProtectionStateQuery();
}

bool CAdminApp::ChangeAdminPW(HWND owner) {
    WinMasterPasswordDialog dialog(owner);
    return qv::ChangeAdminPW(master_, dialog, prompts_);
}

bool CAdminApp::DoMakeERU(HWND /*owner*/, bool ask) {
    const std::u16string folder = folders_.GetDefaultFolderForQVA();
    // The folder is made first when it is missing. An empty name means there is no default folder,
    // and it is passed on as it is. Start-up's offer passes true for ask; the menu command passes
    // false.
    if (!folder.empty() && !files_.FolderExists(folder)) folders_.CreateFolder(folder);
    return qv::DoMakeERU(files_, prompts_, folder, ask);
}

bool CAdminApp::CreateDefaultDocument(HWND /*owner*/, const std::u16string& name) {
    // Gives ChooseDefaultDocument its view of the system, so that the decision stays in that
    // function and only the resulting action is carried out here.
    struct Places final : IDefaultDocumentPlaces {
        explicit Places(CAdminApp& owner) : app(owner) {}
        std::u16string DefaultFolderForQva() override { return app.folders_.GetDefaultFolderForQVA(); }
        std::u16string ProgramFolder() override { return app.folders_.ProgramFolder(); }
        bool FolderExists(const std::u16string& folder) override { return app.files_.FolderExists(folder); }
        bool CreateFolder(const std::u16string& folder) override { return app.folders_.CreateFolder(folder); }
        bool FileExists(const std::u16string& path) override { return app.files_.FileExists(path); }
        bool CanCreateFile(const std::u16string& path) override {
            FileError error;
            // The test writes an empty file and removes it again, which would destroy a file
            // already there. ChooseDefaultDocument therefore asks FileExists first and calls this
            // only for a path that is not taken; that order has to stay.
            if (!app.files_.WriteFile(path, nullptr, 0, error)) return false;
            app.files_.RemoveFile(path, error);
            return true;
        }
        CAdminApp& app;
    } places(*this);
    {
        // The inner block ends the wait cursor before the idle updates below run.
        WaitCursor wait;
        const DefaultDocumentChoice choice = ChooseDefaultDocument(name, state_.activeQvaPath, places);
        const std::u16string& path = choice.path;
        if (choice.action == DefaultDocumentChoice::OpenExisting) {
            OpenFile(path);
        } else if (choice.action == DefaultDocumentChoice::CannotWrite) {
            // CannotWrite is the action a choice starts with, so this branch also covers an empty
            // path, when no usable name could be formed. The document that is open stays as it is.
            prompts_.MsgFmt(MbOk | MbIconError, IDP_CANNOT_CREATE_DEFAULT, {path});
            return false;
        } else {
            Template()->OpenDocumentFile(u"");
            CAdminDoc* doc = Document();
            // The new document becomes the active file only after it has been saved under the
            // path. If saving fails, the active path stays as it was and the document remains open
            // without one.
            if (doc && doc->DoSave(path)) {
                SetActiveFile(path);
                UpdateActiveFlag(doc->PathName());
            }
        }
    }
    FlushIdleUpdates();
    return true;
}

}  // namespace qv
