/*
 * Shows the folder tree in a Win32 tree-view control and keeps the two in step. The model reports
 * inserts, deletions, changes and selection to this view, which finds the control's item through
 * items_; in the other direction each item carries its node's pointer in lParam. User actions
 * arrive in OnNotify and are passed to the model. fromControl_ is set while either side is being
 * updated, so that the change is not echoed back. HoldDrawing brackets bulk changes, during which
 * expansions are collected and applied at the end.
 */
#include "tree/win/FoldersView_win.h"

#include <windowsx.h>

#include "base/win/WinStr.h"
#include "tree/win/Artwork_win.h"
#include "res/resource.h"

namespace qv {

namespace {

// The number of pictures in each strip. The strip is scaled to size times count, so a wrong count
// would cut the pictures in the wrong places.
constexpr int kTreeImages = 24;
constexpr int kStateImages = 10;

// Keeps a flag set for the lifetime of the guard.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    // Restores the earlier value instead of clearing it, so an inner guard that ends does not lift
    // an outer one.
    ~FlagGuard() { flag_ = old_; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
    bool old_;
};

}  // namespace

CAdminViewFolders::CAdminViewFolders(FolderTree& tree, FolderCommands& commands, const IStrings& strings,
                                     std::function<void()> flushIdle)
    : model_(tree), commands_(commands), strings_(strings), flushIdle_(std::move(flushIdle)) {
    AddCommands(commands_.Table());
}

CAdminViewFolders::~CAdminViewFolders() {
    // Detached first, so that the model holds no pointer to a view being destroyed. A tree view
    // does not free its image lists, so they are destroyed here.
    model_.SetView(nullptr);
    if (images_) ImageList_Destroy(images_);
    if (states_) ImageList_Destroy(states_);
}

bool CAdminViewFolders::Create(FrameWnd& frame, unsigned paneId, bool visible) {
    if (!View::Create(frame, paneId, visible)) return false;
    tree_ = CreateWindowExW(0, WC_TREEVIEWW, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                                TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                            0, 0, 0, 0, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!tree_) return false;
    images_ = LoadStripImageList(IDB_TREE_IMAGES, IDB_TREE_IMAGES_2X, 16, kTreeImages, RGB(255, 0, 255));
    states_ = LoadStripImageList(IDB_TREE_STATES, IDB_TREE_STATES_2X, 16, kStateImages, RGB(0, 0, 255));
    TreeView_SetImageList(tree_, images_, TVSIL_NORMAL);
    TreeView_SetImageList(tree_, states_, TVSIL_STATE);
    keys_ = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_ACCEL_FOLDERS));
    // Connected last, when the control and its pictures exist.
    model_.SetView(this);
    return true;
}

bool CAdminViewFolders::PreTranslateMessage(MSG& msg) {
    // The accelerators' commands go to the parent window, not to this view.
    return keys_ && TranslateAcceleratorW(GetParent(hwnd_), keys_, &msg) != 0;
}

// Null for a node the control does not show; callers rely on that to skip it.
HTREEITEM CAdminViewFolders::ItemOf(const FolderNode& node) const {
    auto it = items_.find(&node);
    return it == items_.end() ? nullptr : it->second;
}

FolderNode* CAdminViewFolders::NodeOf(HTREEITEM item) const {
    if (!item) return nullptr;
    TVITEMW tvi{};
    tvi.mask = TVIF_PARAM | TVIF_HANDLE;
    tvi.hItem = item;
    if (!TreeView_GetItem(tree_, &tvi)) return nullptr;
    return reinterpret_cast<FolderNode*>(tvi.lParam);
}

void CAdminViewFolders::NodeInserted(FolderNode& node, std::size_t index) {
    if (!tree_) return;
    TVINSERTSTRUCTW ins{};
    FolderNode* parent = node.Parent();
    ins.hParent = parent ? ItemOf(*parent) : TVI_ROOT;
    if (parent && !ins.hParent) return;  // under a node the control does not show
    // A new item follows its previous sibling: index 2 goes after the item of Children()[1]. A
    // root node has no sibling list to consult, so it goes first for index 0 and last otherwise.
    ins.hInsertAfter = index == 0 ? TVI_FIRST : (parent ? ItemOf(*parent->Children()[index - 1]) : TVI_LAST);
    // The previous sibling has no item in the control, so the new one goes to the end.
    if (!ins.hInsertAfter) ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
    ins.item.pszText = const_cast<wchar_t*>(W(node.Text()));
    ins.item.lParam = reinterpret_cast<LPARAM>(&node);
    // The hint gives a node its expand button even while its child list is empty.
    ins.item.cChildren = node.HasChildrenHint() || !node.Children().empty() ? 1 : 0;
    ins.item.iImage = ins.item.iSelectedImage = node.Image();
    ins.item.stateMask = TVIS_STATEIMAGEMASK | TVIS_BOLD;
    // The state picture's index is packed into the state bits: 2 becomes 0x2000. Index 0 means no
    // state picture.
    ins.item.state = INDEXTOSTATEIMAGEMASK(node.StateImage()) | (node.Bold() ? TVIS_BOLD : 0);
    HTREEITEM item = TreeView_InsertItem(tree_, &ins);
    if (!item) return;
    items_[&node] = item;
    if (parent) {
        // The parent shows its button once it has a child.
        TVITEMW p{};
        p.mask = TVIF_CHILDREN | TVIF_HANDLE;
        p.hItem = ins.hParent;
        p.cChildren = 1;
        TreeView_SetItem(tree_, &p);
    }
}

