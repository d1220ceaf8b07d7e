// What the user-wide commands need from every holder of attribute items (the folders tree and
// the filters list): each applies one user operation to all of its items.
#pragma once

#include <cstdint>

namespace qv {

class IUserAttributeStore {
public:
    virtual ~IUserAttributeStore() = default;
    // Clears the user's own values on every item; with `refresh`, then shows the values in force
    // for that user.
    virtual void ResetUser(std::uint16_t user, bool refresh) = 0;
    // Every record of `oldUser` now belongs to `newUser`. Shows nothing.
    virtual void RenumberUser(std::uint16_t oldUser, std::uint16_t newUser) = 0;
    // On every item where the own pairs of `from` and `to` differ, `to` gets the pair of `from`
    // (a pair of zeros removes the record of `to`); then, when `to` is the current user, shows
    // the values in force for him.
    virtual void CopyUser(std::uint16_t from, std::uint16_t to) = 0;
    // Recomputes and shows the values in force for `user`.
    virtual void RefreshUser(std::uint16_t user) = 0;
};

// The current user: the user whose values the views show and the attribute commands change.
class ICurrentUser {
public:
    virtual ~ICurrentUser() = default;
    virtual std::uint16_t CurrentUser() const = 0;
};

}  // namespace qv
