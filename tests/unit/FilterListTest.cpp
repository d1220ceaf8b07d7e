#include "lists/FilterList.h"
#include "lists/FilterListCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <deque>

#include "FakePrompts.h"
#include "base/Archive.h"
#include "lists/UserList.h"
#include "res/resource.h"
#include "support/UserRecords.h"

namespace qv {
namespace {

// The default filter rows as the string table holds them (tab-separated fields 0-10).
const std::pair<const unsigned, std::u16string> kDefaultRows[] = {
    {8001,
     u"\t9x\t0\tSystem files\tautoexec.bat;config.sys\t\tC:\\\t\t\t\tSet this filter to \"read-only\" to "
     u"restrict modifications to the system files."},
    {8002,
     u"\t\t0\tWindows files\tsystem.ini;protocol.ini\t\t%w\t\t\t\tSet this filter to \"read-only\" to "
     u"restrict modifications to the Windows system files."},
    {8003,
     u"\t\t0\tRestrict install\tSetup.exe;Install.exe;autorun.inf\t\tA:*;E:*\t\t\t\tAssign the \"no access\" "
     u"attribute to this filter to prevent running installation programs from the floppy disk (A:) and "
     u"CD-ROM (E:) (Change E: to your CD-ROM drive letter, if needed.)"},
    {8004,
     u"\t\t0\tRestrict run from Floppy\t*.exe;*.bat;*.com\t\tA:*\t\t\t\tAssign the \"no access\" attribute "
     u"to this filter to prevent running programs from the floppy disk. Other files may be copied to/from "
     u"the floppy."},
    {8005,
     u"\t\t0\tRun only allowed applications\t*.exe;*.bat;*.com\twinword.exe,excel.exe\t\t%w*,\r\n\"%h\"\r\n%"
     u"hs\t\t\tAssign the \"no access\" attribute to this filter to prevent running programs other than "
     u"those listed in the [Except for files] area."},
    {8006,
     u"\t\t0\tInternet Explorer data\t*\t\tC:\\Documents and Settings\\*\\Cookies;\r\n\"C:\\Documents and "
     u"Settings\\*\\Local Settings\\Temporary Internet Files\"\t\tiexplore\t\tAssign the \"full  access\" "
     u"attribute to this filter to ensure that Internet Explorer (iexplore) can always access its data."},
    {8007,
     u"\txx\t0\tFile Manager configuration file\twinfile.ini\t\t%w\t\twinfile\t\tSet this filter to \"full "
     u"access\" to ensure that File Manager (winfile) can always access its configuration file "
     u"(winfile.ini)."},
    {8008,
     u"\t9x\t0\tPhone Dialer configuration file\tdialer.ini\t\t%w\t\tdialer\t\tSet this filter to \"full "
     u"access\" to ensure that Phone Dialer (dialer) can always access its configuration file (dialer.ini)."},
    {8009,
     u"\t\t0\tIE Downloads\t*.exe;*.zip\t\t\"C:\\Documents and Settings\\*\\Local Settings\\Temporary "
     u"Internet Files\";\"C:\\Documents and Settings\\*\\Local Settings\\Temporary Internet "
     u"Files\\*\"\t\tiexplore\t\tAssign the \"no access\" attribute to this filter to stop Internet "
     u"Explorer (iexplore) from downloading .exe and .zip files from the Internet."},
};

// Counts how often each folder is asked for: on the real system every question costs.
struct Folders : ISystemFolders {
    // These first two folders bypass the counter. The other four are the ones that the
    // placeholders %w, %s, %h and %hs stand for.
    std::u16string CommonAppData() const override { return {}; }
    std::u16string Documents() const override { return {}; }
    std::u16string WindowsFolder() const override { return Asked("windows", u"C:\\WINDOWS"); }
    std::u16string SystemFolder() const override { return Asked("system", u"C:\\WINDOWS\\system32"); }
    std::u16string ProgramFolder() const override { return Asked("program", u"C:\\Program Files\\App"); }
    std::u16string ProgramFolderShort() const override { return Asked("short", u"C:\\PROGRA~1\\App"); }

