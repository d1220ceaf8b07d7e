// The filters list's commands as a table the filters view registers in one call.
#pragma once

#include "framework/CmdTarget.h"
#include "lists/FilterList.h"

namespace qv {

CommandTable FilterListTable(FilterList& list);

}  // namespace qv
