// The helper library's Win32 half: Windows version tests, the process token, the logged-on user,
// posting messages, and short, long and special folder paths.
#pragma once

#include <windows.h>

#include <string>

#include "platform/AccessToken.h"
#include "platform/CoreFolders.h"
#include "platform/Paths.h"
#include "platform/SystemVersion.h"

namespace qv {

WindowsVersion CurrentWindowsVersion();
bool WinNT();
bool WinNT4();
bool Win2K();
bool WinXP();
bool WinVista();
// A 32-bit process on 64-bit Windows.
bool IsWow64();

// The logged-on user's name, at most size - 1 units.
std::u16string GetCurrentUser(std::size_t size = 64);

bool PostCommand(HWND window, unsigned id, HWND control = nullptr, unsigned code = 0);
bool PostMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// OpenProcessToken and AdjustTokenPrivileges.
class WinProcessToken : public IProcessToken {
public:
    bool EnablePrivilege(std::u16string_view name) override;
};

class WinShortPaths : public IShortPaths {
public:
    bool GetShortPath(const std::u16string& longPath, std::u16string& shortPath) override;
};

class WinLongPaths : public ILongPaths {
public:
    std::u16string LongPathOf(const std::u16string& path) override;
};

// The folder of the program file `programFile`, in its long form and without a trailing backslash.
std::u16string ProgramFolderOf(const std::u16string& programFile);

class WinSystemFolders : public ISystemFolders {
public:
    std::u16string CommonAppData() const override;
    std::u16string Documents() const override;
    std::u16string ProgramFolder() const override;
    std::u16string ProgramFolderShort() const override;
    std::u16string WindowsFolder() const override;
    std::u16string SystemFolder() const override;
};

}  // namespace qv
