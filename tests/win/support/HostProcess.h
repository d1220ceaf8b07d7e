// Programs run from a test: the administrator's program as its own process, and tools of the host
// system (xdotool, ImageMagick) reached through Wine's Z: drive; and where screenshots go.
#pragma once

#include <windows.h>

#include <string>

#include "base/win/WinStr.h"
#include "platform/win/Helper_win.h"
#include "support/PrefixState.h"

namespace qv::test {

// Runs a command line and waits for it; true when it ended with exit code 0.
inline bool RunHostTool(std::wstring commandLine) {
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    WaitForSingleObject(pi.hProcess, 20000);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code == 0;
}

// build/results/screens as a host path (the test program runs in build\win).
inline std::wstring ScreensFolder() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring path = exe;
    path.resize(path.find_last_of(L'\\'));
    path.resize(path.find_last_of(L'\\'));
    std::wstring out;
    for (wchar_t c : path.substr(2)) out += c == L'\\' ? L'/' : c;
    return out + L"/results/screens";
}

// The screen, or the part `crop` ("WxH+X+Y") of it, into build/results/screens/<name>.
inline void ScreenToFile(const std::wstring& name, const std::wstring& crop = {}) {
    const std::wstring folder = ScreensFolder();
    RunHostTool(L"/bin/mkdir -p " + folder);
    RunHostTool(L"/usr/bin/import -window root " + (crop.empty() ? L"" : L"-crop " + crop + L" ") + folder +
                L"/" + name);
}

// Starts Quorva64.exe of the build as its own process.
inline bool StartProgram(PrefixState& prefix, PROCESS_INFORMATION& pi) {
    const std::u16string exe = prefix.InFolder(WinSystemFolders().ProgramFolder(), u"Quorva64.exe");
    std::u16string cmd = u"\"" + exe + u"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    return CreateProcessW(W(exe), reinterpret_cast<wchar_t*>(&cmd[0]), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &si, &pi) != 0;
}

}  // namespace qv::test
