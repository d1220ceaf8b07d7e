/*
 * Checks how settings travel between a file and the registry, using in-memory versions of both.
 * SyncSettingsFile(Sync::Load) fills the product key from a hive in the program folder or from a
 * text file in the installation or default folder, and LastLoadSource tells which one was used.
 * Sync::Save moves the key the other way, into the default-folder file. The remaining tests cover
 * TransferFileSettings, which passes the active file and working folder between AppPaths, the
 * registry and the core library, and ApplyStartupOptions. Many tests take a copy of the product
 * key first and compare it afterwards, which also catches values lost or left over.
 */
#include "app/SettingsStore.h"

#include <gtest/gtest.h>

#include "SettingsFakes.h"
#include "platform/MemoryFileSystem.h"
#include "platform/MemoryRegistry.h"
#include "platform/RegXmlTree.h"
#include "res/resource.h"

namespace qv {
namespace {

using testing::FakeCore;
using testing::FakeDriver;
using testing::FakeToken;
using testing::RecordingPrompts;

constexpr RegRoot kCu = RegRoot::CurrentUser;
const std::u16string kProduct = u"Software\\Tessmark\\Quorvane";
const std::u16string kProgramFile = u"C:\\Prog\\Quorva.CFG";
const std::u16string kInstallFile = u"C:\\Install\\Quorva.CFG";
const std::u16string kDefaultFile = u"C:\\Docs\\Quorva.CFG";

// Copies by the string's length, so zero bytes inside it are kept, provided the caller built the
// string with an explicit length.
std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Builds the file with FormatTreeText, so it has the form that a load accepts. The root must be
// named "Quorvane": a file with another root is ignored, as the "another key" case below shows.
// EXPECT is used because ASSERT works only in functions that return void.
std::vector<std::uint8_t> FileWithActiveQva(const std::u16string& path) {
    RegXmlTree settings{u"Settings", {MakeSzValue(u"ActiveQVA", path)}, {}};
    RegXmlTree tree{u"Quorvane", {}, {settings}};
    std::string text;
    EXPECT_TRUE(FormatTreeText(tree, text));
    return Bytes(text);
}

// The three folders exist from the start, as a save needs the default folder. The store refers to
// reg and fs, so a test may assign new contents to them but the store keeps using the same
// objects.
struct SettingsStoreFixture : ::testing::Test {
    MemoryRegistry reg;
    MemoryFileSystem fs;
    RecordingPrompts prompts;
    FakeToken token;
    FakeCore core;
    SettingsStore store{reg, fs, prompts, token, SettingsPlaces{u"C:\\Prog", u"C:\\Install", u"C:\\Docs"}};

