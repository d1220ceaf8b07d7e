// The files seam on the Win32 file API: size limits are checked before a byte is read; a safe
// write never damages the file that was there (held open by another program, read-only) and never
// writes through or moves into place a file planted beside the target.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/WinFileSystem_win.h"

namespace qv {
namespace {

// The helpers that call the Win32 API directly repeat this path as a literal, and it must lie in
// kFolder for the cleanup to find it. Change them together.
const std::u16string kFile = u"C:\\qv-files-test\\data.bin";

// A file of `size` bytes; a large one is made by moving its end, so nothing is written.
void MakeFile(long long size) {
    // CREATE_ALWAYS empties a file left by the case before, so the size depends on this call
    // alone.
    HANDLE h = CreateFileW(L"C:\\qv-files-test\\data.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end{};
    end.QuadPart = size;
    // SetEndOfFile cuts or extends at the current position, so the pointer has to be moved first.
    EXPECT_TRUE(SetFilePointerEx(h, end, nullptr, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(h));
    // The handle shares nothing, so while it was open the code under test would get a sharing
    // error.
    CloseHandle(h);
}

// googletest builds a new fixture for each test, and the folder is emptied after each one, so a
// test may rely on finding only the files it made.
class WinFilesTest : public ::testing::Test {
protected:
    void SetUp() override { CreateDirectoryW(L"C:\\qv-files-test", nullptr); }
    void TearDown() override {
        // Whatever a test left, read-only files included.
        std::vector<DirEntry> entries;
        files.ListFolder(kFolder, entries);
        for (const DirEntry& e : entries) {
            const std::u16string path = kFolder + u"\\" + e.name;
            // DeleteFileW refuses a read-only file, so the attribute is cleared first. One file
            // left over would also keep the folder from being removed.
            SetFileAttributesW(reinterpret_cast<const wchar_t*>(path.c_str()), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(reinterpret_cast<const wchar_t*>(path.c_str()));
        }
        RemoveDirectoryW(L"C:\\qv-files-test");
    }

    // Uses the plain write, so that a test's starting state does not depend on the safe write it
    // examines. A failing ASSERT leaves only this helper; the test itself goes on.
    void Put(const std::u16string& path, const std::vector<std::uint8_t>& bytes) {
        FileError error;
        ASSERT_TRUE(files.WriteFile(path, bytes.data(), bytes.size(), error));
    }
    std::vector<std::uint8_t> Get(const std::u16string& path) {
        std::vector<std::uint8_t> bytes;
        FileError error;
        // EXPECT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(files.ReadFile(path, bytes, error)) << static_cast<int>(error);
        return bytes;
    }
    std::vector<std::u16string> Names() {
        std::vector<DirEntry> entries;
        EXPECT_TRUE(files.ListFolder(kFolder, entries));
        std::vector<std::u16string> names;
        for (const DirEntry& e : entries) names.push_back(e.name);
        // The order of a listing is not promised, so the names are sorted to be compared as a
        // whole.
        std::sort(names.begin(), names.end());
        return names;
    }
    bool WriteSafely(const std::vector<std::uint8_t>& bytes, FileError& error) {
        return WriteFileSafely(files, kFile, bytes.data(), bytes.size(), error);
    }

    const std::u16string kFolder = u"C:\\qv-files-test";
    // The two contents differ in length as well as in bytes, so a remainder of one within the
    // other would show.
    const std::vector<std::uint8_t> kOld{'o', 'l', 'd'};
    const std::vector<std::uint8_t> kNew{'n', 'e', 'w', '!'};
    WinFileSystem files;
};

TEST_F(WinFilesTest, ReadFileLimitedRefusesALargerFileWithoutReadingItAndKeepsTheOutput) {
    constexpr std::size_t kLimit = 1024 * 1024;
    struct Case {
        const char* name;
        long long size;
        bool ok;
        FileError error;
    };
    // The limit itself is allowed: 1048576 bytes are read, 1048577 are refused. The last size,
    // 2147483664, no longer fits a signed 32-bit count.
    const Case cases[] = {
        {"at the limit", kLimit, true, FileError::None},
        {"one byte more", kLimit + 1, false, FileError::TooLarge},
        {"larger than one read can take", (1LL << 31) + 16, false, FileError::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFile(c.size);
        // The two bytes show whether a refusal touched the output: it must still have size 2. The
        // error starts as Other, so a success has to set it to None.
        std::vector<std::uint8_t> out{7, 7};
        FileError error = FileError::Other;
        EXPECT_EQ(files.ReadFileLimited(kFile, kLimit, out, error), c.ok);
        EXPECT_EQ(error, c.error);
        const std::size_t expectedSize = c.ok ? static_cast<std::size_t>(c.size) : 2;
        EXPECT_EQ(out.size(), expectedSize);
    }
}

TEST_F(WinFilesTest, AFileTooLargeForOneReadFailsAndKeepsTheOutput) {
    // Without a limit from the caller this size must still fail. The test does not fix which error
    // is given, only that there is one.
    MakeFile((1LL << 31) + 16);
    std::vector<std::uint8_t> out{7};
    FileError error = FileError::None;
    EXPECT_FALSE(files.ReadFile(kFile, out, error));
    EXPECT_NE(error, FileError::None);
    EXPECT_EQ(out, std::vector<std::uint8_t>{7});
}

TEST_F(WinFilesTest, AFileHeldOpenWithoutSharingIsASharingErrorAndStaysAsItWas) {
    Put(kFile, kOld);
    // Another program holds the file, sharing nothing.
    HANDLE other = CreateFileW(L"C:\\qv-files-test\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    std::vector<std::uint8_t> out{7};
    FileError error = FileError::None;
    EXPECT_FALSE(files.ReadFileLimited(kFile, 1024, out, error));
    EXPECT_EQ(error, FileError::Sharing);
    EXPECT_EQ(out, std::vector<std::uint8_t>{7});
    error = FileError::None;
    // A save reports Sharing as "used by another process or no write access" (the access message).
    EXPECT_FALSE(WriteSafely(kNew, error));
    EXPECT_EQ(error, FileError::Sharing);
    // Closed before the content is checked, since that read would be refused as well.
    CloseHandle(other);
    EXPECT_EQ(Get(kFile), kOld);
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"data.bin"}) << "no temporary is left behind";
}

TEST_F(WinFilesTest, AReadOnlyTargetIsRefusedAndKeepsItsContentAndAttribute) {
    Put(kFile, kOld);
    ASSERT_TRUE(files.SetAttributes(kFile, AttrReadOnly));
    FileError error = FileError::None;
    EXPECT_FALSE(WriteSafely(kNew, error));
    // A different error from the one for a file held open, so a caller can tell the two cases
    // apart.
    EXPECT_EQ(error, FileError::AccessDenied);
    // The system refuses to replace it too, when asked directly.
    const std::u16string temp = kFile + u".~new";
    Put(temp, kNew);
    error = FileError::None;
    EXPECT_FALSE(files.MoveReplace(temp, kFile, error));
    EXPECT_EQ(error, FileError::AccessDenied);
    FileError ignored;
    // The refused move leaves its source in place, so the test removes it; otherwise the listing
    // below would show two files.
    files.RemoveFile(temp, ignored);
    EXPECT_EQ(Get(kFile), kOld);
    std::uint32_t attributes = 0;
    ASSERT_TRUE(files.GetAttributes(kFile, attributes));
    EXPECT_TRUE(attributes & AttrReadOnly);
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"data.bin"});
}

TEST_F(WinFilesTest, AFilePlantedBesideTheTargetIsNeitherWrittenNorMovedIntoPlace) {
    Put(kFile, kOld);
    // Files a standard user could plant where a fixed temporary name would be.
    const std::vector<std::uint8_t> planted{'p', 'l', 'a', 'n', 't'};
    const std::u16string names[] = {u".~tmp", u".~000000000000", u".tmp"};
    for (const std::u16string& suffix : names) Put(kFile + suffix, planted);
    // Exclusive creation never opens what is there.
    FileError error = FileError::None;
    // The name is already taken by a planted file, so this must fail with Exists instead of
    // emptying that file.
    EXPECT_FALSE(files.WriteNewFile(kFile + u".~tmp", kNew.data(), kNew.size(), error));
    EXPECT_EQ(error, FileError::Exists);
    ASSERT_TRUE(WriteSafely(kNew, error)) << static_cast<int>(error);
    EXPECT_EQ(Get(kFile), kNew);
    // Unchanged content under each planted name shows that the save neither wrote to these files
    // nor moved one away.
    for (const std::u16string& suffix : names) EXPECT_EQ(Get(kFile + suffix), planted);
    // In sorted order .tmp comes before the names with a tilde, because t has a lower code than
    // the tilde.
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"data.bin", u"data.bin.tmp", u"data.bin.~000000000000",
                                                    u"data.bin.~tmp"}))
        << "the target was replaced, not taken from a planted file, and no temporary is left";
}

