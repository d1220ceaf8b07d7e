/*
 * Edits a copy of the trusted-programs list and hands it back only when the dialog ends with OK.
 * Names from the task picker, the file picker and the text prompt all end in one add routine,
 * which refuses duplicates. The selection is a position in the lines, so code that inserts,
 * removes or swaps lines must keep it in range before it notifies the view. OK runs its own checks
 * and can keep the dialog open.
 */
#include "lists/TrustedPrograms.h"

#include <utility>

#include "base/Text.h"
#include "res/resource.h"

namespace qv {
namespace {

constexpr int kAdvisorQuestion = 5;

// A name produced into a buffer of `units` (terminator included) holds at most units - 1.
std::u16string FitBuffer(std::u16string name, std::size_t units) {
    // With 9 units a name keeps 8 characters. Zero units must skip the cut, since units - 1 would
    // wrap around to a huge number.
    if (units > 0 && name.size() > units - 1) name.resize(units - 1);
    return name;
}

}  // namespace

void ResetTrustedList(std::vector<std::u16string>& list, SystemVersion system) {
    if (system.winNT) {
        list = {u"smss",    u"csrss",  u"winlogon", u"services", u"lsass",
                u"svchost", u"regsvc", u"dfrgfat",  u"dfrgntfs"};
    } else {
        list = {u"KRNL386", u"MSGSRV32", u"REGSVR32"};
    }
}

DlgTrustedModel::DlgTrustedModel(const TrustedPrograms& programs, TrustedDialogServices services)
    : s_(std::move(services)), lines_(programs.trustedList), radio_(programs.trustedInverse ? 1 : 0) {}

void DlgTrustedModel::Changed() {
    if (view_) view_->ModelChanged();
}

void DlgTrustedModel::Select(std::optional<std::size_t> line) {
    // A position past the end counts as no selection, so the other methods can index lines_ with
    // selection_ unchecked.
    selection_ = (line && *line < lines_.size()) ? line : std::nullopt;
    Changed();
}

void DlgTrustedModel::InsertLine(std::size_t at, const std::u16string& name) {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), name);
}

// The line at the same position, or the new last line, becomes selected.
void DlgTrustedModel::RemoveLine(std::size_t line) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
    if (lines_.empty())
        selection_.reset();
    else
        selection_ = line < lines_.size() ? line : lines_.size() - 1;
}

bool DlgTrustedModel::AddTrustedName(const std::u16string& name) {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (EqualsNoCase(lines_[i], name)) {
            s_.prompts.MsgFmt(MbOk | MbIconExclamation, IDP_TRUSTED_DUPLICATE, {name});
            selection_ = i;
            Changed();
            return false;
        }
    }
    // Without a selection the name is appended and nothing becomes selected.
    if (selection_) {
        InsertLine(*selection_, name);  // the new line takes the selected position and stays selected
    } else {
        lines_.push_back(name);
    }
    Changed();
    return true;
}

void DlgTrustedModel::OnTask() {
    const std::size_t units = ModuleNameBufferUnits(s_.system);
    std::u16string name;
    if (!s_.pickers.BrowseForRunningModule(units, name)) return;
    // Cut again here, so the limit holds whatever length the picker returns.
    name = FitBuffer(std::move(name), units);
    if (!name.empty()) AddTrustedName(name);
}

void DlgTrustedModel::OnFile() {
    const IStrings& strings = s_.prompts.Strings();
    const std::u16string filter = FormatPrintf(strings.Get(IDS_PROGRAM_FILES_FILTER), {u"(*.exe)|*.exe"});
    std::u16string path;
    if (!s_.pickers.BrowseForFile(strings.Get(IDS_BROWSE_FOR_MODULE), filter, path)) return;
    // The question is asked only for types below 65536; any answer but Yes leaves the list as it
    // was.
    if (s_.pickers.ExecutableType(path) < 0x10000 &&
        s_.prompts.MsgFmt(MbYesNo | MbIconExclamation, IDP_TRUSTED_NOT_WINDOWS_APP, {path}) != IdYes)
        return;
    const std::size_t units = ModuleNameBufferUnits(s_.system);
    const std::u16string name = FitBuffer(s_.pickers.ModuleNameFromPath(path, units), units);
    if (!name.empty()) AddTrustedName(name);
}

void DlgTrustedModel::OnName() {
    std::u16string text;
    if (!s_.textPrompt.Prompt(s_.productName, IDS_PROMPT_ADD_MODULE, text)) return;
    if (!text.empty()) AddTrustedName(text);
}

