/*
 * Runs the logic behind several dialogs without opening a window: lambdas act as the user, fakes
 * answer questions and browse, and the results are compared with texts, pairs or bytes. In the
 * attribute tests RunAttributesCommand passes a model to the lambda, which edits a copy; the item
 * changes only after Ok was called and the lambda returned true. The remaining tests check text
 * limits and the stored form of a window placement.
 */
#include "tree/AttributesDialog.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <set>

#include "FakePrompts.h"
#include "lists/FilterPropsDialog.h"
#include "platform/Strings.h"
#include "tree/SmallDialogs.h"

namespace qv {
namespace {

TEST(DlgPropModel, ChoiceTextsLoseTheirAcceleratorMarks) {
    CompiledStrings strings;
    // The position in the list is the attribute value, so the order matters as much as the
    // wording: index 0 means no own value, and index 3 is the strictest.
    EXPECT_EQ(DlgPropModel::AccessChoices(strings),
              (std::vector<std::u16string>{u"Default", u"Full access", u"Read-Only", u"No access"}));
    EXPECT_EQ(DlgPropModel::VisibilityChoices(strings),
              (std::vector<std::u16string>{u"Default", u"Visible", u"Empty", u"Hidden"}));
}

TEST(DlgPropModel, EditsOneUserAtATimeOnTheCopyOnly) {
    FolderItemData item;
    item.SetUserAttr(0, AccessReadOnly, VisibilityHidden);
    item.SetUserAttr(2, AccessFull, 0);
    item.SetPasswordCode(9);
    int modified = 0;
    const bool changed = RunAttributesCommand(
        u"Data", item, false, false, 2, {u"Default", u"a", u"b"},
        [&](DlgPropModel& m) {
            EXPECT_EQ(m.Access(), AccessFull);
            EXPECT_EQ(m.Visibility(), 0);
            m.SetAccess(AccessNone);
            // The edit just made for user 2 must survive the switch, since one Ok later applies
            // the changes of both users.
            m.SelectUser(1);  // no own values: "Default" twice, whatever the default entry has
            EXPECT_EQ(m.Access(), 0);
            EXPECT_EQ(m.Visibility(), 0);
            m.SetVisibility(VisibilityEmpty);
            EXPECT_EQ(item.GetUserAttr(2).access, AccessFull);  // the item waits for OK
            m.Ok();
            return true;
        },
        [&] { ++modified; });
    EXPECT_TRUE(changed);
    // Two users were changed, but the item is reported as modified once.
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(item.GetUserAttr(2), (AttrPair{AccessNone, 0}));
    EXPECT_EQ(item.GetUserAttr(1), (AttrPair{0, VisibilityEmpty}));
    EXPECT_EQ(item.GetUserAttr(0), (AttrPair{AccessReadOnly, VisibilityHidden}));
    EXPECT_EQ(item.PasswordCode(), 9u);
}

TEST(DlgPropModel, ResetAsksAndCancelOfTheDialogKeepsTheItem) {
    struct Case {
        int answer;
        bool dialogOk;
        bool itemCleared;
    };
    // In the second row the reset is confirmed but the dialog is cancelled: the copy was cleared,
    // while the item keeps its record and code 5. In the third the question is declined, so Ok
    // writes back an unchanged copy.
    const Case cases[] = {{IdOk, true, true}, {IdOk, false, false}, {IdCancel, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer << c.dialogOk);
        CompiledStrings strings;
        test::FakePrompts prompts(strings);
        prompts.Answer({c.answer});
        FolderItemData item;
        item.SetUserAttr(3, AccessNone, VisibilityHidden);
        item.SetPasswordCode(5);
        RunAttributesCommand(
            u"Data", item, false, false, 3, {u"Default", u"a", u"b", u"c"},
            [&](DlgPropModel& m) {
                EXPECT_EQ(m.Reset(prompts), c.answer == IdOk);
                // A confirmed reset moves the selection to user 0; a declined one leaves it on
                // user 3.
                EXPECT_EQ(m.EditedUser(), c.answer == IdOk ? 0 : 3);
                if (c.dialogOk) m.Ok();
                return c.dialogOk;
            },
            [] {});
        EXPECT_EQ(prompts.AskedIds(), std::vector<unsigned>{IDP_UNPROTECT});
        // The password code is tested separately because IsDefault does not take it into account.
        EXPECT_EQ(item.IsDefault() && item.PasswordCode() == 0, c.itemCleared);
    }
}

TEST(FindFolderFields, TextsAndBrowsers) {
    CompiledStrings strings;
    for (bool isFile : {true, false}) {
        FindFolderFields f;
        f.isFile = isFile;
        f.path = u"C:\\Gone";
        std::u16string title;
        f.browseForFile = [](std::u16string& p) {
            p = u"C:\\Found.txt";
            return true;
        };
        // Notes the title and then acts as a cancelled browser, so the path must stay as it was.
        // For a file the title stays empty, which shows that this one was not called.
        f.browseForFolder = [&](const std::u16string& t, std::u16string&) {
            title = t;
            return false;
        };
        EXPECT_EQ(f.Caption(strings), isFile ? u"Find File" : u"");
        EXPECT_EQ(f.Label(u"The following %s does not exist:", strings),
                  isFile ? u"The following file does not exist:" : u"The following folder does not exist:");
        f.Browse(strings);
        EXPECT_EQ(f.path, isFile ? u"C:\\Found.txt" : u"C:\\Gone");
        EXPECT_EQ(title, isFile ? u"" : u"Find the folder:");
    }
}

TEST(FilterPropsFields, EveryColumnOnceAndTheBufferCut) {
    std::set<int> columns;
    for (const FilterTextBox& b : kFilterTextBoxes) {
        // The insertion fails for a column seen before; together with the size of 7 below, this
        // proves seven boxes with distinct columns.
        EXPECT_TRUE(columns.insert(b.column).second);
        EXPECT_EQ(FindFilterTextButton(b.button), &b);
    }
    EXPECT_EQ(columns.size(), 7u);
    EXPECT_EQ(FindFilterTextButton(1), nullptr);
    EXPECT_EQ(CutToFilterTextBuffer(std::u16string(65534, u'a')).size(), 65534u);
    // One unit above the limit: the last one is cut off, while a text of exactly 65534 units stays
    // whole.
    EXPECT_EQ(CutToFilterTextBuffer(std::u16string(65535, u'a')).size(), 65534u);
    CompiledStrings strings;
    FilterPropsFields f;
    f.texts[ColName] = u"New Filter";
    EXPECT_EQ(f.Caption(strings), u"Properties for 'New Filter'");
}

TEST(FilterEditorPlacement, KeptAsAWindowPlacementRecordAndBadRecordsRefused) {
    // The values are chosen to show byte order and sign: -20 is stored as 0xFFFFFFEC, 500 as
    // 0x1F4, and 0x12345 fills three bytes, lowest first.
    const FilterEditorPlacement placed{-20, 30, 500, 0x12345};
    const std::vector<std::uint8_t> bytes = FilterEditorPlacementToBytes(placed);
    const std::vector<std::uint8_t> expected = {
        44,   0,    0,    0,    0,    0,    0,    0, 1, 0, 0, 0,  // length, flags, shown normally
        0,    0,    0,    0,    0,    0,    0,    0,              // minimized position
        0,    0,    0,    0,    0,    0,    0,    0,              // maximized position
        0xEC, 0xFF, 0xFF, 0xFF, 30,   0,    0,    0,              // left, top
        0xF4, 0x01, 0,    0,    0x45, 0x23, 0x01, 0};             // right, bottom
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(FilterEditorPlacementFromBytes(bytes), placed);

    // Gives a copy with one byte replaced, so each bad record differs from the good one in a
    // single place. Byte 39 is the top byte of the right edge, and 0x80 there turns 500 into a
    // large negative number.
    auto with = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> b = bytes;
        b[at] = value;
        return b;
    };
    std::vector<std::uint8_t> longer = bytes;
    longer.push_back(0);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } bad[] = {
        {"nothing stored yet", {}},
        {"one byte", {44}},
        {"cut short", std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1)},
        {"one byte too many", longer},
        {"another length in its first field", with(0, 40)},
        {"its right far left of its left", with(39, 0x80)},
        {"bottom above its top", FilterEditorPlacementToBytes({0, 30, 100, 30})},
        {"the options' other test record", {0x2C, 0, 0, 0, 2, 0, 0, 0, 0xFF}},
    };
    for (const auto& c : bad) {
        EXPECT_EQ(FilterEditorPlacementFromBytes(c.bytes), FilterEditorPlacement{}) << c.name;
        EXPECT_FALSE(FilterEditorPlacementFromBytes(c.bytes).IsSet()) << c.name;
    }
}

}  // namespace
}  // namespace qv
