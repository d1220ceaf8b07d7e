// qvc diff: the same restrictions compare equal whatever the case of their paths; every kind of
// change is named in tree order, as text and as JSON; an unreadable file exits 2 with the offset.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/QvcFixture.h"

namespace qv::test {
namespace {

// Builds a restrictions document in memory, changes it, and checks what the diff command says
// about the two saved versions. Before() and After() work on the one tree, user list, filter list
// and trusted list that the fixture holds, so a test must save the first version with Write() and
// Put() before it calls After(). The result is read from the exit code and the captured out and
// err: 0 for no difference, 1 for differences, 2 for an input or command line that cannot be used.
class QvcDiffTest : public QvcTest {
protected:
    // The document before the changes: two users, a folder, a filter and a trusted program.
    void Before() {
        ns.AddFolder(u"C:\\Data\\Old");
        ns.AddFile(u"C:\\New.txt");
        users.AppendUser(u"alice", 1, {});
        users.AppendUser(u"bob", 2, {});
        Node(u"C:\\Data").Item().SetUserAttr(1, AccessReadOnly, VisibilityVisible);
        Node(u"C:\\Data\\Old").Item().SetUserAttr(0, AccessNone, 0);
        AddFilter(u"Programs", {u"", u"*.exe"}, AccessReadOnly);
        trusted.trustedList = {u"C:\\Tools\\a.exe"};
    }
    // The changes: bob is gone, carol is new and takes his number, alice's permissions, values,
    // a password lock, a filter's masks and access, the trusted list and block A.
    void After() {
        // Folders store user numbers, not names, so the list is emptied and refilled: carol gets
        // 1, which was alice's, and alice gets 2, which was bob's. Pairing users by number instead
        // of by name would give a different report.
        users.ResetUserList();
        users.AppendUser(u"carol", 1, {});
        QV_RESTRICTIONS perms;
        perms.Init();
        perms.SetFlag(PermGroupCommon, 0x00000001, PermRestricted);
        users.AppendUser(u"alice", 2, perms);
        Node(u"C:\\Data").Item().ResetAll();
        // Alice is number 2 by now. Without the ResetAll() above, the values stored under her old
        // number 1 would now count as carol's.
        Node(u"C:\\Data").Item().SetUserAttr(2, AccessNone, VisibilityHidden);
        Node(u"C:\\Data").Item().SetPasswordCode(77);
        // Only the node's values are cleared, the node itself is not deleted here; the diff is
        // still expected to call the folder removed.
        Node(u"C:\\Data\\Old").Item().ResetAll();
        FolderTree::InsertPos pos;
        ASSERT_TRUE(tree.FindFileInsertPos(Node(u"C:"), u"New.txt", pos));
        // The position must have been filled by FindFileInsertPos(), hence the assertion before
        // this. Access stays 0, the default, so only the visibility of the new file differs.
        tree.InsertFileNode(Node(u"C:"), pos, u"New.txt")->Item().SetUserAttr(0, 0, VisibilityHidden);
        filters.DeleteAllFilters();
        // The name stays the same, so the filter is expected as one changed entry, not as one
        // removed and one added.
        AddFilter(u"Programs", {u"", u"*.exe;*.bat"}, AccessNone);
        trusted.trustedList = {u"C:\\Tools\\b.exe"};
        trusted.trustedInverse = true;
        blockA.Assign({1, 2, 3});
    }
};

TEST_F(QvcDiffTest, TheSameRestrictionsExit0WithNothingPrinted) {
    Before();
    const std::string a = Put("a.qva", Write());
    // The same folder with its name in other case is the same folder.
    std::vector<std::uint8_t> bytes = Write();
    const std::u16string from = u"Data";
    // Names are stored as UTF-16, two bytes a character, so the folder name is looked up by its
    // raw bytes.
    const auto at =
        std::search(bytes.begin(), bytes.end(), reinterpret_cast<const std::uint8_t*>(from.data()),
                    reinterpret_cast<const std::uint8_t*>(from.data() + from.size()));
    ASSERT_NE(at, bytes.end());
    // Offsets 2, 4 and 6 hold the low bytes of the second, third and fourth characters, which
    // turns Data into DATA. The length does not change, so no other byte of the document needs
    // adjusting.
    at[2] = 'A';
    at[4] = 'T';
    at[6] = 'A';
    const std::string b = Put("b.qva", bytes);
    for (const std::string& other : {a, b}) {
        EXPECT_EQ(Run({"diff", a, other}), 0) << err.str();
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), "");
    }
    // Text output is empty when nothing differs, but JSON still prints the whole object with empty
    // lists and "same" true, so a reader can always parse it.
    EXPECT_EQ(Run({"diff", a, a, "--json"}), 0);
    EXPECT_EQ(out.str(),
              "{\"users\":[],\"permissions\":[],\"folders\":[],\"filters\":[],\"trusted\":[],\"blocks\":[],"
              "\"same\":true}\n");
}

