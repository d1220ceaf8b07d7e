/*
 * Checks how a folder tree is read from a scripted folder namespace, searched, drawn, expanded and
 * refilled from stored names. Tests usually take the tree from Tree(), reach a node by path
 * through Node(), act on it and compare the nodes with what ns, host and view recorded. Folders
 * are read on demand, so order matters: a folder added to ns after its parent was read is found
 * only by a lookup that may create nodes. Options are set before Tree() builds the tree, or after
 * tree.reset(). Attributes set on an item reach effective values and images through Propagate or
 * RefreshNode.
 */
#include <gtest/gtest.h>

#include "lists/UserList.h"
#include "support/FolderTreeFixture.h"

namespace qv::test {
namespace {

using Strings = std::vector<std::u16string>;

class FolderTreeTest : public FolderTreeTestBase {};

TEST_F(FolderTreeTest, BuildTreeShowsTheComputerAloneUntilExpanded) {
    FolderTree& t = Tree();
    FolderNode* computer = t.Computer();
    ASSERT_NE(computer, nullptr);
    EXPECT_EQ(computer->Text(), u"My Computer");
    // The hint stands in for children that are not read yet: the button is there while the list is
    // still empty, so the first Expand has something to act on.
    EXPECT_TRUE(computer->HasChildrenHint());
    EXPECT_TRUE(computer->Children().empty());
    EXPECT_EQ(t.FilePath(*computer), u"");
    EXPECT_EQ(t.NodePath(*computer), u"");
    // The sequence is compared whole, so 2004 must come first, 0 last, and nothing else in
    // between.
    EXPECT_EQ(host.statuses, (std::vector<unsigned>{2004, 0}));
    EXPECT_EQ(host.trustedResets, 1);
    // Back at 0, so each wait begun during the build was also ended.
    EXPECT_EQ(host.waitDepth, 0);
}

TEST_F(FolderTreeTest, FirstPopulationOfTheComputerKeepsDrivesOnly) {
    FolderTree& t = Tree();
    ASSERT_TRUE(t.Expand(*t.Computer()));
    // No virtual folder, no shared folder, no drive without a root directory.
    EXPECT_EQ(ChildTexts(*t.Computer()), (Strings{u"A:", u"C:", u"D:", u"E:", u"N:", u"R:"}));
    // Type 0 is what items other than drives carry in the NodeImage cases below, so a non-zero
    // type confirms that only drives got in.
    for (const auto& drive : t.Computer()->Children()) EXPECT_NE(drive->Item().DriveType(), 0u);
    EXPECT_EQ(t.NodePath(*t.Computer()->Children()[1]), u"C:");
    // The node path joins node texts and gives C:, while the file path needs the separator,
    // because C: alone means the current directory of that drive on Windows.
    EXPECT_EQ(t.FilePath(*t.Computer()->Children()[1]), u"C:\\");
}

TEST_F(FolderTreeTest, ExpandButtonsOfDrivesFollowTheirTypeAndTheRemovableOption) {
    struct Case {
        bool removable;
        Strings withButton;
    } cases[] = {
        {false, {u"C:", u"N:"}},
        {true, {u"C:", u"D:", u"E:", u"N:"}},
    };
    for (const Case& c : cases) {
        // Drops the tree of the previous round, so that Tree() builds one with the option set on
        // the next line.
        tree.reset();
        options.removable = c.removable;
        FolderTree& t = Tree();
        t.Expand(*t.Computer());
        Strings withButton;
        for (const auto& drive : t.Computer()->Children()) {
            // Button and CanExpand are checked apart because they differ for A:. With the option
            // on, CanExpand accepts A:, yet the buttons are those of C:, D:, E: and N:.
            if (drive->HasChildrenHint()) withButton.push_back(drive->Text());
            // Without a letter to test, A: is a removable drive like any other.
            const bool expandable =
                drive->Text() == u"C:" || drive->Text() == u"N:" || (c.removable && drive->Text() != u"R:");
            EXPECT_EQ(t.CanExpand(*drive), expandable) << ToUtf8(drive->Text());
        }
        EXPECT_EQ(withButton, c.withButton) << c.removable;
    }
}

// The rule works on three plain values, without a tree. Unknown, fixed and remote drives pass
// without the option, removable and CD-ROM drives need it, and RAM disks and drives without a root
// are refused even with it. The letter can still refuse a fixed drive: C passes, B and a
// lower-case a do not.
TEST(CanExpandDrive, RuleByTypeAndLetter) {
    struct Case {
        std::uint32_t type;
        char16_t letter;
        bool removable;
        bool expected;
    } cases[] = {
        {DriveUnknown, u'A', false, true},   {DriveFixed, u'C', false, true},
        {DriveRemote, u'N', false, true},    {DriveFixed, u'a', false, false},
        {DriveFixed, u'B', true, false},     {DriveRemovable, u'E', false, false},
        {DriveRemovable, u'E', true, true},  {DriveCdRom, u'D', false, false},
        {DriveCdRom, u'D', true, true},      {DriveRamDisk, u'R', true, false},
        {DriveNoRootDir, u'Q', true, false}, {DriveRemovable, 0, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanExpandDrive(c.type, c.letter, c.removable), c.expected)
            << c.type << " " << char(c.letter);
}

TEST_F(FolderTreeTest, RemovableDrivesAreNotReadForAttributesWithoutTheOption) {
    // A removable drive's folders are only kept when its attributes could be read or the shell
    // calls it a file-system folder; listing it stays possible, reading A: never happens.
    FolderTree& t = Tree();
    t.Expand(*t.Computer());
    EXPECT_EQ(ns.ListCount(u"A:\\"), 0u);
    // Passing true allows the lookup to read folders, which makes it the harder case. The count is
    // therefore taken again after it.
    EXPECT_EQ(t.FindNode(u"A:\\Disk", true), nullptr);
    EXPECT_EQ(ns.ListCount(u"A:\\"), 0u);
}

TEST_F(FolderTreeTest, FindNodePathForms) {
    FolderTree& t = Tree();
    // Letter case is ignored in the search, but the node carries the spelling of the namespace, as
    // the two paths below show.
    FolderNode* windows = t.FindNode(u"c:\\windows", true);
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(t.NodePath(*windows), u"C:\\Windows");
    EXPECT_EQ(t.FilePath(*windows), u"C:\\Windows");
    // The lookup above created the node, so the same pointer now comes back without leave to
    // create. Forward slashes separate parts just as well.
    EXPECT_EQ(t.FindNode(u"C:\\Windows", false), windows);
    EXPECT_EQ(t.FindNode(u"C:/WINDOWS", false), windows);
    // A closing separator, a doubled one and an empty path match nothing, even when nodes may be
    // created. This is stricter than an answer given to RestoreStoredNode, where a closing
    // separator is accepted.
    EXPECT_EQ(t.FindNode(u"C:\\Windows\\", true), nullptr);
    EXPECT_EQ(t.FindNode(u"C:\\\\Windows", true), nullptr);
    EXPECT_EQ(t.FindNode(u"", true), nullptr);
    EXPECT_EQ(t.FindNode(u"C:\\Nowhere", true), nullptr);
}

TEST_F(FolderTreeTest, FindNodeWithoutCreateReadsNothing) {
    FolderTree& t = Tree();
    // The folder exists, but without create the search covers only nodes already in the tree. The
    // computer has no children yet, and the search must not read them.
    EXPECT_EQ(t.FindNode(u"C:\\Windows", false), nullptr);
    EXPECT_TRUE(t.Computer()->Children().empty());
}

TEST_F(FolderTreeTest, FolderCreatedAfterItsParentWasReadIsFoundOnlyWithCreate) {
    FolderTree& t = Tree();
    FolderNode& data = Node(u"C:\\Data");
    // Reads Data while it holds two folders. The folder added below therefore exists in the
    // namespace but has no node.
    t.Expand(data);
    ASSERT_EQ(ChildTexts(data), (Strings{u"Private", u"Reports"}));
    ns.AddFolder(u"C:\\Data\\New");
    EXPECT_EQ(t.FindNode(u"C:\\Data\\New", false), nullptr);
    // With create, the missing node is made and put in its sorted place, before Private. Its text
    // is New, as in the namespace, and not the spelling searched for.
    FolderNode* created = t.FindNode(u"C:\\Data\\new", true);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Text(), u"New");
    EXPECT_EQ(ChildTexts(data), (Strings{u"New", u"Private", u"Reports"}));
}

TEST_F(FolderTreeTest, FoldersAreSortedIgnoringCaseAndHiddenOnesIncluded) {
    // Here beta goes in before Alpha, so the expected order differs from the order of creation.
    ns.AddFolder(u"C:\\Mixed\\beta");
    ns.AddFolder(u"C:\\Mixed\\Alpha", AttrHidden);
    ns.AddFolder(u"C:\\Mixed\\gamma");
    // Reading a folder makes nodes for its subfolders alone, so this file must not appear. File
    // nodes come from InsertFileNode.
    ns.AddFile(u"C:\\Mixed\\zz.txt");
    FolderNode& mixed = Node(u"C:\\Mixed");
    Tree().Expand(mixed);
    EXPECT_EQ(ChildTexts(mixed), (Strings{u"Alpha", u"beta", u"gamma"}));
}

TEST_F(FolderTreeTest, FileNodesKeepTheirOrderAndAreNotDuplicated) {
    FolderTree& t = Tree();
    ns.AddFolder(u"C:\\Flat");
    ns.AddFile(u"C:\\Flat\\a.txt");
    ns.AddFile(u"C:\\Flat\\b.txt");
    FolderNode& flat = Node(u"C:\\Flat");
    FolderTree::InsertPos pos;
    // Inserting b.txt first means the position found for a.txt must lie before an existing node.
    // The position is looked up again for each name, since an insertion changes the list it refers
    // to.
    for (const char16_t* name : {u"b.txt", u"a.txt"}) {
        ASSERT_TRUE(t.FindFileInsertPos(flat, name, pos));
        ASSERT_NE(t.InsertFileNode(flat, pos, name), nullptr);
    }
    EXPECT_EQ(ChildTexts(flat), (Strings{u"a.txt", u"b.txt"}));
    // False means a node of that name is already there, compared without regard to case. Callers
    // rely on this to avoid a second node for the same file.
    EXPECT_FALSE(t.FindFileInsertPos(flat, u"A.TXT", pos));
    // Flat has no subfolders, so the button is due to its file nodes alone.
    EXPECT_TRUE(flat.HasChildrenHint());
    EXPECT_TRUE(flat.Children()[0]->IsFile());
    EXPECT_EQ(t.FilePath(*flat.Children()[0]), u"C:\\Flat\\a.txt");
    // A file the folder does not hold gives no node.
    ASSERT_TRUE(t.FindFileInsertPos(flat, u"c.txt", pos));
    // The position lookup succeeded for the same name, so existence is only decided here and a
    // caller has to check the returned pointer.
    EXPECT_EQ(t.InsertFileNode(flat, pos, u"c.txt"), nullptr);
}

TEST_F(FolderTreeTest, EmptyFolderPassesHiddenDownAndShowsItsImages) {
    FolderTree& t = Tree();
    FolderNode& data = Node(u"C:\\Data");
    FolderNode& reports = Node(u"C:\\Data\\Reports");
    data.Item().SetUserAttr(0, 0, VisibilityEmpty);
    // Effective values and images are derived from the item settings. Given no start node, the
    // pass covers the tree from the computer down.
    t.Propagate(nullptr, 0);
    // The setting means different things to the folder and to what lies below it: Data itself
    // stays Empty, but its subfolder becomes Hidden.
    EXPECT_EQ(data.Item().EffectiveVisibility(), VisibilityEmpty);
    EXPECT_EQ(reports.Item().EffectiveVisibility(), VisibilityHidden);
    EXPECT_EQ(data.Image(), 1);     // folder group, white
    EXPECT_EQ(reports.Image(), 2);  // folder group, grey
    // Bold marks a setting made on the node itself. Reports only inherits, so it turns grey
    // without becoming bold.
    EXPECT_TRUE(data.Bold());
    EXPECT_FALSE(reports.Bold());
    // Both ancestors keep the first image of their group, because visibility is passed down and
    // never up.
    EXPECT_EQ(t.Computer()->Image(), 18);
    EXPECT_EQ(Node(u"C:").Image(), 6);
}

TEST_F(FolderTreeTest, StateImageShowsAccessAndPassword) {
    FolderTree& t = Tree();
    FolderNode& data = Node(u"C:\\Data");
    data.Item().SetUserAttr(0, AccessReadOnly, 0);
    t.Propagate(nullptr, 0);
    // The index starts from the access, here 2. A password adds 3 and a lock option on top of it
    // adds 3 more, which gives the 5 and 8 below.
    EXPECT_EQ(data.StateImage(), 2);
    data.Item().SetPasswordCode(77);
    t.RefreshNode(&data, 0);
    EXPECT_EQ(data.StateImage(), 5);
    data.Item().SetLockOption(true);
    t.RefreshNode(&data, 0);
    EXPECT_EQ(data.StateImage(), 8);
    t.Computer()->Item().SetPasswordCode(5);
    t.Propagate(nullptr, 0);
    // The computer stays at 1 in spite of its password code, so the step of 3 that folders get
    // does not apply to it.
    EXPECT_EQ(t.Computer()->StateImage(), 1);
}

TEST_F(FolderTreeTest, StateImageOfAnAccessAbove3IsBounded) {
    FolderTree& t = Tree();
    FolderNode& data = Node(u"C:\\Data");
    data.Item().SetUserAttr(0, 0xFE, 0);
    t.Propagate(nullptr, 0);
    // Access 0xFE is cut to 3 before the index is formed; unbounded it would give 254. With
    // password and lock the result is 3 + 6 = 9.
    EXPECT_EQ(data.StateImage(), 3);
    data.Item().SetPasswordCode(77);
    data.Item().SetLockOption(true);
    t.RefreshNode(&data, 0);
    EXPECT_EQ(data.StateImage(), 9);
}

TEST_F(FolderTreeTest, RefreshNodeStartsFromWhatTheParentPassesDown) {
    FolderTree& t = Tree();
    FolderNode& data = Node(u"C:\\Data");
    FolderNode& reports = Node(u"C:\\Data\\Reports");
    data.Item().SetUserAttr(0, AccessNone, VisibilityHidden);
    // The refresh starts at Data but does not stop there: the effective values of Reports, which
    // has no setting of its own, change too.
    t.RefreshNode(&data, 0);
    EXPECT_EQ(reports.Item().EffectiveAccess(), AccessNone);
    EXPECT_EQ(reports.Item().EffectiveVisibility(), VisibilityHidden);
}

// A lock option, a password code, a reserved block and a non-zero pair of a user each make a
// folder configured. Each is cleared before the next is set, so no result is owed to an earlier
// one.
TEST_F(FolderTreeTest, IsConfiguredCases) {
    FolderTree& t = Tree();
    FolderNode& data = Node(u"C:\\Data");
    FolderNode& reports = Node(u"C:\\Data\\Reports");
    EXPECT_FALSE(t.IsConfigured(reports));  // a zero 8-byte lock block counts for nothing
    reports.Item().SetLockOption(true);
    EXPECT_TRUE(t.IsConfigured(reports));
    EXPECT_TRUE(t.IsConfigured(data));  // through its child
    reports.Item().SetLockOption(false);
    reports.Item().SetPasswordCode(3);
    EXPECT_TRUE(t.IsConfigured(reports));
    reports.Item().SetPasswordCode(0);
    reports.Item().ReservedBlock().Alloc(1);
    EXPECT_TRUE(t.IsConfigured(reports));
    reports.Item().ReservedBlock().Reset();
    // The pair belongs to user 4, while the other tests here mostly work as user 0: a setting made
    // for another user counts as well.
    reports.Item().SetUserAttr(4, 1, 0);
    EXPECT_TRUE(t.IsConfigured(reports));
    reports.Item().SetUserAttr(4, 0, 0);
    EXPECT_FALSE(t.IsConfigured(data));
}

TEST_F(FolderTreeTest, PresetSystemFolders) {
    options.preset = true;
    FolderTree& t = Tree();
    // Create is false in these lookups, so the nodes must have been made by the build itself while
    // it placed the presets.
    EXPECT_EQ(t.FindNode(u"C:\\Windows", false)->Item().GetUserAttr(0), (AttrPair{1, 1}));
    EXPECT_EQ(t.FindNode(u"C:\\Windows\\System32", false)->Item().GetUserAttr(0), (AttrPair{1, 1}));
    EXPECT_EQ(t.FindNode(u"C:\\Program Files\\Quorvane", false)->Item().GetUserAttr(0), (AttrPair{2, 1}));
    EXPECT_GE(host.modified, 1);
    // The drives were read, and so were the folders of the fixed drive, while the view was held.
    EXPECT_NE(t.FindNode(u"C:\\Data", false), nullptr);
    EXPECT_GT(view.inserted, 1);
    // All insertions fell within a hold, so the view did not have to redraw node by node. The hold
    // count back at 0 shows that drawing was released.
    EXPECT_EQ(view.insertedWhileHeld, view.inserted);
    EXPECT_EQ(view.holds, 0) << "the view draws the built tree";
    // The build reads the drives without expanding the computer, so a filled tree still starts
    // closed.
    EXPECT_FALSE(t.Computer()->Expanded());
    // No Propagate is called in this test: the build has to work out the effective values after
    // setting the presets.
    EXPECT_EQ(t.FindNode(u"C:\\Program Files\\Quorvane", false)->Item().EffectiveAccess(), AccessReadOnly);
}

TEST_F(FolderTreeTest, SystemFoldersGetVisibleFullAccessOnlyWithPreset) {
    for (bool preset : {false, true}) {
        tree.reset();
        options.preset = preset;
        FolderNode& system32 = Node(u"C:\\Windows\\System32");
        // Without the option the item keeps its default state. The tree is rebuilt in each round,
        // since presets are placed during the build.
        EXPECT_EQ(system32.Item().IsDefault(), !preset);
    }
}

TEST_F(FolderTreeTest, UnreadableFolderGivesNoChildrenAndKeepsTheTree) {
    FolderTree& t = Tree();
    FolderNode& data = Node(u"C:\\Data");
    ns.SetUnreadable(u"C:\\Data\\Reports");
    FolderNode& reports = Node(u"C:\\Data\\Reports");
    // Gives the folder something to list, so the null result below comes from the failed reading
    // and not from an empty folder.
    ns.AddFolder(u"C:\\Data\\Reports\\2024");
    EXPECT_EQ(t.PopulateChildren(reports), nullptr);
    EXPECT_TRUE(reports.Children().empty());
    // The failure stays local: both children of Data, the unreadable one included, keep their
    // nodes.
    EXPECT_EQ(data.Children().size(), 2u);
}

TEST_F(FolderTreeTest, FolderWithoutChildrenLosesItsButton) {
    ns.AddFolder(u"C:\\Lonely\\Inner");
    FolderTree& t = Tree();
    FolderNode& inner = Node(u"C:\\Lonely\\Inner");
    EXPECT_FALSE(inner.HasChildrenHint());
    FolderNode& lonely = Node(u"C:\\Lonely");
    EXPECT_TRUE(lonely.HasChildrenHint());
    // Added after the node was made, so the hint is still false. Expand goes by the hint and does
    // not look again.
    ns.AddFolder(u"C:\\Lonely\\Inner\\Late");
    EXPECT_FALSE(t.Expand(inner));  // no button, nothing read
    // The count also covers the making of the node: that Inner needs no button was found out
    // without listing it.
    EXPECT_EQ(ns.ListCount(u"C:\\Lonely\\Inner"), 0u);
}

TEST_F(FolderTreeTest, DeletingNodesReleasesEveryIdentifier) {
    FolderTree& t = Tree();
    Node(u"C:\\Data\\Reports");
    FolderTree::InsertPos pos;
    FolderNode& data = Node(u"C:\\Data");
    ASSERT_TRUE(t.FindFileInsertPos(data, u"a.txt", pos));
    FolderNode* file = t.InsertFileNode(data, pos, u"a.txt");
    ASSERT_NE(file, nullptr);
    // Selecting the file first makes the deletion clear the selection too; otherwise the tree
    // would be left pointing at a deleted node.
    t.SelectNode(file);
    // Counted after the file node was inserted, so the drop of one below is that node's own
    // identifier.
    const std::size_t before = ns.LiveIds();
    t.DeleteNode(*file);
    EXPECT_EQ(ns.LiveIds(), before - 1);
    EXPECT_EQ(t.SelectedNode(), nullptr);
    t.BuildTree();  // starts over: only the computer's identifier is left
    EXPECT_EQ(ns.LiveIds(), 1u);
    tree.reset();
    EXPECT_EQ(ns.LiveIds(), 0u);
    // The live count cannot show an identifier given back twice, so bad releases are checked
    // separately.
    EXPECT_EQ(ns.BadReleases(), 0u);
}

TEST_F(FolderTreeTest, ExpandCompactOnUnconfiguredTreeCollapsesAllButThePathToTheSelection) {
    FolderTree& t = Tree();
    FolderNode& reports = Node(u"C:\\Data\\Reports");
    // Opened by hand, but neither configured nor on the way to the selection, so the next step
    // must close it.
    t.Expand(Node(u"C:\\Windows"));
    t.Expand(Node(u"C:\\Data"));
    t.SelectNode(&reports);
    t.ExpandConfigured();
    EXPECT_FALSE(Node(u"C:\\Windows").Expanded());
    EXPECT_TRUE(Node(u"C:\\Data").Expanded());
    EXPECT_TRUE(Node(u"C:").Expanded());
    EXPECT_TRUE(t.Computer()->Expanded());
    EXPECT_EQ(view.shown, &reports);
    EXPECT_EQ(view.selected, &reports) << "the view highlights the node selected before";
    EXPECT_EQ(t.SelectedNode(), &reports);
    // With nothing selected and nothing configured there is no path to keep open, and even the
    // computer closes.
    t.SelectNode(nullptr);
    t.ExpandConfigured();
    EXPECT_FALSE(t.Computer()->Expanded());
    EXPECT_FALSE(Node(u"C:").Expanded());
}

// The selection is the view's highlight: when the view moves it (collapsing an ancestor moves it
// to that ancestor), the commands act on the node now highlighted.
TEST_F(FolderTreeTest, TheSelectionIsWhatTheViewHighlights) {
    FolderTree& t = Tree();
    FolderNode& reports = Node(u"C:\\Data\\Reports");
    t.SelectNode(&reports);
    EXPECT_EQ(t.SelectedNode(), &reports);
    // Reports disappears below the closed Data, so the view moves its highlight, and the tree has
    // to follow.
    t.Collapse(Node(u"C:\\Data"));
    EXPECT_EQ(view.selected, &Node(u"C:\\Data"));
    EXPECT_EQ(t.SelectedNode(), &Node(u"C:\\Data"));
    // Written straight into the view without telling the tree, so SelectedNode must ask the view
    // and not rely on a pointer it kept.
    view.selected = &Node(u"C:\\Windows");  // a click
    EXPECT_EQ(t.SelectedNode(), &Node(u"C:\\Windows"));
}

TEST_F(FolderTreeTest, ExpandCompactExpandsExactlyTheNodesWithConfiguredChildren) {
    FolderTree& t = Tree();
    Node(u"C:\\Data\\Reports").Item().SetUserAttr(0, 3, 0);
    t.Expand(Node(u"C:\\Windows"));
    t.ExpandConfigured();
    EXPECT_TRUE(t.Computer()->Expanded());
    EXPECT_TRUE(Node(u"C:").Expanded());
    EXPECT_TRUE(Node(u"C:\\Data").Expanded());
    // What counts is a configured node below, not the node's own setting. Reports is configured
    // but has no such child, so it stays closed while its ancestors open.
    EXPECT_FALSE(Node(u"C:\\Data\\Reports").Expanded());
    EXPECT_FALSE(Node(u"C:\\Windows").Expanded());
}

TEST_F(FolderTreeTest, UserWideOperations) {
    FolderTree& t = Tree();
    FolderNode& data = Node(u"C:\\Data");
    FolderNode& windows = Node(u"C:\\Windows");
    data.Item().SetUserAttr(1, 3, 2);
    windows.Item().SetUserAttr(2, 1, 0);

    t.CopyUserInTree(1, 2);
    EXPECT_EQ(data.Item().GetUserAttr(2), (AttrPair{3, 2}));
    // Windows had {1, 0} for user 2 and nothing for user 1. The copy replaces the target's pair
    // instead of merging the two.
    EXPECT_EQ(windows.Item().GetUserAttr(2), (AttrPair{0, 0}));  // a pair of zeros copied too

    t.RenumberUserInTree(2, 5);
    EXPECT_EQ(data.Item().GetUserAttr(5), (AttrPair{3, 2}));

    // User 5 becomes the current one, so the reset must also renew the effective values: access
    // returns to full without a separate Propagate.
    host.user = 5;
    IUserAttributeStore& store = t;
    store.ResetUser(5, true);
    EXPECT_TRUE(data.Item().GetUserAttr(5).IsZero());
    EXPECT_EQ(data.Item().EffectiveAccess(), AccessFull);
    EXPECT_EQ(data.Item().GetUserAttr(1), (AttrPair{3, 2}));
}

// Plays the user: hands out the queued answers in order and records each question, with asked and
// files growing together.
class StoredNodePrompt : public IFindFolderPrompt {
public:
    FindFolderAnswer Ask(const std::u16string& path, bool isFile) override {
        asked.push_back(path);
        files.push_back(isFile);
        // An unplanned question gets a default answer and still shows up in asked. The skip test
        // below uses this for its last question, which yields no node.
        if (answers.empty()) return {};
        FindFolderAnswer a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    std::vector<FindFolderAnswer> answers;
    Strings asked;
    std::vector<bool> files;
};

TEST_F(FolderTreeTest, RestoreFindsStoredFoldersAndFiles) {
    FolderTree& t = Tree();
    StoredNodePrompt prompt;
    t.BeginFolderSection();
    t.Expand(*t.Computer());
    FolderNode* c = t.RestoreStoredNode(t.Computer(), u"c:", false, prompt);
    ASSERT_NE(c, nullptr);
    t.Expand(*c);
    FolderNode* data = t.RestoreStoredNode(c, u"DATA", false, prompt);
    ASSERT_NE(data, nullptr);
    t.Expand(*data);
    // Here b.txt comes before a.txt, which tells the stored order apart from the sorted one that
    // FindFileInsertPos gives.
    EXPECT_NE(t.RestoreStoredNode(data, u"b.txt", true, prompt), nullptr);
    EXPECT_NE(t.RestoreStoredNode(data, u"a.txt", true, prompt), nullptr);
    // Stored files go last, in the order they come.
    EXPECT_EQ(ChildTexts(*data), (Strings{u"Private", u"Reports", u"b.txt", u"a.txt"}));
    // A null parent, as left by a parent that was not restored, gives null without a question and
    // without marking a node as missing.
    EXPECT_EQ(t.RestoreStoredNode(nullptr, u"x", false, prompt), nullptr);
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_FALSE(t.StoredNodeMissing());
}

TEST_F(FolderTreeTest, RestoreOfAMissingNodeAsksAndFollowsTheAnswer) {
    FolderTree& t = Tree();
    FolderNode& data = Node(u"C:\\Data");
    t.Expand(data);
    StoredNodePrompt prompt;
    prompt.answers = {{FindFolderAnswer::Ok, u"C:\\Nowhere"},      // does not exist: asked again
                      {FindFolderAnswer::Ok, u"C:\\Data\\b.txt"},  // a file where a folder is wanted
                      {FindFolderAnswer::Ok, u"C:\\Windows"}};
    FolderNode* moved = t.RestoreStoredNode(&data, u"Old", false, prompt);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(t.NodePath(*moved), u"C:\\Windows");
    // One question for each answer: the two unusable ones lead to another. The path asked for
    // stays the stored one, not the answer just refused.
    EXPECT_EQ(prompt.asked, (Strings(3, u"C:\\Data\\Old")));
    EXPECT_TRUE(t.StoredNodeMissing());

    prompt.asked.clear();
    prompt.answers = {{FindFolderAnswer::Ok, u"C:\\Data\\a.txt"}};
    // The parent of Windows is C:, while the answer lies in Data, so a restored file may end up
    // under another parent.
    FolderNode* file = t.RestoreStoredNode(Node(u"C:\\Windows").Parent(), u"gone.txt", true, prompt);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(t.NodePath(*file), u"C:\\Data\\a.txt");
    EXPECT_EQ(prompt.files, (std::vector<bool>{false, false, false, true}));
    // The file node is there now: pointing at it again gives nothing new.
    prompt.answers = {{FindFolderAnswer::Ok, u"C:\\Data\\a.txt"}};
    EXPECT_EQ(t.RestoreStoredNode(&data, u"gone.txt", true, prompt), nullptr);
}

// An answer naming an existing folder with a closing separator is that folder: the record and
// what is stored below it are kept.
TEST_F(FolderTreeTest, RestoreTakesAFolderAnswerWithAClosingSeparator) {
    struct Case {
        const char16_t* answer;
        const char16_t* restoredAt;
    };
    const Case cases[] = {{u"C:\\Windows\\", u"C:\\Windows"}, {u"C:\\", u"C:"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::string(c.answer, c.answer + std::char_traits<char16_t>::length(c.answer)));
        FolderTree& t = Tree();
        FolderNode& data = Node(u"C:\\Data");
        StoredNodePrompt prompt;
        prompt.answers = {{FindFolderAnswer::Ok, c.answer}};
        t.BeginFolderSection();
        FolderNode* moved = t.RestoreStoredNode(&data, u"Old", false, prompt);
        // Closed before the first ASSERT, which would otherwise leave the test with the section
        // still open.
        t.EndFolderSection();
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(t.NodePath(*moved), c.restoredAt);
        // A single question shows that the answer was taken at once, although FindNode refuses a
        // path with a closing separator.
        EXPECT_EQ(prompt.asked.size(), 1u);
    }
}

TEST_F(FolderTreeTest, RestoreSkipAllStopsAskingUntilTheNextSection) {
    FolderTree& t = Tree();
    FolderNode& data = Node(u"C:\\Data");
    StoredNodePrompt prompt;
    // One uses up Skip and Two uses up SkipAll, so Three fails silently and the count stays at 2.
    // The next section asks again.
    prompt.answers = {{FindFolderAnswer::Skip, {}}, {FindFolderAnswer::SkipAll, {}}};
    t.BeginFolderSection();
    EXPECT_EQ(t.RestoreStoredNode(&data, u"One", false, prompt), nullptr);
    EXPECT_EQ(t.RestoreStoredNode(&data, u"Two", false, prompt), nullptr);
    EXPECT_EQ(t.RestoreStoredNode(&data, u"Three", false, prompt), nullptr);
    EXPECT_EQ(prompt.asked.size(), 2u);
    t.BeginFolderSection();
    EXPECT_EQ(t.RestoreStoredNode(&data, u"Four", false, prompt), nullptr);
    EXPECT_EQ(prompt.asked.size(), 3u);
    EXPECT_TRUE(t.StoredNodeMissing());
    t.BuildTree();
    EXPECT_FALSE(t.StoredNodeMissing());
}

// The index is three times the group plus the visibility less one. A fixed drive with visibility 2
// gives 6 + 1 = 7, a CD-ROM with 3 gives 12 + 2 = 14. Visibility 0 would fall below the group's
// first image, so it counts as 1.
TEST(NodeImage, GroupsByDriveTypeThenKind) {
    struct Case {
        std::uint32_t drive;
        std::uint32_t kind;
        std::uint8_t visibility;
        std::uint8_t image;
    } cases[] = {
        {0, KindOther, 1, 0},   {0, KindOther, 3, 2},   {DriveRemovable, 0, 1, 3}, {DriveFixed, 0, 2, 7},
        {DriveRemote, 0, 1, 9}, {DriveCdRom, 0, 3, 14}, {DriveRamDisk, 0, 1, 15},  {0, KindComputer, 1, 18},
        {0, KindFile, 3, 23},   {0, KindOther, 0, 0},  // never propagated: drawn visible
    };
    for (const Case& c : cases) {
        FolderItemData item;
        item.SetDriveType(c.drive);
        item.SetKind(c.kind);
        item.SetEffective(1, c.visibility);
        // The visibility is an 8-bit type that a stream would print as a character, hence the
        // cast.
        EXPECT_EQ(NodeImage(item), c.image) << c.drive << " " << c.kind << " " << int(c.visibility);
    }
}

}  // namespace
}  // namespace qv::test
