/*
 * Carries out the attribute, reset, lock, file and jump commands on the node selected in the
 * folder tree. A command id is looked up in the rows of Table(); the attribute rows lead through
 * ApplyToNode and SetAttribute to ConfirmAttribute, which settles the value and asks the advisor's
 * questions before anything is stored. After a change the document is marked modified, and
 * RefreshNode works out the effective values from that node down. Locking combines the password
 * prompt with the same attribute path, while the Attributes dialog works on a copy and needs a
 * lock object of its own. The filters share SetAttribute by passing no node, which leaves out the
 * questions.
 */
#include "tree/FolderCommands.h"

#include "base/Text.h"
#include "platform/Paths.h"
#include "res/resource.h"

namespace qv {

namespace {

// Table() hands out closures that refer to these rows, so the array must keep its static lifetime.
// There are no toggling rows for the default values, because toggling a value that is already set
// goes back to 0 anyway.
constexpr AttributeCommand kAttributeCommands[] = {
    {ID_PROTECT_ACCESS_DEFAULT, AttrKind::Access, AccessDefault, false},
    {ID_PROTECT_FULL, AttrKind::Access, AccessFull, false},
    {ID_PROTECT_READ_ONLY, AttrKind::Access, AccessReadOnly, false},
    {ID_PROTECT_NO_ACCESS, AttrKind::Access, AccessNone, false},
    {ID_PROTECT_VIS_DEFAULT, AttrKind::Visibility, VisibilityDefault, false},
    {ID_PROTECT_VISIBLE, AttrKind::Visibility, VisibilityVisible, false},
    {ID_PROTECT_EMPTY, AttrKind::Visibility, VisibilityEmpty, false},
    {ID_PROTECT_HIDDEN, AttrKind::Visibility, VisibilityHidden, false},
    {ID_TOGGLE_FULL, AttrKind::Access, AccessFull, true},
    {ID_TOGGLE_READ_ONLY, AttrKind::Access, AccessReadOnly, true},
    {ID_TOGGLE_NO_ACCESS, AttrKind::Access, AccessNone, true},
    {ID_TOGGLE_VISIBLE, AttrKind::Visibility, VisibilityVisible, true},
    {ID_TOGGLE_EMPTY, AttrKind::Visibility, VisibilityEmpty, true},
    {ID_TOGGLE_HIDDEN, AttrKind::Visibility, VisibilityHidden, true},
};

constexpr char16_t kDesktopIni[] = u"Desktop.ini";
constexpr char16_t kResetFileText[] = u"&Reset File\tCtrl+R";
constexpr char16_t kResetFolderText[] = u"&Reset Folder\tCtrl+R";

// Reads what is stored for the user on this item itself, not the effective value that comes down
// from the parents.
std::uint8_t OwnValue(const AttrItemData& item, std::uint16_t user, AttrKind which) {
    const AttrPair own = item.GetUserAttr(user);
    return which == AttrKind::Access ? own.access : own.visibility;
}

// The picker's multi-string, split; it ends at an empty string or at the end of the buffer, so a
// result without its closing zeros is read no further than it goes.
std::vector<std::u16string_view> SplitMultiString(std::u16string_view s) {
    // The parts are views into the argument, so the caller's string must outlive them. "C:\Docs",
    // "a.txt" and "b.txt", each closed by a 0, with one more 0 at the end, give three parts.
    std::vector<std::u16string_view> parts;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t j = s.find(u'\0', i);
        if (j == std::u16string_view::npos) j = s.size();
        // The empty string that closes the list; whatever stands behind it in the buffer is not
        // read.
        if (j == i) break;
        parts.push_back(s.substr(i, j - i));
        // When no closing 0 was found, j is the size and i goes one past it, which ends the loop.
        i = j + 1;
    }
    return parts;
}

}  // namespace

// The pointer leads into the static table and stays valid for the whole run; an unknown id gives
// null.
const AttributeCommand* FindAttributeCommand(unsigned id) {
    for (const AttributeCommand& c : kAttributeCommands)
        if (c.id == id) return &c;
    return nullptr;
}

