// The splash screen on its own thread, the About command by the keys held, and the splash at
// start-up.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/win/AdminApp_win.h"
#include "base/win/WinStr.h"
#include "mainwnd/win/MainFrame_win.h"
#include "res/resource.h"
#include "splash/win/AboutBox_win.h"
#include "splash/win/Splash_win.h"
#include "support/DialogInput.h"
#include "support/DialogScript.h"
#include "support/HostProcess.h"
#include "support/PrefixState.h"

namespace qv::test {
namespace {

// Polls `ready` up to 15 seconds; the splash lives on another thread.
bool Eventually(const std::function<bool()>& ready) {
    for (int i = 0; i < 300; ++i) {
        if (ready()) return true;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(50);
    }
    return ready();
}

// Holds the modifier keys in this thread's keyboard state, as GetKeyState reads them.
class HeldKeys {
public:
    HeldKeys(bool ctrl, bool shift, bool alt) {
        GetKeyboardState(saved_);
        BYTE state[256];
        GetKeyboardState(state);
        state[VK_CONTROL] = ctrl ? 0x80 : 0;
        state[VK_SHIFT] = shift ? 0x80 : 0;
        state[VK_MENU] = alt ? 0x80 : 0;
        SetKeyboardState(state);
    }
    ~HeldKeys() { SetKeyboardState(saved_); }

private:
    BYTE saved_[256];
};

HWND ShownSplash(SplashScreen& splash) {
    HWND window = nullptr;
    Eventually([&] { return (window = splash.Window()) != nullptr && IsWindowVisible(window); });
    return window;
}

TEST(Splash, APictureWindowOfItsOwnThreadPaintedWhileThisThreadIsBusy) {
    SplashScreen splash;
    splash.Show(IDB_SPLASH);
    EXPECT_TRUE(splash.IsShown());
    HWND window = ShownSplash(splash);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(GetWindowThreadProcessId(window, nullptr), GetCurrentThreadId());
    RECT r{};
    GetWindowRect(window, &r);
    EXPECT_EQ(r.right - r.left, 340);
    EXPECT_EQ(r.bottom - r.top, 190);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR ex = GetWindowLongPtrW(window, GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW) << "no taskbar button";

    // This thread blocks without handling a message while another asks the splash to repaint and
    // reads the picture's gold shield back from the screen.
    struct Probe {
        HWND window;
        RECT at;
        bool painted = false;
    } shared{window, r};
    HANDLE helper = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto& probe = *static_cast<Probe*>(p);
            InvalidateRect(probe.window, nullptr, TRUE);
            for (int i = 0; i < 200 && !probe.painted; ++i) {
                RECT update{};
                if (!GetUpdateRect(probe.window, &update, FALSE)) {
                    HDC screen = GetDC(nullptr);
                    const COLORREF c = GetPixel(screen, probe.at.left + 90, probe.at.top + 60);
                    ReleaseDC(nullptr, screen);
                    probe.painted = GetRValue(c) > 0xD0 && GetGValue(c) > 0xA0 && GetBValue(c) < 0x80;
                }
                if (!probe.painted) Sleep(50);
            }
            return 0;
        },
        &shared, 0, nullptr);
    ASSERT_NE(helper, nullptr);
    WaitForSingleObject(helper, 30000);
    CloseHandle(helper);
    EXPECT_TRUE(shared.painted) << "the splash repaints while the main thread is busy";
    RECT now{};
    GetWindowRect(window, &now);
    ScreenToFile(L"splash.png", std::to_wstring(now.right - now.left) + L"x" +
                                    std::to_wstring(now.bottom - now.top) + L"+" + std::to_wstring(now.left) +
                                    L"+" + std::to_wstring(now.top));

    // Alt+F4 and any other close request of its own are ignored.
    PostMessageW(window, WM_SYSKEYDOWN, VK_F4, 1 << 29);
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(splash.IsShown());

    // A click closes it.
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_TRUE(Eventually([&] { return !IsWindow(window) && !splash.IsShown(); }));
}