    std::u16string Asked(const std::string& name, std::u16string folder) const {
        ++asked[name];
        return folder;
    }
    // Mutable because the interface's questions are const, yet each one must be counted.
    mutable std::map<std::string, int> asked;
};

struct Dialogs : IFilterDialogs {
    bool confirm = true;
    FilterTexts shown;
    std::u16string newApplyFiles = u"*.doc";
    // Keeps what the list offered, then puts its own file pattern in before it returns the answer.
    // The texts are therefore changed even on cancel, and the list has to go by the return value.
    bool EditProperties(FilterTexts& texts) override {
        shown = texts;
        texts[ColApplyFiles] = newApplyFiles;
        return confirm;
    }
    // Writes to the default entry, user 0, whatever user is current.
    bool EditAttributes(const std::u16string&, FilterItemData& item) override {
        item.SetUserAttr(0, AccessNone, 0);
        return confirm;
    }
};

// The list asks for the user again as it works, so a test can change this field after the list is
// built.
struct Current : ICurrentUser {
    std::uint16_t user = 0;
    std::uint16_t CurrentUser() const override { return user; }
};

// Logs the calls whose order or presence the tests check. Row changes, selection changes and
// freezing are ignored, so an edit in place leaves the log empty.
struct View : IFilterListView {
    std::vector<std::string> log;
    void RowInserted(std::size_t p) override { log.push_back("insert " + std::to_string(p)); }
    void RowChanged(std::size_t) override {}
    void RowDeleted(std::size_t p) override { log.push_back("delete " + std::to_string(p)); }
    void ColumnsReset(bool) override {}
    void SelectionChanged(std::optional<std::size_t>, bool) override {}
    void RenameRequested(std::size_t p) override { log.push_back("rename " + std::to_string(p)); }
    bool StartLabelEdit(std::size_t p) override {
        log.push_back("edit " + std::to_string(p));
        return editStarts;
    }
    void FinishLabelEdit() override { log.push_back("finish"); }
    // Answers StartLabelEdit. Set to false, it plays a control that declines to start editing.
    bool editStarts = true;
    void Freeze(bool) override {}
    void ShowWait(bool on) override { log.push_back(on ? "wait" : "wait over"); }
};

FilterTexts Texts(std::u16string name) {
    FilterTexts t;
    t[ColName] = std::move(name);
    return t;
}

class FilterListTest : public testing::Test {
protected:
    // Each test gets its own string table, so rows such as 8010 can be added without reaching
    // other tests. String 1057 is the name given to a newly created filter.
    FilterListTest() {
        for (const auto& [id, text] : kDefaultRows) strings.Set(id, text);
        strings.Set(1057, u"New Filter");
        list.SetView(&view);
    }

    std::vector<std::u16string> Names() const {
        std::vector<std::u16string> names;
        for (std::size_t i = 0; i < list.Count(); ++i) names.push_back(list.GetFilterRow(i)->texts[ColName]);
        return names;
    }
    // Filters "a", "b", "c", ... with nothing set.
    void Fill(std::initializer_list<const char16_t*> names) {
        // The log is cleared so that a test sees only what it causes itself. The change counter is
        // not, because adding rows this way does not count as a change.
        for (auto n : names) list.SetFilterRow(true, FilterList::kAtEnd, nullptr, Texts(n));
        view.log.clear();
    }
    // The row must exist, as nothing is checked here. After a move, ask again by position, since
    // another filter may stand there.
    FilterItemData& Item(std::size_t p) { return *list.GetFilterRow(p)->item; }

