// The Filter Properties dialog (514), the filter text editor behind its "..." buttons, and the
// filters list's dialogs for the Windows program.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lists/FilterList.h"
#include "lists/FilterPropsDialog.h"
#include "platform/Prompts.h"

namespace qv {

// True with OK: fields.texts then hold the boxes' texts.
bool RunFilterPropsDialog(HWND owner, FilterPropsFields& fields);

// The filter text editor: edits `text` in place (cut to the editor's buffer) in a larger box with
// a hint for its kind, at the shared placement. True when the text was changed.
bool DoEditFilterText(HWND owner, const std::u16string& title, std::u16string& text, int kind,
                      FilterEditorPlacement& placement);

// The filters list's dialogs: Properties and the Attributes dialog for a filter.
class WinFilterDialogs : public IFilterDialogs {
public:
    struct Services {
        std::function<HWND()> owner;
        IPrompts& prompts;
        std::function<std::vector<std::u16string>()> userNames;  // shown texts, Default first
        std::function<std::uint16_t()> currentUser;
        // The options' record of the editor's placement, read and written around each dialog.
        std::vector<std::uint8_t>& storedPlacement;
    };
    explicit WinFilterDialogs(Services services) : s_(std::move(services)) {}
    bool EditProperties(FilterTexts& texts) override;
    // The filters list marks the document modified itself after a true answer.
    bool EditAttributes(const std::u16string& name, FilterItemData& item) override;

private:
    Services s_;
};

}  // namespace qv
