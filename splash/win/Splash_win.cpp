/*
 * Runs a splash picture in a topmost window on a thread of its own, and loads and draws that
 * picture. Show starts the thread; Run builds the window, signals `ready` and pumps messages until
 * the window is destroyed. Close can come from another thread or, through the timer or a click,
 * from the splash thread itself, and the two cases end differently because a thread can't wait for
 * itself. The mutex guards the handles and the generation number, which decides whether Close or
 * Run disposes of them.
 */
#include "splash/win/Splash_win.h"

#include <cstring>
#include <memory>
#include <utility>

namespace qv {
namespace {

// The program asks the window to close: the next close request is honoured.
constexpr UINT kAllowClose = WM_APP + 1;
constexpr UINT_PTR kTimerId = 1;

// The splash window: its picture and palette, whether the program asked it to close, its timer.
struct CSplashWndEx {
    SplashScreen* owner = nullptr;
    const CDIB* dib = nullptr;
    const CDIBPal* palette = nullptr;
    bool closeRequested = false;  // set only when the program asks
    UINT_PTR timer = 0;
};

// What the splash thread starts with.
struct CSplashThread {
    SplashScreen* owner;
    unsigned pictureId;
    std::uintptr_t generation;
    HANDLE ready;
};

// Runs for each splash that has a picture, but the static makes the registration happen once per
// process. The class starts with DefWindowProcW; Run puts in the real procedure after the window
// has its state.
void RegisterSplashClass() {
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = SplashScreen::kClassName;
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
}

// Maps the palette's colours into the system palette, then repaints if any mapping changed. In the
// background case it repaints regardless, since another window's change may have altered the
// colours already on screen.
void RealizeIn(HWND hwnd, HPALETTE palette, bool background) {
    HDC dc = GetDC(hwnd);
    HPALETTE old = SelectPalette(dc, palette, background ? TRUE : FALSE);
    const UINT changed = RealizePalette(dc);
    SelectPalette(dc, old, FALSE);
    ReleaseDC(hwnd, dc);
    if (changed || background) InvalidateRect(hwnd, nullptr, FALSE);
}

}  // namespace

// The members are assigned only after the layout is accepted, so a failed load leaves the previous
// picture in place.
bool CDIB::Load(HINSTANCE instance, unsigned resourceId) {
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(resourceId), L"DIB");
    if (!found) return false;
    HGLOBAL handle = LoadResource(instance, found);
    const DWORD size = SizeofResource(instance, found);
    const void* data = handle ? LockResource(handle) : nullptr;
    if (!data || size == 0) return false;
    std::vector<std::uint8_t> bytes(size);
    std::memcpy(bytes.data(), data, size);
    std::optional<DibLayout> layout = ReadDibLayout(bytes);
    if (!layout) return false;
    bytes_ = std::move(bytes);
    layout_ = std::move(layout);
    return true;
}

int CDIB::Height() const {
    if (!layout_) return 0;
    // Negating can't overflow, because ReadDibLayout keeps the height within 16384 either way.
    return layout_->height < 0 ? -layout_->height : layout_->height;
}

void CDIB::Draw(HDC dc, int x, int y) const {
    if (!layout_) return;
    // The header is passed as stored, so a negative height there tells the drawing call that the
    // rows run top-down, while the sizes given as arguments are positive.
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes_.data() + layout_->infoOffset);
    StretchDIBits(dc, x, y, Width(), Height(), 0, 0, Width(), Height(), bytes_.data() + layout_->bitsOffset,
                  info, DIB_RGB_COLORS, SRCCOPY);
}

CDIBPal::~CDIBPal() {
    if (palette_) DeleteObject(palette_);
}

