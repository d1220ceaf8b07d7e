// The folder safety advisor: before a restriction is stored, and once more before the protection
// is switched on, compares values with the special folders that Windows and the program need, and
// asks before a visibility change that would not have the expected effect in the tree.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Prompts.h"
#include "platform/ShellNamespace.h"
#include "tree/AttrItemData.h"

namespace qv {

class FolderNode;
class FolderTree;

// One special folder: its limits are the largest values that pass (3: any value passes).
struct SpecialFolderRow {
    enum class Test {
        ComputerChange,  // the computer node (empty path), on a change only
        ChangeOnly,      // on a change of that folder only
        Both,            // on a change of that folder, and in the consistency check
    };
    std::optional<SpecialFolder> folder;  // none: the computer
    std::uint8_t accessLimit;
    std::uint8_t visibilityLimit;
    unsigned message;
    Test test;
};

// The rows in the order they are tested.
std::span<const SpecialFolderRow> SpecialFolderRows();

// "C:\Program Files", used when the platform names no Program Files folder.
inline constexpr char16_t kDefaultProgramFiles[] = u"C:\\Program Files";

class FolderAdvisor {
public:
    FolderAdvisor(FolderTree& tree, IPrompts& prompts);

    // A question through the advisor box; while the advisor is switched off its default answer.
    int AdvisorMessage(unsigned id, int type, int def) const;

    // The change check (a path, the new non-zero value and which value it is) or, with no path and
    // value 0, the consistency check over the effective values of the special folders' nodes.
    // False when the administrator chose to go back.
    bool CheckSpecialFolders(std::optional<std::u16string_view> path, std::uint8_t value, AttrKind which);
    // One row. On go back in the consistency check the folder's node is selected in the Folders
    // view.
    bool CheckSpecialFolder(std::u16string_view specialPath, std::uint8_t accessLimit,
                            std::uint8_t visibilityLimit, unsigned message, std::uint8_t value,
                            AttrKind which);

    // Some node below has a value of its own and is effectively visible or empty.
    bool HasVisibleSubfolders(const FolderNode& node) const;
    // The parent or a node further up is effectively hidden.
    bool HasHiddenAncestor(const FolderNode& node) const;

    // The path of a row's folder, read anew each time; empty for the computer and for a folder
    // the platform does not know.
    std::u16string RowPath(const SpecialFolderRow& row) const;

private:
    FolderTree& tree_;
    IPrompts& prompts_;
};

}  // namespace qv
