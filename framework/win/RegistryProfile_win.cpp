/*
 * Stores typed settings as values under one per-user registry key, with one subkey per section.
 * The typed getters go through Read and check the stored type before they decode the bytes; the
 * typed writers pass a type and a byte count to Write. Each operation opens its key and closes it
 * again, so no handle outlives a call and the only lasting state is the base path. Failures show
 * up as the caller's default or as false.
 */
#include "framework/win/RegistryProfile_win.h"

#include "base/win/WinStr.h"

namespace qv {

// Registry values are limited in practice; a larger one is not ours and is ignored.
static constexpr DWORD kMaxValueBytes = 1u << 20;

RegistryProfile::RegistryProfile(const std::u16string& company, const std::u16string& application)
    : base_(u"Software\\" + company + u"\\" + application) {}

// An empty section names the application's own key. With base Software\A\B, the section "Recent"
// gives Software\A\B\Recent.
std::u16string RegistryProfile::KeyPath(const std::u16string& section) const {
    return section.empty() ? base_ : base_ + u"\\" + section;
}

// The contents of data count only when this returns true. The key is opened, not created, so
// reading a missing section leaves the registry as it was.
bool RegistryProfile::Read(const std::u16string& section, const std::u16string& entry, DWORD& type,
                           std::vector<std::uint8_t>& data) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, W(KeyPath(section)), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD size = 0;
    // The first query passes no buffer and only asks for the size, so the limit is checked before
    // anything is allocated.
    bool ok = RegQueryValueExW(key, W(entry), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
              size <= kMaxValueBytes;
    if (ok) {
        data.resize(size);
        // If the value grew since the size query, the buffer is too small and the call fails,
        // which the getters treat like a missing value.
        ok = RegQueryValueExW(key, W(entry), nullptr, &type, data.empty() ? nullptr : data.data(), &size) ==
             ERROR_SUCCESS;
        // The value may have become shorter between the two queries; size now holds the bytes
        // really delivered.
        data.resize(size);
    }
    RegCloseKey(key);
    return ok;
}

bool RegistryProfile::Write(const std::u16string& section, const std::u16string& entry, DWORD type,
                            const void* data, DWORD size) {
    HKEY key = nullptr;
    // Opens the key or creates it with any missing parents, so the first write to a section needs
    // no setup.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, W(KeyPath(section)), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const bool ok =
        RegSetValueExW(key, W(entry), 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

int RegistryProfile::GetInt(const std::u16string& section, const std::u16string& entry, int def) {
    DWORD type = 0;
    std::vector<std::uint8_t> data;
    if (!Read(section, entry, type, data) || type != REG_DWORD || data.size() != 4) return def;
    // The bytes are little-endian: 2C 01 00 00 gives 0x2C + 0x100 = 300. The top byte is made
    // unsigned before its shift so that it can't run into the sign bit of int.
    return static_cast<int>(data[0] | (data[1] << 8) | (data[2] << 16) |
                            (static_cast<unsigned>(data[3]) << 24));
}

bool RegistryProfile::WriteInt(const std::u16string& section, const std::u16string& entry, int value) {
    const DWORD v = static_cast<DWORD>(value);
    return Write(section, entry, REG_DWORD, &v, sizeof(v));
}

std::u16string RegistryProfile::GetString(const std::u16string& section, const std::u16string& entry,
                                          const std::u16string& def) {
    DWORD type = 0;
    std::vector<std::uint8_t> data;
    if (!Read(section, entry, type, data) || (type != REG_SZ && type != REG_EXPAND_SZ)) return def;
    // Rounds down, so a stray odd byte is dropped: 7 bytes give 3 characters.
    std::u16string s(data.size() / 2, u'\0');
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    // The stored terminator isn't part of the result, and text after a first zero is cut. A value
    // stored without a terminator is kept whole.
    const auto nul = s.find(u'\0');
    if (nul != std::u16string::npos) s.resize(nul);
    return s;
}

bool RegistryProfile::WriteString(const std::u16string& section, const std::u16string& entry,
                                  const std::u16string& value) {
    // The size is in bytes and counts the terminator: "abc" takes (3 + 1) * 2 = 8.
    return Write(section, entry, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * 2));
}

bool RegistryProfile::GetBinary(const std::u16string& section, const std::u16string& entry,
                                std::vector<std::uint8_t>& out) {
    DWORD type = 0;
    std::vector<std::uint8_t> data;
    if (!Read(section, entry, type, data) || type != REG_BINARY) return false;
    // Reached only on success, so out keeps its old contents when the result is false.
    out = std::move(data);
    return true;
}

bool RegistryProfile::WriteBinary(const std::u16string& section, const std::u16string& entry,
                                  const std::vector<std::uint8_t>& value) {
    return Write(section, entry, REG_BINARY, value.data(), static_cast<DWORD>(value.size()));
}

bool RegistryProfile::DeleteEntry(const std::u16string& section, const std::u16string& entry) {
    HKEY key = nullptr;
    // Opens without creating, so a missing section gives false, as a missing entry does.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, W(KeyPath(section)), 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return false;
    const bool ok = RegDeleteValueW(key, W(entry)) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

}  // namespace qv
