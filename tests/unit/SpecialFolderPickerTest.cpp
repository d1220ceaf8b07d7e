/*
 * Checks how the list of special folders is built, which line is selected for a remembered choice
 * and what a pick hands back. A fake path source replaces the system, so the expected lines do not
 * depend on the machine. A line's choice is the index of its entry in the entry table, not its
 * position in the list, so the tests turn text ids into indexes with one helper.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Strings.h"
#include "res/resource.h"
#include "tree/SpecialFolderPicker.h"

namespace qv {
namespace {

using Source = SpecialFolderEntry::Source;

// A system that has some of the special folders, by the entry's text id.
class FakePaths : public ISpecialFolderPaths {
public:
    explicit FakePaths(std::map<unsigned, std::u16string> paths) : paths_(std::move(paths)) {}
    // An id that is not in the map gives the same empty path as one mapped to an empty string. The
    // list test uses both and expects no line for either.
    std::u16string PathOf(const SpecialFolderEntry& entry) override {
        auto it = paths_.find(entry.nameId);
        return it == paths_.end() ? std::u16string() : it->second;
    }

private:
    std::map<unsigned, std::u16string> paths_;
};

// Gives -1 for an id that no entry has. A caller that indexes the table with the result needs the
// id to be there.
int ChoiceOf(unsigned nameId) {
    const auto& entries = SpecialFolderEntries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].nameId == nameId) return static_cast<int>(i);
    return -1;
}

TEST(SpecialFolderPicker, OffersTheUsersTheAllUsersAndTheProgramsFolders) {
    const auto& entries = SpecialFolderEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().nameId, unsigned(IDS_SPECIAL_DESKTOP));
    EXPECT_EQ(entries.front().shellFolder, 16) << "the desktop directory";
    EXPECT_EQ(entries[ChoiceOf(IDS_SPECIAL_MY_DOCUMENTS)].shellFolder, 5);
    EXPECT_EQ(entries[ChoiceOf(IDS_SPECIAL_WINDOWS)].shellFolder, 0x24);
    EXPECT_EQ(entries[ChoiceOf(IDS_SPECIAL_INSTALLATION)].source, Source::Installation);
    EXPECT_EQ(entries[ChoiceOf(IDS_SPECIAL_WORKING)].source, Source::Working);
    CompiledStrings strings;
    for (const SpecialFolderEntry& e : entries) EXPECT_FALSE(strings.Get(e.nameId).empty()) << e.nameId;
}

TEST(SpecialFolderPicker, ListsOnlyTheFoldersThisSystemHasOnceEach) {
    CompiledStrings strings;
    // Six paths give four lines: the fonts folder has an empty path, and the installation folder
    // equals the Windows one once case and the trailing separator are ignored.
    FakePaths paths({{IDS_SPECIAL_DESKTOP, u"C:\\Users\\ann\\Desktop\\"},
                     {IDS_SPECIAL_WINDOWS, u"C:\\Windows"},
                     {IDS_SPECIAL_FONTS, u""},
                     {IDS_SPECIAL_SYSTEM, u"C:\\Windows\\system32"},
                     // The same folder under another name and case is shown once.
                     {IDS_SPECIAL_INSTALLATION, u"c:\\windows\\"},
                     {IDS_SPECIAL_WORKING, u"D:\\"}});
    const std::vector<SpecialFolderLine> lines = SpecialFolderLines(paths, strings);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].name, u"Desktop");
    EXPECT_EQ(lines[0].path, u"C:\\Users\\ann\\Desktop") << "no trailing separator";
    EXPECT_EQ(lines[0].choice, ChoiceOf(IDS_SPECIAL_DESKTOP));
    EXPECT_EQ(lines[1].path, u"C:\\Windows");
    EXPECT_EQ(lines[2].path, u"C:\\Windows\\system32");
    EXPECT_EQ(lines[3].path, u"D:\\") << "a drive root keeps its separator";
    EXPECT_EQ(lines[3].choice, ChoiceOf(IDS_SPECIAL_WORKING));

    struct Case {
        const char* name;
        int choice;
        std::optional<std::size_t> line;
    };
    const Case cases[] = {{"the remembered folder", ChoiceOf(IDS_SPECIAL_SYSTEM), 2},
                          {"a folder this system lacks", ChoiceOf(IDS_SPECIAL_FONTS), 0},
                          {"a choice out of range", 4711, 0},
                          {"the first at the start of the program", 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(LineOfChoice(lines, c.choice), c.line) << c.name;
    EXPECT_EQ(LineOfChoice({}, 0), std::nullopt) << "nothing to offer";

    // Both outputs are preset, so a refused pick that wrote to either would be noticed. With four
    // lines, 4 is the first position out of range.
    int choice = 7;
    std::u16string path = u"unchanged";
    EXPECT_FALSE(PickedSpecialFolder(lines, -1, choice, path)) << "nothing picked";
    EXPECT_FALSE(PickedSpecialFolder(lines, 4, choice, path));
    EXPECT_EQ(choice, 7);
    EXPECT_EQ(path, u"unchanged");
    EXPECT_TRUE(PickedSpecialFolder(lines, 2, choice, path));
    EXPECT_EQ(choice, ChoiceOf(IDS_SPECIAL_SYSTEM));
    EXPECT_EQ(path, u"C:\\Windows\\system32");
}

}  // namespace
}  // namespace qv
