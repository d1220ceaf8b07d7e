/*
 * Runs the folder commands against a fake tree, with scripted answers in place of the password
 * prompt, the pickers and the message boxes. A test selects a node, sets what the fakes will
 * return, calls a command, and then checks the item's values, the selection, the recorded prompts
 * and host.modified. Attributes are kept per user: host.user picks the slot that commands change,
 * and Tree().Propagate must run after a direct SetUserAttr before effective values are relied on
 * further down the tree. The fakes also record what they were given, so the tests can check which
 * start values a command offered.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FakePrompts.h"
#include "res/resource.h"
#include "support/FolderTreeFixture.h"
#include "tree/FolderCommands.h"

namespace qv::test {
namespace {

using Strings = std::vector<std::u16string>;

// Gives the code the lock command stores: 0 for an empty answer (remove the password).
class ScriptedPassword : public IUnlockingPasswordPrompt {
public:
    // The inputs are recorded before the confirm check, so a cancelled prompt still shows what it
    // was offered. On cancel, code and option are left as they came in.
    bool AskUnlockingPassword(std::uintptr_t o, const std::u16string& t, std::uint32_t& code,
                              bool& option) override {
        owner = o;
        title = t;
        // The option is both input and output, so the offered value has to be saved before
        // optionOut replaces it.
        optionIn = option;
        if (!confirm) return false;
        // The code depends only on the answer's length: "secret" has 6 characters and gives
        // 0x1006, "longer secret" has 13 and gives 0x100D.
        code = answer.empty() ? 0 : static_cast<std::uint32_t>(0x1000 + answer.size());
        option = optionOut;
        return true;
    }
    bool confirm = true;
    std::u16string answer = u"secret";
    bool optionOut = false;
    bool optionIn = false;
    std::u16string title;
    std::uintptr_t owner = 1;
};

class ScriptedPickers : public ISpecialFolderPicker, public IFilePicker {
public:
    // Logs the offered choice even when cancelled, but writes choice and path only on confirm, so
    // a cancelled call cannot change what the caller remembers.
    bool PickSpecialFolder(int& choice, std::u16string& path) override {
        choicesIn.push_back(choice);
        if (!confirm) return false;
        choice = nextChoice;
        path = specialPath;
        return true;
    }
    // The result is filled in even on cancel, so the caller has to go by the return value and not
    // by whether there is text.
    bool BrowseForFilesMulti(const std::u16string& start, std::u16string& result) override {
        startFolders.push_back(start);
        result = selection;
        return confirm;
    }
    bool confirm = true;
    int nextChoice = 0;
    std::u16string specialPath;
    std::vector<int> choicesIn;
    std::u16string selection;
    Strings startFolders;
};

class FolderCommandsTest : public FolderTreeTestBase {
protected:
    FolderCommandsTest() : strings(), prompts(strings) {}

    FolderCommands& Commands() {
        if (!commands)
            commands = std::make_unique<FolderCommands>(
                FolderCommandServices{Tree(), prompts, password, pickers, pickers});
        return *commands;
    }
    FolderNode& Select(std::u16string_view path) {
        FolderNode& n = Node(path);
        Tree().SelectNode(&n);
        return n;
    }
    // Puts a file into a folder's list without going through the Add File command, so neither a
    // picker nor host.modified is involved. The position comes from FindFileInsertPos and must be
    // used before the folder's children change again.
    FolderNode& AddFileNode(std::u16string_view folder, std::u16string_view name) {
        FolderNode& f = Node(folder);
        FolderTree::InsertPos pos;
        EXPECT_TRUE(Tree().FindFileInsertPos(f, name, pos));
        FolderNode* n = Tree().InsertFileNode(f, pos, name);
        // Throws because gtest's ASSERT macros need a function returning void, and there is no
        // node to return a reference to.
        if (!n) throw std::runtime_error("no file node");
        return *n;
    }
    // Keeps the advisor's questions, in the order asked, and drops ordinary message boxes, so a
    // test can check the two apart.
    std::vector<unsigned> Advised() const {
        std::vector<unsigned> ids;
        for (const auto& a : prompts.asked)
            if (a.advisor) ids.push_back(a.id);
        return ids;
    }

    // Declared before prompts, which takes it in its constructor, while commands comes last and is
    // therefore destroyed before the fakes it uses.
    CompiledStrings strings;
    FakePrompts prompts;
    ScriptedPassword password;
    ScriptedPickers pickers;
    std::unique_ptr<FolderCommands> commands;
};

// The Protect commands set a value, while the Toggle commands return to default when the value is
// already there: toggling read-only turns access 2 into 0 and access 1 into 2, but Protect leaves
// 2 as it is. The other half of the pair must not change.
TEST_F(FolderCommandsTest, AttributeCommandsOnFolderAndFile) {
    struct Case {
        bool file;
        unsigned command;
        AttrPair before;
        AttrPair after;
    } cases[] = {
        {false, ID_PROTECT_HIDDEN, {0, 0}, {0, 3}},         {true, ID_PROTECT_HIDDEN, {0, 0}, {0, 3}},
        {true, ID_PROTECT_EMPTY, {0, 0}, {0, 3}},           {false, ID_PROTECT_EMPTY, {2, 0}, {2, 2}},
        {false, ID_TOGGLE_READ_ONLY, {2, 1}, {0, 1}},       {false, ID_PROTECT_READ_ONLY, {2, 1}, {2, 1}},
        {false, ID_TOGGLE_READ_ONLY, {1, 0}, {2, 0}},       {true, ID_TOGGLE_HIDDEN, {0, 3}, {0, 0}},
        {false, ID_PROTECT_ACCESS_DEFAULT, {3, 3}, {0, 3}},
    };
    ns.AddFile(u"C:\\Data\\Private\\x.txt");
    for (const Case& c : cases) {
        FolderNode& node = c.file ? AddFileNode(u"C:\\Data\\Private", u"x.txt") : Node(u"C:\\Data\\Reports");
        Tree().SelectNode(&node);
        host.user = 3;
        // Overwrites both values, so the Reports folder, shared by several rows, carries nothing
        // over from the row before.
        node.Item().SetUserAttr(3, c.before);
        // Through the frame's gate: a disabled command does not run. Empty on a file is disabled
        // in the menu bar; the context menu, where it is enabled, runs it as Hidden.
        const unsigned command = Commands().ContextMenuCommand(c.command);
        CmdUI ui(command);
        ASSERT_TRUE(Commands().UpdateCommand(ui));
        ASSERT_TRUE(ui.IsEnabled()) << command;
        EXPECT_TRUE(Commands().OnCommand(command));
        EXPECT_EQ(node.Item().GetUserAttr(3), c.after) << c.command << " file " << c.file;
        // With no value of its own the item falls back to 1, visible, as no folder above it sets
        // one here.
        EXPECT_EQ(node.Item().EffectiveVisibility(), c.after.visibility ? c.after.visibility : 1)
            << c.command;
        // The next file row inserts the same name again, so this node has to go first.
        if (c.file) Tree().DeleteNode(node);
    }
}

TEST_F(FolderCommandsTest, ContextMenuItemsFollowTheSelectedNode) {
    ns.AddFile(u"C:\\Data\\Private\\x.txt");
    struct Case {
        const char* what;
        // A function rather than a pointer, so a node is read or inserted when its own case runs
        // and not while the table is built.
        std::function<FolderNode*()> node;
        bool lock, remove;
        unsigned empty;  // what Empty runs as
    };
    const Case cases[] = {
        {"computer", [&] { return Tree().Computer(); }, false, false, ID_PROTECT_EMPTY},
        {"folder", [&] { return &Node(u"C:\\Data"); }, true, false, ID_PROTECT_EMPTY},
        {"file", [&] { return &AddFileNode(u"C:\\Data\\Private", u"x.txt"); }, true, true, ID_PROTECT_HIDDEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree().SelectNode(c.node());
        std::vector<unsigned> ids;
        std::vector<bool> enabled;
        for (const FolderMenuItem& item : Commands().ContextMenuItems()) {
            ids.push_back(item.command);
            enabled.push_back(item.enabled);
        }
        // The zeros are separators. They count as enabled items in the list checked next, so both
        // lists have seven entries.
        EXPECT_EQ(ids, (std::vector<unsigned>{ID_LOCK_WITH_PASSWORD, ID_UNPROTECT, 0, ID_ADD_FILE,
                                              ID_REMOVE_FILE, 0, ID_MODIFY_ATTRIBUTES}));
        // Lock and Unprotect are enabled together, for anything but the computer; Remove File
        // needs a file.
        EXPECT_EQ(enabled, (std::vector<bool>{c.lock, c.lock, true, true, c.remove, true, true}));
        EXPECT_EQ(Commands().ContextMenuCommand(ID_PROTECT_EMPTY), c.empty);
        EXPECT_EQ(Commands().ContextMenuCommand(ID_PROTECT_HIDDEN), unsigned(ID_PROTECT_HIDDEN));
    }
    Tree().SelectNode(nullptr);
    EXPECT_TRUE(Commands().ContextMenuItems().empty());
}

TEST_F(FolderCommandsTest, UpdateOfAttributeCommands) {
    FolderNode& node = Select(u"C:\\Data");
    // The value goes into slot 0 while the current user is 2. User 2 has no value and takes the
    // effective one from slot 0, so access is none although the user's own choice is still
    // default.
    node.Item().SetUserAttr(0, AccessNone, 0);
    host.user = 2;
    Tree().Propagate(nullptr, 2);
    EXPECT_EQ(node.Item().EffectiveAccess(), AccessNone);
    for (unsigned id : {ID_PROTECT_ACCESS_DEFAULT, ID_PROTECT_NO_ACCESS, ID_TOGGLE_NO_ACCESS}) {
        CmdUI ui(id);
        ASSERT_TRUE(Commands().UpdateCommand(ui));
        EXPECT_TRUE(ui.IsEnabled());
        // The check mark follows the user's own value and not the effective one, otherwise No
        // Access would be marked here.
        EXPECT_EQ(ui.Check(), id == ID_PROTECT_ACCESS_DEFAULT ? 1 : 0) << id;  // user 2 has no value
    }
    FolderNode& file = AddFileNode(u"C:\\Data", u"a.txt");
    Tree().SelectNode(&file);
    for (unsigned id : {ID_PROTECT_EMPTY, ID_TOGGLE_EMPTY, ID_PROTECT_HIDDEN}) {
        CmdUI ui(id);
        Commands().UpdateCommand(ui);
        EXPECT_EQ(ui.IsEnabled(), id == ID_PROTECT_HIDDEN) << id;
    }
    Tree().SelectNode(nullptr);
    CmdUI untouched(ID_PROTECT_HIDDEN);
    EXPECT_TRUE(Commands().UpdateCommand(untouched));
    // Without a selection the command still counts as handled, but its enabled state is left
    // alone.
    EXPECT_FALSE(untouched.WasEnableSet());
}

// The menu is Default, a separator, then the values from 1 up, so a value v above 0 sits at index
// v + 1. Access 2 is therefore item 3, visibility 3 would be item 4, and a value of 0 marks item
// 0.
TEST(FillAttributeMenu, ItemsIconsAndDefault) {
    FolderItemData item;
    item.SetUserAttr(4, 2, 0);
    const auto access = FillAttributeMenu(item, 4, AttrKind::Access);
    ASSERT_EQ(access.size(), 5u);
    EXPECT_EQ(access[0].command, unsigned(ID_PROTECT_ACCESS_DEFAULT));
    EXPECT_EQ(access[0].icon, 0u);
    EXPECT_EQ(access[1].command, 0u);
    EXPECT_EQ(access[3].stringId, unsigned(IDS_MENU_READ_ONLY));
    EXPECT_EQ(access[3].icon, unsigned(IDI_READ_ONLY));
    for (std::size_t i = 0; i < access.size(); ++i) EXPECT_EQ(access[i].isDefault, i == 3) << i;
    const auto visibility = FillAttributeMenu(item, 4, AttrKind::Visibility);
    EXPECT_TRUE(visibility[0].isDefault);
    EXPECT_EQ(visibility[4].command, unsigned(ID_PROTECT_HIDDEN));
    EXPECT_EQ(visibility[4].icon, unsigned(IDI_HIDDEN));
}

// Index v + 1 would be 5 for value 4 and 256 for 0xFF, both beyond the last index 4, so such
// values have to be limited to the last item.
TEST(FillAttributeMenu, ValueAbove3MarksTheLastItemAndStaysInTheMenu) {
    for (const std::uint8_t value : {std::uint8_t{4}, std::uint8_t{0xFF}}) {
        FolderItemData item;
        item.SetUserAttr(0, value, value);
        for (const AttrKind which : {AttrKind::Access, AttrKind::Visibility}) {
            const auto menu = FillAttributeMenu(item, 0, which);
            ASSERT_EQ(menu.size(), 5u);
            for (std::size_t i = 0; i < menu.size(); ++i) EXPECT_EQ(menu[i].isDefault, i == 4) << int(value);
        }
    }
}

TEST_F(FolderCommandsTest, ResetKeepsTheLockOptionAndNamesFileOrFolder) {
    FolderNode& node = Select(u"C:\\Data");
    // A default item has nothing to reset, so the command is disabled, yet its text must still be
    // set.
    CmdUI off(ID_EDIT_CLEAR);
    Commands().UpdateCommand(off);
    EXPECT_FALSE(off.IsEnabled());
    EXPECT_EQ(off.Text(), u"&Reset Folder\tCtrl+R");
    node.Item().SetPasswordCode(9);
    node.Item().SetLockOption(true);
    CmdUI on(ID_EDIT_CLEAR);
    Commands().UpdateCommand(on);
    // The item has a password and the lock option but no attribute values, and that is enough to
    // enable the command.
    EXPECT_TRUE(on.IsEnabled());
    EXPECT_TRUE(Commands().OnCommand(ID_EDIT_CLEAR));
    EXPECT_EQ(node.Item().PasswordCode(), 0u);
    // Reset clears the password code but not the lock option, so it is not the same as going back
    // to a fresh item.
    EXPECT_TRUE(node.Item().LockOption());
    EXPECT_EQ(host.modified, 1);
    Tree().SelectNode(&AddFileNode(u"C:\\Data", u"a.txt"));
    CmdUI file(ID_EDIT_CLEAR);
    Commands().UpdateCommand(file);
    EXPECT_EQ(file.Text(), u"&Reset File\tCtrl+R");
}

TEST_F(FolderCommandsTest, UnprotectAsksFirst) {
    FolderNode& node = Select(u"C:\\Data");
    node.Item().SetUserAttr(0, 3, 3);
    // One answer is queued for two calls. The first is cancelled and keeps the values; the second
    // gets the fake's fallback answer, which confirms.
    prompts.Answer({IdCancel});
    EXPECT_FALSE(Commands().Unprotect());
    EXPECT_FALSE(node.Item().IsDefault());
    EXPECT_TRUE(Commands().Unprotect());
    EXPECT_TRUE(node.Item().IsDefault());
    EXPECT_EQ(prompts.AskedIds(), (std::vector<unsigned>{7007, 7007}));
    EXPECT_EQ(prompts.asked[0].style, unsigned(MbOkCancel | MbIconExclamation));
}

TEST_F(FolderCommandsTest, ComputerCannotBeLocked) {
    Tree().SelectNode(Tree().Computer());
    EXPECT_FALSE(Commands().LockSelectedWithPassword());
    EXPECT_EQ(prompts.AskedIds(), (std::vector<unsigned>{7059}));
    // The fake stores the title as soon as it is called, so an empty title proves the password
    // prompt was never reached.
    EXPECT_TRUE(password.title.empty());
    Tree().SelectNode(nullptr);
    EXPECT_FALSE(Commands().LockSelectedWithPassword());
}

// A first lock does more than store the code: it sets the folder's access and visibility and adds
// a read-only Desktop.ini node. Note 1044 appears even though the advisor is switched off, unlike
// the advisor's questions about attribute changes.
TEST_F(FolderCommandsTest, FirstLockMakesTheFolderEmptyWithoutAccessAndDesktopIniReadOnly) {
    options.advisorOff = true;
    FolderNode& data = Select(u"C:\\Data");
    password.optionOut = true;
    ASSERT_TRUE(Commands().LockSelectedWithPassword());
    EXPECT_EQ(password.title, u"Lock with Password");
    EXPECT_EQ(data.Item().PasswordCode(), 0x1006u);
    EXPECT_TRUE(data.Item().LockOption());
    EXPECT_EQ(data.Item().GetUserAttr(0), (AttrPair{AccessNone, VisibilityEmpty}));
    FolderNode* ini = Tree().FindNode(u"C:\\Data\\Desktop.ini", false);
    ASSERT_NE(ini, nullptr);
    EXPECT_TRUE(ini->IsFile());
    EXPECT_EQ(ini->Item().GetUserAttr(0).access, AccessReadOnly);
    // Adding the Desktop.ini node must not move the selection away from the locked folder.
    EXPECT_EQ(Tree().SelectedNode(), &data);
    EXPECT_EQ(data.StateImage(), 3 + 6);
    EXPECT_EQ(Advised(), (std::vector<unsigned>{1044}));  // shown with the advisor off

    // A new password on a locked folder changes only the code and the option.
    data.Item().SetUserAttr(0, AccessReadOnly, VisibilityVisible);
    password.answer = u"longer secret";
    password.optionOut = false;
    ASSERT_TRUE(Commands().LockSelectedWithPassword());
    // The prompt has to start from the option stored by the first lock.
    EXPECT_TRUE(password.optionIn);
    EXPECT_EQ(data.Item().PasswordCode(), 0x100Du);
    EXPECT_FALSE(data.Item().LockOption());
    EXPECT_EQ(data.Item().GetUserAttr(0), (AttrPair{AccessReadOnly, VisibilityVisible}));
}

TEST_F(FolderCommandsTest, RemovingThePasswordReturnsTheFirstLockValuesToDefault) {
    FolderNode& data = Select(u"C:\\Data");
    ASSERT_TRUE(Commands().LockSelectedWithPassword());
    ASSERT_EQ(data.Item().GetUserAttr(0), (AttrPair{AccessNone, VisibilityEmpty}));
    // An empty answer makes the fake return code 0, which the lock command takes as removing the
    // password.
    password.answer.clear();
    prompts.asked.clear();
    ASSERT_TRUE(Commands().LockSelectedWithPassword());
    EXPECT_EQ(data.Item().PasswordCode(), 0u);
    // The folder still has exactly the values the first lock gave it, and they go back to default
    // together with the password.
    EXPECT_TRUE(data.Item().GetUserAttr(0).IsZero());
    EXPECT_TRUE(prompts.asked.empty());  // no note without a password
}

// Lock with Password inside the Attributes dialog works on the dialog's copy: Cancel leaves the
// item, the tree and the document as they were; OK stores what the dialog shows, and a declined
// question leaves its choice as it was.
TEST_F(FolderCommandsTest, LockInsideTheAttributesDialogWaitsForOk) {
    struct Case {
        const char* what;
        bool file;
        bool hiddenParent;  // Empty then asks question 1011
        int answer;         // to that question
        bool ok;
        AttrPair shown;  // the dialog's choices after the lock
    };
    const Case cases[] = {
        {"folder, Cancel", false, false, 0, false, {AccessNone, VisibilityEmpty}},
        {"folder, OK", false, false, 0, true, {AccessNone, VisibilityEmpty}},
        {"file, OK", true, false, 0, true, {AccessNone, 0}},
        {"Empty declined, OK", false, true, 0, true, {AccessNone, 0}},
        {"Empty confirmed, OK", false, true, 1, true, {AccessNone, VisibilityEmpty}},
    };
    // The file rows need Desktop.ini in the fake namespace, and the folder rows expect a node for
    // it after OK.
    ns.AddFile(u"C:\\Data\\Private\\Desktop.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilding the tree drops the values and nodes of the previous row. Node references from
        // before this call must not be used again.
        Tree().BuildTree();
        host.user = 2;
        host.modified = 0;
        prompts.asked.clear();
        password.optionOut = true;
        // Set in slot 2, the current user's, and before Propagate, so the child sees a hidden
        // parent when the lock chooses Empty.
        if (c.hiddenParent) Node(u"C:\\Data").Item().SetUserAttr(2, 0, VisibilityHidden);
        Tree().Propagate(nullptr, 2);
        FolderNode& node =
            c.file ? AddFileNode(u"C:\\Data\\Private", u"Desktop.ini") : Select(u"C:\\Data\\Private");
        if (c.file) Tree().SelectNode(&node);
        // An answer is queued just for rows that ask. Answer 0 drops Empty but keeps the access
        // value, so the dialog shows {AccessNone, 0}; answer 1 gives the full pair.
        if (c.hiddenParent) prompts.Answer({c.answer});
        // Counted after the node under test exists, so any difference later comes from the dialog.
        const std::size_t nodes = Tree().NodeCount();
        AttrPair shown{};
        // The callback plays the dialog: it locks through the model, notes the choices shown, and
        // then confirms or cancels. Its return value tells ModifyAttributes whether OK was
        // pressed.
        const bool changed = Commands().ModifyAttributes(node, {u"Default", u"a", u"b"},
                                                         [&](DlgPropModel& m, IAttributesLock& lock) {
                                                             EXPECT_TRUE(m.LockWithPassword(lock, 42));
                                                             // Read before Ok(), so this is what the dialog holds
                                                             // and not what was stored in the item.
                                                             shown = {m.Access(), m.Visibility()};
                                                             if (c.ok) m.Ok();
                                                             return c.ok;
                                                         });
        EXPECT_EQ(changed, c.ok);
        EXPECT_EQ(password.owner, 42u) << "the prompt is the dialog's";
        EXPECT_EQ(shown, c.shown);
        // Question 1011 is the one expected here. Note 1044, which the direct lock command shows,
        // does not appear when locking inside the dialog.
        EXPECT_EQ(Advised(),
                  c.hiddenParent ? std::vector<unsigned>{IDP_ADV_HIDDEN_ANCESTOR} : std::vector<unsigned>{});
        if (!c.ok) {
            EXPECT_TRUE(node.Item().IsDefault());
            EXPECT_EQ(node.Item().PasswordCode(), 0u);
            EXPECT_FALSE(node.Item().LockOption());
            EXPECT_EQ(Tree().NodeCount(), nodes) << "no Desktop.ini node";
            EXPECT_EQ(host.modified, 0);
            continue;
        }
        EXPECT_EQ(node.Item().PasswordCode(), 0x1006u);
        EXPECT_TRUE(node.Item().LockOption()) << "the option travels with the password";
        EXPECT_EQ(node.Item().GetUserAttr(2), c.shown);
        EXPECT_GT(host.modified, 0);
        // Desktop.ini gets its own node just for a folder, and its read-only value goes into slot
        // 2 like the folder's own.
        if (!c.file) {
            FolderNode* ini = Tree().FindNode(u"C:\\Data\\Private\\Desktop.ini", false);
            ASSERT_NE(ini, nullptr);
            EXPECT_EQ(ini->Item().GetUserAttr(2).access, AccessReadOnly);
            EXPECT_EQ(Tree().SelectedNode(), &node);
        }
    }
}

TEST_F(FolderCommandsTest, CancelledPasswordChangesNothing) {
    FolderNode& data = Select(u"C:\\Data");
    password.confirm = false;
    EXPECT_FALSE(Commands().LockSelectedWithPassword());
    EXPECT_TRUE(data.Item().IsDefault());
    EXPECT_EQ(data.Item().PasswordCode(), 0u);
    EXPECT_EQ(host.modified, 0);
}

TEST_F(FolderCommandsTest, AddFilesFromThePickersMultiString) {
    FolderNode& data = Node(u"C:\\Data");
    Tree().SelectNode(&data);
    // The picker's format is the folder, then the file names, each ended by a zero, and one more
    // zero to close: 8 + 6 + 6 + 1 = 21 characters. The length is passed because a string built
    // from the bare literal would stop after the folder.
    pickers.selection = std::u16string(u"C:\\Data\0b.txt\0a.txt\0\0", 21);
    ASSERT_TRUE(Commands().AddFile());
    EXPECT_EQ(pickers.startFolders, (Strings{u"C:\\Data"}));
    // Files come after the subfolders and in name order, although b.txt was picked first.
    EXPECT_EQ(ChildTexts(data), (Strings{u"Private", u"Reports", u"a.txt", u"b.txt"}));
    EXPECT_EQ(Tree().SelectedNode()->Text(), u"a.txt");
    EXPECT_TRUE(data.Expanded());
    // Two files were added, but the command marks the document as modified once.
    EXPECT_EQ(host.modified, 1);

    // One file already listed: only the other is added, and that is success.
    ns.AddFile(u"C:\\Data\\c.txt");
    // The folder ends in a backslash this time and must lead to the same node. The 23 characters
    // are 22 written ones plus the literal's own closing zero.
    EXPECT_TRUE(Commands().AddFiles(std::u16string(u"C:\\Data\\\0a.txt\0c.txt\0\0", 23)));
    EXPECT_EQ(ChildTexts(data).back(), u"c.txt");
    // A single path; a result without its closing zeros is read no further than it goes.
    ns.AddFile(u"C:\\Windows\\win.ini");
    EXPECT_TRUE(Commands().AddFiles(u"C:\\Windows\\win.ini"));
    EXPECT_NE(Tree().FindNode(u"C:\\Windows\\win.ini", false), nullptr);
    // An empty selection, a folder that cannot be found and a bare name without a folder are
    // failures, not successes with nothing added.
    EXPECT_FALSE(Commands().AddFiles(std::u16string(u"\0\0", 2)));
    EXPECT_FALSE(Commands().AddFiles(u"C:\\Nowhere\\x.txt"));
    EXPECT_FALSE(Commands().AddFiles(u"x.txt"));
}

TEST_F(FolderCommandsTest, AddFileStartsAtTheDesktopAndReportsFailure) {
    pickers.selection = u"C:\\Nowhere\\x.txt";
    EXPECT_FALSE(Commands().AddFile());
    // With no node selected the picker starts at the desktop. With a file selected it starts in
    // the folder that holds the file, as checked below.
    EXPECT_EQ(pickers.startFolders, (Strings{u"C:\\Users\\admin\\Desktop"}));
    EXPECT_EQ(prompts.AskedIds(), (std::vector<unsigned>{7043}));
    Tree().SelectNode(&AddFileNode(u"C:\\Data", u"a.txt"));
    pickers.confirm = false;
    EXPECT_FALSE(Commands().AddFile());
    EXPECT_EQ(pickers.startFolders.back(), u"C:\\Data");
}

TEST_F(FolderCommandsTest, RemoveFileOfAnOnlyChildSelectsTheFolderAndDropsItsButton) {
    ns.AddFolder(u"C:\\Flat");
    ns.AddFile(u"C:\\Flat\\only.txt");
    FolderNode& flat = Node(u"C:\\Flat");
    FolderNode& file = AddFileNode(u"C:\\Flat", u"only.txt");
    ASSERT_TRUE(flat.HasChildrenHint());
    Tree().SelectNode(&file);
    // The first call is refused and must leave the file listed; the second removes it.
    prompts.Answer({IdNo, IdYes});
    EXPECT_FALSE(Commands().RemoveFile());
    ASSERT_EQ(flat.Children().size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, u"Are you sure you want to remove 'only.txt' from the list ?");
    // Taken after the refused attempt, so the drop by one shows that the removal released the id
    // held by the file's node.
    const std::size_t live = ns.LiveIds();
    EXPECT_TRUE(Commands().RemoveFile());
    EXPECT_TRUE(flat.Children().empty());
    // With the last child gone the hint must be cleared too, or the folder would still claim to
    // have children.
    EXPECT_FALSE(flat.HasChildrenHint());
    EXPECT_EQ(Tree().SelectedNode(), &flat);
    EXPECT_EQ(ns.LiveIds(), live - 1);
    EXPECT_EQ(host.modified, 1);
}

TEST_F(FolderCommandsTest, RemoveFileSelectsTheNextSiblingElseThePrevious) {
    FolderNode& data = Node(u"C:\\Data");
    // Reads the subfolders, so that Reports is there as the previous sibling once both files are
    // gone.
    Tree().Expand(data);
    FolderNode& a = AddFileNode(u"C:\\Data", u"a.txt");
    AddFileNode(u"C:\\Data", u"b.txt");
    Tree().SelectNode(&a);
    prompts.Answer({IdYes, IdYes});
    ASSERT_TRUE(Commands().RemoveFile());
    // The children are Private, Reports, a.txt, b.txt. Removing a.txt selects b.txt; removing
    // b.txt leaves no next sibling, so Reports is selected.
    EXPECT_EQ(Tree().SelectedNode()->Text(), u"b.txt");
    ASSERT_TRUE(Commands().RemoveFile());
    EXPECT_EQ(Tree().SelectedNode()->Text(), u"Reports");
    EXPECT_TRUE(data.HasChildrenHint());
    // A folder cannot be removed.
    EXPECT_FALSE(Commands().RemoveFile());
    EXPECT_EQ(prompts.AskedIds().back(), 7054u);
}

TEST_F(FolderCommandsTest, GoToSpecialFolderRemembersTheChoice) {
    pickers.nextChoice = 4;
    pickers.specialPath = u"C:\\Users\\admin\\Documents";
    ASSERT_TRUE(Commands().GoToSpecialFolder());
    EXPECT_EQ(Tree().NodePath(*Tree().SelectedNode()), u"C:\\Users\\admin\\Documents");
    EXPECT_EQ(host.foldersViewShown, 1);
    pickers.confirm = false;
    // The cancelled picker returns before it writes this 1, so the remembered choice must stay 4.
    pickers.nextChoice = 1;
    EXPECT_FALSE(Commands().GoToSpecialFolder());
    // The first call offers 0 and the second offers the 4 chosen before, which shows that the
    // choice is kept between calls.
    EXPECT_EQ(pickers.choicesIn, (std::vector<int>{0, 4}));
    EXPECT_EQ(Commands().SpecialFolderChoice(), 4);
    // Going to a folder changes the selection and the view but not the document.
    EXPECT_EQ(host.modified, 0);

    // A special folder at a drive root.
    pickers.confirm = true;
    // The root path has a trailing backslash while the drive's node is found as "C:", so the two
    // forms have to match.
    pickers.specialPath = u"C:\\";
    ASSERT_TRUE(Commands().GoToSpecialFolder());
    EXPECT_EQ(Tree().SelectedNode(), &Node(u"C:"));
}

}  // namespace
}  // namespace qv::test
