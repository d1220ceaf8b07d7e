// The splash screen: a picture in a window of its own thread, so that it keeps painting while the
// main thread is busy. It closes itself after 5 seconds (unless Ctrl was held when it opened) or
// on a click; any other close request is ignored unless the program asked for it.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "splash/Dib.h"

namespace qv {

// A device-independent bitmap loaded from a "DIB" resource.
class CDIB {
public:
    bool Load(HINSTANCE instance, unsigned resourceId);
    bool Loaded() const { return layout_.has_value(); }
    int Width() const { return layout_ ? layout_->width : 0; }
    int Height() const;
    const DibLayout& Layout() const { return *layout_; }
    // Draws the picture unscaled with its top left corner at (x, y).
    void Draw(HDC dc, int x, int y) const;

private:
    std::vector<std::uint8_t> bytes_;
    std::optional<DibLayout> layout_;
};

// A palette built from a picture's colour table.
class CDIBPal {
public:
    CDIBPal() = default;
    CDIBPal(const CDIBPal&) = delete;
    CDIBPal& operator=(const CDIBPal&) = delete;
    ~CDIBPal();
    bool Create(const CDIB& dib);
    HPALETTE Handle() const { return palette_; }

private:
    HPALETTE palette_ = nullptr;
};

// The running splash screen, as the application keeps it.
class SplashScreen {
public:
    static constexpr UINT kTimerMs = 5000;
    static constexpr const wchar_t* kClassName = L"QuorvaSplashWnd";

    SplashScreen() = default;
    SplashScreen(const SplashScreen&) = delete;
    SplashScreen& operator=(const SplashScreen&) = delete;
    ~SplashScreen();

    // The window brought to the foreground when the splash closes.
    void SetMainWindow(std::function<HWND()> mainWindow) { mainWindow_ = std::move(mainWindow); }
    // Starts the splash thread with the picture; nothing when one is shown already.
    void Show(unsigned pictureId);
    // Closes the splash screen and waits until its window is gone; nothing when none is shown.
    void Close();
    bool IsShown() const;
    // The splash window (0 while there is none yet or any more); for tests.
    HWND Window() const { return window_.load(); }

private:
    static DWORD WINAPI ThreadMain(LPVOID param);
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Run(unsigned pictureId, std::uintptr_t generation, HANDLE ready);
    // The handle of a splash thread that ended its window itself is kept, joinable, until the
    // next splash starts or this object goes: that thread still uses this object on its way out.
    void LetGo(HANDLE thread);
    void JoinEnded();

    mutable std::mutex mutex_;
    HANDLE thread_ = nullptr;
    HANDLE ready_ = nullptr;  // set once the splash window exists (or cannot)
    HANDLE ended_ = nullptr;  // a splash thread let go of, still to be joined
    std::uintptr_t generation_ = 0;
    std::atomic<HWND> window_{nullptr};
    std::function<HWND()> mainWindow_;
};

}  // namespace qv
