// The QVA restrictions file as it lies on disk, read without the model: the header, the users with
// their permission words as stored, the blocks, the folder section with its tree records and the
// filters. ReadQva reads through these same functions and then applies what it read to the
// model; `qvc dump` prints them.
//
// Layout (numbers little-endian; strings in the archive's length-prefixed form):
//   header        tag string ("QVNT", "QV9X" or the legacy "Quorvane"), version high byte,
//                 low byte, a counted header block from version 1040
//   users         user 0's permissions from 1026; a word N; N records: name, index (must be its
//                 position 1..N), permissions. Permissions are 4 int32, from 1033 6 more and a
//                 counted block that is read and dropped
//   block A       from 1033
//   folders       root password code (before 1033); list kind (2 list, 1 none, 0 neither list nor
//                 extra block); from 1033 with kind 2 the list's option; with kind 2 the list
//                 (strings ended by an empty one); with kind 1 or 2 a counted extra block; the
//                 tree records; ":" after a non-empty tree
//   filters       from 1033: 8 strings and an item record per filter, ended by an empty name
//   block B       from 1033
// A tree record is a name, an is-a-file int32 (from 1033) and a folder item record; the children
// of the record read last follow it between the strings "\" and "/". The root comes first; a
// tree without a root is the string ":" alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Archive.h"
#include "tree/AttrItemData.h"

