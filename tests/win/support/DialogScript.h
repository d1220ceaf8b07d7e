// Answers modal dialogs and message boxes from a script while the code under test runs its modal
// loop. A CBT hook sees each new dialog window activate; a zero-delay timer on that window then runs
// the next scripted step from inside the modal loop. A dialog nobody scripted is recorded and
// cancelled, so a test cannot hang on it.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qv::test {

class DialogScript {
public:
    using Step = std::function<void(HWND dialog)>;

    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    void Then(Step step) { steps_.push_back(std::move(step)); }

    // Captions and texts of every dialog seen, in order; unscripted ones are marked.
    std::vector<std::u16string> seen;
    int unscripted = 0;
    bool Done() const { return steps_.empty(); }

    // Helpers for steps.
    static std::u16string Text(HWND dialog, int controlId);
    static std::u16string MessageText(HWND messageBox) { return Text(messageBox, 0xFFFF); }
    static void SetText(HWND dialog, int controlId, const std::u16string& text);
    // Clicks a button as the user would: the command arrives after the step returns.
    static void Click(HWND dialog, int controlId);

private:
    static LRESULT CALLBACK CbtProc(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK TimerProc(HWND hwnd, UINT, UINT_PTR id, DWORD);

    HHOOK hook_ = nullptr;
    std::deque<Step> steps_;
    std::set<HWND> known_;
};

}  // namespace qv::test
