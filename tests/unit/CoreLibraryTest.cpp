/*
 * Checks the platform layer (simulated driver, folders, files, shell registration, password
 * prompts) against in-memory stores and scripted dialogs. Tests built on CoreFixture share one
 * registry, file system and prompt recorder between SimDriver and CoreFolders, so what one of them
 * writes is seen by the other. The remaining tests build their own stores, and nothing carries
 * over from one test to the next. Loading the driver needs a working folder with the driver file
 * in it, and switching protection on needs a loaded driver, so those steps come in that order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "platform/CoreFolders.h"
#include "platform/QvpData.h"
#include "platform/Driver.h"
#include "platform/MemoryFileSystem.h"
#include "platform/MemoryRegistry.h"
#include "platform/Passwords.h"
#include "platform/SystemVersion.h"
#include "FakePrompts.h"
#include "res/resource.h"

namespace qv {
namespace {

// Answers with constant paths, so that expected values can be written as literals. Only documents
// is a member that can be changed; DefaultFolders empties it to see what happens without a
// Documents folder.
class FixedFolders : public ISystemFolders {
public:
    std::u16string CommonAppData() const override { return u"C:\\ProgramData"; }
    std::u16string Documents() const override { return documents; }
    std::u16string ProgramFolder() const override { return u"C:\\Program Files\\Quorvane"; }
    std::u16string ProgramFolderShort() const override { return u"C:\\PROGRA~1\\QUORVANE"; }
    std::u16string WindowsFolder() const override { return u"C:\\Windows"; }
    std::u16string SystemFolder() const override { return u"C:\\Windows\\System32"; }
    std::u16string documents = u"C:\\Users\\admin\\Documents";
};

// Hands the path back as it came, so results show what CoreFolders does and not a short-name
// expansion.
class SameLongPaths : public ILongPaths {
public:
    std::u16string LongPathOf(const std::u16string& path) override { return path; }
};

// The members are initialised in the order of declaration: prompts needs strings, driver takes
// reg, fs and prompts, and folders takes driver as well. Moving one above something it refers to
// would hand over an object that is not yet constructed.
struct CoreFixture : ::testing::Test {
    MemoryRegistry reg;
    MemoryFileSystem fs;
    CompiledStrings strings;
    test::FakePrompts prompts{strings};
    FixedFolders system;
    SameLongPaths longPaths;
    SimDriver driver{reg, fs, prompts};
    CoreFolders folders{reg, fs, system, longPaths, driver};
    const std::u16string work = u"C:\\ProgramData\\Tessmark\\Quorvane";

    // Adds only the parents. The Tessmark level and the working folder below it are missing, so
    // CreateFolder(work) has two levels to create.
    CoreFixture() {
        fs.AddFolder(u"C:");
        fs.AddFolder(u"C:\\ProgramData");
        fs.AddFolder(u"C:\\Program Files");
        fs.AddFolder(u"C:\\Program Files\\Quorvane");
    }
    // An ASSERT that fails here leaves only this helper, not the calling test, which then goes on
    // without a working folder.
    void PrepareWorkingFolder() {
        ASSERT_TRUE(folders.CreateFolder(work));
        folders.SetWorkingFolder(work);
    }
};

TEST_F(CoreFixture, TheDriverStateLivesOutsideTheProductKey) {
    PrepareWorkingFolder();
    // Loading fails while this file is missing; a single byte of content is enough for the
    // simulated driver.
    fs.AddFile(work + u"\\QUORVA64.sys", {1});
    EXPECT_TRUE(driver.LoadMyDriver());
    EXPECT_TRUE(driver.DoEnableProtection(true));
    EXPECT_TRUE(driver.Register(true));
    const auto* key = reg.Find(RegRoot::LocalMachine, kDriverKey);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(reg.Find(RegRoot::CurrentUser, u"Software\\Tessmark\\Quorvane"), nullptr);
    // A new program run reads the same state.
    SimDriver again(reg, fs, prompts);
    // The second driver gets nothing from the first but the shared registry and file system, so
    // the answers below must have travelled through those.
    EXPECT_TRUE(again.IsDriverLoaded());
    EXPECT_TRUE(again.IsEnabledProtection());
    EXPECT_TRUE(again.IsRegisteredDriverAndMonitor());
    EXPECT_EQ(again.WorkingFolder(), work);
}

// Walks through the states in order: unloaded, load refused, loaded, protected, locked, unloaded.
// Unloading is allowed while protection is on and ends it as a side effect.
TEST_F(CoreFixture, ProtectionNeedsALoadedDriverAndUnloadingSwitchesItOff) {
    PrepareWorkingFolder();
    EXPECT_FALSE(driver.DoEnableProtection(true)) << "not loaded";
    EXPECT_FALSE(driver.LoadMyDriver()) << "no driver file";
    // The list holds this one id after two refused calls, so the refusal to enable protection
    // asked nothing and only the failed load reported itself.
    EXPECT_EQ(prompts.AskedIds(), std::vector<unsigned>{IDP_CORE_DRIVER_FILE_MISSING});
    fs.AddFile(work + u"\\QUORVA64.sys", {1});
    EXPECT_TRUE(driver.DoLoadUnload(true));
    EXPECT_TRUE(driver.DoEnableProtection(true));
    EXPECT_TRUE(driver.DoLockAll());
    EXPECT_TRUE(driver.DoLoadUnload(false));
    EXPECT_FALSE(driver.IsEnabledProtection());
    EXPECT_FALSE(driver.DoLockAll()) << "locking needs protection on";
}

// The result means something different for each command: ShellMenuQuery returns whether the
// commands are installed, ShellMenuSet whether the change worked. That is why setting to false, a
// removal, is still expected to return true.
TEST_F(CoreFixture, ShellMenuCommandsAreInstalledRemovedAndReported) {
    EXPECT_FALSE(driver.ProcessCtxMenu(SimDriver::ShellMenuQuery, false));
    EXPECT_TRUE(driver.ProcessCtxMenu(SimDriver::ShellMenuSet, true));
    EXPECT_TRUE(driver.ProcessCtxMenu(SimDriver::ShellMenuQuery, false));
    EXPECT_TRUE(SimDriver(reg, fs, prompts).ProcessCtxMenu(SimDriver::ShellMenuQuery, false)) << "kept";
    EXPECT_TRUE(driver.ProcessCtxMenu(SimDriver::ShellMenuSet, false));
    EXPECT_FALSE(driver.ProcessCtxMenu(SimDriver::ShellMenuQuery, false));
}

// Remembering with 0 minutes stores 0 and keeps the cache key. Not remembering also stores 0,
// whatever the minutes say, and removes the key, so the stored number alone does not tell the two
// apart.
TEST_F(CoreFixture, PasswordMemoryIsHandedToTheDriverAndOffForgetsTheCache) {
    struct Case {
        bool remember;
        std::uint32_t minutes;
        std::uint32_t stored;
        bool cacheKept;
    };
    const Case cases[] = {{true, 15, 15, true}, {true, 0, 0, true}, {false, 15, 0, false}};
    for (const Case& c : cases) {
        // Opened with true so that the key is there before each row; otherwise its absence after
        // the last row would prove nothing.
        RegKey cache(reg, kDriverRoot, std::u16string(kDriverKey) + u"\\PasswordCache");
        ASSERT_TRUE(cache.Open(true));
        EXPECT_TRUE(driver.SetupPW_Cache(c.remember, c.minutes));
        // The fallback 99 is in no row, so a value that was never written cannot pass for a stored
        // 0.
        EXPECT_EQ(driver.ReadValue(DriverValue::PasswordMemory, 99), c.stored);
        EXPECT_EQ(reg.KeyExists(kDriverRoot, std::u16string(kDriverKey) + u"\\PasswordCache"), c.cacheKept);
    }
}

// Covers three situations in turn: no copy of the driver file anywhere, the file already in the
// working folder, and a copy only in the installation folder.
TEST_F(CoreFixture, TheDriverFileComesFromTheInstallationOrNeedsARestart) {
    PrepareWorkingFolder();
    driver.SetInstallFolder(u"C:\\Program Files\\Quorvane");
    // False although the file is put in place by this very call: the result says whether the
    // driver can be used now, not whether the file exists.
    EXPECT_FALSE(driver.NT_CheckDriverIsInWorkingFolder()) << "never installed: placed, restart needed";
    EXPECT_NE(fs.Find(work + u"\\QUORVA64.sys"), nullptr);
    EXPECT_TRUE(driver.NT_CheckDriverIsInWorkingFolder()) << "in place after the restart";

    FileError e;
    // With the working copy gone and a file in the installation folder, the next check has to take
    // the copying route.
    ASSERT_TRUE(fs.RemoveFile(work + u"\\QUORVA64.sys", e));
    fs.AddFile(u"C:\\Program Files\\Quorvane\\QUORVA64.sys", {7, 7});
    EXPECT_TRUE(driver.NT_CheckDriverIsInWorkingFolder()) << "installed: copied into the working folder";
    // Two bytes of 7 can only come from the installation's file, so this tells a copy apart from a
    // file placed as in the first step.
    EXPECT_EQ(fs.Find(work + u"\\QUORVA64.sys")->bytes, (std::vector<std::uint8_t>{7, 7}));
}

TEST_F(CoreFixture, AFolderThatCannotBeCreatedLeavesNothingHalfDone) {
    // The refusal hits the second missing level. Tessmark is created first, then Quorvane fails,
    // and the expected rollback takes Tessmark away again.
    fs.RefuseFolder(u"C:\\ProgramData\\Tessmark\\Quorvane");
    EXPECT_FALSE(folders.CreateFolder(work));
    EXPECT_EQ(fs.Find(u"C:\\ProgramData\\Tessmark"), nullptr) << "the level created on the way is removed";
    // Three missing levels are created in one call, and the trailing backslash does not count as a
    // further, empty level.
    EXPECT_TRUE(folders.CreateFolder(u"C:\\ProgramData\\A\\B\\C\\"));
    EXPECT_TRUE(fs.FolderExists(u"C:\\ProgramData\\A\\B\\C"));
}

TEST_F(CoreFixture, TheWorkingFolderIsCreatedPrivateToAdministratorsAndOtherFoldersAreNot) {
    // The trailing backslash must not keep the path from being recognised as the working folder,
    // or it would be created without the private access.
    ASSERT_TRUE(folders.CreateFolder(work + u"\\"));
    EXPECT_TRUE(fs.IsPrivateFolder(work));
    EXPECT_FALSE(fs.IsPrivateFolder(u"C:\\ProgramData\\Tessmark")) << "only the folder itself";
    ASSERT_TRUE(folders.CreateFolder(u"C:\\Users\\admin\\Documents\\Quorvane"));
    EXPECT_FALSE(fs.IsPrivateFolder(u"C:\\Users\\admin\\Documents\\Quorvane"));
    // No working folder was handed over in this test, so the default one is what counts, and it is
    // matched without regard to case.
    EXPECT_TRUE(folders.IsWorkingFolder(u"c:\\programdata\\tessmark\\quorvane"));
}

TEST_F(CoreFixture, AnExistingWorkingFolderIsMadePrivateToo) {
    fs.AddFolder(u"C:\\ProgramData\\Tessmark");
    fs.AddFolder(work);
    ASSERT_FALSE(fs.IsPrivateFolder(work));
    ASSERT_TRUE(folders.CreateFolder(work));
    EXPECT_TRUE(fs.IsPrivateFolder(work));

    // Only the driver is told about this folder, not the CoreFolders object. CreateFolder must
    // therefore ask the driver which folder is the working one, besides knowing the default.
    const std::u16string other = u"D:\\Rules";
    fs.AddFolder(u"D:");
    ASSERT_TRUE(driver.SetWorkingFolder(other));
    ASSERT_TRUE(folders.CreateFolder(other));
    EXPECT_TRUE(fs.IsPrivateFolder(other)) << "the driver's working folder";
}

TEST_F(CoreFixture, DefaultFolders) {
    EXPECT_EQ(folders.GetDefaultWorkingFolder(), work);
    EXPECT_EQ(folders.GetDefaultFolderForQVA(), u"C:\\Users\\admin\\Documents\\Quorvane");
    EXPECT_EQ(folders.GetInstallFolder(), u"C:\\Program Files\\Quorvane");
    EXPECT_EQ(folders.GetLocalPath(u"Quorva.chm"), u"C:\\Program Files\\Quorvane\\Quorva.chm");
    EXPECT_EQ(folders.GetWorkingFolder(), work) << "the default until one is handed over";
    // The installation folder in the registry takes precedence over the system's program folder.
    // It is looked up at the call, as the same folders object gives a new answer after the write.
    RegKey key(reg, RegRoot::LocalMachine, std::u16string(kInstallKey));
    ASSERT_TRUE(key.Open(true));
    ASSERT_TRUE(key.WriteString(kInstallFolderValue, u"D:\\Q"));
    EXPECT_EQ(folders.GetInstallFolder(), u"D:\\Q");
    // Without a Documents folder the result is empty, not a bare "\Quorvane" that would point at
    // the root of some drive.
    system.documents.clear();
    EXPECT_EQ(folders.GetDefaultFolderForQVA(), u"");
    // The home folder follows the program folder and not the registry value, which says D:\Q at
    // this point.
    folders.SetHomeDir();
    EXPECT_EQ(folders.GetHomeDir(), u"C:\\Program Files\\Quorvane");
}

TEST(DosPathToShellPath, Forms) {
    // Forward slashes become backslashes and doubled separators collapse to one, except the pair
    // that opens a server path. The long-path prefix is dropped, and its UNC form turns back into
    // two leading backslashes: \\?\UNC\server\share\x gives \\server\share\x.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"C:\\A\\b.txt", u"C:\\A\\b.txt"},
        {u"C:/A//b.txt", u"C:\\A\\b.txt"},
        {u"\\\\?\\C:\\Long\\x", u"C:\\Long\\x"},
        {u"\\\\?\\UNC\\server\\share\\x", u"\\\\server\\share\\x"},
        {u"\\\\server\\\\share", u"\\\\server\\share"},
        {u"", u""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(DosPathToShellPath(in), out) << ToUtf8(in);
}

TEST(ForEachFileObject, MatchesMasksAndDeletesFiles) {
    MemoryFileSystem fs;
    fs.AddFolder(u"C:");
    fs.AddFolder(u"C:\\W");
    fs.AddFile(u"C:\\W\\Default.QVD", {1});
    fs.AddFile(u"C:\\W\\bob.qvd", {1});
    fs.AddFile(u"C:\\W\\Quorva.QVP", {1});
    // A folder whose name fits the mask: it must be neither deleted nor counted, which is why the
    // expected result below is 2 and not 3.
    fs.AddFolder(u"C:\\W\\sub.qvd");
    std::vector<std::u16string> seen;
    EXPECT_EQ(ForEachFileObject(fs, u"C:\\W", u"*.QVD", kDeleteFiles,
                                [&](const std::u16string& p, const DirEntry&) { seen.push_back(p); }),
              2);
    EXPECT_EQ(fs.Find(u"C:\\W\\bob.qvd"), nullptr);
    EXPECT_NE(fs.Find(u"C:\\W\\Quorva.QVP"), nullptr);
    EXPECT_TRUE(fs.FolderExists(u"C:\\W\\sub.qvd")) << "folders are not deleted";
    // A folder that cannot be listed gives -1, which keeps it distinct from 0, a folder without
    // matches.
    EXPECT_EQ(ForEachFileObject(fs, u"C:\\missing", u"*", kForEachList, nullptr), -1);
    // Case is ignored, a question mark stands for exactly one character and an asterisk for none
    // or more. The mask has to cover the whole name: a*c* takes abc with the last asterisk empty,
    // while a*c refuses abd because of its end.
    const std::tuple<const char16_t*, const char16_t*, bool> masks[] = {
        {u"a.qvd", u"*.QVD", true}, {u"a.qvd", u"?.qvd", true}, {u"ab.qvd", u"?.qvd", false},
        {u"x", u"*", true},         {u"abc", u"a*c*", true},    {u"abd", u"a*c", false}};
    for (const auto& [name, mask, match] : masks) EXPECT_EQ(MatchesMask(name, mask), match) << ToUtf8(name);
}

// Written data stays in the object until Close, so a file that is never closed leaves nothing to
// find.
TEST(CoreFile, WritesOnCloseAndReadsBack) {
    MemoryFileSystem fs;
    fs.AddFolder(u"C:");
    CoreFile f(fs);
    ASSERT_TRUE(f.Open(u"C:\\f.bin", CoreFile::Mode::Write));
    EXPECT_TRUE(f.Write("abcdef", 6));
    EXPECT_EQ(fs.Find(u"C:\\f.bin"), nullptr) << "nothing on disk before Close";
    EXPECT_TRUE(f.Close());
    CoreFile r(fs);
    ASSERT_TRUE(r.Open(u"C:\\f.bin", CoreFile::Mode::Read));
    EXPECT_EQ(r.Size(), 6u);
    // Six bytes read in portions of four give 4, then 2, then false. A short read still succeeds,
    // so callers must use got and not assume a full buffer.
    char buf[4] = {};
    std::size_t got = 0;
    EXPECT_TRUE(r.Read(buf, 4, got));
    EXPECT_EQ(got, 4u);
    EXPECT_TRUE(r.Read(buf, 4, got));
    EXPECT_EQ(got, 2u);
    EXPECT_FALSE(r.Read(buf, 4, got));
    EXPECT_FALSE(r.Write("x", 1)) << "opened for reading";
    EXPECT_FALSE(CoreFile(fs).Open(u"C:\\none", CoreFile::Mode::Read));
}

TEST(QvpData, TwentyBytesWithTheCodeAtByteEight) {
    QVP_DATA d;
    d.SetMasterPasswordCode(0xA1B2C3D4);
    // The code is stored with its lowest byte first: 0xA1B2C3D4 becomes D4, C3, B2, A1 in bytes 8
    // to 11.
    const std::uint8_t expected[20] = {'Q',  'V',  'P', 0, 20, 0, 0, 0, 0xD4, 0xC3,
                                       0xB2, 0xA1, 1,   0, 0,  0, 0, 0, 0,    0};
    EXPECT_TRUE(std::equal(d.bytes.begin(), d.bytes.end(), expected));
    EXPECT_EQ(d.MasterPasswordCode(), 0xA1B2C3D4u);
    EXPECT_TRUE(d.IsValid()) << "the code is not part of the check";
    // Each index lies outside bytes 8 to 11, and a single flipped bit there must be noticed. The
    // copy is taken anew in each pass so that the flips do not add up.
    for (std::size_t i : {0u, 4u, 12u, 16u}) {
        QVP_DATA other = d;
        other.bytes[i] ^= 1;
        EXPECT_FALSE(other.IsValid()) << "byte " << i;
    }
}

TEST(ShellRegistration, VerbsQuoteTheProgramAndRefuseAQuoteInTheFolder) {
    MemoryRegistry reg;
    EXPECT_TRUE(RegisterShellFileType(reg, u"Quorva.Document", u"Quorvane File"));
    EXPECT_TRUE(RegisterVerbs(reg, u"C:\\Program Files\\Quorvane"));
    RegKey cmd(reg, RegRoot::CurrentUser, u"Software\\Classes\\Quorva.Document\\shell\\open\\command");
    std::u16string text;
    ASSERT_TRUE(cmd.Open(false));
    ASSERT_TRUE(cmd.ReadString(u"", text, 1000));
    EXPECT_EQ(text, u"\"C:\\Program Files\\Quorvane\\Quorva64.exe\" \"%1\"");
    // The folder is put between quotes in the command, so a quote inside it would end the program
    // path early and turn the rest into arguments. The call must refuse before it writes anything.
    EXPECT_FALSE(RegisterVerbs(reg, u"C:\\x\" /evil \""));
    ASSERT_TRUE(cmd.ReadString(u"", text, 1000));
    EXPECT_EQ(text, u"\"C:\\Program Files\\Quorvane\\Quorva64.exe\" \"%1\"") << "left as it was";
}

// One file system serves three rounds with fresh prompts: the offer declined, accepted, and a
// direct call whose target folder is missing.
TEST(RecoveryTool, OfferedAskedAndWrittenOrReported) {
    CompiledStrings strings;
    MemoryFileSystem fs;
    fs.AddFolder(u"C:");
    fs.AddFolder(u"C:\\Docs");
    {
        test::FakePrompts prompts{strings};
        prompts.Answer({IdNo});
        EXPECT_FALSE(DoMakeERU(fs, prompts, u"C:\\Docs", true));
        EXPECT_EQ(prompts.AskedIds(), std::vector<unsigned>{IDP_CORE_OFFER_RECOVERY_TOOL});
        EXPECT_EQ(fs.Find(u"C:\\Docs\\Quorvane Emergency Recovery.cmd"), nullptr);
    }
    {
        test::FakePrompts prompts{strings};
        prompts.Answer({IdYes});
        EXPECT_TRUE(DoMakeERU(fs, prompts, u"C:\\Docs", true));
        EXPECT_EQ(prompts.AskedIds(),
                  (std::vector<unsigned>{IDP_CORE_OFFER_RECOVERY_TOOL, IDS_CORE_RECOVERY_TOOL_SAVED}));
        const auto* file = fs.Find(u"C:\\Docs\\Quorvane Emergency Recovery.cmd");
        ASSERT_NE(file, nullptr);
        const std::string script(file->bytes.begin(), file->bytes.end());
        // The script has to set Enabled to 0 in the driver's own key, since it is meant for when
        // the program itself cannot be used.
        EXPECT_NE(script.find("HKLM\\Software\\Tessmark\\Driver\" /v Enabled /t REG_DWORD /d 0"),
                  std::string::npos);
    }
    {
        test::FakePrompts prompts{strings};
        // With the last argument false the offer is skipped, so the only message is the one about
        // the failed write.
        EXPECT_FALSE(DoMakeERU(fs, prompts, u"C:\\Missing", false));
        EXPECT_EQ(prompts.AskedIds(), std::vector<unsigned>{IDP_CORE_CANNOT_SAVE_RECOVERY_TOOL});
    }
}

TEST(MyDriverUppercase, AsTheDriverComparesNames) {
    // Mapping is one character to one character. The division sign, dotless i, final sigma and the
    // Chinese character stay as they are, while U+00FF maps to U+0178, outside its own block; a
    // simple subtraction of 32 would get these wrong.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"abc.qvd", u"ABC.QVD"},
        {u"\u00e9t\u00e9 \u00f7 \u00ff", u"\u00c9T\u00c9 \u00f7 \u0178"},
        {u"\u0101\u0148\u0131\u017e", u"\u0100\u0147\u0131\u017d"},
        {u"\u03b1\u03c2\u03c9", u"\u0391\u03c2\u03a9"},
        {u"\u0430\u044f\u0451", u"\u0410\u042f\u0401"},
        {u"\u4e2d1_-", u"\u4e2d1_-"},
    };
    // The pair is copied because Uppercase changes its argument in place and the table is const.
    for (auto [in, out] : cases) {
        MyDriver::Uppercase(in);
        EXPECT_EQ(in, out);
    }
}

TEST(KeyMonitor, OptionsAreHandedWhereTheMonitorReadsThem) {
    MemoryRegistry reg;
    EXPECT_TRUE(BlueKeyMon_UpdateOptions(reg, true, false, true));
    RegKey key(reg, kDriverRoot, std::u16string(kKeyMonitorKey));
    // Starting at 9, which is neither 0 nor 1, shows that each value was really read.
    std::uint32_t a = 9, b = 9, c = 9;
    ASSERT_TRUE(key.Open(false));
    EXPECT_TRUE(key.ReadDword(u"PromptToLock", a) && key.ReadDword(u"AutoLock", b) &&
                key.ReadDword(u"NoPasswordPrompts", c));
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 0u);
    EXPECT_EQ(c, 1u);
}

TEST(WindowsVersion, FromTheReportedNumbers) {
    struct Case {
        unsigned major, minor;
        bool nt;
        bool nt4, w2k, xp, vista;
    };
    // The nt flag goes first: 4.10 without it sets none of the versions. Among NT systems 5.2
    // counts as XP, and 6.0 and 10.0 both count as Vista, so winVista means "6 or later" here.
    const Case cases[] = {{4, 0, true, true, false, false, false},   {5, 0, true, false, true, false, false},
                          {5, 1, true, false, false, true, false},   {5, 2, true, false, false, true, false},
                          {6, 0, true, false, false, false, true},   {10, 0, true, false, false, false, true},
                          {4, 10, false, false, false, false, false}};
    for (const Case& c : cases) {
        const WindowsVersion v = ClassifyWindowsVersion(c.major, c.minor, c.nt);
        EXPECT_EQ(v.winNT, c.nt);
        EXPECT_EQ(v.winNT4, c.nt4) << c.major << "." << c.minor;
        EXPECT_EQ(v.win2K, c.w2k) << c.major << "." << c.minor;
        EXPECT_EQ(v.winXP, c.xp) << c.major << "." << c.minor;
        EXPECT_EQ(v.winVista, c.vista) << c.major << "." << c.minor;
    }
}

// Password dialogs answered from a list; every text handed out is the test's own copy.
class ListPrompt : public IPasswordPrompt, public IUnlockingPasswordDialog {
public:
    std::deque<std::u16string> answers;  // "<cancel>" cancels
    int asked = 0;
    // An empty list acts like a cancel. The "<cancel>" entry is not taken from the list, so
    // further questions would be cancelled too; asked counts cancelled questions as well.
    bool Ask(std::u16string& password) override {
        ++asked;
        if (answers.empty() || answers.front() == u"<cancel>") return false;
        password = answers.front();
        answers.pop_front();
        return true;
    }
    // Takes two answers per round, the password and its confirmation. With fewer than two left it
    // acts as a cancel and changes none of the caller's values.
    bool Ask(const std::u16string&, std::u16string& password, std::u16string& confirmation,
             bool& option) override {
        ++asked;
        if (answers.size() < 2) return false;
        password = answers[0];
        confirmation = answers[1];
        answers.erase(answers.begin(), answers.begin() + 2);
        // Flipping instead of setting a constant shows in both directions that the dialog's value
        // reaches the caller: false comes back as true, and true as false.
        option = !option;
        return true;
    }
};

TEST(MasterPasswordGate, AsksOnlyWhenSetAndComparesCodes) {
    MemoryRegistry reg;
    CompiledStrings strings;
    // Made before any code is stored and used throughout, so the gate must see the value written
    // to the registry later on.
    MasterPassword master(reg, RegRoot::LocalMachine, std::u16string(kSecurityKey));
    struct Case {
        std::deque<std::u16string> answers;
        bool passes;
        int asked;
        std::size_t wrongMessages;
    };
    {
        ListPrompt p;
        test::FakePrompts prompts{strings};
        EXPECT_TRUE(MasterPasswordGate(master, p, prompts)) << "no master password: no question";
        EXPECT_EQ(p.asked, 0);
    }
    RegKey key(reg, RegRoot::LocalMachine, std::u16string(kSecurityKey));
    ASSERT_TRUE(key.Open(true));
    ASSERT_TRUE(key.WriteDword(u"AdminPW", master.Encode(u"right")));
    // In the last row three wrong answers end the gate before "right" is reached: three questions,
    // three messages. A cancel counts as a question but brings no message.
    const Case cases[] = {
        {{u"right"}, true, 1, 0},
        {{u"wrong", u"right"}, true, 2, 1},
        {{u"<cancel>"}, false, 1, 0},
        {{u"a", u"b", u"c", u"right"}, false, 3, 3},
    };
    for (const Case& c : cases) {
        ListPrompt p;
        p.answers = c.answers;
        test::FakePrompts prompts{strings};
        EXPECT_EQ(MasterPasswordGate(master, p, prompts), c.passes);
        EXPECT_EQ(p.asked, c.asked);
        EXPECT_EQ(prompts.asked.size(), c.wrongMessages);
    }
}

TEST(UnlockingPassword, ConfirmedPasswordGivesItsCodeAndAnEmptyOneRemoves) {
    MemoryRegistry reg;
    CompiledStrings strings;
    MasterPassword master(reg, RegRoot::LocalMachine, std::u16string(kSecurityKey));
    ListPrompt p;
    // Taken in pairs: one/two differ, the empty text and x differ, pw/pw agree and end the first
    // call after two messages. The two empty texts are for the second call, and the third finds
    // the list used up, which is a cancel.
    p.answers = {u"one", u"two", u"", u"x", u"pw", u"pw", u"", u""};
    test::FakePrompts prompts{strings};
    UnlockingPasswordPrompt prompt(p, prompts, master);
    std::uint32_t code = 0;
    bool option = false;
    EXPECT_TRUE(prompt.AskUnlockingPassword(0, u"Lock", code, option));
    EXPECT_EQ(prompts.AskedIds(),
              (std::vector<unsigned>{IDP_CORE_PASSWORDS_DIFFER, IDP_CORE_PASSWORDS_DIFFER}));
    EXPECT_EQ(code, master.Encode(u"pw"));
    EXPECT_TRUE(option);
    // Starts at a value other than 0, so that the 0 expected below must have been written by the
    // call.
    code = 7;
    EXPECT_TRUE(prompt.AskUnlockingPassword(0, u"Lock", code, option))
        << "an empty confirmed entry is an answer";
    EXPECT_EQ(code, 0u) << "and means: remove the password";
    EXPECT_FALSE(option);
    std::uint32_t untouched = 5;
    EXPECT_FALSE(AskUnlockingPWNew(p, prompts, master, u"Lock", untouched, option));
    EXPECT_EQ(untouched, 5u);
}

}  // namespace
}  // namespace qv
