#include "platform/Passwords.h"
#include "res/resource.h"

namespace qv {

namespace {

constexpr std::u16string_view kCodeValue = u"AdminPW";
constexpr std::u16string_view kParameterValue = u"PasswordParameter";

std::uint32_t RotateLeft(std::uint32_t v, unsigned n) {
    n &= 31;
    return n == 0 ? v : (v << n) | (v >> (32 - n));
}

}  // namespace

std::uint32_t DlgPW::Encode_New(std::u16string_view password, std::uint16_t p1, std::uint16_t p2) {
    if (password.empty()) return 0;
    // FNV-1a over the UTF-16 units, seeded and finished with the parameters.
    std::uint32_t h = 0x811C9DC5u ^ ((static_cast<std::uint32_t>(p1) << 16) | p2);
    for (char16_t c : password) {
        h = (h ^ (c & 0xFFu)) * 0x01000193u;
        h = (h ^ (static_cast<unsigned>(c) >> 8)) * 0x01000193u;
    }
    h ^= static_cast<std::uint32_t>(password.size());
    h = RotateLeft(h, p2 % 31 + 1) * 0x85EBCA6Bu;
    h ^= h >> 16;
    // 0 means "no password": a real password must never look like none.
    return h == 0 ? 0x51A7E5EDu : h;
}

void WipePassword(std::u16string& password) {
    volatile char16_t* p = password.data();
    for (std::size_t i = 0; i < password.size(); ++i) p[i] = 0;
    password.clear();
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
    return code != 0 && Encode(password) == code;
}

MasterPassword::ChangeResult MasterPassword::ChangeAdminPW(IMasterPasswordDialog& dialog) {
    std::u16string oldPw, newPw, confirm;
    struct Wiper {
        std::u16string* texts[3];
        ~Wiper() {
            for (auto* t : texts) WipePassword(*t);
        }
    } wiper{{&oldPw, &newPw, &confirm}};

    const std::uint32_t current = ReadAdminPW();
    if (!dialog.Ask(current != 0, oldPw, newPw, confirm)) return ChangeResult::Cancelled;
    if (current != 0 && Encode(oldPw) != current) return ChangeResult::WrongOldPassword;
    if (newPw != confirm) return ChangeResult::Mismatch;
    RegKey key(*registry_, root_, key_);
    // The code is kept where only the system and the administrators can read or change it.
    if (!key.OpenPrivate()) return ChangeResult::StoreFailed;
    if (newPw.empty()) {
        if (current != 0 && !key.DeleteValue(kCodeValue)) return ChangeResult::StoreFailed;
        return ChangeResult::Removed;
    }
    return key.WriteDword(kCodeValue, Encode(newPw)) ? ChangeResult::Changed : ChangeResult::StoreFailed;
}

bool MasterPasswordGate(const MasterPassword& master, IPasswordPrompt& prompt, IPrompts& prompts) {
    if (master.ReadAdminPW() == 0) return true;
    for (int attempt = 0; attempt < kGateAttempts; ++attempt) {
        std::u16string password;
        const bool answered = prompt.Ask(password);
        const bool ok = answered && master.Matches(password);
        WipePassword(password);
        if (!answered) return false;
        if (ok) return true;
        prompts.Msg(MbOk | MbIconError, IDP_CORE_WRONG_PASSWORD);
    }
    return false;
}

bool ChangeAdminPW(MasterPassword& master, IMasterPasswordDialog& dialog, IPrompts& prompts) {
    for (;;) {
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
