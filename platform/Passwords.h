// Passwords: the 32-bit encoding the driver checks against, and the master password, of which
// only the code is kept. Nothing here logs, shows or stores a password; callers wipe their
// buffers with WipePassword once encoded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Registry.h"

namespace qv {

// The fixed 16-bit parameter of the encoding, the same wherever passwords are encoded. The
// driver uses the same value; it can be changed only through the "PasswordParameter" setting.
inline constexpr std::uint16_t kDefaultPasswordParameter = 0x5176;

namespace DlgPW {
// The code of a password: 0 for the empty password (no password), never 0 otherwise.
std::uint32_t Encode_New(std::u16string_view password, std::uint16_t p1, std::uint16_t p2);
}  // namespace DlgPW

// Overwrites the text before it is released.
void WipePassword(std::u16string& password);

// The master-password dialog: asks for the old password (when one is set), the new one and its
// confirmation. False when cancelled.
class IMasterPasswordDialog {
public:
    virtual ~IMasterPasswordDialog() = default;
    virtual bool Ask(bool askOld, std::u16string& oldPassword, std::u16string& newPassword,
                     std::u16string& confirmation) = 0;
};

class MasterPassword {
public:
    enum class ChangeResult { Changed, Removed, Cancelled, WrongOldPassword, Mismatch, StoreFailed };

    // `key` holds the value "AdminPW" (the code) and the setting "PasswordParameter".
    MasterPassword(IRegistry& registry, RegRoot root, std::u16string key);

    // The master-password code, 0 when none is set (or the stored value is not a code).
    std::uint32_t ReadAdminPW() const;
    // The encoding parameter: the "PasswordParameter" setting, or kDefaultPasswordParameter.
    std::uint16_t Parameter() const;
    std::uint32_t Encode(std::u16string_view password) const;
    bool Matches(std::u16string_view password) const;
    // Asks for the passwords and stores the new code; an empty new password removes it. Every
    // password text is wiped before this returns.
    ChangeResult ChangeAdminPW(IMasterPasswordDialog& dialog);

private:
    IRegistry* registry_;
    RegRoot root_;
    std::u16string key_;
};

// Where the core library keeps the master password: the machine's, not a user's settings, so it
// does not travel in "Quorva.CFG".
inline constexpr std::u16string_view kSecurityKey = u"Software\\Tessmark\\Quorvane";

}  // namespace qv
