// The application's tools and help commands: the four Windows tools, the User's Guide, F1 and
// the Help buttons of the dialogs, Shift+F1 context help, the advisor's two commands and the
// update check. Help pages open from the help file through HTML Help.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "app/HelpPages.h"
#include "framework/CmdTarget.h"
#include "framework/win/DialogHelp_win.h"

namespace qv {

class CAdminApp;

// Shows one page of a help file; true when the viewer opened. Tests put a recorder in its place.
using HelpViewer =
    std::function<bool(HWND owner, const std::u16string& helpFile, const std::u16string& page)>;
// Starts a program through the shell (default verb, no parameters, no working folder).
using ShellStarter = std::function<void(HWND owner, const std::u16string& program)>;

// Replace the viewer / starter; each returns the previous one. Empty restores the real one.
HelpViewer SetHelpViewer(HelpViewer viewer);
ShellStarter SetShellStarter(ShellStarter starter);

// The core library's HTML Help call: `page` of `helpFile` in the help viewer (hhctrl.ocx, loaded
// on first use), owned by `owner`. False when the viewer or the file is missing.
bool CSHtmlHelp(HWND owner, const std::u16string& helpFile, const std::u16string& page);

class ToolsCommands {
public:
    // Answers the dialogs' Help buttons and F1 while it lives.
    explicit ToolsCommands(CAdminApp& app);
    ~ToolsCommands();
    ToolsCommands(const ToolsCommands&) = delete;
    ToolsCommands& operator=(const ToolsCommands&) = delete;

    // The rows the application registers.
    CommandTable Commands();

    // The framework's help request: the page of `helpId` from the help file, unless a request is
    // already being handled (then nothing). True when a page was shown.
    bool ShowHelp(std::uint32_t helpId);
    // Context help: the pointer becomes the help pointer until a click; the page of the command
    // or the window clicked is shown. Esc, a right click or losing the mouse ends it without help.
    void ContextHelp();

private:
    bool ShowPage(const char16_t* page);
    void StartTool(unsigned id);
    HWND MainWindow() const;
    const char16_t* PageAt(POINT screen) const;
    // Help pointer on the menu bar at `screen`: opens the menu; the page of the command chosen
    // there, none when the menu is left without a choice.
    const char16_t* MenuItemPage(HWND main, LPARAM screen);

    CAdminApp& app_;
    DialogHelpHandler previousDialogHelp_;
    bool inHelp_ = false;
};

}  // namespace qv
