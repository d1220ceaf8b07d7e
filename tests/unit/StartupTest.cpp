/*
 * Checks which steps the program runs when it starts and ends, and in what order. A recording host
 * logs each step by name and answers the ones that ask, while fake prompts note the messages
 * shown; a test sets a few answers, runs the sequence and compares the log, the step it ended at
 * and the messages. The application state links the two halves, because its startupIncomplete flag
 * decides whether the ending saves anything. The later tests cover the protection switch, the
 * active file flag, the default document and the message types on their own.
 */
#include "app/Startup.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "FakePrompts.h"
#include "base/Text.h"

namespace qv {
namespace {

// Records every step the sequence asks for; gates answer as the test sets them.
class RecordingHost : public IStartupHost {
public:
    // Steps are logged in call order. The name in the log is also the key into the answers, so a
    // misspelt key raises no error and simply leaves the default answer in force.
    std::vector<std::string> calls;
    std::map<std::string, bool> answers;  // for the steps that answer
    // The step is logged before it is answered, so a gate that ends the sequence still shows up as
    // the last call.
    bool Ask(const std::string& step, bool def) {
        calls.push_back(step);
        auto it = answers.find(step);
        return it == answers.end() ? def : it->second;
    }
    void Do(const std::string& step) { calls.push_back(step); }
    // Needed only by the read of the file settings, which stores the active path here. While it is
    // null, that read is logged and changes nothing.
    AppState* state = nullptr;
    std::u16string fileSettingsActive;  // what TransferFileSettings(read) finds
    // With this value the sequence does not call ChangeAdminPW; a test that wants that step sets
    // 0.
    std::uint32_t adminCode = 0x1234;

    void SetAppUserModelId() override { Do("AppUserModelId"); }
    void CreateAppInstance() override { Do("AppInstance"); }
    void SetUpHomeFolder() override { Do("HomeFolder"); }
    bool IsWow64() override { return Ask("IsWow64", false); }
    bool IsPowerUser() override { return Ask("IsPowerUser", true); }
    // The default answer means that an elevated copy has taken over, which ends this start at step
    // 4. It matters only when IsPowerUser answers false, so a test that wants to get past that
    // point must set both to false.
    bool RunSatelliteFileElevated() override { return Ask("RunElevated", true); }
    bool ActivatePrevWnd() override { return Ask("ActivatePrevWnd", false); }
    bool ActivatePrevDlg() override { return Ask("ActivatePrevDlg", false); }
    bool OtherInstanceStarted() override { return Ask("OtherInstance", false); }
    bool MasterPasswordGate() override { return Ask("MasterPasswordGate", true); }
    bool OtherProductRunning() override { return Ask("OtherProductRunning", false); }
    std::u16string GetDefaultWorkingFolder() override {
        Do("GetDefaultWorkingFolder");
        return u"C:\\ProgramData\\Tessmark\\Quorvane";
    }
    bool CreateFolder(const std::u16string&) override { return Ask("CreateFolder", true); }
    bool SetCoreWorkingFolder(const std::u16string&) override { return Ask("SetCoreWorkingFolder", true); }
    void AllowMessageThroughFilter() override { Do("MessageFilter"); }
    // The argument becomes part of the logged name, so switching on and switching off can be told
    // apart in the log. SyncSettingsFile and TransferFileSettings do the same.
    void SetProtection(bool on) override { Do(on ? "ProtectionOn" : "ProtectionOff"); }
    bool CheckDriverIsInWorkingFolder() override { return Ask("DriverInWorkingFolder", true); }
    void RestartWindows() override { Do("RestartWindows"); }
    void SyncSettingsFile(Sync op) override { Do(op == Sync::Load ? "SyncLoad" : "SyncSave"); }
    void SetRegistryKey() override { Do("RegistryKey"); }
    bool CheckForUpdates() override { return Ask("CheckForUpdates", false); }
    void LoadOptions() override { Do("LoadOptions"); }
    void StartSplash() override { Do("StartSplash"); }
    std::u16string GetCurrentUser() override {
        Do("GetCurrentUser");
        return u"admin";
    }
    void TransferFileSettings(Transfer op) override {
        Do(op == Transfer::Read ? "TransferRead" : "TransferWrite");
        // The path arrives during the sequence, not before it, so a value the test put straight
        // into activeQvaPath would be overwritten here.
        if (op == Transfer::Read && state) state->activeQvaPath = fileSettingsActive;
    }
    void LoadStdProfileSettings() override { Do("LoadProfile"); }
    void RegisterTemplate() override { Do("RegisterTemplate"); }
    void RegisterVerbs() override { Do("RegisterVerbs"); }
    bool CommandLineHasFile() override { return Ask("CommandLineHasFile", false); }
    // The two forms have different names, and so different answers. To make the usual start fail
    // here, a test must set the answer under the longer name, as the gate table does.
    bool ProcessCommandLine(bool fillLater) override {
        return Ask(fillLater ? "ProcessCommandLine, filled later" : "ProcessCommandLine", true);
    }
    void CompleteNewDocument() override { Do("CompleteNewDocument"); }
    void PrepareMainWindow() override { Do("PrepareMainWindow"); }
    void SetHelpFile() override { Do("HelpFile"); }
    void SetupAdvisor() override { Do("SetupAdvisor"); }
    void OpenActiveFile(const std::u16string&) override { Do("OpenActiveFile"); }
    void CloseSplash() override { Do("CloseSplash"); }
    void ShowFoldersMenu() override { Do("FoldersMenu"); }
    void FlushIdleUpdates() override { Do("FlushIdle"); }
    void RunCommand(unsigned id) override { Do("Command " + std::to_string(id)); }
    void OfferRecoveryTool() override { Do("OfferRecoveryTool"); }
    std::uint32_t ReadAdminPW() override {
        Do("ReadAdminPW");
        return adminCode;
    }
    void ChangeAdminPW() override { Do("ChangeAdminPW"); }
    bool IsDriverLoaded() override { return Ask("IsDriverLoaded", true); }
    // Answers with the default it was given, so the sequence goes on as if the user had accepted
    // the suggested button.
    int AdvisorMessage(unsigned id, int, int def) override {
        Do("Advisor " + std::to_string(id));
        return def;
    }
    bool LoadMyDriver() override { return Ask("LoadMyDriver", true); }
    void CreateDefaultDocument() override { Do("CreateDefaultDocument"); }
    void DestroyMainWindow() override { Do("DestroyMainWindow"); }
    void SaveOptions() override { Do("SaveOptions"); }
    void FrameworkExit() override { Do("FrameworkExit"); }
    void NotifyQuorvaStarted(std::uint32_t v) override { Do("Notify " + std::to_string(v)); }