// Removes the whole subtree from both containers, since deleting an item in the control also
// deletes the items below it. A node left in expansionsHeld_ would be read through a stale pointer
// when the hold ends.
void CAdminViewFolders::Forget(FolderNode& node) {
    for (const auto& child : node.Children()) Forget(*child);
    items_.erase(&node);
    expansionsHeld_.erase(&node);
}

void CAdminViewFolders::NodeDeleting(FolderNode& node) {
    // Looked up before Forget, which erases the entry.
    HTREEITEM item = ItemOf(node);
    Forget(node);
    if (item && tree_) {
        // Deleting the selected item makes the control select another and report it; the guard
        // keeps that report from reaching the model.
        FlagGuard guard(fromControl_);
        TreeView_DeleteItem(tree_, item);
    }
}

void CAdminViewFolders::ApplyDisplay(FolderNode& node, HTREEITEM item) {
    TVITEMW tvi{};
    tvi.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
    tvi.hItem = item;
    tvi.iImage = tvi.iSelectedImage = node.Image();
    // The mask limits the update to these bits, so the expanded and selected states stay as they
    // are.
    tvi.stateMask = TVIS_STATEIMAGEMASK | TVIS_BOLD;
    tvi.state = INDEXTOSTATEIMAGEMASK(node.StateImage()) | (node.Bold() ? TVIS_BOLD : 0);
    TreeView_SetItem(tree_, &tvi);
}

void CAdminViewFolders::NodeChanged(FolderNode& node, unsigned changes) {
    HTREEITEM item = ItemOf(node);
    if (!item) return;
    if (changes & NodeDisplayChanged) ApplyDisplay(node, item);
    if (changes & NodeHintChanged) {
        TVITEMW tvi{};
        tvi.mask = TVIF_HANDLE | TVIF_CHILDREN;
        tvi.hItem = item;
        tvi.cChildren = node.HasChildrenHint() || !node.Children().empty() ? 1 : 0;
        TreeView_SetItem(tree_, &tvi);
    }
    // When fromControl_ is set, the control is already expanding or collapsing the item itself, so
    // a second call is left out.
    if ((changes & NodeExpandedChanged) && !fromControl_) {
        if (holds_ > 0) {
            // Only the node is noted, not the direction; its state is read when the hold ends.
            expansionsHeld_.insert(&node);
            return;
        }
        FlagGuard guard(fromControl_);
        TreeView_Expand(tree_, item, node.Expanded() ? TVE_EXPAND : TVE_COLLAPSE);
    }
}

void CAdminViewFolders::SelectionChanged(FolderNode* node) {
    // Nothing to do if the control already shows this selection. A node without an item clears the
    // selection.
    if (!tree_ || Selection() == node) return;
    FlagGuard guard(fromControl_);
    TreeView_SelectItem(tree_, node ? ItemOf(*node) : nullptr);
}

FolderNode* CAdminViewFolders::Selection() const {
    return tree_ ? NodeOf(TreeView_GetSelection(tree_)) : nullptr;
}

void CAdminViewFolders::EnsureVisible(FolderNode& node) {
    if (HTREEITEM item = ItemOf(node)) TreeView_EnsureVisible(tree_, item);
}

