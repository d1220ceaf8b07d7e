// The shell namespace seam and the folders tree on the real Windows shell (Wine: C: and Z:).
#include <windows.h>

#include <gtest/gtest.h>

#include "base/Text.h"
#include "base/win/WinStr.h"
#include "platform/win/WinShellNamespace_win.h"
#include "tree/FolderTree.h"

namespace qv {
namespace {

// Overrides only the user number, which is always 0; the other host answers come from the base
// class.
class QuietHost : public QuietFolderTreeHost {
    std::uint16_t CurrentUser() const override { return 0; }
};

// With each option answering false, the drive list expected below doesn't depend on settings kept
// on the machine.
class PlainOptions : public IFolderOptions {
    bool PresetSystemFolders() const override { return false; }
    bool AllowRemovableDrives() const override { return false; }
    bool AdvisorOff() const override { return false; }
};

// A folder under C:\ with one file, removed again at the end.
class WinTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The result is not checked, so a folder left by an interrupted run is accepted;
        // CREATE_ALWAYS likewise empties a leftover file.
        CreateDirectoryW(L"C:\\qv-tree-test", nullptr);
        HANDLE h = CreateFileW(L"C:\\qv-tree-test\\Notes.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        // The handle was opened with share mode 0, so it must be closed before others can open or
        // delete the file.
        CloseHandle(h);
    }
    void TearDown() override {
        // The file goes first, because RemoveDirectoryW removes only an empty folder.
        DeleteFileW(L"C:\\qv-tree-test\\Notes.txt");
        RemoveDirectoryW(L"C:\\qv-tree-test");
    }
    // The trees built on these three objects are locals of the test bodies, so they are destroyed
    // before the objects they were given.
    WinShellNamespace shell;
    QuietHost host;
    PlainOptions options;
};

TEST_F(WinTreeTest, ComputerHoldsCAndZAsFixedDrives) {
    FolderTree tree(shell, host, options, SystemVersion{true, true});
    tree.BuildTree();
    EXPECT_FALSE(tree.Computer()->Text().empty());
    EXPECT_EQ(tree.FilePath(*tree.Computer()), u"");
    ASSERT_TRUE(tree.Expand(*tree.Computer()));
    std::vector<std::u16string> drives;
    for (const auto& d : tree.Computer()->Children()) {
        drives.push_back(d->Text());
        EXPECT_EQ(d->Item().DriveType(), DriveFixed) << ToUtf8(d->Text());
        EXPECT_TRUE(d->HasChildrenHint());
    }
    EXPECT_EQ(drives, (std::vector<std::u16string>{u"C:", u"Z:"}));
    // The drives are already in the tree after Expand, so this lookup passes false; the next test
    // passes true for folders under nodes it has not expanded itself.
    FolderNode* c = tree.FindNode(u"C:", false);
    ASSERT_NE(c, nullptr);
    // The node's text is C: but its path must end in a backslash, since a bare C: means the
    // current folder of that drive.
    EXPECT_EQ(tree.FilePath(*c), u"C:\\");
}

TEST_F(WinTreeTest, FoldersOfCAndAFileNodeByName) {
    FolderTree tree(shell, host, options, SystemVersion{true, true});
    tree.BuildTree();
    FolderNode* windows = tree.FindNode(u"c:\\WINDOWS", true);
    ASSERT_NE(windows, nullptr);
    EXPECT_TRUE(EqualsNoCase(tree.NodePath(*windows), u"C:\\windows"));
    EXPECT_TRUE(EqualsNoCase(tree.FilePath(*windows), u"C:\\windows"));
    FolderNode* folder = tree.FindNode(u"C:\\qv-tree-test", true);
    ASSERT_NE(folder, nullptr);
    // Wine calls every folder one with subfolders, so the hint says nothing before the insertion.
    FolderTree::InsertPos pos;
    // True means only that the folder node has no such child yet, not that the file exists:
    // missing.txt below gets true as well. The position is then handed to InsertFileNode.
    ASSERT_TRUE(tree.FindFileInsertPos(*folder, u"notes.TXT", pos));
    FolderNode* file = tree.InsertFileNode(*folder, pos, u"notes.TXT");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsFile());
    EXPECT_TRUE(EqualsNoCase(tree.FilePath(*file), u"C:\\qv-tree-test\\Notes.txt"));
    EXPECT_TRUE(folder->HasChildrenHint());
    // The node was inserted as notes.TXT, so this spelling counts as a duplicate and is answered
    // false.
    EXPECT_FALSE(tree.FindFileInsertPos(*folder, u"Notes.txt", pos));
    ASSERT_TRUE(tree.FindFileInsertPos(*folder, u"missing.txt", pos));
    // The insertion is what finds out that the disk has no such file, and it answers null.
    EXPECT_EQ(tree.InsertFileNode(*folder, pos, u"missing.txt"), nullptr);
}

TEST_F(WinTreeTest, PathQueries) {
    std::uint32_t a = 0;
    ASSERT_TRUE(shell.FileAttributes(u"C:\\qv-tree-test", a));
    EXPECT_TRUE(a & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(shell.FileExists(u"C:\\qv-tree-test\\Notes.txt"));
    EXPECT_FALSE(shell.FolderExists(u"C:\\qv-tree-test\\Notes.txt"));
    EXPECT_EQ(shell.DriveType(u"C:\\"), DriveFixed);
    std::u16string s;
    ASSERT_TRUE(shell.ShortPath(u"C:\\qv-tree-test\\Notes.txt", s));
    EXPECT_FALSE(s.empty());
    EXPECT_FALSE(shell.ShortPath(u"C:\\qv-tree-test\\none.txt", s));
    for (SpecialFolder f :
         {SpecialFolder::Windows, SpecialFolder::System, SpecialFolder::Installation, SpecialFolder::Working,
          SpecialFolder::MyDocuments, SpecialFolder::Desktop, SpecialFolder::ProgramFiles}) {
        const std::u16string path = shell.SpecialFolderPath(f);
        // The size test comes first, so path[1] and back() are not reached on an empty string.
        // More than 3 units also rules out a bare root such as C:\.
        EXPECT_TRUE(path.size() > 3 && path[1] == u':' && path.back() != u'\\') << ToUtf8(path);
    }
    EXPECT_FALSE(shell.DeviceName(u"not a drive", s));
    // Wine has no network provider: the call fails and says so.
    EXPECT_FALSE(shell.UniversalName(u"C:\\windows", s));
}

}  // namespace
}  // namespace qv
