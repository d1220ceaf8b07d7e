/*
 * Connects the controls of the Attributes dialog to a DlgPropModel, which holds the state and the
 * rules. Data moves in two directions: TakeChoices reads the access and visibility boxes into the
 * model, and ShowModel sets the boxes from it. Every action first takes the choices, then changes
 * the model, then shows it again. The combo boxes are filled so that a line's position is itself
 * the user number or attribute value.
 */
#include "tree/win/AttributesDlg_win.h"

#include "framework/win/DialogHelp_win.h"
#include "framework/win/DialogIcon_win.h"
#include "framework/win/Dialog_win.h"
#include "base/win/WinStr.h"
#include "res/resource.h"

namespace qv {
namespace {

void FillCombo(HWND dialog, int id, const std::vector<std::u16string>& lines) {
    SendDlgItemMessageW(dialog, id, CB_RESETCONTENT, 0, 0);
    for (const auto& line : lines)
        SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(line)));
}

// Gives CB_ERR (-1) when no line is selected; callers test for that before narrowing the value.
int ComboLine(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
}

class AttributesDlg : public Dialog {
public:
    AttributesDlg(HWND owner, DlgPropModel& model, IPrompts& prompts, IAttributesLock* lock)
        : Dialog(IDD_ATTRIBUTES, owner), model_(model), prompts_(prompts), lock_(lock) {}

protected:
    bool OnInitDialog() override {
        SetDialogIcon(hwnd_, IDI_ATTRIBUTES);
        SetWindowTextW(hwnd_, W(model_.Caption(prompts_.Strings())));
        FillCombo(hwnd_, IDC_USER_LIST, model_.Users());
        FillCombo(hwnd_, IDC_ATTR_ACCESS, DlgPropModel::AccessChoices(prompts_.Strings()));
        FillCombo(hwnd_, IDC_ATTR_VISIBILITY, DlgPropModel::VisibilityChoices(prompts_.Strings()));
        // Whether these two controls can be used is decided once, on opening; ShowModel does not
        // update it.
        EnableWindow(GetDlgItem(hwnd_, IDC_ATTR_LOCK), model_.LockEnabled());
        EnableWindow(GetDlgItem(hwnd_, IDC_ATTR_VISIBILITY), model_.VisibilityEnabled());
        ShowModel();
        return true;
    }

    bool OnCommand(unsigned id, unsigned code, HWND) override {
        if (id == IDC_USER_LIST && code == CBN_SELCHANGE) {
            // The boxes still show the previous user's choices. They must reach the model before
            // SelectUser changes the edited user, or ShowModel would overwrite them.
            TakeChoices();
            const int line = ComboLine(hwnd_, IDC_USER_LIST);
            if (line >= 0) model_.SelectUser(static_cast<std::uint16_t>(line));
            ShowModel();
            return true;
        }
        // The access and visibility boxes need no handler of their own, because TakeChoices reads
        // them when an action or OK needs them.
        if (code != BN_CLICKED) return false;
        if (id == IDC_ATTR_RESET) {
            TakeChoices();
            // The model can ask through the prompts and refuse; the boxes are then left as they
            // are.
            if (model_.Reset(prompts_)) ShowModel();
            return true;
        }
        if (id == IDC_ATTR_LOCK) {
            TakeChoices();
            // The password prompt is this dialog's child: it stays in front of it and keeps it
            // disabled while it is open.
            if (lock_ && model_.LockWithPassword(*lock_, reinterpret_cast<std::uintptr_t>(hwnd_)))
                ShowModel();
            return true;
        }
        return false;
    }

    void OnOK() override {
        // Choices made since the last action are still only in the boxes, so they are taken before
        // the model completes the edit.
        TakeChoices();
        model_.Ok();
        EndDialog(IDOK);
    }

    bool OnMessage(UINT msg, WPARAM wParam, LPARAM, INT_PTR& result) override {
        return AnswerHelpRequest(hwnd_, IDD_ATTRIBUTES, msg, wParam, result);
    }

private:
    void TakeChoices() {
        const int access = ComboLine(hwnd_, IDC_ATTR_ACCESS);
        const int visibility = ComboLine(hwnd_, IDC_ATTR_VISIBILITY);
        // Without the test, -1 would be narrowed to 255 and stored as a value.
        if (access >= 0) model_.SetAccess(static_cast<std::uint8_t>(access));
        if (visibility >= 0) model_.SetVisibility(static_cast<std::uint8_t>(visibility));
    }
    // Setting the selection by message sends no CBN_SELCHANGE, so this does not run OnCommand's
    // user change again.
    void ShowModel() {
        SendDlgItemMessageW(hwnd_, IDC_USER_LIST, CB_SETCURSEL, model_.EditedUser(), 0);
        SendDlgItemMessageW(hwnd_, IDC_ATTR_ACCESS, CB_SETCURSEL, model_.Access(), 0);
        SendDlgItemMessageW(hwnd_, IDC_ATTR_VISIBILITY, CB_SETCURSEL, model_.Visibility(), 0);
    }

    DlgPropModel& model_;
    IPrompts& prompts_;
    // May be null; the lock button then does nothing beyond taking the choices.
    IAttributesLock* lock_;
};

}  // namespace

bool RunAttributesDialog(HWND owner, DlgPropModel& model, IPrompts& prompts, IAttributesLock* lock) {
    AttributesDlg dlg(owner, model, prompts, lock);
    return dlg.DoModal() == IDOK;
}

}  // namespace qv
