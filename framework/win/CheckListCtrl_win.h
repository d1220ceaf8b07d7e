// The three-state check list: a report-style list view with one column and no header whose rows
// carry a state picture. A click or double-click on a row's picture and the space bar advance the
// row; state 2 asks the owner window which grey picture to show.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

namespace qv {

// WM_NOTIFY code sent to the owner when a row is set to state 2. The owner writes its answer into
// `result` (preset to 2): 0 grey cross, 1 grey check, 2 checkered square.
inline constexpr UINT kCheckListInheritedNotify = 4320;

struct NMCHECKLIST {
    NMHDR hdr;
    int row;
    int result;
};

class CCheckListCtrl {
public:
    CCheckListCtrl() = default;
    ~CCheckListCtrl();
    CCheckListCtrl(const CCheckListCtrl&) = delete;
    CCheckListCtrl& operator=(const CCheckListCtrl&) = delete;

    // Takes over the dialog's list view control (its input handling included).
    bool Attach(HWND list);
    HWND Hwnd() const { return list_; }

    // The state pictures from a bitmap strip of 16x16 images with a mask colour; also adds the
    // single column, 100 pixels wider than the client area.
    bool SetStatePictures(unsigned bitmapId, COLORREF mask);
    // Small icons shown before each row's text (the Drives page's drive pictures).
    void SetRowIcons(HIMAGELIST icons);

    int AddRow(const std::u16string& text, int icon = -1);
    int RowCount() const;
    void DeleteAllRows();

    int GetState(int row) const;
    void SetState(int row, int state);
    void SetAll(int state);
    void Cycle(int row);
    int Picture(int row) const;

private:
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR data);
    void FocusRow(int row);

    HWND list_ = nullptr;
    HIMAGELIST pictures_ = nullptr;
};

}  // namespace qv
