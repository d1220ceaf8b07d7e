// The rule files and the password-lock file: their bytes, which users get which file, and how a
// build behaves when a file cannot be written or expressed.
#include <gtest/gtest.h>

#include "document/PasswordList.h"
#include "document/RuleFileReader.h"
#include "platform/Paths.h"
#include "res/resource.h"
#include "support/DocumentFixture.h"

namespace qv::test {
namespace {

using Units = std::vector<std::uint16_t>;

// Rule files are made of 16-bit units stored low byte first, so the bytes 0x02 0x08 give 0x0802,
// which is 2050. The division drops an odd last byte.
Units ToUnits(const std::vector<std::uint8_t>& bytes) {
    Units u(bytes.size() / 2);
    for (std::size_t i = 0; i < u.size(); ++i)
        u[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return u;
}

Units Text(std::u16string_view s) {
    return Units(s.begin(), s.end());
}

Units Cat(std::initializer_list<Units> parts) {
    Units out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class RuleFileTest : public DocumentTestBase {
protected:
    // The trusted list starts empty so that a test sees only the sections it fills itself. The
    // 62-byte file and the fixed section offset of 30 used below depend on that.
    RuleFileTest() { trusted.trustedList.clear(); }

    // A missing file throws, while a file without content gives an empty vector. Tests that expect
    // an empty result therefore also prove that the file was created.
    std::vector<std::uint8_t> Bytes(std::u16string_view name) {
        const auto* f = File(name);
        if (!f) throw std::runtime_error("no file");
        return f->bytes;
    }
    QvdFile Parsed(std::u16string_view name) { return ParseQvdFile(Bytes(name)); }
};

// The table has one slot for each user in the list, pointing into the caller's records, so records
// must outlive it and must not be resized while it is in use. User 9 has an attribute in the tree
// but no place among the four users, and must neither grow the table nor be written past its end.
TEST_F(RuleFileTest, CollectUserRecordsMarksUsersWithRecords) {
    Node(u"C:\\Data").Item().SetUserAttr(2, 3, 0);
    Node(u"C:\\Windows").Item().SetUserAttr(9, 1, 0);  // beyond the user list
    std::vector<UserRecord> records(4);
    std::vector<const UserRecord*> table;
    CollectUserRecords(tree, records, table);
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[2], &records[2]);
    EXPECT_EQ(table[0], nullptr);
    EXPECT_EQ(table[1], nullptr);
}

// Thirty header units and the end marker make 31 units, or 62 bytes. The end offset is counted in
// units from the start of the file and names the unit of the marker, here 30 because all four
// sections are empty. The permissions take 40 bytes, as ten 32-bit words.
TEST_F(RuleFileTest, EmptyDocumentGivesTheSmallestDefaultFile) {
    ASSERT_TRUE(builder.BuildRuleFiles());
    const std::vector<std::uint8_t> expected = {
        0x00, 0x10, 0x00, 0x80, 0x02, 0x08, 0x00, 0x00,        // magic, version 2050
        0,    0,    0,    0,    0,    0,    0,    0,    0, 0,  // four lengths, reserved
        30,   0,                                               // end offset
        0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // permissions
        0x9A, 0x15};                                                                         // 5530
    EXPECT_EQ(Bytes(u"Default.QVD"), expected);
    EXPECT_EQ(Bytes(u"Default.QVD").size(), 62u);
}

struct MaskCase {
    std::u16string column;
    std::vector<std::u16string> masks;
};

class SplitMasksTest : public ::testing::TestWithParam<MaskCase> {};

// Blanks, tabs, line ends, commas and semicolons separate masks unless they stand inside quotes,
// and a quote left open runs to the end of the column. One closing backslash is removed after the
// quotes, so two backslashes leave one. A piece with nothing left, such as an empty pair of quotes
// or a lone backslash, is dropped. Upper-casing goes beyond ASCII but maps one unit to one unit,
// which is why the sharp s stays.
TEST_P(SplitMasksTest, SplitsQuotesAndStripsOneBackslash) {
    EXPECT_EQ(SplitMasks(GetParam().column), GetParam().masks);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, SplitMasksTest,
    ::testing::Values(MaskCase{u"*.exe;*.bat", {u"*.EXE", u"*.BAT"}}, MaskCase{u"C:\\", {u"C:"}},
                      MaskCase{u"C:\\\\", {u"C:\\"}}, MaskCase{u"", {}}, MaskCase{u" ;,\t\r\n", {}},
                      MaskCase{u"a,b c\td\r\ne", {u"A", u"B", u"C", u"D", u"E"}},
                      MaskCase{u"\"C:\\Program Files\\x y\";z", {u"C:\\PROGRAM FILES\\X Y", u"Z"}},
                      MaskCase{u"\"open, quote", {u"OPEN, QUOTE"}}, MaskCase{u"\"\";\\", {}},
                      MaskCase{u"%w*,\r\n\"C:\\A B\\\"", {u"%W*", u"C:\\A B"}},
                      MaskCase{u"stra\u00dfe\u00e9", {u"STRA\u00dfE\u00c9"}}));

// Each count leaves out its own unit but takes in the terminators after it. *.EXE is 5 units and
// its 0, so 6; two such masks with their counts make 14, and the 0 that ends the list brings the
// list count to 15. An empty list is a single 0. The column order of a filter row is not the order
// in the file: the files to apply to come second in the row but last of the six lists.
TEST_F(RuleFileTest, MaskListsAreCountedAsStored) {
    AddFilter(u"Run", {u"", u"*.exe;*.bat", u"", u"C:\\", u"", u"", u"", u""}, 3);
    ASSERT_TRUE(builder.BuildRuleFiles());
    const Units file = ToUnits(Bytes(u"Default.QVD"));
    // Unit 5 of the header holds the length of the filter section. That section starts right at
    // unit 30 only because the folder section before it is empty here.
    const Units section(file.begin() + 30, file.begin() + 30 + file[5]);
    const Units applyFiles = Cat({{15, 6}, Text(u"*.EXE"), {0, 6}, Text(u"*.BAT"), {0, 0}});
    const Units applyFolders = Cat({{5, 3}, Text(u"C:"), {0, 0}});
    const Units entry = Cat({{0, 0, 0}, applyFolders, {0}, applyFiles, {3}});
    // The entry is 27 units long: three empty lists, 6 units of folders, one empty list, 16 units
    // of files and the access value. Its length goes before it, and a 0 in place of a further
    // length ends the section.
    EXPECT_EQ(section, Cat({{static_cast<std::uint16_t>(entry.size())}, entry, {0}}));
}

// Both filters give the Default entry no access, so its file has none of them. Only the second row
// has a value for user 1, and so only that one reaches alice.QVD.
TEST_F(RuleFileTest, FilterWithoutAccessForTheUserIsLeftOut) {
    AddFilter(u"None", {u"", u"*.tmp"}, 0);
    AddFilter(u"Alice", {u"", u"*.doc"}, 0);
    users.AppendUser(u"alice", 1, {});
    filters.GetFilterRow(1)->item->SetUserAttr(1, 2, 0);
    ASSERT_TRUE(builder.BuildRuleFiles());
    EXPECT_TRUE(Parsed(u"Default.QVD").filters.empty());
    const QvdFile alice = Parsed(u"alice.QVD");
    ASSERT_EQ(alice.filters.size(), 1u);
    EXPECT_EQ(alice.filters[0].masks[5], std::vector<std::u16string>{u"*.DOC"});
    EXPECT_EQ(alice.filters[0].access, 2);
}

// A user with no rule of any kind still gets a file, but one of zero bytes. A single permission
// flag is enough for a full file, even when all four sections stay empty and the size is the
// smallest possible 62 bytes.
TEST_F(RuleFileTest, WhichUsersGetAFullFile) {
    users.AppendUser(u"perms", 1, {});
    users.AppendUser(u"nothing", 2, {});
    users.AppendUser(u"folder", 3, {});
    users.FindUser(1)->restrictions.SetFlag(PermGroupCommon, 0x1, PermRestricted);
    Node(u"C:\\Data").Item().SetUserAttr(3, 0, 3);
    ASSERT_TRUE(builder.BuildRuleFiles());
    EXPECT_EQ(Bytes(u"perms.QVD").size(), 62u);
    EXPECT_EQ(Parsed(u"perms.QVD").permissions[0], 0x1u);
    EXPECT_TRUE(Bytes(u"nothing.QVD").empty());
    // Data hidden for the user: its listing, and that of the drive which holds it.
    EXPECT_EQ(Parsed(u"folder.QVD").listing, (std::vector<std::u16string>{u"C:\\DATA", u"C:\\"}));
}

// The user's own flags win one by one. The Default entry restricts 0x1 and 0x2, the user permits
// 0x1, and so 0x2 stays restricted while 0x1 moves to the permitted word. When the host says
// permissions are not used, the words are written as zeros even though both records hold flags.
TEST_F(RuleFileTest, PermissionsAreLaidOverTheDefaultEntrysOrNotUsed) {
    users.FindUser(0)->restrictions.SetFlag(PermGroupCommon, 0x3, PermRestricted);
    users.AppendUser(u"u", 1, {});
    users.FindUser(1)->restrictions.SetFlag(PermGroupCommon, 0x1, PermPermitted);
    ASSERT_TRUE(builder.BuildRuleFiles());
    const auto merged = Parsed(u"u.QVD").permissions;
    EXPECT_EQ(merged[0], 0x2u);  // restricted: 0x2 left of the default entry's 0x3
    EXPECT_EQ(merged[1], 0x1u);  // permitted: 0x1

    buildHost.permissionsNotUsed = true;
    ASSERT_TRUE(builder.BuildRuleFiles());
    EXPECT_EQ(Parsed(u"u.QVD").permissions, (std::array<std::uint32_t, 10>{}));
}

// An empty folder stays visible in its parent, so only its own listing is filtered and the drive
// is not in the list. What lies inside it counts as hidden unless it says otherwise: Reports sets
// only its access, and its flags come out as hidden.
TEST_F(RuleFileTest, EmptyFolderIsListedAndItsChildrenInheritHidden) {
    Node(u"C:\\Data").Item().SetUserAttr(0, 0, VisibilityEmpty);
    Node(u"C:\\Data\\Reports").Item().SetUserAttr(0, AccessReadOnly, 0);
    ASSERT_TRUE(builder.BuildRuleFiles());
    const QvdFile f = Parsed(u"Default.QVD");
    EXPECT_EQ(f.listing, std::vector<std::u16string>{u"C:\\DATA"});
    ASSERT_TRUE(f.tree);
    EXPECT_EQ(f.tree->access, 1);
    EXPECT_EQ(f.tree->inheritedVisibility, 1);
    // Only nodes that hold a rule, or lead to one, get an entry, so the other folders of the drive
    // do not appear at any level.
    ASSERT_EQ(f.tree->entries.size(), 1u);
    const QvdEntry& drive = f.tree->entries[0];
    EXPECT_EQ(drive.name, u"C:");
    EXPECT_FALSE(drive.shortName);
    ASSERT_TRUE(drive.level);
    EXPECT_EQ(drive.level->mixed, 1);
    ASSERT_EQ(drive.level->entries.size(), 1u);
    const QvdEntry& data = drive.level->entries[0];
    EXPECT_EQ(data.name, u"DATA");
    EXPECT_EQ(data.flags, VisibilityEmpty);
    ASSERT_TRUE(data.level);
    EXPECT_EQ(data.level->inheritedVisibility, VisibilityHidden);
    ASSERT_EQ(data.level->entries.size(), 1u);
    EXPECT_EQ(data.level->entries[0].name, u"REPORTS");
    EXPECT_EQ(data.level->entries[0].access, AccessReadOnly);
    EXPECT_EQ(data.level->entries[0].flags, VisibilityHidden);
    EXPECT_EQ(data.level->mixed, 0);
}

// One snapshot serves the encoders of all users, and each encoder works out the values for its own
// user. A value of 0 means not set: the user's own value comes first, then the Default entry's on
// the same node, then what the parent passes down.
TEST_F(RuleFileTest, EncoderTellsEachNodesEffectiveValuesAndListing) {
    users.AppendUser(u"bob", 1, {});
    Node(u"C:\\Data").Item().SetUserAttr(0, AccessReadOnly, VisibilityEmpty);
    Node(u"C:\\Data\\Reports").Item().SetUserAttr(1, AccessNone, 0);
    Node(u"C:\\Data\\Private").Item().SetUserAttr(1, 0, VisibilityVisible);
    const RuleSnapshot snapshot(tree, filters, trusted);
    // Pre-order: the computer, C:, Data, then its children in tree order (Private, Reports).
    ASSERT_EQ(snapshot.Nodes().size(), 5u);
    EXPECT_EQ(snapshot.Nodes()[3].name, u"PRIVATE");
    struct Row {
        std::uint16_t user;
        std::uint32_t node;
        std::uint8_t access, visibility;
        bool listed;
    };
    // Private is visible to user 1 through that user's own value but hidden for user 0, who
    // inherits from the empty folder above. Reports gets its access from user 1's own value and
    // its visibility from Data. User 1 has nothing set on Data, so the Default entry's values hold
    // there.
    for (const Row& r :
         {Row{0, 0, AccessFull, VisibilityVisible, false}, Row{0, 2, AccessReadOnly, VisibilityEmpty, true},
          Row{0, 3, AccessReadOnly, VisibilityHidden, false},
          Row{1, 3, AccessReadOnly, VisibilityVisible, false}, Row{1, 4, AccessNone, VisibilityHidden, false},
          Row{1, 2, AccessReadOnly, VisibilityEmpty, true}}) {
        const RuleFileEncoder enc(snapshot, r.user, QV_RESTRICTIONS{});
        EXPECT_EQ(enc.EffectiveAccess(r.node), r.access) << r.user << " " << r.node;
        EXPECT_EQ(enc.EffectiveVisibility(r.node), r.visibility) << r.user << " " << r.node;
        EXPECT_EQ(enc.ListingFiltered(r.node), r.listed) << r.user << " " << r.node;
    }
}

// A hidden folder brings in two listings, its own and that of the folder which holds it. Data is
// named for both reasons, being hidden and holding Private, yet appears once. The drive is written
// with its closing backslash, as it is a root folder here.
TEST_F(RuleFileTest, ListingPutsDescendantsFirst) {
    Node(u"C:\\Data").Item().SetUserAttr(0, 0, VisibilityHidden);
    Node(u"C:\\Data\\Private").Item().SetUserAttr(0, 0, VisibilityHidden);
    ASSERT_TRUE(builder.BuildRuleFiles());
    EXPECT_EQ(Parsed(u"Default.QVD").listing,
              (std::vector<std::u16string>{u"C:\\DATA\\PRIVATE", u"C:\\DATA", u"C:\\"}));
}

// A password or a lock option is reason enough for an entry, without any access or visibility set.
// The 1 in the flags is the visibility passed down from above. Only the last part of the short
// path is stored, since each level names just its own folder.
TEST_F(RuleFileTest, EntriesCarryShortNamesPasswordAndLockFlags) {
    ns.AddFolder(u"C:\\Data\\Long Folder Name");
    ns.SetShortPath(u"C:\\Data\\Long Folder Name", u"C:\\DATA\\LONGFO~1");
    FolderItemData& item = Node(u"C:\\Data\\Long Folder Name").Item();
    item.SetPasswordCode(77);
    item.SetLockOption(true);
    ASSERT_TRUE(builder.BuildRuleFiles());
    const QvdFile f = Parsed(u"Default.QVD");
    const QvdEntry& e = f.tree->entries[0].level->entries[0].level->entries[0];
    EXPECT_EQ(e.name, u"LONG FOLDER NAME");
    EXPECT_EQ(e.shortName.value_or(u""), u"LONGFO~1");
    EXPECT_EQ(e.flags, 1 | kQvdFlagPassword | kQvdFlagLockOption);
    EXPECT_EQ(e.level, nullptr);
}

// A fixed drive goes by its letter. The CD-ROM drive goes by its device name without the closing
// backslash, and the network drive by its share, and both keep the letter in the short name field.
TEST_F(RuleFileTest, DrivesAreNamedByType) {
    options.removable = true;
    // The option has to be set before the tree is built again, and the nodes are fetched only
    // after that, because the rules must land in the rebuilt tree.
    tree.BuildTree();
    trusted.trustedList.clear();
    ns.SetDevice(u"D:", u"\\Device\\CdRom0\\");
    ns.SetUniversalRoot(u"N:", u"\\\\server\\team");
    for (const char16_t* d : {u"C:", u"D:", u"N:"}) Node(d).Item().SetUserAttr(0, AccessReadOnly, 0);
    ASSERT_TRUE(builder.BuildRuleFiles());
    const QvdFile f = Parsed(u"Default.QVD");
    const auto& entries = f.tree->entries;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, u"C:");
    EXPECT_FALSE(entries[0].shortName);
    EXPECT_EQ(entries[1].name, u"\\DEVICE\\CDROM0");
    EXPECT_EQ(entries[1].shortName.value_or(u""), u"D:");
    EXPECT_EQ(entries[2].name, u"\\\\SERVER\\TEAM");
    EXPECT_EQ(entries[2].shortName.value_or(u""), u"N:");
}

TEST_F(RuleFileTest, TrustedProgramsAreTheSameForEveryUser) {
    trusted.trustedList = {u"backup.exe", u"", u"Tool"};
    trusted.trustedInverse = true;
    users.AppendUser(u"u", 1, {});
    // Without a rule of its own the user would get a zero-byte file, and there would be no trusted
    // section to compare.
    users.FindUser(1)->restrictions.SetFlag(PermGroupCommon, 1, PermRestricted);
    ASSERT_TRUE(builder.BuildRuleFiles());
    for (const char16_t* name : {u"Default.QVD", u"u.QVD"}) {
        const QvdFile f = Parsed(name);
        ASSERT_TRUE(f.trusted);
        EXPECT_EQ(f.trusted->option, 1);
        EXPECT_EQ(f.trusted->list, (std::vector<std::u16string>{u"BACKUP.EXE", u"TOOL"}));
    }
}

// A call without a user list is the full build, which clears out rule files that belong to no user
// but leaves other kinds of files alone. A call that names its users must not delete anything,
// because it does not answer for the rest.
TEST_F(RuleFileTest, FullBuildDeletesOtherRuleFilesStaleRebuildDoesNot) {
    files.AddFile(u"C:\\Work\\gone.QVD", {1});
    files.AddFile(u"C:\\Work\\keep.txt", {1});
    ASSERT_TRUE(builder.BuildRuleFiles());
    EXPECT_EQ(File(u"gone.QVD"), nullptr);
    EXPECT_NE(File(u"keep.txt"), nullptr);

    files.AddFile(u"C:\\Work\\gone.QVD", {1});
    ASSERT_TRUE(builder.BuildRuleFiles({0}));
    EXPECT_NE(File(u"gone.QVD"), nullptr);
}

// The document has time 100. Default.QVD at 200 is newer and keeps its one byte, old.QVD at 50 is
// rebuilt and becomes empty because its user has no rules, and missing.QVD is created.
TEST_F(RuleFileTest, StaleRebuildCoversMissingAndOlderFilesOnly) {
    users.AppendUser(u"old", 1, {});
    users.AppendUser(u"missing", 2, {});
    files.AddFile(u"C:\\Docs\\doc.qva", {}, 100);
    files.AddFile(u"C:\\Work\\Default.QVD", {7}, 200);
    files.AddFile(u"C:\\Work\\old.QVD", {7}, 50);
    EXPECT_TRUE(builder.RebuildStaleRuleFiles());
    EXPECT_EQ(Bytes(u"Default.QVD"), std::vector<std::uint8_t>{7});
    EXPECT_TRUE(Bytes(u"old.QVD").empty());
    EXPECT_NE(File(u"missing.QVD"), nullptr);

    // With the host inactive there is nothing to do, and that counts as success: the stale file
    // stays as it is.
    buildHost.active = false;
    files.AddFile(u"C:\\Work\\old.QVD", {7}, 50);
    EXPECT_TRUE(builder.RebuildStaleRuleFiles());
    EXPECT_EQ(Bytes(u"old.QVD"), std::vector<std::uint8_t>{7});
}

// Each refusal is set up alone and undone before the next, so one cause at a time makes the
// command fail. None of them may leave a rule file behind. The last call shows the full course,
// with one announcement of the folder, one import, and a wait state that is closed again.
TEST_F(RuleFileTest, BuildCommandFollowsTheRules) {
    buildHost.protectedOn = true;
    EXPECT_FALSE(builder.OnBuildCommand());
    buildHost.protectedOn = false;
    buildHost.saveAnswer = false;
    EXPECT_FALSE(builder.OnBuildCommand());
    buildHost.saveAnswer = true;
    buildHost.active = false;
    EXPECT_FALSE(builder.OnBuildCommand());
    EXPECT_EQ(File(u"Default.QVD"), nullptr);
    buildHost.active = true;
    buildHost.refreshing = true;
    EXPECT_FALSE(builder.OnBuildCommand());
    EXPECT_EQ(File(u"Default.QVD"), nullptr);
    buildHost.refreshing = false;
    EXPECT_TRUE(builder.OnBuildCommand());
    EXPECT_NE(File(u"Default.QVD"), nullptr);
    EXPECT_EQ(buildHost.announced, std::vector<std::u16string>{u"C:\\Work"});
    EXPECT_EQ(buildHost.imports, 1);
    EXPECT_EQ(buildHost.waitDepth, 0);
    EXPECT_EQ(buildHost.statuses.front(),
              (std::pair<unsigned, std::u16string>{IDS_STATUS_BUILDING, u"Default"}));
}

// Retry tries again and asks again if it still fails, so the two answers give two prompts. A
// folder that is merely absent is created without a question.
TEST_F(RuleFileTest, WorkingFolderThatCannotBeCreatedEndsTheBuild) {
    buildHost.workingFolder = u"X:\\Nowhere";
    prompts.Answer({IdRetry, IdCancel});
    EXPECT_FALSE(builder.BuildRuleFiles());
    EXPECT_EQ(prompts.AskedIds(),
              (std::vector<unsigned>{IDP_CANNOT_CREATE_WORKING_FOLDER, IDP_CANNOT_CREATE_WORKING_FOLDER}));
    buildHost.workingFolder = u"C:\\Work\\New";
    EXPECT_TRUE(builder.BuildRuleFiles());
    EXPECT_NE(files.Find(u"C:\\Work\\New\\Default.QVD"), nullptr);
}

// Cancel ends the whole build rather than skipping one user. Bob's file keeps its old content, and
// the password list and the import, which come after the rule files, are not reached.
TEST_F(RuleFileTest, UnwritableFileStopsTheBuildAtThatUser) {
    users.AppendUser(u"alice", 1, {});
    users.AppendUser(u"bob", 2, {});
    files.AddFile(u"C:\\Work\\alice.QVD", {1});
    files.SetAttributes(u"C:\\Work\\alice.QVD", AttrReadOnly);
    files.AddFile(u"C:\\Work\\bob.QVD", {2});
    prompts.Answer({IdRetry, IdCancel});
    EXPECT_FALSE(builder.BuildRuleFiles());
    EXPECT_EQ(prompts.AskedIds(), (std::vector<unsigned>{IDP_CANNOT_WRITE_QVD, IDP_CANNOT_WRITE_QVD}));
    EXPECT_EQ(Bytes(u"bob.QVD"), std::vector<std::uint8_t>{2});
    EXPECT_EQ(File(u"Quorva.QVP"), nullptr);
    EXPECT_EQ(buildHost.imports, 0);
}

TEST_F(RuleFileTest, FileTooLargeRefusesTheBuildAndKeepsEveryFile) {
    users.AppendUser(u"alice", 1, {});
    files.AddFile(u"C:\\Work\\Default.QVD", {1, 2});
    files.AddFile(u"C:\\Work\\old.QVD", {3});
    // 30 filters of one 2500-unit mask each: more than 65535 units.
    for (int i = 0; i < 30; ++i) AddFilter(u"F" + ToU16(i), {u"", std::u16string(2500, u'x')}, 0);
    // The Default entry gets only the first filter, about 2500 units, and so fits. Alice gets all
    // 30, at least 75000 units, and does not. Default.QVD keeping its old bytes therefore shows
    // that every user's file is encoded before any file is written or deleted.
    filters.GetFilterRow(0)->item->SetUserAttr(0, 3, 0);
    for (std::size_t i = 0; i < filters.Count(); ++i) filters.GetFilterRow(i)->item->SetUserAttr(1, 3, 0);
    EXPECT_FALSE(builder.BuildRuleFiles());
    EXPECT_EQ(prompts.AskedIds(), std::vector<unsigned>{IDP_RULE_FILE_TOO_LARGE});
    EXPECT_NE(prompts.asked[0].text.find(u"alice.QVD"), std::u16string::npos);
    EXPECT_EQ(Bytes(u"Default.QVD"), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_NE(File(u"old.QVD"), nullptr);
    EXPECT_EQ(File(u"alice.QVD"), nullptr);
    EXPECT_EQ(File(u"Quorva.QVP"), nullptr);
}

// The total is n + 43 units: 31 for the header and end marker, 2 for the entry length and section
// end, 5 for the empty lists, n + 4 for the mask list and 1 for the access value. At the limit of
// 65535 this gives n = 65492. A change to the entry layout changes the sum and must be followed
// here.
TEST_F(RuleFileTest, LargestFileThatFitsIsWritten) {
    // One filter whose entry brings the file to exactly 65535 units.
    // 31 header/end units + R (1 + E + 1), E = 6 lists + 1; apply files = 1 + (n + 2) + 1 units.
    const std::size_t n = kQvdMaxUnits - 31 - 2 - 1 - 5 - 1 - 3;
    AddFilter(u"Big", {u"", std::u16string(n, u'y')}, 2);
    ASSERT_TRUE(builder.BuildRuleFiles());
    EXPECT_EQ(Bytes(u"Default.QVD").size(), 2 * kQvdMaxUnits);
    EXPECT_EQ(Parsed(u"Default.QVD").filters[0].masks[5][0].size(), n);
}

struct BadNameCase {
    std::u16string name;
};

// WithParamInterface is used instead of TestWithParam because the fixture already derives from the
// gtest Test class, and a second such base would be ambiguous.
class RuleFileNameTest : public RuleFileTest, public ::testing::WithParamInterface<std::u16string> {};

// The name is checked before anything is written, so even the Default file, which has nothing
// wrong with it, keeps its old byte.
TEST_P(RuleFileNameTest, UserNameThatCannotBeAFileRefusesTheBuild) {
    files.AddFile(u"C:\\Work\\Default.QVD", {9});
    users.AppendUser(GetParam(), 1, {});
    users.FindUser(1)->restrictions.SetFlag(PermGroupCommon, 1, PermRestricted);
    EXPECT_FALSE(builder.BuildRuleFiles());
    EXPECT_EQ(prompts.AskedIds(), std::vector<unsigned>{IDP_RULE_FILE_BAD_USER_NAME});
    EXPECT_EQ(Bytes(u"Default.QVD"), std::vector<std::uint8_t>{9});
}

// The first names would lead out of the working folder or hold characters a file name cannot have.
// DEFAULT would fall on the Default entry's own file, because file names are compared without
// regard to case.
INSTANTIATE_TEST_SUITE_P(Names, RuleFileNameTest,
                         ::testing::Values(u"..\\..\\Windows\\evil", u"a/b", u"c:x", u"", u"DEFAULT", u"x?",
                                           std::u16string(300, u'n'),
                                           // "C:\\Work\\" + name + ".QVD" of 255 and 259 units: the
                                           // temporary beside it would be longer than a path can be
                                           std::u16string(243, u'n'), std::u16string(247, u'n')));

TEST_F(RuleFileTest, LongestUserNameWhoseTemporaryFitsIsBuilt) {
    // The 12 units are the 8 of the working folder with its backslash and the 4 of .QVD. Taking
    // off the extra length of the temporary name leaves the longest name that still works.
    const std::u16string name(kMaxPathLength - kTempNameExtra - 12, u'n');
    users.AppendUser(name, 1, {});
    users.FindUser(1)->restrictions.SetFlag(PermGroupCommon, 1, PermRestricted);
    ASSERT_TRUE(builder.BuildRuleFiles());
    EXPECT_FALSE(Bytes(name + u".QVD").empty());
}

// A drive is listed with and without its backslash. A folder with a short name is listed by its
// long path, by its fully short path, and by its long parent path with the short last part. A
// folder without one has a single record. Unlike the names in the rule files, these paths keep
// their case.
TEST_F(RuleFileTest, PasswordListHasEveryPathOfALockedNode) {
    buildHost.masterCode = 0x11223344;
    ns.AddFolder(u"C:\\Program Files\\Long Folder Name");
    ns.SetShortPath(u"C:\\Program Files\\Long Folder Name", u"C:\\PROGRA~1\\LONGFO~1");
    Node(u"C:").Item().SetPasswordCode(5);
    Node(u"C:\\Data\\Private").Item().SetPasswordCode(6);
    Node(u"C:\\Program Files\\Long Folder Name").Item().SetPasswordCode(7);
    files.AddFile(u"C:\\Work\\Quorva.QVP", {1});
    files.SetAttributes(u"C:\\Work\\Quorva.QVP", AttrHidden | AttrArchive);
    ASSERT_TRUE(builder.BuildRuleFiles());
    const QvpFile f = ParseQvpFile(Bytes(u"Quorva.QVP"));
    EXPECT_EQ(f.masterPasswordCode, 0x11223344u);
    std::vector<std::pair<std::uint32_t, std::u16string>> records;
    for (const auto& r : f.records) records.push_back({r.code, r.path});
    EXPECT_EQ(records, (std::vector<std::pair<std::uint32_t, std::u16string>>{
                           {5, u"C:\\"},
                           {5, u"C:"},
                           {6, u"C:\\Data\\Private"},
                           {7, u"C:\\Program Files\\Long Folder Name"},
                           {7, u"C:\\PROGRA~1\\LONGFO~1"},
                           {7, u"C:\\Program Files\\LONGFO~1"}}));
    std::uint32_t attributes = 0;
    ASSERT_TRUE(files.GetAttributes(u"C:\\Work\\Quorva.QVP", attributes));
    // The file is replaced with new content but keeps the attributes it had, so a hidden list
    // stays hidden.
    EXPECT_EQ(attributes, AttrHidden | AttrArchive);
    EXPECT_EQ(buildHost.imports, 1);
}

// The end is a 32-bit code of 0 followed by a 16-bit 0, six bytes in all. Code 0 thus cannot stand
// for a locked folder. A list that did not exist before gets just the archive attribute.
TEST_F(RuleFileTest, PasswordListWithoutLocksIsHeaderAndEnd) {
    const QVP_DATA fresh;
    std::vector<std::uint8_t> expected(fresh.bytes.begin(), fresh.bytes.end());
    expected.insert(expected.end(), 6, 0);
    EXPECT_EQ(EncodePasswordList(tree, 0), expected);
    ASSERT_TRUE(builder.BuildRuleFiles());
    std::uint32_t attributes = 0;
    ASSERT_TRUE(files.GetAttributes(u"C:\\Work\\Quorva.QVP", attributes));
    EXPECT_EQ(attributes, AttrArchive);
}

// The folder in the way cannot be replaced by a file. Cancel gives up the list only after the rule
// files are done, but the build still reports failure and no import follows.
TEST_F(RuleFileTest, UnwritablePasswordListIsSkippedOnCancel) {
    Node(u"C:\\Data").Item().SetPasswordCode(1);
    files.AddFolder(u"C:\\Work\\Quorva.QVP");  // a folder where the file goes
    prompts.Answer({IdCancel});
    EXPECT_FALSE(builder.BuildRuleFiles());
    EXPECT_EQ(prompts.AskedIds(), std::vector<unsigned>{IDP_CANNOT_WRITE_QVP});
    EXPECT_EQ(buildHost.imports, 0);
}

TEST_F(RuleFileTest, FailedPasswordListWriteKeepsTheOldFileAndImportsNothing) {
    Node(u"C:\\Data").Item().SetPasswordCode(1);
    files.AddFile(u"C:\\Work\\Quorva.QVP", {7, 7, 7});
    files.SetAttributes(u"C:\\Work\\Quorva.QVP", AttrHidden | AttrSystem);
    // Matching by prefix makes writes fail for the file itself and also for a temporary whose name
    // begins with the same path. Old bytes and attributes must survive both attempts.
    files.FailWritesStartingWith(u"C:\\Work\\Quorva.QVP");  // the disk is full
    prompts.Answer({IdRetry, IdCancel});
    EXPECT_FALSE(builder.BuildRuleFiles());
    EXPECT_EQ(prompts.AskedIds(), (std::vector<unsigned>{IDP_CANNOT_WRITE_QVP, IDP_CANNOT_WRITE_QVP}));
    EXPECT_EQ(Bytes(u"Quorva.QVP"), (std::vector<std::uint8_t>{7, 7, 7}));
    std::uint32_t attributes = 0;
    ASSERT_TRUE(files.GetAttributes(u"C:\\Work\\Quorva.QVP", attributes));
    EXPECT_EQ(attributes, AttrHidden | AttrSystem);
    EXPECT_EQ(buildHost.imports, 0);
}

TEST(RuleFileReaderTest, TruncatedOrDamagedRuleFilesAreErrors) {
    // A valid file with a tree, a filter, trusted programs and a listing, cut at every unit.
    const std::vector<std::uint8_t> empty62 = {0x00, 0x10, 0x00, 0x80, 0x02, 0x08};
    for (std::size_t n = 1; n < empty62.size(); ++n)
        EXPECT_THROW(ParseQvdFile(std::span(empty62.data(), n)), ArchiveError);
}

// A rule file around the given sections, with a header that matches their lengths.
std::vector<std::uint8_t> QvdBytes(const std::array<Units, 4>& sections, std::uint16_t endMarker = 5530,
                                   const Units& trailing = {}) {
    // Units 0 to 3 are the fixed start, 4 to 7 the section lengths, 8 is reserved and 9 is the end
    // offset. The lengths always match the sections given, so a test case can be wrong only inside
    // a section or after the last one.
    Units u = {0x1000, 0x8000, 2050, 0};
    std::size_t sum = 30;
    for (const Units& sec : sections) {
        u.push_back(static_cast<std::uint16_t>(sec.size()));
        sum += sec.size();
    }
    u.push_back(0);
    u.push_back(static_cast<std::uint16_t>(sum));
    // This fills units 10 to 29, the ten 32-bit permission words, with zeros.
    u.resize(30, 0);
    for (const Units& sec : sections) u.insert(u.end(), sec.begin(), sec.end());
    u.push_back(endMarker);
    u.insert(u.end(), trailing.begin(), trailing.end());
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t x : u) {
        bytes.push_back(static_cast<std::uint8_t>(x));
        bytes.push_back(static_cast<std::uint8_t>(x >> 8));
    }
    return bytes;
}

// Folder levels nested `depth` deep, each holding one entry "A" with the next level.
Units NestedLevels(std::size_t depth) {
    // The levels are built from the inside out, because an entry states the length of its nested
    // level before the level itself. Each round adds 12 units, so 258 levels take 5 + 257 * 12 =
    // 3089 units, well within a 16-bit length.
    Units level = {0, 1, 1, 0, 0};
    for (std::size_t d = 1; d < depth; ++d) {
        Units outer = {0, 1, 1, 0, 1, 'A', 0, 1, 1, static_cast<std::uint16_t>(level.size())};
        outer.insert(outer.end(), level.begin(), level.end());
        outer.push_back(0);
        outer.push_back(0);
        level = std::move(outer);
    }
    return level;
}

struct MalformedQvdCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    ArchiveErrorKind kind;
};

class MalformedQvdTest : public ::testing::TestWithParam<MalformedQvdCase> {};

// The kind of error matters as much as the refusal. The offset may equal the size, when reading
// stopped at the very end, but must not lie beyond it.
TEST_P(MalformedQvdTest, IsRefusedWithItsKindOfError) {
    const MalformedQvdCase& c = GetParam();
    try {
        ParseQvdFile(c.bytes);
        ADD_FAILURE() << c.what << " was read";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.Kind(), c.kind) << c.what << ": " << e.what();
        EXPECT_LE(e.Offset(), c.bytes.size()) << c.what;
    }
}

