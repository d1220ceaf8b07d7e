// qvc import: import(dump(f)) is f byte for byte for the documents the program writes, an older
// document comes out as the program saves it and diff finds no difference; refused JSON names its
// path and line and writes nothing.
#include <gtest/gtest.h>

#include "cli/StoredDocument.h"
#include "support/QvcFixture.h"
#include "tests/fuzz/SeedDocuments.h"

namespace qv::test {
namespace {

// Turns documents into JSON with the dump command, reads them back with import and checks that
// nothing was lost. Documents() collects the seeds and documents that together fill the parts of
// the format; it changes the fixture's state step by step, so each saved version builds on the one
// before. A second test feeds import faulty JSON and checks the message as well as the untouched
// target file.
class QvcImportTest : public QvcTest {
protected:
    // The documents of the round trip: the seeds and one of each part the format tests cover.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> Documents() {
        auto docs = fuzz::SeedDocuments();
        // Saved before anything is set, this is the document with only what the fixture starts
        // with.
        docs.push_back({"empty.qva", Write()});
        // Half of a surrogate pair is no valid character, yet a stored name may hold it. The dump
        // has to carry it, the accented letter and the quote through JSON unchanged. The next user
        // has a complete pair.
        users.AppendUser(std::u16string(u"x") + char16_t(0xD800) + u"\u00e9\"", 1, {});
        users.AppendUser(u"\U0001F600 bob", 2, {});
        users.FindUser(2)->restrictions.SetFlag(PermGroupCommon, 0x10, PermRestricted);
        Node(u"C:\\Data").Item().SetUserAttr(1, AccessNone, VisibilityEmpty);
        Node(u"C:\\Users\\admin").Item().SetUserAttr(0, AccessReadOnly, 0);
        tree.Expand(Node(u"C:\\Users\\admin"));  // brackets without a record in them
        Node(u"C:\\Data\\Reports").Item().SetPasswordCode(9);
        Node(u"C:\\Data\\Reports").Item().SetLockOption(true);
        Node(u"C:\\Windows").Item().ReservedBlock().Assign({1, 2, 3});
        // The last mask has a NUL in its middle. The explicit length 3 keeps it; built from the
        // literal alone, the string would end after "a".
        AddFilter(u"F",
                  {u"", u"*.exe \"a b\"", u"x", u"C:\\", u"", u"m.dll", u"", std::u16string(u"a\0b", 3)},
                  AccessNone);
        filters.GetFilterRow(0)->item->SetUserAttr(2, AccessReadOnly, 0);
        trusted.trustedList = {u"C:\\a.exe", u"b.exe"};
        trusted.trustedInverse = true;
        // The blocks get different contents, {7}, {1}, {2, 2} and {3}, so that two of them swapped
        // on the way would show up as a difference.
        header.block.Assign({7});
        blockA.Assign({1});
        blockB.Assign({2, 2});
        folderBlock.Assign({3});
        docs.push_back({"full.qva", Write()});
        // The inverse flag stays set while the list is empty, so import must not derive the flag
        // from the presence of programs.
        trusted.trustedList.clear();
        docs.push_back({"inverse-empty-list.qva", Write()});
        return docs;
    }
};

TEST_F(QvcImportTest, ImportOfADumpIsTheDocumentOrWhatTheProgramSavesOfIt) {
    std::size_t exact = 0, saved = 0;
    for (const auto& [name, bytes] : Documents()) {
        SCOPED_TRACE(name);
        const std::string doc = Put(name, bytes);
        ASSERT_EQ(Run({"dump", doc}), 0) << err.str();
        const std::string dumped = out.str();
        const std::string json = Put(name + ".json", std::vector<std::uint8_t>(dumped.begin(), dumped.end()));
        const fs::path imported = dir / (name + ".imported.qva");
        ASSERT_EQ(Run({"import", json, "--out", imported.string()}), 0) << err.str();
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), "");
        const std::vector<std::uint8_t> back = Get(imported);
        ArchiveReader ar(bytes);
        const QvaFile parsed = ParseQvaFile(ar);
        // A document of the current version is compared with its rewritten form, and any other
        // with what StoredDocument saves after opening it, as import writes the current form.
        if (parsed.header.version == kQvaVersionCurrent && !parsed.header.legacy) {
            // The seeds hold one name in the 8-bit form the program never writes: it comes back wide.
            EXPECT_EQ(back, RewrittenQva(bytes));
            // Counted as exact only if rewriting changes nothing, since only then does the
            // comparison show that the original bytes came back.
            if (RewrittenQva(bytes) == bytes) {
                EXPECT_EQ(back, bytes);
                ++exact;
            }
        } else {
            cli::StoredDocument opened(bytes, parsed);
            EXPECT_EQ(back, opened.Save());
            ++saved;
        }
        // Whatever form the bytes took, the restrictions must still mean the same.
        EXPECT_EQ(Run({"diff", doc, imported.string()}), 0) << out.str() << err.str();
    }
    // The floors make sure that both branches above were really taken and not just one of them.
    EXPECT_GE(exact, 4u);
    EXPECT_GE(saved, 9u);
}

