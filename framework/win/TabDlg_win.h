// A dialog that hosts property pages in a tab control of its own template. All pages are created
// with the dialog; leaving a page runs its leave check, which takes its values with validation and
// keeps an invalid page current. Ctrl+Tab / Ctrl+Page Down select the next page and Ctrl+Shift+Tab
// / Ctrl+Page Up the previous one, wrapping around at both ends.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "framework/win/Dialog_win.h"

namespace qv {

class TabPage : public Dialog {
public:
    // `title` labels the tab; when empty the page's caption does.
    explicit TabPage(unsigned templateId, std::u16string title = {})
        : Dialog(templateId, nullptr), title_(std::move(title)) {}
    TabPage(std::vector<WORD> memoryTemplate, std::u16string title)
        : Dialog(std::move(memoryTemplate), nullptr), title_(std::move(title)) {}

    const std::u16string& Title() const { return title_; }

    // The leave check: takes the page's values from its controls with validation. False keeps the
    // page current (the failed check has shown its message and focused the control).
    virtual bool OnKillActive() { return UpdateData(true); }
    // The page is about to be shown.
    virtual void OnSetActive() {}
    // The dialog's OK, after every page has taken its values.
    virtual void OnPageOk() {}

protected:
    // Enter and Esc belong to the hosting dialog.
    void OnOK() override {}
    void OnCancel() override {}
    // F1 inside a page asks the hosting dialog for its help page.
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) override {
        if (msg != WM_HELP || !GetParent(hwnd_)) return false;
        result = SendMessageW(GetParent(hwnd_), msg, wParam, lParam);
        return true;
    }

private:
    std::u16string title_;
};

class CTabDlg : public Dialog {
public:
    static constexpr std::size_t kMaxLabel = 39;

    CTabDlg(unsigned templateId, int tabControlId, HWND parent)
        : Dialog(templateId, parent), tabId_(tabControlId) {}
    // A dialog of the program's own: `iconId` is its icon, and its Help button and F1 ask for the
    // help page of its template id.
    CTabDlg(unsigned templateId, int tabControlId, HWND parent, unsigned iconId)
        : Dialog(templateId, parent), tabId_(tabControlId), iconId_(iconId), helpId_(templateId) {}
    CTabDlg(std::vector<WORD> memoryTemplate, int tabControlId, HWND parent)
        : Dialog(std::move(memoryTemplate), parent), tabId_(tabControlId) {}
    ~CTabDlg() override;

    // Before the dialog runs. The caller keeps the page objects.
    void AddPage(TabPage& page) { pages_.push_back(&page); }
    void SetFirstPage(int index) { firstPage_ = index; }
    // After the dialog has closed: the page that was current.
    int FirstPage() const { return firstPage_; }

    int CurrentPage() const { return current_; }
    std::size_t PageCount() const { return pages_.size(); }
    // Selects page n after the current page's leave check; false when it refused.
    bool SelectPage(int n);
    // The next or previous page, wrapping around.
    bool NextPage(bool forward);
    HWND TabControl() const { return GetDlgItem(hwnd_, tabId_); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    // For the derived dialog's own messages (OnMessage is the tab dialog's).
    virtual bool OnDialogMessage(UINT /*msg*/, WPARAM, LPARAM, INT_PTR& /*result*/) { return false; }
    // False for a dialog whose pages are chosen by its own buttons (a wizard): the control
    // `tabControlId` then only marks the pages' place, gets no tabs and no Ctrl+Tab keys.
    virtual bool ShowsTabs() const { return true; }
    TabPage& Page(std::size_t i) { return *pages_[i]; }
    // Shows page n without the current page's leave check.
    void Activate(int n);

private:
    bool LeaveCurrent();
    void PlacePage(TabPage& page);
    static LRESULT CALLBACK KeyFilter(int code, WPARAM wParam, LPARAM lParam);
    bool OnKey(const MSG& msg);

    int tabId_;
    unsigned iconId_ = 0;
    unsigned helpId_ = 0;
    std::vector<TabPage*> pages_;
    int firstPage_ = 0;
    int current_ = -1;
    HHOOK hook_ = nullptr;
};

// Runs `dialog`, whose pages edit `working`, a copy of `fields`, from the page `fields.page`. On
// OK `fields` takes the copy and the page that was current; on Cancel it stays as it was.
template <class Fields>
bool RunTabDlgOnCopy(CTabDlg& dialog, Fields& fields, const Fields& working) {
    dialog.SetFirstPage(static_cast<int>(fields.page));
    if (dialog.DoModal() != IDOK) return false;
    fields = working;
    fields.page = static_cast<decltype(fields.page)>(dialog.FirstPage());
    return true;
}

// A tab's label: the text cut to 39 characters.
std::u16string TabLabel(const std::u16string& text);

}  // namespace qv
