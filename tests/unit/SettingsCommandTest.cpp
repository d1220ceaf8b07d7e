#include "app/SettingsCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <algorithm>

#include "SettingsFakes.h"
#include "platform/MemoryFileSystem.h"
#include "platform/MemoryRegistry.h"
#include "res/resource.h"

namespace qv {
namespace {

using testing::FakeCore;
using testing::FakeDriver;
using testing::FakeToken;
using testing::RecordingPrompts;

// Writes each action as text into one list, so a test can compare the order of calls across
// different methods. ShellMenuInstalled is a plain query and leaves no entry.
class RecordingHost : public ISettingsCommandHost {
public:
    bool protectedNow = false;
    bool shellMenuInstalled = true;
    std::vector<std::string> calls;
    // True means the command may go on. The call is logged before the answer, so a refused run
    // still leaves exactly one entry, "refuse".
    bool RefuseWhileProtected() override {
        calls.push_back("refuse");
        return !protectedNow;
    }
    bool ShellMenuInstalled() override { return shellMenuInstalled; }
    void ShowStatus(unsigned id) override { calls.push_back("status " + std::to_string(id)); }
    void BeginWaitCursor() override { calls.push_back("wait on"); }
    void SetupPasswordCache() override { calls.push_back("password cache"); }
    void SetShellMenu(bool install) override {
        calls.push_back(install ? "shell menu on" : "shell menu off");
    }
    void UpdateActiveFlag() override { calls.push_back("active flag"); }
    void ShowIdleStatus() override { calls.push_back("idle status"); }
    void NotifyMonitor() override { calls.push_back("monitor"); }
    void NotifyTaskbarIcon() override { calls.push_back("taskbar icon"); }
    // The three flags become digits in parameter order: prompt on, autoLock off and noPrompts on
    // gives "key monitor 101".
    void UpdateKeyMonitor(bool prompt, bool autoLock, bool noPrompts) override {
        calls.push_back("key monitor " + std::to_string(prompt) + std::to_string(autoLock) +
                        std::to_string(noPrompts));
    }
    void EndWaitCursor() override { calls.push_back("wait off"); }
    void PostCommand(unsigned id) override { calls.push_back("post " + std::to_string(id)); }
};

// Copies the incoming fields to shown before applying edit, so a test can check what the user was
// offered apart from what the user chose. The edit is applied even when ok is false, as when a
// user changes boxes and then cancels.
class ScriptedDialog : public ISettingsDialog {
public:
    bool ok = true;
    SettingsDialogFields shown;
    // Starts as a function that does nothing, because calling an empty std::function throws. A
    // test that sets no edit therefore presses OK on unchanged fields.
    std::function<void(SettingsDialogFields&)> edit = [](SettingsDialogFields&) {};
    bool Run(SettingsDialogFields& fields) override {
        shown = fields;
        edit(fields);
        return ok;
    }
};

// Members are built in declaration order, and store and ctx refer to the ones above them, so both
// must stay below what they use. As ctx refers to opts and does not copy it, a test may change
// opts at any time before the run.
struct SettingsCommandFixture : ::testing::Test {
    MemoryRegistry reg;
    MemoryFileSystem fs;
    RecordingPrompts prompts;
    FakeToken token;
    FakeCore core;
    FakeDriver driver;
    RecordingHost host;
    ScriptedDialog dialog;
    AppOpts opts;
    AppPaths paths{u"C:\\Docs\\a.QVA", u"C:\\Work"};
    SettingsStore store{reg, fs, prompts, token, SettingsPlaces{u"C:\\Prog", u"C:\\Install", u"C:\\Docs"}};
    SettingsCommandContext ctx{opts, paths, store, core, driver, prompts, dialog, host};

