/*
 * Runs a dialog whose pages are child dialogs laid over a tab control. OnInitDialog creates the
 * pages hidden and disabled, then Activate shows one; current_ names it and is -1 until then.
 * Changes by the user or through SelectPage first pass LeaveCurrent, while Activate itself checks
 * nothing. Dialogs with tabs also enter the thread's t_open list and install a message hook,
 * because the modal loop belongs to Windows and Ctrl+Tab has to be caught there. OK collects the
 * values of all pages before it notifies any of them.
 */
#include "framework/win/TabDlg_win.h"

#include <commctrl.h>

#include "base/win/WinStr.h"
#include "framework/win/DialogHelp_win.h"
#include "framework/win/DialogIcon_win.h"

namespace qv {
namespace {

// The tab dialogs whose modal loop runs on this thread, innermost last; the key filter serves the
// innermost one that holds the window a key went to.
thread_local std::vector<CTabDlg*> t_open;

}  // namespace

// A label of 50 characters keeps its first 39; a shorter one is unchanged.
std::u16string TabLabel(const std::u16string& text) {
    return text.substr(0, CTabDlg::kMaxLabel);
}

// Covers a dialog destroyed with its hook still set; after WM_DESTROY hook_ is null and the erase
// finds nothing.
CTabDlg::~CTabDlg() {
    if (hook_) UnhookWindowsHookEx(hook_);
    std::erase(t_open, this);
}

bool CTabDlg::OnInitDialog() {
    if (iconId_) SetDialogIcon(hwnd_, iconId_);
    HWND tab = TabControl();
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        TabPage& page = *pages_[i];
        HWND h = page.Create(hwnd_);
        if (!h) continue;
        // Borderless child windows that take part in the dialog's keyboard navigation.
        LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
        // The page's template may describe a framed popup, so those bits must go before WS_CHILD
        // is set.
        style &= ~static_cast<LONG_PTR>(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_POPUP | DS_MODALFRAME);
        SetWindowLongPtrW(h, GWL_STYLE, style | WS_CHILD | DS_CONTROL);
        SetWindowLongPtrW(h, GWL_EXSTYLE,
                          (GetWindowLongPtrW(h, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_DLGMODALFRAME)) |
                              WS_EX_CONTROLPARENT);
        if (ShowsTabs()) {
            const std::u16string label = TabLabel(page.Title().empty() ? WindowText(h) : page.Title());
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<wchar_t*>(W(label));
            SendMessageW(tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
        }
        ShowWindow(h, SW_HIDE);
        EnableWindow(h, FALSE);
        PlacePage(page);
    }
    if (ShowsTabs()) {
        t_open.push_back(this);
        hook_ = SetWindowsHookExW(WH_MSGFILTER, &CTabDlg::KeyFilter, nullptr, GetCurrentThreadId());
    }
    Dialog::OnInitDialog();
    int first = firstPage_;
    // A remembered index can be out of range for this set of pages; it falls back to the first
    // page.
    if (first < 0 || static_cast<std::size_t>(first) >= pages_.size()) first = 0;
    if (!pages_.empty()) Activate(first);
    return true;
}

void CTabDlg::PlacePage(TabPage& page) {
    HWND tab = TabControl();
    RECT r{};
    GetWindowRect(tab, &r);
    // Treats the rectangle as two points and turns screen coordinates into the dialog's client
    // coordinates, which SetWindowPos expects for a child.
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    // Shrinks the control's rectangle to the area below and inside its tabs. Without tabs the
    // whole control is the page's place.
    if (ShowsTabs()) SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    // Right after the tab control in the tab order: Tab on the tab control enters the page, Tab
    // from the page's last stop goes on to the control after the tab control.
    SetWindowPos(page.Hwnd(), tab, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
}

bool CTabDlg::LeaveCurrent() {
    if (current_ < 0) return true;
    if (pages_[current_]->OnKillActive()) return true;
    // Puts the selection back on the page that refused. TCM_SETCURSEL sends no selection
    // notifications, so this doesn't start another check.
    SendMessageW(TabControl(), TCM_SETCURSEL, static_cast<WPARAM>(current_), 0);
    return false;
}

// n must be a valid index. OnSetActive runs while the old page is still showing and current_ still
// names it, so a page that asks for the current page there gets the previous one.
void CTabDlg::Activate(int n) {
    HWND tab = TabControl();
    if (ShowsTabs()) SendMessageW(tab, TCM_SETCURSEL, static_cast<WPARAM>(n), 0);
    TabPage& page = *pages_[n];
    page.OnSetActive();
    if (current_ >= 0 && current_ != n) {
        ShowWindow(pages_[current_]->Hwnd(), SW_HIDE);
        EnableWindow(pages_[current_]->Hwnd(), FALSE);
    }
    PlacePage(page);
    EnableWindow(page.Hwnd(), TRUE);
    ShowWindow(page.Hwnd(), SW_SHOW);
    current_ = n;
    // Focus stays on the tab control when it is there, so the arrow keys can go on through the
    // tabs. Otherwise it moves to the new page's first tab stop, since the old page's controls are
    // now hidden.
    if (GetFocus() != tab) {
        HWND first = GetNextDlgTabItem(page.Hwnd(), nullptr, FALSE);
        if (first) SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    }
}

bool CTabDlg::SelectPage(int n) {
    if (n < 0 || static_cast<std::size_t>(n) >= pages_.size()) return false;
    if (n == current_) return true;
    if (!LeaveCurrent()) return false;
    Activate(n);
    return true;
}

bool CTabDlg::NextPage(bool forward) {
    const int count = static_cast<int>(pages_.size());
    if (count == 0) return false;
    // Going back adds count - 1 to keep the sum from turning negative: with 3 pages, back from 0
    // is (0 + 2) % 3 = 2, and forward from 2 is 3 % 3 = 0.
    return SelectPage((current_ + (forward ? 1 : count - 1)) % count);
}

// Works in two passes so that no page sees OnPageOk until every page has accepted its values. The
// current page is checked first and notified last.
void CTabDlg::OnOK() {
    if (current_ < 0) return EndDialog(IDOK);
    const int current = current_;
    if (!LeaveCurrent()) return;
    // Every other page takes its values too; one that refuses becomes current and the dialog stays.
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (static_cast<int>(i) == current) continue;
        if (!pages_[i]->UpdateData(true)) {
            Activate(static_cast<int>(i));
            return;
        }
    }
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (static_cast<int>(i) != current) pages_[i]->OnPageOk();
    pages_[current]->OnPageOk();
    firstPage_ = current;
    // Drops only the pointers; the page objects belong to the caller. PageCount is 0 from here on,
    // so the index to reopen with is saved first.
    pages_.clear();
    EndDialog(IDOK);
}

void CTabDlg::OnCancel() {
    if (current_ >= 0) firstPage_ = current_;
    pages_.clear();
    EndDialog(IDCANCEL);
}

bool CTabDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
    // The derived dialog sees each message first and can keep it from the tab handling.
    if (OnDialogMessage(msg, wParam, lParam, result)) return true;
    if (helpId_ && AnswerHelpRequest(hwnd_, helpId_, msg, wParam, result)) return true;
    if (msg == WM_NOTIFY) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->hwndFrom != TabControl()) return false;
        if (hdr->code == TCN_SELCHANGING) {
            // A page that refuses to be left keeps its tab selected.
            result = TRUE;
            // The answer to a notification travels in DWLP_MSGRESULT, where TRUE forbids the
            // change; result only says that the message was handled.
            SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, LeaveCurrent() ? FALSE : TRUE);
            return true;
        }
        if (hdr->code == TCN_SELCHANGE) {
            const int n = static_cast<int>(SendMessageW(TabControl(), TCM_GETCURSEL, 0, 0));
            // The leave check already ran at TCN_SELCHANGING, so the page is activated directly.
            if (n >= 0 && n != current_) Activate(n);
            result = TRUE;
            return true;
        }
    }
    if (msg == WM_DESTROY) {
        if (hook_) UnhookWindowsHookEx(hook_);
        hook_ = nullptr;
        std::erase(t_open, this);
    }
    return false;
}

bool CTabDlg::OnKey(const MSG& msg) {
    // The high bit of GetKeyState marks a key that is down, which makes the value negative; zero
    // or more means Ctrl is up.
    if (msg.message != WM_KEYDOWN || GetKeyState(VK_CONTROL) >= 0) return false;
    if (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd)) return false;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (msg.wParam) {
        case VK_TAB:
            NextPage(!shift);
            return true;
        case VK_NEXT:
            NextPage(true);
            return true;
        case VK_PRIOR:
            NextPage(false);
            return true;
        default:
            return false;
    }
}

LRESULT CALLBACK CTabDlg::KeyFilter(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_DIALOGBOX && !t_open.empty()) {
        const MSG& msg = *reinterpret_cast<const MSG*>(lParam);
        for (auto it = t_open.rbegin(); it != t_open.rend(); ++it) {
            // TRUE swallows the key. Returning at once also matters because OnKey can run page
            // code that changes t_open, after which the iterator must not be used.
            if ((*it)->OnKey(msg)) return TRUE;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace qv
