/*
 * Checks how AppOpts keeps its settings under the product's Options key and how AppFolderOptions
 * reads single bits from them. Changed supplies a set of unusual values that is saved, carried
 * through the settings-file text and loaded again. The remaining tests start from a default
 * AppOpts and compare whole objects, so a load that disturbs an unrelated field fails as well.
 */
#include "platform/AppOpts.h"

#include <gtest/gtest.h>

#include "app/FolderOptions.h"
#include "platform/MemoryRegistry.h"
#include "platform/RegXmlTree.h"

namespace qv {
namespace {

constexpr RegRoot kCu = RegRoot::CurrentUser;
const std::u16string kProduct = u"Software\\Tessmark\\Quorvane";
const std::u16string kOptions = u"Software\\Tessmark\\Quorvane\\Options";

// Several values sit on the last accepted step: 9999 for the password memory, 32000 for the screen
// saver, page 4, toolbar size 2 and frequency 3. The table of rejected values below goes one past
// each of them.
AppOpts Changed() {
    AppOpts o;
    o.appOptions.SetBits(0xFFFFFFFFu);
    o.shellOptions.SetBits(0x000FF3FFu);
    o.hotKeyVk = 0x7B;
    o.hotKeyModifiers = 0x6;
    o.passwordMemory = 9999;
    // The complement marks the time as switched off without losing it: ~32000 is stored as -32001,
    // and applying ~ again gives 32000.
    o.screenSaverReenable = ~std::int32_t{32000};
    o.settingsPage = 4;
    o.toolbarSize = 2;
    // A negative width and the largest 32-bit one show that all eight are kept as full signed
    // values, not clamped.
    o.columnWidths = {1, -2, 300, 0x7FFFFFFF, 5, 6, 7, 8};
    o.permissionsPage = 3;
    o.textEditorPlacement = {0x2C, 0, 0, 0, 2, 0, 0, 0, 0xFF};
    o.updateCheck = false;
    o.updateFrequency = 3;
    return o;
}

TEST(CSOptsLoader, SetAndIsOnWorkOnSingleBitsAndLeaveTheOthers) {
    CSOptsLoader bits(0x80000001u);
    EXPECT_TRUE(bits.IsOn(AppOpt::ShowSplash));
    EXPECT_TRUE(bits.IsOn(AppOpt::FirstRunDone));
    EXPECT_FALSE(bits.IsOn(AppOpt::FullPathInTitle));
    EXPECT_FALSE(bits.IsOn(0)) << "no bit is never on";
    bits.Set(AppOpt::RemovableDrives, true);
    bits.Set(AppOpt::ShowSplash, false);
    // From 0x80000001, setting RemovableDrives adds 0x00040000 and clearing ShowSplash removes
    // 0x00000001; the top bit, FirstRunDone, stays.
    EXPECT_EQ(bits.Bits(), 0x80040000u);
}

TEST(AppOpts, FirstStartLeavesTheFirstRunBitsClear) {
    const AppOpts o;
    EXPECT_FALSE(o.appOptions.IsOn(AppOpt::AdvisorQuestionAnswered));
    EXPECT_FALSE(o.appOptions.IsOn(AppOpt::NoWizardAtStartup));
    EXPECT_FALSE(o.appOptions.IsOn(AppOpt::FirstRunDone));
    MemoryRegistry reg;
    AppOpts loaded;
    // False here means only that there was nothing to load; the object must still hold its
    // defaults afterwards.
    EXPECT_FALSE(loaded.Load(reg, kCu, kProduct)) << "no options key yet";
    EXPECT_EQ(loaded, o);
}

TEST(AppOpts, EveryBitAndValueRoundTripsThroughRegistryAndFile) {
    // The values travel from registry to tree to text, then back through a new tree into a second,
    // empty registry. Loading from that second one proves that nothing was picked up from the
    // original.
    MemoryRegistry reg;
    ASSERT_TRUE(Changed().Save(reg, kCu, kProduct));
    RegXmlTree tree;
    ASSERT_TRUE(ReadRegSubKeyToTree(reg, kCu, u"Software\\Tessmark", u"Quorvane", tree));
    std::string text;
    ASSERT_TRUE(FormatTreeText(tree, text));
    RegXmlTree back;
    ASSERT_EQ(ParseTreeText(text, back).error, TreeFileError::None);
    MemoryRegistry other;
    // Only the parent key is passed, so the name Quorvane has to come from the parsed tree.
    ASSERT_TRUE(WriteRegSubKeyFromTree(other, kCu, u"Software\\Tessmark", back));
    // Comparing the stored keys also catches a change that Load would hide by falling back to a
    // default.
    EXPECT_EQ(*other.Find(kCu, kProduct), *reg.Find(kCu, kProduct));
    AppOpts loaded;
    ASSERT_TRUE(loaded.Load(other, kCu, kProduct));
    EXPECT_EQ(loaded, Changed());
}

TEST(AppOpts, MissingWrongTypeOrOutOfRangeValuesKeepTheDefaults) {
    struct Case {
        const char* name;
        RegValue value;
    };
    // Each row is stored alone, so a failure points to one check. Seven widths make 28 bytes where
    // eight need 32, and ~32001 must be refused like 32001, since the range applies to the time
    // behind the complement.
    const Case cases[] = {
        {"bits as text", MakeSzValue(u"AppOptions", u"1")},
        {"bits too short", RegValue{u"ShellOptions", RegDword, {1, 2}}},
        {"bits as qword", RegValue{u"AppOptions", RegQword, {1, 0, 0, 0, 0, 0, 0, 0}}},
        {"hot key beyond 16 bits", MakeDwordValue(u"HotKeyVk", 0x10000)},
        {"password memory too long", MakeDwordValue(u"PasswordMemory", 10000)},
        {"screen saver too long", MakeDwordValue(u"ScreenSaverReenable", 32001)},
        {"screen saver off and too long",
         MakeDwordValue(u"ScreenSaverReenable", static_cast<std::uint32_t>(~32001))},
        {"no such settings page", MakeDwordValue(u"SettingsPage", 5)},
        {"no such toolbar size", MakeDwordValue(u"ToolbarSize", 3)},
        {"no such frequency", MakeDwordValue(u"UpdateFrequency", 4)},
        {"update check not a flag", MakeDwordValue(u"UpdateCheck", 2)},
        {"seven column widths", MakeBinaryValue(u"FilterColumnWidths", std::vector<std::uint8_t>(28, 1))},
        {"column widths as dword", MakeDwordValue(u"FilterColumnWidths", 1)},
        {"placement too long", MakeBinaryValue(u"TextEditorPlacement", std::vector<std::uint8_t>(257, 1))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryRegistry reg;
        ASSERT_TRUE(reg.CreateKey(kCu, kOptions));
        ASSERT_TRUE(reg.SetValue(kCu, kOptions, c.value));
        AppOpts loaded;
        // Load succeeds because the key exists; a bad value is skipped and does not fail the whole
        // load.
        EXPECT_TRUE(loaded.Load(reg, kCu, kProduct));
        EXPECT_EQ(loaded, AppOpts());
    }
}

TEST(AppOpts, SaveReportsAFailingRegistry) {
    MemoryRegistry reg;
    ASSERT_TRUE(reg.CreateKey(kCu, kOptions));
    // The registry gives out partway through the save, so a failure after some successful writes
    // must still be reported.
    reg.FailWritesAfter(3);
    EXPECT_FALSE(Changed().Save(reg, kCu, kProduct));
}

TEST(AppFolderOptions, EachAnswerFollowsItsOwnBitAndNoOther) {
    struct Case {
        std::uint32_t bit;
        bool preset, removable, advisorOff;
    };
    // NoPresetSystemFolders is inverted: setting it turns the preset answer to false, while the
    // other two bits turn their answers to true. The row with bit 0 is the baseline with all three
    // clear.
    const Case cases[] = {
        {0, true, false, false},
        {AppOpt::NoPresetSystemFolders, false, false, false},
        {AppOpt::RemovableDrives, true, true, false},
        {AppOpt::AdvisorOff, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        AppOpts opts;
        // Clearing the three bits first keeps the rows independent of the defaults in AppOpts.
        opts.appOptions.Set(AppOpt::NoPresetSystemFolders | AppOpt::RemovableDrives | AppOpt::AdvisorOff,
                            false);
        if (c.bit) opts.appOptions.Set(c.bit, true);
        const AppFolderOptions options(opts);
        EXPECT_EQ(options.PresetSystemFolders(), c.preset);
        EXPECT_EQ(options.AllowRemovableDrives(), c.removable);
        EXPECT_EQ(options.AdvisorOff(), c.advisorOff);
    }
}

}  // namespace
}  // namespace qv
