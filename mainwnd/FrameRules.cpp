/*
 * Holds the main window's rules as functions that make no window calls: which status text and key
 * tables go with the shown view, where the focus goes, where bars may dock and lie, and what their
 * context menu offers. They take plain values and return plain results for the caller to carry
 * out. LayOutBars also changes its `area` argument, which ends as the space the bars leave free.
 * DefaultBarStates and BarMayDock have the form that ReadBarState takes for its defaults and its
 * docking test.
 */
#include "mainwnd/FrameRules.h"

#include <algorithm>
#include <initializer_list>

#include "res/resource.h"

namespace qv {

namespace {

struct PromptSwap {
    unsigned command, filtersPrompt;
};
// The access commands' texts for filters sit one id above the command.
constexpr PromptSwap kFilterPrompts[] = {
    {ID_PROTECT_ACCESS_DEFAULT, ID_PROTECT_ACCESS_DEFAULT + 1},
    {ID_PROTECT_FULL, ID_PROTECT_FULL + 1},
    {ID_PROTECT_READ_ONLY, ID_PROTECT_READ_ONLY + 1},
    {ID_PROTECT_NO_ACCESS, ID_PROTECT_NO_ACCESS + 1},
    {ID_TOGGLE_FULL, ID_TOGGLE_FULL + 1},
    {ID_TOGGLE_READ_ONLY, ID_TOGGLE_READ_ONLY + 1},
    {ID_TOGGLE_NO_ACCESS, ID_TOGGLE_NO_ACCESS + 1},
    {ID_TOGGLE_VISIBLE, AFX_IDS_IDLEMESSAGE},
    {ID_TOGGLE_EMPTY, AFX_IDS_IDLEMESSAGE},
    {ID_TOGGLE_HIDDEN, AFX_IDS_IDLEMESSAGE},
    {ID_LOCK_WITH_PASSWORD, AFX_IDS_IDLEMESSAGE},
};

}  // namespace

// A command that is not in the table, or any command outside the filters view, is its own prompt
// id.
unsigned StatusPromptId(unsigned id, ShownView view) {
    if (view == ShownView::Filters)
        for (const PromptSwap& s : kFilterPrompts)
            if (s.command == id) return s.filtersPrompt;
    return id;
}

// While a label is edited in the filters view the first table is 0 and the second a different one,
// so the usual keys of that view are not in force. The other view takes no notice of editingLabel.
KeyTables KeyTablesFor(ShownView view, bool editingLabel) {
    if (view == ShownView::Filters)
        return editingLabel ? KeyTables{0, IDR_ACCEL_EDITING} : KeyTables{IDR_ACCEL_FILTERS, IDR_MAINFRAME};
    return {IDR_ACCEL_FOLDERS, IDR_MAINFRAME};
}

// Repeated use goes back and forth: from the user list the answer is the view, and from elsewhere
// it is the list if that is visible. With no focus at all it is the view.
FocusTarget FocusSwitchTarget(bool someWindowHasFocus, bool focusOnUserList, bool userListVisible) {
    return someWindowHasFocus && !focusOnUserList && userListVisible ? FocusTarget::UserList
                                                                     : FocusTarget::View;
}

// Many keyboard layouts report AltGr as Ctrl and Alt together, so Ctrl with Alt does not count.
bool CtrlHeldForClosing(bool ctrlDown, bool altDown) {
    return ctrlDown && !altDown;
}

std::vector<BarState> DefaultBarStates(bool withViewBar) {
    std::vector<BarState> bars{{ID_VIEW_TOOLBAR, true, DockSide::Top},
                               {ID_VIEW_USER_LIST, false, DockSide::Top},
                               {ID_VIEW_STATUS_BAR, true, DockSide::Bottom}};
    if (withViewBar) bars.push_back({ID_VIEW_VIEW_BAR, true, DockSide::Left});
    return bars;
}

bool BarMayDock(unsigned barId, DockSide side) {
    switch (side) {
        case DockSide::Top:
            return true;
        case DockSide::Bottom:
            return barId == ID_VIEW_TOOLBAR || barId == ID_VIEW_USER_LIST;
        // Left and Right. The view bar is refused here although it stands at the left by default;
        // ReadBarState skips bars with that default before it asks.
        default:
            return barId == ID_VIEW_TOOLBAR;
    }
}

// Places rows first and columns second, whatever their order in `bars`, so rows span the full
// width and columns share the height left. In an area of 800 by 600, a top bar of 30 and a left
// bar of 100 leave 100, 30, 800, 600. Of two bars on one side, the earlier lies nearer the edge.
std::vector<BarPlace> LayOutBars(const std::vector<BarExtent>& bars, PixelRect& area) {
    std::vector<BarPlace> places;
    for (const bool rows : {true, false})
        for (const BarExtent& b : bars) {
            const bool row = b.side == DockSide::Top || b.side == DockSide::Bottom;
            // A bar without a size gets no entry in the result, so the caller cannot count on one
            // place for each bar.
            if (row != rows || b.size <= 0) continue;
            PixelRect r = area;
            switch (b.side) {
                case DockSide::Top:
                    // `r` already holds the old area, so only its inner edge is set, together with
                    // the area's new edge. The limit keeps a bar that is too large from turning
                    // the area inside out: later bars get an empty rectangle instead.
                    r.bottom = area.top = std::min(area.bottom, area.top + b.size);
                    break;
                case DockSide::Bottom:
                    r.top = area.bottom = std::max(area.top, area.bottom - b.size);
                    break;
                case DockSide::Left:
                    r.right = area.left = std::min(area.right, area.left + b.size);
                    break;
                case DockSide::Right:
                    r.left = area.right = std::max(area.left, area.right - b.size);
                    break;
            }
            places.push_back({b.id, r});
        }
    return places;
}

namespace {

struct DockItem {
    unsigned command;
    DockSide side;
};

// The sides a bar docks at, the one it is at marked; each command's string is its own id.
void AppendDockItems(std::vector<BarMenuItem>& menu, std::initializer_list<DockItem> items, DockSide side) {
    for (const DockItem& item : items)
        menu.push_back({item.command, item.command, side == item.side, true, {}});
}

}  // namespace

// The bar's own commands come first, then the show commands that every bar's menu has. A hidden
// main toolbar adds no commands of its own.
std::vector<BarMenuItem> BarsContextMenu(BarKind bar, const BarsShown& shown, std::uint32_t toolbarSize) {
    std::vector<BarMenuItem> menu;
    if (bar == BarKind::MainToolbar && shown.toolbar) {
        BarMenuItem sizes{0, IDS_MENU_TOOLBAR_SIZE, false, false, {}};
        const unsigned ids[] = {ID_TOOLBAR_SMALL, ID_TOOLBAR_MEDIUM, ID_TOOLBAR_LARGE};
        for (unsigned i = 0; i < 3; ++i)
            sizes.submenu.push_back({ids[i], ids[i], toolbarSize == i, true, {}});
        menu.push_back(sizes);
        menu.push_back({ID_CUSTOMIZE_TOOLBAR, IDS_CUSTOMIZE_TOOLBAR, false, false, {}});
        // The sides offered here and for the user list below must agree with BarMayDock, or a side
        // chosen from the menu would be refused when the saved state is read.
        AppendDockItems(menu,
                        {{ID_TOOLBAR_DOCK_TOP, DockSide::Top},
                         {ID_TOOLBAR_DOCK_BOTTOM, DockSide::Bottom},
                         {ID_TOOLBAR_DOCK_LEFT, DockSide::Left},
                         {ID_TOOLBAR_DOCK_RIGHT, DockSide::Right}},
                        shown.toolbarSide);
    } else if (bar == BarKind::UserListBar) {
        menu.push_back({ID_USER_LIST, IDS_MODIFY_USER_LIST, false, false, {}});
        AppendDockItems(
            menu, {{ID_USER_LIST_DOCK_TOP, DockSide::Top}, {ID_USER_LIST_DOCK_BOTTOM, DockSide::Bottom}},
            shown.userListSide);
    }
    // The blank item sets the bar's own commands apart, and is left out when there are none.
    if (!menu.empty()) menu.push_back({});
    menu.push_back({ID_VIEW_TOOLBAR, IDS_SHOW_TOOLBAR, shown.toolbar, false, {}});
    menu.push_back({ID_VIEW_STATUS_BAR, IDS_SHOW_STATUS_BAR, shown.statusBar, false, {}});
    if (shown.viewBarExists) menu.push_back({ID_VIEW_VIEW_BAR, IDS_SHOW_VIEW_BAR, shown.viewBar, false, {}});
    menu.push_back({ID_VIEW_USER_LIST, IDS_SHOW_USER_LIST, shown.userList, false, {}});
    return menu;
}

}  // namespace qv
