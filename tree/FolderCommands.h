// The commands of the folders tree and the main window's attribute operations that the filters
// view shares: setting access and visibility, reset and unprotect, passwords, adding and removing
// file nodes, jumping to a special folder. Every decision is here; the windows only forward
// commands and update requests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/CmdTarget.h"
#include "platform/Passwords.h"
#include "platform/Prompts.h"
#include "tree/AttrItemData.h"
#include "tree/AttributesDialog.h"
#include "tree/FolderAdvisor.h"
#include "tree/FolderTree.h"

namespace qv {

// The special-folder picker: `choice` comes in as the last confirmed choice and goes out as the
// new one. False when cancelled.
class ISpecialFolderPicker {
public:
    virtual ~ISpecialFolderPicker() = default;
    virtual bool PickSpecialFolder(int& choice, std::u16string& path) = 0;
};

// The multi-file picker. The result is its multi-string: a folder followed by file names, or one
// full file path, each ended by a 0 character, the list by one more.
class IFilePicker {
public:
    virtual ~IFilePicker() = default;
    virtual bool BrowseForFilesMulti(const std::u16string& startFolder, std::u16string& result) = 0;
};

// The attribute commands: which value each sets, and whether it toggles.
struct AttributeCommand {
    unsigned id;
    AttrKind which;
    std::uint8_t value;
    bool toggling;
};
const AttributeCommand* FindAttributeCommand(unsigned id);

// An item of the Access or Visibility submenu.
struct AttrMenuItem {
    unsigned command = 0;  // 0: a separator
    unsigned stringId = 0;
    unsigned icon = 0;  // 0: none
    bool isDefault = false;
};
// The submenu for one value of an item: the item whose value is the user's own is the default.
std::vector<AttrMenuItem> FillAttributeMenu(const AttrItemData& item, std::uint16_t user, AttrKind which);

// Enables the command; checks it when the user's own value equals `value`.
void UpdateAttributeCommand(CmdUI& ui, const AttrItemData& item, std::uint16_t user, AttrKind which,
                            std::uint8_t value);

// An item of the tree's context menu after its two submenus: a command with its text, or a
// separator (command 0).
struct FolderMenuItem {
    unsigned command = 0;
    unsigned stringId = 0;
    bool enabled = true;
};

struct FolderCommandServices {
    FolderTree& tree;
    IPrompts& prompts;                   // also the string table
    IUnlockingPasswordPrompt& password;  // gives codes, 0 to remove a password
    ISpecialFolderPicker& specialFolders;
    IFilePicker& files;
};

class FolderCommands {
public:
    explicit FolderCommands(FolderCommandServices services);

    FolderAdvisor& Advisor() { return advisor_; }

    // Stores a value for the current user after the advisor's questions. `node` is the item's tree
    // node, or none (a filter). False when a question was answered with go back.
    bool SetAttribute(FolderNode* node, AttrItemData& item, AttrKind which, std::uint8_t value,
                      bool toggling);
    // SetAttribute's questions without storing: `value` comes out as the value that would be
    // stored. False when a question was answered with go back.
    bool ConfirmAttribute(FolderNode* node, const AttrItemData& item, AttrKind which, std::uint8_t& value,
                          bool toggling);

    // Command 34303 on a node: the Attributes dialog (`run` shows it over its model, with "Lock
    // with Password" served for the node) edits a copy of the node's item; OK writes it back,
    // marks the document modified and refreshes the node. True when the item was changed.
    using AttributesDialogRunner = std::function<bool(DlgPropModel&, IAttributesLock&)>;
    bool ModifyAttributes(FolderNode& node, std::vector<std::u16string> users,
                          const AttributesDialogRunner& run);

    // The commands of the folders view, with their update handlers.
    CommandTable Table();
    // The context menu's items after the Access and Visibility submenus, for the selected node.
    std::vector<FolderMenuItem> ContextMenuItems() const;
    // The command the context menu runs for the item chosen: the submenus' items are all enabled,
    // and Empty on a file node runs as Hidden, which is what storing Empty on a file stores.
    unsigned ContextMenuCommand(unsigned chosen) const;
    // One command through the table: false when the id is not one of these commands.
    bool OnCommand(unsigned id);
    bool UpdateCommand(CmdUI& ui);

    bool Reset();
    bool Unprotect();
    // The lock on the selected node's item (the password prompt over the program's active window).
    bool LockWithPassword(FolderItemData& item);
    bool LockSelectedWithPassword();
    bool AddFile();
    bool AddFiles(std::u16string_view selection);
    bool RemoveFile();
    bool GoToSpecialFolder();
    int SpecialFolderChoice() const { return specialChoice_; }

private:
    std::uint16_t User() const { return s_.tree.Host().CurrentUser(); }
    // An attribute command on a node, then its display refreshed whatever the answer.
    bool ApplyToNode(FolderNode& node, AttrKind which, std::uint8_t value, bool toggling);
    bool AskPassword(std::uintptr_t owner, std::uint32_t& code, bool& option);
    // A locked folder's "Desktop.ini", when there is one, becomes a read-only file node.
    void LockDesktopIni(FolderNode& folder);
    class AttributesLock;

    FolderCommandServices s_;
    FolderAdvisor advisor_;
    int specialChoice_ = 0;
};

}  // namespace qv
