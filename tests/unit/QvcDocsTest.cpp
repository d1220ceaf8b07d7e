// The worked examples of docs/managing-many-machines.md are what qvc prints: each example block
// ("<!-- qvc example -->" and a fenced block of "$ qvc ..." lines) is run on the documents built
// here and compared with the file. Run with QV_UPDATE_DOCS=1 to write the output into the file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/QvcFixture.h"

namespace qv::test {
namespace {

// Keeps the examples in the guide equal to what the command really prints. Documents() saves two
// versions of a sample document, the test cuts each marked block out of the guide, and RunBlock()
// runs the block's command lines and returns the text they should show. The test compares the two
// and also assembles an updated guide, which it writes back only when the environment variable
// asks for it.
const char kDoc[] = QV_SOURCE_DIR "/docs/managing-many-machines.md";
// The opening fence is part of the marker, so a block's text starts right behind it. A fence with
// a language name after it would not be found.
const std::string kMarker = "<!-- qvc example -->\n```\n";

class QvcDocsTest : public QvcTest {
protected:
    // The office's documents: the version in use and the change under review.
    void Documents() {
        ns.AddFolder(u"C:\\Finance\\Reports");
        ns.AddFolder(u"C:\\Users\\carol");
        users.AppendUser(u"alice", 1, {});
        users.AppendUser(u"bob", 2, {});
        Node(u"C:\\Finance").Item().SetUserAttr(0, AccessNone, VisibilityHidden);
        Node(u"C:\\Finance").Item().SetUserAttr(1, AccessFull, VisibilityVisible);
        Node(u"C:\\Finance\\Reports").Item().SetUserAttr(2, AccessReadOnly, VisibilityVisible);
        AddFilter(u"Installers", {u"", u"setup*.exe;*.msi"}, AccessNone);
        trusted.trustedList = {u"C:\\Tools\\backup.exe"};
        Put("office-v1.qva", Write());
        users.AppendUser(u"carol", 3, {});
        // Replaces alice's full access from the first version. The tree is shared by both
        // versions, so the first one had to be saved before this line.
        Node(u"C:\\Finance").Item().SetUserAttr(1, AccessReadOnly, VisibilityVisible);
        Node(u"C:\\Finance\\Reports").Item().SetPasswordCode(4711);
        Node(u"C:\\Users\\carol").Item().SetUserAttr(3, 0, VisibilityHidden);
        Put("office-v2.qva", Write());
    }

    // "$ qvc ..." lines run in the folder of the documents; other lines are what they printed.
    std::string RunBlock(const std::string& block) {
        std::string result;
        std::istringstream lines(block);
        for (std::string line; std::getline(lines, line);) {
            // Old output lines are dropped and produced anew, so only the command lines of a block
            // matter as input.
            if (line.rfind("$ qvc ", 0) != 0) continue;
            result += line + "\n";
            std::vector<std::string> args;
            std::istringstream words(line.substr(6));
            std::string redirect;
            // Words are split at whitespace, so an argument in an example cannot hold a space,
            // even in quotes, and ">" has to stand alone.
            for (std::string w; words >> w;) {
                if (w == ">") {
                    words >> redirect;
                    break;
                }
                if (w.size() > 2 && w.front() == '"' && w.back() == '"') w = w.substr(1, w.size() - 2);
                // Document and JSON names are placed in the test's folder; the other words are
                // passed as they stand.
                args.push_back(w.find(".qva") != std::string::npos || w.find(".json") != std::string::npos
                                   ? (dir / w).string()
                                   : w);
            }
            const int code = Run(args);
            std::string printed = out.str() + err.str();
            // Messages name files by full path; cutting the folder off leaves the short name that
            // the guide shows.
            for (std::size_t at; (at = printed.find(dir.string() + "/")) != std::string::npos;)
                printed.erase(at, dir.string().size() + 1);
            if (!redirect.empty()) {
                // As in a shell, redirected output goes to the file, where a later command of the
                // block can read it, and only err is shown.
                std::ofstream(dir / redirect) << out.str();
                printed = err.str();
            }
            result += printed;
            if (code != 0) result += "(exit " + std::to_string(code) + ")\n";
        }
        return result;
    }
};

TEST_F(QvcDocsTest, TheWorkedExamplesAreWhatQvcPrints) {
    Documents();
    std::ifstream in(kDoc, std::ios::binary);
    ASSERT_TRUE(in) << kDoc;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string updated;
    std::size_t pos = 0, examples = 0;
    for (std::size_t at; (at = text.find(kMarker, pos)) != std::string::npos; ++examples) {
        const std::size_t start = at + kMarker.size();
        const std::size_t end = text.find("```\n", start);
        ASSERT_NE(end, std::string::npos);
        const std::string block = text.substr(start, end - start);
        const std::string produced = RunBlock(block);
        EXPECT_EQ(block, produced) << "example " << examples + 1 << " (QV_UPDATE_DOCS=1 writes it)";
        // The text from pos up to the block is copied as it is. The closing fence stays at end and
        // is copied with the next piece.
        updated += text.substr(pos, start - pos) + produced;
        pos = end;
    }
    updated += text.substr(pos);
    // Without this floor a changed marker would match nothing and the test would pass without
    // running an example.
    EXPECT_GE(examples, 4u);
    if (std::getenv("QV_UPDATE_DOCS") && updated != text) std::ofstream(kDoc, std::ios::binary) << updated;
}

}  // namespace
}  // namespace qv::test
