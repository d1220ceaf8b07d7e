// The wizard's folder operations over the main window's folders tree and folder commands: the
// same calls the window's own commands make, so that what the wizard does shows in the window
// and is saved the same way. The application's wizard host adds the rest of IWizardHost.
#pragma once

#include "tree/FolderCommands.h"
#include "tree/FolderTree.h"
#include "wizard/QuickStartWizard.h"

namespace qv {

class WizardTreeOperations : public IWizardHost {
public:
    // The tree and the commands of the open document; none while there is no main window.
    virtual FolderTree* Tree() = 0;
    virtual FolderCommands* Commands() = 0;

    std::uint16_t CurrentUser() override {
        FolderTree* tree = Tree();
        return tree ? tree->Host().CurrentUser() : 0;
    }
    std::u16string SelectedFolderPath() override {
        FolderTree* tree = Tree();
        const FolderNode* node = tree ? tree->SelectedNode() : nullptr;
        if (!node || node->IsComputer()) return {};
        return tree->FilePath(*node);
    }
    FolderNode* FindOrCreateNode(const std::u16string& path) override {
        FolderTree* tree = Tree();
        if (!tree) return nullptr;
        return tree->FindNode(path, true);
    }
    void SelectNode(FolderNode& node) override {
        if (FolderTree* tree = Tree()) tree->SelectNode(&node, false);
    }
    bool SetAttribute(FolderNode& node, AttrKind which, std::uint8_t value) override {
        FolderTree* tree = Tree();
        FolderCommands* commands = Commands();
        if (!tree || !commands) return false;
        const bool stored = commands->SetAttribute(&node, node.Item(), which, value, false);
        tree->RefreshNode(&node, CurrentUser());
        return stored;
    }
    bool LockSelectedWithPassword() override {
        FolderCommands* commands = Commands();
        return commands && commands->LockSelectedWithPassword();
    }
};

}  // namespace qv
