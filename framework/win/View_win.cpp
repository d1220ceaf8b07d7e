/*
 * Gives document views a child window of the frame and sends their commands up to it. Create takes
 * the class and style from virtual methods, so a derived view can replace either without a new
 * Create.
 */
#include "framework/win/View_win.h"

#include "framework/win/Frame_win.h"

namespace qv {

const wchar_t* View::ClassName() const {
    static const wchar_t* kName = L"QuorvaView";
    WNDCLASSEXW wc{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour used as a class brush is given as its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kName;
    RegisterWindowClass(wc);
    return kName;
}

bool View::Create(FrameWnd& frame, unsigned paneId, bool visible) {
    const DWORD style = Style() | (visible ? WS_VISIBLE : 0);
    // Starts with zero size, so the view shows nothing until it is given a place. For a child
    // window the menu argument carries the control id.
    return CreateEx(WS_EX_CLIENTEDGE, ClassName(), L"", style, 0, 0, 0, 0, frame.Hwnd(),
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(paneId)));
}

LRESULT View::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) {
        // Commands sent to the view go through the frame's routing, which asks the view first.
        HWND frame = GetParent(hwnd_);
        if (frame) return SendMessageW(frame, msg, wParam, lParam);
    }
    return Default(msg, wParam, lParam);
}

}  // namespace qv
