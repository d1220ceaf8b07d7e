// The index of a folder's children by name must answer exactly what a search from the first child
// answers: ASCII letters fold, nothing else does, and names that differ only in case are found in
// order.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/PathShellNamespace.h"
#include "support/FolderTreeFixture.h"
#include "tree/ChildIndex.h"

namespace qv::test {
namespace {

using Strings = std::vector<std::u16string>;

// Names that fold together only in ASCII, or look alike and must not.
const Strings kNames = {
    u"abc",
    u"ABC",
    u"Stra\u00DFe",
    u"STRASSE",
    u"strasse",
    u"\u00C9t\u00E9",
    u"\u00E9t\u00E9",
    u"[x]",
    u"{x}",
    u"@a",
    u"`a",
    u"\u0131",
    u"I",
    u"i",
    u"\u212A",
    u"k",
    u"\uFF21",
    u"\uFF41",
    u"a\u0301",
    u"\u00E1",
    u"Z",
    u"z",
    u"^",
    u"~",
};

// Every name in other cases, and names that are not there.
Strings Queries() {
    Strings q = kNames;
    for (const std::u16string& n : kNames) {
        std::u16string up = n, low = n;
        for (auto& c : up) c = UpperAscii(c);
        for (auto& c : low) c = LowerAscii(c);
        q.push_back(up);
        q.push_back(low);
    }
    for (const char16_t* extra : {u"aBc", u"STRA\u00DFE", u"\u00C9T\u00C9", u"[X]", u"{X}", u"@A", u"`A",
                                  u"K", u"\u00C1", u"missing", u"ab", u"abcd", u"", u"_"})
        q.push_back(extra);
    return q;
}

struct Named {
    std::u16string name;
};
std::u16string_view NameOf(const Named& n) {
    return n.name;
}

TEST(ChildIndex, AnswersAsTheSearchInOrderDoes) {
    std::vector<std::unique_ptr<Named>> entries;
    ChildIndex<Named, &NameOf> index;
    // Enough names to make the index grow several times.
    Strings names = kNames;
    for (int i = 0; i < 100; ++i) names.push_back(u"filler" + ToU16(i));
    for (const std::u16string& n : names) {
        entries.push_back(std::make_unique<Named>(Named{n}));
        index.Add(entries.back().get());
    }
    for (const std::u16string& q : Queries()) {
        std::vector<Named*> matches;
        for (const auto& e : entries)
            if (EqualsNoCase(e->name, q)) matches.push_back(e.get());
        Named* found = nullptr;
        const auto answer = index.Find(q, found);
        using Found = ChildIndex<Named, &NameOf>::Found;
        switch (matches.size()) {
            case 0:
                EXPECT_EQ(answer, Found::None) << ToUtf8(q);
                EXPECT_EQ(found, nullptr);
                break;
            case 1:
                EXPECT_EQ(answer, Found::One) << ToUtf8(q);
                EXPECT_EQ(found, matches[0]) << ToUtf8(q);
                break;
            default:
                EXPECT_EQ(answer, Found::Shared) << ToUtf8(q);
        }
    }
}

TEST(ChildIndex, HashFoldsAsciiLettersOnly) {
    EXPECT_EQ(FoldedNameHash(u"Windows"), FoldedNameHash(u"wINDOWS"));
    // '[' and '{' differ by the same bit as 'A' and 'a', yet are different characters.
    EXPECT_NE(FoldedNameHash(u"[x]"), FoldedNameHash(u"{x}"));
    EXPECT_NE(FoldedNameHash(u"\u00C9"), FoldedNameHash(u"\u00E9"));
}

// A case-sensitive namespace: folder and file names that differ only in case can stand side by
// side, as on a host file system.
class CaseSensitiveNamespace : public PathShellNamespace {
public:
    void Add(const std::u16string& parent, const std::u16string& name, bool folder) {
        children_[parent].push_back({parent + u"\\" + name, folder});
    }
    bool ShortPath(const std::u16string& path, std::u16string& out) override {
        out = path;
        return true;
    }
    std::uint32_t DriveType(const std::u16string& root) override {
        return root == u"C:\\" ? DriveFixed : DriveNoRootDir;
    }
    bool FileAttributes(const std::u16string& path, std::uint32_t& attributes) override {
        if (path == u"C:\\") {
            attributes = AttrDirectory;
            return true;
        }
        for (const auto& [parent, list] : children_)
            for (const Child& c : list)
                if (c.path == path) {
                    attributes = c.folder ? AttrDirectory : AttrArchive;
                    return true;
                }
        return false;
    }
    bool DeviceName(const std::u16string&, std::u16string&) override { return false; }
    bool UniversalName(const std::u16string&, std::u16string&) override { return false; }

protected:
    bool ListChildren(const std::u16string& path, ChildSink& out) override {
        if (path == kComputerParsingName) {
            out.Put(u"C:\\", ShellIsFolder | ShellInFileSystem | ShellHasSubfolders);
            return true;
        }
        const auto it = children_.find(path == u"C:\\" ? u"C:" : path);
        if (it == children_.end()) return true;
        for (const Child& c : it->second) {
            std::uint32_t a = ShellInFileSystem;
            if (c.folder)
                a |= ShellIsFolder | (children_.count(c.path) ? std::uint32_t{ShellHasSubfolders} : 0u);
            out.Put(c.path, a);
        }
        return true;
    }

private:
    struct Child {
        std::u16string path;
        bool folder;
    };
    std::map<std::u16string, std::vector<Child>> children_;
};

class SkipPrompt : public IFindFolderPrompt {
public:
    FindFolderAnswer Ask(const std::u16string&, bool) override {
        ++asked;
        return {FindFolderAnswer::Skip, {}};
    }
    int asked = 0;
};

class ChildIndexTreeTest : public ::testing::Test {
protected:
    ChildIndexTreeTest() {
        ns.Add(u"C:", u"Few", true);
        ns.Add(u"C:", u"Many", true);
        for (const char16_t* folder : {u"C:\\Few", u"C:\\Many"}) {
            // A folder and files whose names differ only in case.
            ns.Add(folder, u"data.bin", true);
            ns.Add(folder, u"DATA.bin", false);
            ns.Add(folder, u"report.txt", false);
            ns.Add(folder, u"Report.txt", false);
        }
        for (const std::u16string& n : kNames) ns.Add(u"C:\\Many", n, true);
        tree.BuildTree();
    }

