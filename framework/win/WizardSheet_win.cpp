/*
 * Turns the tab dialog into a wizard moved by Back, Next and Finish buttons. A button command asks
 * the current page for a WizardStep, and Navigate turns that into staying, closing, a jump or a
 * move to the neighbouring page. Moves use Activate, which runs no leave check, so a page accepts
 * or refuses through its step. SetButtons keeps the button set in buttons_, which also decides
 * what Enter does.
 */
#include "framework/win/WizardSheet_win.h"

#include "base/win/WinStr.h"
#include "res/resource.h"

namespace qv {

WizardSheet::WizardSheet(unsigned templateId, HWND parent) : CTabDlg(templateId, IDC_WIZ_PAGE_AREA, parent) {}

// Adds the page at the same index in both lists, which is what lets Current use the base's page
// number on wizardPages_. Pages must therefore be added through this method.
void WizardSheet::AddPage(WizardPage& page) {
    page.sheet_ = this;
    wizardPages_.push_back(&page);
    CTabDlg::AddPage(page);
}

bool WizardSheet::OnInitDialog() {
    // The control is only a placeholder; even hidden it supplies the rectangle and tab position
    // for the pages.
    ShowWindow(GetDlgItem(hwnd_, IDC_WIZ_PAGE_AREA), SW_HIDE);
    return CTabDlg::OnInitDialog();
}

WizardPage* WizardSheet::Current() const {
    const int n = CurrentPage();
    if (n < 0 || static_cast<std::size_t>(n) >= wizardPages_.size()) return nullptr;
    return wizardPages_[n];
}

unsigned WizardSheet::CurrentTemplate() const {
    const WizardPage* page = Current();
    return page ? page->TemplateId() : 0;
}

// Selects the first page with this template. It returns true when that page is already current,
// and false only when there is none.
bool WizardSheet::GoToPage(unsigned templateId) {
    for (std::size_t i = 0; i < wizardPages_.size(); ++i) {
        if (wizardPages_[i]->TemplateId() != templateId) continue;
        if (static_cast<int>(i) != CurrentPage()) Activate(static_cast<int>(i));
        return true;
    }
    return false;
}

// Finish takes the place of Next: with WizBack and WizFinish set, Back is enabled, Next is hidden
// and disabled, and Finish is shown as the default button.
void WizardSheet::SetButtons(unsigned buttons) {
    buttons_ = buttons;
    const bool finish = (buttons & WizFinish) != 0;
    EnableWindow(GetDlgItem(hwnd_, IDC_WIZ_BACK), (buttons & WizBack) != 0);
    HWND next = GetDlgItem(hwnd_, IDC_WIZ_NEXT);
    HWND fin = GetDlgItem(hwnd_, IDC_WIZ_FINISH);
    ShowWindow(next, finish ? SW_HIDE : SW_SHOW);
    EnableWindow(next, !finish && (buttons & WizNext) != 0);
    ShowWindow(fin, finish ? SW_SHOW : SW_HIDE);
    EnableWindow(fin, finish);
    SendMessageW(hwnd_, DM_SETDEFID, finish ? IDC_WIZ_FINISH : IDC_WIZ_NEXT, 0);
}

void WizardSheet::PressButton(int id) {
    // Posted, not sent, so the press is handled after the calling code has returned.
    PostMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(hwnd_, id)));
}

void WizardSheet::SetCancelText(const std::u16string& text) {
    SetDlgItemTextW(hwnd_, IDCANCEL, W(text));
}

void WizardSheet::Navigate(WizardStep step, bool forward) {
    const int n = CurrentPage();
    switch (step.kind) {
        case WizardStep::Stay:
            return;
        case WizardStep::Close:
            return EndDialog(IDOK);
        case WizardStep::Jump:
            // A template that isn't in the wizard leaves the current page in place.
            GoToPage(step.page);
            return;
        case WizardStep::Default: {
            // With 4 pages, forward from index 3 gives 4 and closes with OK; back from index 0
            // gives -1 and does nothing.
            const int target = n + (forward ? 1 : -1);
            if (target < 0) return;
            if (static_cast<std::size_t>(target) >= wizardPages_.size()) return EndDialog(IDOK);
            Activate(target);
            return;
        }
    }
}

bool WizardSheet::OnCommand(unsigned id, unsigned code, HWND /*control*/) {
    if (code != BN_CLICKED) return false;
    WizardPage* page = Current();
    if (!page) return false;
    switch (id) {
        case IDC_WIZ_BACK:
            // A command can come from PressButton as well as from a click, so the button's state
            // is checked here.
            if (IsWindowEnabled(GetDlgItem(hwnd_, IDC_WIZ_BACK))) Navigate(page->OnWizBack(), false);
            return true;
        case IDC_WIZ_NEXT:
            if (IsWindowEnabled(GetDlgItem(hwnd_, IDC_WIZ_NEXT))) Navigate(page->OnWizNext(), true);
            return true;
        case IDC_WIZ_FINISH: {
            // Finish past the last page closes the wizard.
            const WizardStep step = page->OnWizFinish();
            // Default would otherwise mean the next page, but after Finish it closes the wizard
            // even when more pages follow.
            if (step.kind == WizardStep::Default)
                EndDialog(IDOK);
            else
                Navigate(step, true);
            return true;
        }
        case ID_HELP:
            page->OnHelp();
            return true;
        default:
            return false;
    }
}

bool WizardSheet::OnDialogMessage(UINT msg, WPARAM, LPARAM, INT_PTR& result) {
    if (msg != WM_HELP) return false;
    // Pages forward F1 to their parent, so help asked for inside a page also arrives here.
    if (WizardPage* page = Current()) page->OnHelp();
    result = TRUE;
    return true;
}

// Replaces the tab dialog's OK: it acts as the visible Next or Finish button, and does nothing
// while that button is disabled.
void WizardSheet::OnOK() {
    const bool finish = (buttons_ & WizFinish) != 0;
    const int id = finish ? IDC_WIZ_FINISH : IDC_WIZ_NEXT;
    if (IsWindowEnabled(GetDlgItem(hwnd_, id))) OnCommand(id, BN_CLICKED, GetDlgItem(hwnd_, id));
}

void WizardSheet::OnCancel() {
    WizardPage* page = Current();
    // The page can veto the cancel; with no current page the wizard just closes.
    if (page && !page->OnQueryCancel()) return;
    CTabDlg::OnCancel();
}

}  // namespace qv
