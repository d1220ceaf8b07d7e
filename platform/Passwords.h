// Passwords: the 32-bit encoding the driver checks against, and the master password, of which
// only the code is kept. Nothing here logs, shows or stores a password; callers wipe their
// buffers with WipePassword once encoded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Prompts.h"
#include "platform/Registry.h"

namespace qv {

// The fixed 16-bit parameter of the encoding, the same wherever passwords are encoded. The
// driver uses the same value; it can be changed only through the "PasswordParameter" setting.
inline constexpr std::uint16_t kDefaultPasswordParameter = 0x5176;

namespace DlgPW {
// How many PBKDF2 rounds derive a code: about 100 ms of one core of the machine the program was
// tuned on, so that finding a password for a code someone has read means trying passwords one by
// one. The count is part of the code's definition: every machine must derive the same codes, so
// changing it changes the code of every password in every file.
inline constexpr std::uint32_t kCodeIterations = 130000;

// The code of a password: 0 for the empty password (no password), never 0 otherwise. The first
// 32 bits (big-endian) of PBKDF2-HMAC-SHA256 over the password's UTF-16LE units, salted with
// "QVPW" and the two parameters (big-endian), CodeIterations() rounds.
std::uint32_t Encode_New(std::u16string_view password, std::uint16_t p1, std::uint16_t p2);

// The rounds Encode_New takes: kCodeIterations, unless a unit test asked for fewer.
std::uint32_t CodeIterations();
// Unit tests only: derive with `iterations` rounds (at least 1) so that they run fast. Codes
// derived this way match no code the program writes.
void SetCodeIterationsForTests(std::uint32_t iterations);
}  // namespace DlgPW

// Overwrites the whole of the text's storage (also what lies beyond its current length, and the
// storage inside the string object of a short one) and empties it; the storage stays allocated.
void WipePassword(std::u16string& password);
// Hands a password over: `to` is wiped, receives a copy made straight into its own storage (no
// temporary), and `from` is wiped.
void HandOverPassword(std::u16string& from, std::u16string& to);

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

// The master-password prompt of the start-up gate. False when cancelled.
class IPasswordPrompt {
public:
    virtual ~IPasswordPrompt() = default;
    virtual bool Ask(std::u16string& password) = 0;
};

inline constexpr int kGateAttempts = 3;

// The start-up gate (cqvp): true when no master password is set, or when one of kGateAttempts
// answers encodes to the stored code. A wrong answer shows IDP_CORE_WRONG_PASSWORD and asks again;
// cancelling ends the gate with false. Only codes are compared; every answer is wiped.
bool MasterPasswordGate(const MasterPassword& master, IPasswordPrompt& prompt, IPrompts& prompts);

// ChangeAdminPW with its messages: asks again after a mismatch or a wrong old password, until the
// change is stored or the dialog is cancelled. True when a password was set or removed.
bool ChangeAdminPW(MasterPassword& master, IMasterPasswordDialog& dialog, IPrompts& prompts);

// The unlocking-password dialog: the password, its confirmation and the dialog's lock option.
class IUnlockingPasswordDialog {
public:
    virtual ~IUnlockingPasswordDialog() = default;
    virtual bool Ask(const std::u16string& title, std::u16string& password, std::u16string& confirmation,
                     bool& option) = 0;
};

// AskUnlockingPWNew: asks until the password and its confirmation agree or the dialog is
// cancelled. `code` receives the password's code, never the text: 0 when both entries were empty,
// which removes a password. `option` goes in and out. The texts are wiped before it returns.
bool AskUnlockingPWNew(IUnlockingPasswordDialog& dialog, IPrompts& prompts, const MasterPassword& master,
                       const std::u16string& title, std::uint32_t& code, bool& option);

// The unlocking-password prompt of the lock command. Only the code of the confirmed password
// crosses it (0: remove the password). False when cancelled; `code` and `option` are then untouched.
// `owner` is the caller's window, which the prompt is modal to (a dialog that asks passes its own);
// 0 stands for the program's active window.
class IUnlockingPasswordPrompt {
public:
    virtual ~IUnlockingPasswordPrompt() = default;
    virtual bool AskUnlockingPassword(std::uintptr_t owner, const std::u16string& title, std::uint32_t& code,
                                      bool& option) = 0;
};

// The prompt over the dialog, encoding with the master password's parameter.
class UnlockingPasswordPrompt : public IUnlockingPasswordPrompt {
public:
    UnlockingPasswordPrompt(IUnlockingPasswordDialog& dialog, IPrompts& prompts, const MasterPassword& master)
        : dialog_(dialog), prompts_(prompts), master_(master) {}
    bool AskUnlockingPassword(std::uintptr_t, const std::u16string& title, std::uint32_t& code,
                              bool& option) override {
        return AskUnlockingPWNew(dialog_, prompts_, master_, title, code, option);
    }

private:
    IUnlockingPasswordDialog& dialog_;
    IPrompts& prompts_;
    const MasterPassword& master_;
};

// Where the core library keeps the master password: the machine's, not a user's settings, so it
// does not travel in "Quorva.CFG".
inline constexpr std::u16string_view kSecurityKey = u"Software\\Tessmark\\Quorvane";

}  // namespace qv
