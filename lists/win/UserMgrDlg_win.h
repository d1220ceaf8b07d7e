// The user-list editor (543) with its picker of Windows users and groups (544), and the Copy User
// Attributes / Copy Permissions dialog (513).
#pragma once

#include <windows.h>

#include <memory>

#include "framework/win/App_win.h"

#include "lists/UserList.h"
#include "lists/UserMgrDialog.h"
#include "platform/Prompts.h"

namespace qv {

// True when confirmed: `output` holds the users kept or added, in their new order.
bool RunUserMgrDialog(HWND owner, IPrompts& prompts, IWindowsAccounts& accounts,
                      const std::vector<UserMgrItem>& input, std::vector<UserMgrItem>& output);

class WinUserListEditor : public IUserListEditor {
public:
    WinUserListEditor(HWND owner, IPrompts& prompts, IWindowsAccounts& accounts)
        : owner_(owner), prompts_(prompts), accounts_(accounts) {}
    bool Edit(const std::vector<UserMgrItem>& input, std::vector<UserMgrItem>& output) override {
        return RunUserMgrDialog(owner_, prompts_, accounts_, input, output);
    }
    void ShowWait(bool on) override {
        if (on)
            wait_ = std::make_unique<WaitCursor>();
        else
            wait_.reset();
    }

private:
    HWND owner_;
    IPrompts& prompts_;
    IWindowsAccounts& accounts_;
    std::unique_ptr<WaitCursor> wait_;
};

// The local accounts (NetUserEnum) and local groups (NetLocalGroupEnum) of this computer.
class WinAccounts : public IWindowsAccounts {
public:
    std::vector<std::u16string> UsersAndGroups() override;
};

// True with OK; equal users are refused with message 7035 and the dialog stays open.
bool RunCopyUserDialog(HWND owner, IPrompts& prompts, DlgCopyUserModel& model);

class WinCopyUserDialog : public ICopyUserDialog {
public:
    WinCopyUserDialog(HWND owner, IPrompts& prompts) : owner_(owner), prompts_(prompts) {}
    bool Run(DlgCopyUserModel& model) override { return RunCopyUserDialog(owner_, prompts_, model); }

private:
    HWND owner_;
    IPrompts& prompts_;
};

}  // namespace qv
