// The filters list's commands as a table the filters view registers in one call, and the items of
// the view's context menu.
#pragma once

#include <vector>

#include "framework/CmdTarget.h"
#include "lists/FilterList.h"
#include "tree/FolderCommands.h"

namespace qv {

CommandTable FilterListTable(FilterList& list);

// Where the context menu was asked for: from the keyboard, with the mouse on the filter's name,
// or with the mouse elsewhere on the row.
enum class FilterMenuPlace { Keyboard, NameLabel, OtherCell };

// The full menu (the Access submenu, then the filter commands) from the keyboard and on the name;
// elsewhere on the row the Access submenu's items alone.
bool FilterContextMenuIsFull(FilterMenuPlace place);

// The full menu's items after the Access submenu, for the selected filter: none without one.
std::vector<FolderMenuItem> FilterContextMenuItems(const FilterList& list);

}  // namespace qv