    // Loads a new AppOpts from the registry, so comparing it with opts checks what was really
    // written and not what is still in memory.
    AppOpts Saved() {
        AppOpts o;
        o.Load(reg, RegRoot::CurrentUser, store.ProductKey());
        return o;
    }
};

TEST_F(SettingsCommandFixture, RefusedWhileProtected) {
    host.protectedNow = true;
    EXPECT_FALSE(RunSettingsCommand(ctx));
    EXPECT_EQ(host.calls, std::vector<std::string>{"refuse"});
    // Without the product key nothing can have been saved, so the refusal came before any write.
    EXPECT_FALSE(reg.KeyExists(RegRoot::CurrentUser, store.ProductKey()));
}

TEST_F(SettingsCommandFixture, CancelChangesNothing) {
    dialog.ok = false;
    // The field does change although the dialog is cancelled. A command that copied the fields
    // into opts before looking at the dialog's result would fail the comparison below.
    dialog.edit = [](SettingsDialogFields& f) { f.showSplash = !f.showSplash; };
    const AppOpts before = opts;
    EXPECT_FALSE(RunSettingsCommand(ctx));
    EXPECT_EQ(opts, before);
    // Neither a registration nor its removal was tried, since the fake records both.
    EXPECT_TRUE(driver.registerCalls.empty());
}

TEST_F(SettingsCommandFixture, FieldsShowInvertedBitsAndTheRealRegistration) {
    opts.appOptions.SetBits(AppOpt::EnableAtWindowsStartup | AppOpt::NoPresetSystemFolders);
    opts.shellOptions.SetBits(ShellOpt::PromptsNotProtected | ShellOpt::ShellMenuCommands);
    // In two's complement ~30 is -31, and the field must show that negative number as it is
    // stored, not turned back into 30.
    opts.screenSaverReenable = ~30;
    opts.settingsPage = 3;
    driver.registered = false;
    host.shellMenuInstalled = false;
    const SettingsDialogFields f = FillSettingsFields(opts, driver, host);
    EXPECT_FALSE(f.enableAtWindowsStartup) << "bit 0x20 is set but nothing is registered";
    EXPECT_FALSE(f.presetSystemFolders);
    // The box is the inverse of PermissionsOff, which this test leaves clear, so it shows as
    // checked.
    EXPECT_TRUE(f.enablePermissions);
    EXPECT_FALSE(f.protectPasswordPrompts);
    EXPECT_FALSE(f.shellMenuCommands) << "needs both the bit and the installed commands";
    EXPECT_EQ(f.screenSaverReenable, -31);
    EXPECT_EQ(f.page, 3u);
    // The test sets no frequency, so 2 is what untouched options show.
    EXPECT_EQ(f.updateFrequency, 2u);
}

// Each check box and the option bit it shows, as the options file defines them.
struct ExpectedBox {
    // A pointer to member lets one loop read and write any of the boxes as f.*b.field.
    bool SettingsDialogFields::*field;
    OptionSet set;
    std::uint32_t bit;
    bool inverted;
};
using F = SettingsDialogFields;
// The bits are literal numbers, so a changed AppOpt or ShellOpt constant makes the test fail and
// does not move the expectation along with it. In the three inverted rows a checked box means a
// clear bit.
constexpr ExpectedBox kExpectedBoxes[] = {
    {&F::enableAtWindowsStartup, OptionSet::App, 0x20, false},
    {&F::removableDrives, OptionSet::App, 0x40000, false},
    {&F::enablePermissions, OptionSet::App, 0x4000000, true},
    {&F::protectFromTaskManager, OptionSet::Shell, 0x2, false},
    {&F::protectPasswordPrompts, OptionSet::Shell, 0x20000, true},
    {&F::shellMenuCommands, OptionSet::Shell, 0x80000, false},
    {&F::noPasswordPrompts, OptionSet::Shell, 0x4, false},
    {&F::noPasswordWhenLocking, OptionSet::Shell, 0x4000, false},
    {&F::cleanHistoryLists, OptionSet::Shell, 0x8, false},
    {&F::noOpeningNoAccessFolders, OptionSet::Shell, 0x1000, false},
    {&F::unlockForAllUsers, OptionSet::Shell, 0x40000, false},
    {&F::rememberPassword, OptionSet::Shell, 0x2000, false},
    {&F::autoLockOnClose, OptionSet::Shell, 0x8000, false},
    {&F::promptToLockOnClose, OptionSet::Shell, 0x10000, false},
    {&F::useHotKey, OptionSet::Shell, 0x1, false},
    {&F::taskbarIcon, OptionSet::Shell, 0x10, false},
    {&F::flashIconWhenOff, OptionSet::Shell, 0x20, false},
    {&F::hideIconWhenOn, OptionSet::Shell, 0x40, false},
    {&F::lowColorIcon, OptionSet::Shell, 0x80, false},
    {&F::iconMenuOpen, OptionSet::Shell, 0x100, false},
    {&F::iconMenuClose, OptionSet::Shell, 0x200, false},
    {&F::showSplash, OptionSet::App, 0x1, false},
    {&F::fullPathInTitle, OptionSet::App, 0x2, false},
    {&F::presetSystemFolders, OptionSet::App, 0x80000, true},
    {&F::expandAtStartup, OptionSet::App, 0x2000000, false},
};

TEST_F(SettingsCommandFixture, EachCheckBoxFlipsItsOwnBitAloneAndReadsBack) {
    // Every field the table shows as a box is one of the boxes here, or the update check.
    for (const SettingsBit& b : SettingsBits()) {
        // A box added to SettingsBits() without a row above fails here. The update check is the
        // one exception, because it has its own member in AppOpts and no option bit.
        const bool listed = std::any_of(std::begin(kExpectedBoxes), std::end(kExpectedBoxes),
                                        [&b](const ExpectedBox& e) { return e.field == b.field; });
        EXPECT_TRUE(listed || b.field == &F::updateCheck) << b.control;
    }
    for (std::size_t i = 0; i < std::size(kExpectedBoxes); ++i) {
        const ExpectedBox& b = kExpectedBoxes[i];
        SCOPED_TRACE(i);
        // Starting from all bits clear reveals a neighbour set by mistake, and starting from all
        // bits set reveals one cleared by mistake.
        for (const std::uint32_t start : {0u, 0xFFFFFFFFu}) {
            AppOpts before;
            before.appOptions.SetBits(start);
            before.shellOptions.SetBits(start);
            // The startup box shows the registration, not the bit. If the two disagreed here, the
            // run would also correct bit 0x20 and every other row would seem to change two bits.
            driver.registered = before.appOptions.IsOn(0x20);
            // The shell menu box needs the bit and the installed commands, so with the commands
            // present it follows the bit alone.
            host.shellMenuInstalled = true;
            opts = before;
            const SettingsDialogFields shown = FillSettingsFields(opts, driver, host);
            // For an inverted box and start 0, false != true gives a checked box; with all bits
            // set, true != true gives an unchecked one.
            EXPECT_EQ(shown.*b.field, ((start & b.bit) != 0) != b.inverted);
            dialog.edit = [&b](SettingsDialogFields& f) { f.*b.field = !(f.*b.field); };
            ASSERT_TRUE(RunSettingsCommand(ctx));

            const CSOptsLoader& changedSet = b.set == OptionSet::App ? opts.appOptions : opts.shellOptions;
            const CSOptsLoader& beforeSet = b.set == OptionSet::App ? before.appOptions : before.shellOptions;
            // XOR keeps just the bits that differ. For removableDrives from 0 the result is
            // 0x40000 ^ 0 = 0x40000; a second changed bit would show up in it.
            EXPECT_EQ(changedSet.Bits() ^ beforeSet.Bits(), b.bit) << "only its own bit";
            const CSOptsLoader& otherSet = b.set == OptionSet::App ? opts.shellOptions : opts.appOptions;
            const CSOptsLoader& otherBefore =
                b.set == OptionSet::App ? before.shellOptions : before.appOptions;
            EXPECT_EQ(otherSet, otherBefore);

            SettingsDialogFields expected = shown;
            expected.*b.field = !(shown.*b.field);
            // For the startup box this also needs the run to have called the driver, as the field
            // is read from driver.registered.
            EXPECT_EQ(FillSettingsFields(opts, driver, host), expected) << "reads back as it was stored";
        }
    }
}

TEST_F(SettingsCommandFixture, TheUpdateCheckBoxShowsAndStoresTheOptionsOwnValue) {
    for (const bool start : {false, true}) {
        opts.updateCheck = start;
        const AppOpts before = opts;
        EXPECT_EQ(FillSettingsFields(opts, driver, host).updateCheck, start);
        dialog.edit = [](SettingsDialogFields& f) { f.updateCheck = !f.updateCheck; };
        ASSERT_TRUE(RunSettingsCommand(ctx));
        EXPECT_EQ(opts.updateCheck, !start);
        // The update check is stored beside the two option sets, so flipping it must leave both of
        // them as they were.
        EXPECT_EQ(opts.appOptions, before.appOptions);
        EXPECT_EQ(opts.shellOptions, before.shellOptions);
    }
}

TEST_F(SettingsCommandFixture, OkStoresSavesAndNotifiesInOrder) {
    opts.appOptions.Set(AppOpt::EnableAtWindowsStartup, true);  // stale: not registered
    dialog.edit = [](SettingsDialogFields& f) {
        f.page = 2;
        f.enableAtWindowsStartup = true;
        f.enablePermissions = false;
        f.presetSystemFolders = false;
        f.protectPasswordPrompts = false;
        f.promptToLockOnClose = true;
        f.noPasswordPrompts = true;
        f.useHotKey = true;
        f.hotKeyVk = 0x7B;
        f.hotKeyModifiers = 0x6;
        f.passwordMemory = 15;
        f.screenSaverReenable = 30;
        f.updateFrequency = 0;
    };
    EXPECT_TRUE(RunSettingsCommand(ctx));
    // The stale bit does not reach the dialog: it offered the box unchecked because the driver
    // reports no registration.
    EXPECT_FALSE(dialog.shown.enableAtWindowsStartup);
    EXPECT_TRUE(driver.registered) << "after OK the registration and bit 0x20 agree";
    EXPECT_TRUE(opts.appOptions.IsOn(AppOpt::EnableAtWindowsStartup));
    EXPECT_TRUE(opts.appOptions.IsOn(AppOpt::PermissionsOff));
    EXPECT_TRUE(opts.appOptions.IsOn(AppOpt::NoPresetSystemFolders));
    EXPECT_TRUE(opts.shellOptions.IsOn(ShellOpt::PromptsNotProtected | ShellOpt::HotKey));
    EXPECT_EQ(opts.hotKeyVk, 0x7B);
    EXPECT_EQ(opts.settingsPage, 2u);
    EXPECT_EQ(Saved(), opts) << "the options were saved";
    RegValue active;
    // The active file path belongs to AppPaths, so this value shows that OK saves the file
    // settings along with the options.
    EXPECT_TRUE(reg.GetValue(RegRoot::CurrentUser, store.SettingsKey(), u"ActiveQVA", active));
    // The digits 101 come from promptToLockOnClose on, autoLockOnClose left off and
    // noPasswordPrompts on. No shell menu entry and no posted command appear, because the edit
    // leaves those two choices alone.
    const std::vector<std::string> expected = {"refuse",          "status 2009", "wait on", "password cache",
                                               "active flag",     "idle status", "monitor", "taskbar icon",
                                               "key monitor 101", "wait off"};
    EXPECT_EQ(host.calls, expected);
}

TEST_F(SettingsCommandFixture, OnlyAChangedShellMenuChoiceIsApplied) {
    // With the bit set and the commands installed the box starts checked, and the first run's
    // empty edit keeps it so.
    opts.shellOptions.Set(ShellOpt::ShellMenuCommands, true);
    EXPECT_TRUE(RunSettingsCommand(ctx));
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "shell menu off"), 0);

