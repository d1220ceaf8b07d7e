// The Permissions dialog (505): three check-list pages (516) and the Drives page (515), the user
// combo box and Copy Permissions.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "dialogs/Permissions.h"
#include "platform/Prompts.h"

namespace qv {

// True with OK: fields.records hold every user's permissions as the pages left them and fields.page
// the tab that was current. `driveIcons` gives the Drives page's row pictures (may be null).
bool RunPermissionsDialog(HWND owner, PermissionsFields& fields, IPrompts& prompts,
                          HIMAGELIST driveIcons = nullptr);

}  // namespace qv
