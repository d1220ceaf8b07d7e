/*
 * Runs the trusted-programs dialog, with pickers for running programs, files and names from a
 * list, and a text prompt. TrustedDlg keeps no list of its own: clicks go to the model, and the
 * model's ModelChanged call makes Show rebuild the window from it. The radio choice goes the other
 * way, held by the buttons until TakeRadio copies it into the model. The pickers write to the
 * caller's string after success only.
 */
#include "lists/win/TrustedDlg_win.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>

#include "framework/win/DialogHelp_win.h"
#include "framework/win/DialogIcon_win.h"
#include "framework/win/Dialog_win.h"
#include "framework/win/ResourceStrings_win.h"
#include "base/win/WinStr.h"
#include "res/resource.h"
#include "tree/win/SmallDialogs_win.h"

namespace qv {
namespace {

class TrustedDlg : public Dialog, public ITrustedDialogView {
public:
    TrustedDlg(HWND owner, DlgTrustedModel& model, HWND* window)
        : Dialog(IDD_TRUSTED_PROGRAMS, owner), model_(model), window_(window) {}
    // Undoes what OnInitDialog set up: the model no longer announces to this object, and the
    // caller's handle variable no longer names a closed window.
    ~TrustedDlg() override {
        model_.SetView(nullptr);
        if (window_) *window_ = nullptr;
    }

    void ModelChanged() override { Show(); }

protected:
    bool OnInitDialog() override {
        SetDialogIcon(hwnd_, IDI_TRUSTED_PROGRAMS);
        // Both arrows move from position 0, which is put back after every click.
        SendDlgItemMessageW(hwnd_, IDC_TRUSTED_MOVE, UDM_SETRANGE32, static_cast<WPARAM>(-1), 1);
        SendDlgItemMessageW(hwnd_, IDC_TRUSTED_MOVE, UDM_SETPOS32, 0, 0);
        model_.SetView(this);
        if (window_) *window_ = hwnd_;
        Show();
        return true;
    }
    bool OnCommand(unsigned id, unsigned code, HWND) override {
        if (id == IDC_TRUSTED_LIST && code == LBN_SELCHANGE) {
            const LRESULT line = SendDlgItemMessageW(hwnd_, IDC_TRUSTED_LIST, LB_GETCURSEL, 0, 0);
            model_.Select(line == LB_ERR ? std::nullopt
                                         : std::optional<std::size_t>(static_cast<std::size_t>(line)));
            // A new selection changes which buttons apply but needs no refill of the list.
            // LB_SETCURSEL in Show sends no LBN_SELCHANGE, so a refill does not come back here.
            ShowButtons();
            return true;
        }
        if (code != BN_CLICKED) return false;
        // Taken before the action, because the action may end in Show, which sets the radio
        // buttons from the model; a choice not yet copied would be put back. A click on a radio
        // button itself needs nothing more and ends in the default case.
        TakeRadio();
        switch (id) {
            case IDC_TRUSTED_ADD_TASK:
                model_.OnTask();
                return true;
            case IDC_TRUSTED_ADD_FILE:
                model_.OnFile();
                return true;
            case IDC_TRUSTED_ADD_NAME:
                model_.OnName();
                return true;
            case IDC_TRUSTED_MODIFY:
                model_.OnModify();
                return true;
            case IDC_TRUSTED_DELETE:
                model_.OnDelete();
                return true;
            case IDC_TRUSTED_RESET:
                model_.OnReset();
                return true;
            default:
                return false;
        }
    }
    void OnOK() override {
        TakeRadio();
        if (model_.OnOk()) EndDialog(IDOK);
    }
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) override {
        if (AnswerHelpRequest(hwnd_, IDD_TRUSTED_PROGRAMS, msg, wParam, result)) return true;
        if (msg == WM_NOTIFY) {
            const auto* nm = reinterpret_cast<const NMUPDOWN*>(lParam);
            if (nm->hdr.idFrom == IDC_TRUSTED_MOVE && nm->hdr.code == UDN_DELTAPOS) {
                // The down arrow lowers the position: the line moves down the list.
                model_.OnMoveItem(nm->iDelta < 0);
                // A dialog procedure's return value tells whether the message was handled; the
                // answer to the notification travels in DWLP_MSGRESULT, where TRUE refuses the
                // position change.
                SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, TRUE);  // the position stays at 0
                result = TRUE;
                return true;
            }
        }
        return false;
    }

private:
    void TakeRadio() {
        model_.SetRadioIndex(IsDlgButtonChecked(hwnd_, IDC_TRUSTED_EXCEPT_LISTED) == BST_CHECKED);
    }
    // Rebuilds the window from the model. The rows are added in the order of Lines(), and
    // OnCommand passes a row's index to Select as the model's index, so the two orders must stay
    // the same. Drawing is off during the refill so that the emptied list does not flicker.
    void Show() {
        HWND list = GetDlgItem(hwnd_, IDC_TRUSTED_LIST);
        // The list is filled again after each change; it stays scrolled where it was.
        const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        for (const auto& line : model_.Lines())
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(line)));
        if (top > 0) SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
        // Set after the scroll position, because LB_SETCURSEL scrolls on by itself if the selected
        // line is out of view; -1 clears the selection.
        const auto sel = model_.Selection();
        SendMessageW(list, LB_SETCURSEL, sel ? static_cast<WPARAM>(*sel) : static_cast<WPARAM>(-1), 0);
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
        CheckRadioButton(hwnd_, IDC_TRUSTED_LISTED, IDC_TRUSTED_EXCEPT_LISTED,
                         model_.RadioIndex() ? IDC_TRUSTED_EXCEPT_LISTED : IDC_TRUSTED_LISTED);
        ShowButtons();
    }
    void ShowButtons() {
        const HWND focus = GetFocus();
        EnableWindow(GetDlgItem(hwnd_, IDC_TRUSTED_MODIFY), model_.ModifyEnabled());
        EnableWindow(GetDlgItem(hwnd_, IDC_TRUSTED_DELETE), model_.DeleteEnabled());
        EnableWindow(GetDlgItem(hwnd_, IDC_TRUSTED_MOVE), model_.MoveEnabled());
        // A button that goes grey while it has the focus (Delete took the selected line) hands the
        // focus to the list, so that the keyboard still reaches the dialog.
        if (focus && GetParent(focus) == hwnd_ && !IsWindowEnabled(focus))
            SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(hwnd_, IDC_TRUSTED_LIST)),
                         TRUE);
    }

    DlgTrustedModel& model_;
    HWND* window_;
};

