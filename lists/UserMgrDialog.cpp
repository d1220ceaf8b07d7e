/*
 * Holds the working list of the user-list editor: names are checked before they are added or
 * changed, and the selection is kept on a valid line.
 */
#include "lists/UserMgrDialog.h"

#include "base/Text.h"

namespace qv {

void DlgUserMgrModel::Select(std::optional<std::size_t> line) {
    selection_ = line && *line < items_.size() ? line : std::nullopt;
}

bool DlgUserMgrModel::CheckName(IPrompts& prompts, const std::u16string& name,
                                std::optional<std::size_t> except) {
    if (name.empty()) {
        prompts.Msg(MbOk | MbIconExclamation, kMsgEmpty);
        return false;
    }
    // The limit counts the terminator, so one unit fewer is usable.
    if (name.size() > kNameUnits - 1) {
        prompts.MsgFmt(MbOk | MbIconExclamation, kMsgTooLong, {name});
        return false;
    }
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // Skipping the renamed item itself allows a change of letter case only.
        if (except && *except == i) continue;
        if (CompareNoCase(items_[i].name, name) == 0) {
            prompts.MsgFmt(MbOk | MbIconExclamation, kMsgDuplicate, {name});
            // The selection jumps to the item that already has the name.
            selection_ = i;
            return false;
        }
    }
    return true;
}

bool DlgUserMgrModel::Add(IPrompts& prompts, const std::u16string& name) {
    if (!CheckName(prompts, name, std::nullopt)) return false;
    // The null reference marks a user who has no record yet.
    items_.push_back({name, nullptr});
    selection_ = items_.size() - 1;
    return true;
}

bool DlgUserMgrModel::Rename(IPrompts& prompts, const std::u16string& name) {
    if (!selection_ || !CheckName(prompts, name, selection_)) return false;
    // Only the name changes; the item's reference stays, which ties it to its existing record.
    items_[*selection_].name = name;
    return true;
}

void DlgUserMgrModel::Remove() {
    if (!selection_) return;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(*selection_));
    if (items_.empty())
        selection_.reset();
    else if (*selection_ >= items_.size())
        selection_ = items_.size() - 1;
}

void DlgUserMgrModel::Move(bool down) {
    // These tests must also rule out a missing selection, since it is dereferenced next.
    if (!(down ? MoveDownEnabled() : MoveUpEnabled())) return;
    const std::size_t s = *selection_, t = down ? s + 1 : s - 1;
    std::swap(items_[s], items_[t]);
    selection_ = t;
}

}  // namespace qv
