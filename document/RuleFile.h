// The per-user rule files ("*.QVD") that the driver reads: one flat file of 16-bit units per user,
// compiled from the document for that user.
//
// File layout (units are 16-bit little-endian; lengths and offsets count units):
//   0  magic 0x80001000 (32 bits)        2  format version 2050 (32 bits)
//   4  F  5  R  6  T  7  L: the lengths of the four sections (0 when absent)
//   8  0                                 9  offset of the end marker: 30 + F + R + T + L
//   10 the user's permissions record, ten 32-bit words
//   30 folder tree (F), filters (R), trusted programs (T), folder listing (L), then 5530.
// Every length is a 16-bit word, so a file of 65536 units or more cannot be expressed; such a
// file is never written (Fits() says whether it can be).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lists/FilterList.h"
#include "lists/TrustedPrograms.h"
#include "lists/UserList.h"
#include "platform/Restrictions.h"
#include "tree/FolderTree.h"

namespace qv {

inline constexpr std::uint32_t kQvdMagic = 0x80001000u;
inline constexpr std::uint32_t kQvdFormatVersion = 2050;
inline constexpr std::uint16_t kQvdEndMarker = 5530;
inline constexpr std::size_t kQvdHeaderUnits = 30;
inline constexpr std::size_t kQvdMaxUnits = 0xFFFF;

// Entry flags of the folder-tree section, beside the visibility in the low bits.
inline constexpr std::uint16_t kQvdFlagPassword = 0x20;
inline constexpr std::uint16_t kQvdFlagLockOption = 0x40;

// The masks of a filter column, upper-cased: split at tab, line feed, carriage return, space, ","
// and ";"; a mask that begins with a double quote runs to the next one (the quotes are dropped,
// separators inside are kept; an unclosed quote runs to the end, and the closing quote ends the
// mask); one trailing backslash is removed; masks left empty are dropped.
std::vector<std::u16string> SplitMasks(std::u16string_view column);

// The permissions record of a user's file: a default record when the permissions are not used;
// otherwise user 0's, with the user's own laid over it for any other user.
QV_RESTRICTIONS RulePermissions(const UserList& users, std::uint16_t user, bool permissionsNotUsed);

// Which users need a file of their own (indexed by user): user 0, every user with a permissions
// record that is not default, and every user with a value on a tree node or a filter.
// Points table[k] at users[k] for every user k with a record on a node of the tree (the table
// grows to the list's size; users beyond the list are not counted).
void CollectUserRecords(const FolderTree& tree, std::span<const UserRecord> users,
                        std::vector<const UserRecord*>& table);

std::vector<bool> UsersNeedingFiles(const UserList& users, const FolderTree& tree, const FilterList& filters);

// A node can appear in a rule file when it has values or a password of its own, or such a node
// below it.
bool HoldsRuleOfItsOwn(const FolderItemData& item);
// A folder's listing is filtered for a user (its path goes into his listing section) when its own
// visibility for him (GetUserAttrOrDefault, not inherited) is empty or hidden, or when one of its
// direct children with values of its own is hidden for him.
bool HidesItsListing(const FolderItemData& folder, std::uint16_t user);
bool HiddenFromListing(const FolderItemData& child, std::uint16_t user);

// The document as rule files see it, worked out once per build: the tree nodes that can appear in
// a file (those with values or a password, and their ancestors) with their names resolved, each
// filter's six mask lists, and the trusted-programs section, which is the same for every user.
class RuleSnapshot {
public:
    struct Node {
        const FolderItemData* item = nullptr;
        std::u16string name;       // upper-cased
        std::u16string shortName;  // upper-cased; empty when the entry has none
        std::u16string listPath;   // upper-cased full path; empty for the computer node and files
        std::uint32_t parent = 0;
        std::vector<std::uint32_t> children;  // in tree order; always after their parent
    };
    struct Filter {
        const FilterItemData* item = nullptr;
        std::vector<std::uint16_t> masks;  // the six encoded mask lists
    };

    RuleSnapshot(FolderTree& tree, const FilterList& filters, const TrustedPrograms& trusted);

    // nodes[0] is the computer node; empty when the tree has no root.
    const std::vector<Node>& Nodes() const { return nodes_; }
    const std::vector<Filter>& Filters() const { return filters_; }
    const std::vector<std::uint16_t>& Trusted() const { return trusted_; }

private:
    void ResolveNames(FolderTree& tree, const FolderNode& node, Node& out);

    std::vector<Node> nodes_;
    std::vector<Filter> filters_;
    std::vector<std::uint16_t> trusted_;
};

// One user's rule file. The constructor measures every section (the counting pass); Bytes() fills
// one buffer of the final size (the filling pass).
class RuleFileEncoder {
public:
    RuleFileEncoder(const RuleSnapshot& snapshot, std::uint16_t user, const QV_RESTRICTIONS& permissions);

    std::size_t TreeUnits() const { return levelUnits_.empty() ? 0 : levelUnits_[0]; }
    std::size_t FilterUnits() const { return filterUnits_; }
    std::size_t TrustedUnits() const { return snapshot_.Trusted().size(); }
    std::size_t ListingUnits() const { return listingUnits_; }
    // 31 + F + R + T + L.
    std::size_t Units() const;
    bool Fits() const { return Units() <= kQvdMaxUnits; }
    // The file's bytes; empty when it does not fit.
    std::vector<std::uint8_t> Bytes() const;

    // What the file holds for a node of the snapshot: its effective access and visibility for the
    // user, and whether its folder's listing is filtered for him (its path is in the listing).
    std::uint8_t EffectiveAccess(std::uint32_t node) const { return access_[node]; }
    std::uint8_t EffectiveVisibility(std::uint32_t node) const { return visibility_[node]; }
    bool ListingFiltered(std::uint32_t node) const { return Listed(node); }

private:
    class Sink;
    bool Written(std::uint32_t child, std::uint32_t parent) const;
    std::size_t EntryUnits(std::uint32_t child) const;
    void WriteLevel(Sink& out, std::uint32_t node) const;
    void WriteListing(Sink& out, std::uint32_t node) const;
    bool Listed(std::uint32_t node) const;
    std::size_t MeasureListing(std::uint32_t node) const;

    const RuleSnapshot& snapshot_;
    std::uint16_t user_;
    QV_RESTRICTIONS permissions_;
    std::vector<std::uint8_t> access_;      // effective access per node
    std::vector<std::uint8_t> visibility_;  // effective visibility per node
    std::vector<std::size_t> levelUnits_;   // length of each node's level, 0 when it has none
    std::vector<bool> mixed_;
    std::size_t filterUnits_ = 0;
    std::size_t listingUnits_ = 0;
};

}  // namespace qv
