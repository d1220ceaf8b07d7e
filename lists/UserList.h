// The user list: the users the document knows, in order, and the current user. A user's index
// is his position in the list; entry 0 is the Default entry, whose values apply to every user
// without values of his own. The list keeps every stored user index pointing at the right entry
// when users are added, removed, renamed or reordered.
#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tree/UserAttributeStore.h"
#include "platform/Prompts.h"
#include "platform/Restrictions.h"

namespace qv {

struct UserRecord {
    std::u16string name;      // as the editor returned it; ".Default" for entry 0
    std::uint16_t index = 0;  // always the entry's position in the list
    QV_RESTRICTIONS restrictions;
};

inline constexpr char16_t kDefaultUserName[] = u".Default";

// The text that lists of users show: the Default entry without its leading dot, others by name.
std::u16string ShownUserName(const UserRecord& record);

// The combo box of users (and whatever else shows the list).
class IUserListView {
public:
    virtual ~IUserListView() = default;
    // The entries or their names changed: show UserList::ShownNames() again.
    virtual void UsersChanged() = 0;
    virtual void SelectLine(std::size_t position) = 0;
};

// One item of the user-list editor's lists: a name and the entry it came from (none for a user
// added in the editor).
struct UserMgrItem {
    std::u16string name;
    const UserRecord* reference = nullptr;
};

// The user-list editor. `input` holds entries 1 ... n-1 in order. On true, `output` holds the
// users kept or added, in their new order, each with its (new) name and the reference it had in
// the input (none for an added user); an input entry that no output item refers to was removed.
class IUserListEditor {
public:
    virtual ~IUserListEditor() = default;
    virtual bool Edit(const std::vector<UserMgrItem>& input, std::vector<UserMgrItem>& output) = 0;
    // The wait cursor on and off again, while the confirmed list is applied.
    virtual void ShowWait(bool on) = 0;
};

// The Copy User Attributes dialog's data (also the Copy Permissions dialog). The caller fills it,
// runs the dialog and reads `from` and `to` after OK.
class DlgCopyUserModel {
public:
    DlgCopyUserModel(std::vector<std::u16string> shownNames, std::uint16_t initialFrom,
                     std::uint16_t initialTo, bool permissions)
        : names(std::move(shownNames)), from(initialFrom), to(initialTo), permissionsVariant(permissions) {}

    // OK with the two combo selections. Equal users are refused with message 7035 and the dialog
    // stays open (false); so is a selection outside the list. Otherwise takes the choice: true.
    bool Ok(IPrompts& prompts, std::size_t fromSelection, std::size_t toSelection);

    std::vector<std::u16string> names;  // shown texts of every entry, Default first
    std::uint16_t from;
    std::uint16_t to;
    bool permissionsVariant;
};

class ICopyUserDialog {
public:
    virtual ~ICopyUserDialog() = default;
    // True when the dialog ended with OK; its model then holds the choice.
    virtual bool Run(DlgCopyUserModel& model) = 0;
};

class UserList : public ICurrentUser {
public:
    explicit UserList(std::function<void()> markModified);

    // Attribute holders, in the order the user-wide operations visit them (tree, then filters).
    // Each store once: adding one again changes nothing.
    void AddStore(IUserAttributeStore& store) {
        if (std::find(stores_.begin(), stores_.end(), &store) == stores_.end()) stores_.push_back(&store);
    }
    void SetView(IUserListView* view) { view_ = view; }

    // Only the Default entry is left, and it is current. Refreshes no attribute view.
    void ResetUserList();
    std::size_t UserCount() const { return users_.size(); }
    const UserRecord& At(std::size_t position) const { return *users_[position]; }
    UserRecord* FindUser(std::uint16_t index);
    const UserRecord* FindUser(std::uint16_t index) const;
    std::vector<std::u16string> ShownNames() const;

    std::uint16_t CurrentUser() const override { return currentUser_; }
    // Empty while the Default entry is current.
    std::u16string CurrentUserName() const;
    // Makes `index` the current user and shows his values; does not mark the document modified.
    void SelectUser(std::uint16_t index);

    // Appends a user read from a file. False (nothing appended) unless `index` is the position the
    // entry gets; the reader then refuses the file.
    bool AppendUser(std::u16string name, std::uint16_t index, const QV_RESTRICTIONS& restrictions);

    // Command 34202. Runs the editor and applies its answer: removed users lose their values
    // everywhere, kept users are renumbered to their new positions (through a range of temporary
    // indexes), renamed users keep their values. When the current user is removed, the Default
    // entry becomes current. False when the editor was cancelled or answered with references that
    // are not entries of the list, or one entry twice; nothing changes then.
    bool ModifyUserList(IUserListEditor& editor);
    // Command 34302: clears the current user's values everywhere; no question is asked.
    void ResetUserAttributes();
    // Command 34301. False when the dialog was cancelled.
    bool CopyUserAttributes(ICopyUserDialog& dialog);

private:
    void RenumberEverywhere(UserRecord& record, std::uint16_t newIndex);
    void RefreshViews();

    std::vector<std::unique_ptr<UserRecord>> users_;
    std::uint16_t currentUser_ = 0;
    std::vector<IUserAttributeStore*> stores_;
    IUserListView* view_ = nullptr;
    std::function<void()> markModified_;
};

}  // namespace qv