    SettingsStoreFixture() {
        fs.AddFolder(u"C:\\Prog");
        fs.AddFolder(u"C:\\Install");
        fs.AddFolder(u"C:\\Docs");
    }
    // The extra leftover value is in the registry but not in the test files, so a load that merges
    // can be told from one that replaces.
    void PutInRegistry(const std::u16string& activeQva, const std::u16string& leftover = u"Leftover") {
        RegKey key(reg, kCu, store.SettingsKey());
        ASSERT_TRUE(key.Open(true));
        ASSERT_TRUE(key.WriteString(u"ActiveQVA", activeQva));
        ASSERT_TRUE(key.WriteDword(leftover, 1));
    }
    std::u16string ActiveQvaInRegistry() {
        RegKey key(reg, kCu, store.SettingsKey());
        std::u16string s;
        return key.Open(false) && key.ReadString(u"ActiveQVA", s, 259) ? s : u"<none>";
    }
    // Returns a copy, so a snapshot taken before an operation does not change with the registry. A
    // missing key gives an empty Key.
    MemoryRegistry::Key Product() {
        const auto* k = reg.Find(kCu, kProduct);
        return k ? *k : MemoryRegistry::Key{};
    }
};

TEST_F(SettingsStoreFixture, TheFileWinsOverStaleRegistryContent) {
    PutInRegistry(u"C:\\stale.qva");
    fs.AddFile(kDefaultFile, FileWithActiveQva(u"C:\\fresh.qva"));
    EXPECT_TRUE(store.SyncSettingsFile(Sync::Load));
    EXPECT_EQ(store.LastLoadSource(), SettingsSource::DefaultFolderFile);
    EXPECT_EQ(ActiveQvaInRegistry(), u"C:\\fresh.qva");
    // The Settings key held ActiveQVA and Leftover before the load. One value remains, because the
    // file supplies ActiveQVA alone.
    EXPECT_EQ(Product().subkeys.begin()->second.values.size(), 1u) << "the stale key is replaced, not merged";
    EXPECT_NE(fs.Find(kDefaultFile), nullptr) << "the default-folder file stays where it is";
}

TEST_F(SettingsStoreFixture, TheInstallationFolderFileIsReadOnceAndRenamed) {
    // Both files are present with different paths, so the value found in the registry proves which
    // one was read.
    fs.AddFile(kInstallFile, FileWithActiveQva(u"C:\\install.qva"));
    fs.AddFile(kDefaultFile, FileWithActiveQva(u"C:\\default.qva"));
    EXPECT_TRUE(store.SyncSettingsFile(Sync::Load));
    EXPECT_EQ(store.LastLoadSource(), SettingsSource::InstallFolderFile);
    EXPECT_EQ(ActiveQvaInRegistry(), u"C:\\install.qva");
    EXPECT_EQ(fs.Find(kInstallFile), nullptr);
    EXPECT_NE(fs.Find(kInstallFile + u".old"), nullptr);

    // The save empties the registry, so the load after it has to take its value from a file. The
    // installation-folder file now has another name, and the default-folder file must have lost
    // its old C:\default.qva.
    ASSERT_TRUE(store.SyncSettingsFile(Sync::Save));
    ASSERT_TRUE(store.SyncSettingsFile(Sync::Load));
    EXPECT_EQ(store.LastLoadSource(), SettingsSource::DefaultFolderFile);
    EXPECT_EQ(ActiveQvaInRegistry(), u"C:\\install.qva") << "the next save went to the default folder";
}

TEST_F(SettingsStoreFixture, AFileThatCannotBeReadIsIgnoredAndTheRegistryKeepsWhatItHad) {
    std::string good;
    ASSERT_TRUE(FormatTreeText(RegXmlTree{u"Quorvane", {MakeDwordValue(u"x", 1)}, {}}, good));
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Each case breaks another rule: the end of the text is cut off, the format is foreign, the
    // size is one byte over the limit, a dword holds quoted text, the root key is not the
    // product's, or there are no bytes.
    const Case cases[] = {
        {"truncated", Bytes(good.substr(0, good.size() - 5))},
        {"not ours", Bytes("[Quorvane]\r\nActiveQVA=C:\\a.qva\r\n")},
        {"huge", std::vector<std::uint8_t>(kMaxSettingsFileBytes + 1, ' ')},
        {"wrong type", Bytes("Quorvane settings 1\nkey \"Quorvane\"\nvalue \"x\" dword \"one\"\nend\n")},
        {"another key", Bytes("Quorvane settings 1\nkey \"Other\"\nvalue \"x\" dword 0x1\nend\n")},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::u16string& file : {kInstallFile, kDefaultFile}) {
            MemoryRegistry fresh;
            // Assigning a new registry removes what the previous round left, while the store goes
            // on using the same reg object.
            reg = fresh;
            PutInRegistry(u"C:\\kept.qva");
            const MemoryRegistry::Key before = Product();
            fs.AddFile(file, c.bytes);
            // True does not mean that something was loaded; an unusable file is no failure, and
            // LastLoadSource has to be asked.
            EXPECT_TRUE(store.SyncSettingsFile(Sync::Load));
            EXPECT_EQ(store.LastLoadSource(), SettingsSource::Nothing);
            EXPECT_EQ(Product(), before);
            ASSERT_NE(fs.Find(file), nullptr) << "a file that was not read is not renamed";
            FileError ignored;
            // Without this the bad installation-folder file would still be there in the next
            // round, which is meant to test the default folder alone.
            fs.RemoveFile(file, ignored);
        }
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SettingsStoreFixture, ARegistryWriteFailingHalfWayPutsThePreviousSettingsBack) {
    PutInRegistry(u"C:\\kept.qva");
    const MemoryRegistry::Key before = Product();
    fs.AddFile(kInstallFile, FileWithActiveQva(u"C:\\fresh.qva"));
    reg.FailOnlyWrite(3);  // delete, create the product key, then the "Settings" key fails
    EXPECT_TRUE(store.SyncSettingsFile(Sync::Load));
    EXPECT_EQ(store.LastLoadSource(), SettingsSource::Nothing);
    // The old key had already been deleted when the write failed, so equality here, Leftover
    // included, means that it was put back.
    EXPECT_EQ(Product(), before);
    // A file whose load failed keeps its name, so a later load can find it again.
    EXPECT_NE(fs.Find(kInstallFile), nullptr);
}

TEST_F(SettingsStoreFixture, SaveMovesTheProductKeyIntoTheFileAndBackByteForByte) {
    AppOpts opts;
    opts.appOptions.SetBits(0xC4000005u);
    opts.shellOptions.SetBits(0x000A2011u);
    opts.columnWidths = {10, 20, 30, 40, 50, 60, 70, 80};
    opts.textEditorPlacement = {1, 2, 3, 0, 0xFF};
    ASSERT_TRUE(store.SaveOptions(opts));
    PutInRegistry(u"C:\\Users\\Zoë\\a.qva");
    // The tab in the name, the uncommon type number, the zero byte and the non-ASCII path above
    // must all survive being written as text and read back.
    ASSERT_TRUE(reg.SetValue(kCu, kProduct, RegValue{u"tab\there", 0x1234, {0, 1, 2}}));
    const MemoryRegistry::Key before = Product();

    ASSERT_TRUE(store.SyncSettingsFile(Sync::Save));
    // A save is a move: the product key goes once the file is written, but its parent key stays.
    // The load below can therefore rebuild the settings from the file alone.
    EXPECT_FALSE(reg.KeyExists(kCu, kProduct));
    EXPECT_TRUE(reg.KeyExists(kCu, u"Software\\Tessmark"));
    ASSERT_TRUE(store.SyncSettingsFile(Sync::Load));
    EXPECT_EQ(Product(), before);
    AppOpts loaded;
    ASSERT_TRUE(store.LoadOptions(loaded));
    EXPECT_EQ(loaded, opts);
}

TEST_F(SettingsStoreFixture, SaveKeepsTheRegistryAndTheOldFileWhenTheFileCannotBeWritten) {
    struct Case {
        const char* name;
        void (*setup)(MemoryFileSystem&);
    };
    // These lambdas capture nothing, so they convert to plain function pointers; kDefaultFile can
    // be used inside because it is defined at namespace scope.
    const Case cases[] = {
        {"read-only file", [](MemoryFileSystem& f) { f.SetAttributes(kDefaultFile, AttrReadOnly); }},
        {"disk full", [](MemoryFileSystem& f) { f.FailWritesAfter(20); }},
    };
    const std::vector<std::uint8_t> old = FileWithActiveQva(u"C:\\old.qva");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem freshFs;
        freshFs.AddFolder(u"C:\\Docs");
        freshFs.AddFile(kDefaultFile, old);
        // The old file has to be in place before setup runs, because one case changes that file's
        // attributes and the other makes later writes fail.
        fs = freshFs;
        PutInRegistry(u"C:\\new.qva");
        const MemoryRegistry::Key before = Product();
        c.setup(fs);
        EXPECT_FALSE(store.SyncSettingsFile(Sync::Save));
        // The key may be deleted only after the file has been written in full. Deleting it earlier
        // would lose the new settings in both cases.
        EXPECT_EQ(Product(), before);
        // A write that stops part way must not touch the existing file, so its bytes are compared
        // and not just its presence.
        EXPECT_EQ(fs.Find(kDefaultFile)->bytes, old);
    }
}

TEST_F(SettingsStoreFixture, SaveWithoutAFolderOrSettingsReportsFailure) {
    EXPECT_FALSE(store.SyncSettingsFile(Sync::Save)) << "nothing in the registry";
    PutInRegistry(u"C:\\a.qva");
    MemoryFileSystem noDocs;
    // An empty file system takes away the default folder that the fixture created, so this save
    // has settings to write but no place for them.
    fs = noDocs;
    EXPECT_FALSE(store.SyncSettingsFile(Sync::Save)) << "the default folder does not exist";
    EXPECT_TRUE(reg.KeyExists(kCu, kProduct));
}

// Builds the keys under a scratch key H and returns the content of H, so the result does not carry
// the product's name. The Administrator subkey is the profile key that the migration has to move.
MemoryRegistry::Key OldHive() {
    MemoryRegistry scratch;
    scratch.CreateKey(kCu, u"H\\Administrator\\Recent File List");
    scratch.SetValue(kCu, u"H\\Administrator\\Recent File List", MakeSzValue(u"File1", u"C:\\a.qva"));
    scratch.CreateKey(kCu, u"H\\Settings");
    scratch.SetValue(kCu, u"H\\Settings", MakeSzValue(u"ActiveQVA", u"C:\\hive.qva"));
    return *scratch.Find(kCu, u"H");
}

TEST_F(SettingsStoreFixture, ALegacyHiveIsRestoredRenamedAndItsProfileKeyMoved) {
    // The length 8 is needed because a string built from the literal alone would end at the first
    // zero byte and hold just "regf".
    fs.AddFile(kProgramFile, Bytes(std::string("regf\0\0\0\0", 8)));
    fs.AddFile(kDefaultFile, FileWithActiveQva(u"C:\\text.qva"));
    // The bytes in fs make the file look like a hive, while the keys to restore are staged here.
    // Without staging the restore fails, which the tests further down use.
    reg.StageHiveFile(kProgramFile, OldHive());
    EXPECT_TRUE(store.SyncSettingsFile(Sync::Load));
    EXPECT_EQ(store.LastLoadSource(), SettingsSource::LegacyHive);
    EXPECT_EQ(token.asked, std::vector<std::u16string>{u"SeRestorePrivilege"});
    EXPECT_EQ(reg.RestoredFiles(), std::vector<std::u16string>{kProgramFile});
    EXPECT_EQ(ActiveQvaInRegistry(), u"C:\\hive.qva")
        << "the hive counts as the load; the text file is not read";
    // The profile key is moved, not copied: its recent file list is found under Quorvane and the
    // Administrator key is gone.
    EXPECT_FALSE(reg.KeyExists(kCu, kProduct + u"\\Administrator"));
    RegValue file1;
    EXPECT_TRUE(reg.GetValue(kCu, kProduct + u"\\Quorvane\\Recent File List", u"File1", file1));
    EXPECT_EQ(fs.Find(kProgramFile), nullptr);
    EXPECT_NE(fs.Find(kProgramFile + u".old"), nullptr);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SettingsStoreFixture, MissingRestorePrivilegeIsReportedAndTheMigrationGoesOn) {
    // The refusal produces an error message but does not stop the restore, so the source is still
    // the hive.
    token.grant = false;
    fs.AddFile(kProgramFile, Bytes("regf"));
    reg.StageHiveFile(kProgramFile, OldHive());
    EXPECT_TRUE(store.SyncSettingsFile(Sync::Load));
    EXPECT_EQ(prompts.shown, std::vector<unsigned>{IDP_NO_BACKUP_PRIVILEGE});
    EXPECT_EQ(prompts.styles, std::vector<unsigned>{MbIconError});
    EXPECT_EQ(store.LastLoadSource(), SettingsSource::LegacyHive);
}

TEST_F(SettingsStoreFixture, AHiveThatCannotBeRestoredStaysForTheNextStart) {
    // Nothing is staged for this file, so the restore fails and the file must keep its name to be
    // tried again.
    fs.AddFile(kProgramFile, Bytes("regf"));
    EXPECT_TRUE(store.SyncSettingsFile(Sync::Load));
    EXPECT_EQ(store.LastLoadSource(), SettingsSource::Nothing);
    EXPECT_NE(fs.Find(kProgramFile), nullptr);
    EXPECT_EQ(fs.Find(kProgramFile + u".old"), nullptr);
}

TEST_F(SettingsStoreFixture, AHiveThatCannotBeRestoredLeavesTheTextFileToBeRead) {
    struct Case {
        const char* name;
        const std::u16string& file;
        SettingsSource source;
    };
    const Case cases[] = {
        {"installation folder", kInstallFile, SettingsSource::InstallFolderFile},
        {"default folder", kDefaultFile, SettingsSource::DefaultFolderFile},
    };
    // Each case gets its own files, registry and store, so neither a renamed file nor the last
    // load source can carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem files;
        files.AddFolder(u"C:\\Prog");
        files.AddFolder(u"C:\\Install");
        files.AddFolder(u"C:\\Docs");
        files.AddFile(kProgramFile, Bytes("regf"));
        files.AddFile(c.file, FileWithActiveQva(u"C:\\text.qva"));
        MemoryRegistry registry;
        SettingsStore s{registry, files, prompts, token,
                        SettingsPlaces{u"C:\\Prog", u"C:\\Install", u"C:\\Docs"}};
        EXPECT_TRUE(s.SyncSettingsFile(Sync::Load));
        EXPECT_EQ(s.LastLoadSource(), c.source);
        std::u16string active;
        RegKey key(registry, kCu, s.SettingsKey());
        EXPECT_TRUE(key.Open(false) && key.ReadString(u"ActiveQVA", active, 259));
        EXPECT_EQ(active, u"C:\\text.qva");
        EXPECT_NE(files.Find(kProgramFile), nullptr) << "the hive stays for the next start";
    }
}

