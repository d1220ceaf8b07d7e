// The files seam on the Win32 file API: size limits are checked before a byte is read.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/win/WinFileSystem_win.h"

namespace qv {
namespace {

const std::u16string kFile = u"C:\\qv-files-test\\data.bin";

// A file of `size` bytes; a large one is made by moving its end, so nothing is written.
void MakeFile(long long size) {
    HANDLE h = CreateFileW(L"C:\\qv-files-test\\data.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end{};
    end.QuadPart = size;
    EXPECT_TRUE(SetFilePointerEx(h, end, nullptr, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(h));
    CloseHandle(h);
}

class WinFilesTest : public ::testing::Test {
protected:
    void SetUp() override { CreateDirectoryW(L"C:\\qv-files-test", nullptr); }
    void TearDown() override {
        DeleteFileW(L"C:\\qv-files-test\\data.bin");
        RemoveDirectoryW(L"C:\\qv-files-test");
    }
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
    const Case cases[] = {
        {"at the limit", kLimit, true, FileError::None},
        {"one byte more", kLimit + 1, false, FileError::TooLarge},
        {"larger than one read can take", (1LL << 31) + 16, false, FileError::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFile(c.size);
        std::vector<std::uint8_t> out{7, 7};
        FileError error = FileError::Other;
        EXPECT_EQ(files.ReadFileLimited(kFile, kLimit, out, error), c.ok);
        EXPECT_EQ(error, c.error);
        const std::size_t expectedSize = c.ok ? static_cast<std::size_t>(c.size) : 2;
        EXPECT_EQ(out.size(), expectedSize);
    }
}

TEST_F(WinFilesTest, AFileTooLargeForOneReadFailsAndKeepsTheOutput) {
    MakeFile((1LL << 31) + 16);
    std::vector<std::uint8_t> out{7};
    FileError error = FileError::None;
    EXPECT_FALSE(files.ReadFile(kFile, out, error));
    EXPECT_NE(error, FileError::None);
    EXPECT_EQ(out, std::vector<std::uint8_t>{7});
}

}  // namespace
}  // namespace qv
