// Attribute items: the per-user access and visibility values that every restrictable object
// carries (a folder-tree node a FolderItemData, a filter a FilterItemData).
//
// Values are one byte each; 0 always means "not set here", larger numbers restrict more.
//   access:     0 default, 1 full access, 2 read-only, 3 no access
//   visibility: 0 default, 1 visible,     2 empty,     3 hidden
// User index 0 is the default entry, whose values apply to every user without values of his own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/Archive.h"
#include "base/SmallVector.h"
#include "platform/Reserved.h"
#include "platform/ShellItemId.h"

namespace qv {

class ArchiveWriter;

enum AttrValue : std::uint8_t {
    AccessDefault = 0,
    AccessFull = 1,
    AccessReadOnly = 2,
    AccessNone = 3,
    VisibilityDefault = 0,
    VisibilityVisible = 1,
    VisibilityEmpty = 2,
    VisibilityHidden = 3,
};

// The largest value of either kind. A larger one read from a file or a buffer is refused; an
// index built from a value (a menu item, a state image, an icon) is bounded by BoundedAttrValue.
constexpr std::uint8_t kMaxAttrValue = 3;
constexpr bool IsValidAttrValue(std::uint8_t value) {
    return value <= kMaxAttrValue;
}
// A value as an index of kMaxAttrValue + 1 entries: anything larger counts as the most restrictive.
constexpr std::uint8_t BoundedAttrValue(std::uint8_t value) {
    return value <= kMaxAttrValue ? value : kMaxAttrValue;
}

[[noreturn]] void FailAttrValue(std::size_t offset);
// Reads one stored value; throws ArchiveError (format, at the value's offset) above kMaxAttrValue.
inline std::uint8_t ReadAttrValue(ArchiveReader& ar) {
    const std::uint8_t value = ar.Byte();
    if (!IsValidAttrValue(value)) FailAttrValue(ar.Offset() - 1);
    return value;
}

// Which of the two values an operation addresses.
enum class AttrKind { Access = 0, Visibility = 1 };

struct AttrPair {
    std::uint8_t access = 0;
    std::uint8_t visibility = 0;

    bool IsZero() const { return access == 0 && visibility == 0; }
    bool operator==(const AttrPair&) const = default;
};

// One user's own values. The index is kept unsigned, as the user list and the files keep it.
struct UserAttr {
    std::uint16_t user = 0;
    std::uint8_t access = 0;
    std::uint8_t visibility = 0;

    bool operator==(const UserAttr&) const = default;
};

// Version of the QVA files from which item records carry their blocks and the folder part.
constexpr unsigned kArchiveVersionItemBlocks = 1033;

class AttrItemData {
public:
    AttrItemData() = default;
    virtual ~AttrItemData() = default;
    AttrItemData(const AttrItemData&) = delete;
    AttrItemData& operator=(const AttrItemData&) = delete;

    virtual void ResetUser(std::uint16_t user) { SetUserAttr(user, 0, 0); }
    // Clears the default entry and every user's values. Drive type, kind and the blocks stay.
    virtual void ResetAll();

    // Buffer form, used to copy an item (not a file format):
    //   default entry access, visibility (1 byte each); per record in list order: user (16-bit LE),
    //   access, visibility; a 16-bit 0; folder items then append the password code (32-bit LE).
    // With an empty buffer returns the size only. With a buffer too small for the whole form
    // writes nothing and returns 0. Otherwise writes the form and returns its size.
    virtual std::size_t SaveToBuffer(std::span<std::uint8_t> buffer = {}) const;
    // Resets the item, then reads the buffer form; returns the number of bytes read. An empty
    // buffer only resets and returns 0. A buffer that is cut short, or whose records break the
    // item's rules (a pair of zeros, a user twice, a value above kMaxAttrValue), is refused: 0, and
    // the item is left untouched.
    virtual std::size_t LoadFromBuffer(std::span<const std::uint8_t> buffer = {});

    // Archive record of a QVA file of the given version. Load does not reset first; it is meant
    // for fresh items. Throws ArchiveError on a damaged record (also a value above kMaxAttrValue).
    virtual void Load(ArchiveReader& ar, unsigned version);
    virtual void Store(ArchiveWriter& ar) const;

    virtual bool IsFile() const { return false; }

    // Stores the pair as the user's own values: user 0 writes the default entry (also a pair of
    // zeros); another user gets, changes or loses his record (a pair of zeros removes it).
    void SetUserAttr(std::uint16_t user, std::uint8_t access, std::uint8_t visibility);
    void SetUserAttr(std::uint16_t user, AttrPair pair) { SetUserAttr(user, pair.access, pair.visibility); }
    // The user's own values: the default entry for user 0, his record or (0, 0) for another.
    AttrPair GetUserAttr(std::uint16_t user) const;
    // The user's own values, each 0 of a user other than 0 taken from the default entry.
    AttrPair GetUserAttrOrDefault(std::uint16_t user) const;

    void SetEffective(std::uint8_t access, std::uint8_t visibility) {
        effectiveAccess_ = access;
        effectiveVisibility_ = visibility;
    }
    std::uint8_t EffectiveAccess() const { return effectiveAccess_; }
    std::uint8_t EffectiveVisibility() const { return effectiveVisibility_; }

    // No value for anyone. Password and blocks do not count.
    bool IsDefault() const { return defaultAttr_.IsZero() && userAttrs_.empty(); }
    bool HasUserRecords() const { return !userAttrs_.empty(); }
    std::span<const UserAttr> UserAttrs() const { return userAttrs_; }

    // Every record of user `oldUser` now belongs to `newUser`; the default entry is not touched.
    void RenumberUser(std::uint16_t oldUser, std::uint16_t newUser);

