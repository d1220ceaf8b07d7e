// The help seam of the dialogs: each dialog's Help button and F1 ask for the help page of its own
// id. The application installs the handler that opens the page; tests install one that records.
#pragma once

#include <windows.h>

#include <functional>

namespace qv {

using DialogHelpHandler = std::function<void(HWND owner, unsigned helpId)>;

// Replaces the handler; returns the previous one.
DialogHelpHandler SetDialogHelpHandler(DialogHelpHandler handler);
void ShowDialogHelp(HWND owner, unsigned helpId);

// For a dialog's message handler: F1 (WM_HELP) or a click on the Help button (57670) shows the help
// page of `helpId` and is answered here (true).
bool AnswerHelpRequest(HWND dialog, unsigned helpId, UINT msg, WPARAM wParam, INT_PTR& result);

}  // namespace qv
