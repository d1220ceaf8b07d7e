/*
 * Lets the user change two protection options in a modal dialog and commits them together. The
 * dialog edits a copy of the caller's fields, and that copy is assigned back only after OK.
 * Whether protection is on is merely displayed.
 */
#include "app/win/ProtectionDlg_win.h"

#include "base/win/WinStr.h"
#include "framework/win/Dialog_win.h"
#include "framework/win/ResourceStrings_win.h"
#include "res/resource.h"

namespace qv {
namespace {

class EnableProtectionDlg : public Dialog {
public:
    EnableProtectionDlg(HWND owner, EnableProtectionFields& f)
        : Dialog(IDD_ENABLE_PROTECTION, owner), f_(f), enable_(f.enableAtExit), start_(f.startWithWindows) {}

protected:
    bool OnInitDialog() override {
        const std::u16string state = LoadResString(f_.protectionOn ? IDS_PROT_STATE_ON : IDS_PROT_STATE_OFF);
        SetDlgItemTextW(hwnd_, IDC_PROT_STATE, W(state));
        return Dialog::OnInitDialog();
    }
    void DoDataExchange(DataExchange& dx) override {
        dx.Check(IDC_PROT_ENABLE_AT_EXIT, enable_);
        dx.Check(IDC_PROT_START_WITH_WINDOWS, start_);
        // Fields are written only when saving; the other direction fills the check boxes from the
        // members, which the constructor took from the same fields.
        if (dx.Saving()) {
            f_.enableAtExit = enable_ != 0;
            f_.startWithWindows = start_ != 0;
        }
    }

private:
    EnableProtectionFields& f_;
    int enable_;
    int start_;
};

}  // namespace

bool RunEnableProtectionDialog(HWND owner, EnableProtectionFields& fields) {
    EnableProtectionFields copy = fields;
    EnableProtectionDlg dialog(owner, copy);
    if (dialog.DoModal() != IDOK) return false;
    fields = copy;
    return true;
}

}  // namespace qv
