/*
 * Checks when a change of folder access or visibility makes the advisor ask a question, and what
 * the answer does to the change. The tests read nodes from a fake folder tree, then go through
 * FolderCommands::SetAttribute or call the advisor's check directly, and compare the question ids
 * that prompts recorded. Answers are queued in prompts before the call that asks: 0 goes back, 1
 * goes on. Recorded questions pile up in prompts.asked, so tests clear it where an earlier
 * question would spoil the comparison.
 */
#include <gtest/gtest.h>

#include "FakePrompts.h"
#include "support/FolderTreeFixture.h"
#include "tree/FolderAdvisor.h"
#include "tree/FolderCommands.h"

namespace qv::test {
namespace {

class NoPassword : public IUnlockingPasswordPrompt {
    bool AskUnlockingPassword(std::uintptr_t, const std::u16string&, std::uint32_t&, bool&) override {
        return false;
    }
};
class NoPicker : public ISpecialFolderPicker, public IFilePicker {
    bool PickSpecialFolder(int&, std::u16string&) override { return false; }
    bool BrowseForFilesMulti(const std::u16string&, std::u16string&) override { return false; }
};

class FolderAdvisorTest : public FolderTreeTestBase {
protected:
    FolderAdvisorTest() : prompts(strings) {}
    FolderCommands& Commands() {
        if (!commands)
            commands = std::make_unique<FolderCommands>(
                FolderCommandServices{Tree(), prompts, password, picker, picker});
        return *commands;
    }
    // Must stay above prompts, which is constructed from it: members are initialised in
    // declaration order.
    CompiledStrings strings;
    FakePrompts prompts;
    NoPassword password;
    NoPicker picker;
    // Declared last so that it is destroyed first, while the prompts and pickers handed to it
    // still exist.
    std::unique_ptr<FolderCommands> commands;
};

// Limits differ by folder and by attribute: System32 takes access 2 but asks 1033 at 3, while the
// Quorvane folder asks 1031 at visibility 2 already and has another message, 1029, for access 3.
TEST_F(FolderAdvisorTest, SpecialFolderQuestionsOnAChange) {
    struct Case {
        const char16_t* path;  // empty: the computer node
        AttrKind which;
        std::uint8_t value;
        unsigned asked;  // 0: none
    } cases[] = {
        {u"C:\\Windows\\System32", AttrKind::Access, 2, 0},
        {u"C:\\Windows\\System32", AttrKind::Access, 3, 1033},
        {u"C:\\Windows\\System32", AttrKind::Visibility, 3, 1033},
        {u"C:\\Users\\admin\\Documents", AttrKind::Visibility, 2, 0},
        {u"C:\\Users\\admin\\Documents", AttrKind::Visibility, 3, 1036},
        {u"C:\\Program Files\\Quorvane", AttrKind::Visibility, 3, 1031},
        {u"C:\\Program Files\\Quorvane", AttrKind::Visibility, 2, 1031},
        {u"C:\\Program Files\\Quorvane", AttrKind::Access, 3, 1029},
        {u"C:\\Program Files\\Quorvane", AttrKind::Access, 2, 0},
        {u"", AttrKind::Visibility, 1, 0},
        {u"", AttrKind::Access, 2, 1037},
        {u"C:\\Windows", AttrKind::Access, 2, 1032},
        {u"C:\\Users\\admin\\Desktop", AttrKind::Access, 3, 1041},
        {u"C:\\Program Files", AttrKind::Visibility, 2, 1042},
        {u"C:", AttrKind::Visibility, 3, 0},  // the parent of the Windows folder is none of them
    };
    for (const Case& c : cases) {
        FolderNode& node = *c.path ? Node(c.path) : *Tree().Computer();
        prompts.asked.clear();
        prompts.Answer({0});  // go back
        const bool stored = Commands().SetAttribute(&node, node.Item(), c.which, c.value, false);
        EXPECT_EQ(prompts.AskedIds(), c.asked ? std::vector<unsigned>{c.asked} : std::vector<unsigned>{})
            << ToUtf8(c.path) << " " << int(c.value);
        EXPECT_EQ(stored, c.asked == 0);
        // The queued 0 refuses the change, so an item that raised a question must still be
        // default.
        EXPECT_EQ(node.Item().IsDefault(), c.asked != 0);
        // Several rows share a folder, and the next one must start from a default item.
        node.Item().ResetAll();
        if (!c.asked) prompts.Answer({});  // the unused answer stays for nobody
    }
}

TEST_F(FolderAdvisorTest, NoQuestionIsShownWhileTheAdvisorIsOff) {
    options.advisorOff = true;
    FolderNode& windows = Node(u"C:\\Windows");
    EXPECT_TRUE(Commands().SetAttribute(&windows, windows.Item(), AttrKind::Visibility, 3, false));
    EXPECT_TRUE(prompts.asked.empty());
}

// A special folder whose path is empty must not be matched with the computer node; otherwise this
// change would raise the question meant for My Documents.
TEST_F(FolderAdvisorTest, UnknownSpecialFolderIsNotTheComputer) {
    ns.SetSpecialFolder(SpecialFolder::MyDocuments, u"");
    FolderNode& computer = *Tree().Computer();
    EXPECT_TRUE(Commands().SetAttribute(&computer, computer.Item(), AttrKind::Visibility, 1, false));
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(FolderAdvisorTest, ConsistencyCheckTestsTheEffectiveValuesOfReadNodes) {
    FolderAdvisor& advisor = Commands().Advisor();
    FolderNode& c = Node(u"C:");
    c.Item().SetUserAttr(0, 0, VisibilityHidden);
    Tree().Propagate(nullptr, 0);
    // The special folders below C: were never read: nothing to test.
    EXPECT_TRUE(advisor.CheckSpecialFolders(std::nullopt, 0, AttrKind::Access));
    EXPECT_TRUE(prompts.asked.empty());

    // Reading this folder adds nodes after the first pass, so Propagate runs again before the
    // check.
    FolderNode& windows = Node(u"C:\\Windows");
    Tree().Propagate(nullptr, 0);
    // Selecting the drive first makes it visible that a refused check moves the selection to the
    // folder in question.
    Tree().SelectNode(&c);
    prompts.Answer({0});
    EXPECT_FALSE(advisor.CheckSpecialFolders(std::nullopt, 0, AttrKind::Access));
    EXPECT_EQ(prompts.AskedIds(), (std::vector<unsigned>{1032}));
    EXPECT_EQ(Tree().SelectedNode(), &windows);
    EXPECT_EQ(host.foldersViewShown, 1);

    // The Windows folder's own visible value wins over the hidden drive; Program Files, read
    // with it, is still hidden.
    windows.Item().SetUserAttr(0, 1, 1);
    Tree().Propagate(nullptr, 0);
    prompts.asked.clear();
    // No answer is queued for 1042, yet the check passes: the fake's fallback answer goes on.
    EXPECT_TRUE(advisor.CheckSpecialFolders(std::nullopt, 0, AttrKind::Access));
    EXPECT_EQ(prompts.AskedIds(), (std::vector<unsigned>{1042}));
}

TEST_F(FolderAdvisorTest, HidingAboveAVisibleSubfolderAndShowingBelowAHiddenFolderAsk) {
    FolderNode& data = Node(u"C:\\Data");
    FolderNode& reports = Node(u"C:\\Data\\Reports");
    Tree().Propagate(nullptr, 0);
    EXPECT_TRUE(Commands().SetAttribute(&data, data.Item(), AttrKind::Visibility, 3, false));
    EXPECT_TRUE(prompts.asked.empty());  // the subfolders only inherit

    data.Item().ResetAll();
    // An explicit visible value, unlike an inherited one, conflicts with hiding the parent, so the
    // change below asks 1010.
    reports.Item().SetUserAttr(0, 0, 1);
    Tree().Propagate(nullptr, 0);
    prompts.Answer({0});
    EXPECT_FALSE(Commands().SetAttribute(&data, data.Item(), AttrKind::Visibility, 3, false));
    EXPECT_EQ(prompts.AskedIds(), (std::vector<unsigned>{1010}));

    reports.Item().ResetAll();
    data.Item().SetUserAttr(0, 0, 3);
    Tree().Propagate(nullptr, 0);
    prompts.asked.clear();
    prompts.Answer({1});
    // Visibility 2 is still less hidden than the parent's 3, so it asks 1011; answer 1 stores it
    // anyway.
    EXPECT_TRUE(Commands().SetAttribute(&reports, reports.Item(), AttrKind::Visibility, 2, false));
    EXPECT_EQ(prompts.AskedIds(), (std::vector<unsigned>{1011}));
    EXPECT_EQ(reports.Item().GetUserAttr(0).visibility, 2);
}

TEST(SpecialFolderRows, OrderAndLimits) {
    const auto rows = SpecialFolderRows();
    // Stops here on a wrong size, since the checks below index the rows directly.
    ASSERT_EQ(rows.size(), 8u);
    const unsigned messages[] = {1037, 1029, 1031, 1032, 1033, 1036, 1041, 1042};
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].message, messages[i]);
    EXPECT_FALSE(rows[0].folder.has_value());
    EXPECT_EQ(rows[2].test, SpecialFolderRow::Test::ChangeOnly);
    // Row 5 is message 1036, for Documents: a limit of 2 is why visibility 2 passes and 3 asks in
    // the table of the first test.
    EXPECT_EQ(rows[5].visibilityLimit, 2);
}

}  // namespace
}  // namespace qv::test
