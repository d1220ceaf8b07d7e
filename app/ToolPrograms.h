// The Windows administration tools of the Tools menu: which program each command starts. The
// names are fixed and are looked up in the Windows or the system folder only, never along a
// search path that another program could put a file of the same name into.
#pragma once

#include <optional>
#include <string_view>

namespace qv {

enum class ToolFolder { Windows, System };

struct ToolProgram {
    ToolFolder folder;
    std::u16string_view name;
};

// The program of a tool command (Policy Editor, Registry Editor, Control Panel, Windows
// Explorer); none for any other id. The Policy Editor is "GPEDIT.MSC" from Windows 2000 on,
// "PolEdit.exe" before.
std::optional<ToolProgram> ToolProgramFor(unsigned commandId, bool win2kOrLater);

}  // namespace qv
