// The files and registry seams make the working folder and the master code's key private: the
// security descriptor read back holds full control for the system and the administrators, is
// protected from inheritance, and gives nobody else an entry. Wine keeps a key's descriptor as
// given, but keeps a folder's permissions as Unix mode bits only and reads them back as entries for
// the system and the owning user (the administrator running the tests); there the check is that
// nobody else, least of all everyone or the users, has an entry.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/WinFileSystem_win.h"
#include "platform/win/WinRegistry_win.h"

namespace qv {
namespace {

const wchar_t kParent[] = L"C:\\qv-private-test";
const std::u16string kFolder = u"C:\\qv-private-test\\Work";
const std::u16string kKey = u"Software\\Tessmark\\QvPrivateTest";

// What a security descriptor says about its access entries.
struct Dacl {
    bool present = false;
    bool isProtected = false;
    int system = 0;          // allow entries for the system
    int administrators = 0;  // allow entries for the administrators
    int owner = 0;           // allow entries for the user running the program
    int others = 0;          // entries of any other kind or for anyone else
    std::vector<DWORD> masks;
    std::wstring sddl;
};

Dacl Describe(PSECURITY_DESCRIPTOR sd) {
    Dacl out;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (GetSecurityDescriptorControl(sd, &control, &revision))
        out.isProtected = (control & SE_DACL_PROTECTED) != 0;
    BOOL present = FALSE, defaulted = FALSE;
    PACL acl = nullptr;
    if (!GetSecurityDescriptorDacl(sd, &present, &acl, &defaulted) || !present || !acl) return out;
    out.present = true;
    BYTE systemSid[SECURITY_MAX_SID_SIZE], adminSid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof(systemSid);
    CreateWellKnownSid(WinLocalSystemSid, nullptr, systemSid, &size);
    size = sizeof(adminSid);
    CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, adminSid, &size);
    BYTE userBuffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE] = {};
    PSID userSid = nullptr;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        DWORD got = 0;
        if (GetTokenInformation(token, TokenUser, userBuffer, sizeof(userBuffer), &got))
            userSid = reinterpret_cast<TOKEN_USER*>(userBuffer)->User.Sid;
        CloseHandle(token);
    }
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(acl, i, &ace)) {
            ++out.others;
            continue;
        }
        auto* header = static_cast<ACE_HEADER*>(ace);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            ++out.others;
            continue;
        }
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        PSID sid = &allowed->SidStart;
        out.masks.push_back(allowed->Mask);
        if (EqualSid(sid, systemSid))
            ++out.system;
        else if (EqualSid(sid, adminSid))
            ++out.administrators;
        else if (userSid && EqualSid(sid, userSid))
            ++out.owner;
        else
            ++out.others;
    }
    LPWSTR text = nullptr;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                             &text, nullptr)) {
        out.sddl = text;
        LocalFree(text);
    }
    return out;
}

Dacl FolderDacl(const std::u16string& path) {
    PSECURITY_DESCRIPTOR sd = nullptr;
    std::wstring name(path.begin(), path.end());
    if (GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              nullptr, nullptr, &sd) != ERROR_SUCCESS)
        return {};
    Dacl out = Describe(sd);
    LocalFree(sd);
    return out;
}

Dacl KeyDacl(const std::u16string& path) {
    std::wstring name(path.begin(), path.end());
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, name.c_str(), 0, READ_CONTROL | KEY_WOW64_64KEY, &key) !=
        ERROR_SUCCESS)
        return {};
    DWORD size = 0;
    RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &size);
    std::vector<BYTE> sd(size ? size : 1);
    const LONG rc = RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, sd.data(), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? Describe(sd.data()) : Dacl{};
}

void ExpectOnlySystemAndAdministrators(const Dacl& dacl, DWORD fullControl) {
    EXPECT_TRUE(dacl.present);
    EXPECT_TRUE(dacl.isProtected) << "nothing inherited";
    EXPECT_EQ(dacl.system, 1);
    EXPECT_EQ(dacl.administrators, 1);
    EXPECT_EQ(dacl.owner, 0);
    EXPECT_EQ(dacl.others, 0) << "nobody else";
    for (DWORD mask : dacl.masks) EXPECT_EQ(mask, fullControl);
    EXPECT_EQ(dacl.sddl.find(L"WD"), std::wstring::npos) << "no entry for everyone";
    EXPECT_EQ(dacl.sddl.find(L"BU"), std::wstring::npos) << "no entry for the users";
}

