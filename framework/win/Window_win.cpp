/*
 * Ties a C++ object to a window handle. CreateEx passes the object as the creation parameter,
 * StaticWndProc stores it in the window's user data at WM_NCCREATE, and later messages find it
 * there and reach the virtual WndProc. The link ends at WM_NCDESTROY or in the destructor,
 * whichever comes first. Exceptions are reported and stop at the procedure, because they must not
 * unwind through Windows code.
 */
#include "framework/win/Window_win.h"

#include <exception>
#include <string>

#include "base/Text.h"
#include "base/win/WinStr.h"
#include "framework/win/ResourceStrings_win.h"
#include "res/resource.h"

namespace qv {

// The link is cut before DestroyWindow because the derived part of the object is already gone.
// Messages sent during destruction then go to DefWindowProcW, and OnFinalDestroy isn't called on
// this path.
Window::~Window() {
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        HWND h = hwnd_;
        hwnd_ = nullptr;
        DestroyWindow(h);
    }
}

// Use it only on windows that keep a Window pointer in their user data; the value is cast without
// a check.
Window* Window::FromHandle(HWND hwnd) {
    return hwnd ? reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)) : nullptr;
}

bool Window::RegisterWindowClass(WNDCLASSEXW wc) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // An existing class of this name is kept as it is, so callers may register before each
    // creation.
    if (GetClassInfoExW(wc.hInstance, wc.lpszClassName, &existing)) return true;
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &Window::StaticWndProc;
    return RegisterClassExW(&wc) != 0;
}

// StaticWndProc sets hwnd_ while CreateWindowExW is still running, so WM_CREATE handlers can
// already use it.
bool Window::CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x,
                      int y, int width, int height, HWND parent, HMENU menu) {
    HWND h = CreateWindowExW(exStyle, className, title, style, x, y, width, height, parent, menu,
                             GetModuleHandleW(nullptr), this);
    return h != nullptr;
}

LRESULT Window::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    return Default(msg, wParam, lParam);
}

void ReportUnexpectedException(HWND hwnd, const char* where, const char* what) {
    const std::string detail = what ? what : "unknown error";
    const std::string log = std::string("Unexpected error in ") + where + ": " + detail;
    OutputDebugStringA(log.c_str());
    // The message box runs its own message loop, so another window procedure can fail while it is
    // up. Without this flag the boxes would pile up.
    static bool showing = false;
    if (showing) return;
    showing = true;
    const std::u16string text =
        FormatPlaceholders(LoadResString(AFX_IDP_INTERNAL_FAILURE), {FromUtf8(detail)});
    const std::u16string title = LoadResString(AFX_IDS_APP_TITLE);
    HWND owner = hwnd && IsWindow(hwnd) ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    MessageBoxW(owner, W(text), W(title), MB_OK | MB_ICONERROR);
    showing = false;
}

LRESULT CALLBACK Window::StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* self = nullptr;
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        self = static_cast<Window*>(cs->lpCreateParams);
        if (self) {
            self->hwnd_ = hwnd;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
    } else {
        self = FromHandle(hwnd);
    }
    // Some messages arrive before WM_NCCREATE, when no object is known yet.
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
    try {
        LRESULT r = self->WndProc(msg, wParam, lParam);
        if (msg == WM_NCDESTROY) {
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            self->hwnd_ = nullptr;
            // The override may delete the object, so nothing after this call touches self; the
            // result is already in r.
            self->OnFinalDestroy();
        }
        return r;
    } catch (const std::exception& e) {
        ReportUnexpectedException(hwnd, "window procedure", e.what());
    } catch (...) {
        ReportUnexpectedException(hwnd, "window procedure", nullptr);
    }
    return 0;
}

}  // namespace qv
