/*
 * Passes help requests from dialogs to a single handler shared by the process, which is empty
 * until one is installed; requests then show nothing.
 */
#include "framework/win/DialogHelp_win.h"

#include "res/resource.h"

namespace qv {
namespace {

DialogHelpHandler& Handler() {
    static DialogHelpHandler handler;
    return handler;
}

}  // namespace

DialogHelpHandler SetDialogHelpHandler(DialogHelpHandler handler) {
    DialogHelpHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

void ShowDialogHelp(HWND owner, unsigned helpId) {
    if (Handler()) Handler()(owner, helpId);
}

bool AnswerHelpRequest(HWND dialog, unsigned helpId, UINT msg, WPARAM wParam, INT_PTR& result) {
    const bool help =
        msg == WM_HELP || (msg == WM_COMMAND && LOWORD(wParam) == ID_HELP && HIWORD(wParam) == BN_CLICKED);
    if (!help) return false;
    ShowDialogHelp(dialog, helpId);
    // The request counts as answered even when no handler is installed.
    result = TRUE;
    return true;
}

}  // namespace qv