    test::FakeStrings strings;
    test::FakePrompts prompts{strings};
    Folders folders;
    Dialogs dialogs;
    Current current;
    View view;
    int modified = 0;
    SystemVersion system;
    // Declared last because it is built from the members above, which must exist before it and
    // outlive it.
    FilterList list{{prompts, folders, dialogs, current, system, [this] { ++modified; }}};
};

// The second field of a row says which systems it is for. An empty tag loads everywhere, NT needs
// winNT, and 2k needs both flags, while the 9x and xx rows are left out in all three cases here.
// Six of the nine standard rows remain, and rows 8012 and 8013 must add nothing.
TEST_F(FilterListTest, DefaultFiltersFollowTheSystemTags) {
    strings.Set(8010, u"\tNT\t3abc\tNT only");
    strings.Set(8011, u"\t2k\t\t2K only");
    strings.Set(8012, u"x\t\t0\tfield 0 not empty");
    strings.Set(8013, u"");
    struct Case {
        const char* name;
        SystemVersion system;
        std::vector<std::u16string> extra;
    };
    const Case cases[] = {
        {"NT family", {true, false}, {u"NT only"}},
        {"Windows 2000", {true, true}, {u"NT only", u"2K only"}},
        {"other family", {false, false}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int changed = 0;
        FilterList filters({prompts, folders, dialogs, current, c.system, [&] { ++changed; }});
        filters.LoadDefaultFilters(false);
        std::vector<std::u16string> expected = {u"Windows files",
                                                u"Restrict install",
                                                u"Restrict run from Floppy",
                                                u"Run only allowed applications",
                                                u"Internet Explorer data",
                                                u"IE Downloads"};
        expected.insert(expected.end(), c.extra.begin(), c.extra.end());
        std::vector<std::u16string> names;
        for (std::size_t i = 0; i < filters.Count(); ++i)
            names.push_back(filters.GetFilterRow(i)->texts[ColName]);
        EXPECT_EQ(names, expected);
        // One report covers the whole loading, not one for each row.
        EXPECT_EQ(changed, 1);
        if (c.system.winNT) {
            // Position 6 is the first one after the six common rows. Its third field is 3abc, of
            // which the leading 3 is taken as the access for user 0. The row ends after its name,
            // so the missing fields, comments among them, come out empty.
            const FilterRow& nt = *filters.GetFilterRow(6);
            EXPECT_EQ(nt.item->GetUserAttr(0), (AttrPair{3, 0}));
            EXPECT_EQ(nt.Icon(), 3);
            EXPECT_EQ(nt.texts[ColComments], u"");
        }
    }
}

TEST_F(FilterListTest, DefaultRowTextsAndTheFolderExpansion) {
    list.LoadDefaultFilters(false);
    ASSERT_EQ(list.Count(), 6u);
    // The 9x row is skipped, so the Windows files row comes first. Its access field is 0, which
    // leaves the item in its default state.
    const FilterRow& windows = *list.GetFilterRow(0);
    EXPECT_EQ(windows.texts[ColApplyFiles], u"system.ini;protocol.ini");
    EXPECT_EQ(windows.texts[ColApplyFolders], u"C:\\WINDOWS");
    EXPECT_TRUE(windows.item->IsDefault());
    const FilterRow& allowed = *list.GetFilterRow(3);
    EXPECT_EQ(allowed.texts[ColExceptFiles], u"winword.exe,excel.exe");
    // The star, the quotes and the line breaks around the placeholders have to survive. For
    // example, %w* becomes C:\WINDOWS* with the star still attached.
    EXPECT_EQ(allowed.texts[ColExceptFolders],
              u"C:\\WINDOWS*,\r\n\"C:\\Program Files\\App\"\r\nC:\\PROGRA~1\\App");
    EXPECT_EQ(allowed.texts[ColComments].substr(0, 10), u"Assign the");
}

TEST(ExpandFolderTexts, ReplacesInOrderAndOnlyThePlaceholders) {
    Folders folders;
    // %hs has to be handled before %h, of which it is a longer form. Otherwise %hs would turn into
    // the long program folder followed by a stray s. The unknown %x stays as it is.
    EXPECT_EQ(ExpandFolderTexts(u"%hs|%h|%w|%s|%x", folders),
              u"C:\\PROGRA~1\\App|C:\\Program Files\\App|C:\\WINDOWS|C:\\WINDOWS\\system32|%x");
}

TEST(ExpandFolderTexts, AsksOnlyForTheFoldersTheTextNames) {
    Folders folders;
    EXPECT_EQ(ExpandFolderTexts(u"winfile.ini", folders), u"winfile.ini");
    EXPECT_TRUE(folders.asked.empty());
    EXPECT_EQ(ExpandFolderTexts(u"%w\\x", folders), u"C:\\WINDOWS\\x");
    EXPECT_EQ(folders.asked, (std::map<std::string, int>{{"windows", 1}}));
}

// The added row names all four folders twice, and the standard rows use three of them as well. One
// question for each folder shows that the answers are shared across the rows of one loading.
TEST_F(FilterListTest, LoadingTheDefaultFiltersAsksForEachFolderOnce) {
    strings.Set(8010, u"\t\t0\tMore\t\t\t%w;%s;%h;%hs\t%w;%s;%h;%hs");
    list.LoadDefaultFilters(false);
    ASSERT_EQ(list.Count(), 7u);
    EXPECT_EQ(list.GetFilterRow(6)->texts[ColExceptFolders],
              u"C:\\WINDOWS;C:\\WINDOWS\\system32;C:\\Program Files\\App;C:\\PROGRA~1\\App");
    EXPECT_EQ(folders.asked,
              (std::map<std::string, int>{{"program", 1}, {"short", 1}, {"system", 1}, {"windows", 1}}));
    // A later loading asks again: the folders are not kept beyond one loading.
    list.LoadDefaultFilters(false);
    EXPECT_EQ(folders.asked["windows"], 2);
}

TEST_F(FilterListTest, EmptyNamesAreRefusedSoNoFilterIsLostBySaving) {
    Fill({u"a", u"b", u"c"});
    list.SelectFilter(1, false);
    ASSERT_TRUE(list.OnCommand(ID_FILTER_RENAME));
    EXPECT_TRUE(list.EditingLabel());
    // An empty name is refused, but the edit still ends, so the list does not stay in editing
    // state.
    EXPECT_FALSE(list.EndRename(std::u16string()));
    EXPECT_FALSE(list.EditingLabel());
    EXPECT_FALSE(list.SetFilterRow(true, 0, nullptr, Texts(u"")));
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"a", u"b", u"c"}));
    // The three rows from Fill are included in this count, so adding rows without a command
    // reports no change either.
    EXPECT_EQ(modified, 0);

