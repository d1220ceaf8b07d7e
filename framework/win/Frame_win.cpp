/*
 * Runs the frame window: it lays out the status bar, other bars and active view, and passes
 * commands and their enabled or checked state along a chain of handlers. Menu choices and
 * accelerators arrive as WM_COMMAND and run only if an update pass leaves them enabled. The same
 * update routing refreshes menus as they open and status panes at idle time. The frame holds plain
 * pointers to its document and view and owns neither.
 */
#include "framework/win/Frame_win.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "framework/Document.h"
#include "framework/win/App_win.h"
#include "framework/win/ResourceStrings_win.h"
#include "framework/win/View_win.h"
#include "base/win/WinStr.h"
#include "res/resource.h"

namespace qv {
namespace {

// A menu item being brought up to date.
class MenuCmdUI : public CmdUI {
public:
    // Items are addressed by position, so the menu must not gain or lose items while this object
    // is in use.
    MenuCmdUI(HMENU menu, UINT position, unsigned id) : CmdUI(id), menu_(menu), position_(position) {}
    void Enable(bool on) override {
        CmdUI::Enable(on);
        EnableMenuItem(menu_, position_, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
    }
    void SetCheck(int state) override {
        CmdUI::SetCheck(state);
        // Setting MIIM_FTYPE replaces the whole type, so the current one is read first and only
        // the radio bit is cleared. Without this, an item once shown as a radio choice would keep
        // its bullet instead of a check mark.
        MENUITEMINFOW mii{};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_FTYPE;
        GetMenuItemInfoW(menu_, position_, TRUE, &mii);
        mii.fType &= ~MFT_RADIOCHECK;
        SetMenuItemInfoW(menu_, position_, TRUE, &mii);
        CheckMenuItem(menu_, position_, MF_BYPOSITION | (state ? MF_CHECKED : MF_UNCHECKED));
    }
    void SetRadio(bool on) override {
        CmdUI::SetRadio(on);
        MENUITEMINFOW mii{};
        mii.cbSize = sizeof(mii);
        // Type and state are read and written together, so the other bits, such as grayed,
        // survive.
        mii.fMask = MIIM_FTYPE | MIIM_STATE;
        GetMenuItemInfoW(menu_, position_, TRUE, &mii);
        mii.fType |= MFT_RADIOCHECK;
        mii.fState = on ? (mii.fState | MFS_CHECKED) : (mii.fState & ~MFS_CHECKED);
        SetMenuItemInfoW(menu_, position_, TRUE, &mii);
    }
    void SetText(std::u16string_view text) override {
        CmdUI::SetText(text);
        // A string_view need not end in a null, so the text is copied into a string that lives
        // until the menu has taken it.
        std::u16string t(text);
        MENUITEMINFOW mii{};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_STRING;
        mii.dwTypeData = const_cast<wchar_t*>(W(t));
        SetMenuItemInfoW(menu_, position_, TRUE, &mii);
    }

private:
    HMENU menu_;
    UINT position_;
};

// A status pane kept up to date at idle time.
class PaneCmdUI : public CmdUI {
public:
    PaneCmdUI(StatusBar& bar, std::size_t index) : CmdUI(bar.PaneId(index)), bar_(bar), index_(index) {}
    void SetText(std::u16string_view text) override {
        CmdUI::SetText(text);
        std::u16string t(text);
        // This runs on each idle pass; comparing first avoids needless repainting of the pane.
        if (t != bar_.PaneText(index_)) bar_.SetPaneText(index_, t);
    }

private:
    StatusBar& bar_;
    std::size_t index_;
};

}  // namespace

bool StatusBar::Create(HWND parent, unsigned id, const std::vector<Pane>& panes) {
    hwnd_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0,
                            parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_) return false;
    panes_ = panes;
    Layout();
    for (std::size_t i = 0; i < panes_.size(); ++i) SetPaneText(i, panes_[i].text);
    return true;
}

int StatusBar::TextWidth(const std::u16string& text) const {
    // The bar's own font must be selected before measuring, or the result would be for the default
    // font. With an edge width of 2, a text 50 pixels wide gives 50 + 4 + 6 = 60.
    HDC dc = GetDC(hwnd_);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SIZE size{};
    GetTextExtentPoint32W(dc, W(text), static_cast<int>(text.size()), &size);
    if (old) SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    return size.cx + 2 * GetSystemMetrics(SM_CXEDGE) + 6;
}

void StatusBar::Layout() {
    if (!hwnd_) return;
    RECT rc{};
    GetClientRect(hwnd_, &rc);
    // Pane i ends where pane i+1 starts; the first pane stretches.
    std::vector<int> ends(panes_.size());
    // Works from the right edge leftwards. With a client width of 800 and pane widths -1, 100 and
    // 60, the ends are 640, 740 and -1, where -1 tells the control to extend the last part to the
    // right edge. The width of pane 0 is never subtracted.
    int x = rc.right;
    for (std::size_t i = panes_.size(); i-- > 0;) {
        ends[i] = (i + 1 == panes_.size()) ? -1 : x;
        if (i > 0) x -= panes_[i].width;
    }
    SendMessageW(hwnd_, SB_SETPARTS, ends.size(), reinterpret_cast<LPARAM>(ends.data()));
    for (std::size_t i = 0; i < panes_.size(); ++i) SetPaneText(i, panes_[i].text);
}

void StatusBar::SetPaneText(std::size_t index, const std::u16string& text) {
    if (index >= panes_.size()) return;
    // The text is kept even when there is no window yet; Layout sends the stored texts again after
    // setting the parts.
    panes_[index].text = text;
    if (!hwnd_) return;
    const WPARAM style = index | (panes_[index].popOut ? SBT_POPOUT : 0);
    SendMessageW(hwnd_, SB_SETTEXTW, style, reinterpret_cast<LPARAM>(W(panes_[index].text)));
}

void StatusBar::SetPaneWidth(std::size_t index, int width) {
    if (index >= panes_.size()) return;
    panes_[index].width = width;
    Layout();
}

int StatusBar::Height() const {
    // A hidden bar counts as zero height, so RecalcLayout gives its room to the view.
    if (!BarShown(hwnd_)) return 0;
    RECT rc{};
    GetWindowRect(hwnd_, &rc);
    return rc.bottom - rc.top;
}

FrameWnd::FrameWnd() = default;

FrameWnd::~FrameWnd() {
    if (accel_) DestroyAcceleratorTable(accel_);
}

bool FrameWnd::Create(const wchar_t* className, const std::u16string& title, unsigned menuId,
                      unsigned accelId) {
    HINSTANCE inst = GetModuleHandleW(nullptr);
    HMENU menu = menuId ? LoadMenuW(inst, MAKEINTRESOURCEW(menuId)) : nullptr;
    if (accelId) SetAccelerators(accelId);
    if (!CreateEx(0, className, W(title), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, menu)) {
        // A menu attached to a window is destroyed with it; when creation fails, it has to be
        // freed here.
        if (menu) DestroyMenu(menu);
        return false;
    }
    return true;
}

void FrameWnd::SetAccelerators(unsigned accelId) {
    HACCEL a = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(accelId));
    if (a) {
        // Tables loaded from resources are freed with the module; keep the newest.
        accel_ = a;
    }
}

