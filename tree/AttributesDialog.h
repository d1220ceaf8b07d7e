// The Attributes dialog's model: the access and visibility values of one folder, file or filter for
// every user of the user list, edited one user at a time on a copy of the item. The Windows dialog
// shows the model and forwards the controls to it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Prompts.h"
#include "tree/AttrItemData.h"

namespace qv {

// Lock with Password inside the dialog, for the node the dialog edits. The password goes into the
// dialog's copy only, and the values the lock sets are asked about but not stored: Cancel then
// leaves the item, the tree and the document as they were.
class IAttributesLock {
public:
    virtual ~IAttributesLock() = default;
    // The password prompt, modal to the dialog's window `owner`; the code and the lock option go
    // into `copy`. False when cancelled (the copy is then untouched).
    virtual bool AskPassword(std::uintptr_t owner, FolderItemData& copy) = 0;
    // The advisor's questions before `value` is stored on the node; false when one was declined.
    virtual bool Confirm(AttrKind which, std::uint8_t value) = 0;
};

class DlgPropModel {
public:
    // `users`: the shown text of every entry of the user list, Default first; a position is a user
    // index. `copy` is the item the dialog changes.
    DlgPropModel(std::u16string objectName, AttrItemData& copy, std::uint16_t editedUser,
                 std::vector<std::u16string> users, bool forFilter, bool forRoot);

    std::u16string Caption(const IStrings& strings) const;
    const std::vector<std::u16string>& Users() const { return users_; }
    // The choice texts: strings 1201-1204 and 1201, 1205-1207 without their accelerator marks.
    static std::vector<std::u16string> AccessChoices(const IStrings& strings);
    static std::vector<std::u16string> VisibilityChoices(const IStrings& strings);

    std::uint16_t EditedUser() const { return editedUser_; }
    // The choices shown: the edited user's own values on the copy (no fallback to the default).
    std::uint8_t Access() const { return access_; }
    std::uint8_t Visibility() const { return visibility_; }
    void SetAccess(std::uint8_t value) { access_ = value; }
    void SetVisibility(std::uint8_t value) { visibility_ = value; }

    bool LockEnabled() const { return !forFilter_ && !forRoot_; }
    bool VisibilityEnabled() const { return !forFilter_; }

    // A selection change in the user combo: the shown choices are stored for the edited user, then
    // the newly selected user's own values are shown.
    void SelectUser(std::uint16_t user);
    // OK: the shown choices are stored for the edited user.
    void Ok();
    // "Reset attributes...": question 7007; on OK every user's values (and a folder's password)
    // are cleared and the Default entry becomes the edited user. True when reset.
    bool Reset(IPrompts& prompts);
    // "Lock with Password" on the copy. When a password was given, "No access" and (for a folder)
    // "Empty" are shown, each unless the advisor's question about it was declined; they are stored
    // for the edited user on OK or on the next user change. Removing the password leaves the
    // choices as they are. True when the prompt was confirmed.
    bool LockWithPassword(IAttributesLock& lock, std::uintptr_t owner);

    AttrItemData& Copy() { return copy_; }

private:
    void ShowOwnValues();

    std::u16string name_;
    AttrItemData& copy_;
    std::uint16_t editedUser_;
    std::vector<std::u16string> users_;
    bool forFilter_;
    bool forRoot_;
    std::uint8_t access_ = 0;
    std::uint8_t visibility_ = 0;
};

// Copies an item's attributes (every user's values and a folder's password code) through the
// buffer form; false when the target refused the form.
bool CopyAttributes(const AttrItemData& from, AttrItemData& to);

// The operation behind command 34303 for one item: edits a copy, and on OK copies it back into the
// item and marks the document modified. `run` shows the dialog over the model; true on OK. Returns
// whether the item was changed. Cancel leaves the item untouched, even after Reset or Lock inside.
bool RunAttributesCommand(const std::u16string& name, AttrItemData& item, bool forFilter, bool forRoot,
                          std::uint16_t currentUser, std::vector<std::u16string> users,
                          const std::function<bool(DlgPropModel&)>& run,
                          const std::function<void()>& markModified);

}  // namespace qv
