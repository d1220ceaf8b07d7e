// The registry seam: keys addressed by path under a root, values carried as their Windows type
// number and raw bytes. The Windows program uses the Reg* API; tests and the command-line tool use
// MemoryRegistry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class RegRoot { CurrentUser, LocalMachine };

// Windows value type numbers. Any other number is carried unchanged as raw bytes.
enum RegType : std::uint32_t {
    RegNone = 0,
    RegSz = 1,
    RegExpandSz = 2,
    RegBinary = 3,
    RegDword = 4,
    RegMultiSz = 7,
    RegQword = 11,
};

// A value exactly as the registry keeps it: strings are UTF-16LE bytes with their terminator,
// numbers little-endian.
struct RegValue {
    std::u16string name;
    std::uint32_t type = RegBinary;
    std::vector<std::uint8_t> data;

    bool operator==(const RegValue&) const = default;
};

// Key paths are relative to the root, levels separated by a backslash ("Software\\Tessmark");
// the empty path is the root itself. Key and value names compare without regard to ASCII case.
class IRegistry {
public:
    virtual ~IRegistry() = default;

    virtual bool KeyExists(RegRoot root, std::u16string_view path) = 0;
    // Opens or creates the key and every missing level above it.
    virtual bool CreateKey(RegRoot root, std::u16string_view path) = 0;
    // Like CreateKey, and the key, new or already there, gets permissions of its own: full control
    // for the system and the administrators, nothing inherited from its parent, nobody else. A
    // registry without permissions creates the key as CreateKey does.
    virtual bool CreatePrivateKey(RegRoot root, std::u16string_view path) { return CreateKey(root, path); }
    // Names of the direct subkeys; false when the key cannot be opened.
    virtual bool ListSubKeys(RegRoot root, std::u16string_view path, std::vector<std::u16string>& names) = 0;
    // Every value of the key, with its type and data; false when the key cannot be opened.
    virtual bool ListValues(RegRoot root, std::u16string_view path, std::vector<RegValue>& values) = 0;
    // False when the key or the value does not exist.
    virtual bool GetValue(RegRoot root, std::u16string_view path, std::u16string_view name,
                          RegValue& value) = 0;
    // The key must exist.
    virtual bool SetValue(RegRoot root, std::u16string_view path, const RegValue& value) = 0;
    virtual bool DeleteValue(RegRoot root, std::u16string_view path, std::u16string_view name) = 0;
    // Deletes the key with everything below it. True when the key is gone afterwards, which
    // includes a key that did not exist.
    virtual bool DeleteTree(RegRoot root, std::u16string_view path) = 0;
    // Replaces the key's content by a registry hive saved to a file by an older version. The
    // caller enables the restore privilege first (IProcessToken).
    virtual bool RestoreKey(RegRoot root, std::u16string_view path, const std::u16string& hiveFile) = 0;
};

// Value builders and readers. The readers check type and size and fail on anything else.
RegValue MakeSzValue(std::u16string_view name, std::u16string_view text, std::uint32_t type = RegSz);
RegValue MakeDwordValue(std::u16string_view name, std::uint32_t number);
RegValue MakeBinaryValue(std::u16string_view name, std::vector<std::uint8_t> bytes);
// REG_SZ or REG_EXPAND_SZ: the text up to the first terminator. False for another type or an odd
// number of bytes.
bool ReadSz(const RegValue& value, std::u16string& text);
// REG_DWORD of exactly four bytes.
bool ReadDword(const RegValue& value, std::uint32_t& number);

// Joins two key paths with a backslash.
std::u16string JoinKeyPath(std::u16string_view parent, std::u16string_view child);

// One open key, the way the core library's RegKey gives it: a root and a path, ready once opened.
class RegKey {
public:
    // The maker's key under HKEY_CURRENT_USER.
    static constexpr std::u16string_view sz_HKCU_Software_MyCompany = u"Software\\Tessmark";

    RegKey(IRegistry& registry, RegRoot root, std::u16string path);

    // Opens the key, creating it when `create` is set. The key is ready when this returns true.
    bool Open(bool create);
    // Opens or creates the key and makes it private to the system and the administrators
    // (IRegistry::CreatePrivateKey).
    bool OpenPrivate();
    bool IsReady() const { return ready_; }
    const std::u16string& Path() const { return path_; }
    RegRoot Root() const { return root_; }
    IRegistry& Registry() const { return *registry_; }

    // A string value of at most maxUnits units (terminator not counted). A missing value, a value
    // of another type or a longer text gives false and leaves `text` unchanged.
    bool ReadString(std::u16string_view name, std::u16string& text, std::size_t maxUnits) const;
    bool WriteString(std::u16string_view name, std::u16string_view text);
    bool ReadDword(std::u16string_view name, std::uint32_t& number) const;
    bool WriteDword(std::u16string_view name, std::uint32_t number);
    // A REG_BINARY value of at most maxBytes bytes.
    bool ReadBinary(std::u16string_view name, std::vector<std::uint8_t>& bytes, std::size_t maxBytes) const;
    bool WriteBinary(std::u16string_view name, const std::vector<std::uint8_t>& bytes);
    bool DeleteValue(std::u16string_view name);

    bool HasSubKey(std::u16string_view name) const;
    bool DeleteSubTree(std::u16string_view name);
    bool Restore(const std::u16string& hiveFile);

private:
    IRegistry* registry_;
    RegRoot root_;
    std::u16string path_;
    bool ready_ = false;
};

}  // namespace qv