    // Gives the last row a value for user 4. Finding it after loading shows that no row was
    // dropped or shifted on the way.
    Item(2).SetUserAttr(4, AccessReadOnly, 0);
    MemFile file;
    ArchiveWriter w(file);
    list.StoreSection(w);
    ArchiveReader r(file.Bytes());
    FilterList loaded({prompts, folders, dialogs, current, system, nullptr});
    loaded.LoadSection(r, 1537);
    // Loading must use up exactly the bytes that storing wrote, no fewer.
    EXPECT_TRUE(r.AtEnd());
    ASSERT_EQ(loaded.Count(), 3u);
    EXPECT_EQ(loaded.GetFilterRow(1)->texts[ColName], u"b");
    EXPECT_EQ(loaded.GetFilterRow(2)->item->GetUserAttr(4), (AttrPair{2, 0}));
}

TEST_F(FilterListTest, RenameTakesAConfirmedNameAndKeepsTheOldOneOnCancel) {
    Fill({u"a", u"b"});
    list.SelectFilter(0, false);
    list.OnCommand(ID_FILTER_RENAME);
    EXPECT_EQ(view.log, std::vector<std::string>{"edit 0"});
    // No name at all means that the edit was cancelled, unlike the empty name, which was typed and
    // is refused. Neither counts as a change, so the counter below reaches 1 from the second edit
    // alone.
    EXPECT_FALSE(list.EndRename(std::nullopt));
    EXPECT_EQ(Names()[0], u"a");
    list.BeginRename();
    EXPECT_TRUE(list.EndRename(u"renamed"));
    EXPECT_EQ(Names()[0], u"renamed");
    EXPECT_EQ(modified, 1);
}

