/*
 * Pins down the text helpers: caseless comparison, UTF-8 conversion, line joining, the two
 * placeholder formatters and the compiled string table. The cases lean towards odd input, such as
 * lone surrogates, missing arguments and unknown ids, where the helpers give a defined result
 * instead of failing.
 */
#include "base/Text.h"
#include "platform/Strings.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(Text, CaseFoldingIsAsciiOnly) {
    EXPECT_TRUE(EqualsNoCase(u"C:\\Windows", u"c:\\WINDOWS"));
    EXPECT_FALSE(EqualsNoCase(u"\xC9t\xE9", u"\xE9T\xE9"));  // É and é differ: not ASCII
    // By raw code units 'a' sorts after 'A'; folding makes the first two letters equal, so c
    // against D decides.
    EXPECT_LT(CompareNoCase(u"abc", u"ABD"), 0);
    EXPECT_LT(CompareNoCase(u"ab", u"ABC"), 0);
    EXPECT_TRUE(StartsWithNoCase(u"Quorva.CFG", u"QUORVA"));
}

TEST(Text, Utf8RoundTripAndLoneSurrogate) {
    // The last two units are one surrogate pair, which has to survive as a single character.
    const std::u16string s = u"a\xE9\x20AC\xD83D\xDE00";
    EXPECT_EQ(FromUtf8(ToUtf8(s)), s);
    // An unpaired surrogate has no UTF-8 form and becomes U+FFFD.
    EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

TEST(Text, OneLineTurnsEachLineBreakIntoOneSpace) {
    const struct {
        std::u16string_view in, out;
    } cases[] = {
        {u"", u""},
        {u"*.doc", u"*.doc"},
        {u"*.doc\r\n*.xls", u"*.doc *.xls"},
        {u"a\rb\nc", u"a b c"},
        {u"a\n\rb", u"a  b"},         // LF CR is two breaks
        {u"a\r\n\r\nb\r\n", u"a  b "},  // an empty line stays visible as a wider gap
        {u"\r", u" "},
    };
    for (const auto& c : cases) EXPECT_EQ(OneLine(c.in), c.out) << ToUtf8(c.in);
}

TEST(Text, PlaceholdersFillInOrderAndIgnoreMissing) {
    EXPECT_EQ(FormatPlaceholders(u"Enter an integer between %1 and %2.", {u"0", u"32000"}),
              u"Enter an integer between 0 and 32000.");
    // Numbers pick the argument, whatever their order in the text; %3 has none and vanishes.
    EXPECT_EQ(FormatPlaceholders(u"%2-%1-%3", {u"a", u"b"}), u"b-a-");
}

TEST(StringTable, CompiledTableFindsFrameworkTexts) {
    CompiledStrings strings;
    EXPECT_EQ(strings.Get(61699), u"Save changes to %1?");
    EXPECT_EQ(strings.Get(61729),
              u"%1\nCannot find this file.\nVerify that the correct path and file name are given.");
    std::u16string out = u"unchanged";
    // A failed lookup must leave the caller's string alone.
    EXPECT_FALSE(strings.Find(1, out));
    EXPECT_EQ(out, u"unchanged");
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST(Text, PrintfFormsAndMismatchedArguments) {
    const std::u16string name = u"C:\\Data";
    EXPECT_EQ(FormatPrintf(u"Folder %s has %d items (%u%%)", {name, -3, 7u}),
              u"Folder C:\\Data has -3 items (7%)");
    EXPECT_EQ(FormatPrintf(u"[%5d][%-4s][%04x][%X]", {42, u"ab", 255, 0xBEEF}), u"[   42][ab  ][00ff][BEEF]");
    EXPECT_EQ(FormatPrintf(u"%ls and %hs", {u"wide", u"narrow"}), u"wide and narrow");
    // The two missing arguments print nothing, so only the spaces between them remain.
    EXPECT_EQ(FormatPrintf(u"%s %d %s", {u"only"}), u"only  ");
    EXPECT_EQ(FormatPrintf(u"%d", {u"text"}), u"");
    EXPECT_EQ(FormatPrintf(u"100%", {}), u"100%");
    // An unknown conversion is copied as it stands.
    EXPECT_EQ(FormatPrintf(u"%q", {1}), u"%q");
}

}  // namespace
}  // namespace qv