TEST(Splash, TheProgramAndTheTimerCloseIt) {
    SplashScreen splash;
    splash.Show(IDB_SPLASH);
    HWND window = ShownSplash(splash);
    ASSERT_NE(window, nullptr);
    splash.Close();
    EXPECT_FALSE(IsWindow(window)) << "gone when Close returns";
    EXPECT_FALSE(splash.IsShown());
    splash.Close();  // nothing left to close

    splash.Show(IDB_SPLASH);
    window = ShownSplash(splash);
    ASSERT_NE(window, nullptr);
    const ULONGLONG shown = GetTickCount64();
    EXPECT_TRUE(Eventually([&] { return !IsWindow(window) && !splash.IsShown(); })) << "the 5-second timer";
    // Five seconds after it showed, not one or ten (the polling adds up to a tenth of a second).
    const ULONGLONG after = GetTickCount64() - shown;
    EXPECT_GE(after, SplashScreen::kTimerMs - 100);
    EXPECT_LE(after, SplashScreen::kTimerMs + 1500);

    // A splash that closed itself is shown again, and its object goes without waiting for it.
    splash.Show(IDB_SPLASH);
    ASSERT_NE(ShownSplash(splash), nullptr);
    PostMessageW(splash.Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_TRUE(Eventually([&] { return !splash.IsShown(); }));
}

TEST(Splash, WithoutItsPictureNoWindowAppears) {
    SplashScreen splash;
    splash.Show(IDB_SPLASH + 1000);
    EXPECT_TRUE(Eventually([&] { return !splash.IsShown(); }));
    EXPECT_EQ(splash.Window(), nullptr);
}

TEST(AboutCommand, SomeModifierKeysToggleTheSplash) {
    SplashScreen splash;
    {
        HeldKeys keys(false, true, false);
        OnAboutCommand(nullptr, splash, IDB_SPLASH);
    }
    EXPECT_TRUE(splash.IsShown());
    ASSERT_NE(ShownSplash(splash), nullptr);
    {
        HeldKeys keys(true, false, true);
        OnAboutCommand(nullptr, splash, IDB_SPLASH);
    }
    EXPECT_FALSE(splash.IsShown());
    EXPECT_EQ(splash.Window(), nullptr);
}

TEST(AboutCommand, NoKeyShowsTheAboutBoxAndAllThreeTheCopyright) {
    SplashScreen splash;
    DialogScript script;
    script.Then([](HWND d) {
        EXPECT_EQ(WindowText(d), u"About Quorvane");
        EXPECT_EQ(DialogScript::Text(d, IDC_ABOUT_VERSION).rfind(u"Version ", 0), 0u);
        SaveScreenshot(d, "about");
        DialogScript::Click(d, IDOK);
    });
    script.Then([](HWND d) {
        EXPECT_NE(DialogScript::Text(d, IDC_COPYRIGHT_TEXT).find(u"Copyright"), std::u16string::npos);
        DialogScript::Click(d, IDOK);
    });
    {
        HeldKeys keys(false, false, false);
        OnAboutCommand(nullptr, splash, IDB_SPLASH);
    }
    {
        HeldKeys keys(true, true, true);
        OnAboutCommand(nullptr, splash, IDB_SPLASH);
    }
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.unscripted, 0);
    EXPECT_FALSE(splash.IsShown());
}

// Start-up with "Show 'Splash Screen' at startup" on shows the splash and closes it once the
// document is open; with it off no splash starts.
class SplashAtStartup : public ::testing::TestWithParam<bool> {};

TEST_P(SplashAtStartup, StartedByTheOptionAndClosedByTheEndOfStartup) {
    PrefixState prefix;
    prefix.RunBefore();
    AppOpts opts;
    opts.Load(prefix.Registry(), RegRoot::CurrentUser, u"Software\\Tessmark\\Quorvane");
    opts.appOptions.Set(AppOpt::ShowSplash, GetParam());
    opts.Save(prefix.Registry(), RegRoot::CurrentUser, u"Software\\Tessmark\\Quorvane");
    DialogScript gate;
    gate.Then(TypeMasterPassword());
    auto app = std::make_unique<CAdminApp>();
    int started = 0, closed = 0;
    auto start = app->startSplash;
    auto close = app->closeSplash;
    app->startSplash = [&] {
        ++started;
        start();
    };
    app->closeSplash = [&] {
        ++closed;
        close();
    };
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(started, GetParam() ? 1 : 0);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(FindWindowW(SplashScreen::kClassName, nullptr), nullptr) << "closed at the end of start-up";
    // The exit questions close a splash first.
    {
        HeldKeys keys(false, true, false);
        SendMessageW(app->Frame()->Hwnd(), WM_COMMAND, ID_APP_ABOUT, 0);
    }
    closed = 0;
    SendMessageW(app->Frame()->Hwnd(), WM_CLOSE, 0, 0);
    EXPECT_GE(closed, 1);
    EXPECT_EQ(FindWindowW(SplashScreen::kClassName, nullptr), nullptr);
    app->ExitInstance();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

INSTANTIATE_TEST_SUITE_P(OptionOnOrOff, SplashAtStartup, ::testing::Bool());

}  // namespace
}  // namespace qv::test