// Only stores the pointer; call RecalcLayout afterwards to size the view, as
// SingleDocTemplate::CreateFrame does.
void FrameWnd::SetActiveView(View* view) {
    activeView_ = view;
}

void FrameWnd::SetMessageText(const std::u16string& text) {
    if (status_.Hwnd()) status_.SetPaneText(0, text);
}

void FrameWnd::SetIdleMessageText() {
    SetMessageText(LoadResString(AFX_IDS_IDLEMESSAGE));
}

bool FrameWnd::RouteCommand(unsigned id, unsigned code) {
    WinApp* app = WinApp::Current();
    CmdTarget* view = activeView_;
    // The first handler that returns true ends the search. The frame's own step is HandleCommand,
    // since calling RouteCommand here would recurse.
    return RouteCommandThrough({view, document_, static_cast<CmdTarget*>(nullptr)}, id, code) ||
           HandleCommand(id, code) || (app && app->RouteCommand(id, code));
}

bool FrameWnd::RouteUpdate(CmdUI& ui) {
    WinApp* app = WinApp::Current();
    CmdTarget* view = activeView_;
    return RouteUpdateThrough({view, document_}, ui) || HandleUpdate(ui) || (app && app->HandleUpdate(ui));
}

bool FrameWnd::RouteHasHandler(unsigned id) const {
    const CmdTarget* view = activeView_;
    return RouteHasHandlerThrough({view, document_, this, WinApp::Current()}, id);
}

