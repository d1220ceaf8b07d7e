/*
 * Picks, from a Tools menu command id, the program and the folder to look in; it starts nothing
 * itself.
 */
#include "app/ToolPrograms.h"

#include "res/resource.h"

namespace qv {

std::optional<ToolProgram> ToolProgramFor(unsigned commandId, bool win2kOrLater) {
    switch (commandId) {
        case ID_TOOLS_POLICY_EDITOR:
            // A .MSC file is a console document, not an executable, so it has to be opened through
            // its file association.
            if (win2kOrLater) return ToolProgram{ToolFolder::System, u"GPEDIT.MSC"};
            return ToolProgram{ToolFolder::Windows, u"PolEdit.exe"};
        case ID_TOOLS_REGISTRY_EDITOR:
            return ToolProgram{ToolFolder::Windows, u"RegEdit.exe"};
        case ID_TOOLS_CONTROL_PANEL:
            return ToolProgram{ToolFolder::System, u"Control.exe"};
        case ID_TOOLS_EXPLORER:
            return ToolProgram{ToolFolder::Windows, u"Explorer.exe"};
        default:
            return std::nullopt;
    }
}

}  // namespace qv
