// The core library's dialogs: the advisor box (dialog 504), the master-password prompt of the
// start-up gate (dialog 110), the master-password change dialog and the unlocking-password
// dialog. Password texts are read from the controls only to be encoded, and the controls are
// emptied before the dialog closes.
#pragma once

#include <windows.h>

#include "platform/Advisor.h"
#include "platform/Passwords.h"
#include "platform/Strings.h"
#include "res/resource.h"

namespace qv {

class WinAdvisorBox : public IAdvisorBox {
public:
    explicit WinAdvisorBox(const IStrings& strings) : strings_(strings) {}
    // DlgAdvisor::Setup: the owner window and the dialog's ids.
    void Setup(HWND owner, unsigned dialogId, unsigned textId, unsigned checkId, unsigned headingId,
               unsigned labelId);
    Result Show(unsigned id, int type, int def) override;

private:
    const IStrings& strings_;
    HWND owner_ = nullptr;
    unsigned dialogId_ = IDD_ADVISOR, textId_ = IDC_ADVISOR_TEXT, checkId_ = IDC_ADVISOR_DONT_SHOW,
             headingId_ = IDC_ADVISOR_HEADING, labelId_ = IDC_ADVISOR_LABEL;
};

class WinPasswordPrompt : public IPasswordPrompt {
public:
    bool Ask(std::u16string& password) override;
};

class WinMasterPasswordDialog : public IMasterPasswordDialog {
public:
    explicit WinMasterPasswordDialog(HWND owner) : owner_(owner) {}
    bool Ask(bool askOld, std::u16string& oldPassword, std::u16string& newPassword,
             std::u16string& confirmation) override;

private:
    HWND owner_;
};

class WinUnlockingPasswordDialog : public IUnlockingPasswordDialog {
public:
    explicit WinUnlockingPasswordDialog(HWND owner) : owner_(owner) {}
    bool Ask(const std::u16string& title, std::u16string& password, std::u16string& confirmation,
             bool& option) override;

private:
    HWND owner_;
};

}  // namespace qv
