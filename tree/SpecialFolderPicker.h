// The special-folder picker of Go to Special Folder: the folders it offers, in order, the lines it
// shows on this system (a folder the system does not have is left out), which line it selects on
// opening, and what it answers on OK. A choice number is a position in SpecialFolderEntries(), so
// a remembered choice still names the same folder when other folders are missing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/Strings.h"

namespace qv {

struct SpecialFolderEntry {
    enum class Source { Shell, Installation, Working };
    unsigned nameId;  // the line's text
    Source source;
    int shellFolder;  // the platform's special-folder number, for Source::Shell
};

const std::vector<SpecialFolderEntry>& SpecialFolderEntries();

// Where an entry is on this system; empty when the system has no such folder.
class ISpecialFolderPaths {
public:
    virtual ~ISpecialFolderPaths() = default;
    virtual std::u16string PathOf(const SpecialFolderEntry& entry) = 0;
};

struct SpecialFolderLine {
    int choice = 0;  // the entry's position in SpecialFolderEntries()
    std::u16string name;
    std::u16string path;  // without a trailing separator, except for a drive root
};

// The lines in the entries' order: each entry whose folder exists on this system; an entry whose
// folder is the same as an earlier line's (compared without regard to case) is left out.
std::vector<SpecialFolderLine> SpecialFolderLines(ISpecialFolderPaths& paths, const IStrings& strings);
// The line selected on opening: the one of `choice`, else the first; none when there are no lines.
std::optional<std::size_t> LineOfChoice(const std::vector<SpecialFolderLine>& lines, int choice);
// OK with line `picked`: its choice and path; false (nothing changed) when no valid line is picked.
bool PickedSpecialFolder(const std::vector<SpecialFolderLine>& lines, int picked, int& choice,
                         std::u16string& path);

}  // namespace qv