std::vector<AttrMenuItem> FillAttributeMenu(const AttrItemData& item, std::uint16_t user, AttrKind which) {
    std::vector<AttrMenuItem> menu;
    if (which == AttrKind::Access) {
        menu = {{ID_PROTECT_ACCESS_DEFAULT, IDS_MENU_DEFAULT, 0, false},
                {},
                {ID_PROTECT_FULL, IDS_MENU_FULL_ACCESS, IDI_FULL_ACCESS, false},
                {ID_PROTECT_READ_ONLY, IDS_MENU_READ_ONLY, IDI_READ_ONLY, false},
                {ID_PROTECT_NO_ACCESS, IDS_MENU_NO_ACCESS, IDI_NO_ACCESS, false}};
    } else {
        menu = {{ID_PROTECT_VIS_DEFAULT, IDS_MENU_DEFAULT, 0, false},
                {},
                {ID_PROTECT_VISIBLE, IDS_MENU_VISIBLE, IDI_VISIBLE, false},
                {ID_PROTECT_EMPTY, IDS_MENU_EMPTY, IDI_EMPTY, false},
                {ID_PROTECT_HIDDEN, IDS_MENU_HIDDEN, IDI_HIDDEN, false}};
    }
    // The index below needs a value from 0 to 3, as the menu has five entries with the separator
    // at index 1. Own value 2 marks entry 3, and value 3 marks entry 4, the last one.
    const std::uint8_t own = BoundedAttrValue(OwnValue(item, user, which));
    // Value 0 is the first item, values 1-3 follow the separator.
    menu[own == 0 ? 0 : own + 1].isDefault = true;
    return menu;
}

void UpdateAttributeCommand(CmdUI& ui, const AttrItemData& item, std::uint16_t user, AttrKind which,
                            std::uint8_t value) {
    ui.Enable(true);
    ui.SetCheck(OwnValue(item, user, which) == value ? 1 : 0);
}

// advisor_ is built from s_, not from the moved argument, so s_ must stay declared before
// advisor_. The services are held as references and must outlive this object.
FolderCommands::FolderCommands(FolderCommandServices services)
    : s_(std::move(services)), advisor_(s_.tree, s_.prompts) {}

// ConfirmAttribute takes the value by reference and may change it, so what is stored below can
// differ from what the caller passed. The display is not refreshed here, since the item may belong
// to a filter without a node; ApplyToNode does that for nodes.
bool FolderCommands::SetAttribute(FolderNode* node, AttrItemData& item, AttrKind which, std::uint8_t value,
                                  bool toggling) {
    if (!ConfirmAttribute(node, item, which, value, toggling)) return false;
    // Both halves are written together, so the half that does not change is read first and put
    // back.
    const AttrPair own = item.GetUserAttr(User());
    if (which == AttrKind::Access)
        item.SetUserAttr(User(), value, own.visibility);
    else
        item.SetUserAttr(User(), own.access, value);
    s_.tree.Host().MarkModified();
    return true;
}

// The value is settled first and the questions come after, so they are about what would really be
// stored. A refusal at any question leaves the item untouched, as nothing is written here.
bool FolderCommands::ConfirmAttribute(FolderNode* node, const AttrItemData& item, AttrKind which,
                                      std::uint8_t& value, bool toggling) {
    const AttrPair own = item.GetUserAttr(User());
    if (which == AttrKind::Visibility) {
        // This must come before the toggle test. Toggling Empty on a file whose own value is
        // Hidden turns the value into Hidden, finds it equal to the stored one and so gives 0.
        if (item.IsFile() && value == VisibilityEmpty) value = VisibilityHidden;
        if (toggling && value == own.visibility) value = 0;
    } else if (toggling && value == own.access) {
        value = 0;
    }
    // Value 0 returns to the inherited value and is not tested. It must not reach
    // CheckSpecialFolders either, where 0 stands for the consistency check.
    if (node && value != 0) {
        std::u16string path = s_.tree.FilePath(*node);
        StripBackSlash(path);
        if (!advisor_.CheckSpecialFolders(std::u16string_view(path), value, which)) return false;
    }
    if (node && which == AttrKind::Visibility) {
        // The last argument, 1, is the answer while the advisor is switched off, so the change
        // then goes ahead; 0 means go back.
        if (value == VisibilityHidden && advisor_.HasVisibleSubfolders(*node) &&
            advisor_.AdvisorMessage(IDP_ADV_VISIBLE_SUBFOLDERS, 5, 1) == 0)
            return false;
        // A hidden folder further up keeps a visible or empty node below it from being reached in
        // the tree, hence the question.
        if ((value == VisibilityVisible || value == VisibilityEmpty) && advisor_.HasHiddenAncestor(*node) &&
            advisor_.AdvisorMessage(IDP_ADV_HIDDEN_ANCESTOR, 5, 1) == 0)
            return false;
    }
    return true;
}

