// Reading rule files ("*.QVD") and the password-lock file ("Quorva.QVP") back, for inspection:
// every length is checked against the bytes that remain, every section must end exactly where its
// length says. Damaged files fail with ArchiveError (Format or EndOfFile) and the byte offset.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/Archive.h"

namespace qv {

// Levels nest at most this deep; no real path comes near it.
inline constexpr std::size_t kMaxRuleLevelDepth = 256;

struct QvdLevel;

struct QvdEntry {
    std::optional<std::u16string> shortName;
    std::u16string name;
    std::uint16_t access = 0;
    std::uint16_t flags = 0;
    std::unique_ptr<QvdLevel> level;
};

struct QvdLevel {
    std::uint16_t mixed = 0;
    std::uint16_t access = 0;
    std::uint16_t inheritedVisibility = 0;
    std::vector<QvdEntry> entries;
};

struct QvdFilter {
    // Except Modules, Apply to Modules, Except Folders, Apply to Folders, Except Files, Apply to Files.
    std::array<std::vector<std::u16string>, 6> masks;
    std::uint16_t access = 0;
};

struct QvdTrusted {
    std::uint16_t option = 0;
    std::vector<std::u16string> list;
};

struct QvdFile {
    bool empty = false;  // a 0-byte file: the user has nothing of his own
    std::uint32_t magic = 0;
    std::uint32_t version = 0;
    std::array<std::uint16_t, 4> lengths{};  // folder tree, filters, trusted programs, listing
    std::uint16_t endOffset = 0;
    std::array<std::uint32_t, 10> permissions{};
    std::unique_ptr<QvdLevel> tree;
    std::vector<QvdFilter> filters;
    std::optional<QvdTrusted> trusted;
    std::vector<std::u16string> listing;
    std::uint16_t endMarker = 0;
};

QvdFile ParseQvdFile(std::span<const std::uint8_t> bytes);

struct QvpRecord {
    std::uint32_t code = 0;
    std::u16string path;
};

struct QvpFile {
    std::array<std::uint8_t, 20> header{};
    std::uint32_t masterPasswordCode = 0;
    std::vector<QvpRecord> records;
};

QvpFile ParseQvpFile(std::span<const std::uint8_t> bytes);

}  // namespace qv
