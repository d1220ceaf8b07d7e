/*
 * Keeps the users in order, with entry 0 as the Default entry, and keeps the attribute stores in
 * step with their numbering. Stores hold values by user index, so a change of position must reach
 * each registered store as well as the record and the current user. Applying the editor's answer
 * is the involved case: it is validated first, then removed users are reset, then kept users move
 * through temporary indexes to their final ones. The view and the stores are refreshed last.
 */
#include "lists/UserList.h"
#include "res/resource.h"

#include <algorithm>
#include <map>

namespace qv {
namespace {}  // namespace

std::u16string ShownUserName(const UserRecord& record) {
    // Only entry 0 loses its dot; a user at index 3 named ".bob" is shown unchanged.
    if (record.index == 0 && !record.name.empty() && record.name[0] == u'.') return record.name.substr(1);
    return record.name;
}

bool DlgCopyUserModel::Ok(IPrompts& prompts, std::size_t fromSelection, std::size_t toSelection) {
    if (fromSelection >= names.size() || toSelection >= names.size()) return false;
    if (fromSelection == toSelection) {
        prompts.Msg(MbOk, IDP_COPY_SAME_USER);
        return false;
    }
    from = static_cast<std::uint16_t>(fromSelection);
    to = static_cast<std::uint16_t>(toSelection);
    return true;
}

// Builds entry 0 at once, since other methods rely on it being there. No view is set yet, so none
// is notified.
UserList::UserList(std::function<void()> markModified) : markModified_(std::move(markModified)) {
    ResetUserList();
}

void UserList::ResetUserList() {
    // Destroys the records, so pointers from FindUser become invalid. The stores are not told.
    users_.clear();
    users_.push_back(std::make_unique<UserRecord>(UserRecord{kDefaultUserName, 0, {}}));
    currentUser_ = 0;
    if (view_) {
        view_->UsersChanged();
        view_->SelectLine(0);
    }
}

UserRecord* UserList::FindUser(std::uint16_t index) {
    for (auto& u : users_)
        if (u->index == index) return u.get();
    return nullptr;
}

const UserRecord* UserList::FindUser(std::uint16_t index) const {
    return const_cast<UserList*>(this)->FindUser(index);
}

std::vector<std::u16string> UserList::ShownNames() const {
    std::vector<std::u16string> names;
    for (const auto& u : users_) names.push_back(ShownUserName(*u));
    return names;
}

std::u16string UserList::CurrentUserName() const {
    if (currentUser_ == 0) return {};
    const UserRecord* record = FindUser(currentUser_);
    // SelectUser stores an index without requiring an entry for it, hence the empty result when
    // none is found.
    return record ? record->name : std::u16string();
}

void UserList::SelectUser(std::uint16_t index) {
    for (std::size_t i = 0; i < users_.size(); ++i) {
        if (users_[i]->index == index) {
            // The view is told before currentUser_ changes, the stores afterwards.
            if (view_) view_->SelectLine(i);
            break;
        }
    }
    currentUser_ = index;
    for (IUserAttributeStore* s : stores_) s->RefreshUser(currentUser_);
}

bool UserList::AppendUser(std::u16string name, std::uint16_t index, const QV_RESTRICTIONS& restrictions) {
    // With two entries present only index 2 is accepted, which keeps index and position equal.
    if (index != users_.size()) return false;
    users_.push_back(std::make_unique<UserRecord>(UserRecord{std::move(name), index, restrictions}));
    if (view_) view_->UsersChanged();
    return true;
}

void UserList::RenumberEverywhere(UserRecord& record, std::uint16_t newIndex) {
    // The stores and the current-user test need the old index, so the record changes last.
    for (IUserAttributeStore* s : stores_) s->RenumberUser(record.index, newIndex);
    if (currentUser_ == record.index) currentUser_ = newIndex;
    record.index = newIndex;
}

void UserList::RefreshViews() {
    if (view_) {
        // The view must have the new lines before one of them can be selected.
        view_->UsersChanged();
        if (currentUser_ < users_.size()) view_->SelectLine(currentUser_);
    }
    for (IUserAttributeStore* s : stores_) s->RefreshUser(currentUser_);
}

bool UserList::ModifyUserList(IUserListEditor& editor) {
    std::vector<UserMgrItem> input;
    for (std::size_t k = 1; k < users_.size(); ++k)
        input.push_back({ShownUserName(*users_[k]), users_[k].get()});
    std::vector<UserMgrItem> output;
    if (!editor.Edit(input, output)) return false;

    // The answer must refer to entries of the list, each at most once; anything else would leave
    // a record owned twice or not at all.
    std::map<const UserRecord*, bool> kept;
    // Entry 0 is left out, so an answer that refers to the Default entry is refused.
    for (std::size_t k = 1; k < users_.size(); ++k) kept[users_[k].get()] = false;
    std::size_t keptCount = 0;
    for (const UserMgrItem& item : output) {
        if (!item.reference) continue;
        auto it = kept.find(item.reference);
        if (it == kept.end() || it->second) return false;
        it->second = true;
        ++keptCount;
    }
    // Temporary indexes lie above every old index and every final index, so no move can land on
    // a user that has not moved yet.
    std::size_t m = std::max<std::size_t>(1, output.size());
    for (const UserMgrItem& item : output)
        if (item.reference) m = std::max<std::size_t>(m, item.reference->index);
    // The temporary indexes run from m + 1 to m + keptCount, so the last one must still fit. This
    // is the final refusal; nothing has been changed up to here.
    if (m + keptCount > 0xFFFF) return false;  // beyond what 16-bit indexes can number

    // From here to the end the edit runs through every node and filter: the wait cursor shows.
    struct Wait {
        IUserListEditor& editor;
        explicit Wait(IUserListEditor& e) : editor(e) { editor.ShowWait(true); }
        ~Wait() { editor.ShowWait(false); }
    } wait(editor);

    // Remove: users no output item refers to lose their values everywhere first.
    std::map<const UserRecord*, std::unique_ptr<UserRecord>> held;
    for (std::size_t k = 1; k < users_.size(); ++k) {
        UserRecord* record = users_[k].get();
        if (kept[record]) {
            // Moving the owner leaves the record at its address, so the references in `output`
            // still find it.
            held[record] = std::move(users_[k]);
        } else {
            for (IUserAttributeStore* s : stores_) s->ResetUser(record->index, false);
        }
    }
    users_.resize(1);
    // A current user who was removed (or named no entry) would leave the views showing nobody:
    // the Default entry becomes current.
    const bool currentKept =
        std::any_of(held.begin(), held.end(), [&](const auto& h) { return h.first->index == currentUser_; });
    if (!currentKept) currentUser_ = 0;

    // Example: A, B, C at 1, 2, 3 become C, A and a new D. B is reset, m is 3, C and A go to 4 and
    // 5, then to 1 and 2, and D gets 3. Moving C straight to 1 would have mixed its values with
    // A's.
    std::uint16_t t = static_cast<std::uint16_t>(m + 1);
    for (const UserMgrItem& item : output) {
        if (item.reference) RenumberEverywhere(*held[item.reference], t++);
    }

    std::uint16_t k = 1;
    for (const UserMgrItem& item : output) {
        std::unique_ptr<UserRecord> record;
        if (item.reference) {
            record = std::move(held[item.reference]);
            RenumberEverywhere(*record, k);
        } else {
            record = std::make_unique<UserRecord>(UserRecord{{}, k, {}});
        }
        record->name = item.name;
        users_.push_back(std::move(record));
        ++k;
    }

    RefreshViews();
    if (markModified_) markModified_();
    return true;
}

void UserList::ResetUserAttributes() {
    for (IUserAttributeStore* s : stores_) s->ResetUser(currentUser_, true);
    if (markModified_) markModified_();
}

bool UserList::CopyUserAttributes(ICopyUserDialog& dialog) {
    DlgCopyUserModel model(ShownNames(), currentUser_, currentUser_, false);
    if (!dialog.Run(model)) return false;
    // Checked again because the dialog can return true without the model's Ok having accepted a
    // choice; both start as the current user.
    if (model.from >= users_.size() || model.to >= users_.size() || model.from == model.to) return false;
    for (IUserAttributeStore* s : stores_) s->CopyUser(model.from, model.to);
    if (markModified_) markModified_();
    return true;
}

}  // namespace qv
