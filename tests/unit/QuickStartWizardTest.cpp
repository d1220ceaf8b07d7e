/*
 * Drives QuickStartWizard without windows and checks which page each step leads to. A test calls
 * the fixture's Next or Back, which choose the wizard method for the given page and turn its
 * WizardStep into a page id through ResolveWizardStep; 0 means there is no page to go to. The
 * wizard acts through TestWizardHost, which sends folder work to a real tree and FolderCommands
 * but keeps protection, options and registration in public fields that a test sets before a step
 * and reads after it. Prompt answers are queued before a step and the asked ids compared
 * afterwards. The closing tests run the wizard and the window's commands on separate fixtures and
 * compare the resulting nodes.
 */
#include <gtest/gtest.h>

#include <set>

#include "FakePrompts.h"
#include "framework/Profile.h"
#include "res/resource.h"
#include "support/FolderTreeFixture.h"
#include "wizard/QuickStartWizard.h"
#include "wizard/WizardTreeOperations.h"

namespace qv::test {
namespace {

// Takes the place of the password dialog. With confirm true it hands out one fixed code, so two
// separate runs store the same password code and can be compared byte for byte; with confirm false
// it returns before it touches code.
class ScriptedLock : public IUnlockingPasswordPrompt {
public:
    bool AskUnlockingPassword(std::uintptr_t, const std::u16string&, std::uint32_t& code, bool&) override {
        // Counted before confirm is looked at, so a declined request counts as well.
        ++asked;
        if (!confirm) return false;
        code = 0x5eed;
        return true;
    }
    bool confirm = true;
    int asked = 0;
};

// One object fills both picker roles. Each call reports that nothing was picked and leaves its
// output arguments as they were, so a command that needs a pick gets none.
class NoPickers : public ISpecialFolderPicker, public IFilePicker {
public:
    bool PickSpecialFolder(int&, std::u16string&) override { return false; }
    bool BrowseForFilesMulti(const std::u16string&, std::u16string&) override { return false; }
};

// The wizard's host over a real folders tree and folder commands; the protection, the options
// and the start-up registration are recorded.
class TestWizardHost : public WizardTreeOperations {
public:
    // Only references are kept, so the tree, the commands, the prompts and the tree's host must
    // outlive this object.
    TestWizardHost(FolderTree& tree, FolderCommands& commands, IPrompts& prompts, RecordingHost& treeHost)
        : tree_(tree), commands_(commands), prompts_(prompts), treeHost_(treeHost) {}

    FolderTree* Tree() override { return &tree_; }
    FolderCommands* Commands() override { return &commands_; }
    IPrompts& Prompts() override { return prompts_; }
    // Hands out the real object, not a copy: a bit the wizard sets here is what a test then reads
    // from opts.
    AppOpts& Options() override { return opts; }
    int AdvisorMessage(unsigned id, int type, int def) override { return prompts_.Advisor(id, type, def); }
    void FlushIdleUpdates() override { ++flushes; }
    void ShowFoldersView() override { treeHost_.ShowFoldersView(); }
    // Compares the exact text, with no case folding and no trimming of a trailing backslash. It
    // doesn't look at the tree, so a path can be on disk here and still have no node, which is how
    // the "cannot protect" message is reached.
    bool FolderExists(const std::u16string& path) override { return onDisk.count(path) != 0; }
    bool IsProtectionEnabled() override { return protectionOn; }
    // A refusal leaves protectionOn as it was, so a test can tell a failed attempt from a
    // successful one by the state alone.
    bool DisableProtection() override {
        if (!canDisable) return false;
        protectionOn = false;
        return true;
    }
    bool ToggleProtection() override {
        // Counts attempts, refused ones included. One refused and one successful toggle therefore
        // give 2.
        ++toggles;
        if (!canToggle) return false;
        protectionOn = !protectionOn;
        return true;
    }
    bool IsRegisteredAtStartup() override { return registered; }
    // Registration copies the option bit, so the bit has to be set in opts before this call. On
    // failure registered keeps its old value although the bit may already have changed.
    bool ApplyStartupOptions() override {
        if (!canRegister) return false;
        registered = opts.appOptions.IsOn(AppOpt::EnableAtWindowsStartup);
        return true;
    }
    IProfile& Profile() override { return profile; }

