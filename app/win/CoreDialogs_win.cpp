/*
 * Shows advisor messages and password prompts as modal dialogs and returns what the user chose.
 * Each request builds a dialog object, runs DoModal and then reads the public fields that the
 * button handlers filled. Password texts move from the edit controls into the dialog object and
 * are handed to the caller after OK; the object's destructor wipes its own strings. A cancelled
 * prompt returns before the caller's strings are touched.
 */
#include "app/win/CoreDialogs_win.h"

#include <memory>

#include "framework/win/Dialog_win.h"
#include "framework/win/WinPrompts_win.h"
#include "base/win/WinStr.h"
#include "platform/win/CoreServices_win.h"
#include "res/resource.h"

namespace qv {
namespace {

// Takes a password out of an edit control straight into `out` (no temporary copy) and leaves the
// control empty: its text is first overwritten with as many filler characters, so that the
// control's own buffer no longer holds it, and its undo buffer is emptied.
void TakePassword(HWND dialog, int id, std::u16string& out) {
    // Comes before the lookup, so it happens even when the dialog has no such control, and before
    // the resize, which may move to new storage and free the old text as it stands.
    WipePassword(out);
    HWND edit = GetDlgItem(dialog, id);
    if (!edit) return;
    const int length = GetWindowTextLengthW(edit);
    if (length > 0) {
        // One unit more than the text, because GetWindowTextW counts its terminating null in the
        // limit. For 8 characters the string gets 9 units, the call returns 8 and the next resize
        // drops the null.
        out.resize(static_cast<std::size_t>(length) + 1);
        const int got = GetWindowTextW(edit, reinterpret_cast<wchar_t*>(out.data()), length + 1);
        // Shrinking keeps the storage: the units beyond the new end are wiped with it later.
        out.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        std::wstring filler(static_cast<std::size_t>(length), L'*');
        SetWindowTextW(edit, filler.c_str());
    }
    // Reached for an empty control too: text that was typed and then deleted may still sit in the
    // undo buffer.
    SetWindowTextW(edit, L"");
    SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0);
}

void ShowControl(HWND dialog, int id, bool show) {
    if (HWND c = GetDlgItem(dialog, id)) ShowWindow(c, show ? SW_SHOW : SW_HIDE);
}

// One dialog serves questions, warnings and notices; type_ picks the buttons. The answer is 1 for
// Yes or OK and 0 for No or a refusal, while a plain warning closed without OK gives def_.
class AdvisorDialog : public Dialog {
public:
    AdvisorDialog(HWND owner, unsigned templateId, unsigned textId, unsigned checkId, unsigned labelId,
                  std::u16string text, std::u16string label, int type, int def)
        : Dialog(templateId, owner),
          textId_(textId),
          checkId_(checkId),
          labelId_(labelId),
          text_(std::move(text)),
          label_(std::move(label)),
          type_(type),
          def_(def) {}