// The edit runs only when the control started it; Properties during an edit ends the edit first.
TEST_F(FilterListTest, RenameFollowsTheControl) {
    Fill({u"a", u"b"});
    list.SelectFilter(0, false);
    view.editStarts = false;
    list.OnCommand(ID_FILTER_RENAME);
    EXPECT_FALSE(list.EditingLabel());
    view.editStarts = true;
    list.OnCommand(ID_FILTER_RENAME);
    EXPECT_TRUE(list.EditingLabel());
    // Drops the entries of the two start attempts, so the first entry is what Properties does
    // first.
    view.log.clear();
    list.OnCommand(ID_FILTER_PROPERTIES);
    ASSERT_FALSE(view.log.empty());
    EXPECT_EQ(view.log.front(), "finish");
}

TEST_F(FilterListTest, DamagedSectionLeavesAnEmptyList) {
    Fill({u"a"});
    MemFile file;
    ArchiveWriter w(file);
    list.StoreSection(w);
    std::vector<std::uint8_t> bytes = file.Bytes();
    // Cutting the last six bytes lets the reading start normally and then run out of data.
    bytes.resize(bytes.size() - 6);
    ArchiveReader r(bytes);
    FilterList loaded({prompts, folders, dialogs, current, system, nullptr});
    // The row already there shows that a failed loading drops the old contents too. Neither old
    // rows nor half of the new ones may remain.
    loaded.SetFilterRow(true, 0, nullptr, Texts(u"old"));
    EXPECT_THROW(loaded.LoadSection(r, 1537), ArchiveError);
    EXPECT_EQ(loaded.Count(), 0u);
}

TEST(FilterRow, IconOfAnAccessAbove3IsBounded) {
    FilterRow row{{}, std::make_unique<FilterItemData>()};
    // Icons follow the access value, so values beyond 3 would point past the last one. Both the
    // first value above the range and the largest byte must give 3.
    for (const std::uint8_t access : {std::uint8_t{4}, std::uint8_t{0xFF}}) {
        row.item->SetEffective(access, 0);
        EXPECT_EQ(row.Icon(), 3) << int(access);
    }
}

// A missing selection turns Properties into New. A new row goes in before the selected one, or at
// the end if there is none, and its name is opened for renaming straight away. An empty changedRow
// stands for a cancelled dialog, which must leave the names, the log and the counter alone.
TEST_F(FilterListTest, EditFilter) {
    struct Case {
        const char* name;
        std::optional<std::size_t> selected;
        bool isNew;
        bool confirm;
        std::vector<std::u16string> names;
        std::optional<std::size_t> changedRow;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"new without selection appends and renames",
         std::nullopt,
         true,
         true,
         {u"a", u"b", u"c", u"New Filter"},
         3,
         {"insert 3", "rename 3"}},
        {"new with the third selected inserts before it",
         2,
         true,
         true,
         {u"a", u"b", u"New Filter", u"c"},
         2,
         {"insert 2", "rename 2"}},
        {"properties without selection is a new",
         std::nullopt,
         false,
         true,
         {u"a", u"b", u"c", u"New Filter"},
         3,
         {"insert 3", "rename 3"}},
        {"properties rewrites the row in place", 1, false, true, {u"a", u"b", u"c"}, 1, {}},
        {"cancel changes nothing", 1, false, false, {u"a", u"b", u"c"}, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilterList filters({prompts, folders, dialogs, current, system, [this] { ++modified; }});
        for (auto n : {u"a", u"b", u"c"}) filters.SetFilterRow(true, FilterList::kAtEnd, nullptr, Texts(n));
        filters.SetView(&view);
        // The view and the counter are shared by all cases, so both are reset here, after the rows
        // are in.
        view.log.clear();
        modified = 0;
        if (c.selected) filters.SelectFilter(*c.selected, false);
        dialogs.confirm = c.confirm;
        EXPECT_EQ(filters.EditFilter(c.isNew), c.confirm);
        std::vector<std::u16string> names;
        for (std::size_t i = 0; i < filters.Count(); ++i)
            names.push_back(filters.GetFilterRow(i)->texts[ColName]);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(view.log, c.log);
        EXPECT_EQ(modified, c.changedRow ? 1 : 0);
        if (c.changedRow) {
            EXPECT_EQ(filters.GetFilterRow(*c.changedRow)->texts[ColApplyFiles], u"*.doc");
            // The new or edited row is the selected one afterwards, so a following command acts on
            // it.
            EXPECT_EQ(filters.SelectedFilter(), c.changedRow);
        }
    }
}

