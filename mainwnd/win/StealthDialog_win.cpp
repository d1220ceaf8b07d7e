/*
 * Runs the dialog modally around one StealthState on DoStealthDlg's stack, which StealthProc
 * receives as the creation parameter, and hands the choice back to the caller only after OK.
 */
#include "mainwnd/win/StealthDialog_win.h"

#include <algorithm>

#include "base/win/WinStr.h"
#include "res/resource.h"

namespace qv {

namespace {

struct StealthState {
    bool enable;
    const std::vector<std::u16string>* paths;
};

INT_PTR CALLBACK StealthProc(HWND d, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Reads as null for messages sent before WM_INITDIALOG, such as WM_SETFONT; the default case
    // never touches it.
    auto* state = reinterpret_cast<StealthState*>(GetWindowLongPtrW(d, DWLP_USER));
    switch (msg) {
        case WM_INITDIALOG: {
            SetWindowLongPtrW(d, DWLP_USER, lParam);
            state = reinterpret_cast<StealthState*>(lParam);
            HWND list = GetDlgItem(d, IDC_STEALTH_PATHS);
            int widest = 0;
            HDC dc = GetDC(list);
            // Text is measured in the list's own font; a fresh DC holds the system font and would
            // give wrong widths.
            HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
            for (const std::u16string& p : *state->paths) {
                SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(p)));
                SIZE size{};
                GetTextExtentPoint32W(dc, W(p), static_cast<int>(p.size()), &size);
                widest = std::max<int>(widest, size.cx + 8);
            }
            SelectObject(dc, old);
            ReleaseDC(list, dc);
            // A list box does not work out its scroll range from its strings, so the widest path
            // plus 8 pixels is set here; with no paths it stays 0.
            SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
            CheckRadioButton(d, IDC_STEALTH_ENABLE, IDC_STEALTH_DISABLE,
                             state->enable ? IDC_STEALTH_ENABLE : IDC_STEALTH_DISABLE);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                state->enable = IsDlgButtonChecked(d, IDC_STEALTH_ENABLE) == BST_CHECKED;
                EndDialog(d, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(d, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

bool DoStealthDlg(HWND owner, bool& enable, const std::vector<std::u16string>& paths) {
    StealthState state{enable, &paths};
    // A dialog that cannot be created returns a value other than IDOK too, so failure reads as a
    // cancel and `enable` keeps its value.
    if (DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_STEALTH), owner, &StealthProc,
                        reinterpret_cast<LPARAM>(&state)) != IDOK)
        return false;
    enable = state.enable;
    return true;
}

}  // namespace qv