TEST_F(QvcDiffTest, NamesEveryChangeGroupedAndInTreeOrder) {
    Before();
    const std::string a = Put("a.qva", Write());
    After();
    const std::string b = Put("b.qva", Write());
    EXPECT_EQ(Run({"diff", a, b}), 1) << err.str();
    EXPECT_EQ(err.str(), "");
    // Users come first, then permissions, folders, filters, trusted programs and blocks. Within
    // the folders a parent precedes its children: C:\Data, C:\Data\Old, C:\New.txt. A line with
    // access and visibility shows both even if only one changed, as "access default -> default"
    // does for the new file.
    EXPECT_EQ(out.str(),
              "user added: carol (1)\n"
              "user renumbered: alice 1 -> 2\n"
              "user removed: bob (2)\n"
              "permission of alice: \"Allow the Run command\": not set -> restricted\n"
              "folder changed: C:\\Data\n"
              "  alice: access read-only -> no access, visibility visible -> hidden\n"
              "  password lock added\n"
              "folder removed: C:\\Data\\Old\n"
              "  Default: access no access -> default, visibility default -> default\n"
              "file added: C:\\New.txt\n"
              "  Default: access default -> default, visibility default -> hidden\n"
              "filter changed: Programs\n"
              "  applyFiles: \"*.exe\" -> \"*.exe;*.bat\"\n"
              "  Default: access read-only -> no access\n"
              "trusted programs: the list names the programs that are trusted -> not trusted\n"
              "trusted program added: C:\\Tools\\b.exe\n"
              "trusted program removed: C:\\Tools\\a.exe\n"
              "block A changed: 0 -> 3 bytes\n");

    EXPECT_EQ(Run({"diff", a, b, "--json"}), 1);
    // JSON gives the stored numbers where the text gives words: access 2 is read-only and 3 no
    // access, visibility 1 is visible and 3 hidden. A user who exists on one side only has null on
    // the other.
    EXPECT_EQ(out.str(),
              "{\"users\":[{\"change\":\"added\",\"name\":\"carol\",\"before\":null,\"after\":1},"
              "{\"change\":\"renumbered\",\"name\":\"alice\",\"before\":1,\"after\":2},"
              "{\"change\":\"removed\",\"name\":\"bob\",\"before\":2,\"after\":null}],"
              "\"permissions\":[{\"user\":\"alice\",\"row\":\"Allow the Run command\",\"before\":\"not set\","
              "\"after\":\"restricted\"}],"
              "\"folders\":[{\"change\":\"changed\",\"path\":\"C:\\\\Data\",\"isFile\":false,\"details\":["
              "{\"user\":\"alice\",\"before\":{\"access\":2,\"visibility\":1},\"after\":{\"access\":3,"
              "\"visibility\":3}},{\"passwordLock\":\"added\"}]},"
              "{\"change\":\"removed\",\"path\":\"C:\\\\Data\\\\Old\",\"isFile\":false,\"details\":["
              "{\"user\":\"Default\",\"before\":{\"access\":3,\"visibility\":0},\"after\":{\"access\":0,"
              "\"visibility\":0}}]},"
              "{\"change\":\"added\",\"path\":\"C:\\\\New.txt\",\"isFile\":true,\"details\":["
              "{\"user\":\"Default\",\"before\":{\"access\":0,\"visibility\":0},\"after\":{\"access\":0,"
              "\"visibility\":3}}]}],"
              "\"filters\":[{\"change\":\"changed\",\"name\":\"Programs\",\"details\":["
              "{\"column\":\"applyFiles\",\"before\":\"*.exe\",\"after\":\"*.exe;*.bat\"},"
              "{\"user\":\"Default\",\"before\":{\"access\":2},\"after\":{\"access\":3}}]}],"
              "\"trusted\":[{\"change\":\"inverse\",\"before\":false,\"after\":true},"
              "{\"change\":\"added\",\"program\":\"C:\\\\Tools\\\\b.exe\"},"
              "{\"change\":\"removed\",\"program\":\"C:\\\\Tools\\\\a.exe\"}],"
              "\"blocks\":[{\"block\":\"block A\",\"before\":0,\"after\":3}],\"same\":false}\n");
}

TEST_F(QvcDiffTest, AnUnreadableDocumentExits2WithTheOffsetAndPrintsNothing) {
    std::vector<std::uint8_t> doc = Write();
    const std::string good = Put("good.qva", doc);
    doc.resize(doc.size() - 3);
    const std::string cut = Put("cut.qva", doc);
    // The damaged document is tried as the new file and, with --json, as the old one; the last
    // case names a file that does not exist. Each must give a single line on err and leave out
    // empty, so no half-written JSON appears.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"diff", good, cut},
                                                 {"diff", cut, good, "--json"},
                                                 {"diff", good, (dir / "none.qva").string()}}) {
        EXPECT_EQ(Run(args), 2);
        EXPECT_EQ(out.str(), "");
        const std::string e = err.str();
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    }
    // Run again because err now holds the message of the loop's last case, the missing file, which
    // has no byte offset to check.
    EXPECT_EQ(Run({"diff", good, cut}), 2);
    EXPECT_NE(err.str().find("cut.qva: unexpected end of file"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(" at byte "), std::string::npos) << err.str();
    // Bad usage too.
    EXPECT_EQ(Run({"diff", good}), 2);
    EXPECT_NE(err.str().find("usage:\n  qvc diff OLD.qva NEW.qva [--json]"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace qv::test
