/*
 * Runs two modal dialogs over models that hold their state, and lists the computer's accounts. In
 * the user-list dialog a command changes the model first and the controls are then refilled from
 * it, so a line number in the list box is also an index into the model's items. Both Run functions
 * hand data back to the caller after IDOK alone, and a cancelled dialog leaves the caller's data
 * as it was. The account listing finds its network functions at run time and gives an empty list
 * when one of them cannot be found.
 */
#include "lists/win/UserMgrDlg_win.h"

#include <lm.h>

#include <algorithm>

#include "framework/win/DialogHelp_win.h"
#include "framework/win/DialogIcon_win.h"
#include "framework/win/Dialog_win.h"
#include "framework/win/ResourceStrings_win.h"
#include "base/win/WinStr.h"
#include "lists/win/TrustedDlg_win.h"
#include "res/resource.h"
#include "tree/win/SmallDialogs_win.h"

namespace qv {
namespace {

constexpr unsigned kRenamePrompt = 7087;
constexpr unsigned kEditorCaption = 7088;

// Keeps references only, so the model, the prompts and the account source must outlive the dialog.
class UserMgrDlg : public Dialog {
public:
    UserMgrDlg(HWND owner, IPrompts& prompts, IWindowsAccounts& accounts, DlgUserMgrModel& model)
        : Dialog(IDD_USER_MANAGER, owner), prompts_(prompts), accounts_(accounts), model_(model) {}

protected:
    bool OnInitDialog() override {
        SetDialogIcon(hwnd_, IDI_USER_LIST);
        // A list box does not measure its strings for sideways scrolling, so this fixed width in
        // pixels is what it can scroll over.
        SendDlgItemMessageW(hwnd_, IDC_USERMGR_LIST, LB_SETHORIZONTALEXTENT, 800, 0);
        Show();
        return true;
    }
    bool OnCommand(unsigned id, unsigned code, HWND) override {
        // The list box sends this for the user's choices but not for LB_SETCURSEL, so Show can set
        // the selection without coming back here.
        if (id == IDC_USERMGR_LIST && code == LBN_SELCHANGE) {
            const LRESULT line = SendDlgItemMessageW(hwnd_, IDC_USERMGR_LIST, LB_GETCURSEL, 0, 0);
            // LB_ERR is -1 and has to be caught before the cast, which would turn it into a huge
            // index.
            model_.Select(line == LB_ERR ? std::nullopt
                                         : std::optional<std::size_t>(static_cast<std::size_t>(line)));
            ShowButtons();
            return true;
        }
        if (id == IDC_USERMGR_LIST && code == LBN_DBLCLK)
            return OnCommand(IDC_USERMGR_RENAME, BN_CLICKED, nullptr);
        if (code != BN_CLICKED) return false;
        switch (id) {
            case IDC_USERMGR_ADD: {
                std::u16string name;
                // The label argument is left out, which gives the template's own label for users
                // and groups. The name may also be typed, so it need not be one of those listed.
                if (PickNameFromList(hwnd_, {}, accounts_.UsersAndGroups(), name)) model_.Add(prompts_, name);
                break;
            }
            case IDC_USERMGR_RENAME: {
                const auto sel = model_.Selection();
                if (!sel) return true;
                // The prompt starts with the present name. Only the new text goes back to the
                // model, which applies it to its own selection.
                StrPromptFields f{LoadResString(kEditorCaption), LoadResString(kRenamePrompt),
                                  model_.Items()[*sel].name};
                if (RunStrPromptDialog(hwnd_, f)) model_.Rename(prompts_, f.text);
                break;
            }
            case IDC_USERMGR_REMOVE:
                model_.Remove();
                break;
            case IDC_USERMGR_UP:
            case IDC_USERMGR_DOWN:
                model_.Move(id == IDC_USERMGR_DOWN);
                break;
            default:
                return false;
        }
        // Also reached after a cancelled prompt, where the refill shows the same items again.
        Show();
        return true;
    }

private:
    // Rebuilds the whole list. Lines must stay in the order of the items, because OnCommand passes
    // line numbers to the model as indices; a sorting list box would break that. Resetting the
    // content drops the selection, so it is set again once the strings are in.
    void Show() {
        HWND list = GetDlgItem(hwnd_, IDC_USERMGR_LIST);
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        for (const auto& item : model_.Items())
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(item.name)));
        const auto sel = model_.Selection();
        SendMessageW(list, LB_SETCURSEL, sel ? static_cast<WPARAM>(*sel) : static_cast<WPARAM>(-1), 0);
        ShowButtons();
    }
    void ShowButtons() {
        // A button about to be disabled hands the focus on, so the keyboard never gets stuck.
        auto enable = [&](int id, bool on) {
            HWND b = GetDlgItem(hwnd_, id);
            // WM_NEXTDLGCTL moves to the next tab stop and, unlike a bare SetFocus, keeps the
            // default button's state right.
            if (!on && GetFocus() == b) SendMessageW(hwnd_, WM_NEXTDLGCTL, 0, FALSE);
            EnableWindow(b, on);
        };
        // If the focus lands on a button further down that is to be disabled too, that button's
        // own call moves it on again.
        enable(IDC_USERMGR_RENAME, model_.RenameEnabled());
        enable(IDC_USERMGR_REMOVE, model_.RenameEnabled());
        enable(IDC_USERMGR_UP, model_.MoveUpEnabled());
        enable(IDC_USERMGR_DOWN, model_.MoveDownEnabled());
    }

    IPrompts& prompts_;
    IWindowsAccounts& accounts_;
    DlgUserMgrModel& model_;
};