// The refresh starts from the parent's effective values and goes through the whole branch, so the
// nodes below that inherit the value change with it.
bool FolderCommands::ApplyToNode(FolderNode& node, AttrKind which, std::uint8_t value, bool toggling) {
    const bool stored = SetAttribute(&node, node.Item(), which, value, toggling);
    s_.tree.RefreshNode(&node, User());
    return stored;
}

// The table is built anew at each call. The closures capture this object and must not be kept
// longer than it lives; the captured rows are static and outlast the loop.
CommandTable FolderCommands::Table() {
    CommandTable table;
    for (const AttributeCommand& c : kAttributeCommands) {
        table.push_back({c.id,
                         [this, &c] {
                             // With nothing selected the command does nothing, yet OnCommand still
                             // reports it as handled.
                             if (FolderNode* node = s_.tree.SelectedNode())
                                 ApplyToNode(*node, c.which, c.value, c.toggling);
                         },
                         [this, &c](CmdUI& ui) {
                             const FolderNode* node = s_.tree.SelectedNode();
                             if (!node) return;  // the command's state is left as it is
                             // A file cannot be empty: ConfirmAttribute would turn the value into
                             // Hidden. Both the plain and the toggling command are therefore
                             // disabled on a file, and their check mark is left alone.
                             if (c.which == AttrKind::Visibility && c.value == VisibilityEmpty &&
                                 node->IsFile())
                                 ui.Enable(false);
                             else
                                 UpdateAttributeCommand(ui, node->Item(), User(), c.which, c.value);
                         }});
    }
    const auto selected = [this] { return s_.tree.SelectedNode(); };
    const auto always = [](CmdUI& ui) { ui.Enable(true); };
    table.push_back({ID_EDIT_CLEAR, [this] { Reset(); },
                     [selected](CmdUI& ui) {
                         const FolderNode* node = selected();
                         if (!node) {
                             ui.Enable(false);
                             return;
                         }
                         // Reset also clears a lock, so a node with a password but default
                         // attributes can still be reset.
                         ui.Enable(!node->Item().IsDefault() || node->Item().PasswordCode() != 0);
                         ui.SetText(node->IsFile() ? kResetFileText : kResetFolderText);
                     }});
    table.push_back(
        {ID_UNPROTECT, [this] { Unprotect(); },
         [selected](CmdUI& ui) { ui.Enable(selected() != nullptr && !selected()->IsComputer()); }});
    table.push_back({ID_LOCK_WITH_PASSWORD, [this] { LockSelectedWithPassword(); },
                     [selected](CmdUI& ui) { ui.Enable(selected() != nullptr); }});
    table.push_back({ID_ADD_FILE, [this] { AddFile(); }, always});
    table.push_back({ID_REMOVE_FILE, [this] { RemoveFile(); },
                     [selected](CmdUI& ui) {
                         const FolderNode* node = selected();
                         ui.Enable(node != nullptr && (node->IsFile() || node->IsComputer()));
                     }});
    table.push_back({ID_GOTO_SPECIAL_FOLDER, [this] { GoToSpecialFolder(); }, always});
    table.push_back({ID_EXPAND_COMPACT, [this] { s_.tree.ExpandConfigured(); }, always});
    return table;
}

std::vector<FolderMenuItem> FolderCommands::ContextMenuItems() const {
    const FolderNode* node = s_.tree.SelectedNode();
    if (!node) return {};
    // Entries without a command in the list below are separators.
    const bool real = !node->IsComputer();  // the computer node is not locked nor unprotected
    return {{ID_LOCK_WITH_PASSWORD, IDS_MENU_LOCK_WITH_PASSWORD, real},
            {ID_UNPROTECT, IDS_MENU_UNPROTECT, real},
            {},
            {ID_ADD_FILE, IDS_MENU_ADD_FILE, true},
            {ID_REMOVE_FILE, IDS_MENU_REMOVE_FILE, node->IsFile()},
            {},
            {ID_MODIFY_ATTRIBUTES, IDS_MENU_ATTRIBUTES, true}};
}

unsigned FolderCommands::ContextMenuCommand(unsigned chosen) const {
    const FolderNode* node = s_.tree.SelectedNode();
    if (chosen == ID_PROTECT_EMPTY && node && node->IsFile()) return ID_PROTECT_HIDDEN;
    return chosen;
}