class PickerDlg : public Dialog {
public:
    PickerDlg(HWND owner, const std::u16string& caption, const std::vector<std::u16string>& names,
              std::u16string& name, const std::u16string& label)
        : Dialog(IDD_USER_PICKER, owner), caption_(caption), label_(label), names_(names), name_(name) {}

protected:
    bool OnInitDialog() override {
        if (!caption_.empty()) SetWindowTextW(hwnd_, W(caption_));
        if (!label_.empty()) SetDlgItemTextW(hwnd_, IDC_PICKER_LABEL, W(label_));
        for (const auto& n : names_)
            SendDlgItemMessageW(hwnd_, IDC_PICKER_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(n)));
        SetDlgItemTextW(hwnd_, IDC_PICKER_NAME, W(name_));
        return true;
    }
    // A chosen line is copied into the name box, and a double click also accepts it. The row index
    // is used on names_ directly, so the list box must keep the order in which the names were
    // added.
    bool OnCommand(unsigned id, unsigned code, HWND) override {
        if (id != IDC_PICKER_LIST || (code != LBN_SELCHANGE && code != LBN_DBLCLK)) return false;
        const LRESULT line = SendDlgItemMessageW(hwnd_, IDC_PICKER_LIST, LB_GETCURSEL, 0, 0);
        if (line >= 0 && static_cast<std::size_t>(line) < names_.size())
            SetDlgItemTextW(hwnd_, IDC_PICKER_NAME, W(names_[static_cast<std::size_t>(line)]));
        if (code == LBN_DBLCLK) OnOK();
        return true;
    }
    // The result is the name box's text, so a typed name that is not in the list is accepted as
    // well.
    void OnOK() override {
        name_ = WindowText(GetDlgItem(hwnd_, IDC_PICKER_NAME));
        EndDialog(IDOK);
    }

private:
    const std::u16string& caption_;
    const std::u16string& label_;
    const std::vector<std::u16string>& names_;
    std::u16string& name_;
};

