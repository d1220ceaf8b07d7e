// The registry seam on the Reg* API (64-bit view).
#pragma once

#include "platform/Registry.h"

namespace qv {

class WinRegistry : public IRegistry {
public:
    bool KeyExists(RegRoot root, std::u16string_view path) override;
    bool CreateKey(RegRoot root, std::u16string_view path) override;
    // Creates the key with, and gives an existing key, the security descriptor
    // "D:P(A;CI;KA;;;SY)(A;CI;KA;;;BA)".
    bool CreatePrivateKey(RegRoot root, std::u16string_view path) override;
    bool ListSubKeys(RegRoot root, std::u16string_view path, std::vector<std::u16string>& names) override;
    bool ListValues(RegRoot root, std::u16string_view path, std::vector<RegValue>& values) override;
    bool GetValue(RegRoot root, std::u16string_view path, std::u16string_view name, RegValue& value) override;
    bool SetValue(RegRoot root, std::u16string_view path, const RegValue& value) override;
    bool DeleteValue(RegRoot root, std::u16string_view path, std::u16string_view name) override;
    bool DeleteTree(RegRoot root, std::u16string_view path) override;
    // RegRestoreKey with REG_FORCE_RESTORE. Wine accepts the call and restores nothing.
    bool RestoreKey(RegRoot root, std::u16string_view path, const std::u16string& hiveFile) override;
};

}  // namespace qv
