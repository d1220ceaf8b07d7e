/*
 * Feeds keys and delayed actions to dialogs under test and saves pictures of them. Keys are posted
 * to the focused window and then pumped through the same stages as a modal dialog loop, with the
 * modifier state set for that time. Delayed actions wait in a queue shared by all dialogs and are
 * polled by thread timers, so they run only while some loop on this thread dispatches messages. A
 * screenshot pumps the window until it has settled, has each visible child print itself into a
 * bitmap, and writes that to disk.
 */
#include "support/DialogInput.h"

#include <cstdint>
#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

namespace qv::test {

namespace {

struct Later {
    HWND dialog;
    std::function<void()> action;
};
// Served first in, first out. Each entry comes with one timer, and each timer removes one entry,
// not necessarily the one it was started for.
std::vector<Later> g_later;

void CALLBACK LaterProc(HWND, UINT, UINT_PTR id, DWORD) {
    if (g_later.empty()) {
        KillTimer(nullptr, id);
        return;
    }
    // Wait while a box of the dialog is open; a dialog that has gone drops its action.
    if (IsWindow(g_later.front().dialog) && GetActiveWindow() != g_later.front().dialog) return;
    // The timer is stopped and the entry taken out before the action runs: the action may open a
    // modal loop in which this procedure is entered again, or may call RunLater itself.
    KillTimer(nullptr, id);
    Later later = std::move(g_later.front());
    g_later.erase(g_later.begin());
    // For a window that has gone the wait above is skipped, and its action is dropped here.
    if (IsWindow(later.dialog)) later.action();
}

}  // namespace

void RunLater(HWND dialog, std::function<void()> action) {
    g_later.push_back({dialog, std::move(action)});
    // Without a window each call gets a new timer with its own id, so several actions can be
    // pending at once.
    SetTimer(nullptr, 0, 10, &LaterProc);
}

void PumpDialog(HWND dialog) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // PeekMessage has removed the quit message, so it is posted again for the outer loop,
            // which would otherwise never end.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        // The hooks come first, then the dialog's keyboard handling, and only what both leave is
        // dispatched. In another order a hook would miss keys that the dialog uses up.
        if (CallMsgFilterW(&msg, MSGF_DIALOGBOX)) continue;
        if (IsWindow(dialog) && IsDialogMessageW(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void PressKey(HWND dialog, UINT vk, unsigned mods) {
    BYTE saved[256] = {};
    GetKeyboardState(saved);
    BYTE state[256];
    std::copy(std::begin(saved), std::end(saved), state);
    // The high bit means held down. A modifier that was not asked for is cleared, so a key really
    // held at that moment does not change the test.
    state[VK_CONTROL] = (mods & Ctrl) ? 0x80 : 0;
    state[VK_SHIFT] = (mods & Shift) ? 0x80 : 0;
    SetKeyboardState(state);
    HWND target = GetFocus();
    if (!target) target = dialog;
    PostMessageW(target, WM_KEYDOWN, vk, 1);
    PostMessageW(target, WM_KEYUP, vk, 0xC0000001);
    // The posted keys must be handled before the saved state is restored, or the handlers would
    // not see Ctrl or Shift.
    PumpDialog(dialog);
    SetKeyboardState(saved);
}

namespace {

// Wine's static controls and group boxes do not print their text: draw it as they would.
void DrawLabelText(HWND control, HDC dc, int w, int h) {
    wchar_t cls[16] = {};
    GetClassNameW(control, cls, 16);
    const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
    // The left, centred and right text styles are the three lowest values, so this leaves out
    // icons, frames and other static kinds.
    const bool isStatic = lstrcmpiW(cls, L"Static") == 0 && (style & SS_TYPEMASK) <= SS_RIGHT;
    const bool isButton = lstrcmpiW(cls, L"Button") == 0;
    const LONG_PTR kind = style & BS_TYPEMASK;
    const bool isGroup = isButton && kind == BS_GROUPBOX;
    const bool isCheck =
        isButton && (kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX || kind == BS_AUTORADIOBUTTON ||
                     kind == BS_RADIOBUTTON || kind == BS_AUTO3STATE);
    if (!isStatic && !isGroup && !isCheck) return;
    wchar_t text[512] = {};
    GetWindowTextW(control, text, 512);
    if (!text[0]) return;
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    // A group box title is drawn opaque so that it covers the frame line behind it.
    SetBkMode(dc, isGroup ? OPAQUE : TRANSPARENT);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, IsWindowEnabled(control) ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
    RECT box{isGroup ? 6 : 0, 0, w, h};
    UINT format = DT_WORDBREAK;
    if (isGroup) format = DT_SINGLELINE;
    if (isCheck) {
        // The mark is at most 13 pixels and centred in height: with h = 17 it spans 2 to 15, and
        // the text starts at x = 17.
        const int size = std::min(h, 13);
        RECT mark{0, (h - size) / 2, size, (h - size) / 2 + size};
        const bool radio = kind == BS_AUTORADIOBUTTON || kind == BS_RADIOBUTTON;
        UINT state = radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
        if (SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) state |= DFCS_CHECKED;
        if (!IsWindowEnabled(control)) state |= DFCS_INACTIVE;
        DrawFrameControl(dc, &mark, DFC_BUTTON, state);
        box.left = size + 4;
        format = DT_SINGLELINE | DT_VCENTER;
    }
    if (isStatic && (style & SS_TYPEMASK) == SS_CENTER) format |= DT_CENTER;
    if (isStatic && (style & SS_TYPEMASK) == SS_RIGHT) format |= DT_RIGHT;
    DrawTextW(dc, text, -1, &box, format);
    SelectObject(dc, oldFont);
}

}  // namespace

void SaveScreenshot(HWND window, const std::string& name) {
    // The display shows a window a moment after it was drawn: draw, then let it reach the screen.
    // A step may run while the dialog is being shown; controls draw nothing until it is visible.
    if (!IsWindowVisible(window)) ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    // Five rounds give at least 200 ms, with messages handled in between so that late paints still
    // get done.
    for (int i = 0; i < 5; ++i) {
        PumpDialog(window);
        Sleep(40);
    }
    // The client area: the frame and caption are the window manager's under Wine.
    RECT r{};
    GetClientRect(window, &r);
    // In screen coordinates the client area can be compared directly with what GetWindowRect gives
    // for the children.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;  // bottom-up, as a .bmp file stores it
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;  // no alpha byte for viewers to misread
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    // Each window prints itself at its place; children after their parents, in the dialog's order.
    RECT all{0, 0, w, h};
    FillRect(mem, &all, GetSysColorBrush(COLOR_BTNFACE));
    std::vector<HWND> order;
    // Lists a level in window order, each child followed by its own subtree. A hidden child is
    // skipped together with everything inside it.
    std::function<void(HWND)> addLevel = [&](HWND parent) {
        std::vector<HWND> level;
        for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) level.push_back(c);
        for (HWND c : level) {
            if (!(GetWindowLongPtrW(c, GWL_STYLE) & WS_VISIBLE)) continue;
            order.push_back(c);
            addLevel(c);
        }
    };
    addLevel(window);
    for (HWND c : order) {
        RECT cr{};
        GetWindowRect(c, &cr);
        POINT origin{};
        // Moves the origin so that a control drawing at 0,0 lands in its place: with the client
        // area at 100,50 a control at 130,90 prints at 30,40. Clip regions are in device units and
        // ignore this origin, hence the same subtraction below.
        SetViewportOrgEx(mem, cr.left - r.left, cr.top - r.top, &origin);
        // A control may draw its parent's background first: keep it inside its own rectangle.
        HRGN clip = CreateRectRgn(cr.left - r.left, cr.top - r.top, cr.right - r.left, cr.bottom - r.top);
        SelectClipRgn(mem, clip);
        SendMessageW(c, WM_PRINT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT | PRF_NONCLIENT);
        DrawLabelText(c, mem, cr.right - cr.left, cr.bottom - cr.top);
        SelectClipRgn(mem, nullptr);
        DeleteObject(clip);
        SetViewportOrgEx(mem, origin.x, origin.y, nullptr);
    }
    SelectObject(mem, old);
    // Drawing may still be batched; it has to be finished before the pixels are read directly
    // through `bits`.
    GdiFlush();

    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring dir(exe);
    dir = dir.substr(0, dir.find_last_of(L"\\/"));  // build\win
    dir = dir.substr(0, dir.find_last_of(L"\\/"));  // build
    dir += L"\\results";
    // Makes one level at a time, so the parent comes first. A directory that already exists just
    // makes the call fail, which does no harm.
    CreateDirectoryW(dir.c_str(), nullptr);
    dir += L"\\screens";
    CreateDirectoryW(dir.c_str(), nullptr);
    const std::wstring path = dir + L"\\" + std::wstring(name.begin(), name.end()) + L".bmp";

    // Bitmap rows are padded to four bytes: 5 pixels take 15 bytes and give (15 + 3) & ~3 = 16.
    const std::uint32_t stride = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
    const std::uint32_t imageBytes = stride * static_cast<std::uint32_t>(h);
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
    fh.bfSize = fh.bfOffBits + imageBytes;
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, &fh, sizeof(fh), &written, nullptr);
        WriteFile(file, &bi.bmiHeader, sizeof(bi.bmiHeader), &written, nullptr);
        WriteFile(file, bits, imageBytes, &written, nullptr);
        CloseHandle(file);
    }
    // The pixels belong to the bitmap, so it is deleted only after the file has been written.
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

}  // namespace qv::test
