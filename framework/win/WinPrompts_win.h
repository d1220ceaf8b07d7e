// The prompts seam with real message boxes, captioned with the program's title.
#pragma once

#include <windows.h>

#include "framework/Document.h"
#include "framework/win/ResourceStrings_win.h"
#include "platform/Prompts.h"

namespace qv {

class DlgAdvisor;

class WinPrompts : public IPrompts {
public:
    int Show(unsigned style, unsigned id, const std::u16string& text) override;
    // Goes through the advisor (its box, its suppressed messages). Until the application has set
    // the advisor up, nothing is shown and the default answer is returned.
    int Advisor(unsigned id, int type, int def) override;
    const IStrings& Strings() const override { return strings_; }
    void SetAdvisor(DlgAdvisor* advisor) { advisor_ = advisor; }

private:
    ResourceStrings strings_;
    DlgAdvisor* advisor_ = nullptr;
};

// The common file dialogs.
class WinFileDialogs : public IFileDialogs {
public:
    bool AskOpenPath(const std::u16string& title, const std::u16string& filters,
                     const std::u16string& initial, std::u16string& path) override;
    bool AskSavePath(const std::u16string& title, const std::u16string& filters,
                     const std::u16string& defaultExt, const std::u16string& initial,
                     std::u16string& path) override;
};

// The window that owns boxes shown now: the active window of this thread, else the main window.
HWND PromptOwner();

}  // namespace qv