bool FrameWnd::ExecuteCommand(unsigned id) {
    // A plain CmdUI only records what the update handlers set, so the enabled state can be tested
    // without touching a menu. False means either disabled or not handled.
    CmdUI state(id);
    UpdateItem(state);
    if (!state.IsEnabled()) return false;
    return RouteCommand(id, 0);
}

bool FrameWnd::PreTranslateMessage(MSG& msg) {
    // Must run before the message is dispatched; true means it was consumed. A matching key sends
    // WM_COMMAND with code 1 to this window, which leads to OnCommandMessage.
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST && accel_)
        return TranslateAcceleratorW(hwnd_, accel_, &msg) != 0;
    return false;
}

void FrameWnd::OnIdleUpdate() {
    // Starts at 1 because pane 0 belongs to the message text.
    for (std::size_t i = 1; i < status_.PaneCount(); ++i) {
        PaneCmdUI ui(status_, i);
        RouteUpdate(ui);
    }
}

std::u16string FrameWnd::MessageString(unsigned id) const {
    std::u16string s = LoadResString(id);
    // A string such as "Open a file\nOpen" yields "Open a file"; one without a line break is
    // returned whole.
    const auto nl = s.find(u'\n');
    if (nl != std::u16string::npos) s.resize(nl);
    return s;
}

void FrameWnd::UpdateMenu(HMENU menu) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW mii{};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &mii)) continue;
        // Submenus, separators and items with id 0 have no command to ask about.
        if (mii.hSubMenu || (mii.fType & MFT_SEPARATOR) || mii.wID == 0) continue;
        MenuCmdUI ui(menu, static_cast<UINT>(i), mii.wID);
        UpdateItem(ui);
    }
}

void FrameWnd::RecalcLayout() {
    if (!hwnd_) return;
    RECT rc{};
    GetClientRect(hwnd_, &rc);
    if (status_.Hwnd()) {
        // WM_SIZE makes the status bar move itself to the bottom of the frame. Its parts are then
        // recomputed for the new width, and its height is taken off before the other bars are
        // placed. A client height of 600 with a bar of 22 leaves 578 for LayoutBars and the view.
        SendMessageW(status_.Hwnd(), WM_SIZE, 0, 0);
        status_.Layout();
        rc.bottom -= status_.Height();
    }
    LayoutBars(rc);
    if (activeView_ && activeView_->Hwnd())
        MoveWindow(activeView_->Hwnd(), rc.left, rc.top, std::max(0L, rc.right - rc.left),
                   std::max(0L, rc.bottom - rc.top), TRUE);
}

void FrameWnd::OnClose() {
    // The document can refuse, and then the window stays open.
    if (document_ && !document_->CanCloseFrame()) return;
    DestroyWindow(hwnd_);
}

void FrameWnd::OnCommandMessage(WPARAM wParam, LPARAM lParam) {
    const unsigned id = LOWORD(wParam);
    const unsigned code = HIWORD(wParam);
    // Control notifications carry the control's handle in lParam, so they skip this branch and are
    // routed with their code and no enabled check.
    if (lParam == 0 && (code == 0 || code == 1)) {
        // Menus (0) and accelerators (1): a disabled command is not run.
        ExecuteCommand(id);
        return;
    }
    RouteCommand(id, code);
}

void FrameWnd::OnInitMenuPopup(HMENU menu) {
    // The recent files go in first so that UpdateMenu also covers the newly inserted items.
    UpdateRecentFileMenu(menu);
    UpdateMenu(menu);
}

