// The framework profile in the registry: HKCU\Software\<company>\<application>\<section>.
#pragma once

#include <windows.h>

#include "framework/Profile.h"

namespace qv {

// Each call goes to the registry, with no cached values, so a change made by another instance is
// seen at the next read.
class RegistryProfile : public IProfile {
public:
    RegistryProfile(const std::u16string& company, const std::u16string& application);

    // Returns def unless the value is a REG_DWORD of exactly four bytes; text holding digits isn't
    // converted.
    int GetInt(const std::u16string& section, const std::u16string& entry, int def) override;
    bool WriteInt(const std::u16string& section, const std::u16string& entry, int value) override;
    // An existing but empty string comes back empty, not as def. Variables in a REG_EXPAND_SZ
    // value stay unexpanded.
    std::u16string GetString(const std::u16string& section, const std::u16string& entry,
                             const std::u16string& def) override;
    bool WriteString(const std::u16string& section, const std::u16string& entry,
                     const std::u16string& value) override;
    bool GetBinary(const std::u16string& section, const std::u16string& entry,
                   std::vector<std::uint8_t>& out) override;
    bool WriteBinary(const std::u16string& section, const std::u16string& entry,
                     const std::vector<std::uint8_t>& value) override;
    bool DeleteEntry(const std::u16string& section, const std::u16string& entry) override;

    std::u16string KeyPath(const std::u16string& section) const;

private:
    // Leaves the type check to the caller.
    bool Read(const std::u16string& section, const std::u16string& entry, DWORD& type,
              std::vector<std::uint8_t>& data);
    bool Write(const std::u16string& section, const std::u16string& entry, DWORD type, const void* data,
               DWORD size);

    // Relative to HKEY_CURRENT_USER, without a trailing backslash.
    std::u16string base_;
};

}  // namespace qv
