// The core library's start-up services on Win32: the single-instance object, finding and
// activating a running instance, elevation, the message filter, the registered message, the
// restart of Windows and the update check.
#pragma once

#include <windows.h>

#include <string>

#include "platform/AppOpts.h"

namespace qv {

// The window property that marks a dialog of ours by its resource id, so that a second start can
// find it (ActivatePrevDlg).
inline constexpr const wchar_t* kDialogIdProperty = L"Tessmark.DialogId";

// The single-instance object: a named mutex held for the application object's lifetime.
class AppInstance {
public:
    AppInstance(HINSTANCE module, const std::u16string& name);
    ~AppInstance();
    AppInstance(const AppInstance&) = delete;
    AppInstance& operator=(const AppInstance&) = delete;
    // True when no other process held the name when this object was created.
    bool IsFirst() const { return first_; }
    HINSTANCE Module() const { return module_; }

private:
    HINSTANCE module_;
    HANDLE mutex_ = nullptr;
    bool first_ = false;
};

// "TessmarkMessage", registered on first use.
UINT TessmarkMessage();

// Finds a main window of `className` that belongs to another process, and asks it to come to the
// front (the registered message, type 3). True when one was found.
bool ActivatePrevWnd(const wchar_t* className);
// Finds a dialog of another process marked with `dialogId` and brings it to the front.
bool ActivatePrevDlg(unsigned dialogId);
// What the running instance does with the request of a second start: restores and activates its
// main window. Returns non-zero when done.
LRESULT OnActivatePreviousInstance(int type, HWND mainWindow, UINT message, WPARAM wParam, LPARAM lParam);

// A member of the Administrators or Power Users group with that membership in effect.
bool IsPowerUser();
// Starts the program again with the administrator's rights ("runas"), passing `arguments`.
bool RunSatelliteFileElevated(HWND owner, const std::u16string& programName, const std::u16string& arguments);
// The arguments of this process's command line, without the program's own name.
std::u16string ProcessArguments();

bool MyChangeWindowMessageFilter(UINT message, bool allow);
bool SetAppUserModelId(const std::u16string& id);

// The windows of the protection monitor and of its taskbar icon, when they run; null otherwise.
inline constexpr const wchar_t* kMonitorWindowClass = L"QuorvaMonitor32";
inline constexpr const wchar_t* kTaskbarIconWindowClass = L"QuorvaTrayIcon32";
HWND FindMonitor();
HWND GetTB_Icon();
// Sends "TessmarkMessage" with `code` and `value` to `window` (nothing when it is null); waits at
// most a few seconds for a window that hangs. True when the window took the message.
bool SendMyCompanyMsg(HWND window, WPARAM code, LPARAM value);

// Restarts (`restart`) or shuts down Windows.
bool DoFastExitWin(bool restart);

// There is no update service to reach: the check never takes over the start and never reports an
// update.
inline int CheckForUpdates(HWND /*owner*/) {
    return 0;
}
inline void GetCheck4UpdatesSettings(const AppOpts& opts, bool& enabled, std::uint32_t& frequency) {
    enabled = opts.updateCheck;
    frequency = opts.updateFrequency;
}
inline void SetCheck4UpdatesSettings(AppOpts& opts, bool enabled, std::uint32_t frequency) {
    opts.updateCheck = enabled;
    if (frequency <= 3) opts.updateFrequency = frequency;
}

}  // namespace qv
