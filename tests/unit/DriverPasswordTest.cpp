// The simulated driver checks passwords the way the program derives their codes.
#include <gtest/gtest.h>

#include "document/PasswordList.h"
#include "platform/Driver.h"
#include "platform/MemoryFileSystem.h"
#include "platform/MemoryRegistry.h"
#include "platform/Passwords.h"
#include "platform/QvpData.h"
#include "platform/Strings.h"
#include "FakePrompts.h"

namespace qv {
namespace {

// The registry, the file system and the prompts must be declared before the driver, since it is
// built from them, and the strings before the prompts for the same reason. The master password
// encoder reads the same registry as the driver, so a parameter stored by a test reaches both
// sides.
struct DriverPasswordFixture : ::testing::Test {
    MemoryRegistry reg;
    MemoryFileSystem fs;
    CompiledStrings strings;
    test::FakePrompts prompts{strings};
    SimDriver driver{reg, fs, prompts};
    MasterPassword master{reg, RegRoot::LocalMachine, std::u16string(kSecurityKey)};
    const std::u16string work = u"C:\\Work";

    DriverPasswordFixture() {
        fs.AddFolder(u"C:");
        fs.AddFolder(work);
        driver.SetWorkingFolder(work);
    }
    // A password-lock file holding `masterCode` and an empty list, as a build writes it.
    void PutPasswordFile(std::uint32_t masterCode) {
        QVP_DATA header;
        header.SetMasterPasswordCode(masterCode);
        std::vector<std::uint8_t> bytes(header.bytes.begin(), header.bytes.end());
        bytes.insert(bytes.end(), 6, 0);
        fs.AddFile(work + u"\\" + std::u16string(kPasswordListName), bytes);
    }
};

TEST_F(DriverPasswordFixture, TheDriverReadsTheFileTheBuildWrites) {
    // The driver and the program each have their own constant for this name. If one changed alone,
    // the driver would look for a file that the build does not write.
    EXPECT_EQ(std::u16string_view(kPasswordListName), kDriverPasswordFileName);
}

TEST_F(DriverPasswordFixture, ACodeMatchesOnlyItsPassword) {
    const std::uint32_t code = master.Encode(u"open sesame");
    EXPECT_TRUE(driver.PasswordMatches(code, u"open sesame"));
    EXPECT_FALSE(driver.PasswordMatches(code, u"Open sesame"));
    EXPECT_FALSE(driver.PasswordMatches(code, u""));
    EXPECT_FALSE(driver.PasswordMatches(0, u"")) << "no password is not a password";
}

TEST_F(DriverPasswordFixture, TheDriverUsesTheProgramsParameter) {
    ASSERT_TRUE(reg.CreateKey(RegRoot::LocalMachine, kSecurityKey));
    ASSERT_TRUE(
        reg.SetValue(RegRoot::LocalMachine, kSecurityKey, MakeDwordValue(u"PasswordParameter", 0x1234)));
    // Encoded after the value is stored, so the code is derived with 0x1234 and not with the
    // default.
    const std::uint32_t code = master.Encode(u"pw");
    EXPECT_EQ(code, DlgPW::Encode_New(u"pw", 0x1234, 0x1234));
    EXPECT_TRUE(driver.PasswordMatches(code, u"pw"));
    // The same password under the default parameter gives another code. A driver that ignored the
    // registry value would accept this one.
    EXPECT_FALSE(driver.PasswordMatches(
        DlgPW::Encode_New(u"pw", kDefaultPasswordParameter, kDefaultPasswordParameter), u"pw"));
}

TEST_F(DriverPasswordFixture, TheMasterPasswordIsCheckedAgainstThePasswordFile) {
    EXPECT_FALSE(driver.CheckMasterPassword(u"master")) << "no password-lock file";
    PutPasswordFile(0);
    EXPECT_FALSE(driver.CheckMasterPassword(u"master")) << "no master password set";
    PutPasswordFile(master.Encode(u"master"));
    EXPECT_TRUE(driver.CheckMasterPassword(u"master"));
    EXPECT_FALSE(driver.CheckMasterPassword(u"Master"));
    // A damaged header is not trusted.
    std::vector<std::uint8_t> bytes = fs.Find(work + u"\\Quorva.QVP")->bytes;
    // The stored code is still the one for the right password, so the refusal comes from the
    // header check and not from a wrong code.
    bytes[0] = 'X';
    fs.AddFile(work + u"\\Quorva.QVP", bytes);
    EXPECT_FALSE(driver.CheckMasterPassword(u"master"));
    fs.AddFile(work + u"\\Quorva.QVP", {'Q', 'V', 'P', 0});
    EXPECT_FALSE(driver.CheckMasterPassword(u"master")) << "shorter than its header";
}

TEST_F(DriverPasswordFixture, TheWorkingFolderLeavesRoomForEveryFileAndItsTemporary) {
    // Each file the program writes there, under the temporary name it is written to first.
    for (std::u16string_view name : {kDriverPasswordFileName, kDriverFileName}) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        // The drive prefix takes three units, so the folder is exactly kMaxWorkingFolderLength
        // long. The 1 in the sum below is the backslash before the file name.
        const std::u16string longest = u"C:\\" + std::u16string(kMaxWorkingFolderLength - 3, u'w');
        EXPECT_LE(longest.size() + 1 + name.size() + kTempNameExtra, kMaxPathLength);
    }
    struct Case {
        const char* name;
        std::size_t length;
        bool accepted;
    };
    // In the third row, 1 is the backslash and 10 the length of Quorva.QVP. That name just fits
    // within kMaxPathLength, but nothing is left for the kTempNameExtra units of its temporary
    // name, so the folder is refused.
    const Case cases[] = {
        {"the longest that fits", kMaxWorkingFolderLength, true},
        {"one unit more", kMaxWorkingFolderLength + 1, false},
        {"room for the password file but not its temporary", kMaxPathLength - 1 - 10, false},
        {"a full path length", kMaxPathLength, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same accepted folder, so a refusal can be told from a folder
        // left by the case before.
        ASSERT_TRUE(driver.SetWorkingFolder(work));
        const std::u16string folder = u"C:\\" + std::u16string(c.length - 3, u'w');
        EXPECT_EQ(driver.SetWorkingFolder(folder), c.accepted);
        EXPECT_EQ(driver.WorkingFolder(), c.accepted ? folder : work) << "a refused folder changes nothing";
    }
}

}  // namespace
}  // namespace qv