    // Bits 0-2 of nodeFlags: the drive type as the platform numbers it (0 not a drive, 1 no root
    // directory, 2 removable, 3 fixed, 4 remote, 5 CD-ROM, 6 RAM disk).
    void SetDriveType(std::uint32_t type) { nodeFlags_ = (nodeFlags_ & ~7u) | (type & 7u); }
    std::uint32_t DriveType() const { return nodeFlags_ & 7u; }
    std::uint32_t NodeFlags() const { return nodeFlags_; }

    Reserved& ReservedBlock() { return reserved_; }
    const Reserved& ReservedBlock() const { return reserved_; }

protected:
    // The user-value part of the buffer form, shared by every item type.
    std::size_t AttrBufferSize() const { return 4 + 4 * userAttrs_.size(); }
    void WriteAttrBuffer(std::uint8_t* out) const;
    // Checks the user-value part at the start of `buffer`; its size, or 0 when it is malformed.
    static std::size_t CheckAttrBuffer(std::span<const std::uint8_t> buffer);
    // Reads a user-value part that CheckAttrBuffer accepted.
    void ReadAttrBuffer(const std::uint8_t* in);

    std::uint32_t nodeFlags_ = 0;

private:
    UserAttr* FindRecord(std::uint16_t user);
    const UserAttr* FindRecord(std::uint16_t user) const;

    AttrPair defaultAttr_;
    std::uint8_t effectiveAccess_ = 0;
    std::uint8_t effectiveVisibility_ = 0;
    // No user 0, no user twice, no pair of zeros; in order of adding. Most items have a record or
    // two: those are held in the item.
    SmallVector<UserAttr, 4> userAttrs_;
    Reserved reserved_;
};

enum FolderKind : std::uint32_t {
    KindOther = 0x00,
    KindComputer = 0x10,  // the computer node at the root of the folders tree
    KindFile = 0x80,
};

class FolderItemData : public AttrItemData {
public:
    static constexpr std::size_t kLockBlockSize = 8;

    explicit FolderItemData(ShellItemId itemId = {});
    ~FolderItemData() override = default;

    // Also clears the password code; the lock option flag, the blocks and nodeFlags stay.
    void ResetAll() override;
    std::size_t SaveToBuffer(std::span<std::uint8_t> buffer = {}) const override;
    std::size_t LoadFromBuffer(std::span<const std::uint8_t> buffer = {}) override;
    void Load(ArchiveReader& ar, unsigned version) override;
    void Store(ArchiveWriter& ar) const override;
    bool IsFile() const override { return Kind() == KindFile; }

    // Bits 4-7 of nodeFlags.
    void SetKind(std::uint32_t kind) { nodeFlags_ = (nodeFlags_ & ~0xF0u) | (kind & 0xF0u); }
    std::uint32_t Kind() const { return nodeFlags_ & 0xF0u; }

    // The item does not release its identifier: the tree does, when it deletes the node.
    ShellItemId ItemId() const { return itemId_; }
    void ReleaseItemId(IShellItemIdReleaser& releaser);

    std::uint32_t PasswordCode() const { return passwordCode_; }
    void SetPasswordCode(std::uint32_t code) { passwordCode_ = code; }

    // Bit 0 of the lock block's first 32-bit little-endian word.
    bool LockOption() const;
    void SetLockOption(bool on);
    const Reserved& LockBlock() const;

private:
    ShellItemId itemId_;
    std::uint32_t passwordCode_ = 0;
    // Most items keep the 8 zero bytes they start with: those are not allocated for each item.
    bool zeroLock_ = true;  // the lock block is 8 zero bytes, and lockBlock_ holds nothing
    Reserved lockBlock_;
};

class FilterItemData : public AttrItemData {
public:
    void Load(ArchiveReader& ar, unsigned version) override;
    void Store(ArchiveWriter& ar) const override;

    Reserved& FilterReserved() { return filterReserved_; }
    const Reserved& FilterReserved() const { return filterReserved_; }

private:
    Reserved filterReserved_;
};

// The root of the folders tree receives full access and visible from above.
constexpr AttrPair kRootPassedDown{AccessFull, VisibilityVisible};

// The inheritance step as a function of its two inputs, shared by everything that works out
// effective values (the tree's Propagate, the rule-file compiler, qvc explain): a node's own pair
// (GetUserAttrOrDefault), each 0 replaced by what its parent passes down.
constexpr AttrPair EffectivePair(AttrPair own, AttrPair passedDown) {
    return {own.access ? own.access : passedDown.access,
            own.visibility ? own.visibility : passedDown.visibility};
}
// What a node of this effective pair passes down to its children: the same, except that empty is
// passed as hidden, since the contents of an empty folder are hidden.
constexpr AttrPair PassedDown(AttrPair effective) {
    return {effective.access,
            effective.visibility == VisibilityEmpty ? std::uint8_t{VisibilityHidden} : effective.visibility};
}

// The inheritance step for one node: the user's values on the node (with the default entry's
// fallback), each 0 replaced by what the parent passed down, become the node's effective pair.
// Returns what the node passes down to its children: the same, except that empty is passed as
// hidden, since the contents of an empty folder are hidden.
AttrPair PropagateItem(AttrItemData& item, std::uint16_t user, AttrPair passedDown);

// The storing part of the attribute commands for one item and user: a visibility of empty asked
// for a file becomes hidden; with `toggling`, asking for the value the user already has resets it
// to 0; the other value of the user's own pair is kept. Returns the value stored.
std::uint8_t StoreAttributeValue(AttrItemData& item, std::uint16_t user, AttrKind which, std::uint8_t value,
                                 bool toggling);

}  // namespace qv