    bool Called(const std::string& step) const {
        for (const auto& c : calls)
            if (c == step) return true;
        return false;
    }
};

// The strings are declared before the prompts because members are built in that order and the
// prompts are built from them. The constructor links the host to the state, so that the active
// path set on the host reaches the sequence. Tests that loop over cases build their own objects
// instead, since the log and the state carry over from one run to the next.
struct StartupFixture : ::testing::Test {
    CompiledStrings strings;
    test::FakePrompts prompts{strings};
    RecordingHost host;
    AppState state;
    AppOpts opts;
    StartupFixture() { host.state = &state; }
    StartupResult Run() { return RunStartup(state, opts, host, prompts); }
};

TEST_F(StartupFixture, AFirstStartRunsEveryStepInOrder) {
    // These three settings bring in steps that would otherwise be left out: code 0 leads to
    // ChangeAdminPW, the missing driver to the advisor message 1043, and the option to
    // StartSplash. The remaining first-run steps appear because none of their flags is set.
    host.adminCode = 0;
    host.answers["IsDriverLoaded"] = false;
    opts.appOptions.SetBits(AppOpt::ShowSplash);
    const StartupResult r = Run();
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(state.startupIncomplete);
    // CompleteNewDocument occurs five times, directly before each of the two commands, the
    // recovery tool offer, ChangeAdminPW and the advisor message. The whole log is compared, so an
    // added, dropped or moved call fails the test.
    const std::vector<std::string> expected = {"AppUserModelId",
                                               "AppInstance",
                                               "HomeFolder",
                                               "IsWow64",
                                               "IsPowerUser",
                                               "ActivatePrevWnd",
                                               "ActivatePrevDlg",
                                               "OtherInstance",
                                               "MasterPasswordGate",
                                               "OtherProductRunning",
                                               "GetDefaultWorkingFolder",
                                               "CreateFolder",
                                               "SetCoreWorkingFolder",
                                               "MessageFilter",
                                               "ProtectionOff",
                                               "DriverInWorkingFolder",
                                               "SyncLoad",
                                               "RegistryKey",
                                               "CheckForUpdates",
                                               "LoadOptions",
                                               "StartSplash",
                                               "GetCurrentUser",
                                               "TransferRead",
                                               "LoadProfile",
                                               "RegisterTemplate",
                                               "RegisterVerbs",
                                               "CommandLineHasFile",
                                               "ProcessCommandLine, filled later",
                                               "PrepareMainWindow",
                                               "HelpFile",
                                               "SetupAdvisor",
                                               "CloseSplash",
                                               "FoldersMenu",
                                               "FlushIdle",
                                               "CompleteNewDocument",
                                               "Command 32914",
                                               "CompleteNewDocument",
                                               "OfferRecoveryTool",
                                               "ReadAdminPW",
                                               "CompleteNewDocument",
                                               "ChangeAdminPW",
                                               "IsDriverLoaded",
                                               "CompleteNewDocument",
                                               "Advisor 1043",
                                               "LoadMyDriver",
                                               "CreateDefaultDocument",
                                               "CompleteNewDocument",
                                               "Command 32907"};
    EXPECT_EQ(host.calls, expected);
    EXPECT_TRUE(opts.appOptions.IsOn(AppOpt::FirstRunDone)) << "the offer is made once";
    EXPECT_EQ(state.currentUserName, u"admin");
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(StartupFixture, ALaterStartSkipsTheFirstRunSteps) {
    // The flags do not account for all the skipped steps. ChangeAdminPW is left out because the
    // host's code is not 0, message 1043 because the driver counts as loaded, and the default
    // document because there is an active file.
    opts.appOptions.SetBits(AppOpt::AdvisorQuestionAnswered | AppOpt::FirstRunDone |
                            AppOpt::NoWizardAtStartup);
    host.fileSettingsActive = u"C:\\Docs\\mine.qva";
    EXPECT_TRUE(Run().ok);
    for (const char* skipped : {"StartSplash", "Command 32914", "OfferRecoveryTool", "ChangeAdminPW",
                                "Advisor 1043", "CreateDefaultDocument", "Command 32907"})
        EXPECT_FALSE(host.Called(skipped)) << skipped;
    EXPECT_TRUE(host.Called("OpenActiveFile"));
}

TEST_F(StartupFixture, AFileOnTheCommandLineIsNotOpenedOverByTheActiveFile) {
    opts.appOptions.SetBits(AppOpt::AdvisorQuestionAnswered | AppOpt::FirstRunDone |
                            AppOpt::NoWizardAtStartup);
    host.fileSettingsActive = u"C:\\Docs\\mine.qva";
    // Both files are present here, and the one on the command line wins. It also counts as a
    // document, so no default one is created.
    host.answers["CommandLineHasFile"] = true;
    EXPECT_TRUE(Run().ok);
    EXPECT_FALSE(host.Called("OpenActiveFile"));
    EXPECT_FALSE(host.Called("CreateDefaultDocument"));
}

// The new document of step 22 is replaced at step 26 or 33. It stays empty until then unless a
// step before shows something over the window; a named file is opened at once.
TEST_F(StartupFixture, TheNewDocumentIsFilledOnlyWhenTheWindowIsShownBeforeItIsReplaced) {
    struct Case {
        const char* name;
        const char16_t* activeFile;
        bool driverLoaded;
        std::uint32_t adminCode;
        std::vector<std::string> afterTheWindow;  // the calls from PrepareMainWindow on
    };
    // These flags silence the first-run steps. An early CompleteNewDocument can then come only
    // from the password step or the driver message, which are what the cases vary.
    const std::uint32_t quiet =
        AppOpt::AdvisorQuestionAnswered | AppOpt::FirstRunDone | AppOpt::NoWizardAtStartup;
    const std::vector<std::string> head = {"PrepareMainWindow", "HelpFile", "SetupAdvisor"};
    const std::vector<std::string> idle = {"CloseSplash", "FoldersMenu", "FlushIdle"};
    // Puts the expected log together from named pieces, so a case shows only where it differs. The
    // active file, for instance, is opened between head and idle, before the splash closes.
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // When nothing is shown over the window, CompleteNewDocument comes once, as the last call,
    // after the replacement. A missing driver or a code of 0 adds an earlier call just before the
    // message or the password step, and the last call remains.
    const Case cases[] = {
        {"the active file replaces it", u"C:\\Docs\\mine.qva", true, 0x1234,
         join({head,
               {"OpenActiveFile"},
               idle,
               {"ReadAdminPW", "IsDriverLoaded", "LoadMyDriver", "CompleteNewDocument"}})},
        {"the default document replaces it", u"", true, 0x1234,
         join({head,
               idle,
               {"ReadAdminPW", "IsDriverLoaded", "LoadMyDriver", "CreateDefaultDocument",
                "CompleteNewDocument"}})},
        {"the driver is loaded first, which may report a failure", u"", false, 0x1234,
         join({head,
               idle,
               {"ReadAdminPW", "IsDriverLoaded", "CompleteNewDocument", "Advisor 1043", "LoadMyDriver",
                "CreateDefaultDocument", "CompleteNewDocument"}})},
        {"the master password is asked for first", u"C:\\Docs\\mine.qva", true, 0,
         join({head,
               {"OpenActiveFile"},
               idle,
               {"ReadAdminPW", "CompleteNewDocument", "ChangeAdminPW", "IsDriverLoaded", "LoadMyDriver",
                "CompleteNewDocument"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new host and state: the log only grows, and a run changes the state it
        // is given.
        RecordingHost h;
        AppState s;
        h.state = &s;
        h.fileSettingsActive = c.activeFile;
        h.answers["IsDriverLoaded"] = c.driverLoaded;
        h.adminCode = c.adminCode;
        test::FakePrompts p{strings};
        AppOpts o;
        o.appOptions.SetBits(quiet);
        ASSERT_TRUE(RunStartup(s, o, h, p).ok);
        EXPECT_TRUE(h.Called("ProcessCommandLine, filled later"));
        // Only the calls from this step on are compared. If the step were missing, the range would
        // be empty and the comparison would fail.
        const auto window = std::find(h.calls.begin(), h.calls.end(), "PrepareMainWindow");
        EXPECT_EQ(std::vector<std::string>(window, h.calls.end()), c.afterTheWindow);
    }
    // This run has no state linked to the host and no flags set, so there is no active file and
    // the first-run steps run too. Only the form in which the command line is processed is
    // checked.
    RecordingHost h;
    h.answers["CommandLineHasFile"] = true;
    test::FakePrompts p{strings};
    AppState s;
    AppOpts o;
    ASSERT_TRUE(RunStartup(s, o, h, p).ok);
    EXPECT_TRUE(h.Called("ProcessCommandLine")) << "a named file is opened and shown as it is";
    EXPECT_FALSE(h.Called("ProcessCommandLine, filled later"));
}

// One answer that ends the start. The step is the answer's key and lastCall is the final entry in
// the log; they differ where a gate asks a second question, as IsPowerUser does with RunElevated.
struct GateCase {
    const char* step;
    bool answer;
    int endsAt;
    std::vector<unsigned> messages;
    const char* lastCall;
};

TEST_F(StartupFixture, EachGateEndsStartUpAtItsStep) {
    // The rows are not sorted by step: MasterPasswordGate ends at 6 but follows the two working
    // folder rows, which end at 8. The other product's gate is left to a test of its own, because
    // its outcome depends on the answer to a prompt. No answer is queued for message 7046, and the
    // last call shows that this does not lead to a restart.
    const GateCase cases[] = {
        {"IsWow64", true, 3, {7060}, "IsWow64"},
        {"IsPowerUser", false, 4, {}, "RunElevated"},
        {"ActivatePrevWnd", true, 5, {}, "ActivatePrevWnd"},
        {"ActivatePrevDlg", true, 5, {}, "ActivatePrevDlg"},
        {"OtherInstance", true, 5, {}, "OtherInstance"},
        {"CreateFolder", false, 8, {IDP_CANNOT_CREATE_WORKING_FOLDER}, "CreateFolder"},
        {"SetCoreWorkingFolder", false, 8, {IDP_CANNOT_CREATE_WORKING_FOLDER}, "SetCoreWorkingFolder"},
        {"MasterPasswordGate", false, 6, {}, "MasterPasswordGate"},
        {"DriverInWorkingFolder", false, 11, {7046}, "DriverInWorkingFolder"},
        {"CheckForUpdates", true, 14, {}, "CheckForUpdates"},
        {"ProcessCommandLine, filled later", false, 22, {}, "ProcessCommandLine, filled later"},
        {"LoadMyDriver", false, 32, {}, "LoadMyDriver"},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.step);
        RecordingHost h;
        h.answers[c.step] = c.answer;
        test::FakePrompts p{strings};
        AppState s;
        AppOpts o;
        const StartupResult r = RunStartup(s, o, h, p);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.endedAtStep, c.endsAt);
        EXPECT_EQ(p.AskedIds(), c.messages);
        ASSERT_FALSE(h.calls.empty());
        EXPECT_EQ(h.calls.back(), c.lastCall);
        // The rows that end at steps 3 to 14 leave the flag set, and those at 22 and 32 find it
        // cleared. RunEnding reads this flag and skips the saving while it is set.
        EXPECT_EQ(s.startupIncomplete, c.endsAt < 16) << "settings are saved only after step 16";
    }
}

// Step 32 lies past the point where startupIncomplete is cleared, so the ending still saves
// although the start failed. Protection is left off because nothing here asked for it at exit.
TEST_F(StartupFixture, AFailedStartDestroysTheWindowBeforeTheSettingsAreSaved) {
    host.answers["LoadMyDriver"] = false;
    ASSERT_EQ(Run().endedAtStep, 32);
    // Drops the log of the start, so that only the calls of the ending are compared.
    host.calls.clear();
    RunEnding(state, host);
    const std::vector<std::string> expected = {"DestroyMainWindow", "SaveOptions", "TransferWrite",
                                               "FrameworkExit",     "SyncSave",    "ProtectionOff"};
    EXPECT_EQ(host.calls, expected);
}

TEST_F(StartupFixture, NotAPowerUserWhoseElevatedCopyCouldNotStartGoesOn) {
    host.answers["IsPowerUser"] = false;
    // No elevated copy has taken over, so this process has to carry on itself. With the default
    // answer the same user would end at step 4.
    host.answers["RunElevated"] = false;
    EXPECT_TRUE(Run().ok);
}

TEST_F(StartupFixture, WithoutAdministratorRightsTheWorkingFolderStepNamesThem) {
    host.answers["IsPowerUser"] = false;
    host.answers["RunElevated"] = false;
    // The failing step is the same as in the plain case, which shows message 7014. Here the
    // earlier answer about the user's rights changes the message, so that answer has to be
    // remembered until step 8.
    host.answers["CreateFolder"] = false;
    EXPECT_EQ(Run().endedAtStep, 8);
    ASSERT_EQ(prompts.AskedIds(), std::vector<unsigned>{IDP_NEEDS_ADMINISTRATOR});
    // Only parts of the text are looked for, so the wording around them may change, but the rights
    // and the folder must both be named.
    EXPECT_NE(prompts.asked[0].text.find(u"administrator rights"), std::u16string::npos);
    EXPECT_NE(prompts.asked[0].text.find(u"C:\\ProgramData\\Tessmark\\Quorvane"), std::u16string::npos);
}

TEST_F(StartupFixture, TheOtherProductEndsStartUpOnlyOnCancel) {
    for (int answer : {IdCancel, IdOk}) {
        RecordingHost h;
        h.answers["OtherProductRunning"] = true;
        test::FakePrompts p{strings};
        // The queued answer goes to the one prompt this run shows. Cancel ends the start at step
        // 7; OK lets it run through, and endedAtStep is then 0.
        p.Answer({answer});
        AppState s;
        AppOpts o;
        const StartupResult r = RunStartup(s, o, h, p);
        EXPECT_EQ(p.AskedIds(), std::vector<unsigned>{7058});
        // Stops the test when there is no prompt, since the next line reads the first one.
        ASSERT_EQ(p.asked.size(), 1u);
        // The second button is the default, so pressing Enter without reading means Cancel and not
        // going on beside the other product.
        EXPECT_EQ(p.asked[0].style, MbOkCancel | MbIconError | MbDefButton2);
        EXPECT_EQ(r.ok, answer == IdOk);
        EXPECT_EQ(r.endedAtStep, answer == IdOk ? 0 : 7);
    }
}

TEST_F(StartupFixture, AWorkingFolderThatCannotBeCreatedIsReportedAndNothingFollows) {
    host.answers["CreateFolder"] = false;
    const StartupResult r = Run();
    EXPECT_EQ(r.endedAtStep, 8);
    EXPECT_EQ(prompts.AskedIds(), std::vector<unsigned>{7014});
    EXPECT_NE(prompts.asked[0].text.find(u"C:\\ProgramData\\Tessmark\\Quorvane"), std::u16string::npos);
    // The folder must exist before the driver is told about it, so a failed creation has to end
    // the sequence ahead of both this step and the change to protection.
    EXPECT_FALSE(host.Called("SetCoreWorkingFolder"));
    EXPECT_FALSE(host.Called("ProtectionOff"));
}

TEST_F(StartupFixture, AWorkingFolderTheDriverWasNotGivenIsReportedNotAsARestart) {
    host.answers["SetCoreWorkingFolder"] = false;
    const StartupResult r = Run();
    EXPECT_EQ(r.endedAtStep, 8);
    EXPECT_EQ(prompts.AskedIds(), std::vector<unsigned>{7014});
    // The check in step 11 is the one that asks about a restart. Ending at step 8 keeps that
    // question from being shown for a failure a different message explains.
    EXPECT_FALSE(host.Called("DriverInWorkingFolder"));
    EXPECT_FALSE(host.Called("ProtectionOff"));
    EXPECT_TRUE(state.startupIncomplete);
}

TEST_F(StartupFixture, TheRestartQuestionRestartsOnlyOnYes) {
    for (int answer : {IdYes, IdNo}) {
        RecordingHost h;
        h.answers["DriverInWorkingFolder"] = false;
        test::FakePrompts p{strings};
        p.Answer({answer});
        AppState s;
        AppOpts o;
        // Both answers end the start at step 11; the answer decides only whether Windows is
        // restarted.
        EXPECT_EQ(RunStartup(s, o, h, p).endedAtStep, 11);
        EXPECT_EQ(h.Called("RestartWindows"), answer == IdYes);
        EXPECT_FALSE(h.Called("SyncLoad")) << "the settings file stays as it is";
    }
}

TEST(Ending, NothingIsSavedWhileStartUpWasIncomplete) {
    RecordingHost host;
    AppState state;
    state.startupIncomplete = true;
    // Set on purpose, to show that an incomplete start outweighs it: protection is not switched on
    // and no notice is sent.
    state.enableAtExit = true;
    RunEnding(state, host);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"DestroyMainWindow", "FrameworkExit"}));
}

TEST(Ending, SavesThenLeavesProtectionAsChosen) {
    for (bool enable : {true, false}) {
        RecordingHost host;
        AppState state;
        state.enableAtExit = enable;
        RunEnding(state, host);
        std::vector<std::string> expected = {"DestroyMainWindow", "SaveOptions", "TransferWrite",
                                             "FrameworkExit", "SyncSave"};
        // The notice goes out only when protection stays on, and after it has been switched on.
        // Either way, protection is set last of all the saving steps, after the settings file is
        // synced.
        if (enable) {
            expected.push_back("ProtectionOn");
            expected.push_back("Notify 0");
        } else {
            expected.push_back("ProtectionOff");
        }
        EXPECT_EQ(host.calls, expected);
    }
}

// Keeps the one rule that matters to SetProtection: protection cannot be switched on until the
// driver is loaded.
class FakeDriver : public IProtectionDriver {
public:
    bool loaded = false, enabled = false, canLoad = true;
    int loads = 0;
    bool IsEnabledProtection() override { return loaded && enabled; }
    bool DoEnableProtection(bool on) override {
        // Refusing here makes a wrong order visible. Code that switched on before loading would
        // get false and leave protection off. Switching off is accepted with or without the
        // driver.
        if (on && !loaded) return false;
        enabled = on;
        return true;
    }
    bool LoadMyDriver() override {
        ++loads;
        // Once loaded, the driver stays loaded, even if canLoad is set to false afterwards.
        loaded = loaded || canLoad;
        return loaded;
    }
    bool IsDriverLoaded() override { return loaded; }
};

TEST(SetProtection, SavesOptionsAndLoadsTheDriverBeforeSwitchingOn) {
    FakeDriver driver;
    AppState state;
    int saved = 0;
    SetProtection(state, driver, true, [&] { ++saved; });
    EXPECT_TRUE(state.protectionOn);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(driver.loads, 1);
    // The counter stays at 1 through this call and the next: asking for a state that already holds
    // does nothing, and switching off does not save the options.
    SetProtection(state, driver, true, [&] { ++saved; });
    EXPECT_EQ(saved, 1) << "already on: nothing to do";
    SetProtection(state, driver, false, [&] { ++saved; });
    EXPECT_FALSE(state.protectionOn);
    EXPECT_EQ(saved, 1);
}

TEST(SetProtection, ADriverThatCannotLoadLeavesProtectionOff) {
    FakeDriver driver;
    driver.canLoad = false;
    AppState state;
    SetProtection(state, driver, true, [] {});
    EXPECT_FALSE(state.protectionOn);
    // The driver's own flag is checked as well, so the state cannot report off while the driver
    // was in fact switched on.
    EXPECT_FALSE(driver.enabled);
}

TEST(ActiveFile, TheFlagComparesPathsIgnoringAsciiCase) {
    AppState state;
    state.activeQvaPath = u"C:\\Docs\\Mine.qva";
    const std::pair<std::u16string, bool> cases[] = {
        {u"c:\\docs\\MINE.QVA", true}, {u"C:\\Docs\\Other.qva", false}, {u"", false}};
    for (const auto& [path, active] : cases) {
        UpdateActiveFlag(state, path);
        // The path is narrowed character by character for the failure text, which is enough
        // because the paths in this table are plain ASCII.
        EXPECT_EQ(state.documentIsActive, active) << std::string(path.begin(), path.end());
    }
    // Two empty strings are equal as text, so the comparison alone would call this a match; the
    // empty path has to be ruled out separately.
    state.activeQvaPath.clear();
    UpdateActiveFlag(state, u"");
    EXPECT_FALSE(state.documentIsActive) << "no document and no active file are not the same file";
}

TEST(DefaultDocument, NameExtensionAndFolder) {
    struct Case {
        std::u16string name, active, defaultFolder, program, expected;
    };
    // The folder comes from the active file if there is one, then from the default folder, then
    // from the program. So D:\Old wins over C:\Docs in the fourth row. A name with another
    // extension gets .QVA added after it, not in its place: Work.txt becomes Work.txt.QVA. The 300
    // character name gives an empty path instead of a shortened one.
    const Case cases[] = {
        {u"", u"", u"C:\\Docs\\Quorvane", u"C:\\Prog", u"C:\\Docs\\Quorvane\\My Restrictions.QVA"},
        {u"Work.qva", u"", u"C:\\Docs", u"C:\\Prog", u"C:\\Docs\\Work.qva"},
        {u"Work.txt", u"", u"C:\\Docs", u"C:\\Prog", u"C:\\Docs\\Work.txt.QVA"},
        {u"", u"D:\\Old\\a.qva", u"C:\\Docs", u"C:\\Prog", u"D:\\Old\\My Restrictions.QVA"},
        {u"", u"", u"", u"C:\\Prog", u"C:\\Prog\\My Restrictions.QVA"},
        {std::u16string(300, u'x'), u"", u"C:\\Docs", u"C:\\Prog", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultDocumentPath(c.name, c.active, c.defaultFolder, c.program), c.expected);
}

// A small file system held in lists. At first it knows only the program's folder, so the default
// folder must be created before a file can go there.
struct FakePlaces : IDefaultDocumentPlaces {
    std::u16string defaultFolder = u"C:\\Docs\\Quorvane";
    std::vector<std::u16string> folders{u"C:\\Prog"};
    std::vector<std::u16string> files;
    bool canCreateFolders = true;
    std::vector<std::u16string> created;  // folders
    std::u16string DefaultFolderForQva() override { return defaultFolder; }
    std::u16string ProgramFolder() override { return u"C:\\Prog"; }
    // Compares exactly, including case, so the names a test lists must be spelt as the code under
    // test builds them.
    static bool Has(const std::vector<std::u16string>& v, const std::u16string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
    bool FolderExists(const std::u16string& f) override { return Has(folders, f); }
    bool CreateFolder(const std::u16string& f) override {
        // Noted even when creation is refused, so created tells whether an attempt was made, not
        // whether it worked. Only a successful attempt adds to folders, which is what
        // CanCreateFile looks at next.
        created.push_back(f);
        if (canCreateFolders) folders.push_back(f);
        return canCreateFolders;
    }
    bool FileExists(const std::u16string& p) override { return Has(files, p); }
    bool CanCreateFile(const std::u16string& p) override {
        // Takes what comes before the last backslash, so C:\Prog\My Restrictions.QVA is looked up
        // under C:\Prog. The path must hold a backslash for this to give a folder.
        const std::u16string folder = p.substr(0, p.find_last_of(u'\\'));
        return Has(folders, folder);
    }
};

TEST(DefaultDocument, ChoiceOfFileAndAction) {
    using A = DefaultDocumentChoice;
    struct Case {
        const char* name;
        std::u16string defaultFolder;
        bool canCreateFolders;
        std::u16string existingFile;
        A::Action action;
        std::u16string path;
    };
    // In the third case the program's folder exists and could take the file, yet the result keeps
    // the path in the default folder and says it cannot be written. The program's folder is used
    // only when no default folder is named, as in the last case.
    const Case cases[] = {
        {"new in the created default folder", u"C:\\Docs\\Quorvane", true, u"", A::CreateNew,
         u"C:\\Docs\\Quorvane\\My Restrictions.QVA"},
        {"an existing file is opened", u"C:\\Docs\\Quorvane", true,
         u"C:\\Docs\\Quorvane\\My Restrictions.QVA", A::OpenExisting,
         u"C:\\Docs\\Quorvane\\My Restrictions.QVA"},
        {"a default folder that cannot be created is reported, not replaced", u"C:\\Docs\\Quorvane", false,
         u"", A::CannotWrite, u"C:\\Docs\\Quorvane\\My Restrictions.QVA"},
        {"no default folder at all: the program's folder", u"", true, u"", A::CreateNew,
         u"C:\\Prog\\My Restrictions.QVA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlaces places;
        places.defaultFolder = c.defaultFolder;
        places.canCreateFolders = c.canCreateFolders;
        if (!c.existingFile.empty()) places.files.push_back(c.existingFile);
        const DefaultDocumentChoice choice = ChooseDefaultDocument(u"", u"", places);
        EXPECT_EQ(choice.action, c.action);
        EXPECT_EQ(ToUtf8(choice.path), ToUtf8(c.path));
        // A default folder that is named leads to an attempt to create it, even when the file is
        // already listed there; without a name nothing is created.
        EXPECT_EQ(places.created.empty(), c.defaultFolder.empty());
    }
}

TEST(TessmarkMessage, TypesAndTheHelpRecordGuard) {
    struct Case {
        std::uintptr_t wParam;
        std::intptr_t lParam;
        bool ours;
        TessmarkAction expected;
    };
    // The first number picks the type, but two types need more. Type 3 activates the previous
    // window with 3 as the second value and falls to the default with 0. Type 100 gives a help
    // page only when the record is ours and the second value is not 0, so each condition is
    // dropped once to show that it counts.
    const Case cases[] = {
        {3, 3, false, TessmarkAction::ActivatePrevious}, {3, 0, false, TessmarkAction::Default},
        {6, 0, false, TessmarkAction::NotifyState},      {74, 0, false, TessmarkAction::BringToFront},
        {100, 0x1000, true, TessmarkAction::HelpPage},   {100, 0x1000, false, TessmarkAction::Default},
        {100, 0, true, TessmarkAction::Default},         {7, 0, false, TessmarkAction::Default},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyTessmarkMessage(c.wParam, c.lParam, c.ours), c.expected)
            << c.wParam << " " << c.lParam;
}

}  // namespace
}  // namespace qv