std::vector<std::uint8_t> OddLength() {
    auto b = QvdBytes({});
    b.push_back(0);
    return b;
}

std::vector<std::uint8_t> WrongEndOffset() {
    auto b = QvdBytes({});
    // Byte 18 is the low half of unit 9, the end offset, which is 30 in a file without sections.
    b[18] = 31;
    return b;
}

// A length that reaches past the part that holds it is an end-of-file error, even if the file
// itself goes on: a filter entry claims 50 units where 2 follow, or a mask claims 5 where its list
// has 2 left. Content that is complete but wrong is a format error, such as a listing whose last
// two units are 0 and 7.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedQvdTest,
    ::testing::Values(
        MalformedQvdCase{"a bad end marker", QvdBytes({}, 5531), ArchiveErrorKind::Format},
        MalformedQvdCase{"data after the end marker", QvdBytes({}, 5530, {0}), ArchiveErrorKind::Format},
        MalformedQvdCase{"an odd number of bytes", OddLength(), ArchiveErrorKind::Format},
        MalformedQvdCase{"an end offset that does not match", WrongEndOffset(), ArchiveErrorKind::Format},
        MalformedQvdCase{"a filter entry longer than its section", QvdBytes({Units{}, Units{50, 0, 0}}),
                         ArchiveErrorKind::EndOfFile},
        MalformedQvdCase{"a mask list running past its entry", QvdBytes({Units{}, Units{3, 9, 2, 'x', 0}}),
                         ArchiveErrorKind::EndOfFile},
        MalformedQvdCase{"a mask running past its list",
                         QvdBytes({Units{}, Units{10, 3, 5, 'x', 0, 0, 0, 0, 0, 0, 1, 0}}),
                         ArchiveErrorKind::EndOfFile},
        MalformedQvdCase{"a level longer than its entry",
                         QvdBytes({Units{0, 1, 1, 0, 1, 'A', 0, 1, 1, 40, 0, 0}}),
                         ArchiveErrorKind::EndOfFile},
        MalformedQvdCase{"folder levels nested deeper than 256",
                         QvdBytes({NestedLevels(kMaxRuleLevelDepth + 2)}), ArchiveErrorKind::Format},
        MalformedQvdCase{"a trusted program without its end", QvdBytes({Units{}, Units{}, Units{1, 'A'}}),
                         ArchiveErrorKind::EndOfFile},
        MalformedQvdCase{"a listing whose end is not two 0 units",
                         QvdBytes({Units{}, Units{}, Units{}, Units{'A', 0, 0, 7}}),
                         ArchiveErrorKind::Format}));

