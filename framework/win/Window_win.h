// A window object bound to its HWND. One static window procedure finds the object and calls its
// WndProc; an exception never leaves the window procedure.
#pragma once

#include <windows.h>

namespace qv {

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND Hwnd() const { return hwnd_; }
    static Window* FromHandle(HWND hwnd);

    // Registers a window class whose procedure dispatches to Window objects; once per name.
    static bool RegisterWindowClass(WNDCLASSEXW wc);

protected:
    bool CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menu);
    virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam) {
        return DefWindowProcW(hwnd_, msg, wParam, lParam);
    }
    // Called after WM_NCDESTROY, when the handle is gone.
    virtual void OnFinalDestroy() {}

    HWND hwnd_ = nullptr;

private:
    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

// Reports an exception caught at a window-procedure or dialog boundary.
// What a window or dialog procedure does with an exception it caught: the text goes to the
// debugger's output and, in message AFX_IDP_INTERNAL_FAILURE, to the user (owner: the top-level
// window of `hwnd`); nothing crosses the procedure. A second exception while the box is up is only
// logged.
void ReportUnexpectedException(HWND hwnd, const char* where, const char* what);

}  // namespace qv