namespace qv {

inline constexpr unsigned kQvaVersionCurrent = 1537;                      // 6 * 256 + 1
inline constexpr unsigned kQvaVersionUser0Permissions = 1026;             // user 0's permissions stored
inline constexpr unsigned kQvaVersionBlocks = kArchiveVersionItemBlocks;  // 1033
inline constexpr unsigned kQvaVersionHeaderBlock = 1040;
// The largest restrictions file that is opened (64 MiB); a document of 100,000 protected folders
// takes a few megabytes. A larger file is refused before it is read, with a message.
inline constexpr std::size_t kMaxQvaFileBytes = std::size_t{64} << 20;

inline constexpr char16_t kQvaTagNT[] = u"QVNT";
inline constexpr char16_t kQvaTag9x[] = u"QV9X";
inline constexpr char16_t kQvaTagLegacy[] = u"Quorvane";

// Children nest at most this deep. No real path comes near it (a path has at most 259 units, so
// fewer than 130 components); a deeper file is refused before it can exhaust anything.
inline constexpr std::size_t kMaxStoredTreeDepth = 1024;

struct QvaFileHeader {
    std::u16string tag;
    unsigned version = 0;
    bool legacy = false;
    std::optional<std::vector<std::uint8_t>> block;  // from version 1040
};

struct StoredUser {
    std::u16string name;
    std::uint16_t index = 0;
    std::vector<std::uint32_t> permissions;  // 4 words before version 1033, else 10
};

struct StoredUsers {
    std::optional<std::vector<std::uint32_t>> defaultPermissions;  // from version 1026
    std::vector<StoredUser> users;                                 // users 1..N
};

enum class StoredItemKind { Folder, Filter };

// An attribute item record exactly as stored (pairs of zeros and repeated users included), and
// where it lies in the file.
struct StoredItem {
    AttrPair defaultAttr;
    std::vector<UserAttr> users;
    std::optional<std::vector<std::uint8_t>> reserved;        // from version 1033
    std::optional<std::uint32_t> passwordCode;                // folders, from version 1033
    std::optional<std::vector<std::uint8_t>> lockBlock;       // folders, from version 1033
    std::optional<std::vector<std::uint8_t>> filterReserved;  // filters
    std::size_t offset = 0;
    std::size_t size = 0;
};

struct StoredNode {
    std::u16string name;
    std::optional<bool> isFile;  // from version 1033
    StoredItem item;
    std::vector<std::uint32_t> children;  // indexes into StoredFolderSection::nodes, in file order
    // The record's children were bracketed ("\" ... "/"), also when no record came between: the
    // program brackets the children a node has in the tree even when none of them is written.
    bool bracketed = false;
};

struct StoredFolderSection {
    std::optional<std::uint32_t> rootPasswordCode;  // before version 1033
    std::int32_t listKind = 1;
    std::optional<bool> listOption;  // kind 2, from version 1033
    std::vector<std::u16string> list;
    std::optional<std::vector<std::uint8_t>> extraBlock;  // kind 1 and 2
    std::vector<StoredNode> nodes;                        // nodes[0] is the root; empty: no tree
};

struct StoredFilter {
    std::array<std::u16string, 8> texts;  // the eight columns, name first
    StoredItem item;
};

struct QvaFile {
    QvaFileHeader header;
    StoredUsers users;
    std::optional<std::vector<std::uint8_t>> blockA;
    StoredFolderSection folders;
    std::optional<std::vector<StoredFilter>> filters;  // from version 1033
    std::optional<std::vector<std::uint8_t>> blockB;
};

// Each reader throws ArchiveError (Format or EndOfFile, with the offset) on a damaged part.
QvaFileHeader ReadQvaHeader(ArchiveReader& ar);
std::vector<std::uint32_t> ReadStoredPermissions(ArchiveReader& ar, unsigned version);
StoredUsers ReadStoredUsers(ArchiveReader& ar, unsigned version);
// A string that names something (a user, a folder or file, a program, a filter's name or mask):
// a U+0000 inside would end it early wherever it is passed on as a zero-terminated text, so the
// name would mean something else to the driver than to the window. Such a string is a format error.
std::u16string ReadStoredName(ArchiveReader& ar);
// The same into `out`, reusing its room.
void ReadStoredName(ArchiveReader& ar, std::u16string& out);
std::vector<std::uint8_t> ReadStoredBlock(ArchiveReader& ar);
StoredItem ReadStoredItem(ArchiveReader& ar, unsigned version, StoredItemKind kind);
// Reads past an item record, checking it as ReadStoredItem does, and keeps nothing.
void SkipStoredItem(ArchiveReader& ar, unsigned version, StoredItemKind kind);
StoredFolderSection ReadStoredFolderSection(ArchiveReader& ar, unsigned version);
// The folder section's fields before the tree records; the section without its nodes.
StoredFolderSection ReadStoredFolderHead(ArchiveReader& ar, unsigned version);

// Walks the tree records of a folder section and checks how they nest. For each record,
// `visit.Record(name, isFile)` gets the name (which it may take) and the is-a-file word (from
// version 1033) and must read the item record that follows. `visit.Open()` says that the children
// of the record read last at this level follow (after a level closed, that record is the one whose
// level closed); `visit.Close()` that the level ends. Returns false when the section holds no tree.
template <class Visitor>
bool WalkStoredTree(ArchiveReader& ar, unsigned version, Visitor& visit) {
    std::u16string name;
    const auto record = [&] {
        std::optional<bool> isFile;
        if (version >= kQvaVersionBlocks) isFile = ar.Dword() != 0;
        visit.Record(name, isFile);
    };
    ReadStoredName(ar, name);
    if (name == u":") return false;
    record();
    const std::size_t bracketOffset = ar.Offset();
    ar.String(name);
    if (name != u"\\")
        throw ArchiveError(ArchiveErrorKind::Format, bracketOffset, "no \"\\\" after the root record");
    visit.Open();
    std::size_t depth = 1;
    bool last = false;  // a record to open at the current level
    while (depth > 0) {
        const std::size_t offset = ar.Offset();
        ReadStoredName(ar, name);
        if (name == u"/") {
            visit.Close();
            --depth;
            last = true;
        } else if (name == u"\\") {
            if (!last)
                throw ArchiveError(ArchiveErrorKind::Format, offset, "\"\\\" without a record before it");
            if (depth >= kMaxStoredTreeDepth)
                throw ArchiveError(ArchiveErrorKind::Format, offset, "folder records nested too deeply");
            visit.Open();
            ++depth;
            last = false;
        } else {
            record();
            last = true;
        }
    }
    ar.String(name);  // the end marker ":", not checked
    return true;
}
std::vector<StoredFilter> ReadStoredFilters(ArchiveReader& ar, unsigned version);
// The whole file, for inspection.
QvaFile ParseQvaFile(ArchiveReader& ar);
// The whole file checked as ParseQvaFile checks it (the same error at the same place), keeping only
// the folder section with its records' names, kinds and nesting; the items are left default.
StoredFolderSection CheckQvaFileForNames(ArchiveReader& ar);
// The inverse of ParseQvaFile: writes the parts in the layout of their header's version, each
// string in the wide form the program writes, the children of a node bracketed when they are
// there or `bracketed` says so (always for the root). A file the program wrote comes out byte for
// byte as it was read.
void WriteQvaFile(ArchiveWriter& ar, const QvaFile& f);

}  // namespace qv