// True says that the id was found, not that the command succeeded: the results of Reset, AddFile
// and the others are dropped by the table's closures. A cancelled prompt therefore still counts as
// handled.
bool FolderCommands::OnCommand(unsigned id) {
    for (const CommandRow& row : Table()) {
        if (row.id != id) continue;
        row.run();
        return true;
    }
    return false;
}

bool FolderCommands::UpdateCommand(CmdUI& ui) {
    for (const CommandRow& row : Table()) {
        if (row.id != ui.Id()) continue;
        row.update(ui);
        return true;
    }
    return false;
}

// The item is cleared first and refreshed last, because the effective values are worked out from
// what is stored. The document is marked modified even when the item held nothing.
bool FolderCommands::Reset() {
    FolderNode* node = s_.tree.SelectedNode();
    if (!node) return false;
    node->Item().ResetAll();
    s_.tree.Host().MarkModified();
    s_.tree.RefreshNode(node, User());
    return true;
}

// The same as Reset, but behind a question; any answer other than OK leaves the node as it is.
bool FolderCommands::Unprotect() {
    if (s_.prompts.Msg(MbOkCancel | MbIconExclamation, IDP_UNPROTECT) != IdOk) return false;
    return Reset();
}

bool FolderCommands::AskPassword(std::uintptr_t owner, std::uint32_t& code, bool& option) {
    return s_.password.AskUnlockingPassword(owner, s_.prompts.Strings().Get(IDS_LOCK_WITH_PASSWORD_TITLE),
                                            code, option);
}

// For a file the path stays empty, and the function ends at the first test. The same happens when
// the folder holds no such file on disk, so no node is made for a file that does not exist.
void FolderCommands::LockDesktopIni(FolderNode& folder) {
    const std::u16string path = folder.IsFile() ? std::u16string() : s_.tree.FilePath(folder);
    const std::u16string ini = path.empty() ? std::u16string() : JoinPath(path, kDesktopIni);
    if (ini.empty() || !s_.tree.Shell().FileExists(ini)) return;
    FolderNode* iniNode = s_.tree.FindNode(ini, true);
    // FindNode reads folders from the shell but never creates file nodes, so a file without a node
    // has to be inserted explicitly.
    if (!iniNode) {
        FolderTree::InsertPos pos;
        if (s_.tree.FindFileInsertPos(folder, kDesktopIni, pos))
            iniNode = s_.tree.InsertFileNode(folder, pos, kDesktopIni);
    }
    if (!iniNode) return;
    // The selection moves to the file while its value is set and returns to the earlier node at
    // the end.
    FolderNode* selected = s_.tree.SelectedNode();
    s_.tree.SelectNode(iniNode);
    // Full or read-only access already chosen for user 0 is kept; just the default and no access
    // are replaced.
    const std::uint8_t access = iniNode->Item().GetUserAttr(0).access;
    if (access == AccessDefault || access == AccessNone)
        ApplyToNode(*iniNode, AttrKind::Access, AccessReadOnly, false);
    s_.tree.SelectNode(selected);
}

bool FolderCommands::LockWithPassword(FolderItemData& item) {
    // Read before the new code is stored, because the steps below depend on whether this is the
    // first lock or a change of password.
    const bool hadNoPassword = item.PasswordCode() == 0;
    bool option = item.LockOption();
    std::uint32_t code = 0;
    if (!AskPassword(0, code, option)) return false;
    item.SetPasswordCode(code);
    item.SetLockOption(option);

    FolderNode* selected = s_.tree.SelectedNode();
    // The password is already in the item; without a selected node there is nothing to set
    // attributes on.
    if (!selected) return true;
    const bool isFile = selected->IsFile();
    if (item.PasswordCode() != 0) {
        LockDesktopIni(*selected);
        // A first lock closes the node: no access and, for a folder, empty. Changing an existing
        // password leaves the attributes as the administrator has set them since.
        if (hadNoPassword) {
            if (!isFile) ApplyToNode(*selected, AttrKind::Visibility, VisibilityEmpty, false);
            ApplyToNode(*selected, AttrKind::Access, AccessNone, false);
        }
    } else {
        // Removing the password takes back what the first lock set. Toggling a value the user
        // already has stores 0, so for user 0 a folder with Empty and no access returns to the
        // default in both. A value changed in the meantime does not match and stays.
        const AttrPair defaults = item.GetUserAttr(0);
        if (!isFile && defaults.visibility == VisibilityEmpty)
            ApplyToNode(*selected, AttrKind::Visibility, VisibilityEmpty, true);
        if (defaults.access == AccessNone) ApplyToNode(*selected, AttrKind::Access, AccessNone, true);
    }
    return true;
}