// What Wine shows of a folder made private: the system and the owning administrator with full
// control, nobody else.
void ExpectOnlySystemAndTheAdministrator(const Dacl& dacl) {
    EXPECT_TRUE(dacl.present);
    EXPECT_EQ(dacl.system, 1);
    EXPECT_EQ(dacl.administrators + dacl.owner, 1);
    EXPECT_EQ(dacl.others, 0) << "nobody else";
    for (DWORD mask : dacl.masks) EXPECT_EQ(mask, static_cast<DWORD>(FILE_ALL_ACCESS));
    EXPECT_EQ(dacl.sddl.find(L"WD"), std::wstring::npos) << "no entry for everyone";
    EXPECT_EQ(dacl.sddl.find(L"BU"), std::wstring::npos) << "no entry for the users";
}

class PrivateFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        TearDown();
        ASSERT_TRUE(CreateDirectoryW(kParent, nullptr));
    }
    void TearDown() override {
        RemoveDirectoryW(L"C:\\qv-private-test\\Work");
        RemoveDirectoryW(kParent);
    }
    WinFileSystem files;
};

TEST_F(PrivateFolderTest, ANewFolderGetsOnlySystemAndAdministrators) {
    FileError error = FileError::Other;
    ASSERT_TRUE(files.CreatePrivateFolder(kFolder, error));
    EXPECT_EQ(error, FileError::None);
    EXPECT_TRUE(files.FolderExists(kFolder));
    ExpectOnlySystemAndTheAdministrator(FolderDacl(kFolder));
}

TEST_F(PrivateFolderTest, AnExistingFolderIsAcceptedAndKept) {
    ASSERT_TRUE(CreateDirectoryW(L"C:\\qv-private-test\\Work", nullptr));
    // Wine does not change an existing folder's mode bits; the call must still succeed and keep
    // the folder.
    FileError error = FileError::Other;
    EXPECT_TRUE(files.CreatePrivateFolder(kFolder, error));
    EXPECT_EQ(error, FileError::None);
    EXPECT_TRUE(files.FolderExists(kFolder));
}

TEST_F(PrivateFolderTest, AnOrdinaryFolderIsNotMadePrivate) {
    FileError error = FileError::Other;
    ASSERT_TRUE(files.CreateFolder(kFolder, error));
    const Dacl dacl = FolderDacl(kFolder);
    EXPECT_NE(dacl.sddl.find(L"WD"), std::wstring::npos) << "everyone may read an ordinary folder";
}

TEST_F(PrivateFolderTest, AFileInThePlaceOfTheFolderIsRefused) {
    HANDLE h = CreateFileW(L"C:\\qv-private-test\\Work", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    FileError error = FileError::None;
    EXPECT_FALSE(files.CreatePrivateFolder(kFolder, error));
    EXPECT_NE(error, FileError::None);
    DeleteFileW(L"C:\\qv-private-test\\Work");
}

class PrivateKeyTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(registry.DeleteTree(RegRoot::LocalMachine, kKey)); }
    void TearDown() override { registry.DeleteTree(RegRoot::LocalMachine, kKey); }
    WinRegistry registry;
};

TEST_F(PrivateKeyTest, ANewKeyGetsOnlySystemAndAdministrators) {
    ASSERT_TRUE(registry.CreatePrivateKey(RegRoot::LocalMachine, kKey));
    EXPECT_TRUE(registry.KeyExists(RegRoot::LocalMachine, kKey));
    ExpectOnlySystemAndAdministrators(KeyDacl(kKey), KEY_ALL_ACCESS);
}

TEST_F(PrivateKeyTest, AnExistingKeyKeepsItsValuesAndIsGivenTheSamePermissions) {
    ASSERT_TRUE(registry.CreateKey(RegRoot::LocalMachine, kKey));
    ASSERT_TRUE(registry.SetValue(RegRoot::LocalMachine, kKey, MakeDwordValue(u"Code", 42)));
    ASSERT_TRUE(registry.CreatePrivateKey(RegRoot::LocalMachine, kKey));
    ExpectOnlySystemAndAdministrators(KeyDacl(kKey), KEY_ALL_ACCESS);
    RegValue value;
    ASSERT_TRUE(registry.GetValue(RegRoot::LocalMachine, kKey, u"Code", value));
    std::uint32_t code = 0;
    EXPECT_TRUE(ReadDword(value, code));
    EXPECT_EQ(code, 42u);
}

}  // namespace
}  // namespace qv
