/*
 * Shows message boxes and the common open and save dialogs, all owned by the window PromptOwner
 * picks. Message boxes take their caption from the string table, while advisor prompts are handed
 * to the advisor object once one is set. Both file dialogs share RunFileDialog and differ in their
 * flags, the default extension and the function called.
 */
#include "framework/win/WinPrompts_win.h"

#include <commdlg.h>

#include "framework/win/App_win.h"
#include "framework/win/Frame_win.h"
#include "base/win/WinStr.h"
#include "platform/Advisor.h"

namespace qv {

// Can return null before a main window exists; the box then has no owner.
HWND PromptOwner() {
    HWND active = GetActiveWindow();
    if (active) return active;
    WinApp* app = WinApp::Current();
    return app && app->MainFrame() ? app->MainFrame()->Hwnd() : nullptr;
}

int WinPrompts::Show(unsigned style, unsigned /*id*/, const std::u16string& text) {
    const std::u16string caption = strings_.Get(57344);
    return MessageBoxW(PromptOwner(), W(text), W(caption), style);
}

int WinPrompts::Advisor(unsigned id, int type, int def) {
    return advisor_ ? advisor_->Show(id, type, def) : def;
}

namespace {

// "text|pattern|text|pattern" to the double-zero-ended form of the common dialogs.
std::u16string FilterBlock(const std::u16string& filters) {
    std::u16string block = filters;
    for (auto& c : block)
        if (c == u'|') c = u'\0';
    // One zero ends the last string and the second ends the list: "Text|*.txt" becomes Text, zero,
    // *.txt, zero, zero.
    block.push_back(u'\0');
    block.push_back(u'\0');
    return block;
}

bool RunFileDialog(bool save, const std::u16string& title, const std::u16string& filters,
                   const std::u16string& defaultExt, const std::u16string& initial, std::u16string& path) {
    std::vector<wchar_t> buffer(32768, L'\0');
    // Copies at most 32767 characters, so the zero-filled buffer keeps its terminator. A longer
    // initial path is cut.
    for (std::size_t i = 0; i < initial.size() && i + 1 < buffer.size(); ++i)
        buffer[i] = static_cast<wchar_t>(initial[i]);
    // Kept in a local because ofn holds only pointers; block, ext and buffer have to live until
    // the dialog returns.
    const std::u16string block = FilterBlock(filters);
    std::u16string ext = defaultExt;
    // The dialog expects the extension without its dot, so ".txt" becomes "txt".
    if (!ext.empty() && ext[0] == u'.') ext.erase(0, 1);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = PromptOwner();
    ofn.lpstrFilter = filters.empty() ? nullptr : W(block);
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrTitle = W(title);
    ofn.lpstrDefExt = ext.empty() ? nullptr : W(ext);
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_NOCHANGEDIR |
                (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    const BOOL ok = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    // Cancel and failure both end here, and path keeps its old value.
    if (!ok) return false;
    path = U(buffer.data());
    return true;
}

}  // namespace

bool WinFileDialogs::AskOpenPath(const std::u16string& title, const std::u16string& filters,
                                 const std::u16string& initial, std::u16string& path) {
    return RunFileDialog(false, title, filters, u"", initial, path);
}

bool WinFileDialogs::AskSavePath(const std::u16string& title, const std::u16string& filters,
                                 const std::u16string& defaultExt, const std::u16string& initial,
                                 std::u16string& path) {
    return RunFileDialog(true, title, filters, defaultExt, initial, path);
}

}  // namespace qv
