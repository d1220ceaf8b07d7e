/*
 * Turns a list view into a check list by subclassing it and keeping each row's state in the
 * control itself, as the index of its state picture. Mouse and keyboard input reach SubclassProc,
 * which calls Cycle; Cycle reads the state back from the picture and sets the next one through
 * SetState. For a state other than on or off, SetState first asks the parent window which picture
 * to use. Attach must come before the other calls, since they send messages to the attached
 * window.
 */
#include "framework/win/CheckListCtrl_win.h"

#include "base/win/WinStr.h"
#include "framework/CheckList.h"

namespace qv {
namespace {

constexpr UINT_PTR kSubclassId = 0x434C;

}  // namespace

CCheckListCtrl::~CCheckListCtrl() {
    // The subclass holds a raw pointer to this object, so it must go if the window outlives the
    // object.
    if (list_ && IsWindow(list_)) RemoveWindowSubclass(list_, &CCheckListCtrl::SubclassProc, kSubclassId);
    if (pictures_) ImageList_Destroy(pictures_);
}

bool CCheckListCtrl::Attach(HWND list) {
    if (!list) return false;
    list_ = list;
    // The first style argument is a mask, so the list's other extended styles stay as they are.
    SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    return SetWindowSubclass(list_, &CCheckListCtrl::SubclassProc, kSubclassId,
                             reinterpret_cast<DWORD_PTR>(this));
}

bool CCheckListCtrl::SetStatePictures(unsigned bitmapId, COLORREF mask) {
    if (pictures_) ImageList_Destroy(pictures_);
    // 16 is the width of one picture; the number of pictures follows from the width of the bitmap.
    pictures_ = ImageList_LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(bitmapId), 16, 0, mask,
                                     IMAGE_BITMAP, LR_CREATEDIBSECTION);
    if (!pictures_) return false;
    // The list keeps the picture list of its states but does not own it (LVS_SHAREIMAGELISTS).
    SendMessageW(list_, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(pictures_));
    RECT client{};
    GetClientRect(list_, &client);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    // A client area 200 pixels wide gives a column of 300.
    column.cx = client.right - client.left + 100;
    SendMessageW(list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    return true;
}

void CCheckListCtrl::SetRowIcons(HIMAGELIST icons) {
    SendMessageW(list_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(icons));
}

int CCheckListCtrl::AddRow(const std::u16string& text, int icon) {
    LVITEMW item{};
    // A negative icon leaves the image flag out, so iImage is ignored.
    item.mask = LVIF_TEXT | (icon >= 0 ? LVIF_IMAGE : 0);
    // The current count as index puts the row at the end. The message returns the new row's index,
    // or -1 on failure.
    item.iItem = RowCount();
    item.pszText = const_cast<wchar_t*>(W(text));
    item.iImage = icon;
    return static_cast<int>(SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

int CCheckListCtrl::RowCount() const {
    return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
}

void CCheckListCtrl::DeleteAllRows() {
    SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
}

int CCheckListCtrl::Picture(int row) const {
    const auto state = static_cast<UINT>(SendMessageW(list_, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK));
    // The state picture index sits in bits 12 to 15: a state of 0x2000 gives picture 2. Index 0
    // means that the row has no state picture.
    return static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12);
}

int CCheckListCtrl::GetState(int row) const {
    return CheckStateOfPicture(Picture(row));
}

void CCheckListCtrl::SetState(int row, int state) {
    // Used as it stands for on and off, where the owner is not asked.
    int answer = 2;
    if (state != CheckOff && state != CheckOn) {
        NMCHECKLIST nm{};
        nm.hdr.hwndFrom = list_;
        nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list_));
        nm.hdr.code = kCheckListInheritedNotify;
        nm.row = row;
        // The answer is preset, so an owner that ignores the notification gets 2. SendMessageW
        // returns only after the owner has handled it, so nm can live on the stack.
        nm.result = 2;
        SendMessageW(GetParent(list_), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
        answer = nm.result;
    }
    LVITEMW item{};
    // The mask limits the change to the picture bits; selection and focus are untouched.
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(static_cast<UINT>(PictureForCheckState(state, answer)));
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void CCheckListCtrl::SetAll(int state) {
    const int n = RowCount();
    // Each row goes through SetState, so an owner may answer differently for each one.
    for (int i = 0; i < n; ++i) SetState(i, state);
}

void CCheckListCtrl::Cycle(int row) {
    SetState(row, NextCheckState(GetState(row)));
}

void CCheckListCtrl::FocusRow(int row) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

LRESULT CALLBACK CCheckListCtrl::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR data) {
    auto* self = reinterpret_cast<CCheckListCtrl*>(data);
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // A double-click is two clicks: the row advances on each button press.
            LVHITTESTINFO hit{};
            // The coordinates are signed 16-bit values; without the casts a negative one would
            // become a large positive one.
            hit.pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            const int row =
                static_cast<int>(SendMessageW(hwnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
            // A press elsewhere on the row falls through to the list's normal selection handling.
            if (row >= 0 && (hit.flags & LVHT_ONITEMSTATEICON)) {
                // Returning 0 skips the list's own handling of the press, so focus and selection
                // are set here before the row advances.
                SetFocus(hwnd);
                self->FocusRow(row);
                self->Cycle(row);
                return 0;
            }
            break;
        }
        case WM_KEYDOWN:
            if (wParam == VK_SPACE) {
                // Starting at -1 searches from the first row. With no focused row the result is -1
                // and the key is swallowed without effect.
                const int row = static_cast<int>(
                    SendMessageW(hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
                if (row >= 0) self->Cycle(row);
                return 0;
            }
            break;
        case WM_CHAR:
            // The space bar is ours; the list's type-ahead search must not see it.
            if (wParam == L' ') return 0;
            break;
        case WM_GETDLGCODE:
            // Arrows and the space bar stay in the list inside a dialog.
            return DefSubclassProc(hwnd, msg, wParam, lParam) | DLGC_WANTARROWS | DLGC_WANTCHARS;
        default:
            break;
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

}  // namespace qv