    // Both are set by Finish, so they mean something only once a button handler has ended the
    // dialog.
    int answer = 0;
    bool suppress = false;

protected:
    bool OnInitDialog() override {
        SetDlgItemTextW(hwnd_, static_cast<int>(textId_), W(text_));
        SetDlgItemTextW(hwnd_, static_cast<int>(labelId_), W(label_));
        const bool question = type_ == AdvisorQuestion;
        // A warning asks to go on; a notice gives advice that Cancel declines in one step.
        const bool withCancel = type_ == AdvisorWarning3 || type_ == AdvisorNotice;
        // A question shows Yes and No, AdvisorWarning3 and AdvisorNotice show OK and Cancel, and
        // the other types show OK alone.
        ShowControl(hwnd_, IDYES, question);
        ShowControl(hwnd_, IDNO, question);
        ShowControl(hwnd_, IDOK, !question);
        ShowControl(hwnd_, IDCANCEL, withCancel);
        if (!withCancel && !question) {
            // A lone OK sits where Cancel would be.
            RECT rc{};
            HWND cancel = GetDlgItem(hwnd_, IDCANCEL);
            HWND ok = GetDlgItem(hwnd_, IDOK);
            if (cancel && ok && GetWindowRect(cancel, &rc)) {
                // GetWindowRect answers in screen coordinates, but a child window is placed in its
                // parent's client coordinates. The RECT is mapped as its two corner points.
                MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&rc), 2);
                SetWindowPos(ok, nullptr, rc.left, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            }
        }
        // For a question a nonzero def_ makes Yes the button that Enter presses, zero makes it No.
        // The other types have OK as their default.
        const int focus = question ? (def_ ? IDYES : IDNO) : IDOK;
        SendMessageW(hwnd_, DM_SETDEFID, static_cast<WPARAM>(focus), 0);
        // Shown before the focus activates it: whoever watches activations finds it on screen.
        ShowWindow(hwnd_, SW_SHOW);
        SetFocus(GetDlgItem(hwnd_, focus));
        return false;
    }
    void OnOK() override { Finish(1); }
    // A question, a warning that asks to go on and a notice's advice all count as declined.
    void OnCancel() override { Finish(type_ == AdvisorWarning ? def_ : 0); }
    bool OnCommand(unsigned id, unsigned code, HWND) override {
        if (code != BN_CLICKED) return false;
        if (id == IDYES) {
            Finish(1);
            return true;
        }
        if (id == IDNO) {
            Finish(0);
            return true;
        }
        return false;
    }

private:
    // The check box is read before EndDialog, while the control surely exists, and it counts for
    // No and Cancel as well as for Yes and OK.
    void Finish(int value) {
        answer = value;
        suppress = IsDlgButtonChecked(hwnd_, static_cast<int>(checkId_)) == BST_CHECKED;
        EndDialog(value ? IDOK : IDCANCEL);
    }

    unsigned textId_, checkId_, labelId_;
    std::u16string text_, label_;
    int type_, def_;
};

// The password dialogs share their handling: OK takes the texts out of the controls.
class PasswordDialog : public Dialog {
public:
    PasswordDialog(unsigned templateId, HWND owner) : Dialog(templateId, owner), id_(templateId) {}
    // Covers every way out, including a cancelled dialog and one that could not be opened.
    ~PasswordDialog() override {
        WipePassword(oldPassword);
        WipePassword(newPassword);
        WipePassword(confirmation);
    }

    // Set these and the caption before DoModal, since OnInitDialog copies them into the controls;
    // option also carries the final check state back after OK.
    bool askOld = false;
    bool option = false;
    std::u16string caption;
    std::u16string oldPassword, newPassword, confirmation;

protected:
    bool OnInitDialog() override {
        // A second start looks for this mark to bring the prompt forward.
        if (id_ == IDD_RUNNING_INSTANCE)
            SetPropW(hwnd_, kDialogIdProperty,
                     reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(IDD_RUNNING_INSTANCE)));
        if (!caption.empty()) SetWindowTextW(hwnd_, W(caption));
        // The old-password field is optional in a template; where it exists, it and its label are
        // greyed unless askOld is set.
        if (HWND old = GetDlgItem(hwnd_, IDC_PW_OLD)) {
            EnableWindow(old, askOld);
            EnableWindow(GetDlgItem(hwnd_, IDC_PW_OLD_LABEL), askOld);
        }
        CheckDlgButton(hwnd_, IDC_PW_OPTION, option ? BST_CHECKED : BST_UNCHECKED);
        SetFocus(GetDlgItem(hwnd_, askOld ? IDC_PW_OLD : IDC_PW_NEW));
        return false;
    }
    void OnOK() override {
        TakePassword(hwnd_, IDC_PW_OLD, oldPassword);
        TakePassword(hwnd_, IDC_PW_NEW, newPassword);
        TakePassword(hwnd_, IDC_PW_CONFIRM, confirmation);
        option = IsDlgButtonChecked(hwnd_, IDC_PW_OPTION) == BST_CHECKED;
        Close(IDOK);
    }
    // TakePassword is used because it empties the controls; the strings it fills are of no use
    // here and are wiped at once.
    void OnCancel() override {
        // What was typed before Cancel leaves the controls too.
        TakePassword(hwnd_, IDC_PW_OLD, oldPassword);
        TakePassword(hwnd_, IDC_PW_NEW, newPassword);
        TakePassword(hwnd_, IDC_PW_CONFIRM, confirmation);
        WipePassword(oldPassword);
        WipePassword(newPassword);
        WipePassword(confirmation);
        Close(IDCANCEL);
    }

