/*
 * Three modal dialogs run from resource templates: one finds a folder, one asks for a text and one
 * asks a Yes/No question with a check box. Each Run function builds its dialog on the stack over
 * the caller's fields, blocks in DoModal and turns the end code into a bool. The first two dialogs
 * edit the caller's fields in place, while the advisor question works on a copy that is taken over
 * only for Yes or No.
 */
#include "tree/win/SmallDialogs_win.h"

#include "framework/win/Dialog_win.h"
#include "framework/win/ResourceStrings_win.h"
#include "base/win/WinStr.h"
#include "res/resource.h"

namespace qv {
namespace {

class FindFolderDlg : public Dialog {
public:
    FindFolderDlg(HWND owner, FindFolderFields& f) : Dialog(IDD_FIND_FOLDER, owner), f_(f) {}

protected:
    bool OnInitDialog() override {
        // An empty caption leaves the title of the dialog template in place.
        const std::u16string caption = f_.Caption(strings_);
        if (!caption.empty()) SetWindowTextW(hwnd_, W(caption));
        HWND label = GetDlgItem(hwnd_, IDC_FIND_LABEL);
        // The label's current text is the input to Label, so this step must run once: a second
        // pass would be fed the replaced text.
        SetWindowTextW(label, W(f_.Label(WindowText(label), strings_)));
        return Dialog::OnInitDialog();
    }
    void DoDataExchange(DataExchange& dx) override { dx.Text(IDC_FIND_PATH, f_.path, 260); }
    bool OnCommand(unsigned id, unsigned code, HWND) override {
        if (code != BN_CLICKED) return false;
        if (id == IDC_FIND_BROWSE) {
            // Browse works on the fields, not on the control, so the typed text is stored first
            // and the resulting path is written back to the edit box.
            f_.path = WindowText(GetDlgItem(hwnd_, IDC_FIND_PATH));
            f_.Browse(strings_);
            SetDlgItemTextW(hwnd_, IDC_FIND_PATH, W(f_.path));
            return true;
        }
        if (id == IDC_FIND_SKIP_ALL) {
            // Ends with the same code as a cancel; only skipAll tells the caller that the choice
            // covers more than this folder.
            f_.skipAll = true;
            EndDialog(IDCANCEL);
            return true;
        }
        return false;
    }

private:
    FindFolderFields& f_;
    ResourceStrings strings_;
};

class StrPromptDlg : public Dialog {
public:
    StrPromptDlg(HWND owner, StrPromptFields& f) : Dialog(IDD_STR_PROMPT, owner), f_(f) {}

protected:
    bool OnInitDialog() override {
        SetWindowTextW(hwnd_, W(f_.caption));
        SetDlgItemTextW(hwnd_, IDC_PROMPT_TEXT, W(f_.prompt));
        return Dialog::OnInitDialog();
    }
    void DoDataExchange(DataExchange& dx) override { dx.Text(IDC_PROMPT_EDIT, f_.text); }

private:
    StrPromptFields& f_;
};

class EnableAdvisorDlg : public Dialog {
public:
    EnableAdvisorDlg(HWND owner, EnableAdvisorFields& f) : Dialog(IDD_ENABLE_ADVISOR, owner), f_(f) {}
    ~EnableAdvisorDlg() override {
        if (heading_) DeleteObject(heading_);
    }

protected:
    bool OnInitDialog() override {
        CheckDlgButton(hwnd_, IDC_ENABLE_ADVISOR_REMEMBER, f_.remember ? BST_CHECKED : BST_UNCHECKED);
        // The heading: large bold Verdana, scaled with the dialog's own font.
        HDC dc = GetDC(hwnd_);
        // A negative height asks for the character height without internal leading. For 14 points
        // at 96 dpi, 14 * 96 / 72 is rounded to 19, so -19 is passed.
        const int height = -MulDiv(14, GetDeviceCaps(dc, LOGPIXELSY), 72);
        ReleaseDC(hwnd_, dc);
        heading_ =
            CreateFontW(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Verdana");
        // WM_SETFONT does not hand the font over: heading_ must outlive the control, and the
        // destructor deletes it.
        SendDlgItemMessageW(hwnd_, IDC_ENABLE_ADVISOR_HEADING, WM_SETFONT, reinterpret_cast<WPARAM>(heading_),
                            FALSE);
        return true;
    }
    bool OnCommand(unsigned id, unsigned code, HWND) override {
        if (code != BN_CLICKED || (id != IDYES && id != IDNO)) return false;
        // The check box is read here, while the window still exists, and the button's id becomes
        // the result of DoModal.
        f_.remember = IsDlgButtonChecked(hwnd_, IDC_ENABLE_ADVISOR_REMEMBER) == BST_CHECKED;
        EndDialog(id);
        return true;
    }
    // Esc and the close box answer No without reading the check box.
    void OnOK() override {}
    void OnCancel() override { EndDialog(IDCANCEL); }
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) override {
        if (msg != WM_CTLCOLORSTATIC ||
            GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) != IDC_ENABLE_ADVISOR_HEADING)
            return false;
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(128, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        // A system brush belongs to the system, so it must not be deleted.
        result = reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
        return true;
    }

private:
    EnableAdvisorFields& f_;
    HFONT heading_ = nullptr;
};

}  // namespace

bool RunFindFolderDialog(HWND owner, FindFolderFields& fields) {
    FindFolderDlg dlg(owner, fields);
    return dlg.DoModal() == IDOK;
}

bool RunStrPromptDialog(HWND owner, StrPromptFields& fields) {
    StrPromptDlg dlg(owner, fields);
    return dlg.DoModal() == IDOK;
}

bool RunEnableAdvisorDialog(HWND owner, EnableAdvisorFields& fields) {
    EnableAdvisorFields working = fields;
    EnableAdvisorDlg dlg(owner, working);
    const INT_PTR answer = dlg.DoModal();
    // IDCANCEL, or a dialog that could not be opened, leaves the caller's fields untouched and
    // counts as No.
    if (answer == IDYES || answer == IDNO) fields = working;
    return answer == IDYES;
}

}  // namespace qv
