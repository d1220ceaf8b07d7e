// The trusted-programs list of the document and the Trusted Programs dialog's model. The dialog
// edits a copy; the Windows dialog only shows this model and forwards the buttons to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Advisor.h"
#include "platform/Prompts.h"
#include "platform/SystemVersion.h"

namespace qv {

struct TrustedPrograms {
    std::vector<std::u16string> trustedList;  // module names; no two equal ignoring case
    bool trustedInverse = false;              // true: every program is trusted except the listed ones
};

// Empties the list and appends the default names of the system family.
void ResetTrustedList(std::vector<std::u16string>& list, SystemVersion system);

// Buffers for module names produced by the pickers: 260 units on the NT family, an 8-character
// name on the other family (terminator included).
inline std::size_t ModuleNameBufferUnits(SystemVersion system) {
    return system.winNT ? 260 : 9;
}

// The outside services the dialog asks for names.
class ITrustedPickers {
public:
    virtual ~ITrustedPickers() = default;
    // A running program chosen by the administrator; false when none was chosen.
    virtual bool BrowseForRunningModule(std::size_t bufferUnits, std::u16string& name) = 0;
    // The open-file dialog; false when no file was chosen.
    virtual bool BrowseForFile(const std::u16string& title, const std::u16string& filter,
                               std::u16string& path) = 0;
    // The shell's executable-type answer for the file: below 65536 it is not a Windows application.
    virtual std::uint32_t ExecutableType(const std::u16string& path) = 0;
    // The module name of a program file; empty when it has none.
    virtual std::u16string ModuleNameFromPath(const std::u16string& path, std::size_t bufferUnits) = 0;
};

// The one-line text prompt (dialog 512).
class ITextPrompt {
public:
    virtual ~ITextPrompt() = default;
    // Shows `promptId`'s text with `caption`, starting from `text`; false when cancelled.
    virtual bool Prompt(const std::u16string& caption, unsigned promptId, std::u16string& text) = 0;
};

class ITrustedDialogView {
public:
    virtual ~ITrustedDialogView() = default;
    // Lines, selection, radio buttons and button states may have changed: show the model again.
    virtual void ModelChanged() = 0;
};

struct TrustedDialogServices {
    IPrompts& prompts;
    AdvisorGate advisor;
    ITrustedPickers& pickers;
    ITextPrompt& textPrompt;
    SystemVersion system;
    std::u16string productName;  // the text prompt's caption
};

class DlgTrustedModel {
public:
    DlgTrustedModel(const TrustedPrograms& programs, TrustedDialogServices services);

    void SetView(ITrustedDialogView* view) { view_ = view; }

    const std::vector<std::u16string>& Lines() const { return lines_; }
    std::optional<std::size_t> Selection() const { return selection_; }
    void Select(std::optional<std::size_t> line);  // a selection change in the list box
    int RadioIndex() const { return radio_; }      // 0 listed programs trusted, 1 inverse
    void SetRadioIndex(int index) { radio_ = index ? 1 : 0; }

    // Modify, Delete and the up-down control are enabled exactly when a line is selected.
    bool ModifyEnabled() const { return selection_.has_value(); }
    bool DeleteEnabled() const { return selection_.has_value(); }
    bool MoveEnabled() const { return selection_.has_value(); }

    // Refuses a name already in the list (ignoring case) with message 7022 and selects it; else
    // inserts it before the selected line and selects it, or appends it. True when added.
    bool AddTrustedName(const std::u16string& name);

    void OnTask();
    void OnFile();
    void OnName();
    void OnModify();
    void OnDelete();
    void OnMoveItem(bool down);
    void OnReset();
    // The checks of OK; true when the dialog may close (Result() is then the list to keep).
    bool OnOk();

    TrustedPrograms Result() const { return {lines_, radio_ != 0}; }

private:
    bool DeleteSelected();  // with question 7025
    void RemoveLine(std::size_t line);
    void InsertLine(std::size_t at, const std::u16string& name);
    void Changed();

    TrustedDialogServices s_;
    std::vector<std::u16string> lines_;
    std::optional<std::size_t> selection_;
    int radio_ = 0;
    ITrustedDialogView* view_ = nullptr;
};

class ITrustedDialog {
public:
    virtual ~ITrustedDialog() = default;
    // Runs the dialog over the model; true when it ended with OK.
    virtual bool Run(DlgTrustedModel& model) = 0;
};

// Command 34204: runs the dialog over a copy; on OK the document's list and interpretation take
// the dialog's and the document is marked modified. Returns whether it ended with OK.
bool EditTrustedPrograms(TrustedPrograms& programs, ITrustedDialog& dialog, TrustedDialogServices services,
                         const std::function<void()>& markModified);

}  // namespace qv