bool FolderCommands::LockSelectedWithPassword() {
    FolderNode* node = s_.tree.SelectedNode();
    if (node && node->IsComputer()) {
        s_.prompts.Msg(MbOk | MbIconInformation, IDP_CANNOT_LOCK_VIRTUAL);
        return false;
    }
    if (!node || !LockWithPassword(node->Item())) return false;
    // LockWithPassword writes the code straight into the item, and a change of password need not
    // touch any attribute. The refresh and the modified mark are therefore needed here as well.
    s_.tree.RefreshNode(node, User());
    s_.tree.Host().MarkModified();
    // Shown even while the advisor is switched off.
    if (node->Item().PasswordCode() != 0) s_.prompts.Advisor(IDP_ADV_UNLOCK_NOTE, 4, 0);
    return true;
}

// The dialog's lock: the password and the option go into the copy; what the lock sets on the node
// is only asked about here, and stored by the dialog's OK.
class FolderCommands::AttributesLock final : public IAttributesLock {
public:
    AttributesLock(FolderCommands& commands, FolderNode& node) : commands_(commands), node_(node) {}

    bool AskPassword(std::uintptr_t owner, FolderItemData& copy) override {
        // A second prompt in the same dialog starts from the option answered last, not from the
        // one still stored on the node.
        std::uint32_t code = 0;
        // The option is not part of the copy: it comes from the item, and goes back to it on OK.
        bool option = asked_ ? option_ : node_.Item().LockOption();
        if (!commands_.AskPassword(owner, code, option)) return false;
        copy.SetPasswordCode(code);
        copy.SetLockOption(option);
        asked_ = true;
        option_ = option;
        return true;
    }
    // The value is a local copy: a change made by ConfirmAttribute is not handed back, just the
    // answer. The node's stored item is asked about, not the dialog's copy.
    bool Confirm(AttrKind which, std::uint8_t value) override {
        return commands_.ConfirmAttribute(&node_, node_.Item(), which, value, false);
    }
    bool Asked() const { return asked_; }
    bool Option() const { return option_; }

private:
    FolderCommands& commands_;
    FolderNode& node_;
    bool asked_ = false;
    bool option_ = false;
};

bool FolderCommands::ModifyAttributes(FolderNode& node, std::vector<std::u16string> users,
                                      const AttributesDialogRunner& run) {
    // The dialog reaches the lock by reference, so it has to live until the runner has returned;
    // its answers are read afterwards.
    AttributesLock lock(*this, node);
    const bool changed = RunAttributesCommand(
        node.Text(), node.Item(), false, node.IsComputer(), User(), std::move(users),
        [&](DlgPropModel& model) { return run(model, lock); }, [this] { s_.tree.Host().MarkModified(); });
    if (!changed) return false;
    // The item is written back by now. The option is stored when a password was asked for, and
    // "Desktop.ini" is handled when a code remains, since removing the password gives code 0.
    if (lock.Asked()) {
        node.Item().SetLockOption(lock.Option());
        if (node.Item().PasswordCode() != 0) LockDesktopIni(node);
    }
    s_.tree.RefreshNode(&node, User());
    return true;
}

bool FolderCommands::AddFile() {
    FolderNode* node = s_.tree.SelectedNode();
    IShellNamespace& shell = s_.tree.Shell();
    // The picker opens in the folder of a selected file, or in the selected folder itself. The
    // computer, a folder that is gone and no selection all lead to the desktop.
    std::u16string start = node ? s_.tree.FilePath(*node) : std::u16string();
    if (!start.empty() && shell.FileExists(start))
        start = std::u16string(FolderPart(start));
    else if (start.empty() || !shell.FolderExists(start))
        start = shell.SpecialFolderPath(SpecialFolder::Desktop);
    std::u16string result;
    if (!s_.files.BrowseForFilesMulti(start, result)) return false;
    if (result.empty() || result[0] == u'\0') return false;
    // The error is shown when the selection is empty or its folder cannot be reached; single names
    // that could not be added do not count as a failure.
    if (AddFiles(result)) return true;
    s_.prompts.Msg(MbOk | MbIconError, IDP_CANNOT_ADD_FILE);
    return false;
}