TEST_F(FilterListTest, DeleteFilter) {
    struct Case {
        std::vector<const char16_t*> rows;
        std::size_t selected;
        int answer;
        std::vector<std::u16string> names;
        std::optional<std::size_t> selectedAfter;
    };
    // After a deletion the selection stays at the same position, or moves to the new last row if
    // that position is gone. With a, b and c, deleting position 2 selects 1, and deleting position
    // 0 keeps 0, which is now b. Deleting the only row leaves no selection.
    const Case cases[] = {
        {{u"a", u"b", u"c"}, 2, IdYes, {u"a", u"b"}, 1},
        {{u"a", u"b", u"c"}, 0, IdYes, {u"b", u"c"}, 0},
        {{u"a"}, 0, IdYes, {}, std::nullopt},
        {{u"a", u"b"}, 0, IdNo, {u"a", u"b"}, 0},
    };
    for (const auto& c : cases) {
        FilterList filters({prompts, folders, dialogs, current, system, nullptr});
        for (auto n : c.rows) filters.SetFilterRow(true, FilterList::kAtEnd, nullptr, Texts(n));
        filters.SelectFilter(c.selected, false);
        // The prompts are shared by the cases, so earlier questions are dropped. One answer is
        // added for each case and one question uses it up, which keeps the script in step.
        prompts.asked.clear();
        prompts.Answer({c.answer});
        filters.OnCommand(ID_FILTER_DELETE);
        ASSERT_EQ(prompts.AskedIds(), std::vector<unsigned>{7028});
        EXPECT_EQ(prompts.asked[0].style, unsigned{MbYesNo | MbIconQuestion});
        std::vector<std::u16string> names;
        for (std::size_t i = 0; i < filters.Count(); ++i)
            names.push_back(filters.GetFilterRow(i)->texts[ColName]);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(filters.SelectedFilter(), c.selectedAfter);
    }
}

TEST_F(FilterListTest, MoveKeepsValuesAndIconButNotTheBlocks) {
    Fill({u"a", u"b", u"c"});
    // The icon is worked out for the current user, so the value set below for user 2 is the one it
    // has to show after the move.
    current.user = 2;
    Item(1).SetUserAttr(2, AccessNone, 0);
    // Gives the row a reserved block, which must be gone after the move although the access values
    // come along.
    Item(1).FilterReserved().Alloc(4);
    list.SelectFilter(1, false);
    ASSERT_TRUE(list.OnCommand(ID_FILTER_MOVE_UP));
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"b", u"a", u"c"}));
    EXPECT_EQ(list.SelectedFilter(), 0u);
    EXPECT_EQ(Item(0).GetUserAttr(2), (AttrPair{3, 0}));
    EXPECT_EQ(list.GetFilterRow(0)->Icon(), 3);
    EXPECT_TRUE(Item(0).FilterReserved().IsEmpty());
    EXPECT_FALSE(list.UpdateCommand(ID_FILTER_MOVE_UP)->enabled);
    EXPECT_TRUE(list.UpdateCommand(ID_FILTER_MOVE_DOWN)->enabled);
    // False asks for a move up, which the first row cannot make. The call has to refuse by itself
    // and not rely on the disabled command.
    EXPECT_FALSE(list.MoveFilter(false));
    list.SelectFilter(2, false);
    EXPECT_FALSE(list.UpdateCommand(ID_FILTER_MOVE_DOWN)->enabled);
}

