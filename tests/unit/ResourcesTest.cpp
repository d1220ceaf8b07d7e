// The string table as code depends on it: exact texts that code compares or formats, the field
// layout of the default filter rows, and a string for every string id named in res/resource.h.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/Strings.h"

namespace qv {
namespace {

std::vector<std::u16string> SplitTabs(const std::u16string& s) {
    // Starting with one empty field means n tabs always give n + 1 fields: an empty string gives
    // one, and "a\t\tb" gives "a", "" and "b". Empty fields are kept because later code finds
    // fields by position.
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
    // A missing id ends the test at the ASSERT, but a text that differs only records a failure, so
    // the remaining texts are still compared.
    CompiledStrings strings;
    for (const auto& t : kExactTexts) {
        SCOPED_TRACE(t.id);
        std::u16string s;
        ASSERT_TRUE(strings.Find(t.id, s));
        EXPECT_EQ(s, t.text);
    }
}

TEST(Resources, DefaultFilterRowSplitsIntoItsFields) {
    // Eleven fields, with the filter's name at index 3. The line breaks in the eighth belong to
    // the text, because only tabs separate fields.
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
    // Records that at least one row was found; otherwise a table without any of these ids would
    // pass unchecked.
    bool any = false;
    for (unsigned id = 8001; id < 8099; ++id) {
        std::u16string row;
        if (!strings.Find(id, row)) continue;
        any = true;
        SCOPED_TRACE(id);
        const auto fields = SplitTabs(row);
        // Has to be an ASSERT, since the lines below index into fields and a short row would be
        // read out of range.
        ASSERT_EQ(fields.size(), 11u);
        EXPECT_TRUE(fields[0].empty());
        EXPECT_FALSE(fields[3].empty()) << "a filter needs a name";
    }
    EXPECT_TRUE(any);
}

TEST(Resources, EveryNamedStringIdHasAString) {
    std::ifstream header(QV_SOURCE_DIR "/res/resource.h");
    // An unopened stream simply yields no lines, so a wrong path is reported here first.
    ASSERT_TRUE(header.is_open());
    // The whole line must match: IDS_ or IDP_, with or without AFX_ in front, then a decimal
    // number and nothing but white space. Group 1 is the name and group 2 the number.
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

// Every id value of res/resource.h, with its names there.
std::map<long, std::set<std::string>> ResourceIds() {
    std::ifstream header(QV_SOURCE_DIR "/res/resource.h");
    const std::regex define(R"(^#define\s+(\w+)\s+(-?\d+)\s*$)");
    std::map<long, std::set<std::string>> ids;
    std::string line;
    while (std::getline(header, line)) {
        std::smatch m;
        if (std::regex_match(line, m, define)) ids[std::stol(m[2].str())].insert(m[1].str());
    }
    return ids;
}

// Numbers that happen to equal an id but name something else: format versions and a text limit.
const std::set<std::string> kNotIds = {"kQvaVersionUser0Permissions", "kQvaVersionHeaderBlock",
                                       "kArchiveVersionItemBlocks", "kMaxStatusUnits"};

// Fails when source code gives an id's number a second name. If the header defined IDC_X as 1234,
// an enumerator kX = 1234 followed by a comma would be reported, while reusing the name IDC_X
// would not.
TEST(Resources, EveryIdValueIsNamedOnlyInTheResourceHeader) {
    const auto ids = ResourceIds();
    ASSERT_FALSE(ids.empty());
    // A name given a number, as an enumerator, a constant or a macro.
    const std::regex definition(R"((?:#define\s+(\w+)\s+(\d+)\s*$)|\b(\w+)\s*=\s*(\d+)\s*[,;}])");
    namespace fs = std::filesystem;
    int files = 0;
    for (const char* folder : {"base", "platform", "framework", "tree", "lists", "document", "dialogs",
                               "splash", "wizard", "mainwnd", "app", "cli"}) {
        const fs::path dir = fs::path(QV_SOURCE_DIR) / folder;
        // A folder that does not exist is passed over; the file count at the end guards against
        // too many being absent.
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            // The line number advances in the loop header, so lines skipped by continue are still
            // counted and the reported position is right.
            for (int number = 1; std::getline(in, line); ++number) {
                const auto first = line.find_first_not_of(" \t");
                if (first == std::string::npos || line.compare(first, 2, "//") == 0) continue;
                // Both forms of the pattern need one of these, so this loses no match and spares
                // most lines the slower regex.
                if (line.find('=') == std::string::npos && line.find("#define") == std::string::npos) continue;
                // One line can hold several definitions, as in "kA = 101, kB = 102,". Groups 1 and
                // 2 are set for a #define, groups 3 and 4 for an assignment.
                for (std::sregex_iterator it(line.begin(), line.end(), definition), end; it != end; ++it) {
                    const std::smatch& m = *it;
                    const std::string name = m[1].matched ? m[1].str() : m[3].str();
                    const long value = std::stol(m[1].matched ? m[2].str() : m[4].str());
                    const auto id = ids.find(value);
                    // Values under 100 are too common as plain counts to compare. The test against
                    // ids.end() must come before id->second is used.
                    if (value < 100 || id == ids.end() || id->second.count(name) || kNotIds.count(name))
                        continue;
                    // ADD_FAILURE does not stop the test, so one run lists each clash it finds.
                    ADD_FAILURE() << fs::relative(entry.path(), QV_SOURCE_DIR).string() << ":" << number
                                  << ": " << name << " = " << value << " names the id " << *id->second.begin()
                                  << " of res/resource.h again";
                }
            }
        }
    }
    // Without this, a wrong source path would find no files and the test would pass having checked
    // nothing.
    EXPECT_GT(files, 50);
}

}  // namespace
}  // namespace qv
