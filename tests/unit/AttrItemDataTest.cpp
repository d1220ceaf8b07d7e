/*
 * Builds items that hold a default attribute pair plus records for single users, then checks the
 * pairs they answer, what they pass down a tree and the bytes they write and read. Most tests walk
 * a local table, with a fresh item for each row, and compare pairs or the whole record list, so
 * the order of records counts as much as their content. The byte tests use literal arrays next to
 * round trips: a changed layout shows up even when saving and loading still agree with each other.
 */
#include "tree/AttrItemData.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/Archive.h"
#include "support/UserRecords.h"

namespace qv {
namespace {

TEST(SetUserAttr, KeepsTheRecordRules) {
    struct Step {
        std::uint16_t user;
        std::uint8_t access, visibility;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // What GetUserAttr(0) must give after the last step; an empty initializer stands for (0,
        // 0).
        AttrPair defaultEntry;
        std::vector<UserAttr> records;
    };
    const Case cases[] = {
        {"zeros for a user without record change nothing", {{5, 0, 0}}, {}, {}},
        {"user 0 writes the default entry, never a record", {{0, 2, 3}}, {2, 3}, {}},
        {"user 0 with zeros writes the default entry", {{0, 2, 3}, {0, 0, 0}}, {}, {}},
        {"records keep the order of adding", {{4, 1, 0}, {2, 0, 3}}, {}, {{4, 1, 0}, {2, 0, 3}}},
        {"a second value overwrites both, in place",
         {{4, 1, 0}, {2, 0, 3}, {4, 0, 2}},
         {},
         {{4, 0, 2}, {2, 0, 3}}},
        {"zeros remove the record", {{4, 1, 0}, {2, 0, 3}, {4, 0, 0}}, {}, {{2, 0, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilterItemData item;
        // The steps share one item, so a later step meets the records of earlier ones. With (4, 1,
        // 0), (2, 0, 3), (4, 0, 2) the third step finds user 4 in first place and rewrites it
        // there, giving (4, 0, 2), (2, 0, 3).
        for (const Step& s : c.steps) item.SetUserAttr(s.user, s.access, s.visibility);
        EXPECT_EQ(item.GetUserAttr(0), c.defaultEntry);
        EXPECT_EQ(Records(item), c.records);
    }
}

TEST(SetUserAttr, RemovingTheLastRecordMakesTheItemDefault) {
    FolderItemData item;
    item.SetUserAttr(5, 3, 0);
    item.SetPasswordCode(77);  // the password does not count
    EXPECT_FALSE(item.IsDefault());
    EXPECT_TRUE(item.HasUserRecords());
    // Zeros remove the only record while the code 77 is still set, so IsDefault turns true on the
    // records and the default entry alone.
    item.SetUserAttr(5, 0, 0);
    EXPECT_TRUE(item.IsDefault());
    EXPECT_FALSE(item.HasUserRecords());
}

TEST(GetUserAttr, FallbackToTheDefaultEntryTakesEachValueSeparately) {
    struct Case {
        AttrPair defaultEntry;
        AttrPair own;  // of user 7; zeros mean no record
        AttrPair expectedOwn, expectedWithDefault;
    };
    const Case cases[] = {
        {{0, 3}, {2, 0}, {2, 0}, {2, 3}},
        {{1, 2}, {0, 3}, {0, 3}, {1, 3}},
        {{1, 2}, {0, 0}, {0, 0}, {1, 2}},
        {{0, 0}, {3, 1}, {3, 1}, {3, 1}},
    };
    for (const auto& c : cases) {
        FilterItemData item;
        item.SetUserAttr(0, c.defaultEntry);
        // In the third row this call makes no record. GetUserAttr then answers (0, 0), while the
        // fallback supplies the whole default entry (1, 2). In the first row only the visibility
        // is unset, so (2, 0) over (0, 3) becomes (2, 3).
        item.SetUserAttr(7, c.own);
        EXPECT_EQ(item.GetUserAttr(7), c.expectedOwn);
        EXPECT_EQ(item.GetUserAttrOrDefault(7), c.expectedWithDefault);
        // For user 0 the own pair is the default entry itself, so the fallback has nothing to add.
        EXPECT_EQ(item.GetUserAttrOrDefault(0), c.defaultEntry);
    }
}

TEST(Inheritance, EmptyIsPassedDownAsHidden) {
    FolderItemData root, child, grandchild;
    child.SetUserAttr(0, 0, VisibilityEmpty);
    // Parents must come before children, because each call needs the pair the call above returned.
    // It also leaves the effective pair in the item, which the checks below read. Here the root
    // ends at (1, 1), the child's default entry makes it (1, 2), and it hands (1, 3) to the
    // grandchild.
    AttrPair down = PropagateItem(root, 3, kRootPassedDown);
    down = PropagateItem(child, 3, down);
    PropagateItem(grandchild, 3, down);
    EXPECT_EQ((AttrPair{root.EffectiveAccess(), root.EffectiveVisibility()}), (AttrPair{1, 1}));
    EXPECT_EQ((AttrPair{child.EffectiveAccess(), child.EffectiveVisibility()}), (AttrPair{1, 2}));
    EXPECT_EQ((AttrPair{grandchild.EffectiveAccess(), grandchild.EffectiveVisibility()}), (AttrPair{1, 3}));
}

TEST(Inheritance, OwnValueBeatsDefaultEntryWhichBeatsTheParent) {
    FolderItemData item;
    item.SetUserAttr(0, AccessReadOnly, 0);
    item.SetUserAttr(2, AccessNone, 0);
    // User 2 has a record with access 3, so that wins; user 1 has none and gets access 2 from the
    // default entry. Visibility is unset in both places and comes from the parent as 1.
    EXPECT_EQ(PropagateItem(item, 2, {1, 1}), (AttrPair{3, 1}));
    EXPECT_EQ(PropagateItem(item, 1, {1, 1}), (AttrPair{2, 1}));
}

// The step as a function of (own pair, what the parent passes down), which the tree, the
// rule-file compiler and qvc explain all call.
TEST(Inheritance, TheStepTakesEachUnsetValueFromAboveAndPassesEmptyAsHidden) {
    struct Case {
        // The pair set on the item, the pair handed down by its parent, the pair that then holds
        // for the item, and the pair its own children receive.
        AttrPair own, passed, effective, down;
    };
    const Case cases[] = {
        {{0, 0}, {1, 1}, {1, 1}, {1, 1}},  // nothing set: all from above
        {{3, 0}, {1, 1}, {3, 1}, {3, 1}},  // own access, visibility from above
        {{0, 2}, {2, 1}, {2, 2}, {2, 3}},  // own empty: passed down as hidden
        {{0, 0}, {2, 3}, {2, 3}, {2, 3}},  // hidden from above stays hidden
        {{1, 1}, {3, 3}, {1, 1}, {1, 1}},  // own values beat what comes from above
        {{0, 0}, {1, 2}, {1, 2}, {1, 3}},  // empty received (as a root might be given) passes as hidden
    };
    for (const Case& c : cases) {
        // The casts make the values print as digits; an 8-bit unsigned value would be streamed as
        // a character.
        SCOPED_TRACE(testing::Message() << int(c.own.access) << int(c.own.visibility) << " from "
                                        << int(c.passed.access) << int(c.passed.visibility));
        // Each row is checked twice, through the two plain functions and through PropagateItem on
        // a real item, so the two ways cannot drift apart unnoticed. For (0, 2) under (2, 1) both
        // must arrive at (2, 2) for the item and (2, 3) for its children.
        EXPECT_EQ(EffectivePair(c.own, c.passed), c.effective);
        EXPECT_EQ(PassedDown(c.effective), c.down);
        FolderItemData item;
        item.SetUserAttr(4, c.own);
        EXPECT_EQ(PropagateItem(item, 4, c.passed), c.down);
        EXPECT_EQ((AttrPair{item.EffectiveAccess(), item.EffectiveVisibility()}), c.effective);
    }
}

TEST(NodeFlags, DriveTypeAndKindKeepEachOther) {
    FolderItemData item;
    item.SetDriveType(5);
    // The stray low bits share their place with the drive type; if they were let through, the 5
    // set before would be damaged.
    item.SetKind(KindFile | 0x3);  // only bits 4-7 count
    EXPECT_EQ(item.DriveType(), 5u);
    EXPECT_EQ(item.Kind(), KindFile);
    EXPECT_TRUE(item.IsFile());
    item.SetDriveType(3);
    item.SetKind(KindComputer);
    // The drive type sits in the low four bits and the kind above it: 0x10 and 3 give 0x13. It
    // also shows that the old 5 was cleared first, since adding the bits of 3 to it would leave 7.
    EXPECT_EQ(item.NodeFlags(), 0x13u);
    EXPECT_FALSE(item.IsFile());
}

TEST(ResetAll, FolderKeepsLockOptionAndFlagsButLosesPassword) {
    FolderItemData item;
    item.SetUserAttr(0, 1, 1);
    item.SetUserAttr(2, 3, 3);
    item.SetPasswordCode(1234);
    item.SetLockOption(true);
    item.SetDriveType(3);
    item.ResetAll();
    // IsDefault does not look at the password code, so the code needs its own check below.
    EXPECT_TRUE(item.IsDefault());
    EXPECT_EQ(item.PasswordCode(), 0u);
    EXPECT_TRUE(item.LockOption());
    EXPECT_EQ(item.DriveType(), 3u);
}

TEST(RenumberUser, MovesRecordsButNotTheDefaultEntry) {
    FilterItemData item;
    item.SetUserAttr(0, 1, 0);
    item.SetUserAttr(2, 2, 0);
    item.SetUserAttr(3, 3, 0);
    // The record keeps its place under the new number: 9 stays ahead of 3, and nothing is sorted.
    item.RenumberUser(2, 9);
    // User 0 has no record to move, so this must neither create one for user 4 nor empty the
    // default entry.
    item.RenumberUser(0, 4);
    EXPECT_EQ(Records(item), (std::vector<UserAttr>{{9, 2, 0}, {3, 3, 0}}));
    EXPECT_EQ(item.GetUserAttr(0), (AttrPair{1, 0}));
}

TEST(BufferForm, FolderItemWithTwoRecordsRoundTrips) {
    FolderItemData from;
    from.SetUserAttr(0, 1, 2);
    from.SetUserAttr(4, 3, 0);
    from.SetUserAttr(2, 0, 3);
    from.SetPasswordCode(0xA1B2C3D4);
    // Without an argument SaveToBuffer only tells the size needed: 2 for the default pair, 4 for
    // each of two records, 2 for the end mark and 4 for the password code make 16.
    ASSERT_EQ(from.SaveToBuffer(), 16u);
    std::vector<std::uint8_t> buffer(from.SaveToBuffer());
    ASSERT_EQ(from.SaveToBuffer(buffer), 16u);
    // The default pair comes first, then each record as user number (low byte first), access and
    // visibility. A user number of 0 ends the list, which works because user 0 never has a record.
    // The password code follows, lowest byte first.
    EXPECT_EQ(buffer,
              (std::vector<std::uint8_t>{1, 2, 4, 0, 3, 0, 2, 0, 0, 3, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1}));

    FolderItemData to;
    to.SetUserAttr(9, 1, 1);  // replaced
    to.SetLockOption(true);
    // The buffer form carries neither the lock option nor this block, so loading must leave both
    // as they were, although it replaces the records.
    to.ReservedBlock().Alloc(3);
    ASSERT_EQ(to.LoadFromBuffer(buffer), 16u);
    EXPECT_EQ(to.GetUserAttr(0), (AttrPair{1, 2}));
    EXPECT_EQ(Records(to), Records(from));
    EXPECT_EQ(to.PasswordCode(), 0xA1B2C3D4u);
    EXPECT_TRUE(to.LockOption());
    EXPECT_EQ(to.ReservedBlock().Size(), 3u);
}

TEST(BufferForm, SizesAndShortBuffers) {
    FilterItemData filter;
    filter.SetUserAttr(3, 1, 0);
    // A filter item with one record needs 2 + 4 + 2 bytes; a folder item without records needs 2 +
    // 2 + 4, the last four for its password code.
    EXPECT_EQ(filter.SaveToBuffer(), 8u);
    EXPECT_EQ(FolderItemData().SaveToBuffer(), 8u);
    // One byte less than the 8 needed. The filling makes a partial write visible: a refused save
    // returns 0 and touches nothing.
    std::vector<std::uint8_t> tooSmall(7, 0xEE);
    EXPECT_EQ(filter.SaveToBuffer(tooSmall), 0u);
    EXPECT_EQ(tooSmall, std::vector<std::uint8_t>(7, 0xEE));
}

TEST(BufferForm, LoadRefusesDamagedBuffersAndKeepsTheItem) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // This form is stricter than the archive form, which takes a repeated user or a pair of zeros
    // and applies it. Here either one makes the load fail, as does a list that ends without the
    // zero user number.
    const Case cases[] = {
        {"no end of records", {1, 1, 2, 0, 3, 0}},
        {"record cut short", {1, 1, 2, 0, 3}},
        {"only the default pair", {1, 1}},
        {"a record of zeros", {1, 1, 2, 0, 0, 0, 0, 0}},
        {"a user twice", {1, 1, 2, 0, 3, 0, 2, 0, 1, 0, 0, 0}},
        {"a default access above 3", {4, 1, 0, 0}},
        {"a default visibility above 3", {1, 0xFF, 0, 0}},
        {"a user's access above 3", {1, 1, 2, 0, 4, 0, 0, 0}},
        {"a user's visibility above 3", {1, 1, 2, 0, 0, 9, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilterItemData item;
        // A record held beforehand shows whether a refused load has already changed the item.
        item.SetUserAttr(5, 2, 0);
        EXPECT_EQ(item.LoadFromBuffer(c.bytes), 0u);
        EXPECT_EQ(Records(item), (std::vector<UserAttr>{{5, 2, 0}}));
    }
    FolderItemData folder;
    // The attribute part is complete after four bytes, but the password code needs four more and
    // only two follow.
    const std::vector<std::uint8_t> noPassword = {1, 1, 0, 0, 9, 9};
    EXPECT_EQ(folder.LoadFromBuffer(noPassword), 0u);
}

TEST(ArchiveRecord, ValueAbove3IsAFormatErrorAtItsOffset) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        // Position of the offending byte itself, not of its record: the default pair takes bytes 0
        // and 1, the first user number 2 and 3, so that user's access is at 4 and the visibility
        // at 5.
        std::size_t offset;
    };
    const Case cases[] = {
        {"default access", {4, 0, 0, 0}, 0},
        {"default visibility", {0, 0x80, 0, 0}, 1},
        {"a user's access", {0, 0, 1, 0, 0xFF, 1, 0, 0}, 4},
        {"a user's visibility", {0, 0, 1, 0, 1, 4, 0, 0}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilterItemData item;
        ArchiveReader ar(c.bytes);
        try {
            // The qualified name runs the base class's Load directly, since the bytes hold the
            // attribute part and nothing else.
            item.AttrItemData::Load(ar, kArchiveVersionItemBlocks - 1);
            // Reached only when nothing was thrown; without it, a Load that accepted the value
            // would pass the test.
            ADD_FAILURE() << "was read";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.Kind(), ArchiveErrorKind::Format);
            EXPECT_EQ(e.Offset(), c.offset);
        }
    }
}

TEST(BoundedAttrValue, LargerValuesCountAsTheMostRestrictive) {
    // 0x80 and 0xFF would be negative as signed bytes and slip under an upper limit, so they check
    // that the comparison is unsigned.
    const std::uint8_t in[] = {0, 1, 2, 3, 4, 0x80, 0xFF};
    const std::uint8_t out[] = {0, 1, 2, 3, 3, 3, 3};
    for (std::size_t i = 0; i < std::size(in); ++i) EXPECT_EQ(BoundedAttrValue(in[i]), out[i]) << int(in[i]);
}

TEST(BufferForm, LoadWithoutBufferOnlyResets) {
    FolderItemData item;
    item.SetUserAttr(2, 1, 1);
    item.SetPasswordCode(5);
    // Returns 0 just as a refused buffer does, but here the item has been cleared; the result
    // alone does not tell the two apart.
    EXPECT_EQ(item.LoadFromBuffer(), 0u);
    EXPECT_TRUE(item.IsDefault());
    EXPECT_EQ(item.PasswordCode(), 0u);
}

// Store is called through the base type, yet the derived part must be written too; the round trip
// and layout tests depend on that. The bytes are returned by value because the file is local.
std::vector<std::uint8_t> StoreBytes(const AttrItemData& item) {
    MemFile file;
    ArchiveWriter w(file);
    item.Store(w);
    return file.Bytes();
}

TEST(ArchiveRecord, FolderItemRoundTripsEveryStoredField) {
    FolderItemData from;
    from.SetUserAttr(0, 2, 1);
    from.SetUserAttr(3, 1, 3);
    from.SetPasswordCode(99);
    from.SetLockOption(true);
    from.ReservedBlock().Assign({7, 8, 9});
    const auto bytes = StoreBytes(from);

    ArchiveReader r(bytes);
    FolderItemData to;
    to.Load(r, 1537);
    // Load must use up exactly what Store wrote; a byte too many or too few would shift whatever
    // is read next.
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(to.GetUserAttr(0), (AttrPair{2, 1}));
    EXPECT_EQ(Records(to), Records(from));
    EXPECT_EQ(to.PasswordCode(), 99u);
    EXPECT_EQ(to.LockBlock(), from.LockBlock());
    EXPECT_EQ(to.ReservedBlock(), from.ReservedBlock());
}

// Every lock block as stored is read back and written again as it was, an empty one as 8 zero
// bytes; what was there before the record was read does not stay.
TEST(ArchiveRecord, LockBlockOfAnyLengthReadsBackAsStored) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> stored;
        std::vector<std::uint8_t> kept;
        // Follows the first byte: 1 there turns the option on, even in a block of three bytes,
        // while 0x80 in the eighth byte does not.
        bool option;
    };
    const std::vector<std::uint8_t> zero(8, 0);
    const Case cases[] = {
        {"empty", {}, zero, false},
        {"8 zero bytes", zero, zero, false},
        {"the option", {1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}, true},
        {"other bits only", {0, 0, 0, 0, 0, 0, 0, 0x80}, {0, 0, 0, 0, 0, 0, 0, 0x80}, false},
        {"short", {1, 2, 3}, {1, 2, 3}, true},
        {"long", std::vector<std::uint8_t>(12, 0), std::vector<std::uint8_t>(12, 0), false},
    };
    for (const Case& c : cases) {
        // A load that left the earlier option in place would still pass with one of the two
        // starting values, so both are tried.
        for (const bool optionBefore : {false, true}) {
            MemFile file;
            ArchiveWriter w(file);
            // Only the base part is written by the class; the folder part is put together by hand
            // below, which allows a lock block of any length.
            FolderItemData().AttrItemData::Store(w);  // the attribute part: defaults, no block
            w.Dword(5);                               // password code
            w.Dword(static_cast<std::uint32_t>(c.stored.size()));
            w.Bytes(c.stored.data(), c.stored.size());
            ArchiveReader r(file.Bytes());
            FolderItemData item;
            item.SetLockOption(optionBefore);
            item.Load(r, 1537);
            EXPECT_TRUE(r.AtEnd()) << c.what;
            EXPECT_EQ(item.LockBlock().Bytes(), c.kept) << c.what;
            EXPECT_EQ(item.LockOption(), c.option) << c.what;
            const std::vector<std::uint8_t> again = StoreBytes(item);
            // The lock block is the last thing in the record, so it is compared with the tail of
            // the bytes. This check keeps the subtraction below from reaching before the
            // beginning.
            ASSERT_GE(again.size(), c.kept.size()) << c.what;
            EXPECT_EQ(std::vector<std::uint8_t>(again.end() - static_cast<std::ptrdiff_t>(c.kept.size()),
                                                again.end()),
                      c.kept)
                << c.what;
        }
    }
    // Setting the option on a fresh item and clearing it again leaves 8 zero bytes.
    FolderItemData item;
    item.SetLockOption(true);
    item.SetLockOption(false);
    EXPECT_EQ(item.LockBlock().Bytes(), zero);
    EXPECT_TRUE(item.LockBlock().IsZero());
}

struct PairsCase {
    const char* what;
    std::vector<UserAttr> before;  // records the item holds when it is loaded
    std::vector<UserAttr> pairs;   // the stored pairs, in file order
};

class LoadPairsTest : public ::testing::TestWithParam<PairsCase> {};

// SetUserAttr serves as the model here: one item gets the pairs through it, the other reads them
// from bytes, and the record lists must match. Unlike the buffer form, loading an archive works on
// top of the records already held and does not drop them first.
TEST_P(LoadPairsTest, LoadingGivesWhatSettingEachPairInTurnGives) {
    const PairsCase& c = GetParam();
    FilterItemData expected, loaded;
    for (const UserAttr& r : c.before) {
        expected.SetUserAttr(r.user, r.access, r.visibility);
        loaded.SetUserAttr(r.user, r.access, r.visibility);
    }
    for (const UserAttr& r : c.pairs) expected.SetUserAttr(r.user, r.access, r.visibility);
    MemFile file;
    ArchiveWriter w(file);
    // A default pair has to come first in the bytes; its values play no part, since only records
    // are compared.
    w.Byte(1);
    w.Byte(2);
    for (const UserAttr& r : c.pairs) {
        w.Word(r.user);
        w.Byte(r.access);
        w.Byte(r.visibility);
    }
    // User number 0 ends the pairs, which is why no case uses it. The two zero lengths after it
    // stand for empty blocks.
    w.Word(0);
    w.Dword(0);
    w.Dword(0);
    const auto bytes = file.Bytes();
    ArchiveReader r(bytes);
    loaded.Load(r, 1537);
    EXPECT_TRUE(r.AtEnd()) << c.what;
    EXPECT_EQ(Records(loaded), Records(expected)) << c.what;
}

// In the last sequence user 7 is removed, 4 is changed in place, 8 is added, and 7 comes back at
// the end, so 4, 9, 8, 7 remain, with 9 untouched.
INSTANTIATE_TEST_SUITE_P(
    Sequences, LoadPairsTest,
    ::testing::Values(PairsCase{"new records in order", {}, {{3, 1, 0}, {1, 0, 2}, {2, 3, 3}}},
                      PairsCase{"a repeated user overwrites in place", {}, {{3, 1, 0}, {1, 2, 0}, {3, 0, 3}}},
                      PairsCase{"two defaults make no record", {}, {{5, 0, 0}, {6, 1, 1}}},
                      PairsCase{"removed, then set again: it moves to the end",
                                {},
                                {{1, 1, 0}, {2, 2, 0}, {1, 0, 0}, {3, 3, 0}, {1, 3, 3}}},
                      PairsCase{"records held before are changed, removed or kept",
                                {{4, 1, 1}, {7, 2, 2}, {9, 3, 3}},
                                {{7, 0, 0}, {4, 3, 0}, {8, 1, 0}, {7, 2, 1}}}));

TEST(ArchiveRecord, LayoutOfAFilterItem) {
    FilterItemData item;
    item.SetUserAttr(0, 3, 0);
    item.SetUserAttr(2, 1, 0);
    item.FilterReserved().Assign({0xAB});
    // Default pair (3, 0), user 2 with (1, 0), the end mark, an empty first block as a zero
    // length, then the filter's own block as length 1 and its byte: 2 + 4 + 2 + 4 + 4 + 1 = 17
    // bytes.
    EXPECT_EQ(StoreBytes(item),
              (std::vector<std::uint8_t>{3, 0, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0xAB}));
}

TEST(ArchiveRecord, Version1032ReadsNoBlocksAndNoFolderPart) {
    // Default pair, user 2 (1, 0), end; nothing more in files of that age.
    const std::vector<std::uint8_t> bytes = {0, 3, 2, 0, 1, 0, 0, 0};
    ArchiveReader r(bytes);
    FolderItemData item;
    // With this version reading stops after the end mark, whereas with 1537 the same bytes would
    // lack the block lengths and the password code. The fields not read keep their defaults.
    item.Load(r, 1032);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(item.GetUserAttr(0), (AttrPair{0, 3}));
    EXPECT_EQ(item.GetUserAttr(2), (AttrPair{1, 0}));
    EXPECT_EQ(item.PasswordCode(), 0u);
    EXPECT_EQ(item.LockBlock().Bytes(), std::vector<std::uint8_t>(8, 0));
}

TEST(ArchiveRecord, LoadKeepsTheLaterPairOfARepeatedUserAndDropsZeroPairs) {
    const std::vector<std::uint8_t> bytes = {0, 0,                     // default entry
                                             3, 0, 1, 1,               // user 3
                                             4, 0, 0, 0,               // user 4, zeros: no record
                                             3, 0, 2, 3,               // user 3 again
                                             0, 0,                     // end
                                             0, 0, 0, 0,               // reserved
                                             0, 0, 0, 0, 0, 0, 0, 0};  // password code, empty lock block
    ArchiveReader r(bytes);
    FolderItemData item;
    item.Load(r, 1537);
    // User 3 is first stored as (1, 1) and then overwritten by (2, 3); the zeros for user 4 find
    // nothing to remove.
    EXPECT_EQ(Records(item), (std::vector<UserAttr>{{3, 2, 3}}));
    EXPECT_EQ(item.LockBlock().Bytes(), std::vector<std::uint8_t>(8, 0));
}

TEST(ArchiveRecord, TruncatedOrHugeBlocksFailAsEndOfFile) {
    // The first array ends inside a record, before its visibility. The second has a complete
    // attribute part, then a block length of 0x7FFFFFFF with a single byte behind it; it must be
    // reported as end of file, not fail on reserving about 2 GB.
    const std::vector<std::vector<std::uint8_t>> cases = {
        {0, 0, 3, 0, 1},
        {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1},
    };
    for (const auto& bytes : cases) {
        ArchiveReader r(bytes);
        FilterItemData item;
        try {
            item.Load(r, 1537);
            ADD_FAILURE() << "no error";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.Kind(), ArchiveErrorKind::EndOfFile);
        }
    }
}

TEST(StoreAttributeValue, TogglingAndTheFileRule) {
    struct Case {
        const char* name;
        bool file;
        AttrKind which;
        std::uint8_t value;
        bool toggling;
        AttrPair expected;  // starting from own (2, 1)
    };
    const Case cases[] = {
        {"plain set keeps the other value", false, AttrKind::Access, 3, false, {3, 1}},
        {"plain set of the same value keeps it", false, AttrKind::Access, 2, false, {2, 1}},
        {"toggling the same value resets it", false, AttrKind::Access, 2, true, {0, 1}},
        {"toggling another value sets it", false, AttrKind::Visibility, 3, true, {2, 3}},
        {"empty on a file is hidden", true, AttrKind::Visibility, 2, false, {2, 3}},
        {"empty on a folder stays empty", false, AttrKind::Visibility, 2, false, {2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FolderItemData item;
        // The kind has to be set before the value is stored, because it decides whether visibility
        // 2 stays or becomes 3.
        if (c.file) item.SetKind(KindFile);
        item.SetUserAttr(4, 2, 1);
        // Only the half named by the kind of attribute changes. From (2, 1), toggling access 2
        // gives (0, 1), while a plain set of 2 leaves the pair alone.
        StoreAttributeValue(item, 4, c.which, c.value, c.toggling);
        EXPECT_EQ(item.GetUserAttr(4), c.expected);
    }
}

TEST(ShellItemId, ReleasedOnceThroughTheReleaser) {
    struct Releaser : IShellItemIdReleaser {
        std::vector<ShellItemId> released;
        void Release(ShellItemId id) override { released.push_back(id); }
    } releaser;
    FolderItemData item(ShellItemId{42});
    item.ReleaseItemId(releaser);
    // The first call has already cleared the id, so this one must not hand 42 over again.
    item.ReleaseItemId(releaser);
    EXPECT_EQ(releaser.released, (std::vector<ShellItemId>{{42}}));
    EXPECT_TRUE(item.ItemId().IsNone());
}

}  // namespace
}  // namespace qv
