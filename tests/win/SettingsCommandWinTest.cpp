// The Settings command in the running program, with a dialog that answers as a script says: what
// it stores, what it hands to the driver, and whom it tells.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "platform/Driver.h"
#include "platform/win/CoreServices_win.h"
#include "res/resource.h"
#include "support/AppFixture.h"

namespace qv::test {
namespace {

// A window of the given class that records the "TessmarkMessage" codes it receives.
class Listener {
public:
    // The window is a plain hidden overlapped one: it exists to be found by its class name and to
    // receive messages.
    explicit Listener(const wchar_t* className) : className_(className) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = className_;
        RegisterClassW(&wc);
        hwnd_ = CreateWindowW(className_, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
        // Messages sent while the window is being created reach Proc with the user data still
        // zero. Proc reads that pointer for TessmarkMessage() and nothing else, so it has to be
        // stored before anyone sends that message.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~Listener() {
        // The window goes first, because Windows refuses to unregister a class that still has a
        // window.
        DestroyWindow(hwnd_);
        UnregisterClassW(className_, GetModuleHandleW(nullptr));
    }
    std::vector<WPARAM> codes;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == TessmarkMessage()) {
            reinterpret_cast<Listener*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))->codes.push_back(wParam);
            return 1;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    // Kept as a pointer, not a copy: the string must outlive the Listener, whose destructor passes
    // it on once more.
    const wchar_t* className_;
    HWND hwnd_ = nullptr;
};

using SettingsCommand = AppFixture;

TEST_F(SettingsCommand, OkStoresTheFieldsAndTellsTheDriverTheMonitorAndTheTaskbarIcon) {
    Listener monitor(kMonitorWindowClass);
    Listener icon(kTaskbarIconWindowClass);
    SettingsDialogFields shown;
    // The script copies the fields before it edits them, so `shown` holds what the command passed
    // in. Its return value plays the button: true for OK, false for Cancel.
    app->runSettingsDialog = [&shown](SettingsDialogFields& f) {
        shown = f;
        f.shellMenuCommands = true;
        f.rememberPassword = true;
        f.passwordMemory = 25;
        f.autoLockOnClose = true;
        f.fullPathInTitle = !f.fullPathInTitle;
        return true;
    };
    const bool fullPathBefore = app->Options().appOptions.IsOn(AppOpt::FullPathInTitle);
    Command(ID_SETTINGS);
    EXPECT_FALSE(shown.shellMenuCommands) << "not installed yet";
    // The script flips this option instead of setting it, so the check proves a change whatever
    // the starting value was.
    EXPECT_EQ(app->Options().appOptions.IsOn(AppOpt::FullPathInTitle), !fullPathBefore);
    EXPECT_TRUE(app->Options().shellOptions.IsOn(ShellOpt::ShellMenuCommands));
    EXPECT_TRUE(app->Driver().ProcessCtxMenu(SimDriver::ShellMenuQuery, false));
    EXPECT_EQ(app->Driver().ReadValue(DriverValue::PasswordMemory), 25u);
    // Comparing the whole list also fails on a second message, not just on a wrong code.
    EXPECT_EQ(monitor.codes, std::vector<WPARAM>{71});
    EXPECT_EQ(icon.codes, std::vector<WPARAM>{71});
    RegKey keyMonitor(app->Registry(), kDriverRoot, std::u16string(kKeyMonitorKey));
    std::uint32_t autoLock = 0;
    ASSERT_TRUE(keyMonitor.Open(false));
    EXPECT_TRUE(keyMonitor.ReadDword(u"AutoLock", autoLock));
    EXPECT_EQ(autoLock, 1u);

    // The next run shows the shortcut-menu commands as installed; Cancel changes nothing.
    app->runSettingsDialog = [&shown](SettingsDialogFields& f) {
        shown = f;
        f.passwordMemory = 99;
        return false;
    };
    Command(ID_SETTINGS);
    EXPECT_TRUE(shown.shellMenuCommands);
    // The script wrote 99 into the fields and returned false, so the driver must still hold the 25
    // of the first run.
    EXPECT_EQ(app->Driver().ReadValue(DriverValue::PasswordMemory), 25u);
    EXPECT_EQ(monitor.codes.size(), 1u);
    app->Driver().ProcessCtxMenu(SimDriver::ShellMenuSet, false);
}

}  // namespace
}  // namespace qv::test