TEST_F(WinFilesTest, AReplacedTargetKeepsItsPermissions) {
    Put(kFile, kOld);
    // The target's own descriptor: the system and the administrators, nothing inherited.
    const wchar_t* sddl = L"D:P(A;;FA;;;SY)(A;;FA;;;BA)";
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &sd, nullptr));
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted));
    wchar_t path[] = L"C:\\qv-files-test\\data.bin";
    // This function returns its error code directly instead of through GetLastError. The protected
    // flag keeps the folder's entries from being merged in.
    ASSERT_EQ(SetNamedSecurityInfoW(path, SE_FILE_OBJECT,
                                    DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, dacl, nullptr),
              static_cast<DWORD>(ERROR_SUCCESS));
    // dacl points into this block, so it may be freed only after the list has been applied.
    LocalFree(sd);
    const auto Dacl = [] {
        DWORD size = 0;
        // The first call is meant to fail: it only reports the size needed for the buffer of the
        // second.
        GetFileSecurityW(L"C:\\qv-files-test\\data.bin", DACL_SECURITY_INFORMATION, nullptr, 0, &size);
        std::vector<std::uint8_t> buffer(size);
        if (!GetFileSecurityW(L"C:\\qv-files-test\\data.bin", DACL_SECURITY_INFORMATION, buffer.data(), size,
                              &size))
            return std::wstring();
        wchar_t* text = nullptr;
        if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(buffer.data(), SDDL_REVISION_1,
                                                                  DACL_SECURITY_INFORMATION, &text, nullptr))
            return std::wstring();
        std::wstring out = text;
        LocalFree(text);
        return out;
    };
    const std::wstring before = Dacl();
    // The lambda returns an empty string on failure, so without this check two failed reads would
    // compare as equal.
    ASSERT_FALSE(before.empty());
    FileError error = FileError::None;
    ASSERT_TRUE(WriteSafely(kNew, error));
    EXPECT_EQ(Get(kFile), kNew);
    // Compared as text, so the protected flag and the order of the entries count too.
    EXPECT_EQ(Dacl(), before);
}

}  // namespace
}  // namespace qv