// Fails for 24 and 32-bit pictures, whose layout has no colours; Run then leaves the palette
// pointer null and the window draws without one.
bool CDIBPal::Create(const CDIB& dib) {
    if (!dib.Loaded() || dib.Layout().colours.empty()) return false;
    const auto& colours = dib.Layout().colours;
    // LOGPALETTE already holds one entry, so the buffer has room for one more than is needed.
    std::vector<std::uint8_t> buffer(sizeof(LOGPALETTE) + colours.size() * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i)
        lp->palPalEntry[i] = PALETTEENTRY{colours[i].red, colours[i].green, colours[i].blue, 0};
    palette_ = CreatePalette(lp);
    return palette_ != nullptr;
}

SplashScreen::~SplashScreen() {
    Close();
    // A splash thread that was let go of may still be on its way out through this object.
    JoinEnded();
}

// The handle is taken out under the mutex but waited for outside it, because the ending thread
// locks the same mutex at the end of Run. The thread id check keeps the splash thread from waiting
// for itself.
void SplashScreen::JoinEnded() {
    HANDLE ended = nullptr;
    {
        std::lock_guard lock(mutex_);
        ended = std::exchange(ended_, nullptr);
    }
    if (!ended) return;
    if (GetThreadId(ended) != GetCurrentThreadId()) WaitForSingleObject(ended, INFINITE);
    CloseHandle(ended);
}

void SplashScreen::LetGo(HANDLE thread) {
    // Called with the mutex held: the thread is joined later, never left unjoined.
    if (HANDLE older = std::exchange(ended_, thread)) {
        // Only a thread that has left its loop is let go of; the older one is past this object.
        WaitForSingleObject(older, INFINITE);
        CloseHandle(older);
    }
}

// True from the moment Show has started the thread, which can be before the window exists.
bool SplashScreen::IsShown() const {
    std::lock_guard lock(mutex_);
    return thread_ != nullptr;
}

void SplashScreen::Show(unsigned pictureId) {
    // The thread of a splash that closed itself is gone before another one starts.
    JoinEnded();
    std::lock_guard lock(mutex_);
    if (thread_) return;
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The new generation number ties this thread to this call. If Show makes it 1 and Close then
    // makes it 2, Run still holds 1 and leaves the handles to Close.
    auto start = std::make_unique<CSplashThread>(CSplashThread{this, pictureId, ++generation_, ready});
    HANDLE thread =
        CreateThread(nullptr, 0, &SplashScreen::ThreadMain, start.get(), CREATE_SUSPENDED, nullptr);
    if (!thread) {
        CloseHandle(ready);
        return;
    }
    // ThreadMain owns the start data from here and frees it.
    start.release();
    thread_ = thread;
    ready_ = ready;
    ResumeThread(thread);
}

// Taking the handles under the mutex makes one caller responsible for the shutdown; a second call
// finds thread_ null and returns. The rest runs unlocked, since the sends below wait for the
// splash thread, which may itself need the mutex to handle a click.
void SplashScreen::Close() {
    HANDLE thread = nullptr;
    HANDLE ready = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (!thread_) return;
        thread = thread_;
        ready = ready_;
        thread_ = nullptr;
        ready_ = nullptr;
        ++generation_;
    }
    const bool own = GetCurrentThreadId() == GetThreadId(thread);
    // A splash that is still starting gets its window first.
    if (!own) WaitForSingleObject(ready, 10000);
    if (mainWindow_)
        if (HWND main = mainWindow_()) SetForegroundWindow(main);
    if (HWND window = window_.load()) {
        // The order matters: WndProc ignores WM_CLOSE until this message has set closeRequested.
        SendMessageW(window, kAllowClose, 0, 0);
        SendMessageW(window, WM_CLOSE, 0, 0);
    }
    CloseHandle(ready);
    if (own) {
        // The splash closes itself from its own thread, which still has to leave Run.
        std::lock_guard lock(mutex_);
        LetGo(thread);
        return;
    }
    // Once this returns, Run has finished with this object and with the picture on its stack.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

