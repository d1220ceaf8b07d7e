// The process's access token, for enabling a privilege before a registry restore. The Windows
// program opens the token with OpenProcessToken and calls AdjustTokenPrivileges.
#pragma once

#include <string_view>

namespace qv {

class IProcessToken {
public:
    virtual ~IProcessToken() = default;
    // True when the token could be opened and the privilege ("SeRestorePrivilege",
    // "SeBackupPrivilege") is now enabled.
    virtual bool EnablePrivilege(std::u16string_view name) = 0;
};

}  // namespace qv
