// qvc explain: the chain that decides a path's values, as text and JSON, and the same values as
// the rule files that qvc build writes, for every user and every entry of every seed document.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "cli/Explain.h"
#include "cli/StoredDocument.h"
#include "document/RuleFileReader.h"
#include "support/QvcFixture.h"
#include "tests/fuzz/SeedDocuments.h"

namespace qv::test {
namespace {

// Checks the explain command in two ways. Fixed expectations cover its text and JSON for a small
// document, and a comparison takes each entry of the rule files that the build command writes and
// asks the Explainer for the same user and path. Document() supplies the small document, which
// also joins the seed documents in the comparison. Entries() flattens a rule file's nested levels
// into full paths, so that every entry can be looked up by itself.
class QvcExplainTest : public QvcTest {
protected:
    void Document() {
        users.AppendUser(u"alice", 1, {});
        // An empty visibility on the parent is what the tests below rely on: the folder itself
        // keeps the value 2, while what lies beneath it gets hidden.
        Node(u"C:\\Data").Item().SetUserAttr(0, AccessReadOnly, VisibilityEmpty);
        Node(u"C:\\Data").Item().SetPasswordCode(5);
        Node(u"C:\\Data\\Reports").Item().SetUserAttr(1, AccessNone, 0);
        // The second string holds the file masks that the filter applies to and the fourth the
        // folder masks; the blank ones before them are the exceptions.
        AddFilter(u"Programs", {u"", u"*.exe", u"", u"C:\\Data\\*"}, AccessNone);
        trusted.trustedList = {u"C:\\Tools\\a.exe"};
    }
};

TEST_F(QvcExplainTest, NamesTheChainThatDecidesAPathsValues) {
    Document();
    const std::string doc = Put("doc.qva", Write());
    // User and path are given in another case than stored, and x.exe is not in the document. The
    // nearest configured ancestor, C:\Data\Reports, therefore decides.
    ASSERT_EQ(Run({"explain", doc, "--user", "ALICE", "C:\\data\\reports\\x.exe"}), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    // Access and visibility are traced separately: access comes from alice's own value on Reports,
    // but visibility is default there and is taken from the Default entry on C:\Data. The path is
    // printed as typed, the rule's folders as stored.
    EXPECT_EQ(
        out.str(),
        "user: alice (1)\n"
        "path: C:\\data\\reports\\x.exe\n"
        "rule: nearest configured ancestor C:\\Data\\Reports\n"
        "access: no access, from C:\\Data\\Reports: alice's own value no access, inherited\n"
        "visibility: hidden, from C:\\Data: the Default entry's value empty, inherited, \"empty\" passed "
        "down as hidden\n"
        "chain:\n"
        "  (computer): Default default/default, alice default/default\n"
        "  C:: Default default/default, alice default/default\n"
        "  C:\\Data: Default read-only/empty, alice default/default\n"
        "  C:\\Data\\Reports: Default default/default, alice no access/default\n"
        "password lock: C:\\Data\n"
        "listing filtered: no; of its folder: no\n"
        "filter Programs: applyFiles mask *.EXE matches; access no access\n"
        "filter Programs: applyFolders mask C:\\DATA\\* matches; access no access\n"
        "trusted programs (trusted): C:\\Tools\\a.exe\n"
        "strongest access: no access, from the folders tree\n");

    // The Default entry on the folder itself: its own value, and its listing filtered.
    ASSERT_EQ(Run({"explain", doc, "--user", "Default", "C:\\Data", "--json"}), 0) << err.str();
    // Nothing is inherited here, so visibility stays 2 instead of being passed down as hidden. The
    // user is Default itself, so "own" repeats "default". No filter matches: the folder is not an
    // .exe, and the mask C:\DATA\* covers only what lies below it.
    EXPECT_EQ(
        out.str(),
        "{\"user\":\"Default\",\"index\":0,\"path\":\"C:\\\\Data\",\"node\":\"C:\\\\Data\",\"exact\":true,"
        "\"access\":{\"value\":2,\"from\":\"C:\\\\Data\",\"source\":\"default\",\"inherited\":false,"
        "\"passedAsHidden\":false},"
        "\"visibility\":{\"value\":2,\"from\":\"C:\\\\Data\",\"source\":\"default\",\"inherited\":false,"
        "\"passedAsHidden\":false},"
        "\"chain\":[{\"path\":\"\",\"default\":[0,0],\"own\":[0,0],\"passwordLock\":false,\"lockOption\":"
        "false},"
        "{\"path\":\"C:\",\"default\":[0,0],\"own\":[0,0],\"passwordLock\":false,\"lockOption\":false},"
        "{\"path\":\"C:\\\\Data\",\"default\":[2,2],\"own\":[2,2],\"passwordLock\":true,\"lockOption\":false}"
        "],"
        "\"listingFiltered\":true,\"parentListingFiltered\":false,\"filters\":[],"
        "\"trusted\":{\"inverse\":false,\"list\":[\"C:\\\\Tools\\\\a.exe\"]},"
        "\"strongest\":{\"access\":2,\"filter\":null}}\n");

    // A path on a drive the document does not hold: no rule; a filter can still be the strongest.
    ASSERT_EQ(Run({"explain", doc, "--user", "alice", "D:\\setup.exe"}), 0) << err.str();
    // With no rule the result is full access and visible, yet the *.exe mask still matches
    // setup.exe, so the strongest access comes from the filter.
    EXPECT_NE(out.str().find("rule: no rule\naccess: full access, what the computer receives (no value set)\n"
                             "visibility: visible, what the computer receives (no value set)\n"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("strongest access: no access, from filter Programs\n"), std::string::npos)
        << out.str();
}

TEST_F(QvcExplainTest, AnUnknownUserOrAnUnreadableDocumentIsOneLineAndExit1) {
    Document();
    std::vector<std::uint8_t> bytes = Write();
    const std::string doc = Put("doc.qva", bytes);
    bytes.resize(bytes.size() / 2);
    const std::string cut = Put("cut.qva", bytes);
    // Both cases end with 1, and the first of them shows that a well-formed command line with a
    // name not in the document is no usage error. Leaving out --user, checked after the loop, is
    // one and ends with 2.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"explain", doc, "--user", "carol", "C:"},
          {"explain", cut, "--user", "alice", "C:"}}) {
        EXPECT_EQ(Run(args), 1);
        EXPECT_EQ(out.str(), "");
        const std::string e = err.str();
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    }
    EXPECT_EQ(Run({"explain", doc, "C:"}), 2);
    EXPECT_NE(err.str().find("--user is required"), std::string::npos) << err.str();
}

// Every entry of every user's rule file, with its path, as qvc build writes them.
struct Entry {
    std::u16string path;
    std::uint16_t access, flags;
};
// Walks depth first and adds a parent before its children. The top level has an empty prefix, so a
// drive comes out as "C:" and its folder as "C:\DATA", without a leading backslash. A null level
// ends the descent.
void Entries(const QvdLevel* level, const std::u16string& prefix, std::vector<Entry>& out) {
    if (!level) return;
    for (const QvdEntry& e : level->entries) {
        const std::u16string path = prefix.empty() ? e.name : prefix + u"\\" + e.name;
        out.push_back({path, e.access, e.flags});
        Entries(e.level.get(), path, out);
    }
}

TEST_F(QvcExplainTest, AgreesWithTheRuleFilesThatBuildWrites) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> documents = fuzz::SeedDocuments();
    Document();
    documents.push_back({"explain.qva", Write()});
    std::size_t compared = 0;
    for (const auto& [name, bytes] : documents) {
        SCOPED_TRACE(name);
        // The stored folders on a host folder mounted as C:.
        ArchiveReader ar(bytes);
        const QvaFile parsed = ParseQvaFile(ar);
        const fs::path host = dir / ("host-" + name);
        // The paths run parallel to the stored nodes, which is why one index serves both below.
        const std::vector<std::u16string> paths = cli::StoredNodePaths(parsed.folders);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            // Paths shorter than three characters, the root and a bare drive, have no folder to
            // create. Of the others the first three characters are cut: C:\Data\Reports becomes
            // Data/Reports.
            if (paths[i].size() < 3) continue;
            std::string rel = ToUtf8(paths[i].substr(3));
            std::replace(rel.begin(), rel.end(), '\\', '/');
            if (parsed.folders.nodes[i].isFile.value_or(false)) {
                // A file can come without its folder having been created yet, so the parents are
                // made first.
                fs::create_directories((host / rel).parent_path());
                std::ofstream(host / rel).put('x');
            } else {
                fs::create_directories(host / rel);
            }
        }
        // A document without any folder below the drive still needs the folder that --map points
        // to.
        fs::create_directories(host);
        const std::string doc = Put(name, bytes);
        const fs::path outDir = dir / ("out-" + name);
        ASSERT_EQ(Run({"build", doc, "--out", outDir.string(), "--map", "C:=" + host.string()}), 0)
            << err.str();

