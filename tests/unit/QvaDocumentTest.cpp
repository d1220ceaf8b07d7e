// The QVA file over the model: round trips of everything a document holds, the layouts of every
// version, and damaged files.
#include <gtest/gtest.h>

#include <algorithm>

#include "res/resource.h"
#include "support/DocumentFixture.h"

namespace qv::test {
namespace {

// Lets a byte list be written in place inside a macro such as EXPECT_EQ: the call's parentheses
// protect the commas, which bare braces would not.
std::vector<std::uint8_t> Block(std::initializer_list<std::uint8_t> b) {
    return b;
}

class QvaTest : public DocumentTestBase {
protected:
    // A document with something in every part.
    void FillDocument() {
        QV_RESTRICTIONS r;
        r.SetFlag(PermGroupCommon, 0x4, PermRestricted);
        // User 0 is already in the list and is changed in place; the others are appended with the
        // next free index, 1 and then 2.
        users.FindUser(0)->restrictions = r;
        QV_RESTRICTIONS alice;
        alice.SetFlag(PermGroupExplorer, 0x10, PermPermitted);
        users.AppendUser(u"alice", 1, alice);
        users.AppendUser(u"bob", 2, {});
        Node(u"C:\\Data").Item().SetUserAttr(0, 2, 0);
        Node(u"C:\\Data").Item().SetUserAttr(2, 0, 3);
        Node(u"C:\\Data\\Private").Item().SetPasswordCode(0xCAFE);
        Node(u"C:\\Data\\Private").Item().SetLockOption(true);
        Node(u"C:\\Windows").Item().ReservedBlock().Assign(Block({1, 2, 3}));
        FolderNode& data = Node(u"C:\\Data");
        FolderTree::InsertPos pos;
        // A failed ASSERT leaves this helper only, not the test that called it. The test would
        // then go on with a partly filled document.
        ASSERT_TRUE(tree.FindFileInsertPos(data, u"a.txt", pos));
        tree.InsertFileNode(data, pos, u"a.txt")->Item().SetUserAttr(1, 3, 0);
        trusted.trustedList = {u"explorer", u"backup.exe"};
        trusted.trustedInverse = true;
        AddFilter(u"Docs", {u"", u"*.doc", u"", u"C:\\", u"", u"", u"", u"note"}, 2);
        filters.GetFilterRow(0)->item->SetUserAttr(1, 3, 0);
        // The four blocks differ in length or content, so a reader that puts one in another's
        // place is caught by the comparison.
        header.block.Assign(Block({9}));
        blockA.Assign(Block({0xA, 0xA}));
        blockB.Assign(Block({0xB}));
        folderBlock.Assign(Block({0xF, 0xF, 0xF}));
    }
};

TEST_F(QvaTest, WrittenAndReadBackGivesTheSameFile) {
    FillDocument();
    const std::vector<std::uint8_t> first = Write();
    Read(first);
    // Comparing two written files covers every stored field at once, but it can't show a field
    // that is never written. The test after this one checks the fields themselves.
    EXPECT_EQ(Write(), first);
    EXPECT_FALSE(tree.StoredNodeMissing());
}

TEST_F(QvaTest, ReadBackRestoresEveryPart) {
    FillDocument();
    const auto bytes = Write();
    // Change everything, then read the file again.
    users.ResetUserList();
    // Clears both the list and its inverse option, so neither can pass the checks below by being
    // left over.
    trusted = {};
    blockA.Reset();
    blockB.Reset();
    folderBlock.Reset();
    header.block.Reset();
    filters.DeleteAllFilters();
    Read(bytes);

    ASSERT_EQ(users.UserCount(), 3u);
    EXPECT_EQ(users.At(1).name, u"alice");
    EXPECT_EQ(users.At(2).name, u"bob");
    EXPECT_EQ(users.At(1).restrictions.GetFlag(PermGroupExplorer, 0x10), PermPermitted);
    EXPECT_EQ(users.At(0).restrictions.GetFlag(PermGroupCommon, 0x4), PermRestricted);
    FolderNode* data = tree.FindNode(u"C:\\Data", false);
    ASSERT_NE(data, nullptr);
    // AttrPair holds access first and visibility second, so SetUserAttr(0, 2, 0) comes back as {2,
    // 0}.
    EXPECT_EQ(data->Item().GetUserAttr(0), (AttrPair{2, 0}));
    EXPECT_EQ(data->Item().GetUserAttr(2), (AttrPair{0, 3}));
    FolderNode* priv = tree.FindNode(u"C:\\Data\\Private", false);
    ASSERT_NE(priv, nullptr);
    EXPECT_EQ(priv->Item().PasswordCode(), 0xCAFEu);
    EXPECT_TRUE(priv->Item().LockOption());
    FolderNode* file = tree.FindNode(u"C:\\Data\\a.txt", false);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsFile());
    EXPECT_EQ(file->Item().GetUserAttr(1), (AttrPair{3, 0}));
    EXPECT_EQ(tree.FindNode(u"C:\\Windows", false)->Item().ReservedBlock().Bytes(), Block({1, 2, 3}));
    EXPECT_EQ(trusted.trustedList, (std::vector<std::u16string>{u"explorer", u"backup.exe"}));
    EXPECT_TRUE(trusted.trustedInverse);
    ASSERT_EQ(filters.Count(), 1u);
    EXPECT_EQ(filters.GetFilterRow(0)->texts[ColApplyFolders], u"C:\\");
    EXPECT_EQ(filters.GetFilterRow(0)->item->GetUserAttr(1), (AttrPair{3, 0}));
    EXPECT_EQ(header.block.Bytes(), Block({9}));
    EXPECT_EQ(blockA.Bytes(), Block({0xA, 0xA}));
    EXPECT_EQ(blockB.Bytes(), Block({0xB}));
    EXPECT_EQ(folderBlock.Bytes(), Block({0xF, 0xF, 0xF}));
    // The file stores the version as two bytes, 6 and 1, and 6 * 256 + 1 is 1537.
    EXPECT_EQ(header.version, 1537u);
}

TEST_F(QvaTest, EmptyListWithInverseOptionKeepsTheOption) {
    trusted.trustedList.clear();
    // The option has to survive even when there is no program in the list to carry it.
    trusted.trustedInverse = true;
    Read(Write());
    EXPECT_TRUE(trusted.trustedList.empty());
    EXPECT_TRUE(trusted.trustedInverse);
}

// The file bytes of a document without anything: header, users, block A, folder section.
std::vector<std::uint8_t> EmptyDocumentPrefix() {
    MemFile mem;
    ArchiveWriter w(mem);
    w.String(u"QVNT");
    // These two bytes are the version, high part first: 6 * 256 + 1 = 1537.
    w.Byte(6);
    w.Byte(1);
    w.Dword(0);                               // header block
    for (int i = 0; i < 10; ++i) w.Dword(0);  // user 0's permissions
    w.Dword(0);                               // their block
    w.Word(0);                                // no users
    w.Dword(0);                               // block A
    // The marker 1 means that no list follows, only the extra block. Elsewhere in these tests 2
    // announces a list and 0 leaves out both.
    w.Int32(1);                               // no trusted list
    w.Dword(0);                               // extra block
    return mem.TakeBytes();
}

TEST_F(QvaTest, EmptyTreeIsTheEndMarkerAlone) {
    // Emptied because the expected prefix has no trusted list.
    trusted.trustedList.clear();
    std::vector<std::uint8_t> expected = EmptyDocumentPrefix();
    // A string starts with FF FE FF and a length counted in UTF-16 units, followed by the units
    // with the low byte first. One unit, 3A 00, is the colon; the empty string below is the same
    // lead with length 0.
    for (std::uint8_t b : {0xFF, 0xFE, 0xFF, 0x01, 0x3A, 0x00}) expected.push_back(b);  // ":"
    for (std::uint8_t b : {0xFF, 0xFE, 0xFF, 0x00}) expected.push_back(b);              // no filters
    for (std::uint8_t b : {0, 0, 0, 0}) expected.push_back(b);                          // block B
    EXPECT_EQ(Write(), expected);
}

TEST_F(QvaTest, ConfiguredRootWithoutChildNodesReadsBack) {
    // The computer node was never expanded: it has no child nodes in the tree.
    ASSERT_TRUE(tree.Computer()->Children().empty());
    // Gives the root a value, so it must be stored although there is nothing below it. A root
    // record without the "\" that opens its level is refused when reading, so the writer has to
    // open the level even when it is empty.
    tree.Computer()->Item().SetUserAttr(0, 2, 0);
    const auto bytes = Write();
    Read(bytes);
    EXPECT_EQ(tree.Computer()->Item().GetUserAttr(0), (AttrPair{2, 0}));
}

// The folder records as the file layout describes them, written node by node with the tree's own
// IsConfigured: what the writer's single walk must reproduce byte for byte.
void WriteReferenceChildren(ArchiveWriter& w, const FolderTree& t, const FolderNode& node) {
    for (const auto& c : node.Children()) {
        // Skipping a node skips its whole branch. That is correct only because IsConfigured is
        // also true for a folder that has a configured node below it.
        if (!t.IsConfigured(*c)) continue;
        w.String(t.NodeName(*c));
        // The kind comes between the name and the values: 1 for a file, 0 for a folder.
        w.Int32(c->IsFile() ? 1 : 0);
        c->Item().Store(w);
        // Asks whether the tree holds children, not whether one of them is configured. A
        // configured folder whose children are all unconfigured is therefore written with an empty
        // level, "\" directly followed by "/".
        if (!c->Children().empty()) {
            w.String(u"\\");
            WriteReferenceChildren(w, t, *c);
            w.String(u"/");
        }
    }
}

TEST_F(QvaTest, TreeRecordsAreTheConfiguredNodesInTreeOrder) {
    trusted.trustedList.clear();
    // A branch read from disk with nothing configured in it.
    tree.Expand(Node(u"C:\\Windows\\System32"));
    // An unconfigured folder kept for a configured child, and an unconfigured sibling.
    tree.Expand(Node(u"C:\\Data"));
    Node(u"C:\\Data\\Private").Item().SetUserAttr(1, 2, 0);
    FolderTree::InsertPos pos;
    ASSERT_TRUE(tree.FindFileInsertPos(Node(u"C:\\Data"), u"b.txt", pos));
    // Inserted without values, so this file node must not appear among the records.
    ASSERT_NE(tree.InsertFileNode(Node(u"C:\\Data"), pos, u"b.txt"), nullptr);
    // Configured by its password alone, with children in the tree none of which is configured.
    Node(u"C:\\Users\\admin").Item().SetPasswordCode(7);
    tree.Expand(Node(u"C:\\Users\\admin"));
    // Configured by its lock option alone.
    Node(u"C:\\Program Files\\Quorvane").Item().SetLockOption(true);
    // Without children in these branches the test would prove nothing about skipping them, so it
    // stops here if the expansion gave none.
    ASSERT_FALSE(Node(u"C:\\Windows").Children().empty());
    ASSERT_FALSE(Node(u"C:\\Users\\admin").Children().empty());

    std::vector<std::uint8_t> expected = EmptyDocumentPrefix();
    {
        MemFile mem;
        ArchiveWriter w(mem);
        const FolderNode& root = *tree.Computer();
        // The root's record has an empty name, and its level is opened and closed whatever it
        // contains. Only the records below it go through the recursive helper.
        w.String(u"");
        w.Int32(0);
        root.Item().Store(w);
        w.String(u"\\");
        WriteReferenceChildren(w, tree, root);
        w.String(u"/");
        w.String(u":");
        w.String(u"");  // no filters
        w.Dword(0);     // block B
        expected.insert(expected.end(), mem.Bytes().begin(), mem.Bytes().end());
    }
    const std::vector<std::uint8_t> written = Write();
    EXPECT_EQ(written, expected);
    // The unconfigured branch is not in the file at all.
    const std::u16string system32 = u"System32";
    std::vector<std::uint8_t> name;
    for (char16_t c : system32) {
        // Low byte first, the order in which strings stand in the file. Otherwise the search would
        // fail to find the name even if it were there.
        name.push_back(static_cast<std::uint8_t>(c));
        name.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    EXPECT_EQ(std::search(written.begin(), written.end(), name.begin(), name.end()), written.end());
}

// Hand-made files of the older layouts.
class OldFile {
public:
    // Builds files piece by piece for a given version and leaves out the fields which that version
    // doesn't have. The calls write straight to the file, so a test has to make them in the order
    // of the layout.
    OldFile(std::u16string_view tag, unsigned version) : w_(mem_), version_(version) {
        w_.String(tag);
        // Splits the version into two bytes: 1033 becomes 4 and 9, since 4 * 256 + 9 = 1033.
        w_.Byte(static_cast<std::uint8_t>(version / 256));
        w_.Byte(static_cast<std::uint8_t>(version % 256));
        // The header block exists from 1040 on. An older file goes straight from the version to
        // the users.
        if (version >= 1040) w_.Dword(0);
    }
    void Permissions(std::uint32_t first) {
        w_.Dword(first);
        // The loop starts at 1 because the first word is already written. From 1033 there are ten
        // words and a block length after them, before that just four words.
        for (int i = 1; i < (version_ >= 1033 ? 10 : 4); ++i) w_.Dword(0);
        if (version_ >= 1033) w_.Dword(0);
    }
    void Item(std::uint8_t access, std::uint8_t visibility) {
        w_.Byte(access);
        w_.Byte(visibility);
        // The number of user entries, here none: access and visibility above are the values of
        // user 0.
        w_.Word(0);
        if (version_ >= 1033) {
            w_.Dword(0);  // reserved
            w_.Dword(0);  // password code
            // The length of the lock block, followed by its eight zero bytes.
            w_.Dword(8);  // lock block
            w_.Qword(0);
        }
    }
    void Node(std::u16string_view name, std::uint8_t access, std::uint8_t visibility) {
        w_.String(name);
        // Writes the kind as folder. A test that needs a file record writes the name and the kind
        // itself and then calls Item.
        if (version_ >= 1033) w_.Int32(0);
        Item(access, visibility);
    }
    // User 0's permissions, no other user, an empty block A, no trusted list, an empty extra block.
    void NoUsersNoList() {
        // The order is that of the layout: user 0's permissions, the user count, block A, the list
        // marker and the extra block.
        Permissions(0);
        w_.Word(0);
        w_.Dword(0);
        w_.Int32(1);
        w_.Dword(0);
    }
    // The end marker of the tree, no filters, an empty block B.
    void EndAfterTree() {
        w_.String(u":");
        w_.String(u"");
        w_.Dword(0);
    }
    // A folder record without values, whose children follow.
    void OpenNode(std::u16string_view name) {
        Node(name, 0, 0);
        w_.String(u"\\");
    }
    void CloseLevel() { w_.String(u"/"); }
    // Gives direct access to the writer for fields that have no helper or that a test wants to get
    // wrong.
    ArchiveWriter& W() { return w_; }
    // Returns the bytes by value, so one built file can be read more than once.
    std::vector<std::uint8_t> Bytes() { return mem_.Bytes(); }

private:
    // Must stay declared before w_, which is constructed from it; members are initialised in
    // declaration order.
    MemFile mem_;
    ArchiveWriter w_;
    unsigned version_;
};

TEST_F(QvaTest, DamagedTreeFailsBeforeAnyMissingFolderIsAsked) {
    OldFile f(u"QVNT", 1537);
    f.NoUsersNoList();
    f.OpenNode(u"");
    f.OpenNode(u"C:");
    f.Node(u"Gone", 2, 0);  // no such folder: it would be asked about
    f.Node(u"Data", 9, 0);  // a value out of range further on
    f.CloseLevel();
    f.CloseLevel();
    f.EndAfterTree();
    // The missing folder stands before the bad value in the file. That no question was asked shows
    // that the records are checked to the end before the first one is applied.
    EXPECT_THROW(Read(f.Bytes()), ArchiveError);
    EXPECT_TRUE(findFolder.asked.empty());
}

TEST_F(QvaTest, ChildrenOfALevelOpenedAgainAreRestoredUnderTheSameNode) {
    // Values 2 and 3 are given to two folders that stand in different openings of the same level,
    // so both the nesting and the values can be checked.
    OldFile f(u"QVNT", 1537);
    f.NoUsersNoList();
    f.OpenNode(u"");
    f.OpenNode(u"C:");
    f.OpenNode(u"Data");
    f.Node(u"Private", 2, 0);
    f.CloseLevel();
    // "\" after "/": more children of the record whose level just closed.
    f.W().String(u"\\");
    f.Node(u"Reports", 3, 0);
    // Three closings for three open levels: Data, opened a second time, then C: and the root.
    f.CloseLevel();
    f.CloseLevel();
    f.CloseLevel();
    f.EndAfterTree();
    Read(f.Bytes());
    ASSERT_NE(tree.FindNode(u"C:\\Data\\Private", false), nullptr);
    ASSERT_NE(tree.FindNode(u"C:\\Data\\Reports", false), nullptr);
    EXPECT_EQ(tree.FindNode(u"C:\\Data\\Private", false)->Item().GetUserAttr(0), (AttrPair{2, 0}));
    EXPECT_EQ(tree.FindNode(u"C:\\Data\\Reports", false)->Item().GetUserAttr(0), (AttrPair{3, 0}));
    // Restoring children below a folder must not leave it marked as expanded.
    EXPECT_FALSE(tree.FindNode(u"C:\\Data", false)->Expanded());
    EXPECT_TRUE(findFolder.asked.empty());
}

TEST_F(QvaTest, VersionBelow1026KeepsDefaultPermissionsAndGetsDefaultFilters) {
    OldFile f(u"QVNT", 1025);
    // This layout has no permissions for user 0, so the file goes on with the user count right
    // after the version.
    f.W().Word(1);
    f.W().String(u"carol");
    f.W().Word(1);
    // Four words for this version. The checks below expect the first to be 0x8 and word 4, which
    // the file doesn't hold, to be zero.
    f.Permissions(0x8);
    f.W().Dword(0x1234);  // root password code
    // No trusted list, then an empty extra block.
    f.W().Int32(1);
    f.W().Dword(0);
    f.OpenNode(u"");
    f.OpenNode(u"C:");
    f.Node(u"Data", 3, 0);
    f.CloseLevel();
    f.CloseLevel();
    // The file ends with the tree's end marker. There is no filter section, and the default
    // filters take its place.
    f.W().String(u":");
    Read(f.Bytes());
    EXPECT_TRUE(users.At(0).restrictions.IsDefault());
    EXPECT_EQ(users.At(1).restrictions.words[0], 0x8u);
    EXPECT_EQ(users.At(1).restrictions.words[4], 0u);
    EXPECT_EQ(tree.Computer()->Item().PasswordCode(), 0x1234u);
    ASSERT_NE(tree.FindNode(u"C:\\Data", false), nullptr);
    EXPECT_EQ(tree.FindNode(u"C:\\Data", false)->Item().GetUserAttr(0), (AttrPair{3, 0}));
    EXPECT_GT(filters.Count(), 0u);  // the default filters
    EXPECT_EQ(filters.GetFilterRow(0)->texts[ColName], u"Windows files");
}

TEST_F(QvaTest, Version1032ReadsUser0ButNoBlocks) {
    OldFile f(u"QVNT", 1032);
    f.Permissions(0x10);
    f.W().Word(0);
    f.W().Dword(0);
    f.W().Int32(2);  // a list, without option before 1033
    // The programs follow one another until an empty string ends the list.
    f.W().String(u"tool.exe");
    f.W().String(u"");
    // The length of the extra block in bytes. The word after it is stored low byte first, so
    // 0xABCD comes back as CD, AB.
    f.W().Dword(2);
    f.W().Word(0xABCD);
    // The end marker comes at once, with no root record before it. A tree without records is
    // valid.
    f.W().String(u":");
    Read(f.Bytes());
    EXPECT_EQ(users.At(0).restrictions.words[0], 0x10u);
    EXPECT_EQ(trusted.trustedList, std::vector<std::u16string>{u"tool.exe"});
    EXPECT_FALSE(trusted.trustedInverse);
    EXPECT_EQ(folderBlock.Bytes(), Block({0xCD, 0xAB}));
    EXPECT_TRUE(blockA.IsEmpty());
}

TEST_F(QvaTest, Version1033ReadsEverySection) {
    OldFile f(u"QVNT", 1033);
    f.Permissions(0);
    f.W().Word(0);
    // The length, then the single byte of the block.
    f.W().Dword(1);  // block A
    f.W().Byte(7);
    f.W().Int32(0);  // neither list nor extra block: the default list stays
    f.W().String(u":");
    f.W().String(u"F");
    // Seven more texts after the name, eight in all for one filter.
    for (int i = 0; i < 7; ++i) f.W().String(u"x");
    f.W().Byte(2);  // the filter's record: access, visibility, no users, reserved, own block
    f.W().Byte(0);
    f.W().Word(0);
    f.W().Dword(0);
    f.W().Dword(0);
    // An empty name in place of a further filter ends the list.
    f.W().String(u"");
    f.W().Dword(0);  // block B
    Read(f.Bytes());
    EXPECT_EQ(blockA.Bytes(), Block({7}));
    EXPECT_FALSE(trusted.trustedList.empty());
    ASSERT_EQ(filters.Count(), 1u);
    EXPECT_EQ(filters.GetFilterRow(0)->item->GetUserAttr(0).access, 2);
}

TEST_F(QvaTest, LegacyTagResetsPermissionsAndWarns) {
    OldFile f(u"Quorvane", 1033);
    // User 0 and the user dave both get 0x8, so the checks can show that the permissions of each
    // are dropped.
    f.Permissions(0x8);
    f.W().Word(1);
    f.W().String(u"dave");
    f.W().Word(1);
    f.Permissions(0x8);
    f.W().Dword(0);
    f.W().Int32(1);
    f.W().Dword(0);
    f.EndAfterTree();
    Read(f.Bytes());
    EXPECT_TRUE(header.legacy);
    EXPECT_TRUE(users.At(0).restrictions.IsDefault());
    EXPECT_TRUE(users.At(1).restrictions.IsDefault());
    EXPECT_EQ(prompts.AskedIds(), std::vector<unsigned>{IDP_LEGACY_PERMISSIONS});

    prompts.asked.clear();
    // With this set, the permissions are dropped without a message, since the host says they
    // aren't used.
    readHost.permissionsNotUsed = true;
    Read(f.Bytes());
    EXPECT_TRUE(prompts.asked.empty());

    // A file with the own tag read afterwards keeps its permissions.
    users.FindUser(0)->restrictions.words[0] = 0x8;
    // Follows a legacy file on purpose: both the flag and the dropping of permissions belong to
    // one file and must not carry over to the next read.
    Read(Write());
    EXPECT_FALSE(header.legacy);
    EXPECT_EQ(users.At(0).restrictions.words[0], 0x8u);
}

// One kind of damage per case. message is the prompt expected along with the error, and 0 means
// that none may be shown.
struct DamagedCase {
    const char* what;
    std::u16string tag;
    bool badIndex;
    bool noOpen;
    unsigned message;
};

class QvaDamagedTest : public QvaTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(QvaDamagedTest, IsAFormatErrorAndLeavesNoTree) {
    const DamagedCase& c = GetParam();
    OldFile f(c.tag, 1537);
    f.Permissions(0);
    f.W().Word(1);
    f.W().String(u"erin");
    // The first user must have index 1. A 2 here leaves a gap and is the damage under test.
    f.W().Word(c.badIndex ? 2 : 1);
    f.Permissions(0);
    f.W().Dword(0);
    f.W().Int32(1);
    f.W().Dword(0);
    // The root gets the access value 2, so a tree that was kept in spite of the error would show
    // in the check after the read.
    f.Node(u"", 2, 0);
    // Leaves out just the opening of the root's level. The closing below is still written, so it
    // no longer matches anything.
    if (!c.noOpen) f.W().String(u"\\");
    f.CloseLevel();
    f.EndAfterTree();
    try {
        Read(f.Bytes());
        // Reached only when Read returns normally, which is itself the failure. ADD_FAILURE
        // doesn't throw, so the checks below still run.
        ADD_FAILURE() << c.what << " was read";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.Kind(), ArchiveErrorKind::Format) << c.what;
    }
    EXPECT_EQ(tree.Computer()->Item().GetUserAttr(0), (AttrPair{0, 0})) << c.what;
    if (c.message)
        EXPECT_EQ(prompts.AskedIds(), std::vector<unsigned>{c.message});
    else
        EXPECT_TRUE(prompts.asked.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, QvaDamagedTest,
                         ::testing::Values(DamagedCase{"a file of the other family", u"QV9X", false, false,
                                                       IDP_OTHER_WINDOWS_FAMILY},
                                           DamagedCase{"an unknown tag", u"QVXX", false, false, 0},
                                           DamagedCase{"a user index out of order", u"QVNT", true, false, 0},
                                           DamagedCase{"no \\ after the root", u"QVNT", false, true, 0}));

// Puts one value out of range at a time, in a folder or a filter, for user 0 or user 1. The other
// half of the pair stays valid, so access and visibility are each shown to be checked.
TEST_F(QvaTest, ValueAbove3IsAFormatErrorWhereverItIsStored) {
    struct Case {
        const char* what;
        bool filter;
        std::uint16_t user;
        AttrPair pair;
    };
    const Case cases[] = {
        {"a folder's default access", false, 0, {4, 0}},
        {"a folder's default visibility", false, 0, {0, 0xFF}},
        {"a user's access on a folder", false, 1, {7, 1}},
        {"a user's visibility on a folder", false, 1, {1, 4}},
        {"a filter's default access", true, 0, {4, 0}},
        {"a user's visibility on a filter", true, 1, {0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one fixture, so each begins by clearing the users, the filters and the
        // values of both users in the tree. A bad value left from the case before would make the
        // next one pass for the wrong reason.
        users.ResetUserList();
        users.AppendUser(u"alice", 1, {});
        filters.DeleteAllFilters();
        tree.ResetUserInTree(0);
        tree.ResetUserInTree(1);
        AddFilter(u"Docs", {u"", u"*.doc", u"", u"C:\\", u"", u"", u"", u""}, 2);
        // The two items have different types. The cast brings one to the common base, so the
        // conditional gives a reference to the stored item and not a copy.
        AttrItemData& item =
            c.filter ? static_cast<AttrItemData&>(*filters.GetFilterRow(0)->item) : Node(u"C:\\Data").Item();
        item.SetUserAttr(c.user, c.pair);
        // Neither setting nor writing the value refuses it; the range is checked when the file is
        // read.
        const auto bytes = Write();
        try {
            Read(bytes);
            ADD_FAILURE() << "was read";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.Kind(), ArchiveErrorKind::Format);
        }
        // The bad value is never on the root itself. This only confirms that the root has no
        // values after the error.
        EXPECT_EQ(tree.Computer()->Item().GetUserAttr(0), (AttrPair{0, 0}));
        // A failed read leaves a new document: the default filters, none named "Docs".
        for (std::size_t i = 0; i < filters.Count(); ++i)
            EXPECT_NE(filters.GetFilterRow(i)->texts[0], u"Docs");
    }
}

// Where a file holds a string: a user's name, a trusted program, a folder, a file, a filter's
// name, a mask, a comment.
enum class Place { UserName, TrustedPath, FolderName, FileName, FilterName, FilterMask, FilterComment };

// Writes a file that is valid throughout and puts the given text in one chosen place, so that a
// refusal can come from that text alone.
std::vector<std::uint8_t> FileWithText(Place place, const std::u16string& text) {
    // Returns the text for the chosen place and the normal value for the others. It hands back a
    // string of its own, so a zero inside the text is kept.
    const auto at = [&](Place p, std::u16string_view normal) {
        return place == p ? text : std::u16string(normal);
    };
    OldFile f(u"QVNT", 1537);
    f.Permissions(0);
    f.W().Word(1);
    f.W().String(at(Place::UserName, u"erin"));
    f.W().Word(1);
    f.Permissions(0);
    f.W().Dword(0);  // block A
    f.W().Int32(2);
    // The inverse option, off. It stands before the programs in this version.
    f.W().Dword(0);
    f.W().String(at(Place::TrustedPath, u"tool.exe"));
    f.W().String(u"");
    f.W().Dword(0);
    f.OpenNode(u"");
    f.OpenNode(u"C:");
    f.Node(at(Place::FolderName, u"Data"), 3, 0);
    f.W().String(u"\\");
    // Written by hand because Node would mark the record as a folder; the 1 after the name makes
    // it a file.
    f.W().String(at(Place::FileName, u"a.txt"));
    f.W().Int32(1);
    f.Item(2, 0);
    // Closes the folder with the file in it, then C:, then the root.
    f.CloseLevel();
    f.CloseLevel();
    f.CloseLevel();
    f.W().String(u":");
    f.W().String(at(Place::FilterName, u"F"));
    f.W().String(u"");
    f.W().String(at(Place::FilterMask, u"*.doc"));
    // Four empty texts lie between the mask and the comment, which makes the comment the eighth.
    for (int i = 0; i < 4; ++i) f.W().String(u"");
    f.W().String(at(Place::FilterComment, u"note"));
    f.W().Byte(2);  // the filter's record: access, visibility, no users, reserved, own block
    f.W().Byte(0);
    f.W().Word(0);
    f.W().Dword(0);
    f.W().Dword(0);
    f.W().String(u"");
    f.W().Dword(0);  // block B
    return f.Bytes();
}

struct ZeroCase {
    const char* what;
    Place place;
    bool refused;
};

class QvaZeroTest : public QvaTest, public ::testing::WithParamInterface<ZeroCase> {};

TEST_P(QvaZeroTest, ZeroUnitInANameOrPathIsAFormatError) {
    const ZeroCase& c = GetParam();
    ns.AddFile(u"C:\\Data\\a.txt");
    // The same file without the zero reads.
    Read(FileWithText(c.place, u"x.exe"));
    if (c.refused) {
        try {
            // The length is given because a plain literal would end at the zero: five units, the
            // zero and five more make 11.
            Read(FileWithText(c.place, std::u16string(u"x.exe\0y.exe", 11)));
            ADD_FAILURE() << c.what << " was read";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.Kind(), ArchiveErrorKind::Format) << c.what;
        }
        const auto& list = trusted.trustedList;
        // After the refusal, no path in the list may hold a zero, wherever the text was placed.
        for (const auto& path : list) EXPECT_EQ(path.find(u'\0'), std::u16string::npos) << c.what;
    } else {
        EXPECT_NO_THROW(Read(FileWithText(c.place, std::u16string(u"x\0y", 3)))) << c.what;
    }
}

// The comment is the one place where a zero is accepted. The others are names, paths or masks and
// must refuse it.
INSTANTIATE_TEST_SUITE_P(Places, QvaZeroTest,
                         ::testing::Values(ZeroCase{"a user's name", Place::UserName, true},
                                           ZeroCase{"a trusted program", Place::TrustedPath, true},
                                           ZeroCase{"a folder's name", Place::FolderName, true},
                                           ZeroCase{"a file's name", Place::FileName, true},
                                           ZeroCase{"a filter's name", Place::FilterName, true},
                                           ZeroCase{"a mask", Place::FilterMask, true},
                                           ZeroCase{"a comment", Place::FilterComment, false}));

TEST_F(QvaTest, FileRecordsDifferingOnlyInCaseGiveOneFileNode) {
    ns.AddFile(u"C:\\Data\\a.txt");
    OldFile f(u"QVNT", 1537);
    f.NoUsersNoList();
    f.OpenNode(u"");
    f.OpenNode(u"C:");
    f.OpenNode(u"Data");
    for (const char16_t* name : {u"a.txt", u"A.TXT"}) {
        f.W().String(name);
        f.W().Int32(1);
        // The lower-case record gets 2 and the upper-case one 3, so the surviving value tells
        // which record was used. The expected {2, 0} means the first one wins and the second is
        // dropped.
        f.Item(name[0] == u'a' ? 2 : 3, 0);
    }
    f.CloseLevel();
    f.CloseLevel();
    f.CloseLevel();
    f.EndAfterTree();
    Read(f.Bytes());
    const FolderNode* data = tree.FindNode(u"C:\\Data", false);
    ASSERT_NE(data, nullptr);
    std::vector<AttrPair> fileAttrs;
    for (const auto& c : data->Children())
        if (c->IsFile()) fileAttrs.push_back(c->Item().GetUserAttr(0));
    EXPECT_EQ(fileAttrs, std::vector<AttrPair>{(AttrPair{2, 0})});
    EXPECT_TRUE(tree.StoredNodeMissing());  // saving drops the second record
    EXPECT_TRUE(findFolder.asked.empty());
}

// Restoring the stored files of a folder lists its files once, not once a file, and every
// identifier listed and not used goes back to the namespace.
TEST_F(QvaTest, StoredFilesOfAFolderAreRestoredFromOneListing) {
    // The files on disk are in lower case and the nodes below are spelled in upper case, so
    // matching must ignore case while the stored spelling is kept.
    for (int i = 0; i < 40; ++i) ns.AddFile(u"C:\\Data\\file" + ToU16(i) + u".txt");
    ns.AddFile(u"C:\\Data\\unused.txt");
    FolderNode& data = Node(u"C:\\Data");
    // Every second file gets a node, 20 of the 40. The other 20 and unused.txt are listed but not
    // needed, and their identifiers have to be given back.
    for (int i = 0; i < 40; i += 2) {
        FolderTree::InsertPos pos;
        ASSERT_TRUE(tree.FindFileInsertPos(data, u"FILE" + ToU16(i) + u".TXT", pos));
        tree.InsertFileNode(data, pos, u"FILE" + ToU16(i) + u".TXT")->Item().SetUserAttr(0, 2, 0);
    }
    const auto bytes = Write();
    // Building the document may have listed the folder already, so only the difference counts.
    const unsigned listedBefore = ns.ListCount(u"C:\\Data");
    Read(bytes);
    EXPECT_EQ(ns.ListCount(u"C:\\Data") - listedBefore, 2u);  // its folders and its files
    EXPECT_EQ(Write(), bytes);
    EXPECT_FALSE(tree.StoredNodeMissing());
    // What the tree holds is all that is issued.
    std::size_t nodes = 0;
    // A lambda can't refer to itself by name, so it gets itself as an argument for the recursion.
    const auto count = [&](const auto& self, const FolderNode& n) -> void {
        ++nodes;
        for (const auto& c : n.Children()) self(self, *c);
    };
    count(count, *tree.Computer());
    // One live identifier for each node: more would be a leak, fewer would mean that a node holds
    // one already released.
    EXPECT_EQ(ns.LiveIds(), nodes);
    EXPECT_EQ(ns.BadReleases(), 0u);
}

TEST_F(QvaTest, FailedReadLeavesExactlyANewDocument) {
    // What a new document holds.
    users.ResetUserList();
    tree.BuildTree();
    filters.LoadDefaultFilters(false);
    // The yardstick for the rest of the test, written before the document is filled.
    const std::vector<std::uint8_t> fresh = Write();

    FillDocument();
    const std::vector<std::uint8_t> full = Write();
    // Cut inside the user section, inside the folder section and inside the filter section.
    for (const std::size_t keep : {std::size_t{40}, full.size() / 2, full.size() - 8}) {
        // Loads the full document again before each cut, so the failed read has something to clear
        // away.
        Read(full);
        const std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(keep));
        EXPECT_THROW(Read(cut), ArchiveError) << "cut at " << keep;
        // Comparing the written bytes checks all stored parts at once, not only the tree.
        EXPECT_EQ(Write(), fresh) << "cut at " << keep;
        EXPECT_EQ(header.version, kQvaVersionCurrent);
        EXPECT_FALSE(header.legacy);
    }
}

TEST_F(QvaTest, MissingFolderIsSkippedWithItsSubtreeAndTheRestLoads) {
    ns.AddFolder(u"C:\\Gone\\Deep");
    Node(u"C:\\Gone").Item().SetUserAttr(0, 3, 0);
    Node(u"C:\\Gone\\Deep").Item().SetUserAttr(0, 2, 0);
    Node(u"C:\\Data").Item().SetUserAttr(0, 2, 0);
    const auto bytes = Write();

    // A second namespace with the standard drives but without Gone, so the records of Gone and of
    // Deep below it have nowhere to go.
    MemoryShellNamespace other;
    AddStandardDrives(other);
    FolderTree fresh(other, treeHost, options, SystemVersion{true, false});
    RecordingView view;
    fresh.SetView(&view);
    fresh.BuildTree();
    // The view is held while the folder section is read, but not while a question is open.
    struct SeeingPrompt : ScriptedFindFolder {
        const RecordingView* view = nullptr;
        std::vector<int> holds;
        FindFolderAnswer Ask(const std::u16string& path, bool isFile) override {
            // Records how many holds are on the view at the moment of the question. It must be 0,
            // or the window could not draw while the question is open.
            holds.push_back(view->holds);
            return ScriptedFindFolder::Ask(path, isFile);
        }
    } seeing;
    seeing.view = &view;
    // Uses the fixture's parts except for the tree, which is the one built over the second
    // namespace.
    QvaParts p{header, users, fresh, filters, trusted, blockA, blockB, folderBlock};
    ArchiveReader ar(bytes);
    const int insertedBefore = view.inserted;
    ReadQva(ar, p, QvaReadServices{prompts, seeing, readHost, SystemVersion{true, false}});
    // A single entry with the value 0: one question, asked with the view released. The holds must
    // also be balanced again at the end.
    EXPECT_EQ(seeing.holds, std::vector<int>{0});
    EXPECT_EQ(view.holds, 0);
    EXPECT_GT(view.insertedWhileHeld, insertedBefore) << "the section's nodes came while it was held";
    ASSERT_EQ(seeing.asked.size(), 1u);  // the subtree is dropped without questions
    EXPECT_EQ(seeing.asked[0].first, u"C:\\Gone");
    EXPECT_FALSE(seeing.asked[0].second);
    EXPECT_TRUE(fresh.StoredNodeMissing());
    ASSERT_NE(fresh.FindNode(u"C:\\Data", false), nullptr);
    EXPECT_EQ(fresh.FindNode(u"C:\\Data", false)->Item().GetUserAttr(0), (AttrPair{2, 0}));
}

// What the folders view shows of every node, in tree order.
std::vector<std::string> Shown(FolderTree& tree) {
    std::vector<std::string> out;
    // Takes the parent before its children, so two listings of the same tree can be compared line
    // by line.
    const auto walk = [&](const auto& self, const FolderNode& n) -> void {
        const FolderItemData& item = n.Item();
        out.push_back(ToUtf8(tree.NodePath(n)) + " " + std::to_string(item.EffectiveAccess()) + "/" +
                      std::to_string(item.EffectiveVisibility()) + " bold " + std::to_string(n.Bold()) +
                      " state " + std::to_string(n.StateImage()) + " image " + std::to_string(n.Image()));
        for (const auto& c : n.Children()) self(self, *c);
    };
    if (tree.Computer()) walk(walk, *tree.Computer());
    return out;
}

// Reading gives each node its values as its record comes instead of walking the whole tree at the
// end: every node must still show what a walk over the whole tree gives, also where a stored node
// was found again below a folder whose own record comes later in the file.
TEST_F(QvaTest, ReadingGivesEveryNodeTheValuesOfAWholeTreeWalk) {
    struct Case {
        const char* name;
        bool preset;
        std::uint16_t currentUser;
        bool moveFolder;  // C:\Aaa is gone and is found again as C:\Zzz\Sub
    };
    const Case cases[] = {
        {"every part", false, 0, false},
        {"system folders preset", true, 0, false},
        {"found again below a later record", false, 0, true},
        {"another user selected", false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.preset = c.preset;
        // The document is always filled as user 0. The case's own user is selected only just
        // before reading, so the values shown must be worked out for that user.
        treeHost.user = 0;
        ns.AddFolder(u"C:\\Aaa\\Inner");
        ns.AddFolder(u"C:\\Zzz\\Sub");
        // The cases share the fixture, so each starts from a new document. The folders are added
        // to the namespace before this.
        ResetToNewDocument(parts);
        FillDocument();
        Node(u"C:\\Aaa").Item().SetUserAttr(0, 0, 3);
        Node(u"C:\\Aaa\\Inner").Item().SetUserAttr(0, 0, 1);
        Node(u"C:\\Zzz").Item().SetUserAttr(0, 2, 0);
        Node(u"C:\\Zzz").Item().SetPasswordCode(7);
        tree.Computer()->Item().SetUserAttr(0, 0, 2);
        const auto bytes = Write();
        if (c.moveFolder) {
            // Removed after writing, so the record is in the file but its folder isn't on disk.
            // The queued answer then leads it to Sub, below Zzz.
            ns.Remove(u"C:\\Aaa");
            findFolder.answers = {{FindFolderAnswer::Ok, u"C:\\Zzz\\Sub"}};
        }
        treeHost.user = c.currentUser;
        Read(bytes);
        const std::vector<std::string> read = Shown(tree);
        if (c.moveFolder) {
            const FolderNode* sub = tree.FindNode(u"C:\\Zzz\\Sub", false);
            ASSERT_NE(sub, nullptr);
            // The moved folder keeps the pair stored for Aaa: access 0 and visibility 3.
            EXPECT_EQ(sub->Item().GetUserAttr(0), (AttrPair{0, 3}));
        }
        // Walks the whole tree again after the first listing was taken. If reading had left a node
        // with outdated values, this would change them and the two listings would differ.
        tree.Propagate(nullptr, 0);
        EXPECT_EQ(read, Shown(tree));
    }
}

TEST_F(QvaTest, TruncationAtEveryByteIsAnErrorAndLeavesNoTree) {
    FillDocument();
    const auto bytes = Write();
    RecordingView view;
    tree.SetView(&view);
    // Runs from an empty file to one that lacks only its last byte, so there is no point at which
    // a shortened file passes as complete.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(Read(cut), ArchiveError) << "cut at " << n;
        // ASSERT ends the test at the first bad length; otherwise one fault could be reported
        // again for each length that follows.
        ASSERT_EQ(view.holds, 0) << "the view draws again after a failed read, cut at " << n;
        // No half-read tree: nothing configured is left.
        const FolderNode* root = tree.Computer();
        // Looks at the nodes two levels below the root, where the filled document has its
        // configured folders.
        for (const auto& drive : root->Children())
            for (const auto& child : drive->Children())
                ASSERT_TRUE(child->Item().IsDefault()) << "cut at " << n;
    }
}

TEST_F(QvaTest, HostileNestingIsRefusedWithoutRecursion) {
    OldFile f(u"QVNT", 1537);
    f.NoUsersNoList();
    f.OpenNode(u"");
    // Opens 5000 levels and never closes one. The error has to be Format, so running out of data
    // with some other kind of error would not be enough.
    for (int i = 0; i < 5000; ++i) {
        f.OpenNode(u"x");
    }
    try {
        Read(f.Bytes());
        ADD_FAILURE() << "read";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.Kind(), ArchiveErrorKind::Format);
    }
}

}  // namespace
}  // namespace qv::test
