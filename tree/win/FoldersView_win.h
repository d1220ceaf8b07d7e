// The folders view: a tree-view control that shows the folders tree model. It applies what the
// model announces (texts, expand buttons, images, state images, bold) and turns the control's
// notifications into model calls; the folder commands come as one table.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "framework/win/View_win.h"
#include "platform/Strings.h"
#include "tree/FolderCommands.h"
#include "tree/FolderTree.h"

namespace qv {

class CAdminViewFolders : public View, public IFolderTreeView {
public:
    CAdminViewFolders(FolderTree& tree, FolderCommands& commands, const IStrings& strings,
                      std::function<void()> flushIdle);
    ~CAdminViewFolders() override;

    bool Create(FrameWnd& frame, unsigned paneId, bool visible) override;
    void OnInitialUpdate() override {
        if (onInitialUpdate) onInitialUpdate();
    }
    // The main window sets itself up when the view first shows a document.
    std::function<void()> onInitialUpdate;
    // Keys of the folders view's own table go to the main window as commands.
    bool PreTranslateMessage(MSG& msg) override;
    HWND Tree() const { return tree_; }
    // The nodes' pictures, as the tree shows them.
    HIMAGELIST Images() const { return images_; }
    HTREEITEM ItemOf(const FolderNode& node) const;
    FolderNode* NodeOf(HTREEITEM item) const;

    // Opens the context menu at a screen point (the mouse), or under the selected node's text
    // when `fromKeyboard`. Returns the menu handle to `inspect` instead of tracking it when given.
    void ShowContextMenu(POINT screen, bool fromKeyboard);
    // The context menu as it would open for the selected node (tests read it); the caller
    // destroys it.
    HMENU BuildContextMenu();

    // IFolderTreeView
    void NodeInserted(FolderNode& node, std::size_t index) override;
    void NodeDeleting(FolderNode& node) override;
    void NodeChanged(FolderNode& node, unsigned changes) override;
    void SelectionChanged(FolderNode* node) override;
    FolderNode* Selection() const override;
    void EnsureVisible(FolderNode& node) override;
    void HoldDrawing(bool hold) override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnNotify(NMHDR& hdr);
    void ApplyDisplay(FolderNode& node, HTREEITEM item);
    void Forget(FolderNode& node);

    FolderTree& model_;
    FolderCommands& commands_;
    const IStrings& strings_;
    std::function<void()> flushIdle_;
    HWND tree_ = nullptr;
    HIMAGELIST images_ = nullptr;
    HIMAGELIST states_ = nullptr;
    HACCEL keys_ = nullptr;
    std::unordered_map<const FolderNode*, HTREEITEM> items_;
    // Set while the control itself expands, collapses or selects, so that the model's
    // announcement of the same change is not applied a second time.
    bool fromControl_ = false;
    int holds_ = 0;
    // Nodes expanded or collapsed while drawing was held: the control follows when the hold ends,
    // where the node ended up different from what it shows (expanding an item makes the control
    // scroll, even while it does not draw).
    std::unordered_set<const FolderNode*> expansionsHeld_;
    void ApplyHeldExpansions();
};

}  // namespace qv
