// The main window's decisions that do not need a window: which status prompt a command shows,
// which key tables translate a key, where the focus switch goes, and the items of the bars'
// context menus.
#pragma once

#include <cstdint>
#include <vector>

#include "mainwnd/FramePlacement.h"

namespace qv {

enum class ShownView { Folders = 0, Filters = 1 };

// The string whose first line is the status prompt of `id`. In the filters view the access
// commands speak of the files matching the selected filter, and the visibility buttons and
// Lock with Password (which do nothing there) show the idle prompt.
unsigned StatusPromptId(unsigned id, ShownView view);

// The key tables tried for a key, in order: the shown view's table (none while a filter name is
// edited), then the frame's (the editing table while a filter name is edited).
struct KeyTables {
    unsigned view;  // 0: none
    unsigned frame;
};
KeyTables KeyTablesFor(ShownView view, bool editingLabel);

enum class FocusTarget { UserList, View };
// Tab: to the user list when some window has the focus, it is not the user list and the user
// list is visible; otherwise to the shown view.
FocusTarget FocusSwitchTarget(bool someWindowHasFocus, bool focusOnUserList, bool userListVisible);

// Whether closing counts as begun with the Ctrl key held (which unloads the driver instead of the
// exit questions). Ctrl together with Alt is the Exit command's own key, Ctrl+Alt+F4, not that.
bool CtrlHeldForClosing(bool ctrlDown, bool altDown);

// One item of a bar's context menu: a command with its string, a separator, or a submenu.
struct BarMenuItem {
    unsigned command = 0;  // 0 with no submenu: a separator
    unsigned stringId = 0;
    bool checked = false;
    bool radio = false;
    std::vector<BarMenuItem> submenu;

    bool operator==(const BarMenuItem&) const = default;
};

enum class BarKind { MainToolbar, ViewBar, UserListBar };

struct BarsShown {
    bool toolbar = true;
    bool statusBar = true;
    bool viewBarExists = false;
    bool viewBar = false;
    bool userList = false;
    // Where the toolbar and the user list dock: their context menus move them to another side.
    DockSide toolbarSide = DockSide::Top;
    DockSide userListSide = DockSide::Top;
};

// The bars of the main window as they are before a saved state is read: the toolbar shown at the
// top, the user list hidden at the top, the status bar at the bottom, and, when the main window has
// one, the view bar shown on the left.
std::vector<BarState> DefaultBarStates(bool withViewBar);
// Whether a bar may dock at a side: every bar at the top, the toolbar and the user list also at
// the bottom, and the toolbar, a column of buttons there, also at the left and the right.
bool BarMayDock(unsigned barId, DockSide side);

// A bar to be laid out: its side and its thickness (a row's height, a column's width); 0 while
// it is hidden.
struct BarExtent {
    unsigned id = 0;
    DockSide side = DockSide::Top;
    int size = 0;
};
struct BarPlace {
    unsigned id = 0;
    PixelRect rect;
    bool operator==(const BarPlace&) const = default;
};
// Where the shown bars go in `area` (the client area less the status bar): the rows at the top
// and the bottom take the whole width, in the order listed; the columns at the left and the right
// share the height the rows leave, in the order listed, the first outermost. `area` is left as
// what remains for the view.
std::vector<BarPlace> LayOutBars(const std::vector<BarExtent>& bars, PixelRect& area);

std::vector<BarMenuItem> BarsContextMenu(BarKind bar, const BarsShown& shown, std::uint32_t toolbarSize);

}  // namespace qv
