// The application's start-up and end, as an ordered list of steps with their gates, and the small
// operations every part of the program uses (protection switch, active file). The order and the
// gates are decided here; each step's work is the application's (IStartupHost), so the sequence
// can be run against a recording host in tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/SettingsStore.h"
#include "platform/AppOpts.h"
#include "platform/Driver.h"
#include "platform/Prompts.h"

namespace qv {

// The application-wide fields of CAdminApp.
struct AppState {
    std::u16string activeQvaPath;
    std::u16string workingFolder;
    std::u16string currentUserName;
    bool protectionOn = false;
    bool enableAtExit = false;
    bool saveSilently = false;
    bool documentIsActive = false;
    bool startupIncomplete = false;
};

// What each step asks of the application, the core library and the framework.
class IStartupHost {
public:
    virtual ~IStartupHost() = default;
    // 1-2
    virtual void SetAppUserModelId() = 0;
    virtual void CreateAppInstance() = 0;
    virtual void SetUpHomeFolder() = 0;  // ProcessHomeFolder, SetHomeDir
    // 3-7: the gates
    virtual bool IsWow64() = 0;
    virtual bool IsPowerUser() = 0;
    virtual bool RunSatelliteFileElevated() = 0;
    virtual bool ActivatePrevWnd() = 0;
    virtual bool ActivatePrevDlg() = 0;
    // The single-instance object of step 1 was held by another process already: that instance is
    // still starting and shows no window yet.
    virtual bool OtherInstanceStarted() = 0;
    virtual bool MasterPasswordGate() = 0;  // cqvp
    virtual bool OtherProductRunning() = 0;
    // 8-11
    virtual std::u16string GetDefaultWorkingFolder() = 0;
    virtual bool CreateFolder(const std::u16string& folder) = 0;
    virtual bool SetCoreWorkingFolder(const std::u16string& folder) = 0;  // WorkingFolder(1, folder)
    virtual void AllowMessageThroughFilter() = 0;
    virtual void SetProtection(bool on) = 0;
    virtual bool CheckDriverIsInWorkingFolder() = 0;
    virtual void RestartWindows() = 0;  // DoFastExitWin(1, 0)
    // 12-15
    virtual void SyncSettingsFile(Sync op) = 0;
    virtual void SetRegistryKey() = 0;
    virtual bool CheckForUpdates() = 0;
    virtual void LoadOptions() = 0;
    virtual void StartSplash() = 0;
    // 17-27
    virtual std::u16string GetCurrentUser() = 0;
    virtual void TransferFileSettings(Transfer op) = 0;
    virtual void LoadStdProfileSettings() = 0;
    virtual void RegisterTemplate() = 0;
    virtual void RegisterVerbs() = 0;  // SetHomeDir, GetHomeDir, RegisterVerbs
    virtual bool CommandLineHasFile() = 0;
    // With `fillLater` a new document is left empty until CompleteNewDocument (or a document that
    // replaces it) fills it.
    virtual bool ProcessCommandLine(bool fillLater) = 0;
    // Fills the new document left empty by ProcessCommandLine, as a new document is filled; nothing
    // when a document has been filled or read since.
    virtual void CompleteNewDocument() = 0;
    virtual void PrepareMainWindow() = 0;  // drop target, saved show state
    virtual void SetHelpFile() = 0;
    virtual void SetupAdvisor() = 0;
    virtual void OpenActiveFile(const std::u16string& path) = 0;
    virtual void CloseSplash() = 0;
    virtual void ShowFoldersMenu() = 0;
    virtual void FlushIdleUpdates() = 0;
    // 28-34
    virtual void RunCommand(unsigned id) = 0;
    virtual void OfferRecoveryTool() = 0;  // DoMakeERU(main window, 1)
    virtual std::uint32_t ReadAdminPW() = 0;
    virtual void ChangeAdminPW() = 0;
    virtual bool IsDriverLoaded() = 0;
    virtual int AdvisorMessage(unsigned id, int type, int def) = 0;
    virtual bool LoadMyDriver() = 0;
    virtual void CreateDefaultDocument() = 0;
    // Ending
    virtual void DestroyMainWindow() = 0;  // nothing when there is none (any more)
    virtual void SaveOptions() = 0;
    virtual void FrameworkExit() = 0;
    virtual void NotifyQuorvaStarted(std::uint32_t value) = 0;
};

struct StartupResult {
    bool ok = false;
    int endedAtStep = 0;  // the step that ended start-up; 0 when it succeeded
};

// Runs the start-up steps 1 to 35 in order; each gate can end it.
StartupResult RunStartup(AppState& state, AppOpts& opts, IStartupHost& host, IPrompts& prompts);

// The end: the main window goes first (it saves its placement and bars into the product key on
// its way out); then nothing is saved while start-up was incomplete; otherwise the options, the
// two file settings, the framework's profile and the settings file, then protection as chosen.
void RunEnding(AppState& state, IStartupHost& host);

// Brings protection into the wanted state (the wait cursor is the caller's). `saveOptions` runs
// before protection is switched on.
template <class SaveOptions>
void SetProtection(AppState& state, IProtectionDriver& driver, bool on, SaveOptions&& saveOptions) {
    state.protectionOn = driver.IsEnabledProtection();
    if (state.protectionOn == on) return;
    if (on) {
        saveOptions();
        if (!driver.LoadMyDriver()) return;
    }
    driver.DoEnableProtection(on);
    state.protectionOn = driver.IsEnabledProtection();
}

// documentIsActive: the document's path is not empty and names the active file.
void UpdateActiveFlag(AppState& state, std::u16string_view documentPath);

// The default document's full path: `name` (or "My Restrictions") with ".QVA" unless it already
// ends so, in the active file's folder, else `defaultFolder`, else `programFolder`. Empty when the
// result would not fit in a path buffer.
std::u16string DefaultDocumentPath(std::u16string_view name, const std::u16string& activeQvaPath,
                                   const std::u16string& defaultFolder, const std::u16string& programFolder);

// What CreateDefaultDocument needs of the system.
class IDefaultDocumentPlaces {
public:
    virtual ~IDefaultDocumentPlaces() = default;
    virtual std::u16string DefaultFolderForQva() = 0;  // GetDefaultFolderForQVA; empty when none
    virtual std::u16string ProgramFolder() = 0;
    virtual bool FolderExists(const std::u16string& folder) = 0;
    virtual bool CreateFolder(const std::u16string& folder) = 0;
    virtual bool FileExists(const std::u16string& path) = 0;
    // Opens the file for writing, then closes and deletes it: whether the document can be saved.
    virtual bool CanCreateFile(const std::u16string& path) = 0;
};

struct DefaultDocumentChoice {
    enum Action {
        OpenExisting,  // the file is there: open it
        CreateNew,     // a new empty document saved under the path
        CannotWrite,   // message 1559 with the path; the program runs without a document path
    };
    Action action = CannotWrite;
    std::u16string path;
};

// CreateDefaultDocument's decisions. The default folder for QVA files is created when missing;
// only when there is no such folder at all does the program's folder take its place, so a default
// folder that cannot be created shows as the write failure it is.
DefaultDocumentChoice ChooseDefaultDocument(std::u16string_view name, const std::u16string& activeQvaPath,
                                            IDefaultDocumentPlaces& places);

// The registered message "TessmarkMessage": what the main window does with its type code.
enum class TessmarkAction {
    ActivatePrevious,  // type 3 with lParam 3: handled, the core library's answer is the result
    NotifyState,       // type 6
    BringToFront,      // type 74
    HelpPage,          // type 100: fill in the help page of the record
    Default,           // anything else, and a type-100 record the program did not make itself
};
// A type-100 message carries a pointer to be written through. The message may be sent by any
// process (it passes the message filter), so only a record the program itself registered for
// the request is filled in; any other pointer is left alone.
TessmarkAction ClassifyTessmarkMessage(std::uintptr_t wParam, std::intptr_t lParam, bool recordIsOurs);
inline constexpr std::u16string_view kTessmarkMessageName = u"TessmarkMessage";

}  // namespace qv
