/*
 * Checks that a safe write either replaces the whole target or leaves the old bytes as they were,
 * with no temporary file left in the folder. The tests run on an in-memory file system that can be
 * told to run out of space or to hold a read-only target. New data goes to a freshly named
 * temporary first, created through WriteNewFile, which must refuse any existing path. A recording
 * subclass notes those creations, so that the names and the exclusive creation can be checked as
 * well as the result.
 */
#include "platform/Files.h"
#include "platform/MemoryFileSystem.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// kNew has eight bytes, so the limit of four in the disk-full case stops its write half-way.
const std::vector<std::uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<std::uint8_t> kNew = {'n', 'e', 'w', ' ', 'd', 'a', 't', 'a'};

TEST(WriteFileSafely, ReplacesTargetAndLeavesNoTemporary) {
    MemoryFileSystem fs;
    fs.AddFile(u"C:\\Docs\\a.qva", kOld);
    FileError err;
    // The target is spelled in another case than the stored file. It must still be replaced and
    // not joined by a second entry, which the count of one below shows.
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

// Records where temporaries are created; refuses to open anything that exists.
class RecordingFileSystem : public MemoryFileSystem {
public:
    bool WriteNewFile(const std::u16string& path, const std::uint8_t* data, std::size_t size,
                      FileError& error) override {
        created.push_back(path);
        return MemoryFileSystem::WriteNewFile(path, data, size, error);
    }
    bool WriteFile(const std::u16string& path, const std::uint8_t* data, std::size_t size,
                   FileError& error) override {
        // The lookup comes before the write, because after a successful one the path exists in
        // either case.
        if (Find(path)) overwritten.push_back(path);
        return MemoryFileSystem::WriteFile(path, data, size, error);
    }
    std::vector<std::u16string> created, overwritten;
};

TEST(WriteFileSafely, TemporaryNamesCannotBeGuessedAndAreCreatedExclusively) {
    RecordingFileSystem fs;
    fs.AddFolder(u"C:\\Work");
    FileError err;
    // The first pass creates the target and the next two replace it, so both situations are
    // covered, and three names are collected for the comparison.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(WriteFileSafely(fs, u"C:\\Work\\Default.QVD", kNew.data(), kNew.size(), err));
    ASSERT_EQ(fs.created.size(), 3u);
    for (const std::u16string& temp : fs.created) {
        // The driver's limit on the working folder counts on exactly this growth. A longer
        // temporary name would break paths that just fit.
        EXPECT_EQ(temp.size(), std::u16string(u"C:\\Work\\Default.QVD").size() + kTempNameExtra);
        EXPECT_EQ(temp.rfind(u"C:\\Work\\Default.QVD.~", 0), 0u);
    }
    EXPECT_NE(fs.created[0], fs.created[1]);
    EXPECT_NE(fs.created[1], fs.created[2]);
    EXPECT_TRUE(fs.overwritten.empty());
}

TEST(WriteFileSafely, PlantedTemporaryIsNeitherWrittenNorMovedIntoPlace) {
    MemoryFileSystem fs;
    fs.AddFile(u"C:\\Work\\Quorva.QVP", kOld);
    // What a standard user could plant under the names a fixed scheme would use.
    const std::vector<std::uint8_t> planted = {'x'};
    for (const char16_t* name : {u"C:\\Work\\Quorva.QVP.~tmp", u"C:\\Work\\Quorva.QVP.tmp"})
        fs.AddFile(name, planted);
    FileError err;
    ASSERT_TRUE(WriteFileSafely(fs, u"C:\\Work\\Quorva.QVP", kNew.data(), kNew.size(), err));
    EXPECT_EQ(fs.Find(u"C:\\Work\\Quorva.QVP")->bytes, kNew);
    EXPECT_EQ(fs.Find(u"C:\\Work\\Quorva.QVP.~tmp")->bytes, planted);
    EXPECT_EQ(fs.Find(u"C:\\Work\\Quorva.QVP.tmp")->bytes, planted);
}

TEST(WriteNewFile, RefusesAnythingThatExists) {
    MemoryFileSystem fs;
    fs.AddFile(u"C:\\Work\\a", kOld);
    fs.AddFolder(u"C:\\Work\\b");
    // The second path differs from the first in case alone and the third is a folder. Both count
    // as existing.
    for (const char16_t* path : {u"C:\\Work\\a", u"c:\\work\\A", u"C:\\Work\\b"}) {
        FileError err = FileError::None;
        EXPECT_FALSE(fs.WriteNewFile(path, kNew.data(), kNew.size(), err));
        EXPECT_EQ(err, FileError::Exists);
    }
    EXPECT_EQ(fs.Find(u"C:\\Work\\a")->bytes, kOld);
}

}  // namespace
}  // namespace qv