TEST_F(QvcImportTest, RefusedJsonNamesThePathAndLineAndWritesNothing) {
    // The cases are put together from these three pieces, which by themselves form a valid
    // document. Each case therefore has one fault, and the error must point at it.
    const std::string head = "{\"kind\":\"qva\",\"tag\":\"QVNT\",\"version\":1537,\"legacy\":false,";
    const std::string userList = "\"users\":[{\"index\":0,\"name\":\"Default\"}],";
    const std::string rest = "\"trusted\":{\"kind\":1},\"tree\":null}";
    struct Case {
        std::string json;
        std::string error;
    };
    for (const Case& c : std::vector<Case>{
             {head + "\"bogus\":1," + userList + rest, "$.bogus: unknown key (line 1)"},
             {head + userList +
                  "\"trusted\":{\"kind\":1},\"tree\":{\"name\":\"\",\"item\":{\"default\":[4,0]}}}",
              "$.tree.item.default[0]: a number out of range (0 to 3) (line 1)"},
             {head +
                  "\n\"users\":[{\"index\":0,\"name\":\"Default\"},\n{\"index\":1,\"name\":\"a\\u0000b\"}],"
                  "\n" +
                  rest,
              "$.users[1].name: a name holding U+0000 (line 3)"},
             {head + "\"users\":[{\"index\":0,\"name\":\"Default\"},{\"index\":2,\"name\":\"a\"}]," + rest,
              "$.users[1].index: the users are numbered by their position, 0 for Default (line 1)"},
             {head + userList + "\"trusted\":{\"kind\":3},\"tree\":null}",
              "$.trusted.kind: a number out of range (0 to 2) (line 1)"},
             {head + userList + "\"trusted\":{\"kind\":1},\"tree\":null",
              "$.tree: expected \",\" or \"}\" (line 1)"},
             {head + userList + rest + " x", "$: text after the document (line 1)"},
             {"{\"kind\":\"qvd\"}",
              "$.kind: import reads restrictions documents only (kind \"qva\") (line 1)"},
             {"{\"kind\":\"qva\",\"tag\":\"QVNT\",\"version\":1025,\"legacy\":false,\"blockA\":\"\"}",
              "$.blockA: not held by a document of version 1025 (line 1)"},
             {head + userList + rest.substr(0, rest.size() - 1) +
                  ",\"filters\":[{\"name\":\"f\",\"item\":{\"default\":[0,"
                  "0],\"passwordCode\":1}}]}",
              "$.filters[0].item.passwordCode: unknown key (line 1)"},
         }) {
        const std::string json = Put("bad.json", std::vector<std::uint8_t>(c.json.begin(), c.json.end()));
        const fs::path target = dir / "kept.qva";
        // The target exists beforehand with known bytes, so the test can tell a refused import
        // from one that truncated or replaced the file.
        Put("kept.qva", {1, 2, 3});
        EXPECT_EQ(Run({"import", json, "--out", target.string()}), 1) << c.json;
        EXPECT_EQ(err.str(), "qvc: " + json + ": " + c.error + "\n") << c.json;
        EXPECT_EQ(Get(target), (std::vector<std::uint8_t>{1, 2, 3}));
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++count;
        // The two files are the JSON and the kept target.
        EXPECT_EQ(count, 2u);  // no temporary left
    }
    // A hand-written document may leave out the blocks its version holds: they are empty.
    const std::string minimal = head + userList + rest;
    const std::string json = Put("min.json", std::vector<std::uint8_t>(minimal.begin(), minimal.end()));
    ASSERT_EQ(Run({"import", json, "--out", (dir / "min.qva").string()}), 0) << err.str();
    // The fixture is still untouched in this test, so Write() gives the empty document that the
    // short JSON must equal.
    EXPECT_EQ(Get(dir / "min.qva"), Write());
}

}  // namespace
}  // namespace qv::test
