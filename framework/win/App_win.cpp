/*
 * Runs the program's message loop and owns what lives as long as the program: the document
 * template, the profile and the recent-file list. Run takes a message, offers it to the main
 * frame, dispatches it, and calls the idle handler when the queue is empty. On WM_QUIT it ends
 * through ExitInstance, which saves the recent files. The wait cursor keeps a nesting depth shared
 * by all its instances.
 */
#include "framework/win/App_win.h"

#include "framework/win/DocTemplate_win.h"
#include "framework/win/Frame_win.h"
#include "framework/win/RegistryProfile_win.h"
#include "base/win/WinStr.h"

namespace qv {
namespace {

WinApp* g_app = nullptr;
int g_waitDepth = 0;

}  // namespace

WinApp::WinApp(std::u16string appName) : appName_(std::move(appName)), instance_(GetModuleHandleW(nullptr)) {
    g_app = this;
}

WinApp::~WinApp() {
    // The template goes first, while Current() still returns this object and the other members are
    // still alive.
    template_.reset();
    // A later application object may have taken the pointer over; then it must stay.
    if (g_app == this) g_app = nullptr;
}

WinApp* WinApp::Current() {
    return g_app;
}

void WinApp::SetTemplate(std::unique_ptr<SingleDocTemplate> t) {
    template_ = std::move(t);
}

void WinApp::SetRegistryKey(const std::u16string& key) {
    // This replaces the current profile, which ends any reference Profile() gave out before. Call
    // it ahead of loading settings, or they come from the in-memory profile.
    profile_ = std::make_unique<RegistryProfile>(key, appName_);
}

IProfile& WinApp::Profile() {
    // Without a registry key the settings live in memory and are gone when the object is.
    if (!profile_) profile_ = std::make_unique<MemoryProfile>();
    return *profile_;
}

void WinApp::LoadStdProfileSettings() {
    recentFiles_.Load(Profile());
}

void WinApp::SaveStdProfileSettings() {
    recentFiles_.Save(Profile());
}

int WinApp::ExitInstance() {
    SaveStdProfileSettings();
    return exitCode;
}

bool WinApp::OpenDocumentFile(const std::u16string& path) {
    return template_ && template_->OpenDocumentFile(path) != nullptr;
}

CommandLineInfo WinApp::ParseProcessCommandLine() const {
    std::vector<std::u16string> args =
        SplitCommandLine(commandLine_.empty() ? U(GetCommandLineW()) : commandLine_);
    if (!args.empty()) args.erase(args.begin());  // the program itself
    return ParseCommandLine(args);
}

void WinApp::PostCommand(unsigned id) const {
    if (mainFrame_ && mainFrame_->Hwnd()) PostMessageW(mainFrame_->Hwnd(), WM_COMMAND, id, 0);
}

bool WinApp::PreTranslateMessage(MSG& msg) {
    // Only messages for the main frame or its descendants are offered; those of other top-level
    // windows go straight to dispatch.
    if (mainFrame_ && mainFrame_->Hwnd() && msg.hwnd &&
        (msg.hwnd == mainFrame_->Hwnd() || IsChild(mainFrame_->Hwnd(), msg.hwnd)))
        return mainFrame_->PreTranslateMessage(msg);
    return false;
}

bool WinApp::OnIdle(long count) {
    if (count == 0) {
        if (mainFrame_ && mainFrame_->Hwnd()) mainFrame_->OnIdleUpdate();
        // Count 0 does the update and asks for one more call; count 1 returns false and ends the
        // idle phase.
        return true;
    }
    return false;
}

bool WinApp::IsIdleMessage(const MSG& msg) {
    // Painting, timer ticks and the caret's blink must not restart idle processing.
    return msg.message != WM_PAINT && msg.message != 0x0118 /* WM_SYSTIMER */ && msg.message != WM_TIMER;
}

bool WinApp::DispatchOne(MSG& msg) {
    if (!PreTranslateMessage(msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

int WinApp::Run() {
    bool idle = true;
    long idleCount = 0;
    MSG msg{};
    for (;;) {
        // Peeking without removing leaves the message for GetMessageW below. Once idle work is
        // done the loop falls through and GetMessageW blocks.
        while (idle && !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++)) idle = false;
        }
        do {
            const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0 || got == -1) {
                // 0 means WM_QUIT, whose wParam is the exit code; -1 is an error, where msg holds
                // nothing usable and exitCode is kept.
                exitCode = got == 0 ? static_cast<int>(msg.wParam) : exitCode;
                return ExitInstance();
            }
            if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
                // Windows can send a mouse move though the pointer has not moved. It is dispatched
                // but does not restart idle work.
                if (msg.pt.x == lastMouse_.x && msg.pt.y == lastMouse_.y) {
                    DispatchOne(msg);
                    continue;
                }
                lastMouse_ = msg.pt;
            }
            DispatchOne(msg);
            if (IsIdleMessage(msg)) {
                idle = true;
                idleCount = 0;
            }
        } while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}

bool WinApp::PumpWaitingMessages() {
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            exitCode = static_cast<int>(msg.wParam);
            return false;
        }
        DispatchOne(msg);
    }
    long count = 0;
    // The limit ends the loop after 1000 calls if an override keeps asking for more.
    while (OnIdle(count++) && count < 1000) {
    }
    return true;
}

WaitCursor::WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {
    ++g_waitDepth;
}

WaitCursor::~WaitCursor() {
    // Only the outermost instance restores: with two nested, the inner one leaves the wait cursor
    // showing.
    if (--g_waitDepth == 0) SetCursor(previous_ ? previous_ : LoadCursorW(nullptr, IDC_ARROW));
}

bool WaitCursor::Active() {
    return g_waitDepth > 0;
}

}  // namespace qv
