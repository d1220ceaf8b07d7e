/*
 * Carries out the tools and help commands. Starting a tool resolves its program to a full path in
 * a system folder and passes it to the shell. Help requests, whether from a menu, a dialog or a
 * context click, are reduced to a page name and meet in ShowPage, which uses the HTML Help viewer.
 * A replaceable viewer and starter, shared by the whole process, take over when set, and inHelp_
 * keeps a second request from starting inside the first.
 */
#include "app/win/ToolsCommands_win.h"

#include <htmlhelp.h>
#include <shellapi.h>
#include <windowsx.h>
#include <commctrl.h>

#include "app/AdvisorCommands.h"
#include "app/ToolPrograms.h"
#include "app/win/AdminApp_win.h"
#include "base/win/WinStr.h"
#include "mainwnd/win/MainFrame_win.h"
#include "platform/Paths.h"
#include "platform/UpdateCheck.h"
#include "platform/win/Helper_win.h"
#include "res/resource.h"

namespace qv {
namespace {

using HtmlHelpProc = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

// hhctrl.ocx is loaded the first time a page is asked for and stays loaded: the viewer's windows
// live on after the call returns.
HtmlHelpProc HtmlHelpEntry() {
    // Runs once per process, so a failed load is remembered as well and not tried again.
    static HtmlHelpProc entry = [] {
        wchar_t system[MAX_PATH] = {};
        const UINT n = GetSystemDirectoryW(system, MAX_PATH);
        // Zero means failure; a value of MAX_PATH or more is the size the buffer would have
        // needed, not a length.
        if (n == 0 || n >= MAX_PATH) return HtmlHelpProc{};
        const std::u16string path = JoinPath(U(system, n), u"hhctrl.ocx");
        // The flag needs an absolute path and makes the library's own dependencies be sought
        // beginning in its folder.
        HMODULE module = LoadLibraryExW(W(path), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        return module ? reinterpret_cast<HtmlHelpProc>(
                            reinterpret_cast<void*>(GetProcAddress(module, "HtmlHelpW")))
                      : HtmlHelpProc{};
    }();
    return entry;
}

void StartThroughShell(HWND owner, const std::u16string& program) {
    SHELLEXECUTEINFOW sei{};
    sei.cbSize = sizeof(sei);
    // The shell's own error box stays away too: the result is not reported.
    sei.fMask = SEE_MASK_FLAG_NO_UI;
    sei.hwnd = owner;
    sei.lpFile = W(program);
    sei.nShow = SW_SHOWNORMAL;
    ShellExecuteExW(&sei);
}

// Built on first use, so it is ready whenever it is called. An empty function stands for the real
// viewer.
HelpViewer& Viewer() {
    static HelpViewer viewer;
    return viewer;
}

ShellStarter& Starter() {
    static ShellStarter starter;
    return starter;
}

// IsChild is false for the window itself, hence the separate comparison; it does accept
// descendants at any depth.
bool IsOrHolds(HWND window, HWND hit) {
    return window && hit && (window == hit || IsChild(window, hit));
}

}  // namespace

HelpViewer SetHelpViewer(HelpViewer viewer) {
    HelpViewer previous = std::move(Viewer());
    Viewer() = std::move(viewer);
    return previous;
}

ShellStarter SetShellStarter(ShellStarter starter) {
    ShellStarter previous = std::move(Starter());
    Starter() = std::move(starter);
    return previous;
}

bool CSHtmlHelp(HWND owner, const std::u16string& helpFile, const std::u16string& page) {
    HtmlHelpProc entry = HtmlHelpEntry();
    if (!entry) return false;
    // HTML Help names a page inside a file this way: guide.chm and start.htm give
    // guide.chm::/start.htm.
    const std::u16string topic = helpFile + u"::/" + page;
    return entry(owner, W(topic), HH_DISPLAY_TOPIC, 0) != nullptr;
}

ToolsCommands::ToolsCommands(CAdminApp& app) : app_(app) {
    // The handler captures this object, so the destructor must take it out again. Objects of this
    // kind have to end in reverse order of creation, or an older handler replaces a newer one.
    previousDialogHelp_ = SetDialogHelpHandler([this](HWND, unsigned helpId) { ShowHelp(helpId); });
}

ToolsCommands::~ToolsCommands() {
    SetDialogHelpHandler(std::move(previousDialogHelp_));
}

// The rows capture this object and must not be run after it is gone.
CommandTable ToolsCommands::Commands() {
    CommandTable table;
    for (unsigned id :
         {ID_TOOLS_POLICY_EDITOR, ID_TOOLS_REGISTRY_EDITOR, ID_TOOLS_CONTROL_PANEL, ID_TOOLS_EXPLORER})
        table.push_back({id, [this, id] { StartTool(id); }, {}});
    // The User's Guide opens on its first page; F1 outside a dialog asks for the main window's page.
    table.push_back({ID_HELP_FINDER, [this] { ShowHelp(0); }, {}});
    table.push_back({ID_DEFAULT_HELP, [this] { ShowHelp(0); }, {}});
    table.push_back({ID_HELP, [this] { ShowHelp(kHelpResourceBase + IDR_MAINFRAME); }, {}});
    table.push_back({ID_CONTEXT_HELP, [this] { ContextHelp(); }, {}});
    table.push_back({ID_ADVISOR_RESET,
                     [this] {
                         if (ResetAdvisorMessages(app_.Prompts(), app_.Advisor(), app_.Options().appOptions))
                             app_.ShowStatus(IDS_STATUS_ADVISOR_RESET);
                     },
                     {}});
    table.push_back({ID_CHECK_FOR_UPDATES, [this] { DoCheckForUpdates(app_.Prompts()); }, {}});
    return table;
}

HWND ToolsCommands::MainWindow() const {
    return app_.MainFrame() ? app_.MainFrame()->Hwnd() : nullptr;
}

void ToolsCommands::StartTool(unsigned id) {
    // Windows 2000 and every later release.
    const WindowsVersion version = CurrentWindowsVersion();
    // No program for the command on this system means that nothing is started.
    const auto tool = ToolProgramFor(id, version.win2K || version.winXP || version.winVista);
    if (!tool) return;
    WinSystemFolders folders;
    const std::u16string folder =
        tool->folder == ToolFolder::System ? folders.SystemFolder() : folders.WindowsFolder();
    if (folder.empty()) return;
    const std::u16string program = JoinPath(folder, tool->name);
    if (Starter())
        Starter()(MainWindow(), program);
    else
        StartThroughShell(MainWindow(), program);
}

bool ToolsCommands::ShowHelp(std::uint32_t helpId) {
    if (inHelp_) return false;
    return ShowPage(HelpPageFor(helpId));
}

bool ToolsCommands::ShowPage(const char16_t* page) {
    if (inHelp_ || !page) return false;
    // The viewer and the error box may handle messages before they return, and F1 pressed then
    // would otherwise start a second request.
    inHelp_ = true;
    const std::u16string& file = app_.HelpFile();
    bool shown = false;
    // A replacement viewer gets the request without any check that the help file exists, and its
    // failure raises no message here.
    if (Viewer()) {
        shown = Viewer()(MainWindow(), file, page);
    } else {
        shown = !file.empty() && app_.Files().FileExists(file) && CSHtmlHelp(MainWindow(), file, page);
        if (!shown) app_.Prompts().MsgFmt(MbOk | MbIconError, IDP_HELP_FILE_MISSING, {file});
    }
    inHelp_ = false;
    return shown;
}

const char16_t* ToolsCommands::MenuItemPage(HWND main, LPARAM screen) {
    // The capture must go before the menu opens, because the menu loop takes the mouse for itself.
    // ContextHelp's loop ends after this click anyway.
    ReleaseCapture();
    // The menu loop runs inside; an item chosen in it posts its command.
    SendMessageW(main, WM_NCLBUTTONDOWN, HTMENU, screen);
    MSG command{};
    // Taking the posted command out of the queue keeps it from being carried out. A zero high word
    // and a zero lParam mark a command chosen from a menu.
    if (PeekMessageW(&command, main, WM_COMMAND, WM_COMMAND, PM_REMOVE) && HIWORD(command.wParam) == 0 &&
        command.lParam == 0)
        return ContextHelpPage(HelpTarget::Command, LOWORD(command.wParam));
    return nullptr;
}

const char16_t* ToolsCommands::PageAt(POINT screen) const {
    CMainFrame* frame = app_.Frame();
    HWND hit = WindowFromPoint(screen);
    if (!frame || !hit) return ContextHelpPage(HelpTarget::Other);
    HWND toolbar = frame->ToolBar().Hwnd();
    if (IsOrHolds(toolbar, hit)) {
        POINT client = screen;
        ScreenToClient(toolbar, &client);
        // The hit test wants client coordinates and returns a button's index, or a negative value
        // on a separator or outside the buttons.
        const int index =
            static_cast<int>(SendMessageW(toolbar, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&client)));
        TBBUTTON button{};
        if (index >= 0 && SendMessageW(toolbar, TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button)) &&
            !(button.fsStyle & BTNS_SEP))
            return ContextHelpPage(HelpTarget::Command, static_cast<unsigned>(button.idCommand));
        // On the toolbar but not on a button: the bar's own page is used.
        return ContextHelpPage(HelpTarget::Toolbar);
    }
    if (IsOrHolds(frame->UserListBar().Hwnd(), hit)) return ContextHelpPage(HelpTarget::UserList);
    if (frame->FoldersView() && IsOrHolds(frame->FoldersView()->Hwnd(), hit))
        return ContextHelpPage(HelpTarget::FoldersView);
    if (frame->FiltersView() && IsOrHolds(frame->FiltersView()->Hwnd(), hit))
        return ContextHelpPage(HelpTarget::FiltersView);
    return ContextHelpPage(HelpTarget::Other);
}

