// The help file and its pages: which page answers a help request, and which page context help
// (Shift+F1) shows for the command or the window under the pointer.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qv {

// The help file, in the program's folder.
inline constexpr std::u16string_view kHelpFileName = u"Quorva.chm";
// The page every request without a page of its own shows.
inline constexpr std::u16string_view kWelcomePage = u"users-guide_welcome.htm";

// One row of the program's help table: help ids first..last show `page`.
struct HelpPageRow {
    unsigned first;
    unsigned last;
    const char16_t* page;
};
std::span<const HelpPageRow> HelpPageTable();

// The page for a help request: only the low 16 bits of `helpId` count. The program's own table
// first, then the core library's pages, then the welcome page. Never null.
const char16_t* HelpPageFor(std::uint32_t helpId);

// The framework's help ids: a command's is its id plus 0x10000, a window's its resource id plus
// 0x20000.
inline constexpr std::uint32_t kHelpCommandBase = 0x10000;
inline constexpr std::uint32_t kHelpResourceBase = 0x20000;

// What a context-help click landed on.
enum class HelpTarget {
    Command,      // a menu item or a toolbar button; `commandId` says which
    FoldersView,  // the folders tree
    FiltersView,  // the filters list
    UserList,     // the user-list bar
    Toolbar,      // the toolbar outside its buttons
    Other,        // the status bar, the frame, anything else
};

// The page context help shows: a command that opens a dialog shows that dialog's page, the other
// commands the page of the screen they work on; a window its own page.
const char16_t* ContextHelpPage(HelpTarget target, unsigned commandId = 0);

// Every page the program can open (the tables above and the core library's), each once.
std::span<const std::u16string_view> AllHelpPages();

}  // namespace qv
