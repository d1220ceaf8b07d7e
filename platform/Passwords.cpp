/*
 * Derives 32-bit codes from passwords, keeps one such code as the master password, and runs the
 * question loops around the dialogs. Text goes from a dialog into local strings and through
 * MasterPassword::Encode; only the resulting code reaches the registry or the caller, and the
 * local strings are wiped on the way out. The code 0 stands for no password throughout, and
 * several checks rely on Encode_New returning it for empty text alone. Codes can be compared only
 * if they were made with the same parameter and the same round count, which is shared by the whole
 * process.
 */
#include "platform/Passwords.h"
#include "res/resource.h"

#include <atomic>
#include <vector>

#include "platform/PasswordsKdf.h"

namespace qv {

namespace {

constexpr std::u16string_view kCodeValue = u"AdminPW";
constexpr std::u16string_view kParameterValue = u"PasswordParameter";

std::atomic<std::uint32_t> codeIterations{DlgPW::kCodeIterations};

// Owns bytes that held password material and wipes them when released.
struct WipedBytes {
    // The size is fixed here on purpose: a vector that grew would release its old storage without
    // wiping it.
    explicit WipedBytes(std::size_t size) : bytes(size) {}
    ~WipedBytes() { kdf::WipeBytes(bytes.data(), bytes.size()); }
    WipedBytes(const WipedBytes&) = delete;
    WipedBytes& operator=(const WipedBytes&) = delete;
    std::vector<std::uint8_t> bytes;
};

}  // namespace

std::uint32_t DlgPW::CodeIterations() {
    // Relaxed order is enough, since the count stands alone and no other data is published with
    // it.
    return codeIterations.load(std::memory_order_relaxed);
}

void DlgPW::SetCodeIterationsForTests(std::uint32_t iterations) {
    codeIterations.store(iterations == 0 ? 1 : iterations, std::memory_order_relaxed);
}

std::uint32_t DlgPW::Encode_New(std::u16string_view password, std::uint16_t p1, std::uint16_t p2) {
    if (password.empty()) return 0;
    WipedBytes units(password.size() * 2);
    for (std::size_t i = 0; i < password.size(); ++i) {
        // The units are split by hand, low byte first, so the code does not depend on the
        // machine's byte order: "A" (0x0041) gives 41 00.
        units.bytes[2 * i] = static_cast<std::uint8_t>(password[i] & 0xFF);
        units.bytes[2 * i + 1] = static_cast<std::uint8_t>(password[i] >> 8);
    }
    // The parameters are part of the salt, so changing either one changes the code. With 0x5176
    // for both, the last four bytes are 51 76 51 76.
    const std::uint8_t salt[8] = {'Q',
                                  'V',
                                  'P',
                                  'W',
                                  static_cast<std::uint8_t>(p1 >> 8),
                                  static_cast<std::uint8_t>(p1 & 0xFF),
                                  static_cast<std::uint8_t>(p2 >> 8),
                                  static_cast<std::uint8_t>(p2 & 0xFF)};
    std::uint8_t derived[4];
    kdf::Pbkdf2HmacSha256(units.bytes, salt, CodeIterations(), derived);
    // The first byte becomes the highest: 12 34 56 78 gives 0x12345678.
    const std::uint32_t code = (static_cast<std::uint32_t>(derived[0]) << 24) |
                               (static_cast<std::uint32_t>(derived[1]) << 16) |
                               (static_cast<std::uint32_t>(derived[2]) << 8) | derived[3];
    kdf::WipeBytes(derived, sizeof derived);
    // 0 means "no password": a real password must never look like none.
    return code == 0 ? 1 : code;
}

void WipePassword(std::u16string& password) {
    // Growing to the capacity never moves the storage; then every unit of it is overwritten.
    password.resize(password.capacity());
    // Writes through a volatile pointer must be carried out; plain ones could be optimised away
    // because the text is emptied right after.
    volatile char16_t* p = password.data();
    for (std::size_t i = 0; i < password.size(); ++i) p[i] = 0;
    password.clear();
}

void HandOverPassword(std::u16string& from, std::u16string& to) {
    // This has to come before reserve, which may release the old storage of `to` with whatever it
    // still holds. The two arguments must be different strings, or this would empty the source as
    // well.
    WipePassword(to);
    if (to.capacity() < from.size()) {
        // Growing moves `to`'s (wiped) storage; the new storage is filled below.
        to.reserve(from.size());
    }
    to.resize(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) to[i] = from[i];
    WipePassword(from);
}

MasterPassword::MasterPassword(IRegistry& registry, RegRoot root, std::u16string key)
    : registry_(&registry), root_(root), key_(std::move(key)) {}

std::uint32_t MasterPassword::ReadAdminPW() const {
    RegKey key(*registry_, root_, key_);
    std::uint32_t code = 0;
    return key.Open(false) && key.ReadDword(kCodeValue, code) ? code : 0;
}

std::uint16_t MasterPassword::Parameter() const {
    RegKey key(*registry_, root_, key_);
    std::uint32_t v = 0;
    // A setting too large for 16 bits is ignored rather than cut down: 0x10001 gives the default,
    // not 1.
    if (key.Open(false) && key.ReadDword(kParameterValue, v) && v <= 0xFFFF)
        return static_cast<std::uint16_t>(v);
    return kDefaultPasswordParameter;
}

std::uint32_t MasterPassword::Encode(std::u16string_view password) const {
    const std::uint16_t p = Parameter();
    return DlgPW::Encode_New(password, p, p);
}

bool MasterPassword::Matches(std::u16string_view password) const {
    const std::uint32_t code = ReadAdminPW();
    // The test for 0 is needed because an empty password also encodes to 0 and would otherwise
    // match when no master password is set. It also saves the slow derivation in that case.
    return code != 0 && Encode(password) == code;
}

MasterPassword::ChangeResult MasterPassword::ChangeAdminPW(IMasterPasswordDialog& dialog) {
    std::u16string oldPw, newPw, confirm;
    // Declared after the three strings, so it is destroyed before them and wipes them on every
    // return below, cancelling included.
    struct Wiper {
        std::u16string* texts[3];
        ~Wiper() {
            for (auto* t : texts) WipePassword(*t);
        }
    } wiper{{&oldPw, &newPw, &confirm}};

    const std::uint32_t current = ReadAdminPW();
    if (!dialog.Ask(current != 0, oldPw, newPw, confirm)) return ChangeResult::Cancelled;
    // Checked before the confirmation, so a wrong old password is reported even if the new entries
    // differ too. The registry key is not opened for writing until both checks have passed.
    if (current != 0 && Encode(oldPw) != current) return ChangeResult::WrongOldPassword;
    if (newPw != confirm) return ChangeResult::Mismatch;
    RegKey key(*registry_, root_, key_);
    // The code is kept where only the system and the administrators can read or change it.
    if (!key.OpenPrivate()) return ChangeResult::StoreFailed;
    if (newPw.empty()) {
        // Removing a password that was never set succeeds without a delete, which would find no
        // value.
        if (current != 0 && !key.DeleteValue(kCodeValue)) return ChangeResult::StoreFailed;
        return ChangeResult::Removed;
    }
    // The new password is not empty here, so its code is not 0 and cannot be read back as "none
    // set".
    return key.WriteDword(kCodeValue, Encode(newPw)) ? ChangeResult::Changed : ChangeResult::StoreFailed;
}

bool MasterPasswordGate(const MasterPassword& master, IPasswordPrompt& prompt, IPrompts& prompts) {
    if (master.ReadAdminPW() == 0) return true;
    for (int attempt = 0; attempt < kGateAttempts; ++attempt) {
        std::u16string password;
        const bool answered = prompt.Ask(password);
        const bool ok = answered && master.Matches(password);
        // The answer is judged first and wiped straight after, before any return or message box,
        // so the text does not linger while the user reads the message.
        WipePassword(password);
        if (!answered) return false;
        if (ok) return true;
        prompts.Msg(MbOk | MbIconError, IDP_CORE_WRONG_PASSWORD);
    }
    return false;
}

bool ChangeAdminPW(MasterPassword& master, IMasterPasswordDialog& dialog, IPrompts& prompts) {
    for (;;) {
        // The breaks below leave only the switch, so the loop starts over: the stored code is read
        // again and the dialog opens with empty texts. A failed store ends the loop instead of
        // asking again.
        switch (master.ChangeAdminPW(dialog)) {
            case MasterPassword::ChangeResult::Changed:
            case MasterPassword::ChangeResult::Removed:
                return true;
            case MasterPassword::ChangeResult::Cancelled:
                return false;
            case MasterPassword::ChangeResult::WrongOldPassword:
                prompts.Msg(MbOk | MbIconError, IDP_CORE_WRONG_OLD_PASSWORD);
                break;
            case MasterPassword::ChangeResult::Mismatch:
                prompts.Msg(MbOk | MbIconExclamation, IDP_CORE_PASSWORDS_DIFFER);
                break;
            case MasterPassword::ChangeResult::StoreFailed:
                prompts.Msg(MbOk | MbIconError, IDP_CORE_PASSWORD_NOT_STORED);
                return false;
        }
    }
}

bool AskUnlockingPWNew(IUnlockingPasswordDialog& dialog, IPrompts& prompts, const MasterPassword& master,
                       const std::u16string& title, std::uint32_t& code, bool& option) {
    for (;;) {
        std::u16string password, confirmation;
        // The dialog works on a copy, so `option` stays as it was if the user cancels.
        bool opt = option;
        const bool answered = dialog.Ask(title, password, confirmation, opt);
        const bool same = password == confirmation;
        // An empty confirmed entry removes the password: its code is 0.
        const std::uint32_t c = answered && same && !password.empty() ? master.Encode(password) : 0;
        WipePassword(password);
        WipePassword(confirmation);
        if (!answered) return false;
        if (!same) {
            prompts.Msg(MbOk | MbIconExclamation, IDP_CORE_PASSWORDS_DIFFER);
        } else {
            code = c;
            option = opt;
            return true;
        }
    }
}

}  // namespace qv