void CAdminViewFolders::HoldDrawing(bool hold) {
    if (!tree_) return;
    if (hold) {
        // Holds are counted: after two holds, the first release changes nothing and the second
        // turns drawing on. A release without a hold is ignored.
        if (holds_++ == 0) SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
    } else if (holds_ > 0 && --holds_ == 0) {
        // Runs while drawing is still off, so all the expansions appear in one repaint.
        ApplyHeldExpansions();
        SendMessageW(tree_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(tree_, nullptr, TRUE);
    }
}

void CAdminViewFolders::ApplyHeldExpansions() {
    FlagGuard guard(fromControl_);
    for (const FolderNode* node : expansionsHeld_) {
        HTREEITEM item = ItemOf(*node);
        if (!item) continue;
        // Compares with what the control shows now, so a node that was expanded and collapsed
        // again during the hold needs no call.
        const bool shown = (TreeView_GetItemState(tree_, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
        if (shown != node->Expanded())
            TreeView_Expand(tree_, item, node->Expanded() ? TVE_EXPAND : TVE_COLLAPSE);
    }
    expansionsHeld_.clear();
}

// Null without a selected node. The caller destroys the menu, and that also destroys the two
// submenus attached to it.
HMENU CAdminViewFolders::BuildContextMenu() {
    FolderNode* node = model_.SelectedNode();
    if (!node) return nullptr;
    const std::uint16_t user = model_.Host().CurrentUser();
    HMENU menu = CreatePopupMenu();
    HMENU access = CreatePopupMenu();
    HMENU visibility = CreatePopupMenu();
    AppendAttributeMenu(access, FillAttributeMenu(node->Item(), user, AttrKind::Access), strings_);
    AppendAttributeMenu(visibility, FillAttributeMenu(node->Item(), user, AttrKind::Visibility), strings_);
    const std::u16string accessText = strings_.Get(IDS_MENU_ACCESS);
    const std::u16string visibilityText = strings_.Get(IDS_MENU_VISIBILITY);
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(access), W(accessText));
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(visibility), W(visibilityText));
    for (const FolderMenuItem& item : commands_.ContextMenuItems()) {
        if (item.command == 0)
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuText(menu, item.command, strings_, item.stringId, item.enabled);
    }
    return menu;
}

void CAdminViewFolders::ShowContextMenu(POINT screen, bool fromKeyboard) {
    // Runs before the selection and the menu items are read, so that they reflect whatever the
    // callback changes.
    if (flushIdle_) flushIdle_();
    SetFocus(tree_);
    FolderNode* node = model_.SelectedNode();
    if (!node) return;
    // There is no useful mouse position, so the menu opens just below the selected item's text.
    // Without a visible item no menu is shown.
    if (fromKeyboard) {
        RECT rc{};
        HTREEITEM item = ItemOf(*node);
        if (!item || !TreeView_GetItemRect(tree_, item, &rc, TRUE)) return;
        screen = {rc.left, rc.bottom + 1};
        ClientToScreen(tree_, &screen);
    }
    HMENU menu = BuildContextMenu();
    // TPM_RETURNCMD returns the chosen id instead of sending it, or 0 when the menu was dismissed.
    const UINT cmd = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN,
                                                      screen.x, screen.y, 0, hwnd_, nullptr));
    DestroyMenu(menu);
    // Posted, so the command runs after this handler has returned; ContextMenuCommand first
    // translates the menu's id.
    if (cmd) PostMessageW(hwnd_, WM_COMMAND, commands_.ContextMenuCommand(cmd), 0);
}

LRESULT CAdminViewFolders::OnNotify(NMHDR& hdr) {
    if (hdr.hwndFrom != tree_) return 0;
    switch (hdr.code) {
        case TVN_ITEMEXPANDINGW: {
            auto& nm = reinterpret_cast<NMTREEVIEWW&>(hdr);
            FolderNode* node = reinterpret_cast<FolderNode*>(nm.itemNew.lParam);
            // An expansion started by this view comes from the model, so it is not reported back.
            // FALSE lets the control go on.
            if (!node || fromControl_) return FALSE;
            // The model's report of the new state is ignored in NodeChanged; the control opens or
            // closes the item itself after this returns.
            FlagGuard guard(fromControl_);
            if (nm.action & TVE_EXPAND)
                model_.Expand(*node);
            else if (nm.action & TVE_COLLAPSE)
                model_.Collapse(*node);
            return FALSE;
        }
        case TVN_SELCHANGEDW: {
            if (fromControl_) return 0;
            auto& nm = reinterpret_cast<NMTREEVIEWW&>(hdr);
            FlagGuard guard(fromControl_);
            model_.SelectNode(reinterpret_cast<FolderNode*>(nm.itemNew.lParam));
            return 0;
        }
        case NM_RCLICK: {
            POINT pt{};
            GetCursorPos(&pt);
            TVHITTESTINFO hit{};
            hit.pt = pt;
            ScreenToClient(tree_, &hit.pt);
            // A right click alone does not move the control's selection, so the node under the
            // pointer is selected first. Over empty space the menu is for the current selection.
            if (HTREEITEM item = TreeView_HitTest(tree_, &hit)) model_.SelectNode(NodeOf(item));
            ShowContextMenu(pt, false);
            // Nonzero stops the default handling, which would otherwise lead to a WM_CONTEXTMENU
            // and a second menu.
            return TRUE;
        }
        case NM_DBLCLK:
            PostMessageW(GetParent(hwnd_), WM_COMMAND, ID_MODIFY_ATTRIBUTES, 0);
            // Nonzero keeps the double click from also expanding or collapsing the item.
            return TRUE;
        default:
            return 0;
    }
}

LRESULT CAdminViewFolders::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_NOTIFY:
            return OnNotify(*reinterpret_cast<NMHDR*>(lParam));
        case WM_SIZE:
            if (tree_) MoveWindow(tree_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        case WM_SETFOCUS:
            if (tree_) SetFocus(tree_);
            return 0;
        case WM_CONTEXTMENU: {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            RECT rc{};
            GetWindowRect(tree_, &rc);
            // The keyboard sends -1 as the position. A point outside the tree is treated the same
            // way, so the menu opens at the selected item.
            ShowContextMenu(pt, lParam == -1 || !PtInRect(&rc, pt));
            return 0;
        }
        default:
            return View::WndProc(msg, wParam, lParam);
    }
}

}  // namespace qv
