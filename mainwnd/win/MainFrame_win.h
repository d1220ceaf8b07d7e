// The main window: window class "QuorvaMainWnd32", menu 128, the status bar with the message pane
// and the user pane, the frame's key table, and the registered message "TessmarkMessage".
#pragma once

#include <cstdint>
#include <functional>
#include <set>

#include "framework/win/Frame_win.h"

namespace qv {

class CMainFrame : public FrameWnd {
public:
    static constexpr const wchar_t* kClassName = L"QuorvaMainWnd32";

    // The record of a "TessmarkMessage" type-100 request: the help id and where the page name goes.
    struct HelpPageRequest {
        std::uint32_t helpId = 0;
        const wchar_t** page = nullptr;
    };

    CMainFrame();
    // Registers the window class and creates the window (hidden).
    bool CreateMainWindow();
    // Asks the window for the help page of `request.helpId` through the registered message.
    LRESULT RequestHelpPage(HelpPageRequest& request);

    // The help pages are not built yet; they plug in here (HelpPageFor).
    std::function<const wchar_t*(std::uint32_t helpId)> helpPageFor;

protected:
    bool OnCreate() override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnTessmarkMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::set<const HelpPageRequest*> ownRequests_;
};

}  // namespace qv