    FolderNode& Expanded(const std::u16string& path) {
        FolderNode* node = tree.FindNode(path, true);
        EXPECT_NE(node, nullptr);
        tree.Expand(*node);
        return *node;
    }

    // What a search from the first child finds.
    static const FolderNode* FirstNamed(const FolderNode& parent, std::u16string_view name) {
        for (const auto& c : parent.Children())
            if (EqualsNoCase(c->Text(), name)) return c.get();
        return nullptr;
    }

    void ExpectLookupsAsInOrder(const FolderNode& many) {
        ASSERT_GE(many.Children().size(), 16u) << "the folder is to be looked up through its index";
        for (const std::u16string& q : Queries()) {
            if (q.empty()) continue;
            EXPECT_EQ(tree.FindNode(u"C:\\Many\\" + q, false), FirstNamed(many, q)) << ToUtf8(q);
        }
    }

    CaseSensitiveNamespace ns;
    RecordingHost host;
    TestOptions options;
    FolderTree tree{ns, host, options, SystemVersion{true, true}};
};

TEST_F(ChildIndexTreeTest, FindNodeAnswersAsTheSearchInOrder) {
    FolderNode& many = Expanded(u"C:\\Many");
    // Both folders of a pair that differs only in case are in the tree.
    std::size_t abc = 0;
    for (const auto& c : many.Children()) abc += EqualsNoCase(c->Text(), u"abc") ? 1 : 0;
    ASSERT_EQ(abc, 2u);
    ExpectLookupsAsInOrder(many);

    // Children that come after the index was built are found through it too.
    SkipPrompt prompt;
    ASSERT_NE(tree.RestoreStoredNode(&many, u"DATA.BIN", true, prompt), nullptr);
    ExpectLookupsAsInOrder(many);

    // After a child goes, the next of the same name is found.
    FolderNode* first = const_cast<FolderNode*>(FirstNamed(many, u"abc"));
    const std::u16string firstText = first->Text();
    tree.DeleteNode(*first);
    ExpectLookupsAsInOrder(many);
    const FolderNode* next = tree.FindNode(u"C:\\Many\\abc", false);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->Text(), firstText);
}

TEST_F(ChildIndexTreeTest, StoredFileRecordsAreCheckedForDuplicatesAsInOrder) {
    FolderNode& few = Expanded(u"C:\\Few");
    FolderNode& many = Expanded(u"C:\\Many");
    ASSERT_LT(few.Children().size(), 16u);
    ASSERT_GE(many.Children().size(), 16u);
    // A file named as a folder, the same file again in other cases, files that differ only in
    // case on disk, and a file that is not there.
    const Strings stored = {u"data.bin",   u"DATA.BIN",   u"Data.Bin",    u"report.txt",
                            u"REPORT.TXT", u"Report.txt", u"missing.txt", u"data.bin"};
    struct Outcome {
        bool restored;
        std::u16string text;
        int asked;
        bool operator==(const Outcome&) const = default;
    };
    const auto run = [&](FolderNode& parent) {
        std::vector<Outcome> outcomes;
        SkipPrompt prompt;
        for (const std::u16string& name : stored) {
            tree.BeginFolderSection();
            const FolderNode* node = tree.RestoreStoredNode(&parent, name, true, prompt);
            outcomes.push_back({node != nullptr, node ? node->Text() : u"", prompt.asked});
        }
        return outcomes;
    };
    const std::vector<Outcome> inOrder = run(few);
    EXPECT_EQ(run(many), inOrder);
    // What the search in order gives: the first record of each file is kept, later ones of the
    // same name in any case are dropped without a question; a missing file is asked about.
    ASSERT_EQ(inOrder.size(), stored.size());
    EXPECT_TRUE(inOrder[0].restored);
    EXPECT_FALSE(inOrder[1].restored);
    EXPECT_FALSE(inOrder[2].restored);
    EXPECT_TRUE(inOrder[3].restored);
    EXPECT_FALSE(inOrder[4].restored);
    EXPECT_FALSE(inOrder[5].restored);
    EXPECT_FALSE(inOrder[6].restored);
    EXPECT_EQ(inOrder[5].asked, 0);
    EXPECT_EQ(inOrder[6].asked, 1);
    EXPECT_FALSE(inOrder[7].restored);
}

}  // namespace
}  // namespace qv::test
