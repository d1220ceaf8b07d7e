// qvc's JSON reader: strings with lone surrogates as the dumps write them, strict UTF-8, whole
// numbers in range, and errors that name the path and the line.
#include <gtest/gtest.h>

#include "cli/JsonReader.h"

namespace qv::test {
namespace {

using cli::JsonError;
using cli::JsonReader;

TEST(JsonReaderTest, ReadsStringsAsTheDumpWritesThem) {
    const struct {
        const char* json;
        std::u16string text;
    } cases[] = {
        {R"("x\ud800y")", std::u16string(u"x") + char16_t(0xD800) + u"y"},
        {R"("\ud83d\ude00")", u"\U0001F600"},
        {"\"\xF0\x9F\x98\x80 \xC3\xA9\"", u"\U0001F600 \u00e9"},
        {R"("\"\\\/\b\f\n\r\t")", u"\"\\/\b\f\n\r\t"},
        {R"("\u0000")", std::u16string(1, u'\0')},
    };
    for (const auto& c : cases) {
        JsonReader r(c.json);
        EXPECT_EQ(r.String(), c.text) << c.json;
        r.End();
    }
}

TEST(JsonReaderTest, RefusesWhatIsNotJsonWithThePathAndLine) {
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {"{\"a\":[1,\n2,\n\"x\"]}", "$.a[2]: expected a number (line 3)"},
        {"{\"a\":\"\xC0\x80\"}", "$.a: a string that is not valid UTF-8 (line 1)"},
        {"{\"a\":\"\xED\xA0\x80\"}", "$.a: a string that is not valid UTF-8 (line 1)"},
        {"{\"a\":\"x\ny\"}", "$.a: a control character in a string must be escaped (line 1)"},
        {"{\"a\":\"\\x\"}", "$.a: an unknown escape in a string (line 1)"},
        {"{\"a\":\"\\u12\"}", "$.a: a \\u escape needs four hex digits (line 1)"},
        {"{\"a\":1.5}", "$.a: expected a whole number (line 1)"},
        {"{\"a\":01}", "$.a: a number with a leading zero (line 1)"},
        {"{\"a\":4294967296}", "$.a: a number out of range (0 to 4294967295) (line 1)"},
        {"{\"a\":-1}", "$.a: a number out of range (0 to 4294967295) (line 1)"},
        {"{\"a\":99999999999999999999999}", "$.a: a number out of range (0 to 4294967295) (line 1)"},
        {"{\"a\":1 \"b\":2}", "$.a: expected \",\" or \"}\" (line 1)"},
    };
    for (const auto& c : cases) {
        JsonReader r(c.json);
        try {
            r.BeginObject();
            std::string key;
            while (r.NextMember(key)) {
                if (r.Null()) continue;
                // The caller must say which type it expects, so the raw text decides which read to
                // make. The upper bound 0xFFFFFFFF is 4294967295, one below the smallest number
                // refused as too large.
                if (key == "a" && std::string(c.json).find('[') != std::string::npos) {
                    r.BeginArray();
                    while (r.NextElement()) r.Integer(0, 0xFFFFFFFFll);
                } else if (std::string(c.json).find("\"a\":\"") != std::string::npos) {
                    r.String();
                } else {
                    r.Integer(0, 0xFFFFFFFFll);
                }
            }
            r.End();
            // Reached only when nothing threw, so silent acceptance counts as a failure.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const JsonError& e) {
            EXPECT_EQ(std::string(e.what()), c.error) << c.json;
        }
    }
}

TEST(JsonReaderTest, HexAndNestingLimits) {
    JsonReader hex(R"(["00ff7A", "0", "zz"])");
    hex.BeginArray();
    ASSERT_TRUE(hex.NextElement());
    EXPECT_EQ(hex.Hex(), (std::vector<std::uint8_t>{0x00, 0xFF, 0x7A}));
    ASSERT_TRUE(hex.NextElement());
    // Two digits make one byte, so the single digit "0" is refused.
    EXPECT_THROW(hex.Hex(), JsonError);
    // There is a bracket for each of the 5000 calls, so the exception cannot come from running out
    // of text.
    const std::string deep(5000, '[');
    JsonReader r(deep);
    EXPECT_THROW(
        {
            for (int i = 0; i < 5000; ++i) r.BeginArray();
        },
        JsonError);
}

}  // namespace
}  // namespace qv::test