private:
    // OK and Cancel both end here, so the window property is removed while the window still
    // exists. For dialogs that never set it the removal does nothing.
    void Close(INT_PTR code) {
        RemovePropW(hwnd_, kDialogIdProperty);
        EndDialog(code);
    }

    unsigned id_;
};

std::unique_ptr<PasswordDialog> MakePasswordDialog(unsigned templateId, HWND owner) {
    return std::make_unique<PasswordDialog>(templateId, owner);
}

}  // namespace

void WinAdvisorBox::Setup(HWND owner, unsigned dialogId, unsigned textId, unsigned checkId,
                          unsigned headingId, unsigned labelId) {
    owner_ = owner;
    dialogId_ = dialogId;
    textId_ = textId;
    checkId_ = checkId;
    headingId_ = headingId;
    labelId_ = labelId;
}

IAdvisorBox::Result WinAdvisorBox::Show(unsigned id, int type, int def) {
    std::u16string text;
    // With no text for the id nothing is shown: the caller gets its default answer, and the
    // message is not suppressed.
    if (!strings_.Find(id, text)) return Result{def, false};
    const unsigned labelString = type == AdvisorQuestion ? IDS_CORE_ADVISOR_QUESTION
                                 : type == AdvisorNotice ? IDS_CORE_ADVISOR_NOTE
                                                         : IDS_CORE_ADVISOR_WARNING;
    // The stored window may have been destroyed since Setup, so it is checked on each call.
    HWND owner = owner_ && IsWindow(owner_) ? owner_ : PromptOwner();
    AdvisorDialog dlg(owner, dialogId_, textId_, checkId_, labelId_, text, strings_.Get(labelString), type,
                      def);
    // -1 means the dialog did not run, so its answer was never set and the default stands in.
    if (dlg.DoModal() == -1) return Result{def, false};
    return Result{dlg.answer, dlg.suppress};
}

bool WinPasswordPrompt::Ask(std::u16string& password) {
    auto dlg = MakePasswordDialog(IDD_RUNNING_INSTANCE, GetDesktopWindow());
    if (dlg->DoModal() != IDOK) return false;
    // This prompt's single result is the text of the IDC_PW_NEW control.
    HandOverPassword(dlg->newPassword, password);
    return true;
}

bool WinMasterPasswordDialog::Ask(bool askOld, std::u16string& oldPassword, std::u16string& newPassword,
                                  std::u16string& confirmation) {
    auto dlg = MakePasswordDialog(IDD_MASTER_PASSWORD, owner_);
    dlg->askOld = askOld;
    if (dlg->DoModal() != IDOK) return false;
    // All three texts are returned as typed; comparing the new password with its confirmation is
    // left to the caller.
    HandOverPassword(dlg->oldPassword, oldPassword);
    HandOverPassword(dlg->newPassword, newPassword);
    HandOverPassword(dlg->confirmation, confirmation);
    return true;
}

bool WinUnlockingPasswordDialog::Ask(const std::u16string& title, std::u16string& password,
                                     std::u16string& confirmation, bool& option) {
    auto dlg = MakePasswordDialog(IDD_UNLOCKING_PASSWORD, owner_);
    dlg->caption = title;
    // The caller's option sets the initial check state and is overwritten only after OK.
    dlg->option = option;
    if (dlg->DoModal() != IDOK) return false;
    HandOverPassword(dlg->newPassword, password);
    HandOverPassword(dlg->confirmation, confirmation);
    option = dlg->option;
    return true;
}

}  // namespace qv
