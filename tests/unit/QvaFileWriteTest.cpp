// Writing a restrictions file from its parsed parts: what the program writes comes back byte for
// byte, in every version's layout, also children bracketed without a record between them.
#include <gtest/gtest.h>

#include "document/QvaFile.h"
#include "support/QvcFixture.h"
#include "tests/fuzz/SeedDocuments.h"

namespace qv::test {
namespace {

class QvaFileWriteTest : public DocumentTestBase {};

TEST_F(QvaFileWriteTest, WhatTheProgramWritesComesBackByteForByte) {
    const std::vector<std::uint8_t> empty = Write();
    EXPECT_EQ(RewrittenQva(empty), empty);
    // A folder whose children in the tree are not written has its (empty) brackets.
    users.AppendUser(u"alice", 1, {});
    Node(u"C:\\Data").Item().SetUserAttr(1, AccessReadOnly, VisibilityEmpty);
    tree.Expand(Node(u"C:\\Data"));
    Node(u"C:\\Data\\Reports").Item().SetPasswordCode(9);
    Node(u"C:\\Data\\Reports").Item().SetLockOption(true);
    Node(u"C:\\Users\\admin").Item().SetUserAttr(0, AccessReadOnly, 0);
    tree.Expand(Node(u"C:\\Users\\admin"));  // its subfolders have no values
    Node(u"C:\\Windows").Item().ReservedBlock().Assign({1, 2, 3});
    AddFilter(u"F", {u"", u"*.exe", u"", u"", u"", u"", u"", std::u16string(u"a\0b", 3)}, AccessNone);
    trusted.trustedList = {u"C:\\a.exe"};
    trusted.trustedInverse = true;
    header.block.Assign({7});
    blockA.Assign({1});
    blockB.Assign({2, 2});
    folderBlock.Assign({3});
    const std::vector<std::uint8_t> full = Write();
    ArchiveReader ar(full);
    const QvaFile parsed = ParseQvaFile(ar);
    EXPECT_TRUE(std::any_of(parsed.folders.nodes.begin(), parsed.folders.nodes.end(),
                            [](const StoredNode& n) { return n.bracketed && n.children.empty(); }));
    EXPECT_EQ(RewrittenQva(full), full);
}

TEST_F(QvaFileWriteTest, EveryVersionsLayoutIsWrittenAsItIsRead) {
    for (const auto& [name, bytes] : fuzz::SeedDocuments()) {
        // The seeds hold one user name in the 8-bit form, which the program never writes.
        std::vector<std::uint8_t> wide = RewrittenQva(bytes);
        EXPECT_EQ(RewrittenQva(wide), wide) << name;
        EXPECT_EQ(wide.size(), name == "document.qva" ? bytes.size() : bytes.size() + 6) << name;
        if (name == "document.qva") {
            EXPECT_EQ(wide, bytes);
        }
    }
}

// qvc opens documents after checking them with only the folder records' names kept: the check
// must fail where the whole parse fails, and keep the same names and nesting.
TEST_F(QvaFileWriteTest, CheckingForNamesFailsWhereTheParseFailsAndKeepsTheSameRecords) {
    for (const auto& [name, bytes] : fuzz::SeedDocuments()) {
        SCOPED_TRACE(name);
        ArchiveReader whole(bytes), names(bytes);
        const QvaFile parsed = ParseQvaFile(whole);
        const StoredFolderSection checked = CheckQvaFileForNames(names);
        EXPECT_EQ(names.Offset(), whole.Offset());
        EXPECT_EQ(checked.listKind, parsed.folders.listKind);
        EXPECT_EQ(checked.list, parsed.folders.list);
        ASSERT_EQ(checked.nodes.size(), parsed.folders.nodes.size());
        for (std::size_t i = 0; i < checked.nodes.size(); ++i) {
            EXPECT_EQ(checked.nodes[i].name, parsed.folders.nodes[i].name);
            EXPECT_EQ(checked.nodes[i].isFile, parsed.folders.nodes[i].isFile);
            EXPECT_EQ(checked.nodes[i].children, parsed.folders.nodes[i].children);
            EXPECT_EQ(checked.nodes[i].bracketed, parsed.folders.nodes[i].bracketed);
        }
        // Every shorter file, and every file with one byte changed to 0xFF, fails or passes alike.
        const auto outcome = [](const std::vector<std::uint8_t>& b, bool full) -> std::string {
            try {
                ArchiveReader ar(b);
                if (full)
                    ParseQvaFile(ar);
                else
                    CheckQvaFileForNames(ar);
                return "ok";
            } catch (const ArchiveError& e) {
                return std::to_string(static_cast<int>(e.Kind())) + "@" + std::to_string(e.Offset());
            }
        };
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            const std::vector<std::uint8_t> cut(bytes.begin(),
                                                bytes.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_EQ(outcome(cut, false), outcome(cut, true)) << "cut at " << n;
            std::vector<std::uint8_t> changed = bytes;
            changed[n] = 0xFF;
            EXPECT_EQ(outcome(changed, false), outcome(changed, true)) << "byte " << n;
        }
    }
}

}  // namespace
}  // namespace qv::test
