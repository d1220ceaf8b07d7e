// The Trusted Programs dialog (510) over DlgTrustedModel, and the Windows pickers it asks for names:
// the running-module browser, the open-file dialog, the shell's executable-type query and the text
// prompt.
#pragma once

#include <windows.h>

#include "lists/TrustedPrograms.h"

namespace qv {

// True when closed with OK (the model's checks passed; Result() is the list to keep).
bool RunTrustedDialog(HWND owner, DlgTrustedModel& model);

class WinTrustedDialog : public ITrustedDialog {
public:
    explicit WinTrustedDialog(HWND owner) : owner_(owner) {}
    bool Run(DlgTrustedModel& model) override { return RunTrustedDialog(owner_, model); }

private:
    HWND owner_;
};

class WinTrustedPickers : public ITrustedPickers {
public:
    explicit WinTrustedPickers(HWND owner) : owner_(owner) {}
    // The running programs of this session, by module name, in a list to pick from.
    bool BrowseForRunningModule(std::size_t bufferUnits, std::u16string& name) override;
    bool BrowseForFile(const std::u16string& title, const std::u16string& filter,
                       std::u16string& path) override;
    std::uint32_t ExecutableType(const std::u16string& path) override;
    std::u16string ModuleNameFromPath(const std::u16string& path, std::size_t bufferUnits) override;

private:
    HWND owner_;
};

class WinTextPrompt : public ITextPrompt {
public:
    explicit WinTextPrompt(HWND owner) : owner_(owner) {}
    bool Prompt(const std::u16string& caption, unsigned promptId, std::u16string& text) override;

private:
    HWND owner_;
};

// A list of names to pick one from, with a box to type one (the picker template, 544).
bool PickNameFromList(HWND owner, const std::u16string& caption, const std::vector<std::u16string>& names,
                      std::u16string& name);

}  // namespace qv
