// The Attributes dialog (template 506) over its model.
#pragma once

#include <windows.h>

#include "platform/Prompts.h"
#include "tree/AttributesDialog.h"

namespace qv {

// True when closed with OK (the model's copy then holds the result). `lock` serves "Lock with
// Password" for a folder or file node; none for a filter.
bool RunAttributesDialog(HWND owner, DlgPropModel& model, IPrompts& prompts, IAttributesLock* lock);

}  // namespace qv