class CopyUserDlg : public Dialog {
public:
    CopyUserDlg(HWND owner, IPrompts& prompts, DlgCopyUserModel& model)
        : Dialog(IDD_COPY_USER, owner), prompts_(prompts), model_(model) {}

protected:
    bool OnInitDialog() override {
        if (model_.permissionsVariant) {
            SetWindowTextW(hwnd_, W(prompts_.Strings().Get(IDS_COPY_PERMISSIONS_CAPTION)));
            SetDlgItemTextW(hwnd_, IDC_COPY_LABEL, W(prompts_.Strings().Get(IDS_COPY_PERMISSIONS_LABEL)));
        }
        // Both boxes get the same names in the same order, so a position in either is an index
        // into model_.names.
        for (int id : {IDC_COPY_FROM, IDC_COPY_TO})
            for (const auto& name : model_.names)
                SendDlgItemMessageW(hwnd_, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(name)));
        SendDlgItemMessageW(hwnd_, IDC_COPY_FROM, CB_SETCURSEL, model_.from, 0);
        SendDlgItemMessageW(hwnd_, IDC_COPY_TO, CB_SETCURSEL, model_.to, 0);
        return true;
    }
    void OnOK() override {
        const auto from = SendDlgItemMessageW(hwnd_, IDC_COPY_FROM, CB_GETCURSEL, 0, 0);
        const auto to = SendDlgItemMessageW(hwnd_, IDC_COPY_TO, CB_GETCURSEL, 0, 0);
        // CB_ERR is negative and means that nothing is chosen; the dialog then stays open without
        // a message.
        if (from < 0 || to < 0) return;
        if (model_.Ok(prompts_, static_cast<std::size_t>(from), static_cast<std::size_t>(to)))
            EndDialog(IDOK);
        else
            SetFocus(GetDlgItem(hwnd_, IDC_COPY_TO));
    }
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM, INT_PTR& result) override {
        return AnswerHelpRequest(hwnd_, IDD_COPY_USER, msg, wParam, result);
    }

private:
    IPrompts& prompts_;
    DlgCopyUserModel& model_;
};

}  // namespace

bool RunUserMgrDialog(HWND owner, IPrompts& prompts, IWindowsAccounts& accounts,
                      const std::vector<UserMgrItem>& input, std::vector<UserMgrItem>& output) {
    DlgUserMgrModel model(input);
    // The dialog refers to the model, which is declared first and so is destroyed last.
    UserMgrDlg dlg(owner, prompts, accounts, model);
    if (dlg.DoModal() != IDOK) return false;
    output = model.Items();
    return true;
}

namespace {

// A function of netapi32.dll, which is loaded the first time the accounts are listed: start-up
// does without it and the network libraries it brings.
template <class Function>
Function NetApi(const char* name) {
    // There is one such static for each function type, and a failed load is remembered as null and
    // not tried again. The library is not freed, so the pointers found in it stay valid.
    static HMODULE library = LoadLibraryW(L"netapi32.dll");
    FARPROC found = library ? GetProcAddress(library, name) : nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

}  // namespace

std::vector<std::u16string> WinAccounts::UsersAndGroups() {
    std::vector<std::u16string> names;
    const auto userEnum = NetApi<decltype(&NetUserEnum)>("NetUserEnum");
    const auto groupEnum = NetApi<decltype(&NetLocalGroupEnum)>("NetLocalGroupEnum");
    const auto bufferFree = NetApi<decltype(&NetApiBufferFree)>("NetApiBufferFree");
    // NetApiBufferFree is required as well, since the buffers of the other two could not be
    // released without it.
    if (!userEnum || !groupEnum || !bufferFree) return names;
    DWORD_PTR resume = 0;
    NET_API_STATUS status;
    do {
        LPBYTE buf = nullptr;
        DWORD read = 0, total = 0;
        // NetUserEnum takes a DWORD resume handle and NetLocalGroupEnum a DWORD_PTR, so the value
        // is carried through a local of the right type.
        DWORD resumeUsers = static_cast<DWORD>(resume);
        status = userEnum(nullptr, 0, FILTER_NORMAL_ACCOUNT, &buf, MAX_PREFERRED_LENGTH, &read, &total,
                          &resumeUsers);
        resume = resumeUsers;
        // ERROR_MORE_DATA still delivers a valid part of the list, so its entries are taken before
        // the next pass. Any other error ends the loop and keeps the names gathered so far.
        if ((status == NERR_Success || status == ERROR_MORE_DATA) && buf) {
            const auto* users = reinterpret_cast<const USER_INFO_0*>(buf);
            for (DWORD i = 0; i < read; ++i) names.push_back(U(users[i].usri0_name));
        }
        if (buf) bufferFree(buf);
    } while (status == ERROR_MORE_DATA);
    // The handle left by the user listing means nothing to the group listing, which has to start
    // from 0.
    resume = 0;
    do {
        LPBYTE buf = nullptr;
        DWORD read = 0, total = 0;
        status = groupEnum(nullptr, 0, &buf, MAX_PREFERRED_LENGTH, &read, &total, &resume);
        if ((status == NERR_Success || status == ERROR_MORE_DATA) && buf) {
            const auto* groups = reinterpret_cast<const LOCALGROUP_INFO_0*>(buf);
            for (DWORD i = 0; i < read; ++i) names.push_back(U(groups[i].lgrpi0_name));
        }
        if (buf) bufferFree(buf);
    } while (status == ERROR_MORE_DATA);
    return names;
}

bool RunCopyUserDialog(HWND owner, IPrompts& prompts, DlgCopyUserModel& model) {
    // The dialog works on a copy, so Cancel drops whatever was done to it.
    DlgCopyUserModel working = model;
    CopyUserDlg dlg(owner, prompts, working);
    if (dlg.DoModal() != IDOK) return false;
    model = working;
    return true;
}

}  // namespace qv