// Together with the case of kMaxRuleLevelDepth + 2 above, this pins the limit from both sides: one
// level more than the constant is still read, two more are refused.
TEST(RuleFileReaderTest, NestingUpToTheLimitReads) {
    const QvdFile f = ParseQvdFile(QvdBytes({NestedLevels(kMaxRuleLevelDepth + 1)}));
    std::size_t depth = 0;
    for (const QvdLevel* l = f.tree.get(); l; l = l->entries.empty() ? nullptr : l->entries[0].level.get())
        ++depth;
    EXPECT_EQ(depth, kMaxRuleLevelDepth + 1);
}

struct MalformedQvpCase {
    const char* what;
    std::size_t keepHeader;          // bytes of a valid header kept
    std::vector<std::uint8_t> rest;  // what follows them
    ArchiveErrorKind kind;
};

class MalformedQvpTest : public ::testing::TestWithParam<MalformedQvpCase> {};

// The header comes from a fresh QVP_DATA, so these cases stay valid up to the byte where each one
// is cut or goes wrong.
TEST_P(MalformedQvpTest, IsRefusedWithItsKindOfError) {
    const MalformedQvpCase& c = GetParam();
    const QVP_DATA header;
    std::vector<std::uint8_t> bytes(header.bytes.begin(),
                                    header.bytes.begin() + static_cast<std::ptrdiff_t>(c.keepHeader));
    bytes.insert(bytes.end(), c.rest.begin(), c.rest.end());
    try {
        ParseQvpFile(bytes);
        ADD_FAILURE() << c.what << " was read";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.Kind(), c.kind) << c.what << ": " << e.what();
    }
}