void FrameWnd::UpdateRecentFileMenu(HMENU menu) {
    constexpr unsigned kFirst = ID_FILE_MRU_FILE1, kLast = ID_FILE_MRU_LAST;
    WinApp* app = WinApp::Current();
    if (!app) return;
    int position = -1;
    // Walks backwards so that a deletion does not shift items still to be visited. If recent items
    // sit at 8 to 10, they go in the order 10, 9, 8 and position ends at 8, where the new list
    // starts.
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        const UINT id = GetMenuItemID(menu, i);
        if (id >= kFirst && id <= kLast) {
            // The original text of the first entry is remembered once, before file names replace
            // it, so it can be shown again when the list is empty.
            if (recentPlaceholder_.empty()) {
                wchar_t text[256] = {};
                GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
                if (id == kFirst) recentPlaceholder_ = U(text);
            }
            DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
            position = i;
        }
    }
    if (position < 0) return;
    const auto& files = app->RecentFiles().Files();
    if (files.empty()) {
        // The grayed entry also keeps the place: without an item in the id range, the next call
        // would find no position and insert nothing.
        InsertMenuW(menu, static_cast<UINT>(position), MF_BYPOSITION | MF_STRING | MF_GRAYED, kFirst,
                    W(recentPlaceholder_));
        return;
    }
    wchar_t cwd[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, cwd);
    // File i goes to position + i with id kFirst + i. An id above kLast would not be found by the
    // deletion loop next time.
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::u16string text = app->RecentFiles().MenuText(i, U(cwd));
        InsertMenuW(menu, static_cast<UINT>(position + static_cast<int>(i)), MF_BYPOSITION | MF_STRING,
                    kFirst + i, W(text));
    }
}

void FrameWnd::OnMenuSelect(unsigned id, unsigned flags, HMENU menu) {
    // This combination means the menu has closed, so the idle text comes back.
    if (flags == 0xFFFF && !menu) {
        SetIdleMessageText();
        return;
    }
    // For a popup the low word is an item index, not a command id, so it must not be used to look
    // up a string.
    if (flags & (MF_POPUP | MF_SEPARATOR)) {
        SetMessageText(u"");
        return;
    }
    SetMessageText(MessageString(id));
}

void FrameWnd::OnDropFiles(HDROP drop) {
    std::u16string path;
    // The returned length excludes the terminating null, hence the extra character in the buffer.
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    if (length != 0) {
        std::wstring buffer(length + 1, L'\0');
        if (DragQueryFileW(drop, 0, buffer.data(), length + 1) == length) path = U(buffer.c_str());
    }
    // Frees the drop data, so it must come after the path has been copied and on the empty path
    // too.
    DragFinish(drop);
    if (path.empty()) return;
    SetActiveWindow(Hwnd());
    // The first file is opened as File - Open opens it; the others are left alone, as a document
    // window holds one document.
    if (WinApp* app = WinApp::Current()) app->OpenDocumentFile(path);
}

LRESULT FrameWnd::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            // Returning -1 makes window creation fail, which Create reports as false.
            return OnCreate() ? 0 : -1;
        case WM_COMMAND:
            OnCommandMessage(wParam, lParam);
            return 0;
        case WM_INITMENUPOPUP:
            // A nonzero high word marks the window menu, whose system commands are not routed
            // here.
            if (!HIWORD(lParam)) OnInitMenuPopup(reinterpret_cast<HMENU>(wParam));
            return 0;
        case WM_MENUSELECT:
            OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
            return 0;
        case WM_SIZE:
            // Can arrive before the status bar or view exists; RecalcLayout checks for both.
            RecalcLayout();
            return 0;
        case WM_SETFOCUS:
            // Passes keyboard focus on to the view, so typing reaches it when the frame is
            // activated.
            if (activeView_ && activeView_->Hwnd()) SetFocus(activeView_->Hwnd());
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_DROPFILES:
            OnDropFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_DESTROY:
            // Only the main frame ends the message loop; destroying another frame leaves the
            // program running.
            if (WinApp::Current() && WinApp::Current()->MainFrame() == this) PostQuitMessage(0);
            return 0;
        default:
            return Default(msg, wParam, lParam);
    }
}

}  // namespace qv