bool FolderCommands::AddFiles(std::u16string_view selection) {
    const std::vector<std::u16string_view> parts = SplitMultiString(selection);
    if (parts.empty()) return false;
    TreeWait wait(s_.tree.Host());
    IShellNamespace& shell = s_.tree.Shell();

    std::u16string folder;
    std::vector<std::u16string_view> names;
    // The two forms of the result are told apart on disk. A folder "C:\Docs" followed by two names
    // gives that folder and two names; the single path "C:\Docs\a.txt" gives the same folder and
    // one name.
    if (shell.FolderExists(std::u16string(parts[0]))) {
        folder = parts[0];
        names.assign(parts.begin() + 1, parts.end());
    } else {
        folder = FolderPart(parts[0]);
        names.push_back(LastComponent(parts[0]));
    }
    // FindNode finds nothing for a path that ends with a separator.
    StripBackSlash(folder);

    FolderNode* folderNode = s_.tree.FindNode(folder, true);
    if (!folderNode || !s_.tree.CanExpand(*folderNode)) return false;
    // The subfolders must be read before a file goes in: Expand reads a folder only while it has
    // no children, so a file node inserted first would keep them from being listed.
    s_.tree.EnsurePopulated(*folderNode);
    s_.tree.ExpandToRoot(*folderNode);

    FolderNode* lastAttempt = nullptr;
    bool addedAny = false;
    for (std::u16string_view name : names) {
        FolderTree::InsertPos pos;
        // A name that already has a file node is passed over and keeps its attributes.
        if (!s_.tree.FindFileInsertPos(*folderNode, name, pos)) continue;
        lastAttempt = s_.tree.InsertFileNode(*folderNode, pos, name);
        if (lastAttempt) {
            addedAny = true;
            // A new node has no effective values yet; the refresh takes them from the parent.
            s_.tree.RefreshNode(lastAttempt, User());
        }
    }
    if (lastAttempt) {
        s_.tree.SetHasChildrenHint(*folderNode, true);
        s_.tree.SelectNode(lastAttempt);
    }
    // File nodes are always saved: any node added changes the document, also when the last file
    // of the selection could not be added.
    if (addedAny) s_.tree.Host().MarkModified();
    return true;
}

bool FolderCommands::RemoveFile() {
    FolderNode* node = s_.tree.SelectedNode();
    if (!node) return false;
    if (!node->IsFile()) {
        s_.prompts.Msg(MbOk | MbIconInformation, IDP_SELECT_FILE_TO_REMOVE);
        return false;
    }
    if (s_.prompts.MsgFmt(MbYesNo | MbIconExclamation, IDP_REMOVE_FILE, {node->Text()}) != IdYes)
        return false;
    FolderNode* parent = node->Parent();
    // The next selection is chosen while the node still exists. With three files, removing the
    // second selects the third, removing the third selects the second, and removing a sole child
    // selects the parent. The children are held by pointer, so the chosen node stays valid when
    // the list closes up.
    const auto& siblings = parent->Children();
    const std::size_t i = node->Index();
    FolderNode* next = i + 1 < siblings.size() ? siblings[i + 1].get()
                       : i > 0                 ? siblings[i - 1].get()
                                               : parent;
    s_.tree.DeleteNode(*node);
    s_.tree.Host().MarkModified();
    // The parent was chosen because no sibling is left, so it no longer has anything to expand.
    if (next == parent) s_.tree.SetHasChildrenHint(*parent, false);
    s_.tree.SelectNode(next);
    return true;
}

bool FolderCommands::GoToSpecialFolder() {
    s_.tree.Host().ShowFoldersView();
    int choice = specialChoice_;
    std::u16string path;
    // The choice is remembered after a confirmed pick with a path, even when the node is not found
    // below; a cancelled pick keeps the earlier one.
    if (!s_.specialFolders.PickSpecialFolder(choice, path) || path.empty()) return false;
    specialChoice_ = choice;
    // A special folder at a drive root comes with its closing separator.
    while (StripBackSlash(path)) {
    }
    FolderNode* node = s_.tree.FindNode(path, true);
    if (!node) return false;
    s_.tree.SelectNode(node);
    return true;
}

}  // namespace qv
