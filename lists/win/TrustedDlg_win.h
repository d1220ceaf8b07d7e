// The Trusted Programs dialog (510) over DlgTrustedModel, and the Windows pickers it asks for names:
// the running-module browser, the open-file dialog, the shell's executable-type query and the text
// prompt.
#pragma once

#include <windows.h>

#include <functional>

#include "lists/TrustedPrograms.h"

namespace qv {

// True when closed with OK (the model's checks passed; Result() is the list to keep). `window`
// holds the dialog's window while it is open.
bool RunTrustedDialog(HWND owner, DlgTrustedModel& model, HWND* window = nullptr);

// Where a prompt finds the window it belongs to, at the moment it opens.
using OwnerSource = std::function<HWND()>;

class WinTrustedPickers : public ITrustedPickers {
public:
    explicit WinTrustedPickers(OwnerSource owner) : owner_(std::move(owner)) {}
    // The running programs of this session, by module name, in a list to pick from.
    bool BrowseForRunningModule(std::size_t bufferUnits, std::u16string& name) override;
    bool BrowseForFile(const std::u16string& title, const std::u16string& filter,
                       std::u16string& path) override;
    std::uint32_t ExecutableType(const std::u16string& path) override;
    std::u16string ModuleNameFromPath(const std::u16string& path, std::size_t bufferUnits) override;

private:
    OwnerSource owner_;
};

class WinTextPrompt : public ITextPrompt {
public:
    explicit WinTextPrompt(OwnerSource owner) : owner_(std::move(owner)) {}
    bool Prompt(const std::u16string& caption, unsigned promptId, std::u16string& text) override;

private:
    OwnerSource owner_;
};

// The Trusted Programs dialog with the prompts it opens: each of them belongs to the dialog while
// it is open (and so keeps it disabled), not to the window the dialog came from.
class WinTrustedDialog : public ITrustedDialog {
public:
    explicit WinTrustedDialog(HWND owner) : owner_(owner) {}
    bool Run(DlgTrustedModel& model) override { return RunTrustedDialog(owner_, model, &window_); }
    // The open dialog's window; its owner while it is not open.
    HWND Window() const { return window_ ? window_ : owner_; }
    ITrustedPickers& Pickers() { return pickers_; }
    ITextPrompt& TextPrompt() { return text_; }

private:
    HWND owner_;
    HWND window_ = nullptr;
    WinTrustedPickers pickers_{[this] { return Window(); }};
    WinTextPrompt text_{[this] { return Window(); }};
};

// A list of names to pick one from, with a box to type one (the picker template, 544), under
// `label` (none: the template's label for users and groups).
bool PickNameFromList(HWND owner, const std::u16string& caption, const std::vector<std::u16string>& names,
                      std::u16string& name, const std::u16string& label = {});

}  // namespace qv
