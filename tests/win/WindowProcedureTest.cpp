// Nothing crosses a window or dialog procedure: an exception a handler throws is shown to the user
// and the window goes on.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "base/Text.h"
#include "base/win/WinStr.h"
#include "framework/win/Dialog_win.h"
#include "framework/win/Window_win.h"
#include "support/DialogScript.h"

namespace qv::test {
namespace {

// Messages from WM_APP up are left to applications, so these do not collide with system messages.
constexpr UINT kThrowNow = WM_APP + 7;
constexpr UINT kStillThere = WM_APP + 8;

class ThrowingWindow : public Window {
public:
    bool Create() {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QvThrowingWindow";
        RegisterWindowClass(wc);
        return CreateEx(0, L"QvThrowingWindow", L"Throwing", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                        nullptr);
    }

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == kThrowNow) throw std::runtime_error("the handler failed on purpose");
        // Differs from the 0 expected after an exception, so the reply proves that this handler
        // was reached again.
        if (msg == kStillThere) return 42;
        return Window::WndProc(msg, wParam, lParam);
    }
};

class ThrowingDialog : public Dialog {
public:
    ThrowingDialog()
        : Dialog(DialogTemplateBuilder(u"Throwing", 120, 60)
                     .Control(0x80, BS_PUSHBUTTON | WS_TABSTOP, 10, 10, 50, 14, IDOK, u"OK")
                     .Build(),
                 nullptr) {}

protected:
    bool OnInitDialog() override {
        // Posted, so the exception comes out of a message fetched by a running modal loop and not
        // out of the initialisation itself.
        PostMessageW(hwnd_, kThrowNow, 0, 0);
        return Dialog::OnInitDialog();
    }
    bool OnMessage(UINT msg, WPARAM, LPARAM, INT_PTR&) override {
        if (msg == kThrowNow) throw std::logic_error("the dialog's handler failed on purpose");
        return false;
    }
};

// Makes a step that requires both the general heading and the exception's own text in one box. The
// fragment is captured by value because the step runs long after this function has returned.
DialogScript::Step ExpectError(std::u16string fragment) {
    return [fragment](HWND box) {
        const std::u16string text = DialogScript::MessageText(box);
        EXPECT_NE(text.find(u"Internal application error."), std::u16string::npos) << ToUtf8(text);
        EXPECT_NE(text.find(fragment), std::u16string::npos) << ToUtf8(text);
        DialogScript::Click(box, IDOK);
    };
}

TEST(WindowProcedure, AnExceptionFromAHandlerIsShownToTheUserAndTheWindowGoesOn) {
    ThrowingWindow window;
    ASSERT_TRUE(window.Create());
    DialogScript script;
    script.Then(ExpectError(u"the handler failed on purpose"));
    // The send returns only after the box has been answered, so the script must be filled before
    // it. A message whose handler threw yields 0.
    EXPECT_EQ(SendMessageW(window.Hwnd(), kThrowNow, 0, 0), 0);
    EXPECT_TRUE(script.Done());
    // A second error box for the same exception would be counted here.
    EXPECT_EQ(script.unscripted, 0);
    EXPECT_EQ(SendMessageW(window.Hwnd(), kStillThere, 0, 0), 42);
}

TEST(WindowProcedure, AnExceptionFromADialogHandlerIsShownToTheUserAndTheDialogGoesOn) {
    ThrowingDialog dialog;
    DialogScript script;
    script.Then([](HWND d) { EXPECT_EQ(WindowText(d), u"Throwing"); });
    script.Then([](HWND box) {
        // The click inside this step is only posted, so the box still exists when its owner is
        // asked for below.
        ExpectError(u"the dialog's handler failed on purpose")(box);
        // The dialog owns the box and is still there to be closed.
        HWND owner = GetWindow(box, GW_OWNER);
        EXPECT_EQ(WindowText(owner), u"Throwing");
        PostMessageW(owner, WM_COMMAND, IDOK, 0);
    });
    // IDOK can come back only if the dialog outlived the exception and handled the command posted
    // to it by the second step.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(script.Done());
}

}  // namespace
}  // namespace qv::test
