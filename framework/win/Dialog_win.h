// Modal dialogs from templates, with data exchange between member fields and controls.
// A dialog is a data-in / data-out object: fill its fields, run DoModal, read the fields after OK.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace qv {

class Dialog;

// Moves values between controls and fields. When saving, a value that does not validate shows
// the framework's message, puts the focus on the control and stops the exchange.
class DataExchange {
public:
    DataExchange(Dialog& dialog, bool saving) : dialog_(dialog), saving_(saving) {}
    bool Saving() const { return saving_; }
    bool Failed() const { return failed_; }

    void Text(int id, std::u16string& value, int maxChars = 0);
    void Int(int id, int& value, int min, int max);
    void UInt(int id, unsigned& value, unsigned min, unsigned max);
    void Check(int id, int& value);
    // A radio group starting at `firstId`: the index of the checked button, -1 when none.
    void Radio(int firstId, int& index);
    void ComboIndex(int id, int& index);

private:
    template <typename T, typename Parse>
    void Number(int id, T& value, Parse parse);
    void Fail(int id, unsigned messageId, const std::u16string& arg1, const std::u16string& arg2);
    HWND Control(int id) const;

    Dialog& dialog_;
    bool saving_;
    bool failed_ = false;
};

class Dialog {
public:
    // From a dialog resource of the program.
    Dialog(unsigned templateId, HWND parent);
    // From an in-memory DLGTEMPLATE (used for dialogs built in code and in tests).
    Dialog(std::vector<WORD> memoryTemplate, HWND parent);
    virtual ~Dialog() = default;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Runs the dialog; returns the code it ended with (IDOK, IDCANCEL, ...) or -1 on failure.
    INT_PTR DoModal();
    // Creates the dialog as a modeless window (a child when its template says so); null on failure.
    HWND Create(HWND parent);
    HWND Hwnd() const { return hwnd_; }
    bool UpdateData(bool save);
    void EndDialog(INT_PTR result);

protected:
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange&) {}
    virtual void OnOK();
    virtual void OnCancel();
    // Commands from controls other than OK and Cancel; true when handled.
    virtual bool OnCommand(unsigned /*id*/, unsigned /*code*/, HWND /*control*/) { return false; }
    // Any other message; return true with `result` set when handled.
    virtual bool OnMessage(UINT /*msg*/, WPARAM, LPARAM, INT_PTR& /*result*/) { return false; }

    HWND hwnd_ = nullptr;

private:
    static INT_PTR CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    INT_PTR Proc(UINT msg, WPARAM wParam, LPARAM lParam);

    unsigned templateId_ = 0;
    std::vector<WORD> memoryTemplate_;
    HWND parent_;
};

// Builds an in-memory dialog template: a caption, a font, and controls by class atom or name.
class DialogTemplateBuilder {
public:
    DialogTemplateBuilder(const std::u16string& caption, short width, short height);
    // `cls` is a predefined class atom (0x80 button, 0x81 edit, 0x82 static, 0x85 combo box).
    DialogTemplateBuilder& Control(WORD cls, DWORD style, short x, short y, short cx, short cy, WORD id,
                                   const std::u16string& text);
    // A control of a registered window class (a common control), by class name.
    DialogTemplateBuilder& Control(const std::u16string& className, DWORD style, short x, short y, short cx,
                                   short cy, WORD id, const std::u16string& text);
    // Replaces the dialog's style (for example DS_CONTROL | WS_CHILD for a page).
    DialogTemplateBuilder& Style(DWORD style);
    std::vector<WORD> Build() const;

private:
    std::vector<WORD> words_;
    WORD count_ = 0;
};

}  // namespace qv
