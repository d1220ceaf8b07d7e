/*
 * Lets the user pick one of the special folders and finds out where those folders are. The picker
 * first gets its lines from the path source, turns the caller's choice into a line, runs the
 * dialog on it and turns the picked line back into a choice and a path. Inside the dialog the list
 * box position doubles as the index into the lines, so both must stay in the same order.
 */
#include "tree/win/SpecialFolderDlg_win.h"

#include <shlobj.h>

#include "base/win/WinStr.h"
#include "framework/win/Dialog_win.h"
#include "res/resource.h"

namespace qv {

namespace {

class SpecialFolderDlg : public Dialog {
public:
    SpecialFolderDlg(HWND owner, const std::vector<SpecialFolderLine>& lines, int& line)
        : Dialog(IDD_SPECIAL_FOLDER, owner), lines_(lines), line_(line) {}

protected:
    bool OnInitDialog() override {
        HWND list = GetDlgItem(hwnd_, IDC_SPECIAL_FOLDER_LIST);
        // The list box must not sort: Picked() is used directly as an index into lines_.
        for (const SpecialFolderLine& l : lines_)
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(l.name)));
        // Selecting by message sends no LBN_SELCHANGE, so ShowPath has to be called by hand, and
        // only after the selection is set.
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(line_), 0);
        ShowPath();
        Dialog::OnInitDialog();
        SetFocus(list);
        // The focus is set here.
        return false;
    }
    bool OnCommand(unsigned id, unsigned code, HWND) override {
        if (id != IDC_SPECIAL_FOLDER_LIST) return false;
        if (code == LBN_SELCHANGE) ShowPath();
        if (code == LBN_DBLCLK && Picked() >= 0) OnOK();
        return true;
    }
    void OnOK() override {
        // Written even when it is -1, so the caller may use the line only after IDOK.
        line_ = Picked();
        if (line_ < 0) return;  // nothing picked: the dialog stays
        EndDialog(IDOK);
    }

private:
    int Picked() const {
        // LB_GETCURSEL gives LB_ERR, which is -1, when no line is selected.
        return static_cast<int>(SendDlgItemMessageW(hwnd_, IDC_SPECIAL_FOLDER_LIST, LB_GETCURSEL, 0, 0));
    }
    void ShowPath() {
        const int i = Picked();
        const std::u16string path = i >= 0 && static_cast<std::size_t>(i) < lines_.size()
                                        ? lines_[static_cast<std::size_t>(i)].path
                                        : u"";
        SetDlgItemTextW(hwnd_, IDC_SPECIAL_FOLDER_PATH, W(path));
    }

    const std::vector<SpecialFolderLine>& lines_;
    int& line_;
};

}  // namespace

// An empty result means that the folder is not available, which includes a callback that was not
// supplied. Only shell folders go on past the switch.
std::u16string WinSpecialFolderPaths::PathOf(const SpecialFolderEntry& entry) {
    switch (entry.source) {
        case SpecialFolderEntry::Source::Installation:
            return installation_ ? installation_() : std::u16string();
        case SpecialFolderEntry::Source::Working:
            return working_ ? working_() : std::u16string();
        case SpecialFolderEntry::Source::Shell:
            break;
    }
    wchar_t buf[MAX_PATH + 1] = {};
    if (FAILED(SHGetFolderPathW(nullptr, entry.shellFolder, nullptr, SHGFP_TYPE_CURRENT, buf))) return {};
    // Only folders that are there: the platform may name a folder nobody created.
    const DWORD a = GetFileAttributesW(buf);
    // The failure value has every bit set, so testing the directory bit alone would take a missing
    // folder for an existing one.
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) return {};
    return U(buf);
}

bool RunSpecialFolderDialog(HWND owner, const std::vector<SpecialFolderLine>& lines, int& line) {
    SpecialFolderDlg dialog(owner, lines, line);
    return dialog.DoModal() == IDOK;
}

bool WinSpecialFolderPicker::PickSpecialFolder(int& choice, std::u16string& path) {
    const std::vector<SpecialFolderLine> lines = SpecialFolderLines(paths_, strings_);
    const std::optional<std::size_t> first = LineOfChoice(lines, choice);
    // With no line to start from, the dialog is not opened and the answer is the same as for a
    // cancel.
    if (!first) return false;
    int line = static_cast<int>(*first);
    if (!RunSpecialFolderDialog(owner_ ? owner_() : nullptr, lines, line)) return false;
    return PickedSpecialFolder(lines, line, choice, path);
}

}  // namespace qv
