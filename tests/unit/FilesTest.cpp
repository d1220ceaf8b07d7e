#include "platform/Files.h"
#include "platform/MemoryFileSystem.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

const std::vector<std::uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<std::uint8_t> kNew = {'n', 'e', 'w', ' ', 'd', 'a', 't', 'a'};

TEST(WriteFileSafely, ReplacesTargetAndLeavesNoTemporary) {
    MemoryFileSystem fs;
    fs.AddFile(u"C:\\Docs\\a.qva", kOld);
    FileError err;
    ASSERT_TRUE(WriteFileSafely(fs, u"c:\\docs\\A.QVA", kNew.data(), kNew.size(), err));
    EXPECT_EQ(fs.Find(u"C:\\Docs\\a.qva")->bytes, kNew);
    std::vector<DirEntry> entries;
    ASSERT_TRUE(fs.ListFolder(u"C:\\Docs", entries));
    EXPECT_EQ(entries.size(), 1u);
}

TEST(WriteFileSafely, FailuresKeepTheOldFileIntact) {
    struct Case {
        const char* name;
        void (*setup)(MemoryFileSystem&);
        FileError expected;
    };
    const Case cases[] = {
        {"disk full part-way", [](MemoryFileSystem& fs) { fs.FailWritesAfter(4); }, FileError::DiskFull},
        {"read-only target", [](MemoryFileSystem& fs) { fs.SetAttributes(u"C:\\Docs\\a.qva", AttrReadOnly); },
         FileError::AccessDenied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem fs;
        fs.AddFile(u"C:\\Docs\\a.qva", kOld);
        c.setup(fs);
        FileError err = FileError::None;
        EXPECT_FALSE(WriteFileSafely(fs, u"C:\\Docs\\a.qva", kNew.data(), kNew.size(), err));
        EXPECT_EQ(err, c.expected);
        EXPECT_EQ(fs.Find(u"C:\\Docs\\a.qva")->bytes, kOld);
        std::vector<DirEntry> entries;
        ASSERT_TRUE(fs.ListFolder(u"C:\\Docs", entries));
        EXPECT_EQ(entries.size(), 1u) << "temporary file left behind";
    }
}

TEST(WriteFileSafely, MissingFolderReportsPathNotFound) {
    MemoryFileSystem fs;
    FileError err;
    EXPECT_FALSE(WriteFileSafely(fs, u"C:\\Nowhere\\a.qva", kNew.data(), kNew.size(), err));
    EXPECT_EQ(err, FileError::PathNotFound);
}

}  // namespace
}  // namespace qv