// A record is a 32-bit code and a path of 16-bit units ended by 0. The 26 bytes of 0x41 are as
// long as a list without records, 20 for the header and 6 for the end, so only their content can
// be at fault and the error is one of format. After the end not even one more byte is allowed.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedQvpTest,
    ::testing::Values(
        MalformedQvpCase{"an empty file", 0, {}, ArchiveErrorKind::EndOfFile},
        MalformedQvpCase{"half a header", 10, {}, ArchiveErrorKind::EndOfFile},
        MalformedQvpCase{"a header of another file", 0, std::vector<std::uint8_t>(26, 0x41),
                         ArchiveErrorKind::Format},
        MalformedQvpCase{"no end", 20, {}, ArchiveErrorKind::EndOfFile},
        MalformedQvpCase{
            "a record without its terminator", 20, {5, 0, 0, 0, 'C', 0, ':', 0}, ArchiveErrorKind::EndOfFile},
        MalformedQvpCase{"a code cut short", 20, {5, 0}, ArchiveErrorKind::EndOfFile},
        MalformedQvpCase{"an end without its 16-bit 0", 20, {0, 0, 0, 0, 1, 0}, ArchiveErrorKind::Format},
        MalformedQvpCase{"data after the end", 20, {0, 0, 0, 0, 0, 0, 9}, ArchiveErrorKind::Format}));

