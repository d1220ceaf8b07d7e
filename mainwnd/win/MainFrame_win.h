// The main window: window class "QuorvaMainWnd32", menu 128, the status bar with the message pane
// and the user pane, and the frame's key table.
#pragma once

#include "framework/win/Frame_win.h"

namespace qv {

class CMainFrame : public FrameWnd {
public:
    static constexpr const wchar_t* kClassName = L"QuorvaMainWnd32";

    CMainFrame();
    // Registers the window class and creates the window (hidden).
    bool CreateMainWindow();

protected:
    bool OnCreate() override;
};

}  // namespace qv
