/*
 * Checks that a tree of registry keys and values comes back unchanged after a trip through text, a
 * file or the registry, and that bad input is refused with the expected error. The
 * SettingsFileText tests call FormatTreeText and ParseTreeText on strings, while the SettingsFile
 * tests add MemoryRegistry and MemoryFileSystem. AwkwardTree supplies the hard data for the round
 * trips. Several tests of refusal first fill the output with a marker such as "untouched" or
 * "kept", so that a failing call which wrote to it would be noticed.
 */
#include "platform/RegXmlTree.h"

#include <gtest/gtest.h>

#include "platform/MemoryFileSystem.h"
#include "platform/MemoryRegistry.h"

namespace qv {
namespace {

constexpr RegRoot kCu = RegRoot::CurrentUser;

std::u16string Units(std::initializer_list<char16_t> u) {
    return std::u16string(u);
}

// Every value form, and names and data the text must carry exactly.
RegXmlTree AwkwardTree() {
    RegXmlTree sub;
    sub.name = Units({u'S', 0xD800, u' ', u'=', u'"'});  // lone high surrogate in a key name
    sub.values.push_back(MakeSzValue(u"", u"default value"));
    std::vector<std::uint8_t> all;
    // The counter is an int: a std::uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
    sub.values.push_back(MakeBinaryValue(u"all bytes", all));
    sub.values.push_back(MakeBinaryValue(u"empty", {}));

    RegXmlTree root;
    root.name = u"Quorvane";
    // The byte lists hold UTF-16 units low byte first. The twelve bytes of "List" are the units a,
    // NUL, b, U+00E9, NUL, NUL, which makes two strings. Other entries do not fit their type:
    // three bytes are not whole UTF-16 units, a REG_DWORD has four bytes and a REG_QWORD eight.
    // Such values must keep their type and exact bytes, so tidying them into well-formed ones
    // would remove what the round trips test.
    root.values = {
        MakeSzValue(u"ActiveQVA", u"C:\\Users\\Zoë\\My \"Restrictions\".QVA"),
        MakeSzValue(Units({u'a', u'\t', u'b', u'\n', u'c', u'\r', u'=', u'\\', 0xDC00, 0x7F, 0x01}), u"x"),
        MakeSzValue(u"emoji \U0001F600", Units({0xDBFF, u'z', 0xD83D, 0xDE00}), RegExpandSz),
        MakeDwordValue(u"AppOptions", 0x80000005u),
        RegValue{u"Q", RegQword, {1, 2, 3, 4, 5, 6, 7, 0xFF}},
        RegValue{u"List", RegMultiSz, {u'a', 0, 0, 0, u'b', 0, 0xE9, 0, 0, 0, 0, 0}},
        RegValue{u"Empty list", RegMultiSz, {0, 0}},
        RegValue{u"sz odd bytes", RegSz, {0x41, 0x00, 0x42}},
        RegValue{u"sz unterminated", RegSz, {0x41, 0x00}},
        RegValue{u"sz inner nul", RegSz, {0x41, 0, 0, 0, 0x42, 0, 0, 0}},
        RegValue{u"sz empty data", RegSz, {}},
        RegValue{u"multi with empty", RegMultiSz, {u'a', 0, 0, 0, 0, 0, u'b', 0, 0, 0, 0, 0}},
        RegValue{u"dword short", RegDword, {1, 2, 3}},
        RegValue{u"qword long", RegQword, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        RegValue{u"big endian", 5, {0, 0, 0, 1}},
        RegValue{u"none", RegNone, {}},
        RegValue{u"max type", 0xFFFFFFFFu, {0xAB}},
    };
    root.subkeys.push_back(sub);
    // A key with neither values nor subkeys must survive as well, though only its name shows that
    // it exists.
    root.subkeys.push_back(RegXmlTree{u"Empty", {}, {}});
    return root;
}

TEST(SettingsFileText, EveryTypeNameAndByteRoundTrips) {
    const RegXmlTree tree = AwkwardTree();
    std::string text;
    ASSERT_TRUE(FormatTreeText(tree, text));
    RegXmlTree back;
    const TreeParseResult r = ParseTreeText(text, back);
    // On failure the message prints the whole text, so the reported line number can be looked up
    // in it.
    ASSERT_EQ(r.error, TreeFileError::None) << "line " << r.line << "\n" << text;
    EXPECT_EQ(back, tree);
    std::string again;
    // Formatting the parsed tree again compares the text too, so the same content must give the
    // same bytes each time.
    ASSERT_TRUE(FormatTreeText(back, again));
    EXPECT_EQ(again, text);
}

TEST(SettingsFileText, IsReadableText) {
    RegXmlTree tree{u"Quorvane", {}, {}};
    RegXmlTree settings{u"Settings", {}, {}};
    settings.values = {MakeSzValue(u"ActiveQVA", u"C:\\Docs\\Zoë.QVA"), MakeDwordValue(u"Page", 2),
                       MakeBinaryValue(u"Widths", {0x64, 0, 0, 0}),
                       RegValue{u"Files", RegMultiSz, {u'a', 0, 0, 0, 0, 0}}};
    tree.subkeys.push_back(settings);
    std::string text;
    ASSERT_TRUE(FormatTreeText(tree, text));
    // The comparison is exact, so a change to the indent of two spaces per level, the comment line
    // or the digit count fails here. Backslashes are doubled inside quotes, U+00EB becomes the
    // UTF-8 bytes C3 AB, and the dword 2 is padded to eight hex digits. The list's closing NULs
    // are not written: its six bytes appear as "a" alone.
    EXPECT_EQ(text,
              "Quorvane settings 1\n"
              "# Quorvane settings, moved here from the registry when the program ended.\n"
              "key \"Quorvane\"\n"
              "  key \"Settings\"\n"
              "    value \"ActiveQVA\" sz \"C:\\\\Docs\\\\Zo\xC3\xAB.QVA\"\n"
              "    value \"Page\" dword 0x00000002\n"
              "    value \"Widths\" binary 64 00 00 00\n"
              "    value \"Files\" multi \"a\"\n"
              "  end\n"
              "end\n");
}

// The text differs from what FormatTreeText writes in several ways: a byte order mark, CRLF line
// ends, tabs, a blank line, repeated spaces, a short lower-case hex number (0x2a is 42) and no
// newline after the last end.
TEST(SettingsFileText, AcceptsHandEditsThatKeepTheFormat) {
    const std::string text =
        "\xEF\xBB\xBFQuorvane settings 1\r\n"
        "key \"Quorvane\"\r\n"
        "\t# a comment\r\n"
        "\r\n"
        "\tvalue \"N\"   dword   0x2a\r\n"
        "end";
    RegXmlTree tree;
    ASSERT_EQ(ParseTreeText(text, tree).error, TreeFileError::None);
    ASSERT_EQ(tree.values.size(), 1u);
    EXPECT_EQ(tree.values[0], MakeDwordValue(u"N", 42));
}

TEST(SettingsFileText, RejectsBadInputAndLeavesTheTreeAlone) {
    const std::string head = "Quorvane settings 1\nkey \"Quorvane\"\n";
    std::string deep = "Quorvane settings 1\n";
    // The <= makes kMaxTreeDepth + 1 nested keys, one more than the limit. The second loop closes
    // them all, so depth is the only thing wrong with this text.
    for (std::size_t i = 0; i <= kMaxTreeDepth; ++i) deep += "key \"k\"\n";
    for (std::size_t i = 0; i <= kMaxTreeDepth; ++i) deep += "end\n";
    struct Case {
        const char* name;
        std::string text;
        TreeFileError error;
    };
    // Cases built on head start inside the open root key, so they need their own end line; without
    // it the error would be Truncated, as in "unclosed key". The hive case passes its length of 8
    // because a plain literal would stop at the first NUL. Several inputs sit just past a limit:
    // nine hex digits for a dword, seventeen for a qword, and 4294967296, which is 2 to the power
    // 32, for a type. Names that differ only in case count as the same name.
    const Case cases[] = {
        {"empty file", "", TreeFileError::NotOurs},
        {"registry hive", std::string("regf\x01\x00\x00\x00", 8), TreeFileError::NotOurs},
        {"some other text", "[Settings]\nActiveQVA=C:\\a.qva\n", TreeFileError::NotOurs},
        {"later format", "Quorvane settings 2\nkey \"Quorvane\"\nend\n", TreeFileError::NewerFormat},
        {"header only", "Quorvane settings 1\n", TreeFileError::Truncated},
        {"unclosed key", head + "value \"a\" dword 0x1\n", TreeFileError::Truncated},
        {"unknown keyword", head + "colour \"a\" red\nend\n", TreeFileError::BadSyntax},
        {"unknown value form", head + "value \"a\" float 1.5\nend\n", TreeFileError::BadSyntax},
        {"dword from text", head + "value \"a\" dword \"1\"\nend\n", TreeFileError::WrongType},
        {"dword too wide", head + "value \"a\" dword 0x123456789\nend\n", TreeFileError::WrongType},
        {"dword decimal", head + "value \"a\" dword 12\nend\n", TreeFileError::WrongType},
        {"qword too wide", head + "value \"a\" qword 0x12345678901234567\nend\n", TreeFileError::WrongType},
        {"sz from number", head + "value \"a\" sz 12\nend\n", TreeFileError::WrongType},
        {"binary not hex", head + "value \"a\" binary 0g\nend\n", TreeFileError::WrongType},
        {"binary three digits", head + "value \"a\" binary 001\nend\n", TreeFileError::WrongType},
        {"type beyond 32 bits", head + "value \"a\" type 4294967296 hex 00\nend\n", TreeFileError::WrongType},
        {"type without hex", head + "value \"a\" type 5 00\nend\n", TreeFileError::WrongType},
        {"empty string in list", head + "value \"a\" multi \"x\" \"\"\nend\n", TreeFileError::WrongType},
        {"value name twice", head + "value \"A\" dword 0x1\nvalue \"a\" dword 0x2\nend\n",
         TreeFileError::BadName},
        {"key name twice", head + "key \"S\"\nend\nkey \"s\"\nend\nend\n", TreeFileError::BadName},
        {"backslash in key name", head + "key \"a\\\\b\"\nend\nend\n", TreeFileError::BadName},
        {"empty key name", head + "key \"\"\nend\nend\n", TreeFileError::BadName},
        {"key name too long", head + "key \"" + std::string(256, 'k') + "\"\nend\nend\n",
         TreeFileError::BadName},
        {"second root", head + "end\nkey \"Other\"\nend\n", TreeFileError::BadSyntax},
        {"end without key", head + "end\nend\n", TreeFileError::BadSyntax},
        {"value outside keys", "Quorvane settings 1\nvalue \"a\" dword 0x1\n", TreeFileError::BadSyntax},
        {"unknown escape", head + "value \"a\\q\" dword 0x1\nend\n", TreeFileError::BadSyntax},
        {"short \\u escape", head + "value \"\\u12\" dword 0x1\nend\n", TreeFileError::BadSyntax},
        {"unclosed quote", head + "value \"a dword 0x1\nend\n", TreeFileError::BadSyntax},
        {"bad UTF-8", head + "value \"\xC3\x28\" dword 0x1\nend\n", TreeFileError::BadSyntax},
        {"overlong UTF-8", head + "value \"\xC0\xAF\" dword 0x1\nend\n", TreeFileError::BadSyntax},
        {"UTF-8 surrogate", head + "value \"\xED\xA0\x80\" dword 0x1\nend\n", TreeFileError::BadSyntax},
        {"raw control character", head + "value \"a\x01\" dword 0x1\nend\n", TreeFileError::BadSyntax},
        {"too deep", deep, TreeFileError::TooDeep},
        {"too large", std::string(kMaxSettingsFileBytes + 1, '#'), TreeFileError::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case keeps one failure from hiding or causing another.
        RegXmlTree tree{u"untouched", {}, {}};
        EXPECT_EQ(ParseTreeText(c.text, tree).error, c.error);
        EXPECT_EQ(tree.name, u"untouched");
    }
}

// Cuts the text at each length from 0 to one byte short of the whole. Any cut before the last one
// damages the final end line or something earlier, so the parser must notice it.
TEST(SettingsFileText, EveryTruncationIsRejectedUnlessOnlyTheLastNewlineIsMissing) {
    const RegXmlTree tree = AwkwardTree();
    std::string text;
    ASSERT_TRUE(FormatTreeText(tree, text));
    for (std::size_t cut = 0; cut < text.size(); ++cut) {
        RegXmlTree back;
        const TreeParseResult r = ParseTreeText(std::string_view(text).substr(0, cut), back);
        if (cut == text.size() - 1) {
            // The tree started out empty, so equality also proves that the parse succeeded.
            EXPECT_EQ(back, tree);
        } else {
            ASSERT_NE(r.error, TreeFileError::None) << "cut at " << cut;
        }
    }
}

TEST(SettingsFileText, ATreeTooLargeOrTooDeepIsNotFormatted) {
    RegXmlTree big{
        u"Quorvane", {MakeBinaryValue(u"b", std::vector<std::uint8_t>(kMaxSettingsFileBytes / 3))}, {}};
    std::string text = "kept";
    EXPECT_FALSE(FormatTreeText(big, text));
    RegXmlTree deep{u"k", {}, {}};
    // Each pass copies the tree so far into a new parent. Starting from one key, kMaxTreeDepth
    // passes give kMaxTreeDepth + 1 levels.
    for (std::size_t i = 0; i < kMaxTreeDepth; ++i) deep = RegXmlTree{u"k", {}, {deep}};
    EXPECT_FALSE(FormatTreeText(deep, text));
    // One check at the end covers both refusals, since neither may touch the text.
    EXPECT_EQ(text, "kept");
}

TEST(SettingsFile, RegistryToFileToRegistryKeepsEverything) {
    MemoryRegistry reg;
    // The path names the parent key; the tree's own name, Quorvane, becomes the key below it.
    ASSERT_TRUE(WriteRegSubKeyFromTree(reg, kCu, u"Software\\Tessmark", AwkwardTree()));
    // This has to be a copy, not a pointer, because the key is deleted further down and then
    // compared.
    const MemoryRegistry::Key original = *reg.Find(kCu, u"Software\\Tessmark\\Quorvane");

    MemoryFileSystem fs;
    fs.AddFolder(u"C:\\Docs");
    RegXmlTree tree;
    ASSERT_TRUE(ReadRegSubKeyToTree(reg, kCu, u"Software\\Tessmark", u"Quorvane", tree));
    ASSERT_TRUE(WriteTreeToFile(fs, u"C:\\Docs\\Quorva.CFG", tree));
    // With the key gone, whatever is found at the end can only have come from the file.
    ASSERT_TRUE(reg.DeleteTree(kCu, u"Software\\Tessmark\\Quorvane"));

    RegXmlTree back;
    ASSERT_TRUE(ReadTreeFromFile(fs, u"C:\\Docs\\Quorva.CFG", back));
    ASSERT_TRUE(WriteRegSubKeyFromTree(reg, kCu, u"Software\\Tessmark", back));
    EXPECT_EQ(*reg.Find(kCu, u"Software\\Tessmark\\Quorvane"), original);
}

TEST(SettingsFile, FileProblemsAreReportedAndKeepTheOldFile) {
    MemoryFileSystem fs;
    fs.AddFolder(u"C:\\Docs");
    RegXmlTree tree{u"untouched", {}, {}};
    TreeParseResult r;
    EXPECT_FALSE(ReadTreeFromFile(fs, u"C:\\Docs\\Quorva.CFG", tree, &r));
    EXPECT_EQ(r.error, TreeFileError::CannotRead);
    // One byte over the limit is enough for TooLarge, and the content is never judged as text.
    fs.AddFile(u"C:\\Docs\\Quorva.CFG", std::vector<std::uint8_t>(kMaxSettingsFileBytes + 1, '#'));
    EXPECT_FALSE(ReadTreeFromFile(fs, u"C:\\Docs\\Quorva.CFG", tree, &r));
    EXPECT_EQ(r.error, TreeFileError::TooLarge);
    EXPECT_EQ(tree.name, u"untouched");

    const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
    fs.AddFile(u"C:\\Docs\\Quorva.CFG", old);
    const RegXmlTree small{u"Quorvane", {MakeDwordValue(u"a", 1)}, {}};
    EXPECT_FALSE(WriteTreeToFile(fs, u"C:\\Docs\\Quorva.CFG", small, 2)) << "only text format 1 exists";
    fs.FailWritesAfter(10);
    EXPECT_FALSE(WriteTreeToFile(fs, u"C:\\Docs\\Quorva.CFG", small));
    // Covers both refused writes above, the unknown format and the failed write: the old bytes
    // must still be there.
    EXPECT_EQ(fs.Find(u"C:\\Docs\\Quorva.CFG")->bytes, old);
}

TEST(SettingsFile, ReadingTheRegistryFailsCleanlyOnAMissingKey) {
    MemoryRegistry reg;
    RegXmlTree tree{u"untouched", {}, {}};
    // Nothing was created in this registry, so the parent key is missing as well as Quorvane.
    EXPECT_FALSE(ReadRegSubKeyToTree(reg, kCu, u"Software\\Tessmark", u"Quorvane", tree));
    EXPECT_EQ(tree.name, u"untouched");
}

}  // namespace
}  // namespace qv