    AppOpts opts;
    MemoryProfile profile;
    std::set<std::u16string> onDisk;
    bool protectionOn = false;
    bool canDisable = true;
    bool canToggle = true;
    bool registered = false;
    bool canRegister = true;
    int toggles = 0;
    int flushes = 0;

private:
    FolderTree& tree_;
    FolderCommands& commands_;
    IPrompts& prompts_;
    RecordingHost& treeHost_;
};

class QuickStartWizardTest : public FolderTreeTestBase {
protected:
    // The order follows the references: the commands need the tree, the prompts, the lock and the
    // pickers, the host needs the commands, and the wizard needs the host. Start runs here, so a
    // test can enter at whichever page it wants without walking through Welcome first.
    QuickStartWizardTest() : prompts(strings) {
        commands =
            std::make_unique<FolderCommands>(FolderCommandServices{Tree(), prompts, lock, pickers, pickers});
        wizardHost = std::make_unique<TestWizardHost>(Tree(), *commands, prompts, host);
        wizard = std::make_unique<QuickStartWizard>(*wizardHost);
        wizard->Start();
    }

    // Walks a page's Next through the model and returns the page it leads to.
    unsigned Next(unsigned page, const std::u16string& text = {}, unsigned radio = 0, bool flag = false) {
        WizardStep step;
        bool cancel = false;
        // Each page reads only its own argument: text is the typed folder path, radio is the
        // chosen control on the attribute, enable and finish pages, and flag is "run at start" on
        // Welcome but "use a password" on the method page.
        switch (page) {
            case IDD_QSW_WELCOME:
                step = wizard->WelcomeNext(flag);
                break;
            case IDD_QSW_SELECT_FOLDER:
                step = wizard->SelectFolderNext(text);
                break;
            case IDD_QSW_METHOD:
                step = wizard->MethodNext(flag);
                break;
            case IDD_QSW_VISIBILITY:
                step = wizard->AttributeNext(AttrKind::Visibility, radio);
                break;
            case IDD_QSW_ACCESS:
                step = wizard->AttributeNext(AttrKind::Access, radio);
                break;
            case IDD_QSW_ENABLE:
                // The cancel result is dropped here. A test of the radio that closes the wizard
                // has to call EnableNext itself to see it.
                step = wizard->EnableNext(radio, cancel);
                break;
            case IDD_QSW_FINISH:
                step = wizard->FinishNext(radio);
                break;
        }
        // The last argument is the direction: true resolves a neighbour step to the following
        // page, false to the preceding one. A step that stays returns the page passed in, so a
        // refused Next shows up as an unchanged id.
        return ResolveWizardStep(page, step, true);
    }
    unsigned Back(unsigned page) {
        // Only the enable page needs the wizard's state to go back, because its predecessor
        // depends on the method chosen. For the other pages the static Back is enough.
        const WizardStep step = page == IDD_QSW_ENABLE ? wizard->EnableBack() : QuickStartWizard::Back(page);
        return ResolveWizardStep(page, step, false);
    }

