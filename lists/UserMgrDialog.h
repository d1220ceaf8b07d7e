// The user-list editor's model: the users and groups of the document (the Default entry excepted),
// which the administrator adds from the Windows accounts, renames, removes and reorders. Names are
// kept in buffers of 64 UTF-16 units, terminator included.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "lists/UserList.h"
#include "platform/Prompts.h"

namespace qv {

// The local users and groups that the picker offers.
class IWindowsAccounts {
public:
    virtual ~IWindowsAccounts() = default;
    virtual std::vector<std::u16string> UsersAndGroups() = 0;
};

class DlgUserMgrModel {
public:
    static constexpr std::size_t kNameUnits = 64;
    static constexpr unsigned kMsgTooLong = 7080;
    static constexpr unsigned kMsgEmpty = 7081;
    static constexpr unsigned kMsgDuplicate = 7082;

    explicit DlgUserMgrModel(std::vector<UserMgrItem> input) : items_(std::move(input)) {}

    const std::vector<UserMgrItem>& Items() const { return items_; }
    std::optional<std::size_t> Selection() const { return selection_; }
    void Select(std::optional<std::size_t> line);

    // A name the list may take: not empty (7081), at most 63 units (7080), not the name of another
    // line ignoring case (7082; that line is selected). `except` is the line being renamed.
    bool CheckName(IPrompts& prompts, const std::u16string& name, std::optional<std::size_t> except);
    // Appends a new user (no reference) and selects it; false when the name was refused.
    bool Add(IPrompts& prompts, const std::u16string& name);
    bool Rename(IPrompts& prompts, const std::u16string& name);  // the selected line
    void Remove();                                               // the selected line
    void Move(bool down);                                        // the selected line, one place

    bool RenameEnabled() const { return selection_.has_value(); }
    bool MoveUpEnabled() const { return selection_ && *selection_ > 0; }
    bool MoveDownEnabled() const { return selection_ && *selection_ + 1 < items_.size(); }

private:
    std::vector<UserMgrItem> items_;
    std::optional<std::size_t> selection_;
};

}  // namespace qv