// A toggle takes back its own value and otherwise sets it: toggling read-only turns 2 into 0,
// while toggling no access turns 2 into 3. The protect commands set their value whatever was there
// before, so 2 stays 2.
TEST_F(FilterListTest, AccessCommandsSetOrToggleTheCurrentUsersValue) {
    struct Case {
        unsigned command;
        std::uint8_t before, after;
    };
    const Case cases[] = {
        {ID_TOGGLE_READ_ONLY, 2, 0},       {ID_PROTECT_READ_ONLY, 2, 2}, {ID_TOGGLE_NO_ACCESS, 2, 3},
        {ID_PROTECT_ACCESS_DEFAULT, 3, 0}, {ID_PROTECT_FULL, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        FilterList filters({prompts, folders, dialogs, current, system, [this] { ++modified; }});
        filters.SetFilterRow(true, 0, nullptr, Texts(u"a"));
        current.user = 1;
        // User 0 gets full access so that the fallback can be seen. When user 1 ends up with 0,
        // the icon shows this value.
        filters.GetFilterRow(0)->item->SetUserAttr(0, AccessFull, 0);
        filters.GetFilterRow(0)->item->SetUserAttr(1, c.before, 0);
        EXPECT_FALSE(filters.UpdateCommand(c.command));  // no selection: left alone
        filters.SelectFilter(0, false);
        modified = 0;
        ASSERT_TRUE(filters.OnCommand(c.command));
        EXPECT_EQ(filters.GetFilterRow(0)->item->GetUserAttr(1).access, c.after);
        EXPECT_EQ(filters.GetFilterRow(0)->Icon(), c.after ? c.after : std::uint8_t{AccessFull});
        // One change is reported even where the value stays the same, as in the case from 2 to 2.
        EXPECT_EQ(modified, 1);
        const auto state = filters.UpdateCommand(c.command);
        ASSERT_TRUE(state);
        EXPECT_TRUE(state->enabled);
    }
}

TEST_F(FilterListTest, CommandStates) {
    Fill({u"a", u"b"});
    EXPECT_TRUE(list.UpdateCommand(ID_FILTER_NEW)->enabled);
    EXPECT_FALSE(list.UpdateCommand(ID_FILTER_PROPERTIES)->enabled);
    EXPECT_FALSE(list.UpdateCommand(ID_EDIT_CLEAR)->enabled);
    list.SelectFilter(1, false);
    // A value of 0 for user 3 leaves nothing to reset, so the command stays disabled. The value 1
    // set further down enables it.
    Item(1).SetUserAttr(3, 0, 0);
    EXPECT_FALSE(list.UpdateCommand(ID_EDIT_CLEAR)->enabled);
    // The list also supplies the menu text here, since clearing means resetting the filter.
    EXPECT_EQ(list.UpdateCommand(ID_EDIT_CLEAR)->text, u"&Reset Filter\tCtrl+R");
    Item(1).SetUserAttr(3, 1, 0);
    EXPECT_TRUE(list.UpdateCommand(ID_EDIT_CLEAR)->enabled);
    EXPECT_TRUE(
        list.UpdateCommand(ID_PROTECT_ACCESS_DEFAULT)->checked);  // the current user 0 has none of his own
    EXPECT_FALSE(list.UpdateCommand(ID_TOGGLE_EMPTY)->enabled);
    // A command that is not the list's own gives no state at all, which differs from a disabled
    // state, and OnCommand returns false for it.
    EXPECT_FALSE(list.UpdateCommand(34007));
    EXPECT_FALSE(list.OnCommand(34007));
    ASSERT_TRUE(list.OnCommand(ID_EDIT_CLEAR));
    // Resetting removes the values of users other than the current one too: the value belonged to
    // user 3, while user 0 is current.
    EXPECT_TRUE(Item(1).IsDefault());
}

TEST(FilterContextMenu, FullFromTheKeyboardAndOnTheNameOnly) {
    const struct {
        FilterMenuPlace place;
        bool full;
    } cases[] = {
        {FilterMenuPlace::Keyboard, true},
        {FilterMenuPlace::NameLabel, true},
        {FilterMenuPlace::OtherCell, false},
    };
    for (const auto& c : cases) EXPECT_EQ(FilterContextMenuIsFull(c.place), c.full) << int(c.place);
}

TEST_F(FilterListTest, ContextMenuItemsFollowTheSelection) {
    Fill({u"a", u"b"});
    EXPECT_TRUE(FilterContextMenuItems(list).empty());
    list.SelectFilter(1, false);
    const std::vector<FolderMenuItem> items = FilterContextMenuItems(list);
    // This table and the one for the texts are parallel, so position i in both describes the same
    // menu item. Items with command 0 carry string 0 and must be enabled too.
    const unsigned commands[] = {
        0, ID_FILTER_NEW, ID_FILTER_RENAME, ID_FILTER_DELETE, ID_FILTER_PROPERTIES, 0, ID_MODIFY_ATTRIBUTES};
    const unsigned texts[] = {0, IDS_MENU_NEW,       IDS_MENU_RENAME, IDS_MENU_DELETE, IDS_MENU_PROPERTIES,
                              0, IDS_MENU_ATTRIBUTES};
    // Stops the test if the sizes differ, since the loop would then index past the end of the
    // tables.
    ASSERT_EQ(items.size(), std::size(commands));
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].command, commands[i]) << i;
        EXPECT_EQ(items[i].stringId, texts[i]) << i;
        EXPECT_TRUE(items[i].enabled) << i;
    }
}