    // Declaration order matters here: prompts is built from strings, and destruction runs
    // backwards, so the wizard goes before its host and the host before the commands it refers to.
    FakeStrings strings;
    FakePrompts prompts;
    ScriptedLock lock;
    NoPickers pickers;
    std::unique_ptr<FolderCommands> commands;
    std::unique_ptr<TestWizardHost> wizardHost;
    std::unique_ptr<QuickStartWizard> wizard;
};

TEST(QuickStartWizardPages, SevenPagesInTheirOrderWithTheirTitles) {
    std::vector<unsigned> order;
    for (const WizardPageInfo& p : WizardPages()) order.push_back(p.dialog);
    EXPECT_EQ(order,
              (std::vector<unsigned>{IDD_QSW_WELCOME, IDD_QSW_SELECT_FOLDER, IDD_QSW_METHOD,
                                     IDD_QSW_VISIBILITY, IDD_QSW_ACCESS, IDD_QSW_ENABLE, IDD_QSW_FINISH}));
    EXPECT_EQ(WizardPages()[0].title, u"Welcome to Quick Start Wizard!");
    EXPECT_EQ(WizardPages()[5].title, u"Enable the protection");
    // Both ends of the sequence and an unknown id give 0. Loops over the pages, such as the walk
    // back in a later test, use that value as their stop condition.
    EXPECT_EQ(NextWizardPage(IDD_QSW_FINISH), 0u);
    EXPECT_EQ(PreviousWizardPage(IDD_QSW_WELCOME), 0u);
    EXPECT_EQ(NextWizardPage(999), 0u);
}

TEST(QuickStartWizardPages, ButtonsByPage) {
    EXPECT_EQ(QuickStartWizard::ButtonsOf(IDD_QSW_WELCOME), unsigned(WizNext));
    EXPECT_EQ(QuickStartWizard::ButtonsOf(IDD_QSW_FINISH), unsigned(WizFinish));
    // The finish page isn't in this group: it has no Back button, so a walk backwards can start at
    // the enable page at the latest.
    for (unsigned page :
         {IDD_QSW_SELECT_FOLDER, IDD_QSW_METHOD, IDD_QSW_VISIBILITY, IDD_QSW_ACCESS, IDD_QSW_ENABLE})
        EXPECT_EQ(QuickStartWizard::ButtonsOf(page), unsigned(WizBack | WizNext)) << page;
}

TEST(QuickStartWizardPages, RadiosMapValuesBothWays) {
    struct Row {
        AttrKind which;
        std::uint8_t value;
        unsigned radio;
        unsigned description;
    };
    const Row rows[] = {
        {AttrKind::Visibility, 0, IDC_QSW_VIS_DEFAULT, IDS_QSW_VIS_DEFAULT},
        {AttrKind::Visibility, 1, IDC_QSW_VIS_VISIBLE, IDS_QSW_VIS_VISIBLE},
        {AttrKind::Visibility, 2, IDC_QSW_VIS_EMPTY, IDS_QSW_VIS_EMPTY},
        {AttrKind::Visibility, 3, IDC_QSW_VIS_HIDDEN, IDS_QSW_VIS_HIDDEN},
        {AttrKind::Access, 0, IDC_QSW_ACC_DEFAULT, IDS_QSW_ACC_DEFAULT},
        {AttrKind::Access, 1, IDC_QSW_ACC_FULL, IDS_QSW_ACC_FULL},
        {AttrKind::Access, 2, IDC_QSW_ACC_READ_ONLY, IDS_QSW_ACC_READ_ONLY},
        {AttrKind::Access, 3, IDC_QSW_ACC_NO_ACCESS, IDS_QSW_ACC_NO_ACCESS},
    };
    // Each row is checked in both directions, from value to radio and from radio to value, so a
    // pair that is swapped in one direction only is still noticed.
    for (const Row& r : rows) {
        EXPECT_EQ(WizardRadioForValue(r.which, r.value), r.radio);
        const WizardRadio* radio = FindWizardRadio(r.which, r.radio);
        ASSERT_NE(radio, nullptr);
        EXPECT_EQ(radio->value, r.value);
        EXPECT_EQ(radio->description, r.description);
    }
    // A value outside 0 to 3 has no radio of its own. The example 200 falls to the "no access"
    // radio, the same one as value 3.
    EXPECT_EQ(WizardRadioForValue(AttrKind::Access, 200), unsigned(IDC_QSW_ACC_NO_ACCESS));
    // The lookup is bound to the attribute kind: a visibility radio isn't found among the access
    // radios, even though it exists.
    EXPECT_EQ(FindWizardRadio(AttrKind::Access, IDC_QSW_VIS_HIDDEN), nullptr);
}

// The page returned by one step is the page the next step starts from, so a single wrong turn
// changes everything that follows in the list and can't be hidden by a later step.
TEST_F(QuickStartWizardTest, WithoutPasswordEveryPageInOrderAndBackRetracesIt) {
    std::vector<unsigned> visited{IDD_QSW_WELCOME};
    unsigned page = Next(IDD_QSW_WELCOME, {}, 0, true);
    visited.push_back(page);
    page = Next(page, u"C:\\Data\\Private");
    visited.push_back(page);
    page = Next(page, {}, 0, false);
    visited.push_back(page);
    page = Next(page, {}, IDC_QSW_VIS_HIDDEN);
    visited.push_back(page);
    page = Next(page, {}, IDC_QSW_ACC_NO_ACCESS);
    visited.push_back(page);
    page = Next(page, {}, IDC_QSW_ENABLE_AT_STARTUP);
    visited.push_back(page);
    EXPECT_EQ(visited,
              (std::vector<unsigned>{IDD_QSW_WELCOME, IDD_QSW_SELECT_FOLDER, IDD_QSW_METHOD,
                                     IDD_QSW_VISIBILITY, IDD_QSW_ACCESS, IDD_QSW_ENABLE, IDD_QSW_FINISH}));
    std::vector<unsigned> back;
    // Starts at the enable page and ends when Back from Welcome gives 0, which is not added to the
    // list. The method page was left with flag false, so the two attribute pages must appear on
    // the way back.
    for (unsigned p = IDD_QSW_ENABLE; p != 0; p = Back(p)) back.push_back(p);
    EXPECT_EQ(back, (std::vector<unsigned>{IDD_QSW_ENABLE, IDD_QSW_ACCESS, IDD_QSW_VISIBILITY, IDD_QSW_METHOD,
                                           IDD_QSW_SELECT_FOLDER, IDD_QSW_WELCOME}));
    // Finishing closes the sheet, and a closing step resolves to 0 just as a missing neighbour
    // does.
    EXPECT_EQ(Next(IDD_QSW_FINISH, {}, IDC_QSW_STARTUP_NO), 0u);
}

// The last choice made on the method page decides where Back from the enable page goes: password
// leads to the method page, attributes lead to the access page. The test makes both choices one
// after the other to show that the later one wins.
TEST_F(QuickStartWizardTest, WithPasswordSkipsTheAttributePagesBothWays) {
    ASSERT_EQ(Next(IDD_QSW_SELECT_FOLDER, u"C:\\Data\\Private"), unsigned(IDD_QSW_METHOD));
    // The folder has neither a password nor values of its own, and in that case the password
    // method is the one preselected.
    EXPECT_TRUE(wizard->MethodPrefersPassword());
    // Without a password the method refuses and says why.
    EXPECT_EQ(Next(IDD_QSW_METHOD, {}, 0, true), unsigned(IDD_QSW_METHOD));
    EXPECT_EQ(prompts.AskedIds().back(), unsigned(IDP_QSW_NEED_PASSWORD));
    // "Set up the password" sets it through the lock command and goes on.
    EXPECT_TRUE(wizard->SetUpPassword());
    EXPECT_EQ(Next(IDD_QSW_METHOD, {}, 0, true), unsigned(IDD_QSW_ENABLE));
    EXPECT_EQ(Back(IDD_QSW_ENABLE), unsigned(IDD_QSW_METHOD));
    // Choosing the attributes afterwards makes Back from 527 lead to the access page again.
    EXPECT_EQ(Next(IDD_QSW_METHOD, {}, 0, false), unsigned(IDD_QSW_VISIBILITY));
    EXPECT_EQ(Back(IDD_QSW_ENABLE), unsigned(IDD_QSW_ACCESS));
}

TEST_F(QuickStartWizardTest, FolderWithPasswordOrValuesPreselectsItsMethodAndValues) {
    FolderNode& locked = Node(u"C:\\Data\\Private");
    // This folder gets both a password and attribute values, and the password decides the
    // preselected method. SetUserAttr takes the user index first, then access, then visibility.
    locked.Item().SetPasswordCode(7);
    locked.Item().SetUserAttr(0, AccessReadOnly, VisibilityEmpty);
    ASSERT_EQ(Next(IDD_QSW_SELECT_FOLDER, u"C:\\Data\\Private"), unsigned(IDD_QSW_METHOD));
    EXPECT_TRUE(wizard->MethodPrefersPassword());
    // Goes straight on without SetUpPassword, since the folder already carries a password code.
    EXPECT_EQ(Next(IDD_QSW_METHOD, {}, 0, true), unsigned(IDD_QSW_ENABLE));

    // The second folder has the same values but no password, so choosing it must drop the first
    // folder's preselection and show the stored values, both 2, on the attribute pages.
    Node(u"C:\\Data\\Reports").Item().SetUserAttr(0, AccessReadOnly, VisibilityEmpty);
    ASSERT_EQ(Next(IDD_QSW_SELECT_FOLDER, u"C:\\Data\\Reports"), unsigned(IDD_QSW_METHOD));
    EXPECT_FALSE(wizard->MethodPrefersPassword());
    EXPECT_EQ(wizard->AttributeRadioShown(AttrKind::Visibility), unsigned(IDC_QSW_VIS_EMPTY));
    EXPECT_EQ(wizard->AttributeRadioShown(AttrKind::Access), unsigned(IDC_QSW_ACC_READ_ONLY));
}

TEST_F(QuickStartWizardTest, FolderValidationStaysOnThePageWithItsMessage) {
    strings.Set(IDP_QSW_FOLDER_NOT_FOUND, u"Folder '%s' not found. ");
    strings.Set(IDP_QSW_CANNOT_PROTECT, u"Cannot protect folder '%s'.");
    strings.Set(IDP_QSW_OTHER_USERS, u"The folder '%s' already has some restrictions");
    // On disk but without a node in the tree, so this path passes the existence question and ends
    // at "cannot protect" instead of "not found".
    wizardHost->onDisk.insert(u"C:\\Data\\a.txt");
    // The values belong to user 2 while user 0 has none, which brings up the message about other
    // users' restrictions.
    Node(u"C:\\Data\\Reports").Item().SetUserAttr(2, AccessReadOnly, 0);
    struct Row {
        std::u16string text;
        unsigned message;
        std::u16string shown;
    };
    const Row rows[] = {
        {u"", IDP_QSW_ENTER_PATH, u""},
        {u"C:\\Nowhere\\", IDP_QSW_FOLDER_NOT_FOUND, u"Folder 'C:\\Nowhere\\' not found. "},
        {u"C:\\Data\\a.txt", IDP_QSW_CANNOT_PROTECT, u"Cannot protect folder 'C:\\Data\\a.txt'."},
        {u"C:\\Data\\Reports", IDP_QSW_OTHER_USERS,
         u"The folder 'C:\\Data\\Reports' already has some restrictions"},
    };
    for (const Row& r : rows) {
        // Emptied for each row, because the ids are compared as a whole list: a second message
        // from the same step would fail the row too.
        prompts.asked.clear();
        EXPECT_EQ(Next(IDD_QSW_SELECT_FOLDER, r.text), unsigned(IDD_QSW_SELECT_FOLDER));
        ASSERT_EQ(prompts.AskedIds(), std::vector<unsigned>{r.message});
        // An empty expected text means that only the message id is checked, as for the prompt that
        // asks for a path and names no folder.
        if (!r.shown.empty()) {
            EXPECT_EQ(prompts.asked[0].text, r.shown);
        }
    }
    // None of the refused paths may reach the history: the profile's first entry is still empty
    // after all four rows.
    EXPECT_TRUE(wizardHost->profile.GetString(u"QSW_SelectFolder", u"Item0", u"").empty());
}

TEST_F(QuickStartWizardTest, DriveRootIsNotAFolderTheWizardProtects) {
    strings.Set(IDP_QSW_WHOLE_DRIVE, u"'%s' is a drive.");
    wizardHost->onDisk.insert(u"C:\\");
    // Only "C:\" was put on disk, yet "c:" gets the same message, so the answer for a drive
    // doesn't depend on its spelling or on what FolderExists says about it.
    for (const char16_t* drive : {u"C:\\", u"c:"}) {
        prompts.asked.clear();
        EXPECT_EQ(Next(IDD_QSW_SELECT_FOLDER, drive), unsigned(IDD_QSW_SELECT_FOLDER));
        ASSERT_EQ(prompts.AskedIds(), std::vector<unsigned>{IDP_QSW_WHOLE_DRIVE});
        // The message repeats the drive as it was typed, so "c:" stays in lower case and gains no
        // backslash.
        EXPECT_EQ(prompts.asked[0].text, u"'" + std::u16string(drive) + u"' is a drive.");
    }
}

// Any node of the tree but a drive: a file node is taken too, not reported as a missing folder.
TEST_F(QuickStartWizardTest, AFileNodeIsTaken) {
    // InsertFileNode needs the position that FindFileInsertPos works out, so the two calls go
    // together and in this order.
    FolderTree::InsertPos pos;
    ASSERT_TRUE(Tree().FindFileInsertPos(Node(u"C:\\Data"), u"a.txt", pos));
    FolderNode* file = Tree().InsertFileNode(Node(u"C:\\Data"), pos, u"a.txt");
    ASSERT_NE(file, nullptr);
    // The path was not added to onDisk. It is the node in the tree that lets the step succeed.
    EXPECT_EQ(Next(IDD_QSW_SELECT_FOLDER, u"C:\\Data\\a.txt"), unsigned(IDD_QSW_METHOD));
    EXPECT_TRUE(prompts.AskedIds().empty());
    EXPECT_EQ(wizard->Folder(), file);
    EXPECT_FALSE(QuickStartWizard::WholeDrive(*file));
    EXPECT_TRUE(QuickStartWizard::WholeDrive(Node(u"C:")));
    // The computer node above the drives counts as a whole drive too, so it is refused in the same
    // way.
    EXPECT_TRUE(QuickStartWizard::WholeDrive(*Tree().Computer()));
}

TEST_F(QuickStartWizardTest, TrailingBackslashFindsTheFolderAndTheTextStaysAsTyped) {
    strings.Set(IDP_QSW_OTHER_USERS, u"'%s'");
    ASSERT_EQ(Next(IDD_QSW_SELECT_FOLDER, u"c:\\data\\private\\"), unsigned(IDD_QSW_METHOD));
    // The comparison is by address: lower case and a trailing backslash must lead to the very node
    // already in the tree, not to a second one. The step also selects that node there.
    EXPECT_EQ(wizard->Folder(), &Node(u"C:\\Data\\Private"));
    EXPECT_EQ(Tree().SelectedNode(), &Node(u"C:\\Data\\Private"));
    // Lookup and display are kept apart. The typed text is what the later pages and their prompts
    // show, even where the node's own path is spelled differently.
    EXPECT_EQ(wizard->FolderPath(), u"c:\\data\\private\\");
    EXPECT_EQ(wizard->FillPrompt(u"Restrict '%s':"), u"Restrict 'c:\\data\\private\\':");
}

TEST_F(QuickStartWizardTest, SelectFolderPageShowsTheFolderSelectedInTheTree) {
    Tree().SelectNode(&Node(u"C:\\Data\\Reports"));
    EXPECT_EQ(wizard->SelectFolderShown(), u"C:\\Data\\Reports");
    // With the computer node selected there is no folder to offer, so the page starts with an
    // empty text.
    Tree().SelectNode(Tree().Computer());
    EXPECT_EQ(wizard->SelectFolderShown(), u"");
}

TEST_F(QuickStartWizardTest, HistoryKeepsItsEntriesAcrossRuns) {
    ASSERT_EQ(Next(IDD_QSW_SELECT_FOLDER, u"C:\\Data\\Private"), unsigned(IDD_QSW_METHOD));
    ASSERT_EQ(Next(IDD_QSW_SELECT_FOLDER, u"C:\\Data\\Reports"), unsigned(IDD_QSW_METHOD));
    // A second run over the same profile.
    QuickStartWizard again(*wizardHost);
    // The new wizard shares only the host and its profile with the first one, so whatever it finds
    // in the history must have been stored there.
    again.Start();
    EXPECT_EQ(again.History().Load(),
              (std::vector<std::u16string>{u"C:\\Data\\Reports", u"C:\\Data\\Private"}));
    // Differs from a stored entry in case alone. The old entry is replaced and the new spelling
    // moves to the front, so the list still has two entries, not three.
    ASSERT_EQ(again.SelectFolderNext(u"c:\\data\\private"), WizardStep::Neighbour());
    EXPECT_EQ(again.History().Load(),
              (std::vector<std::u16string>{u"c:\\data\\private", u"C:\\Data\\Reports"}));
    // Adds 30 paths on top of the two stored. The list is cut at kMaxEntries and the newest stays
    // in front, which is the one made with i = 29.
    for (int i = 0; i < 30; ++i) again.History().Add(u"C:\\F" + ToU16(i));
    EXPECT_EQ(again.History().Load().size(), CSHistCB::kMaxEntries);
    EXPECT_EQ(again.History().Load().front(), u"C:\\F29");
}

TEST_F(QuickStartWizardTest, WelcomeStoresTheRunAtStartBitAndTurnsProtectionOff) {
    EXPECT_TRUE(wizard->RunAtStartChecked());
    wizardHost->protectionOn = true;
    prompts.Answer({0, IdCancel});  // the advisor's notice, then Cancel to the protection question
    // The option bit is stored in negative form, so an unchecked box sets it. It is stored even
    // though Cancel keeps the page: leaving Welcome isn't a condition for it.
    EXPECT_EQ(Next(IDD_QSW_WELCOME, {}, 0, false), unsigned(IDD_QSW_WELCOME));
    EXPECT_TRUE(wizardHost->opts.appOptions.IsOn(AppOpt::NoWizardAtStartup));
    EXPECT_FALSE(wizard->RunAtStartChecked());
    EXPECT_TRUE(wizardHost->protectionOn);
    EXPECT_EQ(prompts.AskedIds(), (std::vector<unsigned>{IDP_ADV_PRACTICE_FOLDER, IDP_QSW_PROTECTION_ON}));

    prompts.asked.clear();
    wizardHost->canDisable = false;
    // This time turning protection off fails in the host. The page stays, and the last message
    // says why.
    EXPECT_EQ(Next(IDD_QSW_WELCOME, {}, 0, true), unsigned(IDD_QSW_WELCOME));
    EXPECT_EQ(prompts.AskedIds().back(), unsigned(IDP_CANNOT_DISABLE_PROTECTION));

    wizardHost->canDisable = true;
    // Once the host can turn protection off, the same step goes on. The checked box has cleared
    // the bit that the first attempt set.
    EXPECT_EQ(Next(IDD_QSW_WELCOME, {}, 0, true), unsigned(IDD_QSW_SELECT_FOLDER));
    EXPECT_FALSE(wizardHost->protectionOn);
    EXPECT_FALSE(wizardHost->opts.appOptions.IsOn(AppOpt::NoWizardAtStartup));
}

TEST_F(QuickStartWizardTest, EnablePageChoices) {
    ASSERT_EQ(Next(IDD_QSW_SELECT_FOLDER, u"C:\\Data\\Private"), unsigned(IDD_QSW_METHOD));
    bool cancel = false;
    wizardHost->canToggle = false;
    // A refused toggle keeps the page, so the user can choose again. Protection stays off, which
    // is what lets the next attempt turn it on.
    EXPECT_EQ(wizard->EnableNext(IDC_QSW_ENABLE_YES, cancel), WizardStep::StayHere());
    wizardHost->canToggle = true;
    EXPECT_EQ(wizard->EnableNext(IDC_QSW_ENABLE_YES, cancel), WizardStep::Neighbour());
    EXPECT_TRUE(wizardHost->protectionOn);
    // Names its target page instead of asking for a neighbour, since the folder page lies several
    // steps back.
    EXPECT_EQ(wizard->EnableNext(IDC_QSW_ENABLE_AGAIN, cancel), WizardStep::GoTo(IDD_QSW_SELECT_FOLDER));
    EXPECT_EQ(wizard->FolderPath(), u"C:\\Data\\Private");  // the shared state remains
    EXPECT_EQ(wizard->EnableNext(IDC_QSW_ENABLE_AT_STARTUP, cancel), WizardStep::Neighbour());
    EXPECT_FALSE(cancel);
    // The step alone looks the same as a failed toggle. A caller has to read cancel to know that
    // the wizard should close.
    EXPECT_EQ(wizard->EnableNext(IDC_QSW_ENABLE_CLOSE, cancel), WizardStep::StayHere());
    EXPECT_TRUE(cancel);
    // Both toggles come from the "yes" radio, one refused and one done. The other radios leave
    // protection alone.
    EXPECT_EQ(wizardHost->toggles, 2);
}

TEST_F(QuickStartWizardTest, FinishStoresTheStartupBitAndStaysWhenRegistrationFails) {
    wizardHost->registered = true;
    // Only the registration was set here, not the option bit, so the radio shown follows what is
    // really registered.
    EXPECT_EQ(wizard->FinishRadioShown(), unsigned(IDC_QSW_STARTUP_YES));
    wizardHost->canRegister = false;
    EXPECT_EQ(wizard->FinishNext(IDC_QSW_STARTUP_NO), WizardStep::StayHere());
    EXPECT_FALSE(wizardHost->opts.appOptions.IsOn(AppOpt::EnableAtWindowsStartup));
    wizardHost->canRegister = true;
    // The same choice after a failure is a plain retry: nothing from the failed attempt stands in
    // its way, and this time the sheet closes.
    EXPECT_EQ(wizard->FinishNext(IDC_QSW_STARTUP_NO), WizardStep::CloseSheet());
    EXPECT_FALSE(wizardHost->registered);
    EXPECT_EQ(wizard->FinishRadioShown(), unsigned(IDC_QSW_STARTUP_NO));
    EXPECT_EQ(wizard->FinishNext(IDC_QSW_STARTUP_YES), WizardStep::CloseSheet());
    EXPECT_TRUE(wizardHost->opts.appOptions.IsOn(AppOpt::EnableAtWindowsStartup));
}

TEST_F(QuickStartWizardTest, CloseAsksOnTheMiddlePagesOnly) {
    prompts.Answer({IdNo});
    // The second argument is the state of the "run at start" box. On this page the answer to the
    // question decides: No keeps the wizard open, and Yes further down lets it close.
    EXPECT_FALSE(wizard->QueryClose(IDD_QSW_SELECT_FOLDER, true));
    EXPECT_EQ(prompts.AskedIds(), std::vector<unsigned>{IDP_QSW_CLOSE});
    prompts.Answer({IdYes});
    EXPECT_TRUE(wizard->QueryClose(IDD_QSW_ACCESS, true));

    prompts.asked.clear();
    // Welcome and finish close without a question and show an advisor's notice instead. Closing
    // from Welcome stores the unchecked box just as its Next does.
    EXPECT_TRUE(wizard->QueryClose(IDD_QSW_WELCOME, false));
    EXPECT_TRUE(wizardHost->opts.appOptions.IsOn(AppOpt::NoWizardAtStartup));
    EXPECT_TRUE(wizard->QueryClose(IDD_QSW_FINISH, true));
    EXPECT_TRUE(wizardHost->opts.appOptions.IsOn(AppOpt::NoWizardAtStartup));  // only Welcome stores it
    EXPECT_EQ(prompts.AskedIds(), (std::vector<unsigned>{IDP_ADV_WIZARD_AGAIN, IDP_ADV_WIZARD_AGAIN}));
    EXPECT_TRUE(prompts.asked[0].advisor);
}

TEST_F(QuickStartWizardTest, CancelAfterChoosingAFolderChangesNothing) {
    ASSERT_EQ(Next(IDD_QSW_SELECT_FOLDER, u"C:\\Data\\Private"), unsigned(IDD_QSW_METHOD));
    prompts.Answer({IdYes});
    EXPECT_TRUE(wizard->QueryClose(IDD_QSW_METHOD, true));
    // Picking a folder selects it in the tree, but that alone must not mark the document as
    // modified, store a value or touch protection.
    EXPECT_EQ(host.modified, 0);
    EXPECT_TRUE(Node(u"C:\\Data\\Private").Item().IsDefault());
    EXPECT_EQ(wizardHost->toggles, 0);
}

TEST_F(QuickStartWizardTest, DeclinedAdvisorWarningKeepsTheAttributePage) {
    // Hiding the documents folder asks the advisor first; going back keeps the page.
    ASSERT_EQ(Next(IDD_QSW_SELECT_FOLDER, u"C:\\Users\\admin\\Documents"), unsigned(IDD_QSW_METHOD));
    // Answering 0 to the advisor declines the change. The step must ask before it applies the
    // value, or the item would no longer be default afterwards.
    prompts.Answer({0});
    EXPECT_EQ(Next(IDD_QSW_VISIBILITY, {}, IDC_QSW_VIS_HIDDEN), unsigned(IDD_QSW_VISIBILITY));
    EXPECT_TRUE(Node(u"C:\\Users\\admin\\Documents").Item().IsDefault());
    EXPECT_FALSE(prompts.asked.empty());
}

// What the wizard leaves in the tree equals what the window's own commands leave.
class WizardMatchesWindowCommands : public ::testing::TestWithParam<bool> {};

// Holds what is compared after each of the two ways. modified is 0 or 1, not a count, so the ways
// may differ in how often they report a change.
struct TreeState {
    std::vector<std::uint8_t> item;
    bool bold;
    std::uint8_t image;
    std::uint8_t state;
    int modified;
};

TreeState StateOf(FolderTreeTestBase& base, FolderNode& node, RecordingHost& host) {
    std::vector<std::uint8_t> buffer(node.Item().SaveToBuffer());
    node.Item().SaveToBuffer(buffer);
    (void)base;
    // The comparison turns the count into 0 or 1. This is why the test below expects exactly 1
    // even if several steps modified the document.
    return {buffer, node.Bold(), node.Image(), node.StateImage(), host.modified > 0};
}

// Turns the fixture into something a test can create by itself, twice if needed. Test leaves
// TestBody abstract, so the empty override is what makes the class constructible.
class WizardRun : public QuickStartWizardTest {
public:
    void TestBody() override {}
    // Takes the path of the chosen method and checks each page on the way, so a wrong turn is
    // reported where it happens and not only as a difference in the final state.
    TreeState RunWizard(bool password) {
        EXPECT_EQ(Next(IDD_QSW_SELECT_FOLDER, u"C:\\Data\\Private"), unsigned(IDD_QSW_METHOD));
        if (password) {
            EXPECT_TRUE(wizard->SetUpPassword());
            EXPECT_EQ(Next(IDD_QSW_METHOD, {}, 0, true), unsigned(IDD_QSW_ENABLE));
        } else {
            EXPECT_EQ(Next(IDD_QSW_METHOD, {}, 0, false), unsigned(IDD_QSW_VISIBILITY));
            EXPECT_EQ(Next(IDD_QSW_VISIBILITY, {}, IDC_QSW_VIS_HIDDEN), unsigned(IDD_QSW_ACCESS));
            EXPECT_EQ(Next(IDD_QSW_ACCESS, {}, IDC_QSW_ACC_NO_ACCESS), unsigned(IDD_QSW_ENABLE));
        }
        return StateOf(*this, Node(u"C:\\Data\\Private"), host);
    }
    TreeState RunCommands(bool password) {
        // The window's commands act on the selected node, so the selection comes first. The wizard
        // makes that selection itself when the folder is chosen.
        Tree().SelectNode(&Node(u"C:\\Data\\Private"));
        if (password) {
            EXPECT_TRUE(commands->OnCommand(ID_LOCK_WITH_PASSWORD));
        } else {
            // Visibility before access, in the order of the wizard's pages, with the same two
            // values: hidden and no access.
            EXPECT_TRUE(commands->OnCommand(ID_PROTECT_HIDDEN));
            EXPECT_TRUE(commands->OnCommand(ID_PROTECT_NO_ACCESS));
        }
        return StateOf(*this, Node(u"C:\\Data\\Private"), host);
    }
};

TEST_P(WizardMatchesWindowCommands, SameTreeState) {
    // Each object has its own tree, prompts and host, so neither run sees the other's changes. The
    // framework calls SetUp only on the test object it creates, so these two rely on their
    // constructors alone.
    WizardRun byWizard;
    WizardRun byWindow;
    const TreeState a = byWizard.RunWizard(GetParam());
    const TreeState b = byWindow.RunCommands(GetParam());
    EXPECT_EQ(a.item, b.item);
    EXPECT_EQ(a.bold, b.bold);
    EXPECT_EQ(a.image, b.image);
    EXPECT_EQ(a.state, b.state);
    EXPECT_EQ(a.modified, b.modified);
    // Two runs that did nothing would also be equal. These two checks make sure that the folder
    // really was changed.
    EXPECT_TRUE(a.bold);
    EXPECT_EQ(a.modified, 1);
}

// Bool gives false and true: the attribute pages against the two protect commands, and the
// password against the lock command.
INSTANTIATE_TEST_SUITE_P(PasswordOrAttributes, WizardMatchesWindowCommands, ::testing::Bool());

}  // namespace
}  // namespace qv::test