        cli::StoredDocument stored(bytes, parsed);
        cli::Explainer explainer(stored.Model());
        for (const auto& file : fs::directory_iterator(outDir)) {
            // A rule file is named after its user, so the stem leads back to the user's number.
            const std::u16string stem = FromUtf8(file.path().stem().string());
            if (file.path().extension() != ".QVD") continue;
            const std::optional<std::uint16_t> user = explainer.FindUser(stem);
            ASSERT_TRUE(user) << file.path();
            const QvdFile qvd = ParseQvdFile(Get(file.path()));
            // A zero-byte rule file has no tree to compare.
            if (qvd.empty) continue;
            std::vector<Entry> entries;
            Entries(qvd.tree.get(), u"", entries);
            for (const Entry& e : entries) {
                // Rule files hold names in capitals, so this lookup also relies on the Explainer
                // ignoring case. The entry comes from a stored or listed folder, so the match must
                // be exact.
                const cli::Explanation x = explainer.Explain(*user, e.path);
                EXPECT_TRUE(x.exact) << ToUtf8(e.path);
                EXPECT_EQ(x.access.value, e.access) << ToUtf8(e.path);
                // The low three bits of the flags hold the visibility; the password lock is a
                // separate bit, checked next against the last link of the chain, the path itself.
                EXPECT_EQ(x.visibility.value, e.flags & 7) << ToUtf8(e.path);
                EXPECT_EQ(x.chain.back().passwordLock, (e.flags & kQvdFlagPassword) != 0) << ToUtf8(e.path);
                ++compared;
            }
            std::set<std::u16string> listed;
            // A drive is listed with its root's backslash.
            for (std::u16string p : qvd.listing) {
                // "C:\" becomes "C:", the form that Entries() gives a drive; otherwise a listed
                // drive would never be found in the set.
                if (p.size() == 3 && p.back() == u'\\') p.pop_back();
                listed.insert(p);
            }
            for (const Entry& e : entries) {
                const cli::Explanation x = explainer.Explain(*user, e.path);
                // Checked in both directions: a path in the listing must be reported as filtered,
                // and one that is absent must not.
                EXPECT_EQ(x.listingFiltered, listed.count(e.path) == 1) << ToUtf8(e.path);
            }
        }
    }
    // Guards against a pass in which the files were empty or skipped and nothing was compared.
    EXPECT_GT(compared, 10u);
}

}  // namespace
}  // namespace qv::test