// Without a selection the prompt starts empty and the result is added like a new name. Clearing
// the text of a selected line means deleting it, with the usual question.
void DlgTrustedModel::OnModify() {
    std::u16string text = selection_ ? lines_[*selection_] : std::u16string();
    if (!s_.textPrompt.Prompt(s_.productName, IDS_PROMPT_MODIFY_MODULE, text)) return;
    if (text.empty()) {
        DeleteSelected();
        Changed();
        return;
    }
    if (selection_) {
        // The new text goes back to the place of the old one, also when that was the last line.
        const std::size_t at = *selection_;
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
        selection_.reset();
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            if (EqualsNoCase(lines_[i], text)) {
                s_.prompts.MsgFmt(MbOk | MbIconExclamation, IDP_TRUSTED_DUPLICATE, {text});
                selection_ = i;
                Changed();
                return;
            }
        }
        // One line was taken out, so `at` is at most the current size and inserting there is valid
        // even at the end.
        InsertLine(at, text);
        selection_ = at;
        Changed();
        return;
    }
    AddTrustedName(text);
}

// Does not notify the view; the callers do that, also when the answer was not Yes.
bool DlgTrustedModel::DeleteSelected() {
    if (!selection_) return false;
    if (s_.prompts.MsgFmt(MbYesNo | MbIconQuestion, IDP_TRUSTED_REMOVE, {lines_[*selection_]}) != IdYes)
        return false;
    RemoveLine(*selection_);
    return true;
}

void DlgTrustedModel::OnDelete() {
    DeleteSelected();
    Changed();
}

void DlgTrustedModel::OnMoveItem(bool down) {
    if (!selection_) return;
    const std::size_t s = *selection_;
    const std::size_t n = lines_.size();
    std::size_t to;
    if (down) {
        // Both ends are tested before the target is computed; s - 1 at position 0 would wrap
        // around.
        if (s + 1 >= n) return;
        to = s + 1;
    } else {
        if (s == 0) return;
        to = s - 1;
    }
    std::swap(lines_[s], lines_[to]);
    selection_ = to;
    Changed();
}

void DlgTrustedModel::OnReset() {
    // The defaults also bring back the normal interpretation, and the old selection is dropped
    // because it would point into a different list.
    if (s_.prompts.Msg(MbYesNo | MbIconQuestion, IDP_TRUSTED_RESET) != IdYes) return;
    ResetTrustedList(lines_, s_.system);
    radio_ = 0;
    selection_.reset();
    Changed();
}

bool DlgTrustedModel::OnOk() {
    // In inverse mode the listed programs are the ones not trusted, so the warnings about single
    // names below are skipped.
    if (radio_ != 0) {
        if (s_.advisor.AdvisorMessage(IDP_ADV_INVERSE_TRUSTED, kAdvisorQuestion, 1) == 0) return false;
        return true;
    }
    struct Risky {
        bool nt;
        const char16_t* name;
        unsigned message;
    };
    static const Risky risky[] = {
        {false, u"KERNEL32", IDP_ADV_TRUSTED_KERNEL32},
        {false, u"MPREXE", IDP_ADV_TRUSTED_MPREXE},
        {true, u"SYSTEM", IDP_ADV_TRUSTED_SYSTEM},
    };
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        for (const Risky& r : risky) {
            // Each name is checked only on its own system family: SYSTEM on NT, the other two
            // elsewhere.
            if (r.nt != s_.system.winNT || !EqualsNoCase(lines_[i], r.name)) continue;
            if (s_.advisor.AdvisorMessage(r.message, kAdvisorQuestion, 1) == 0) {
                // The administrator chose not to keep it: the line goes, the dialog stays open.
                lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
                if (selection_ && *selection_ == i)
                    selection_.reset();
                else if (selection_ && *selection_ > i)
                    --*selection_;
                Changed();
                return false;
            }
        }
    }
    return true;
}

bool EditTrustedPrograms(TrustedPrograms& programs, ITrustedDialog& dialog, TrustedDialogServices services,
                         const std::function<void()>& markModified) {
    DlgTrustedModel model(programs, std::move(services));
    // The model lives only for this call. On OK, markModified runs while `programs` still holds
    // the old values.
    if (!dialog.Run(model)) return false;
    if (markModified) markModified();
    programs = model.Result();
    return true;
}

}  // namespace qv
