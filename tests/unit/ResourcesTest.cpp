// The string table as code depends on it: exact texts that code compares or formats, the field
// layout of the default filter rows, and a string for every string id named in res/resource.h.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/Strings.h"

namespace qv {
namespace {

std::vector<std::u16string> SplitTabs(const std::u16string& s) {
    std::vector<std::u16string> fields(1);
    for (char16_t c : s) {
        if (c == u'\t') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

struct ExactText {
    unsigned id;
    const char16_t* text;
};

// Texts that code formats, splits or shows as they are; a changed space or line break here
// changes what the program does.
constexpr ExactText kExactTexts[] = {
    {57345, u"For Help, press F1"},
    {7044, u"You must exit Quorvane before ending Windows session."},
    {61699, u"Save changes to %1?"},
    {7060, u" Cannot run 32-bit Quorvane on a 64-bit Windows."},
    {1053, u"%s"},
    {2006, u"Building %s.QVD ..."},
    {128, u"Quorvane\n\n\nQuorvane Files (*.QVA)\n.qva\nQuorva.Document\nQuorvane File"},
    {34023, u"Allow full access to the contents of the selected folder\nFull Access\nFull Access"},
    {7033, u"Disable Pro&tection\tCtrl+G"},
};

TEST(Resources, TextsThatCodeDependsOnAreExact) {
    CompiledStrings strings;
    for (const auto& t : kExactTexts) {
        SCOPED_TRACE(t.id);
        std::u16string s;
        ASSERT_TRUE(strings.Find(t.id, s));
        EXPECT_EQ(s, t.text);
    }
}

TEST(Resources, DefaultFilterRowSplitsIntoItsFields) {
    const std::vector<std::u16string> expected = {
        u"",
        u"",
        u"0",
        u"Run only allowed applications",
        u"*.exe;*.bat;*.com",
        u"winword.exe,excel.exe",
        u"",
        u"%w*,\r\n\"%h\"\r\n%hs",
        u"",
        u"",
        u"Assign the \"no access\" attribute to this filter to prevent running programs other than those "
        u"listed in the [Except for files] area.",
    };
    EXPECT_EQ(SplitTabs(CompiledStrings().Get(8005)), expected);
}

TEST(Resources, EveryDefaultFilterRowHasElevenFieldsAndAnEmptyFirstOne) {
    // The loader reads ids from 8001 up to, not including, 8099 and skips the missing ones.
    CompiledStrings strings;
    bool any = false;
    for (unsigned id = 8001; id < 8099; ++id) {
        std::u16string row;
        if (!strings.Find(id, row)) continue;
        any = true;
        SCOPED_TRACE(id);
        const auto fields = SplitTabs(row);
        ASSERT_EQ(fields.size(), 11u);
        EXPECT_TRUE(fields[0].empty());
        EXPECT_FALSE(fields[3].empty()) << "a filter needs a name";
    }
    EXPECT_TRUE(any);
}

TEST(Resources, EveryNamedStringIdHasAString) {
    std::ifstream header(QV_SOURCE_DIR "/res/resource.h");
    ASSERT_TRUE(header.is_open());
    const std::regex define(R"(^#define\s+((?:AFX_)?ID[SP]_\w+)\s+(\d+)\s*$)");
    CompiledStrings strings;
    bool any = false;
    std::string line;
    while (std::getline(header, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, define)) continue;
        any = true;
        std::u16string s;
        EXPECT_TRUE(strings.Find(static_cast<unsigned>(std::stoul(m[2].str())), s))
            << m[1].str() << " " << m[2].str() << " has no string";
    }
    EXPECT_TRUE(any);
}

}  // namespace
}  // namespace qv
