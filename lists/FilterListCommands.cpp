/*
 * Connects a FilterList to the command routing and builds its context menu. Each table entry
 * forwards its id to OnCommand and copies the answer of UpdateCommand into the menu or button
 * state, so the decisions stay in the list.
 */
#include "lists/FilterListCommands.h"

#include "res/resource.h"

namespace qv {

CommandTable FilterListTable(FilterList& list) {
    // An id handled in FilterList needs an entry here too, or the table does not route it.
    static constexpr unsigned kIds[] = {
        ID_PROTECT_ACCESS_DEFAULT,
        ID_PROTECT_FULL,
        ID_PROTECT_READ_ONLY,
        ID_PROTECT_NO_ACCESS,
        ID_TOGGLE_FULL,
        ID_TOGGLE_READ_ONLY,
        ID_TOGGLE_NO_ACCESS,
        ID_TOGGLE_VISIBLE,
        ID_TOGGLE_EMPTY,
        ID_TOGGLE_HIDDEN,
        ID_MODIFY_ATTRIBUTES,
        ID_FILTER_NEW,
        ID_FILTER_RENAME,
        ID_FILTER_DELETE,
        ID_FILTER_PROPERTIES,
        ID_FILTER_MOVE_UP,
        ID_FILTER_MOVE_DOWN,
        ID_FILTER_RESET_LIST,
        ID_EDIT_CLEAR,
    };
    CommandTable table;
    for (unsigned id : kIds) {
        // The handlers keep a reference to the list, which must therefore outlive the table; the
        // id is copied, as the loop variable ends with each pass.
        table.push_back({id, [&list, id] { list.OnCommand(id); },
                         [&list, id](CmdUI& ui) {
                             const std::optional<CommandState> state = list.UpdateCommand(id);
                             if (!state) return;  // left as it is
                             ui.Enable(state->enabled);
                             ui.SetCheck(state->checked ? 1 : 0);
                             if (!state->text.empty()) ui.SetText(state->text);
                         }});
    }
    return table;
}

bool FilterContextMenuIsFull(FilterMenuPlace place) {
    return place != FilterMenuPlace::OtherCell;
}

// Without a selection there is no menu at all. Entries without a command are passed over when the
// states are set.
std::vector<FolderMenuItem> FilterContextMenuItems(const FilterList& list) {
    if (!list.SelectedFilter()) return {};
    std::vector<FolderMenuItem> items = {{},
                                         {ID_FILTER_NEW, IDS_MENU_NEW},
                                         {ID_FILTER_RENAME, IDS_MENU_RENAME},
                                         {ID_FILTER_DELETE, IDS_MENU_DELETE},
                                         {ID_FILTER_PROPERTIES, IDS_MENU_PROPERTIES},
                                         {},
                                         {ID_MODIFY_ATTRIBUTES, IDS_MENU_ATTRIBUTES}};
    // The same states as the menu bar's.
    for (FolderMenuItem& item : items)
        if (item.command)
            if (const std::optional<CommandState> state = list.UpdateCommand(item.command))
                item.enabled = state->enabled;
    return items;
}

}  // namespace qv