TEST_F(SettingsStoreFixture, ATextFileInTheProgramFolderIsNoHive) {
    // The content decides, not the name or the place. This file is neither restored as a hive nor
    // read as text, because text settings are not looked for in the program folder.
    fs.AddFile(kProgramFile, FileWithActiveQva(u"C:\\prog.qva"));
    EXPECT_TRUE(store.SyncSettingsFile(Sync::Load));
    EXPECT_TRUE(reg.RestoredFiles().empty());
    EXPECT_EQ(store.LastLoadSource(), SettingsSource::Nothing);
}

TEST_F(SettingsStoreFixture, TransferFileSettingsRoundTripsAndClearsAMissingActiveFile) {
    fs.AddFile(u"C:\\Docs\\My Restrictions.QVA", {});
    AppPaths paths{u"C:\\Docs\\My Restrictions.QVA", u"C:\\PROGRA~1\\Quorva\\Work2"};
    EXPECT_TRUE(store.TransferFileSettings(Transfer::Write, paths, core));
    EXPECT_EQ(core.workingFolder, u"C:\\PROGRA~1\\Quorva\\Work2");
    RegValue wf;
    ASSERT_TRUE(reg.GetValue(kCu, store.SettingsKey(), u"WorkingFolder", wf));
    // The core library received the short path as given, while the registry gets the long form:
    // PROGRA~1 becomes Program Files.
    EXPECT_EQ(wf, MakeSzValue(u"WorkingFolder", u"C:\\Program Files\\Quorva\\Work2"));

    AppPaths read;
    // Makes the core library's folder differ from the stored one, so the read shows which of the
    // two is used.
    core.workingFolder = u"C:\\Core";
    EXPECT_TRUE(store.TransferFileSettings(Transfer::Read, read, core));
    EXPECT_EQ(read.activeQvaPath, u"C:\\Docs\\My Restrictions.QVA");
    EXPECT_EQ(read.workingFolder, u"C:\\Core") << "the folder comes from the core library, not the registry";

    FileError ignored;
    // With the file gone the read still succeeds but returns an empty path, although the registry
    // value is still there.
    fs.RemoveFile(u"C:\\Docs\\My Restrictions.QVA", ignored);
    EXPECT_TRUE(store.TransferFileSettings(Transfer::Read, read, core));
    EXPECT_EQ(read.activeQvaPath, u"");
}

