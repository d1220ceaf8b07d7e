// qvc.exe started from a test as its own process, beside win_tests.exe, with its output read back
// through pipes.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace qv::test {

// Looks beside the running test program first, then in its `cli` subfolder; an empty result means
// neither holds the file. The error_code overload makes a failed look-up count as not found
// instead of throwing.
inline std::wstring QvcPath() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::filesystem::path dir = std::filesystem::path(self).parent_path();
    for (const std::filesystem::path& p : {dir / L"qvc.exe", dir / L"cli" / L"qvc.exe"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p.wstring();
    }
    return {};
}

// When the process could not be started, exitCode keeps 0xFFFFFFFF and err holds the reason in
// place of the program's own output.
struct QvcRun {
    DWORD exitCode = 0xFFFFFFFF;
    std::string out;
    std::string err;
};

inline std::wstring Quoted(const std::wstring& arg) {
    return L"\"" + arg + L"\"";  // the paths used here hold no quote and end in no backslash
}

// Reads until the pipe's last write end is closed, which makes ReadFile fail.
inline void Drain(HANDLE pipe, std::string& into) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof(buffer), &got, nullptr) && got > 0) into.append(buffer, got);
}

// Starts qvc.exe with these arguments, stdout and stderr on pipes; waits at most 30 s.
inline QvcRun RunQvc(const std::vector<std::wstring>& args) {
    QvcRun run;
    const std::wstring exe = QvcPath();
    if (exe.empty()) {
        run.err = "qvc.exe not found beside win_tests.exe";
        return run;
    }
    std::wstring commandLine = Quoted(exe);
    for (const std::wstring& a : args) commandLine += L" " + Quoted(a);

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0) || !CreatePipe(&errRead, &errWrite, &inherit, 0)) {
        run.err = "no pipe";
        return run;
    }
    // The child must inherit only the write ends; the read ends stay with the test.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);

    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = input;
    si.hStdOutput = outWrite;
    si.hStdError = errWrite;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, so it gets a mutable, terminated copy.
    std::vector<wchar_t> mutableLine(commandLine.begin(), commandLine.end());
    mutableLine.push_back(L'\0');
    const BOOL started = CreateProcessW(exe.c_str(), mutableLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
    // The parent's copies of the write ends have to go before reading starts: while one is open,
    // the pipes never report their end and Drain would not return.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
    if (!started) {
        CloseHandle(outRead);
        CloseHandle(errRead);
        run.err = "CreateProcessW failed";
        return run;
    }
    // Both pipes are emptied at the same time. Read one after the other, a child that filled the
    // second pipe would block on it while the test still waited for the first to end.
    std::thread outReader(Drain, outRead, std::ref(run.out));
    Drain(errRead, run.err);
    outReader.join();
    // A process still running after the wait is ended with code 99.
    if (WaitForSingleObject(pi.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
    GetExitCodeProcess(pi.hProcess, &run.exitCode);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    CloseHandle(outRead);
    CloseHandle(errRead);
    return run;
}

}  // namespace qv::test
