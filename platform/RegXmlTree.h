// A registry key copied into memory, and the settings file that carries it between runs.
//
// The tree is read from a registry key (ReadRegSubKeyToTree), written to a text file
// (WriteTreeToFile, text format 1), read back (ReadTreeFromFile) and written into the registry
// again (WriteRegSubKeyFromTree). Every value keeps its type number and every byte of its data.
// The text format is described in docs/settings-file.md.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Registry.h"

namespace qv {

class IFileSystem;

struct RegXmlTree {
    std::u16string name;
    std::vector<RegValue> values;
    std::vector<RegXmlTree> subkeys;

    bool operator==(const RegXmlTree&) const = default;
};

// A settings file larger than this is not read; a tree whose text would be larger is not written.
inline constexpr std::size_t kMaxSettingsFileBytes = 1024 * 1024;
// Levels of keys, the tree's own key included. Settings keys are a few levels deep; the bound keeps
// recursion and hostile files in check.
inline constexpr std::size_t kMaxTreeDepth = 32;
// Registry limits on names, in UTF-16 units.
inline constexpr std::size_t kMaxKeyNameUnits = 255;
inline constexpr std::size_t kMaxValueNameUnits = 16383;

inline constexpr int kTreeTextFormat = 1;

enum class TreeFileError {
    None,
    CannotRead,   // missing or unreadable file
    TooLarge,     // more than kMaxSettingsFileBytes
    NotOurs,      // no settings-file header (for example an old registry hive)
    NewerFormat,  // our header with a format number this program does not know
    Truncated,    // ends before the tree is closed
    BadSyntax,    // a line that is not part of the format, bad UTF-8 or escapes
    WrongType,    // a value whose data does not fit its type word
    BadName,      // an empty or over-long name, a backslash in a key name, a name given twice
    TooDeep,      // more than kMaxTreeDepth levels
};

struct TreeParseResult {
    TreeFileError error = TreeFileError::None;
    std::size_t line = 0;  // 1-based line of the fault, 0 when it concerns the whole file
};

// Copies the key parentPath\name with all its values and subkeys. False when the key cannot be
// read or is deeper than kMaxTreeDepth; `tree` is then unchanged.
bool ReadRegSubKeyToTree(IRegistry& registry, RegRoot root, std::u16string_view parentPath,
                         std::u16string_view name, RegXmlTree& tree);
// Creates parentPath\tree.name and writes every value and subkey into it, adding to what is
// there. False at the first write that fails (what was written so far stays).
bool WriteRegSubKeyFromTree(IRegistry& registry, RegRoot root, std::u16string_view parentPath,
                            const RegXmlTree& tree);

// The tree as text format 1 (UTF-8). False when it exceeds kMaxSettingsFileBytes or kMaxTreeDepth.
bool FormatTreeText(const RegXmlTree& tree, std::string& text);
// Parses text format 1. On failure `tree` is unchanged.
TreeParseResult ParseTreeText(std::string_view text, RegXmlTree& tree);

// Writes the file beside-and-replace, so a failed write leaves the previous file as it was. Only
// text format 1 exists.
bool WriteTreeToFile(IFileSystem& fs, const std::u16string& path, const RegXmlTree& tree,
                     int format = kTreeTextFormat);
// Reads the file; on failure `tree` is unchanged and `result` (when given) says why.
bool ReadTreeFromFile(IFileSystem& fs, const std::u16string& path, RegXmlTree& tree,
                      TreeParseResult* result = nullptr);

}  // namespace qv
