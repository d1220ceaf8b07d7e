#include "mainwnd/win/MainFrame_win.h"

#include "app/Startup.h"
#include "app/win/AdminApp_win.h"
#include "framework/win/ResourceStrings_win.h"
#include "platform/win/CoreServices_win.h"
#include "res/resource.h"

namespace qv {

CMainFrame::CMainFrame() = default;

bool CMainFrame::CreateMainWindow() {
    WNDCLASSEXW wc{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(IDR_MAINFRAME));
    wc.hIconSm =
        static_cast<HICON>(LoadImageW(wc.hInstance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    if (!RegisterWindowClass(wc)) return false;
    return Create(kClassName, LoadResString(AFX_IDS_APP_TITLE), IDR_MAINFRAME, IDR_MAINFRAME);
}

bool CMainFrame::OnCreate() {
    // Status bar: the message pane and the user pane, whose width comes from its string.
    const std::u16string userPane = LoadResString(ID_INDICATOR_USER);
    if (!status_.Create(hwnd_, ID_VIEW_STATUS_BAR, {{0, -1, false, u""}, {ID_INDICATOR_USER, 0, true, u""}}))
        return false;
    status_.SetPaneWidth(1, status_.TextWidth(userPane));
    SetIdleMessageText();
    return true;
}

LRESULT CMainFrame::RequestHelpPage(HelpPageRequest& request) {
    ownRequests_.insert(&request);
    const LRESULT r = SendMessageW(hwnd_, TessmarkMessage(), 100, reinterpret_cast<LPARAM>(&request));
    ownRequests_.erase(&request);
    return r;
}

LRESULT CMainFrame::OnTessmarkMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* record = reinterpret_cast<HelpPageRequest*>(lParam);
    const bool ours = ownRequests_.count(record) != 0;
    switch (ClassifyTessmarkMessage(wParam, lParam, ours)) {
        case TessmarkAction::ActivatePrevious:
            return OnActivatePreviousInstance(3, hwnd_, msg, wParam, lParam);
        case TessmarkAction::NotifyState:
            if (auto* app = dynamic_cast<CAdminApp*>(WinApp::Current())) app->OnProtectionStateQuery();
            break;
        case TessmarkAction::BringToFront:
            SetForegroundWindow(hwnd_);
            break;
        case TessmarkAction::HelpPage:
            if (helpPageFor && record->page) *record->page = helpPageFor(record->helpId);
            break;
        case TessmarkAction::Default:
            break;
    }
    return Default(msg, wParam, lParam);
}

LRESULT CMainFrame::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == TessmarkMessage() && msg != 0) return OnTessmarkMessage(msg, wParam, lParam);
    return FrameWnd::WndProc(msg, wParam, lParam);
}

}  // namespace qv
