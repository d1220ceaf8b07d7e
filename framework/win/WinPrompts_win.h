// The prompts seam with real message boxes, captioned with the program's title.
#pragma once

#include <windows.h>

#include "framework/Document.h"
#include "framework/win/ResourceStrings_win.h"
#include "platform/Prompts.h"

namespace qv {

class WinPrompts : public IPrompts {
public:
    int Show(unsigned style, unsigned id, const std::u16string& text) override;
    int Advisor(unsigned id, int type, int def) override;
    const IStrings& Strings() const override { return strings_; }

private:
    ResourceStrings strings_;
};

// The common file dialogs.
class WinFileDialogs : public IFileDialogs {
public:
    bool AskOpenPath(const std::u16string& title, const std::u16string& filters, const std::u16string& initial,
                     std::u16string& path) override;
    bool AskSavePath(const std::u16string& title, const std::u16string& filters, const std::u16string& defaultExt,
                     const std::u16string& initial, std::u16string& path) override;
};

// The window that owns boxes shown now: the active window of this thread, else the main window.
HWND PromptOwner();

}  // namespace qv
