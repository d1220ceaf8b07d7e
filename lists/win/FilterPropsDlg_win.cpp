/*
 * Edits a filter's texts in a properties dialog, with a larger text editor opened from the
 * dialog's buttons. EditProperties copies the caller's texts into its fields, RunFilterPropsDialog
 * lets the dialog work on a second copy, and the texts travel back up only after OK. The editor's
 * window placement goes another way: it is shared by pointer and reference down to FilterTextDlg,
 * so it is kept after Cancel too.
 */
#include "lists/win/FilterPropsDlg_win.h"

#include "framework/win/DialogHelp_win.h"
#include "framework/win/DialogIcon_win.h"
#include "framework/win/Dialog_win.h"
#include "framework/win/ResourceStrings_win.h"
#include "base/win/WinStr.h"
#include "res/resource.h"
#include "tree/win/AttributesDlg_win.h"

namespace qv {
namespace {

static_assert(sizeof(WINDOWPLACEMENT) == kFilterEditorPlacementBytes,
              "the options keep the platform's record");

// Multi-line edit boxes break lines with CR LF; the filter's texts keep them as they come.
class FilterTextDlg : public Dialog {
public:
    FilterTextDlg(HWND owner, const std::u16string& title, std::u16string& text, int kind,
                  FilterEditorPlacement& placement)
        : Dialog(IDD_FILTER_TEXT, owner), title_(title), text_(text), kind_(kind), placement_(placement) {}

protected:
    // Fills the editor before it is shown. EM_LIMITTEXT restrains typing but not text set by the
    // program, so the text is cut to the same buffer separately. With no placement set the window
    // may get no WM_SIZE here, hence the direct call of Layout.
    bool OnInitDialog() override {
        SetWindowTextW(hwnd_, W(title_));
        const unsigned hint = kind_ == FilterTextFiles     ? 7083
                              : kind_ == FilterTextFolders ? 7084
                              : kind_ == FilterTextModules ? 7085
                                                           : 7086;
        SetDlgItemTextW(hwnd_, IDC_FILTER_TEXT_HINT, W(LoadResString(hint)));
        SendDlgItemMessageW(hwnd_, IDC_FILTER_TEXT, EM_LIMITTEXT, kFilterTextBufferUnits - 1, 0);
        SetDlgItemTextW(hwnd_, IDC_FILTER_TEXT, W(CutToFilterTextBuffer(text_)));
        if (placement_.IsSet())
            SetWindowPos(hwnd_, nullptr, placement_.left, placement_.top, placement_.right - placement_.left,
                         placement_.bottom - placement_.top, SWP_NOZORDER | SWP_NOACTIVATE);
        Layout();
        return true;
    }
    void OnOK() override {
        const std::u16string edited = WindowText(GetDlgItem(hwnd_, IDC_FILTER_TEXT));
        // Compared before text_ is overwritten: an OK without a change leaves changed_ false, and
        // DoEditFilterText then reports no edit.
        changed_ = edited != text_;
        text_ = edited;
        KeepPlacement();
        EndDialog(IDOK);
    }
    void OnCancel() override {
        KeepPlacement();
        EndDialog(IDCANCEL);
    }
    bool OnMessage(UINT msg, WPARAM, LPARAM, INT_PTR&) override {
        if (msg == WM_SIZE) Layout();
        return false;
    }

public:
    bool changed_ = false;

private:
    // Records the window's screen rectangle, which OnInitDialog turns back into a position and a
    // size: {100, 50, 500, 350} reopens at 100, 50 with 400 by 300.
    void KeepPlacement() {
        RECT r{};
        GetWindowRect(hwnd_, &r);
        placement_ = {r.left, r.top, r.right, r.bottom};
    }
    // The box takes the room the window gets; the buttons stay at the bottom right.
    void Layout() {
        RECT c{};
        GetClientRect(hwnd_, &c);
        // 7 and 14 are dialog units; MapDialogRect turns them into pixels for the dialog's font,
        // giving the margin and the button height.
        RECT unit{0, 0, 7, 14};
        MapDialogRect(hwnd_, &unit);
        const int margin = unit.right, button = unit.bottom;
        RECT ok{};
        GetWindowRect(GetDlgItem(hwnd_, IDOK), &ok);
        const int bw = ok.right - ok.left;
        HWND edit = GetDlgItem(hwnd_, IDC_FILTER_TEXT);
        RECT e{};
        GetWindowRect(edit, &e);
        MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&e), 2);
        const int buttonsTop = c.bottom - margin - button;
        MoveWindow(edit, margin, e.top, c.right - 2 * margin, buttonsTop - margin - e.top, TRUE);
        MoveWindow(GetDlgItem(hwnd_, IDCANCEL), c.right - margin - bw, buttonsTop, bw, button, TRUE);
        // The gap between the buttons is half a margin. With a client width of 600, a margin of 14
        // and buttons of 100, Cancel starts at 486 and OK at 600 - 28 - 200 + 7 = 379, ending 7
        // short of Cancel.
        MoveWindow(GetDlgItem(hwnd_, IDOK), c.right - 2 * margin - 2 * bw + margin / 2, buttonsTop, bw,
                   button, TRUE);
    }

