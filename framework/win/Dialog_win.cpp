/*
 * Connects dialog windows to C++ objects, moves values between controls and variables, and builds
 * dialog templates in memory. StaticProc ties a window to its Dialog at WM_INITDIALOG and hands
 * each later message to Proc, which offers it to the overridable handlers before the default ones.
 * UpdateData runs DoDataExchange in one of two directions: filling the controls when the dialog
 * opens, reading them back on OK. The first field that fails stops the rest of the exchange and
 * keeps the dialog open.
 */
#include "framework/win/Dialog_win.h"

#include <exception>

#include "framework/DataExchange.h"
#include "base/Text.h"
#include "framework/win/App_win.h"
#include "framework/win/DialogHelp_win.h"
#include "framework/win/ResourceStrings_win.h"
#include "framework/win/Window_win.h"
#include "base/win/WinStr.h"
#include "platform/Prompts.h"

namespace qv {

HWND DataExchange::Control(int id) const {
    return GetDlgItem(dialog_.Hwnd(), id);
}

void DataExchange::Fail(int id, unsigned messageId, const std::u16string& arg1, const std::u16string& arg2) {
    // Each exchange method returns at once when this is set, so the user sees one message, for the
    // first bad field.
    failed_ = true;
    const std::u16string text = FormatPlaceholders(LoadResString(messageId), {arg1, arg2});
    MessageBoxW(dialog_.Hwnd(), W(text), W(LoadResString(57344)), MB_OK | MB_ICONEXCLAMATION);
    HWND control = Control(id);
    if (control) {
        SetFocus(control);
        // 0 to -1 selects the whole text, so typing replaces the bad value.
        SendMessageW(control, EM_SETSEL, 0, -1);
    }
}

void DataExchange::Text(int id, std::u16string& value, int maxChars) {
    if (failed_) return;
    HWND control = Control(id);
    // A control missing from the template is skipped and its variable keeps its value.
    if (!control) return;
    if (saving_) {
        value = WindowText(control);
    } else {
        // The limit applies to what the user enters, not to text set by the program.
        if (maxChars > 0) SendMessageW(control, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
        SetWindowTextW(control, W(value));
    }
}

// Shared body of Int and UInt: it writes the number as text, or reads the text and lets `parse`
// check its range and supply the error message.
template <typename T, typename Parse>
void DataExchange::Number(int id, T& value, Parse parse) {
    if (failed_) return;
    HWND control = Control(id);
    if (!control) return;
    if (!saving_) {
        // Widening to 64 bits keeps large unsigned values positive, so 4000000000 is shown as
        // such.
        SetWindowTextW(control, W(ToU16(static_cast<std::int64_t>(value))));
        return;
    }
    const NumberField f = parse(WindowText(control));
    // The variable keeps its old value when parsing fails.
    if (!f.ok) return Fail(id, f.messageId, f.arg1, f.arg2);
    value = static_cast<T>(f.value);
}

void DataExchange::Int(int id, int& value, int min, int max) {
    Number(id, value, [&](const std::u16string& t) { return ParseIntField(t, min, max); });
}

void DataExchange::UInt(int id, unsigned& value, unsigned min, unsigned max) {
    Number(id, value, [&](const std::u16string& t) { return ParseUIntField(t, min, max); });
}

void DataExchange::Check(int id, int& value) {
    if (failed_) return;
    HWND control = Control(id);
    if (!control) return;
    if (saving_)
        value = static_cast<int>(SendMessageW(control, BM_GETCHECK, 0, 0));
    else
        SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// Maps a run of radio buttons to the index of the checked one: with the second of three checked,
// index becomes 1. Each control of class Button counts, so a group box inside the run would shift
// the numbers; other controls, such as labels, do not.
void DataExchange::Radio(int firstId, int& index) {
    if (failed_) return;
    HWND control = Control(firstId);
    if (!control) return;
    // Stays -1 when no button is checked. In the other direction, an index of -1 clears them all.
    if (saving_) index = -1;
    int i = 0;
    // The group runs from the first button to the next control with WS_GROUP.
    do {
        wchar_t cls[16] = {};
        GetClassNameW(control, cls, 16);
        if (lstrcmpiW(cls, L"Button") == 0) {
            if (saving_) {
                if (SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) index = i;
            } else {
                SendMessageW(control, BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            ++i;
        }
        // Advancing before the WS_GROUP test matters, because the first button normally carries
        // that style itself.
        control = GetWindow(control, GW_HWNDNEXT);
    } while (control && !(GetWindowLongW(control, GWL_STYLE) & WS_GROUP));
}

void DataExchange::ComboIndex(int id, int& index) {
    if (failed_) return;
    HWND control = Control(id);
    if (!control) return;
    // No selection reads as -1, and writing -1 clears the selection.
    if (saving_)
        index = static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0));
    else
        SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

Dialog::Dialog(unsigned templateId, HWND parent) : templateId_(templateId), parent_(parent) {}

Dialog::Dialog(std::vector<WORD> memoryTemplate, HWND parent)
    : memoryTemplate_(std::move(memoryTemplate)), parent_(parent) {}

INT_PTR Dialog::DoModal() {
    HINSTANCE inst = GetModuleHandleW(nullptr);
    // A template built in memory takes precedence over the resource id. The object travels as the
    // init parameter, from which StaticProc picks it up.
    if (!memoryTemplate_.empty())
        return DialogBoxIndirectParamW(inst, reinterpret_cast<const DLGTEMPLATE*>(memoryTemplate_.data()),
                                       parent_, &Dialog::StaticProc, reinterpret_cast<LPARAM>(this));
    return DialogBoxParamW(inst, MAKEINTRESOURCEW(templateId_), parent_, &Dialog::StaticProc,
                           reinterpret_cast<LPARAM>(this));
}

// Modeless counterpart of DoModal: it returns at once, so this object must outlive the window. The
// parent is the one passed here, not the one given to the constructor.
HWND Dialog::Create(HWND parent) {
    HINSTANCE inst = GetModuleHandleW(nullptr);
    if (!memoryTemplate_.empty())
        return CreateDialogIndirectParamW(inst, reinterpret_cast<const DLGTEMPLATE*>(memoryTemplate_.data()),
                                          parent, &Dialog::StaticProc, reinterpret_cast<LPARAM>(this));
    return CreateDialogParamW(inst, MAKEINTRESOURCEW(templateId_), parent, &Dialog::StaticProc,
                              reinterpret_cast<LPARAM>(this));
}

bool Dialog::UpdateData(bool save) {
    DataExchange dx(*this, save);
    DoDataExchange(dx);
    // False means that a field was rejected. Fields exchanged before it have already been stored,
    // so the variables may be partly updated.
    return !dx.Failed();
}

void Dialog::EndDialog(INT_PTR result) {
    ::EndDialog(hwnd_, result);
}

bool Dialog::OnInitDialog() {
    // An override that skips this must fill the controls itself.
    UpdateData(false);
    return true;
}

void Dialog::OnOK() {
    // On a rejected field the message has been shown and the focus set, so the dialog just stays
    // open.
    if (UpdateData(true)) EndDialog(IDOK);
}

void Dialog::OnCancel() {
    EndDialog(IDCANCEL);
}

INT_PTR Dialog::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = 0;
    // OnMessage sees each message first, WM_INITDIALOG included, and can keep it from the handling
    // below.
    if (OnMessage(msg, wParam, lParam, result)) return result;
    switch (msg) {
        case WM_INITDIALOG:
            // TRUE lets the system put the focus on the default control; FALSE says that the
            // handler has set it.
            return OnInitDialog() ? TRUE : FALSE;
        case WM_COMMAND: {
            const unsigned id = LOWORD(wParam);
            const unsigned code = HIWORD(wParam);
            // Commands go to the override before OK and Cancel get their default meaning, so it
            // can replace either.
            if (OnCommand(id, code, reinterpret_cast<HWND>(lParam))) return TRUE;
            if (id == IDOK && code == BN_CLICKED) {
                OnOK();
                return TRUE;
            }
            if (id == IDCANCEL && code == BN_CLICKED) {
                OnCancel();
                return TRUE;
            }
            return FALSE;
        }
        case WM_HELP:
            // F1 in a dialog that does not answer it itself asks for the page of the dialog's own
            // resource id. A page inside another dialog leaves it to that dialog.
            if (templateId_ == 0 || (GetWindowLongW(hwnd_, GWL_STYLE) & WS_CHILD)) return FALSE;
            ShowDialogHelp(hwnd_, templateId_);
            return TRUE;
        default:
            return FALSE;
    }
}

INT_PTR CALLBACK Dialog::StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Dialog* self = nullptr;
    // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no object yet and get FALSE,
    // the default handling.
    if (msg == WM_INITDIALOG) {
        self = reinterpret_cast<Dialog*>(lParam);
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        if (self) self->hwnd_ = hwnd;
    } else {
        self = reinterpret_cast<Dialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    }
    if (!self) return FALSE;
    // An exception must not leave a callback that Windows called, so it is reported here and the
    // message counts as unhandled.
    try {
        const INT_PTR r = self->Proc(msg, wParam, lParam);
        // This is the last message the window gets; clearing the handle keeps later calls from
        // using a dead window.
        if (msg == WM_NCDESTROY) self->hwnd_ = nullptr;
        return r;
    } catch (const std::exception& e) {
        ReportUnexpectedException(hwnd, "dialog procedure", e.what());
    } catch (...) {
        ReportUnexpectedException(hwnd, "dialog procedure", nullptr);
    }
    return FALSE;
}

namespace {

void Align(std::vector<WORD>& words) {
    // Controls start on DWORD boundaries (the template itself is DWORD-aligned in the vector).
    if (words.size() % 2) words.push_back(0);
}

// Template strings are UTF-16 and end with a zero word.
void PutString(std::vector<WORD>& words, const std::u16string& s) {
    for (char16_t c : s) words.push_back(static_cast<WORD>(c));
    words.push_back(0);
}

// Low word first, the order a DWORD has in memory on Windows.
void PutDword(std::vector<WORD>& words, DWORD v) {
    words.push_back(LOWORD(v));
    words.push_back(HIWORD(v));
}

}  // namespace

// Writes the fixed header in the order DLGTEMPLATE demands. Words 0-1 hold the style, 2-3 the
// extended style, 4 the control count, 5-6 the position and 7-8 the size; menu, class, caption and
// font follow. Style and Build rely on these positions.
DialogTemplateBuilder::DialogTemplateBuilder(const std::u16string& caption, short width, short height) {
    PutDword(words_, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
    PutDword(words_, 0);  // extended style
    words_.push_back(0);  // control count, filled in by Build
    words_.push_back(0);
    words_.push_back(0);
    words_.push_back(static_cast<WORD>(width));
    words_.push_back(static_cast<WORD>(height));
    words_.push_back(0);  // no menu
    words_.push_back(0);  // default class
    PutString(words_, caption);
    // Size and typeface are present only because DS_SETFONT is in the style.
    words_.push_back(8);  // point size
    PutString(words_, u"MS Shell Dlg");
}

DialogTemplateBuilder& DialogTemplateBuilder::Control(WORD cls, DWORD style, short x, short y, short cx,
                                                      short cy, WORD id, const std::u16string& text) {
    // The caption "Hi" makes a header of 28 words, which needs no padding; "Hi!" makes 29, so one
    // zero word is added.
    Align(words_);
    PutDword(words_, style | WS_CHILD | WS_VISIBLE);
    PutDword(words_, 0);
    words_.push_back(static_cast<WORD>(x));
    words_.push_back(static_cast<WORD>(y));
    words_.push_back(static_cast<WORD>(cx));
    words_.push_back(static_cast<WORD>(cy));
    words_.push_back(id);
    // 0xFFFF announces that the next word is a predefined class atom, such as 0x0080 for a button,
    // instead of a class name.
    words_.push_back(0xFFFF);
    words_.push_back(cls);
    PutString(words_, text);
    words_.push_back(0);  // no creation data
    ++count_;
    return *this;
}

// The same record as above, for window classes known by name: the class is written as a string in
// place of the atom pair.
DialogTemplateBuilder& DialogTemplateBuilder::Control(const std::u16string& className, DWORD style, short x,
                                                      short y, short cx, short cy, WORD id,
                                                      const std::u16string& text) {
    Align(words_);
    PutDword(words_, style | WS_CHILD | WS_VISIBLE);
    PutDword(words_, 0);
    words_.push_back(static_cast<WORD>(x));
    words_.push_back(static_cast<WORD>(y));
    words_.push_back(static_cast<WORD>(cx));
    words_.push_back(static_cast<WORD>(cy));
    words_.push_back(id);
    PutString(words_, className);
    PutString(words_, text);
    words_.push_back(0);  // no creation data
    ++count_;
    return *this;
}

DialogTemplateBuilder& DialogTemplateBuilder::Style(DWORD style) {
    // Replaces the default style entirely but keeps DS_SETFONT, because the font data is already
    // in the header and would otherwise be misread.
    words_[0] = LOWORD(style | DS_SETFONT);
    words_[1] = HIWORD(style | DS_SETFONT);
    return *this;
}

std::vector<WORD> DialogTemplateBuilder::Build() const {
    std::vector<WORD> out = words_;
    // The count goes into a copy, so more controls can be added and Build called again.
    out[4] = count_;
    return out;
}

}  // namespace qv
