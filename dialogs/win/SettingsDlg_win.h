// The Settings dialog (508) and its five pages, over the fields of the Settings command.
#pragma once

#include <windows.h>

#include "app/SettingsCommand.h"
#include "platform/Prompts.h"

namespace qv {

// Opens on page fields.page; true with OK, the fields then hold the pages' values and fields.page
// the page shown last.
bool RunSettingsDialog(HWND owner, SettingsDialogFields& fields, IPrompts& prompts);

class WinSettingsDialog : public ISettingsDialog {
public:
    WinSettingsDialog(HWND owner, IPrompts& prompts) : owner_(owner), prompts_(prompts) {}
    bool Run(SettingsDialogFields& fields) override { return RunSettingsDialog(owner_, fields, prompts_); }

private:
    HWND owner_;
    IPrompts& prompts_;
};

}  // namespace qv