    const std::u16string& title_;
    std::u16string& text_;
    int kind_;
    FilterEditorPlacement& placement_;
};

class FilterPropsDlg : public Dialog {
public:
    FilterPropsDlg(HWND owner, FilterPropsFields& f) : Dialog(IDD_FILTER_PROPERTIES, owner), f_(f) {}

protected:
    bool OnInitDialog() override {
        SetDialogIcon(hwnd_, IDI_FILTER_PROPERTIES);
        SetWindowTextW(hwnd_, W(f_.Caption(strings_)));
        return Dialog::OnInitDialog();
    }
    void DoDataExchange(DataExchange& dx) override {
        for (const FilterTextBox& b : kFilterTextBoxes) {
            // A box shows its text up to a U+0000 at most: a text the administrator did not edit
            // is kept whole rather than read back cut.
            if (dx.Saving() && !SendDlgItemMessageW(hwnd_, b.box, EM_GETMODIFY, 0, 0)) continue;
            dx.Text(b.box, f_.texts[b.column]);
        }
    }
    bool OnCommand(unsigned id, unsigned code, HWND) override {
        const FilterTextBox* b = code == BN_CLICKED ? FindFilterTextButton(static_cast<int>(id)) : nullptr;
        if (!b) return false;
        // Serves a caller that passes no placement: the editor needs a record to write to, and
        // this one is dropped afterwards.
        FilterEditorPlacement own;
        FilterEditorPlacement& placement = f_.placement ? *f_.placement : own;
        std::u16string text = f_.texts[b->column];
        if (DoEditFilterText(hwnd_, b->title, text, b->kind, placement)) {
            f_.texts[b->column] = text;
            SetDlgItemTextW(hwnd_, b->box, W(text));
            // The box shows the editor's text now: OK takes it from there.
            SendDlgItemMessageW(hwnd_, b->box, EM_SETMODIFY, TRUE, 0);
        }
        return true;
    }
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM, INT_PTR& result) override {
        return AnswerHelpRequest(hwnd_, IDD_FILTER_PROPERTIES, msg, wParam, result);
    }

private:
    FilterPropsFields& f_;
    ResourceStrings strings_;
};

}  // namespace

bool DoEditFilterText(HWND owner, const std::u16string& title, std::u16string& text, int kind,
                      FilterEditorPlacement& placement) {
    // The editor works on a cut copy. A text longer than the buffer therefore stays whole when the
    // user cancels or presses OK without a change, since `text` is assigned after a real edit
    // only.
    std::u16string buffer = CutToFilterTextBuffer(text);
    FilterTextDlg dlg(owner, title, buffer, kind, placement);
    if (dlg.DoModal() != IDOK || !dlg.changed_) return false;
    text = buffer;
    return true;
}

bool RunFilterPropsDialog(HWND owner, FilterPropsFields& fields) {
    // The copy takes the dialog's edits, so Cancel leaves fields.texts as they were. The placement
    // pointer is copied as well and still points at the caller's record.
    FilterPropsFields working = fields;
    FilterPropsDlg dlg(owner, working);
    if (dlg.DoModal() != IDOK) return false;
    fields.texts = working.texts;
    return true;
}

bool WinFilterDialogs::EditProperties(FilterTexts& texts) {
    FilterPropsFields fields;
    fields.texts = texts;
    // Unpacked into a local while the dialog runs; if it is still unset afterwards, the stored
    // bytes are left alone.
    FilterEditorPlacement placement = FilterEditorPlacementFromBytes(s_.storedPlacement);
    fields.placement = &placement;
    const bool ok = RunFilterPropsDialog(s_.owner(), fields);
    // The editor's last place counts whether or not the properties are taken.
    if (placement.IsSet()) s_.storedPlacement = FilterEditorPlacementToBytes(placement);
    if (!ok) return false;
    texts = fields.texts;
    return true;
}

bool WinFilterDialogs::EditAttributes(const std::u16string& name, FilterItemData& item) {
    return RunAttributesCommand(
        name, item, true, false, s_.currentUser(), s_.userNames(),
        [&](DlgPropModel& model) { return RunAttributesDialog(s_.owner(), model, s_.prompts, nullptr); },
        [] {});
}

}  // namespace qv
