// The Quick Start Wizard's sheet and its seven pages, one page class bound to each page's dialog.
#pragma once

#include <windows.h>

#include "wizard/QuickStartWizard.h"

namespace qv {

// Builds the wizard over the owner (the main window) and runs it modally.
void RunQuickStartWizard(HWND owner, IWizardHost& host);

// The system's folder browser, starting at `path`; the picked folder replaces it. False when
// cancelled.
bool BrowseForFolder(HWND owner, std::u16string& path);

}  // namespace qv
