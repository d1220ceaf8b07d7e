// The Attributes dialog (template 506) over its model.
#pragma once

#include <windows.h>

#include <functional>

#include "platform/Prompts.h"
#include "tree/AttributesDialog.h"

namespace qv {

// True when closed with OK (the model's copy then holds the result). `lockWithPassword` runs the
// Lock with Password flow on the copy; true when a password was set.
bool RunAttributesDialog(HWND owner, DlgPropModel& model, IPrompts& prompts,
                         const std::function<bool(FolderItemData&)>& lockWithPassword);

}  // namespace qv
