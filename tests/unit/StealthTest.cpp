// Stealth mode's paths and what it does to the folders tree, on an in-memory system.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "FakePrompts.h"
#include "mainwnd/Stealth.h"
#include "support/FolderTreeFixture.h"

namespace qv::test {
namespace {

// Stands in for the system's folders. A folder missing from the map gives an empty path, and files
// and dirs are separate sets, so a test can make a path exist as one kind and not as the other.
// Lookups match the exact spelling.
class Places : public IStealthPlaces {
public:
    std::u16string SpecialFolderPath(StealthFolder folder) override {
        const auto it = folders.find(folder);
        return it == folders.end() ? std::u16string() : it->second;
    }
    bool FileExists(const std::u16string& path) override { return files.count(path) != 0; }
    bool FolderExists(const std::u16string& path) override { return dirs.count(path) != 0; }

    std::map<StealthFolder, std::u16string> folders;
    std::set<std::u16string> files, dirs;
};

TEST(Stealth, ThePathsAreTheProgramsFoldersThenItsShortcutsAndProgramsFoldersThatExist) {
    Places p;
    p.folders = {{StealthFolder::Desktop, u"C:\\Users\\me\\Desktop"},
                 {StealthFolder::StartMenu, u"C:\\Users\\me\\Start Menu"},
                 {StealthFolder::Programs, u"C:\\Users\\me\\Start Menu\\Programs"},
                 {StealthFolder::CommonDesktop, u"C:\\Users\\Public\\Desktop"},
                 {StealthFolder::CommonPrograms, u"C:\\ProgramData\\Programs"}};
    p.files = {u"C:\\Users\\me\\Desktop\\Quorvane.lnk", u"C:\\Users\\Public\\Desktop\\Quorvane.lnk",
               // A folder that is a file does not count, nor a shortcut that is a folder.
               u"C:\\Users\\me\\Start Menu\\Programs\\Quorvane"};
    p.dirs = {u"C:\\ProgramData\\Programs\\Quorvane", u"C:\\Users\\me\\Start Menu\\Quorvane.lnk"};
    // The first two entries are the arguments, and they come through although neither is in dirs,
    // so they are taken without an existence check. Comparing whole vectors also fixes the order:
    // both shortcuts come before the programs folder.
    EXPECT_EQ(
        CollectStealthPaths(u"C:\\Program Files\\Quorvane", u"C:\\ProgramData\\Work", p),
        (std::vector<std::u16string>{
            u"C:\\Program Files\\Quorvane", u"C:\\ProgramData\\Work", u"C:\\Users\\me\\Desktop\\Quorvane.lnk",
            u"C:\\Users\\Public\\Desktop\\Quorvane.lnk", u"C:\\ProgramData\\Programs\\Quorvane"}));
    // Unknown folders leave only what is known.
    Places none;
    // The empty first argument is dropped too, so no empty path reaches the result.
    EXPECT_EQ(CollectStealthPaths(u"", u"C:\\Work", none), std::vector<std::u16string>{u"C:\\Work"});
}

// Joins the folder tree fixture with a command object whose password and picker dialogs all answer
// as cancelled. Member order matters: prompts is built from strings, and commands comes last so
// that it is destroyed before the objects handed to it.
class StealthTree : public FolderTreeTestBase {
protected:
    StealthTree() : prompts(strings) {}
    // Built on the first call and reused, so both the enabling and the disabling step run through
    // the same command object.
    FolderCommands& Commands() {
        if (!commands)
            commands = std::make_unique<FolderCommands>(
                FolderCommandServices{Tree(), prompts, password, pickers, pickers});
        return *commands;
    }
    struct NoPassword : IUnlockingPasswordPrompt {
        bool AskUnlockingPassword(std::uintptr_t, const std::u16string&, std::uint32_t&, bool&) override {
            return false;
        }
    } password;
    // One object fills both picker slots of the services, which is why it implements both
    // interfaces.
    struct NoPickers : ISpecialFolderPicker, IFilePicker {
        bool PickSpecialFolder(int&, std::u16string&) override { return false; }
        bool BrowseForFilesMulti(const std::u16string&, std::u16string&) override { return false; }
    } pickers;
    CompiledStrings strings;
    FakePrompts prompts;
    std::unique_ptr<FolderCommands> commands;
};

TEST_F(StealthTree, EnablingHidesEachPathForTheDefaultEntryAndDisablingShowsItAgain) {
    ns.AddFolder(u"C:\\Users\\Desktop");
    ns.AddFile(u"C:\\Users\\Desktop\\Quorvane.lnk");
    Places p;
    p.files = {u"C:\\Users\\Desktop\\Quorvane.lnk"};
    const std::vector<std::u16string> paths{u"C:\\Program Files\\Quorvane",
                                            u"C:\\Users\\Desktop\\Quorvane.lnk"};
    ApplyStealthMode(Tree(), Commands(), paths, true, 0, p);
    for (const std::u16string& path : paths) {
        SCOPED_TRACE(ToUtf8(path));
        FolderNode* node = Tree().FindNode(path, false);
        // Stops the test here, since the next line dereferences the node.
        ASSERT_NE(node, nullptr) << "the shortcut is added to the tree as a file";
        EXPECT_EQ(node->Item().GetUserAttr(0).visibility, VisibilityHidden);
    }
    // Enabling leaves the selection on the last path it handled.
    EXPECT_EQ(Tree().SelectedNode(), Tree().FindNode(paths.back(), false));
    // Runs on the tree as enabling left it, so the expected 0 shows that the hidden flag was taken
    // off again.
    ApplyStealthMode(Tree(), Commands(), paths, false, 0, p);
    for (const std::u16string& path : paths) EXPECT_EQ(Node(path).Item().GetUserAttr(0).visibility, 0);
}

}  // namespace
}  // namespace qv::test