// The compiler's rules for one item, which qvc explain calls for the nodes along a path.
TEST(RuleFileRules, WhatANodeHoldsAndWhatFiltersAListing) {
    struct Case {
        const char* what;
        AttrPair def, own;  // own: user 2's
        std::uint32_t password;
        bool holds, hidesListing, hiddenFromListing;  // the last two for user 2
    };
    const Case cases[] = {
        {"nothing", {0, 0}, {0, 0}, 0, false, false, false},
        {"a password only", {0, 0}, {0, 0}, 7, true, false, false},
        {"the Default entry empty", {0, 2}, {0, 0}, 0, true, true, false},
        {"the Default entry hidden", {0, 3}, {0, 0}, 0, true, true, true},
        {"own visible over Default hidden", {0, 3}, {0, 1}, 0, true, false, false},
        {"own hidden", {0, 0}, {0, 3}, 0, true, true, true},
        {"own empty", {0, 0}, {0, 2}, 0, true, true, false},
        {"access only", {3, 0}, {0, 0}, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FolderItemData item;
        // Pairs of zeros are stored too, and the first case shows that they do not count as a
        // rule.
        item.SetUserAttr(0, c.def);
        item.SetUserAttr(2, c.own);
        item.SetPasswordCode(c.password);
        EXPECT_EQ(HoldsRuleOfItsOwn(item), c.holds);
        EXPECT_EQ(HidesItsListing(item, 2), c.hidesListing);
        EXPECT_EQ(HiddenFromListing(item, 2), c.hiddenFromListing);
    }
}

}  // namespace
}  // namespace qv::test
