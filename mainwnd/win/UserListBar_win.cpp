/*
 * Shows the users in a combo box on a modeless dialog and keeps it in step with the shared user
 * list. Create builds the dialog and its tool tip, then registers the bar as the list's view, so
 * changes come in through UsersChanged and SelectLine. A pick goes the other way: the dialog
 * passes WM_COMMAND to its parent, and PickedUser turns the selected entry back into a user index.
 */
#include "mainwnd/win/UserListBar_win.h"

#include <commctrl.h>
#include <windowsx.h>

#include "base/win/WinStr.h"
#include "framework/win/Frame_win.h"
#include "res/resource.h"

namespace qv {

CUserListBar::CUserListBar(UserList& users, std::function<void(POINT)> contextMenu, std::u16string toolTip,
                           std::function<void(unsigned)> prompt)
    : users_(users),
      contextMenu_(std::move(contextMenu)),
      toolTip_(std::move(toolTip)),
      prompt_(std::move(prompt)) {}

// The list is told to drop its pointer to this view before the view goes, so the UserList must
// outlive the bar.
CUserListBar::~CUserListBar() {
    users_.SetView(nullptr);
    if (tip_) DestroyWindow(tip_);
}

bool CUserListBar::Create(HWND parent, unsigned id) {
    // `this` travels as the dialog's init parameter; DialogProc stores it and finds the bar
    // through it from then on.
    hwnd_ = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_USER_LIST_BAR), parent,
                               &DialogProc, reinterpret_cast<LPARAM>(this));
    if (!hwnd_) return false;
    // The height the template gives it: layouts set the bar's window to it, also one made while
    // the frame is hidden, so the window's own height cannot tell.
    RECT rc{};
    GetWindowRect(hwnd_, &rc);
    height_ = rc.bottom - rc.top;
    SetWindowLongPtrW(hwnd_, GWLP_ID, static_cast<LONG_PTR>(id));
    ShowWindow(hwnd_, SW_HIDE);
    // The tool tip follows the pointer over the combo box by itself; the bar hears it show and go.
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    if (tip_ && Combo()) {
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof(ti);
        // TTF_IDISHWND makes uId a window handle, and TTF_SUBCLASS lets the tip watch that
        // window's mouse messages without any relaying. Its show and pop notifications go to
        // ti.hwnd, the dialog.
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.hwnd = hwnd_;
        ti.uId = reinterpret_cast<UINT_PTR>(Combo());
        ti.lpszText = const_cast<wchar_t*>(W(toolTip_));
        SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
    users_.SetView(this);
    UsersChanged();
    return true;
}

int CUserListBar::Height() const {
    return BarShown(hwnd_) ? height_ : 0;
}

std::optional<std::uint16_t> CUserListBar::PickedUser() const {
    const LRESULT sel = SendMessageW(Combo(), CB_GETCURSEL, 0, 0);
    if (sel == CB_ERR) return std::nullopt;
    // The item data holds the user index, which need not equal the entry's position in the combo
    // box.
    return static_cast<std::uint16_t>(SendMessageW(Combo(), CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
}

void CUserListBar::UsersChanged() {
    HWND combo = Combo();
    if (!combo) return;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const std::vector<std::u16string> names = users_.ShownNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The index is attached at the position the combo box reports for the new string.
        // ShownNames and At must use the same order, since both are read with `i`.
        const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(names[i])));
        SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(users_.At(i).index));
    }
    // Resetting the content also dropped the selection, so it is set again from the list.
    SelectLine(users_.CurrentUser());
}

void CUserListBar::SelectLine(std::size_t position) {
    // CB_SETCURSEL sends no CBN_SELCHANGE, so a selection made here does not come back to the
    // parent as a command. A position past the end clears the selection.
    SendMessageW(Combo(), CB_SETCURSEL, position, 0);
}

INT_PTR CALLBACK CUserListBar::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        return TRUE;
    }
    auto* self = reinterpret_cast<CUserListBar*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    // Messages that arrive before WM_INITDIALOG find no bar stored yet.
    if (!self) return FALSE;
    switch (msg) {
        case WM_COMMAND:
            // The combo box's notifications are the main window's commands.
            SendMessageW(GetParent(hwnd), WM_COMMAND, wParam, lParam);
            return TRUE;
        case WM_NOTIFY: {
            const auto& hdr = *reinterpret_cast<const NMHDR*>(lParam);
            if (hdr.hwndFrom == self->tip_ && self->prompt_ && (hdr.code == TTN_SHOW || hdr.code == TTN_POP))
                self->prompt_(hdr.code == TTN_SHOW ? IDC_USER_LIST : 0u);
            return FALSE;
        }
        case WM_CONTEXTMENU: {
            // The signed macros matter: screen coordinates are negative on a monitor left of or
            // above the primary one.
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (self->contextMenu_) self->contextMenu_(pt);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

}  // namespace qv
