/*
 * Tests the path helpers and two shell namespaces: one held in memory, the other showing a real
 * temporary folder as a drive. A folder is addressed by a chain of identifiers that starts below
 * the desktop, so tests list the computer, then a drive, then its folders, adding one identifier
 * at each level. ComputerFolder and EnumChildren hand out identifiers that the caller has to
 * release, and LiveIds and BadReleases reveal one that was kept or given back twice. Expected
 * lists have a fixed order, so the order of enumeration is tested too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/Text.h"
#include "platform/Files.h"
#include "platform/HostShellNamespace.h"
#include "platform/MemoryShellNamespace.h"
#include "platform/Paths.h"

namespace qv {
namespace {

// Keeps the order of the children, so comparing the result also checks the order of enumeration.
std::vector<std::u16string> Paths(const std::vector<ShellChild>& children) {
    std::vector<std::u16string> paths;
    for (const ShellChild& c : children) paths.push_back(c.parsingPath);
    return paths;
}

// Gives back one identifier per child. The list still holds the old ids afterwards, so it must not
// be released a second time.
void ReleaseAll(IShellNamespace& ns, const std::vector<ShellChild>& children) {
    for (const ShellChild& c : children) ns.Release(c.id);
}

TEST(Paths, Helpers) {
    EXPECT_TRUE(IsRootFolder(u"C:\\"));
    EXPECT_TRUE(IsRootFolder(u"z:/"));
    EXPECT_FALSE(IsRootFolder(u"C:"));
    EXPECT_FALSE(IsRootFolder(u"C:\\a"));
    EXPECT_FALSE(IsRootFolder(u"\\\\server\\share"));
    EXPECT_EQ(LastComponent(u"C:\\a\\b.txt"), u"b.txt");
    EXPECT_EQ(LastComponent(u"name"), u"name");
    EXPECT_EQ(FolderPart(u"C:\\a\\b.txt"), u"C:\\a");
    // The backslash is dropped even for a file in the root, and "C:" does not count as a root
    // folder above. Code that needs the root itself has to put the backslash back.
    EXPECT_EQ(FolderPart(u"C:\\b.txt"), u"C:");
    EXPECT_EQ(FolderPart(u"name"), u"");
    // A folder that already ends in a backslash gets no second one.
    EXPECT_EQ(JoinPath(u"C:\\", u"x"), u"C:\\x");
    EXPECT_EQ(JoinPath(u"C:\\a", u"x"), u"C:\\a\\x");
}

class MemoryShellNamespaceTest : public ::testing::Test {
protected:
    MemoryShellNamespaceTest() {
        ns.AddDrive(u"C:", DriveFixed);
        ns.AddDrive(u"E:", DriveRemovable);
        // Adding Sub creates Data as well, so Data appears in the listings without a call of its
        // own.
        ns.AddFolder(u"C:\\Data\\Sub");
        ns.AddFolder(u"C:\\Hidden", AttrHidden);
        ns.AddFile(u"C:\\Data\\a.txt", AttrHidden);
    }
    MemoryShellNamespace ns;
};

TEST_F(MemoryShellNamespaceTest, DesktopHoldsTheComputerWhichHoldsTheDrives) {
    std::vector<ShellChild> desktop;
    // An empty chain stands for the desktop.
    ASSERT_TRUE(ns.EnumChildren({}, ChildKind::Folders, desktop));
    ASSERT_EQ(desktop.size(), 1u);
    EXPECT_EQ(desktop[0].parsingPath, kComputerParsingName);

    const ShellItemId computer = ns.ComputerFolder();
    EXPECT_EQ(ns.ParsingName({}, computer), kComputerParsingName);
    EXPECT_EQ(ns.DisplayName({}, computer), u"My Computer");
    std::vector<ShellChild> drives;
    const ShellItemId chain[] = {computer};
    ASSERT_TRUE(ns.EnumChildren(chain, ChildKind::Folders, drives));
    EXPECT_EQ(Paths(drives), (std::vector<std::u16string>{u"C:\\", u"E:\\"}));
    // The comparison is exact, so the fixed drive must not carry the removable flag that E: has.
    EXPECT_EQ(drives[0].attributes, ShellIsFolder | ShellInFileSystem | ShellHasSubfolders);
    EXPECT_TRUE(drives[1].attributes & ShellRemovable);
    EXPECT_EQ(ns.DriveType(u"C:\\"), DriveFixed);
    EXPECT_EQ(ns.DriveType(u"X:\\"), DriveNoRootDir);
    ReleaseAll(ns, drives);
    ReleaseAll(ns, desktop);
    // The computer's identifier is released as well; it counts as live just like the ones from
    // EnumChildren.
    ns.Release(computer);
    EXPECT_EQ(ns.LiveIds(), 0u);
}

// A document read releases the identifiers of the tree it replaces and is given as many again:
// identifiers kept across many such rounds still name their paths, and the room the released
// paths took is used again.
TEST_F(MemoryShellNamespaceTest, IdentifiersKeepTheirPathsAcrossManyRounds) {
    for (int i = 0; i < 300; ++i) ns.AddFolder(u"C:\\Data\\Many\\Folder number " + ToU16(i));
    const ShellItemId computer = ns.ComputerFolder();
    std::vector<ShellChild> drives, data, many;
    const ShellItemId top[] = {computer};
    ASSERT_TRUE(ns.EnumChildren(top, ChildKind::Folders, drives));
    const ShellItemId toData[] = {computer, drives[0].id};
    ASSERT_TRUE(ns.EnumChildren(toData, ChildKind::Folders, data));
    ASSERT_EQ(data[0].parsingPath, u"C:\\Data");
    const ShellItemId inData[] = {computer, drives[0].id, data[0].id};
    std::vector<ShellChild> dataChildren;
    ASSERT_TRUE(ns.EnumChildren(inData, ChildKind::Folders, dataChildren));
    // Data also contains Sub, so the folder is found by its path and not by its position.
    const auto manyAt = std::find_if(dataChildren.begin(), dataChildren.end(),
                                     [](const ShellChild& c) { return c.parsingPath == u"C:\\Data\\Many"; });
    ASSERT_NE(manyAt, dataChildren.end());
    const ShellItemId manyId = manyAt->id;

    std::size_t mostUnits = 0;
    for (int round = 0; round < 50; ++round) {
        // The chain repeats the identifiers issued before the loop, so each round also checks that
        // they still work after all the releases so far.
        const ShellItemId chain[] = {computer, drives[0].id, data[0].id, manyId};
        ASSERT_TRUE(ns.EnumChildren(chain, ChildKind::Folders, many));
        ASSERT_EQ(many.size(), 300u);
        for (const ShellChild& c : many) ASSERT_EQ(ns.ParsingName(chain, c.id), c.parsingPath);
        ReleaseAll(ns, many);
        // Measured after the release, so it shows how much room the store keeps for paths that are
        // no longer in use.
        mostUnits = std::max(mostUnits, ns.StoredPathUnits());
    }
    // The identifiers issued first still name their paths.
    EXPECT_EQ(ns.ParsingName({}, computer), kComputerParsingName);
    // No parent chain is needed here: the identifier alone is enough to find the full path.
    EXPECT_EQ(ns.ParsingName({}, manyId), u"C:\\Data\\Many");
    EXPECT_EQ(ns.DisplayName({}, drives[0].id), u"C:");
    // 50 rounds of 300 paths of about 30 units: the store holds a few rounds at most.
    EXPECT_LT(mostUnits, 4u * 300u * 32u);
    // This also releases manyId, which is a copy of an identifier in this list. Releasing it
    // separately would count as a bad release.
    ReleaseAll(ns, dataChildren);
    ReleaseAll(ns, data);
    ReleaseAll(ns, drives);
    ns.Release(computer);
    EXPECT_EQ(ns.LiveIds(), 0u);
    EXPECT_EQ(ns.BadReleases(), 0u);
}

TEST_F(MemoryShellNamespaceTest, FoldersAndNonFoldersHiddenIncluded) {
    const ShellItemId computer = ns.ComputerFolder();
    std::vector<ShellChild> drives, folders, files;
    ns.EnumChildren(std::vector<ShellItemId>{computer}, ChildKind::Folders, drives);
    ns.EnumChildren(std::vector<ShellItemId>{computer, drives[0].id}, ChildKind::Folders, folders);
    EXPECT_EQ(Paths(folders), (std::vector<std::u16string>{u"C:\\Data", u"C:\\Hidden"}));
    // Data contains Sub and so has the flag, while Hidden is empty and must not have it.
    EXPECT_EQ(folders[0].attributes & ShellHasSubfolders, ShellHasSubfolders);
    EXPECT_EQ(folders[1].attributes & ShellHasSubfolders, 0u);
    ns.EnumChildren(std::vector<ShellItemId>{computer, drives[0].id, folders[0].id}, ChildKind::NonFolders,
                    files);
    EXPECT_EQ(Paths(files), (std::vector<std::u16string>{u"C:\\Data\\a.txt"}));
    EXPECT_EQ(ns.ParsingName({}, files[0].id), u"C:\\Data\\a.txt");
    EXPECT_EQ(ns.DisplayName({}, files[0].id), u"a.txt");
    ns.Release(files[0].id);
    // A second release of the same identifier is counted and otherwise tolerated, so the test can
    // go on.
    ns.Release(files[0].id);  // twice
    EXPECT_EQ(ns.BadReleases(), 1u);
}

TEST_F(MemoryShellNamespaceTest, UnreadableFolderIssuesNothing) {
    ns.SetUnreadable(u"C:\\Data");
    const ShellItemId computer = ns.ComputerFolder();
    std::vector<ShellChild> drives, folders;
    ns.EnumChildren(std::vector<ShellItemId>{computer}, ChildKind::Folders, drives);
    // Taken after the drives were listed and before the folders were, so the folders have to be
    // added in the final count.
    const std::size_t live = ns.LiveIds();
    std::vector<ShellItemId> chain{computer, drives[0].id};
    ns.EnumChildren(chain, ChildKind::Folders, folders);
    chain.push_back(folders[0].id);
    std::vector<ShellChild> none;
    EXPECT_FALSE(ns.EnumChildren(chain, ChildKind::Folders, none));
    EXPECT_EQ(ns.LiveIds(), live + folders.size());
}

TEST_F(MemoryShellNamespaceTest, AttributesShortNamesDevicesAndNetworkNames) {
    std::uint32_t a = 0;
    // The folder was added as C:\Data, so finding c:\DATA shows that letter case does not matter.
    ASSERT_TRUE(ns.FileAttributes(u"c:\\DATA", a));
    EXPECT_TRUE(a & AttrDirectory);
    EXPECT_TRUE(ns.FileExists(u"C:\\Data\\a.txt"));
    EXPECT_TRUE(ns.FolderExists(u"C:\\"));
    EXPECT_FALSE(ns.FileExists(u""));
    ns.SetShortPath(u"C:\\Data", u"C:\\DATA~1");
    std::u16string s;
    ASSERT_TRUE(ns.ShortPath(u"C:\\Data", s));
    EXPECT_EQ(s, u"C:\\DATA~1");
    // An existing path without a short name is returned as it is, whereas a path that does not
    // exist makes the call fail.
    ASSERT_TRUE(ns.ShortPath(u"C:\\Hidden", s));
    EXPECT_EQ(s, u"C:\\Hidden");
    EXPECT_FALSE(ns.ShortPath(u"C:\\None", s));
    ns.SetDevice(u"E:", u"\\Device\\Harddisk1\\DP(1)0-0+5");
    // The device was set for "E:" and is found with a trailing backslash too.
    EXPECT_TRUE(ns.DeviceName(u"E:\\", s));
    EXPECT_FALSE(ns.DeviceName(u"C:", s));
    ns.AddDrive(u"N:", DriveRemote);
    ns.SetUniversalRoot(u"N:", u"\\\\server\\share");
    // The drive is replaced by its share and the rest of the path is kept, so N:\Team becomes
    // \\server\share\Team.
    ASSERT_TRUE(ns.UniversalName(u"N:\\Team\\x.doc", s));
    EXPECT_EQ(s, u"\\\\server\\share\\Team\\x.doc");
}

class HostShellNamespaceTest : public ::testing::Test {
protected:
    HostShellNamespaceTest() {
        root = std::filesystem::temp_directory_path() /
               ("qv-host-ns-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes what an interrupted run may have left under the same name, as stray files would
        // appear in the listings. The test name in the path keeps the tests of this class apart.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Data" / "Sub");
        std::filesystem::create_directories(root / "Empty");
        std::ofstream(root / "Data" / "b.txt") << "b";
        std::ofstream(root / "Data" / "a.txt") << "a";
        // Mounted with a small letter, yet the drive is listed as C:\.
        ns.Mount(u'c', root);
    }
    ~HostShellNamespaceTest() override { std::filesystem::remove_all(root); }
    std::filesystem::path root;
    HostShellNamespace ns;
};

TEST_F(HostShellNamespaceTest, MountedFolderIsAFixedDriveWithItsFoldersAndFiles) {
    const ShellItemId computer = ns.ComputerFolder();
    std::vector<ShellChild> drives, folders, files;
    ASSERT_TRUE(ns.EnumChildren(std::vector<ShellItemId>{computer}, ChildKind::Folders, drives));
    EXPECT_EQ(Paths(drives), (std::vector<std::u16string>{u"C:\\"}));
    EXPECT_EQ(ns.DriveType(u"C:\\"), DriveFixed);
    EXPECT_EQ(ns.DriveType(u"D:\\"), DriveNoRootDir);
    ASSERT_TRUE(
        ns.EnumChildren(std::vector<ShellItemId>{computer, drives[0].id}, ChildKind::Folders, folders));
    EXPECT_EQ(Paths(folders), (std::vector<std::u16string>{u"C:\\Data", u"C:\\Empty"}));
    EXPECT_TRUE(folders[0].attributes & ShellHasSubfolders);
    EXPECT_FALSE(folders[1].attributes & ShellHasSubfolders);
    ASSERT_TRUE(ns.EnumChildren(std::vector<ShellItemId>{computer, drives[0].id, folders[0].id},
                                ChildKind::NonFolders, files));
    // The expected order is by name: the constructor writes b.txt before a.txt.
    EXPECT_EQ(Paths(files), (std::vector<std::u16string>{u"C:\\Data\\a.txt", u"C:\\Data\\b.txt"}));
    std::u16string s;
    // There are no short names here, so an existing file gets its own path back.
    ASSERT_TRUE(ns.ShortPath(u"C:\\Data\\a.txt", s));
    EXPECT_EQ(s, u"C:\\Data\\a.txt");
    EXPECT_TRUE(ns.FileExists(u"c:\\Data\\a.txt"));
    EXPECT_TRUE(ns.FolderExists(u"C:\\Data"));
    // The mounted folder counts as a fixed drive, so it has no network name.
    EXPECT_FALSE(ns.UniversalName(u"C:\\Data", s));
    for (auto* list : {&drives, &folders, &files}) ReleaseAll(ns, *list);
    ns.Release(computer);
    EXPECT_EQ(ns.LiveIds(), 0u);
}

TEST_F(HostShellNamespaceTest, PathsCannotLeaveTheMountedFolder) {
    std::filesystem::path p;
    EXPECT_TRUE(ns.HostPath(u"C:\\Data\\a.txt", p));
    EXPECT_EQ(p, root / "Data" / "a.txt");
    // A path that climbs above the mounted folder is refused, whether ".." comes first or after a
    // real folder as in the next check.
    EXPECT_FALSE(ns.HostPath(u"C:\\..\\etc", p));
    EXPECT_FALSE(ns.HostPath(u"C:\\Data\\..\\..", p));
    EXPECT_FALSE(ns.HostPath(u"D:\\Data", p));
    // Without a backslash after the colon the path is not absolute, so it is refused although C:
    // is mounted.
    EXPECT_FALSE(ns.HostPath(u"C:Data", p));
    std::uint32_t a = 0;
    // The attribute query has to refuse such a path as well, not just the direct conversion by
    // HostPath.
    EXPECT_FALSE(ns.FileAttributes(u"C:\\..", a));
}

}  // namespace
}  // namespace qv
