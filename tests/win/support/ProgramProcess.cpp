/*
 * Drives the program from outside, as a user would: it starts the process, polls the desktop for
 * its windows and sends them messages. The process id from CreateProcessW ties the steps together,
 * since each window search accepts only windows of that process. A run goes from the constructor
 * through the gate and its answer to the main window and Close; the destructor ends whatever is
 * still running.
 */
#include "support/ProgramProcess.h"

#include "base/win/WinStr.h"
#include "platform/win/Helper_win.h"
#include "res/resource.h"

namespace qv::test {

// The count adds up only the sleeps, not the time `ready` takes, so `pollMs` must be above 0. With
// 15000 and 50 that makes 300 polls, plus a last one after the final sleep.
bool WaitFor(const std::function<bool()>& ready, int ms, int pollMs) {
    for (int waited = 0; waited < ms; waited += pollMs) {
        if (ready()) return true;
        Sleep(static_cast<DWORD>(pollMs));
    }
    return ready();
}

HWND VisibleWindowOf(DWORD process, const wchar_t* cls) {
    struct Found {
        DWORD process;
        const wchar_t* cls;
        HWND hwnd = nullptr;
    } f{process, cls};
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            auto* found = reinterpret_cast<Found*>(p);
            DWORD pid = 0;
            GetWindowThreadProcessId(h, &pid);
            wchar_t name[64] = {};
            GetClassNameW(h, name, 64);
            if (pid == found->process && IsWindowVisible(h) && lstrcmpW(name, found->cls) == 0) {
                // Returning FALSE stops the enumeration at the first match.
                found->hwnd = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&f));
    return f.hwnd;
}

ProgramProcess::ProgramProcess(PrefixState& prefix, const std::wstring& arguments,
                               const std::u16string& program) {
    const std::u16string exe =
        program.empty() ? prefix.InFolder(WinSystemFolders().ProgramFolder(), u"Quorva64.exe") : program;
    std::wstring cmd = L"\"" + std::wstring(W(exe)) + L"\"";
    if (!arguments.empty()) cmd += L" " + arguments;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    started_ =
        CreateProcessW(W(exe), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_) != 0;
}

ProgramProcess::~ProgramProcess() {
    if (!started_) return;
    if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
        // Termination is asynchronous, so the wait lets the process really go before the next test
        // starts.
        TerminateProcess(pi_.hProcess, 99);
        WaitForSingleObject(pi_.hProcess, 5000);
    }
    CloseHandle(pi_.hThread);
    CloseHandle(pi_.hProcess);
}

HWND ProgramProcess::WaitForGate(int ms, int pollMs) {
    HWND gate = nullptr;
    WaitFor(
        [&] {
            gate = VisibleWindowOf(pi_.dwProcessId, L"#32770");
            // A dialog without a Cancel button is not taken for the gate, so polling goes on.
            return gate && GetDlgItem(gate, IDCANCEL);
        },
        ms, pollMs);
    return gate && GetDlgItem(gate, IDCANCEL) ? gate : nullptr;
}

void ProgramProcess::AnswerGate(HWND gate) {
    // WM_SETTEXT is sent because the system copies its text across processes only for a sent
    // message. The confirmation is posted, so the test doesn't wait for the gate's handler.
    SendMessageW(GetDlgItem(gate, IDC_PW_NEW), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(W(kTestMasterPassword)));
    PostMessageW(gate, WM_COMMAND, IDOK, 0);
}

HWND ProgramProcess::WaitForMainWindow(int ms, int pollMs) {
    HWND main = nullptr;
    WaitFor(
        [&] {
            main = VisibleWindowOf(pi_.dwProcessId, L"QuorvaMainWnd32");
            return main && FindWindowExW(main, nullptr, L"QuorvaView", nullptr);
        },
        ms, pollMs);
    // Idle: the start-up is over when the window answers.
    if (main) SendMessageW(main, WM_NULL, 0, 0);
    return main;
}

bool ProgramProcess::Close(HWND main) {
    PostMessageW(main, WM_CLOSE, 0, 0);
    for (int i = 0; i < 300; ++i) {
        if (WaitForSingleObject(pi_.hProcess, 50) == WAIT_OBJECT_0) return true;
        // A closing question keeps the process alive, so each round answers one box: No where that
        // button exists, otherwise OK. The pause gives the box time to go before the next search.
        if (HWND box = VisibleWindowOf(pi_.dwProcessId, L"#32770")) {
            PostMessageW(box, WM_COMMAND, GetDlgItem(box, IDNO) ? IDNO : IDOK, 0);
            Sleep(100);
        }
    }
    return false;
}

}  // namespace qv::test
