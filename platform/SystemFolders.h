// The system's folders the program builds on: where the core library keeps its data and looks for
// documents, and the folder texts the default filters refer to. Every path is given without a
// trailing backslash; an empty text means the system gave none.
#pragma once

#include <string>

namespace qv {

class ISystemFolders {
public:
    virtual ~ISystemFolders() = default;
    virtual std::u16string CommonAppData() const = 0;  // CSIDL_COMMON_APPDATA
    virtual std::u16string Documents() const = 0;      // CSIDL_PERSONAL
    // The folder of the running program, in its long form and in its short (8.3) form.
    virtual std::u16string ProgramFolder() const = 0;
    virtual std::u16string ProgramFolderShort() const = 0;
    virtual std::u16string WindowsFolder() const = 0;  // long form
    virtual std::u16string SystemFolder() const = 0;   // long form
};

}  // namespace qv
