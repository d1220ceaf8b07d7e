/*
 * Turns a fixed table of special folders into the lines of a picker and maps a picked line back to
 * a stored choice. SpecialFolderLines asks the caller's ISpecialFolderPaths for each entry's
 * location, and the other two functions work on the lines it returned. A line's index and its
 * choice number differ as soon as an entry is left out, so the two must not be mixed.
 */
#include "tree/SpecialFolderPicker.h"

#include "base/Text.h"
#include "res/resource.h"

namespace qv {

namespace {

// The platform's numbers of the special folders offered.
enum ShellFolderNumber : int {
    kPrograms = 0x02,
    kPersonal = 0x05,
    kFavorites = 0x06,
    kStartup = 0x07,
    kRecent = 0x08,
    kSendTo = 0x09,
    kStartMenu = 0x0B,
    kMyMusic = 0x0D,
    kDesktopDirectory = 0x10,
    kFonts = 0x14,
    kTemplates = 0x15,
    kCommonStartMenu = 0x16,
    kCommonPrograms = 0x17,
    kCommonStartup = 0x18,
    kCommonDesktopDirectory = 0x19,
    kAppData = 0x1A,
    kLocalAppData = 0x1C,
    kCommonAppData = 0x23,
    kWindows = 0x24,
    kSystem = 0x25,
    kProgramFiles = 0x26,
    kMyPictures = 0x27,
    kProgramFilesCommon = 0x2B,
    kCommonDocuments = 0x2E,
};

using Source = SpecialFolderEntry::Source;

// Strips slashes of both kinds from the end but stops at three characters, so "C:\Windows\"
// becomes "C:\Windows" while the root "C:\" keeps the separator it needs.
std::u16string WithoutTrailingSeparator(std::u16string path) {
    while (path.size() > 3 && (path.back() == u'\\' || path.back() == u'/')) path.pop_back();
    return path;
}

}  // namespace

const std::vector<SpecialFolderEntry>& SpecialFolderEntries() {
    // Built once, on the first call. Since choices are positions here, inserting or reordering
    // entries would make a remembered number name another folder; appending keeps the old numbers
    // valid.
    static const std::vector<SpecialFolderEntry> entries{
        {IDS_SPECIAL_DESKTOP, Source::Shell, kDesktopDirectory},
        {IDS_SPECIAL_MY_DOCUMENTS, Source::Shell, kPersonal},
        {IDS_SPECIAL_MY_PICTURES, Source::Shell, kMyPictures},
        {IDS_SPECIAL_MY_MUSIC, Source::Shell, kMyMusic},
        {IDS_SPECIAL_FAVORITES, Source::Shell, kFavorites},
        {IDS_SPECIAL_START_MENU, Source::Shell, kStartMenu},
        {IDS_SPECIAL_PROGRAMS, Source::Shell, kPrograms},
        {IDS_SPECIAL_STARTUP, Source::Shell, kStartup},
        {IDS_SPECIAL_RECENT, Source::Shell, kRecent},
        {IDS_SPECIAL_SEND_TO, Source::Shell, kSendTo},
        {IDS_SPECIAL_TEMPLATES, Source::Shell, kTemplates},
        {IDS_SPECIAL_APP_DATA, Source::Shell, kAppData},
        {IDS_SPECIAL_LOCAL_APP_DATA, Source::Shell, kLocalAppData},
        {IDS_SPECIAL_PROGRAM_FILES, Source::Shell, kProgramFiles},
        {IDS_SPECIAL_COMMON_FILES, Source::Shell, kProgramFilesCommon},
        {IDS_SPECIAL_WINDOWS, Source::Shell, kWindows},
        {IDS_SPECIAL_SYSTEM, Source::Shell, kSystem},
        {IDS_SPECIAL_FONTS, Source::Shell, kFonts},
        {IDS_SPECIAL_COMMON_DESKTOP, Source::Shell, kCommonDesktopDirectory},
        {IDS_SPECIAL_COMMON_DOCUMENTS, Source::Shell, kCommonDocuments},
        {IDS_SPECIAL_COMMON_START_MENU, Source::Shell, kCommonStartMenu},
        {IDS_SPECIAL_COMMON_PROGRAMS, Source::Shell, kCommonPrograms},
        {IDS_SPECIAL_COMMON_STARTUP, Source::Shell, kCommonStartup},
        {IDS_SPECIAL_COMMON_APP_DATA, Source::Shell, kCommonAppData},
        {IDS_SPECIAL_INSTALLATION, Source::Installation, 0},
        {IDS_SPECIAL_WORKING, Source::Working, 0},
    };
    return entries;
}

std::vector<SpecialFolderLine> SpecialFolderLines(ISpecialFolderPaths& paths, const IStrings& strings) {
    std::vector<SpecialFolderLine> lines;
    const std::vector<SpecialFolderEntry>& entries = SpecialFolderEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Trimming comes before the comparison below, so "D:\Docs\" and "D:\Docs" count as the
        // same folder.
        const std::u16string path = WithoutTrailingSeparator(paths.PathOf(entries[i]));
        if (path.empty()) continue;
        bool seen = false;
        for (const SpecialFolderLine& l : lines) seen = seen || EqualsNoCase(l.path, path);
        if (seen) continue;
        lines.push_back({static_cast<int>(i), strings.Get(entries[i].nameId), path});
    }
    return lines;
}

std::optional<std::size_t> LineOfChoice(const std::vector<SpecialFolderLine>& lines, int choice) {
    if (lines.empty()) return std::nullopt;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].choice == choice) return i;
    // The remembered folder has no line of its own here, so the first line stands in for it.
    return 0;
}

bool PickedSpecialFolder(const std::vector<SpecialFolderLine>& lines, int picked, int& choice,
                         std::u16string& path) {
    // The range is checked before either output is written, which is what leaves choice and path
    // untouched on failure.
    if (picked < 0 || static_cast<std::size_t>(picked) >= lines.size()) return false;
    choice = lines[static_cast<std::size_t>(picked)].choice;
    path = lines[static_cast<std::size_t>(picked)].path;
    return true;
}

}  // namespace qv