TEST_F(SettingsStoreFixture, TransferFileSettingsRefusesOverlongValues) {
    // 3 units for the drive and 253 letters make 256, which is refused before anything is written
    // to the registry.
    AppPaths paths{u"", u"C:\\" + std::u16string(253, u'w')};  // 256 units
    EXPECT_FALSE(store.TransferFileSettings(Transfer::Write, paths, core));
    RegValue wf;
    EXPECT_FALSE(reg.GetValue(kCu, store.SettingsKey(), u"WorkingFolder", wf));

    PutInRegistry(u"C:\\" + std::u16string(257, u'a'));  // 260 units: no room for the terminator
    // The file exists under the overlong name, so the empty result comes from the length and not
    // from a missing file.
    fs.AddFile(u"C:\\" + std::u16string(257, u'a'), {});
    AppPaths read;
    store.TransferFileSettings(Transfer::Read, read, core);
    EXPECT_EQ(read.activeQvaPath, u"");
}

TEST_F(SettingsStoreFixture, TransferFileSettingsReportsAWorkingFolderTheDriverRefused) {
    core.acceptWorkingFolder = false;
    // The active path is empty, so the refused working folder is the one thing that can make the
    // write fail.
    AppPaths paths{u"", u"C:\\Work"};
    EXPECT_FALSE(store.TransferFileSettings(Transfer::Write, paths, core));
}

TEST(ApplyStartupOptions, RegistersAsBit0x20SaysAndReportsFailure) {
    RecordingPrompts prompts;
    FakeDriver driver;
    AppOpts opts;
    opts.appOptions.Set(AppOpt::EnableAtWindowsStartup, true);
    EXPECT_TRUE(ApplyStartupOptions(opts, driver, prompts));
    EXPECT_TRUE(driver.registered);
    // Failure is switched on after a successful registration, so the second call tests a failing
    // removal. The single prompt expected below also shows that the successful call displayed
    // nothing.
    driver.failRegister = true;
    opts.appOptions.Set(AppOpt::EnableAtWindowsStartup, false);
    EXPECT_FALSE(ApplyStartupOptions(opts, driver, prompts));
    EXPECT_EQ(prompts.shown, std::vector<unsigned>{IDP_STARTUP_OPTIONS_FAILED});
    EXPECT_EQ(prompts.styles, std::vector<unsigned>{MbIconError});
}

}  // namespace
}  // namespace qv
