/*
 * Reads and changes the registry, with the 64-bit view requested wherever a key is opened or
 * created, so a 32-bit build sees the same keys as a 64-bit one. Most methods open their key
 * through Key, which closes it on every way out; the two that create keys close the handle
 * themselves. Lists and values are gathered in locals and handed to the caller only when complete,
 * so a failed read leaves the caller's data unchanged.
 */
#include "platform/win/WinRegistry_win.h"

#include <windows.h>
#include <sddl.h>

#include "base/win/WinStr.h"

namespace qv {
namespace {

HKEY RootKey(RegRoot root) {
    // A root other than CurrentUser ends up in HKEY_LOCAL_MACHINE.
    return root == RegRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

// An open key, closed when it goes out of scope.
class Key {
public:
    Key(RegRoot root, std::u16string_view path, REGSAM access) {
        // A string_view need not end in a null, which the API requires, hence the copy.
        const std::u16string p(path);
        // A failed open is not reported here; it leaves a null handle, which users must test for
        // and the destructor skips.
        if (RegOpenKeyExW(RootKey(root), W(p), 0, access | KEY_WOW64_64KEY, &hkey_) != ERROR_SUCCESS)
            hkey_ = nullptr;
    }
    ~Key() {
        if (hkey_) RegCloseKey(hkey_);
    }
    // Two copies would close the same handle twice.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY get() const { return hkey_; }
    explicit operator bool() const { return hkey_ != nullptr; }

private:
    HKEY hkey_ = nullptr;
};

// Values and names are limited by the registry itself; a value larger than this is not ours.
constexpr DWORD kMaxValueBytes = 1024 * 1024;

}  // namespace

bool WinRegistry::KeyExists(RegRoot root, std::u16string_view path) {
    // The test is whether the key can be opened for reading, so a key this account may not read
    // counts as missing.
    return static_cast<bool>(Key(root, path, KEY_READ));
}

bool WinRegistry::CreateKey(RegRoot root, std::u16string_view path) {
    const std::u16string p(path);
    HKEY hkey = nullptr;
    // RegCreateKeyExW opens the key if it already exists and creates missing parents on the way,
    // so calling this again does no harm.
    if (RegCreateKeyExW(RootKey(root), W(p), 0, nullptr, 0, KEY_WRITE | KEY_WOW64_64KEY, nullptr, &hkey,
                        nullptr) != ERROR_SUCCESS)
        return false;
    RegCloseKey(hkey);
    return true;
}

bool WinRegistry::CreatePrivateKey(RegRoot root, std::u16string_view path) {
    // Full control for the system and the administrators, passed on to subkeys, nothing inherited.
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;CI;KA;;;SY)(A;CI;KA;;;BA)",
                                                              SDDL_REVISION_1, &sd, nullptr))
        return false;
    SECURITY_ATTRIBUTES sa{sizeof(sa), sd, FALSE};
    const std::u16string p(path);
    HKEY hkey = nullptr;
    // WRITE_DAC is requested because RegSetKeySecurity below needs it on the handle. The
    // attributes in sa take effect only if the key is created by this call.
    bool ok = RegCreateKeyExW(RootKey(root), W(p), 0, nullptr, 0, KEY_WRITE | WRITE_DAC | KEY_WOW64_64KEY,
                              &sa, &hkey, nullptr) == ERROR_SUCCESS;
    // A key that was already there keeps its old permissions unless they are replaced.
    if (ok) {
        ok = RegSetKeySecurity(hkey, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, sd) ==
             ERROR_SUCCESS;
        RegCloseKey(hkey);
    }
    LocalFree(sd);
    return ok;
}

bool WinRegistry::ListSubKeys(RegRoot root, std::u16string_view path, std::vector<std::u16string>& names) {
    Key key(root, path, KEY_READ);
    if (!key) return false;
    std::vector<std::u16string> out;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        // A key name has at most 255 units plus the terminator. The call overwrites size with the
        // length found, so it must be reset for each key.
        DWORD size = 256;
        const LONG rc = RegEnumKeyExW(key.get(), i, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc != ERROR_SUCCESS) return false;
        out.push_back(U(name, size));
    }
    names = std::move(out);
    return true;
}

