// A user's permissions record: ten 32-bit words, stored in this order in QVA files and merged
// into the QVD rule files.
//
// The record is addressed by group and flag mask. The groups are 0, 2, 4, 6 and 8; group g
// occupies words g and g+1. Each flag is one bit position of a group and has one of three values:
// 0 permitted, 1 restricted, 2 not set.
//
// Coding inside a group (this is a file format; do not change it):
//   word g     "restricted" bits: bit set = the flag is restricted
//   word g+1   "permitted" bits:  bit set = the flag is permitted
//   neither    the flag is not set
// So a zero-filled record has every flag not set, and files of old versions, which hold only
// words 0-3, leave groups 4, 6 and 8 not set. The program never writes both bits of a flag; when
// a file has both, the flag reads as restricted, the safer of the two.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv {

enum PermissionValue : unsigned {
    PermPermitted = 0,
    PermRestricted = 1,
    PermNotSet = 2,
};

enum PermissionGroup : unsigned {
    PermGroupCommon = 0,
    PermGroupDriveBrowse = 2,
    PermGroupDriveFormat = 4,
    PermGroupAdvanced = 6,
    PermGroupExplorer = 8,
};

struct QV_RESTRICTIONS {
    static constexpr std::size_t kWordCount = 10;

    std::array<std::uint32_t, kWordCount> words{};

    // Every flag not set.
    void Init() { words.fill(0); }
    // True when no flag is set.
    bool IsDefault() const;

    // The value of the flags of `mask` in `group`. With several bits in the mask: restricted when
    // any of them is restricted, permitted when all are permitted, else not set. An unknown group
    // or an empty mask reads as not set.
    unsigned GetFlag(unsigned group, std::uint32_t mask) const;
    // Gives every flag of `mask` the value 0, 1 or 2. False (nothing changed) for an unknown group
    // or value.
    bool SetFlag(unsigned group, std::uint32_t mask, unsigned value);
    // Lays `other` over this record: every flag that is set in `other` takes its value there;
    // flags that `other` leaves not set keep their value here. Used to merge a user's record over
    // the default entry's.
    void SetMaskedFlags(const QV_RESTRICTIONS& other);

    static bool IsGroup(unsigned group) { return group % 2 == 0 && group < kWordCount; }

    bool operator==(const QV_RESTRICTIONS&) const = default;
};

}  // namespace qv