// bufferUnits includes the terminator: 16 leaves at most 15 units, so a name of 20 loses 5. 0
// means no limit, and testing for it also keeps bufferUnits - 1 from wrapping around.
std::u16string CutTo(std::u16string s, std::size_t bufferUnits) {
    if (bufferUnits && s.size() > bufferUnits - 1) s.resize(bufferUnits - 1);
    return s;
}

}  // namespace

bool RunTrustedDialog(HWND owner, DlgTrustedModel& model, HWND* window) {
    TrustedDlg dlg(owner, model, window);
    return dlg.DoModal() == IDOK;
}

bool PickNameFromList(HWND owner, const std::u16string& caption, const std::vector<std::u16string>& names,
                      std::u16string& name, const std::u16string& label) {
    // A copy, so name keeps its old value after Cancel; an empty choice counts as Cancel.
    std::u16string chosen = name;
    PickerDlg dlg(owner, caption, names, chosen, label);
    if (dlg.DoModal() != IDOK || chosen.empty()) return false;
    name = chosen;
    return true;
}

// Offers the names of the running programs, sorted. Duplicates are dropped after
// ModuleNameFromPath has cut the names, so several processes of one program give one line. If the
// snapshot fails, the picker still opens with an empty list, and a name can be typed.
bool WinTrustedPickers::BrowseForRunningModule(std::size_t bufferUnits, std::u16string& name) {
    std::vector<std::u16string> names;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap != INVALID_HANDLE_VALUE) {
        PROCESSENTRY32W pe{};
        pe.dwSize = sizeof(pe);
        for (BOOL ok = Process32FirstW(snap, &pe); ok; ok = Process32NextW(snap, &pe)) {
            const std::u16string module = ModuleNameFromPath(U(pe.szExeFile), bufferUnits);
            if (!module.empty() && std::find(names.begin(), names.end(), module) == names.end())
                names.push_back(module);
        }
        CloseHandle(snap);
    }
    std::sort(names.begin(), names.end());
    std::u16string chosen;
    if (!PickNameFromList(owner_(), LoadResString(1063), names, chosen,
                          LoadResString(IDS_RUNNING_PROGRAMS_LABEL)))
        return false;
    // The listed names are cut already; a typed one is not.
    name = CutTo(chosen, bufferUnits);
    return true;
}

bool WinTrustedPickers::BrowseForFile(const std::u16string& title, const std::u16string& filter,
                                      std::u16string& path) {
    // "Text|pattern|" pairs become the dialog's zero-separated list.
    std::u16string filters = filter;
    // "Text|*.txt|" becomes Text, zero, *.txt, zero, and the zero added next closes the list.
    std::replace(filters.begin(), filters.end(), u'|', u'\0');
    filters.push_back(u'\0');
    // Starts empty, so no file name is proposed. It holds MAX_PATH units with the terminator; a
    // longer path makes the call fail, which is answered like Cancel.
    wchar_t file[MAX_PATH] = {};
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner_();
    ofn.lpstrFilter = W(filters);
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = W(title);
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    if (!GetOpenFileNameW(&ofn)) return false;
    path = U(file);
    return true;
}

// With SHGFI_EXETYPE the return value itself is the type, and 0 stands for an error or a file that
// is not executable; info is not read.
std::uint32_t WinTrustedPickers::ExecutableType(const std::u16string& path) {
    SHFILEINFOW info{};
    return static_cast<std::uint32_t>(SHGetFileInfoW(W(path), 0, &info, sizeof(info), SHGFI_EXETYPE));
}

// The folder goes first, so a dot in a folder name does not count: C:\a.b\tool.v2.exe gives
// tool.v2.exe and then tool.v2, as just the last extension is dropped. The colon covers
// C:tool.exe. A name such as .cfg ends up empty, which BrowseForRunningModule skips.
std::u16string WinTrustedPickers::ModuleNameFromPath(const std::u16string& path, std::size_t bufferUnits) {
    // The module name is the file name without its folder and without its extension.
    const std::size_t slash = path.find_last_of(u"\\/:");
    std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of(u'.');
    if (dot != std::u16string::npos) name.resize(dot);
    return CutTo(name, bufferUnits);
}

// A cancelled prompt returns before text is assigned.
bool WinTextPrompt::Prompt(const std::u16string& caption, unsigned promptId, std::u16string& text) {
    StrPromptFields f{caption, LoadResString(promptId), text};
    if (!RunStrPromptDialog(owner_(), f)) return false;
    text = f.text;
    return true;
}

}  // namespace qv