void ToolsCommands::ContextHelp() {
    HWND main = MainWindow();
    if (!main || inHelp_) return;
    HCURSOR help = LoadCursorW(nullptr, IDC_HELP);
    HCURSOR previous = SetCursor(help);
    // With the capture set, clicks on this thread's windows reach the main window instead of the
    // control under the pointer. Losing it ends the loop below.
    SetCapture(main);
    const char16_t* page = nullptr;
    bool done = false;
    MSG msg{};
    while (!done && GetCapture() == main) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // This loop has consumed WM_QUIT, so it is posted again; otherwise the program would
            // keep running.
            PostQuitMessage(static_cast<int>(msg.wParam));  // for the program's own loop
            break;
        }
        if (got < 0) break;
        switch (msg.message) {
            case WM_LBUTTONDOWN:
            case WM_NCLBUTTONDOWN: {
                // These macros keep the sign, which matters on a monitor to the left of or above
                // the primary one, where coordinates are negative.
                POINT pt{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
                // Client clicks carry coordinates relative to their window, while non-client
                // clicks are already in screen coordinates.
                if (msg.message == WM_LBUTTONDOWN && msg.hwnd) ClientToScreen(msg.hwnd, &pt);
                // While the pointer is captured a click on the menu bar comes as a client click.
                // The menu opens as usual; the item chosen in it gets its page instead of being
                // carried out.
                const LPARAM at = MAKELPARAM(pt.x, pt.y);
                page = SendMessageW(main, WM_NCHITTEST, 0, at) == HTMENU ? MenuItemPage(main, at) : PageAt(pt);
                done = true;
                break;
            }
            case WM_RBUTTONDOWN:
            case WM_NCRBUTTONDOWN:
                done = true;
                break;
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                if (msg.wParam == VK_ESCAPE) done = true;
                break;  // other keys wait until the click
            // Swallowed, so that typing and button releases do not act on a window while help is
            // being chosen.
            case WM_KEYUP:
            case WM_SYSKEYUP:
            case WM_CHAR:
            case WM_SYSCHAR:
            case WM_LBUTTONUP:
            case WM_RBUTTONUP:
                break;
            case WM_MOUSEMOVE:
            case WM_NCMOUSEMOVE:
                // No WM_SETCURSOR is sent while the mouse is captured, so the help pointer is
                // renewed by hand.
                SetCursor(help);
                break;
            default:
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
                break;
        }
    }
    // The capture may already have been released for a menu or taken by another window, which must
    // keep it.
    if (GetCapture() == main) ReleaseCapture();
    SetCursor(previous);
    // Shown last, once the capture and the pointer are back to normal, so the viewer or an error
    // box gets the mouse.
    if (page) ShowPage(page);
}

}  // namespace qv