DWORD WINAPI SplashScreen::ThreadMain(LPVOID param) {
    std::unique_ptr<CSplashThread> start(static_cast<CSplashThread*>(param));
    start->owner->Run(start->pictureId, start->generation, start->ready);
    return 0;
}

void SplashScreen::Run(unsigned pictureId, std::uintptr_t generation, HANDLE ready) {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    // The window procedure reaches these three locals through the window's user data, so they have
    // to outlive the message loop.
    CDIB dib;
    CDIBPal palette;
    CSplashWndEx state;
    HWND window = nullptr;
    if (dib.Load(GetModuleHandleW(nullptr), pictureId)) {
        state.owner = this;
        state.dib = &dib;
        if (palette.Create(dib)) state.palette = &palette;
        RegisterSplashClass();
        window =
            CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, 0, 0, dib.Width(),
                            dib.Height(), nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    if (window) {
        // The state goes in before the procedure that reads it.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SplashScreen::WndProc));
        // Centred on the screen; the 5-second timer unless Ctrl is held now.
        RECT area{};
        // The work area leaves out the taskbar. In one from 0 to 1920, a picture 400 wide is
        // placed at 760.
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        SetWindowPos(window, HWND_TOPMOST, area.left + (area.right - area.left - dib.Width()) / 2,
                     area.top + (area.bottom - area.top - dib.Height()) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        if ((GetAsyncKeyState(VK_CONTROL) & 0x8000) == 0)
            state.timer = SetTimer(window, kTimerId, kTimerMs, nullptr);
        UpdateWindow(window);
        // Stored before `ready` is signalled, so a Close that was waiting for the event finds the
        // window.
        window_.store(window);
    }
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    SetEvent(ready);
    if (window) {
        MSG msg;
        // PostQuitMessage in WM_DESTROY makes GetMessageW return 0; an error gives -1 and ends the
        // loop too.
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    HWND expected = window;
    // Clears the handle only if it is still this thread's window.
    window_.compare_exchange_strong(expected, nullptr);
    // A splash that ended by itself (no picture, or its window gone) is no longer shown.
    std::lock_guard lock(mutex_);
    // A matching generation means no Close has claimed the handles, so this thread hands over its
    // own handle to be joined later.
    if (generation_ == generation && thread_) {
        LetGo(std::exchange(thread_, nullptr));
        CloseHandle(std::exchange(ready_, nullptr));
    }
}

LRESULT CALLBACK SplashScreen::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<CSplashWndEx*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!state) return DefWindowProcW(hwnd, msg, wParam, lParam);
    HPALETTE palette = state->palette ? state->palette->Handle() : nullptr;
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            HPALETTE old = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
            if (palette) RealizePalette(dc);
            state->dib->Draw(dc, 0, 0);
            if (old) SelectPalette(dc, old, FALSE);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            // Reports the background as erased, which avoids flicker; the picture covers the whole
            // window.
            return 1;
        case WM_TIMER:
        case WM_LBUTTONDOWN:
            // This is Close on the splash thread: the window is destroyed inside the call, and the
            // loop in Run ends afterwards.
            state->owner->Close();
            return 0;
        case kAllowClose:
            state->closeRequested = true;
            return 0;
        case WM_CLOSE:
            // Only the program closes the splash; Alt+F4 and the like are ignored.
            if (state->closeRequested) DestroyWindow(hwnd);
            return 0;
        case WM_DESTROY:
            if (state->timer) KillTimer(hwnd, state->timer);
            state->timer = 0;
            PostQuitMessage(0);
            return 0;
        case WM_QUERYNEWPALETTE:
            if (!palette) return FALSE;
            RealizeIn(hwnd, palette, false);
            return TRUE;
        case WM_PALETTECHANGED:
            // The window that caused the change gets this message as well; answering its own would
            // set off realizing again and again.
            if (palette && reinterpret_cast<HWND>(wParam) != hwnd) RealizeIn(hwnd, palette, true);
            return 0;
        default:
            return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

}  // namespace qv