    // Clears the log so that the count below belongs to the second run alone.
    host.calls.clear();
    dialog.edit = [](SettingsDialogFields& f) { f.shellMenuCommands = false; };
    EXPECT_TRUE(RunSettingsCommand(ctx));
    EXPECT_FALSE(opts.shellOptions.IsOn(ShellOpt::ShellMenuCommands));
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "shell menu off"), 1);
}

TEST_F(SettingsCommandFixture, OnlyTheRemovableDrivesOptionRefreshes) {
    struct Case {
        const char* name;
        void (*edit)(SettingsDialogFields&);
        bool refresh;
    };
    // The order matters, as the cases share one opts: the second can switch removable drives off
    // only because the first switched it on. Run first, it would change nothing and post no
    // refresh.
    const Case cases[] = {
        {"removable drives on", [](SettingsDialogFields& f) { f.removableDrives = true; }, true},
        {"removable drives off again", [](SettingsDialogFields& f) { f.removableDrives = false; }, true},
        {"other option", [](SettingsDialogFields& f) { f.expandAtStartup = !f.expandAtStartup; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        dialog.edit = c.edit;
        EXPECT_TRUE(RunSettingsCommand(ctx));
        // The refresh has to be the very last call, after "wait off". The list cannot be empty
        // here, since each run logs at least "refuse".
        EXPECT_EQ(host.calls.back() == "post 34505", c.refresh);
    }
}

TEST_F(SettingsCommandFixture, AFailedRegistrationShowsItsMessageAndTheRestStillHappens) {
    // Register(true) now returns false, yet the command still returns true and shows exactly one
    // message.
    driver.failRegister = true;
    dialog.edit = [](SettingsDialogFields& f) { f.enableAtWindowsStartup = true; };
    EXPECT_TRUE(RunSettingsCommand(ctx));
    EXPECT_EQ(prompts.shown, std::vector<unsigned>{IDP_STARTUP_OPTIONS_FAILED});
    // The wait cursor is ended on the failure path too, which shows that the steps after the
    // registration still ran.
    EXPECT_EQ(host.calls.back(), "wait off");
}

}  // namespace
}  // namespace qv
