// Find Folder (503), the text prompt (512) and the enable-advisor question (536).
#pragma once

#include <windows.h>

#include "tree/SmallDialogs.h"

namespace qv {

// True with OK (fields.path holds the path); false with "&Skip" or "Skip &All" (fields.skipAll).
bool RunFindFolderDialog(HWND owner, FindFolderFields& fields);
// True with OK (fields.text holds the text as typed).
bool RunStrPromptDialog(HWND owner, StrPromptFields& fields);
// True for Yes. Yes and No take the remember choice from the check box; closing the dialog any
// other way answers No and leaves the remember choice as it was.
bool RunEnableAdvisorDialog(HWND owner, EnableAdvisorFields& fields);

}  // namespace qv
