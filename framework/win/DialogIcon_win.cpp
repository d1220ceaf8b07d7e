/*
 * Sets a dialog's small and big icons, leaving them unchanged when neither candidate id loads.
 */
#include "framework/win/DialogIcon_win.h"

#include <initializer_list>

#include "res/resource.h"

namespace qv {

void SetDialogIcon(HWND dialog, unsigned iconId) {
    HINSTANCE inst = GetModuleHandleW(nullptr);
    auto load = [&](unsigned id, int size) {
        // LR_SHARED leaves the icon to the system, so it is not destroyed here.
        return static_cast<HICON>(LoadImageW(inst, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_SHARED));
    };
    for (unsigned id : {iconId, static_cast<unsigned>(IDR_MAINFRAME)}) {
        HICON small = load(id, GetSystemMetrics(SM_CXSMICON));
        HICON big = load(id, GetSystemMetrics(SM_CXICON));
        // One size is enough to settle on this id.
        if (!small && !big) continue;
        SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
        SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
        return;
    }
}

}  // namespace qv