TEST_F(FilterListTest, ResetListAsksFirst) {
    Fill({u"mine"});
    // Two answers for the two commands below: the first keeps the user's row, and the second lets
    // the defaults replace it.
    prompts.Answer({IdNo, IdYes});
    list.OnCommand(ID_FILTER_RESET_LIST);
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"mine"});
    EXPECT_EQ(std::count(view.log.begin(), view.log.end(), "wait"), 0) << "no wait after No";
    view.log.clear();
    list.OnCommand(ID_FILTER_RESET_LIST);
    EXPECT_EQ(list.Count(), 6u);
    // The wait cursor shows from before the first row goes until the last default row is in.
    ASSERT_FALSE(view.log.empty());
    EXPECT_EQ(view.log.front(), "wait");
    EXPECT_EQ(view.log.back(), "wait over");
    // A single wait spans both the removal and the loading. A second one in between would show
    // here.
    EXPECT_EQ(std::count(view.log.begin(), view.log.end(), "wait"), 1);
    // Six default rows go in at positions 0 to 5, so this entry marks the last of them.
    EXPECT_EQ(std::count(view.log.begin(), view.log.end(), "insert 5"), 1);
    EXPECT_EQ(prompts.AskedIds(), (std::vector<unsigned>{7031, 7031}));
    EXPECT_EQ(prompts.asked[0].style, unsigned{MbYesNo | MbIconExclamation});
}

TEST_F(FilterListTest, UserListReachesTheFiltersThroughTheStore) {
    Fill({u"a"});
    UserList users([] {});
    // Once added as a store, the list is told of user changes and adjusts its own records to them.
    users.AddStore(list);
    users.AppendUser(u"A", 1, {});
    users.AppendUser(u"B", 2, {});
    Item(0).SetUserAttr(0, AccessReadOnly, 0);
    Item(0).SetUserAttr(1, AccessNone, 0);
    Item(0).SetUserAttr(2, AccessFull, 0);
    struct Editor : IUserListEditor {
        void ShowWait(bool) override {}
        bool Edit(const std::vector<UserMgrItem>& in, std::vector<UserMgrItem>& out) override {
            // Returns B alone, passing on the reference it came with. The reference tells the user
            // list that this is the old user 2 moving up to number 1, and not a new user.
            out = {{u"B", in[1].reference}};
            return true;
        }
    } editor;
    ASSERT_TRUE(users.ModifyUserList(editor));
    // The values of A are dropped, and B's full access, stored for user 2, is now found under user
    // 1. The default entry is not among these records.
    EXPECT_EQ(Records(Item(0)), (std::vector<UserAttr>{{1, 1, 0}}));

    // Copying the Default entry to user 1 gives him the default entry's own values.
    current.user = 1;
    list.CopyUserInFilters(0, 1);
    EXPECT_EQ(Item(0).GetUserAttr(1), (AttrPair{2, 0}));
    EXPECT_EQ(list.GetFilterRow(0)->Icon(), 2);
    // User 1 held the last record besides the default entry, so none may be left afterwards.
    list.ResetUserInFilters(1, true);
    EXPECT_FALSE(Item(0).HasUserRecords());
}

}  // namespace
}  // namespace qv
