/*
 * Runs the scripted steps against dialogs as they open on the current thread. The hook only starts
 * a timer on a newly activated dialog; the timer call then records the caption and runs the next
 * step, or cancels the dialog when no step is left. Both callbacks find their script through one
 * global pointer, so the script created last gets the dialogs.
 */
#include "support/DialogScript.h"

#include "base/win/WinStr.h"

namespace qv::test {
namespace {

DialogScript* g_script = nullptr;
constexpr UINT_PTR kTimerId = 0x5157;

}  // namespace

DialogScript::DialogScript() {
    g_script = this;
    hook_ = SetWindowsHookExW(WH_CBT, &DialogScript::CbtProc, nullptr, GetCurrentThreadId());
}

DialogScript::~DialogScript() {
    if (hook_) UnhookWindowsHookEx(hook_);
    // A newer script may have taken the pointer over; then it must stay.
    if (g_script == this) g_script = nullptr;
}

std::u16string DialogScript::Text(HWND dialog, int controlId) {
    HWND control = GetDlgItem(dialog, controlId);
    return control ? WindowText(control) : std::u16string();
}

void DialogScript::SetText(HWND dialog, int controlId, const std::u16string& text) {
    SetDlgItemTextW(dialog, controlId, W(text));
}

void DialogScript::Click(HWND dialog, int controlId) {
    HWND button = GetDlgItem(dialog, controlId);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(controlId, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

LRESULT CALLBACK DialogScript::CbtProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && g_script) {
        HWND hwnd = reinterpret_cast<HWND>(wParam);
        wchar_t cls[32] = {};
        GetClassNameW(hwnd, cls, 32);
        if (lstrcmpW(cls, L"#32770") == 0 && !g_script->known_.count(hwnd)) {
            // A dialog is activated again when a box above it closes; without this record it would
            // use up a second step.
            g_script->known_.insert(hwnd);
            SetTimer(hwnd, kTimerId, 0, &DialogScript::TimerProc);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK DialogScript::TimerProc(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    KillTimer(hwnd, id);
    if (!g_script || !IsWindow(hwnd)) return;
    std::u16string caption = WindowText(hwnd);
    const std::u16string text = MessageText(hwnd);
    if (!text.empty()) caption += u": " + text;
    if (g_script->steps_.empty()) {
        ++g_script->unscripted;
        g_script->seen.push_back(u"(unscripted) " + caption);
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return;
    }
    g_script->seen.push_back(caption);
    Step step = std::move(g_script->steps_.front());
    // Removed before it runs, because a step may open another dialog whose own step then runs
    // before this one returns.
    g_script->steps_.pop_front();
    step(hwnd);
}

}  // namespace qv::test
