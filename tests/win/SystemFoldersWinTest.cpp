// The folders the default filters name: the program's own folder comes in its long form however the
// program was started, as the Windows and system folders do.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/Text.h"
#include "base/win/WinStr.h"
#include "platform/win/Helper_win.h"

namespace qv {
namespace {

TEST(WinSystemFolders, TheProgramFolderOfAFileReachedThroughItsShortPathIsTheLongOne) {
    const std::wstring folder = L"C:\\Quorvane program folder test";
    const std::wstring file = folder + L"\\Quorva64.exe";
    CreateDirectoryW(folder.c_str(), nullptr);
    HANDLE h =
        CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    wchar_t shortName[MAX_PATH] = {};
    const DWORD got = GetShortPathNameW(folder.c_str(), shortName, MAX_PATH);
    ASSERT_TRUE(got > 0 && got < MAX_PATH);
    const std::u16string shortFolder = U(shortName, got), longFolder = U(folder.c_str());
    ASSERT_NE(shortFolder, longFolder) << "the folder has a short form of its own";

    const struct {
        const char* name;
        std::u16string programFile;
        std::u16string folder;
    } cases[] = {
        {"started through the short path", shortFolder + u"\\Quorva64.exe", longFolder},
        {"started through the long path", longFolder + u"\\Quorva64.exe", longFolder},
        {"a file that is not there keeps its folder as named", shortFolder + u"\\Gone.exe", shortFolder},
    };
    for (const auto& c : cases) EXPECT_EQ(ProgramFolderOf(c.programFile), c.folder) << c.name;

    // The folders the filters name beside it are long too.
    WinSystemFolders folders;
    for (const std::u16string& f :
         {folders.ProgramFolder(), folders.WindowsFolder(), folders.SystemFolder()}) {
        ASSERT_FALSE(f.empty());
        EXPECT_EQ(WinLongPaths().LongPathOf(f), f);
        EXPECT_NE(f.back(), u'\\') << ToUtf8(f);
    }
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
}

}  // namespace
}  // namespace qv