bool WinRegistry::ListValues(RegRoot root, std::u16string_view path, std::vector<RegValue>& values) {
    Key key(root, path, KEY_READ);
    if (!key) return false;
    DWORD maxName = 0, maxData = 0;
    // These are the longest value name in characters, without its terminator, and the largest data
    // in bytes; they size the buffers for the loop.
    if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &maxName,
                         &maxData, nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    // One oversized value refuses the whole list, not just that value.
    if (maxData > kMaxValueBytes) return false;
    std::vector<RegValue> out;
    std::vector<wchar_t> name(maxName + 2);
    for (DWORD i = 0;; ++i) {
        // Both sizes go in as capacity and come back as length, so they are set again on each
        // turn. A value that has meanwhile grown beyond the buffer ends the listing with false.
        DWORD nameSize = static_cast<DWORD>(name.size());
        DWORD type = 0;
        // A fresh buffer per value, since the previous one was moved into the list.
        std::vector<std::uint8_t> data(maxData + 2);
        DWORD dataSize = static_cast<DWORD>(data.size());
        const LONG rc =
            RegEnumValueW(key.get(), i, name.data(), &nameSize, nullptr, &type, data.data(), &dataSize);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc != ERROR_SUCCESS) return false;
        data.resize(dataSize);
        out.push_back(RegValue{U(name.data(), nameSize), type, std::move(data)});
    }
    values = std::move(out);
    return true;
}

bool WinRegistry::GetValue(RegRoot root, std::u16string_view path, std::u16string_view name,
                           RegValue& value) {
    Key key(root, path, KEY_READ);
    if (!key) return false;
    const std::u16string n(name);
    DWORD type = 0, size = 0;
    // The first query asks only for the size, so the limit is checked before memory is allocated.
    // An empty name means the key's default value.
    if (RegQueryValueExW(key.get(), W(n), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        size > kMaxValueBytes)
        return false;
    std::vector<std::uint8_t> data(size);
    if (RegQueryValueExW(key.get(), W(n), nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return false;
    // The value may have shrunk between the two queries; the second size is the one that counts.
    data.resize(size);
    value = RegValue{n, type, std::move(data)};
    return true;
}

bool WinRegistry::SetValue(RegRoot root, std::u16string_view path, const RegValue& value) {
    // The key is opened, not created: setting a value under a missing key fails.
    Key key(root, path, KEY_SET_VALUE);
    if (!key || value.data.size() > kMaxValueBytes) return false;
    // The bytes are stored as given, so string data must bring its own terminating null. The limit
    // checked above keeps the cast to DWORD exact.
    return RegSetValueExW(key.get(), W(value.name), 0, value.type, value.data.data(),
                          static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
}

bool WinRegistry::DeleteValue(RegRoot root, std::u16string_view path, std::u16string_view name) {
    Key key(root, path, KEY_SET_VALUE);
    const std::u16string n(name);
    // A value or key that does not exist gives false, unlike DeleteTree, where an absent key is a
    // success.
    return key && RegDeleteValueW(key.get(), W(n)) == ERROR_SUCCESS;
}

bool WinRegistry::DeleteTree(RegRoot root, std::u16string_view path) {
    if (path.empty()) return false;  // never the whole root
    if (!KeyExists(root, path)) return true;
    {
        // The block closes the handle before the key itself is deleted; a key that still has open
        // handles is only marked for deletion. With a null subkey RegDeleteTreeW removes the
        // content but leaves the key.
        Key key(root, path, KEY_ALL_ACCESS);
        if (!key || RegDeleteTreeW(key.get(), nullptr) != ERROR_SUCCESS) return false;
    }
    const std::u16string p(path);
    RegDeleteKeyExW(RootKey(root), W(p), KEY_WOW64_64KEY, 0);
    // The outcome is judged by whether the key is still there, not by the return code of the
    // deletion.
    return !KeyExists(root, path);
}

bool WinRegistry::RestoreKey(RegRoot root, std::u16string_view path, const std::u16string& hiveFile) {
    Key key(root, path, KEY_ALL_ACCESS);
    // The hive file replaces what the key holds, and the flag forces this even when handles below
    // the key are open. Windows demands the backup and restore privileges, which must be enabled
    // in the process token beforehand.
    return key && RegRestoreKeyW(key.get(), W(hiveFile), REG_FORCE_RESTORE) == ERROR_SUCCESS;
}

}  // namespace qv
