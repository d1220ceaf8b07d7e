// Quorva64.exe as its own process, for the end-to-end tests and the start-up benchmark: started
// from the prefix's program folder, its master-password gate answered, its main window found, and
// closed again with every closing question answered No.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/PrefixState.h"

namespace qv::test {

// Waits up to `ms` for `ready`, polling every `pollMs` milliseconds.
bool WaitFor(const std::function<bool()>& ready, int ms = 15000, int pollMs = 50);

// A visible top-level window of window class `cls` that belongs to `process`; none when there is
// none.
HWND VisibleWindowOf(DWORD process, const wchar_t* cls);

class ProgramProcess {
public:
    // Starts the program (`arguments` after its quoted path) from `exe`, by default the one beside
    // the tests; Started() tells whether it runs.
    explicit ProgramProcess(PrefixState& prefix, const std::wstring& arguments = L"",
                            const std::u16string& exe = {});
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool Started() const { return started_; }
    HANDLE Process() const { return pi_.hProcess; }
    DWORD Id() const { return pi_.dwProcessId; }

    // The master-password gate once it shows with its buttons; none after `ms`.
    HWND WaitForGate(int ms = 15000, int pollMs = 50);
    // Types the test's master password into the gate and confirms it.
    static void AnswerGate(HWND gate);
    // The main window once it shows a view and has answered a message (start-up is over).
    HWND WaitForMainWindow(int ms = 15000, int pollMs = 50);
    // Closes the main window and answers the closing questions with No (save, protect at exit);
    // true once the process has ended.
    bool Close(HWND main);

private:
    PROCESS_INFORMATION pi_{};
    bool started_ = false;
};

}  // namespace qv::test
