/*
 * Tests the logic behind the permissions dialog and some helpers of the settings pages without
 * opening a window. PermissionsFields carries one record per user, with the defaults at index 0;
 * the page tables and the drive list decide which flags of a record are shown and therefore
 * copied. RunPermissionsCommand ties this together: it may ask a question first, lets the dialog
 * edit the fields, and writes them back only after OK. Its surroundings are passed in as a
 * context, so each test can script the answers and record the effects.
 */
#include "dialogs/Permissions.h"

#include <gtest/gtest.h>

#include <set>

#include "FakePrompts.h"
#include "SettingsFakes.h"
#include "dialogs/SettingsPages.h"
#include "res/resource.h"

namespace qv {
namespace {

TEST(Permissions, RowTablesHaveTheirCountsAndDistinctMasks) {
    const std::size_t counts[] = {30, 30, 27};
    const unsigned groups[] = {PermGroupCommon, PermGroupAdvanced, PermGroupExplorer};
    ASSERT_EQ(PermissionPages().size(), 3u);
    for (std::size_t p = 0; p < 3; ++p) {
        const PermissionPageSpec& page = PermissionPages()[p];
        EXPECT_EQ(page.rows.size(), counts[p]);
        EXPECT_EQ(page.group, groups[p]);
        // The set is new for each page: a mask has to be unique among the rows of one page, while
        // different groups may use the same bit. insert reports false in second for a repeated
        // mask.
        std::set<std::uint32_t> masks;
        CompiledStrings strings;
        for (const PermissionRow& r : page.rows) {
            EXPECT_TRUE(masks.insert(r.mask).second) << r.mask;
            EXPECT_FALSE(strings.Get(r.stringId).empty()) << r.stringId;
        }
    }
    // Rows follow the order on the page and not that of their bits, so the last two positions are
    // pinned down explicitly.
    EXPECT_EQ(PermissionPages()[0].rows[29].mask, 0x10000000u);  // "Allow Task Manager"
    EXPECT_EQ(PermissionPages()[0].rows[28].mask, 0x80000000u);
}

TEST(Permissions, FlagsStatesAndTheInheritedAnswer) {
    // Going to the check state and back must return the same flag, which also proves that no two
    // flags share a state.
    for (unsigned flag : {0u, 1u, 2u}) EXPECT_EQ(FlagFromCheckState(CheckStateFromFlag(flag)), flag);
    EXPECT_EQ(CheckStateFromFlag(PermPermitted), 1);
    EXPECT_EQ(CheckStateFromFlag(PermRestricted), 0);
    QV_RESTRICTIONS def;
    def.SetFlag(0, 0x1, PermPermitted);
    def.SetFlag(0, 0x2, PermRestricted);
    struct Case {
        std::uint16_t user;
        std::uint32_t mask;
        int answer;
    };
    // User 0 is the default record itself and has nothing to inherit from, so its answer is 2 even
    // where a flag is set. User 2 gets 1 for a permitted default, 0 for a restricted one, and 2
    // for 0x4, which the defaults leave unset.
    const Case cases[] = {{0, 0x1, 2}, {0, 0x2, 2}, {2, 0x1, 1}, {2, 0x2, 0}, {2, 0x4, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(InheritedAnswer(c.user, def, 0, c.mask), c.answer) << c.user << c.mask;
}

TEST(Permissions, DriveRows) {
    DriveRow r;
    // The letter is made upper case and gives the bit: Z is 25 places after A, and 1 << 25 is
    // 0x2000000. A: below gives bit 0.
    ASSERT_TRUE(MakeDriveRow(u"z:", true, 4, r));
    EXPECT_EQ(r.name, u"Z:");
    EXPECT_EQ(r.mask, 0x2000000u);
    EXPECT_EQ(r.icon, 3) << "the drive's visible picture, not the empty one the tree shows";
    for (int shown : {6, 7, 8}) {
        ASSERT_TRUE(MakeDriveRow(u"C:", true, shown, r));
        EXPECT_EQ(r.icon, 6) << shown;
    }
    ASSERT_TRUE(MakeDriveRow(u"A:", false, -1, r));
    EXPECT_EQ(r.mask, 0x1u);
    // Anything but a letter with a colon is refused, since no bit could be derived from it.
    EXPECT_FALSE(MakeDriveRow(u"Network", false, -1, r));
    EXPECT_FALSE(MakeDriveRow(u"1:", false, -1, r));
}

// Three users; drives A: (removable) and C: (fixed).
PermissionsFields ThreeUsers() {
    PermissionsFields f;
    f.userNames = {u"Default", u"anna", u"ben"};
    f.records.resize(3);
    // Each drive has its name, its bit, whether it is a fixed disk, and its picture. C: is two
    // places after A:, hence 1 << 2 = 0x4.
    f.drives = {{u"A:", 0x1, false, 0}, {u"C:", 0x4, true, 6}};
    return f;
}

TEST(Permissions, CopyGivesTheTargetEveryShownFlagAndNoOther) {
    PermissionsFields f = ThreeUsers();
    struct Cell {
        unsigned group;
        std::uint32_t mask;
        bool shown;  // a row of some page shows it
    };
    // The false rows are bits that no page shows: masks without a row, drive D: (0x8), which is
    // not in the list, and formatting A:, which is removable. Copying whole groups would overwrite
    // them.
    const Cell cells[] = {
        {PermGroupCommon, 0x00000001, true},    {PermGroupCommon, 0x80000000, true},
        {PermGroupCommon, 0x20000000, false},   {PermGroupAdvanced, 0x40000000, true},
        {PermGroupExplorer, 0x00000004, false}, {PermGroupExplorer, 0x00000400, true},
        {PermGroupDriveBrowse, 0x1, true},      {PermGroupDriveBrowse, 0x8, false},
        {PermGroupDriveFormat, 0x4, true},      {PermGroupDriveFormat, 0x1, false},
    };
    for (const Cell& c : cells) {
        // The source is restricted and the target permitted in every cell, so each cell shows
        // afterwards whether it was copied.
        f.records[1].SetFlag(c.group, c.mask, PermRestricted);
        f.records[2].SetFlag(c.group, c.mask, PermPermitted);
    }
    const QV_RESTRICTIONS before = f.records[1];
    ASSERT_TRUE(CopyPermissions(f, 1, 2));
    for (const Cell& c : cells)
        EXPECT_EQ(f.records[2].GetFlag(c.group, c.mask), c.shown ? PermRestricted : PermPermitted)
            << c.group << " " << c.mask;
    EXPECT_EQ(f.records[1].GetFlag(PermGroupCommon, 0x1), before.GetFlag(PermGroupCommon, 0x1));
    EXPECT_EQ(f.records[0].GetFlag(PermGroupCommon, 0x1), PermNotSet);
    // With three records the last valid index is 2, so 3 has to be refused both as target and as
    // source, before anything is written.
    for (auto [from, to] : {std::pair{1, 3}, std::pair{3, 1}}) {
        PermissionsFields g = ThreeUsers();
        g.records[1].SetFlag(PermGroupCommon, 0x1, PermRestricted);
        EXPECT_FALSE(CopyPermissions(g, static_cast<std::uint16_t>(from), static_cast<std::uint16_t>(to)));
        EXPECT_EQ(g.records[1].GetFlag(PermGroupCommon, 0x1), PermRestricted);
    }
}

TEST(Permissions, TheUserListShowsTheChosenUsersRecords) {
    const struct {
        std::ptrdiff_t line;
        bool taken;
        std::uint16_t shown;
    } cases[] = {{0, true, 0}, {2, true, 2}, {3, false, 1}, {-1, false, 1}};
    for (const auto& c : cases) {
        PermissionsFields f = ThreeUsers();
        f.shownUser = 1;
        EXPECT_EQ(ShowPermissionsOf(f, c.line), c.taken) << c.line;
        EXPECT_EQ(f.shownUser, c.shown) << c.line;
    }
}

TEST(Permissions, TheDrivesPageFormatsFixedDisksOnly) {
    const PermissionsFields f = ThreeUsers();
    EXPECT_TRUE(DriveShownIn(f.drives[0], PermGroupDriveBrowse));
    EXPECT_FALSE(DriveShownIn(f.drives[0], PermGroupDriveFormat));
    EXPECT_TRUE(DriveShownIn(f.drives[1], PermGroupDriveBrowse));
    EXPECT_TRUE(DriveShownIn(f.drives[1], PermGroupDriveFormat));
}

// Holds everything the command touches and records what it did. The context refers to these
// members and its callbacks capture this, so the object has to stay in place as long as the
// context is used.
struct CommandRun {
    AppOpts opts;
    UserList users{[] {}};
    testing::RecordingPrompts prompts;
    testing::FakeDriver driver;
    int modified = 0;
    std::vector<unsigned> posted;
    bool dialogRan = false;
    bool ok = true;
    PermissionsCommandContext Context() {
        return {opts,
                users,
                prompts,
                driver,
                {},
                [this](PermissionsFields& f) {
                    // Plays the user: restricts one flag of record 1 and turns to page 2. The
                    // edits are made even when ok is false, so the cancelled case proves that they
                    // are thrown away.
                    dialogRan = true;
                    f.records[1].SetFlag(0, 0x1, PermRestricted);
                    f.page = 2;
                    return ok;
                },
                [this] { ++modified; },
                [this](unsigned id) { posted.push_back(id); }};
    }
};

TEST(PermissionsCommand, DisabledAskedFirstThenStoredWithTheLogonNoteAndTheStartupQuestion) {
    struct Case {
        bool off;
        bool dialogOk;
        bool registered;
        std::vector<int> answers;
        bool ran, stored;
        std::vector<unsigned> shown;
        std::vector<unsigned> posted;
    };
    // Prompt 7042 appears first while permissions are off, and No ends the command before the
    // dialog. Prompt 7051 follows storing when the driver is not registered, and Yes posts the
    // settings command. With a registered driver, or after Cancel, nothing is asked at the end.
    const Case cases[] = {
        {true, true, false, {IdNo}, false, false, {7042}, {}},
        {true, true, true, {IdYes}, true, true, {7042}, {}},
        {false, true, true, {}, true, true, {}, {}},
        {false, true, false, {IdNo}, true, true, {7051}, {}},
        {false, true, false, {IdYes}, true, true, {7051}, {ID_SETTINGS}},
        {false, false, false, {}, true, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.off << c.dialogOk << c.registered << c.answers.size());
        CommandRun run;
        run.prompts.answers = c.answers;
        // The callback writes to records[1], so a second user must exist next to the default one.
        run.users.AppendUser(u"alice", 1, QV_RESTRICTIONS{});
        run.opts.appOptions.Set(AppOpt::PermissionsOff, c.off);
        // Starts on a page other than the first, so that the reset to 0 before Settings opens can
        // be told from no change.
        run.opts.settingsPage = 3;
        run.driver.registered = c.registered;
        run.ok = c.dialogOk;
        auto ctx = run.Context();
        EXPECT_EQ(RunPermissionsCommand(ctx), c.stored);
        EXPECT_EQ(run.dialogRan, c.ran);
        EXPECT_EQ(run.prompts.shown, c.shown);
        EXPECT_EQ(run.modified, c.stored ? 1 : 0);
        EXPECT_EQ(run.users.FindUser(1)->restrictions.GetFlag(0, 0x1),
                  c.stored ? PermRestricted : PermNotSet);
        EXPECT_EQ(run.opts.permissionsPage, c.stored ? 2u : 0u);
        EXPECT_EQ(run.posted, c.posted);
        EXPECT_EQ(run.opts.settingsPage, c.posted.empty() ? 3u : 0u) << "Settings opens on its first page";
        // Permissions are switched back on only together with a successful store; answering No
        // leaves them off.
        EXPECT_EQ(run.opts.appOptions.IsOn(AppOpt::PermissionsOff), c.off && !c.stored);
    }
}

TEST(SettingsPages, ScreenSaverHotKeyAndLockChoices) {
    // One number holds both the switch and the time. Off is stored as -seconds - 1, so 30 becomes
    // -31. The extra 1 is needed because zero seconds has no negative form of its own and 0
    // already means on.
    EXPECT_EQ(ShowScreenSaver(-31).on, false);
    EXPECT_EQ(ShowScreenSaver(-31).seconds, 30);
    EXPECT_EQ(ShowScreenSaver(0).on, true);
    EXPECT_EQ(StoreScreenSaver(false, 30), -31);
    EXPECT_EQ(StoreScreenSaver(true, 30), 30);
    std::uint16_t vk = 0, mods = 0;
    UnpackHotKey(PackHotKey(0x7B, 0x6), vk, mods);
    EXPECT_EQ(vk, 0x7B);
    EXPECT_EQ(mods, 0x6);
    // While the hot key is on it needs a key and at least one real modifier; while it is off any
    // combination passes, so a disabled setting cannot block the page.
    EXPECT_FALSE(HotKeyAcceptable(true, 0x7B, 0));
    EXPECT_TRUE(HotKeyAcceptable(false, 0x7B, 0));
    EXPECT_FALSE(HotKeyAcceptable(true, 0, 0x2));
    EXPECT_FALSE(HotKeyAcceptable(true, 0x2E, 0x8)) << "Delete alone: the extended-key flag only";
    EXPECT_TRUE(HotKeyAcceptable(true, 0x2E, 0x8 | 0x2));
    // autoLock is checked with the second argument true and promptToLock with it false. The first
    // argument decides both, in opposite directions: true gives autoLock on and promptToLock off.
    EXPECT_EQ(LockChoices(true, true).autoLock, true);
    EXPECT_EQ(LockChoices(true, false).promptToLock, false);
    EXPECT_EQ(LockChoices(false, true).autoLock, false);
    EXPECT_EQ(LockChoices(false, false).promptToLock, true);
    // Every field of the dialog's check boxes appears once.
    std::set<int> controls;
    // count takes every row and the set only distinct controls, so the two agree only if no
    // control is listed twice, even on different pages. A new check box has to raise the 26 below.
    int count = 0;
    for (int p = 0; p < kSettingsPageCount; ++p)
        for (const SettingsCheck& c : SettingsChecks(static_cast<SettingsPage>(p))) {
            controls.insert(c.control);
            ++count;
        }
    EXPECT_EQ(controls.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(count, 26);
}

}  // namespace
}  // namespace qv
