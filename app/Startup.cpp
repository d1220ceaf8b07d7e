#include "app/Startup.h"

#include "base/Text.h"
#include "platform/Paths.h"
#include "res/resource.h"

namespace qv {

namespace {

StartupResult EndAt(int step) {
    return StartupResult{false, step};
}

}  // namespace

StartupResult RunStartup(AppState& state, AppOpts& opts, IStartupHost& host, IPrompts& prompts) {
    // 1-2
    state.startupIncomplete = true;
    host.SetAppUserModelId();
    host.CreateAppInstance();
    host.SetUpHomeFolder();
    // 3
    if (host.IsWow64()) {
        prompts.Msg(MbOk | MbIconError, IDP_32BIT_ON_64BIT);
        return EndAt(3);
    }
    // 4: an elevated copy carries on in our place.
    const bool powerUser = host.IsPowerUser();
    if (!powerUser && host.RunSatelliteFileElevated()) return EndAt(4);
    // 5: a running instance comes to the front; one that is still starting shows itself soon.
    if (host.ActivatePrevWnd() || host.ActivatePrevDlg() || host.OtherInstanceStarted()) return EndAt(5);
    // 6
    if (!host.MasterPasswordGate()) return EndAt(6);
    // 7
    if (host.OtherProductRunning() &&
        prompts.Msg(MbOkCancel | MbIconError | MbDefButton2, IDP_OTHER_PRODUCT_RUNNING) == IdCancel)
        return EndAt(7);
    // 8: without a working folder nothing can be built; say so and stop before anything is changed.
    // A folder the driver was not given would otherwise show as the restart question of step 11
    // at every start. Creating it also gives an existing folder its private permissions again.
    state.workingFolder = host.GetDefaultWorkingFolder();
    // Without administrator rights (the elevated copy could not be started) that is the cause.
    if (state.workingFolder.empty() || !host.CreateFolder(state.workingFolder) ||
        !host.SetCoreWorkingFolder(state.workingFolder)) {
        prompts.MsgFmt(MbOk | MbIconError,
                       powerUser ? IDP_CANNOT_CREATE_WORKING_FOLDER : IDP_NEEDS_ADMINISTRATOR,
                       {state.workingFolder});
        return EndAt(8);
    }
    // 9-11
    host.AllowMessageThroughFilter();
    host.SetProtection(false);
    if (!host.CheckDriverIsInWorkingFolder()) {
        if (prompts.Msg(MbYesNo | MbIconQuestion, IDP_RESTART_WINDOWS) == IdYes) host.RestartWindows();
        return EndAt(11);
    }
    // 12-15
    host.SyncSettingsFile(Sync::Load);
    host.SetRegistryKey();
    if (host.CheckForUpdates()) return EndAt(14);
    host.LoadOptions();
    if (opts.appOptions.IsOn(AppOpt::ShowSplash)) host.StartSplash();
    // 16: from here on the end saves the settings.
    state.startupIncomplete = false;
    // 17-21
    state.currentUserName = host.GetCurrentUser();
    host.TransferFileSettings(Transfer::Read);
    host.LoadStdProfileSettings();
    host.RegisterTemplate();
    host.RegisterVerbs();
    // 22. Without a file on the command line, the active file (step 26) or the default document
    // (step 33) replaces the new document: it is filled only when something shows the window
    // before then (the steps that may show a message or a dialog complete it first).
    const bool fileOnCommandLine = host.CommandLineHasFile();
    if (!host.ProcessCommandLine(!fileOnCommandLine)) return EndAt(22);
    // 23-27
    host.PrepareMainWindow();
    host.SetHelpFile();
    host.SetupAdvisor();
    if (!state.activeQvaPath.empty() && !fileOnCommandLine) host.OpenActiveFile(state.activeQvaPath);
    host.CloseSplash();
    host.ShowFoldersMenu();
    host.FlushIdleUpdates();
    // 28-29
    if (!opts.appOptions.IsOn(AppOpt::AdvisorQuestionAnswered)) {
        host.CompleteNewDocument();
        host.RunCommand(ID_ADVISOR_ENABLE);
    }
    if (!opts.appOptions.IsOn(AppOpt::FirstRunDone)) {
        host.CompleteNewDocument();
        host.OfferRecoveryTool();
        // Set even when the offer was declined: it is made once.
        opts.appOptions.Set(AppOpt::FirstRunDone, true);
    }
    // 30-32. Loading a driver that is not loaded yet may report a failure.
    if (host.ReadAdminPW() == 0) {
        host.CompleteNewDocument();
        host.ChangeAdminPW();
    }
    if (!host.IsDriverLoaded()) {
        host.CompleteNewDocument();
        host.AdvisorMessage(IDP_ADV_ANTIVIRUS, 4, 0);
    }
    if (!host.LoadMyDriver()) return EndAt(32);
    // 33-35. An active file that could not be opened leaves the new document to be filled here.
    if (state.activeQvaPath.empty()) host.CreateDefaultDocument();
    host.CompleteNewDocument();
    if (!opts.appOptions.IsOn(AppOpt::NoWizardAtStartup)) host.RunCommand(ID_QUICK_START_WIZARD);
    return StartupResult{true, 0};
}

void RunEnding(AppState& state, IStartupHost& host) {
    // A start-up that ended early leaves its window to the end; what the window stores as it is
    // destroyed belongs in the product key before the key is moved into the settings file.
    host.DestroyMainWindow();
    if (state.startupIncomplete) {
        host.FrameworkExit();
        return;
    }
    host.SaveOptions();
    host.TransferFileSettings(Transfer::Write);
    host.FrameworkExit();
    host.SyncSettingsFile(Sync::Save);
    if (state.enableAtExit) {
        host.SetProtection(true);
        host.NotifyQuorvaStarted(0);
    } else {
        host.SetProtection(false);
    }
}

void UpdateActiveFlag(AppState& state, std::u16string_view documentPath) {
    state.documentIsActive = !documentPath.empty() && EqualsNoCase(documentPath, state.activeQvaPath);
}

std::u16string DefaultDocumentPath(std::u16string_view name, const std::u16string& activeQvaPath,
                                   const std::u16string& defaultFolder, const std::u16string& programFolder) {
    std::u16string file(name.empty() ? std::u16string_view(u"My Restrictions") : name);
    const auto dot = file.find_last_of(u'.');
    const bool hasQva =
        dot != std::u16string::npos && EqualsNoCase(std::u16string_view(file).substr(dot), u".QVA");
    if (!hasQva) file += u".QVA";
    if (file.size() > kMaxPathLength) return {};
    std::u16string folder;
    if (!activeQvaPath.empty()) {
        folder = activeQvaPath;
        StripFileName(folder);
    } else if (!defaultFolder.empty()) {
        folder = defaultFolder;
    } else {
        folder = programFolder;
    }
    std::u16string path;
    if (folder.empty() || !MakePath(path, folder, file)) return {};
    return path;
}

DefaultDocumentChoice ChooseDefaultDocument(std::u16string_view name, const std::u16string& activeQvaPath,
                                            IDefaultDocumentPlaces& places) {
    std::u16string qvaFolder;
    if (activeQvaPath.empty()) {
        qvaFolder = places.DefaultFolderForQva();
        if (!qvaFolder.empty() && !places.FolderExists(qvaFolder)) places.CreateFolder(qvaFolder);
    }
    DefaultDocumentChoice choice;
    choice.path = DefaultDocumentPath(name, activeQvaPath, qvaFolder, places.ProgramFolder());
    if (choice.path.empty()) return choice;
    if (places.FileExists(choice.path))
        choice.action = DefaultDocumentChoice::OpenExisting;
    else if (places.CanCreateFile(choice.path))
        choice.action = DefaultDocumentChoice::CreateNew;
    return choice;
}

TessmarkAction ClassifyTessmarkMessage(std::uintptr_t wParam, std::intptr_t lParam, bool recordIsOurs) {
    switch (wParam) {
        case 3:
            return lParam == 3 ? TessmarkAction::ActivatePrevious : TessmarkAction::Default;
        case 6:
            return TessmarkAction::NotifyState;
        case 74:
            return TessmarkAction::BringToFront;
        case 100:
            return recordIsOurs && lParam != 0 ? TessmarkAction::HelpPage : TessmarkAction::Default;
        default:
            return TessmarkAction::Default;
    }
}

}  // namespace qv
