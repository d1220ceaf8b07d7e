// The folders tree model: the computer node, the drives, the folders and the files the
// administrator added, each node owning its FolderItemData. Children are read lazily from the
// shell namespace. The model decides everything the tree view shows (texts, order, expand
// buttons, bold, state image, image) and announces it through IFolderTreeView; the view only
// applies what it is told.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/BlockArena.h"
#include "tree/UserAttributeStore.h"
#include "platform/ShellNamespace.h"
#include "platform/SystemVersion.h"
#include "tree/AttrItemData.h"
#include "tree/ChildIndex.h"

namespace qv {

class FolderNode;
class FolderNodeArena;
// A child's name in its parent's index: its text, which is its NodeName.
inline std::u16string_view ChildIndexName(const FolderNode& node);

class FolderNode final {
public:
    FolderNode(const FolderNode&) = delete;
    FolderNode& operator=(const FolderNode&) = delete;

    // A document's nodes are made and freed by the hundred thousand: they come from their tree's
    // arena, and go back to it when deleted.
    static void* operator new(std::size_t size, FolderNodeArena& arena);
    static void operator delete(void* p, FolderNodeArena& arena) noexcept;  // a constructor threw
    static void operator delete(FolderNode* node, std::destroying_delete_t) noexcept;

    const std::u16string& Text() const { return text_; }
    FolderItemData& Item() { return item_; }
    const FolderItemData& Item() const { return item_; }
    FolderNode* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<FolderNode>>& Children() const { return children_; }
    // Position among the parent's children (0 for the computer node).
    std::size_t Index() const;

    bool IsComputer() const { return item_.Kind() == KindComputer; }
    bool IsFile() const { return item_.Kind() == KindFile; }

    // Shows the expand button before the children are read.
    bool HasChildrenHint() const { return hint_; }
    bool Expanded() const { return expanded_; }
    bool ExpandedOnce() const { return expandedOnce_; }
    // What the view draws: bold for a configured item, a state image 0-9, an image 0-23.
    bool Bold() const { return bold_; }
    std::uint8_t StateImage() const { return stateImage_; }
    std::uint8_t Image() const { return image_; }

private:
    friend class FolderTree;
    // The item lives in the node: one allocation a node, and the walks over the tree find both
    // together.
    FolderNode(FolderNodeArena& arena, FolderNode* parent, std::u16string&& text, ShellItemId itemId)
        : text_(std::move(text)), item_(itemId), parent_(parent), arena_(&arena) {}

    std::u16string text_;
    FolderItemData item_;
    FolderNode* parent_;
    FolderNodeArena* arena_;
    std::vector<std::unique_ptr<FolderNode>> children_;
    bool hint_ = false;
    bool expanded_ = false;
    bool expandedOnce_ = false;
    bool bold_ = false;
    std::uint8_t stateImage_ = 1;
    std::uint8_t image_ = 0;
    // The children by name, built at the first look-up among many of them and kept up to date as
    // children come; dropped when one goes.
    mutable std::unique_ptr<ChildIndex<FolderNode, &ChildIndexName>> index_;
};

inline std::u16string_view ChildIndexName(const FolderNode& node) {
    return node.Text();
}

class FolderNodeArena : public BlockArena<sizeof(FolderNode)> {};

// A listed child's name in an index: the last component of its parsing path.
std::u16string_view ShellChildName(const ShellChild& child);

// What changed on a node, for the view.
enum FolderNodeChange : unsigned {
    NodeDisplayChanged = 0x1,   // bold, state image, image: apply and repaint at once
    NodeHintChanged = 0x2,      // the has-children hint
    NodeExpandedChanged = 0x4,  // expanded or collapsed
};

class IFolderTreeView {
public:
    virtual ~IFolderTreeView() = default;
    // The node is now its parent's child at `index` (the computer node: the only top node).
    virtual void NodeInserted(FolderNode& node, std::size_t index) = 0;
    // The node and everything below it are about to go.
    virtual void NodeDeleting(FolderNode& node) = 0;
    virtual void NodeChanged(FolderNode& node, unsigned changes) = 0;
    // Highlight the node (none: no highlight).
    virtual void SelectionChanged(FolderNode* node) = 0;
    // The node the view highlights now, whatever moved the highlight there (a click, a key, the
    // control itself when it collapses an ancestor of the highlighted node). This is the tree's
    // selection: the commands act on what the administrator sees.
    virtual FolderNode* Selection() const = 0;
    // Scroll so that the node shows (its ancestors are expanded already).
    virtual void EnsureVisible(FolderNode& node) = 0;
    // Holds count: while any is held, the view keeps up with the nodes but neither lays itself out
    // nor draws; it does both once when the last hold is let go. The tree holds it while it is
    // built and while a folder section is read, when every node is expanded and collapsed again.
    virtual void HoldDrawing(bool hold) = 0;
};

// The main window's side of the tree: status texts, the wait cursor, the document's modified
// flag, the view switch, the trusted-programs list, and the current user.
class IFolderTreeHost : public ICurrentUser {
public:
    virtual void ShowStatus(unsigned stringId) = 0;
    virtual void RestoreIdleStatus() = 0;
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
    virtual void MarkModified() = 0;
    virtual void ShowFoldersView() = 0;
    // Back to the default trusted programs, inverse interpretation off.
    virtual void ResetTrustedList() = 0;
};

// A host that shows nothing and keeps nothing: for the command-line tool, benchmarks and tests
// that only need the tree itself. Override what a caller needs.
class QuietFolderTreeHost : public IFolderTreeHost {
public:
    void ShowStatus(unsigned) override {}
    void RestoreIdleStatus() override {}
    void BeginWait() override {}
    void EndWait() override {}
    void MarkModified() override {}
    void ShowFoldersView() override {}
    void ResetTrustedList() override {}
    std::uint16_t CurrentUser() const override { return 0; }
};

// The settings the tree and its commands read. The application's option set answers them.
class IFolderOptions {
public:
    virtual ~IFolderOptions() = default;
    // "Preset system folders when creating a new file" (option bit 0x80000 clear).
    virtual bool PresetSystemFolders() const = 0;
    // "Allow protection of folders on removable drives" (option bit 0x40000).
    virtual bool AllowRemovableDrives() const = 0;
    // The advisor is switched off (option bit 0x8).
    virtual bool AdvisorOff() const = 0;
};

// The Find Folder dialog's answer for a stored node that is no longer where it was.
struct FindFolderAnswer {
    enum Kind { Ok, Skip, SkipAll } kind = Skip;
    std::u16string path;  // with Ok
};

class IFindFolderPrompt {
public:
    virtual ~IFindFolderPrompt() = default;
    // `missingPath` is where the node was; `isFile` says whether a file or a folder is missing.
    // Closing the dialog is Skip.
    virtual FindFolderAnswer Ask(const std::u16string& missingPath, bool isFile) = 0;
};

// The rule of CanExpand for a drive type and the drive's letter (0: no letter to test).
bool CanExpandDrive(std::uint32_t driveType, char16_t letter, bool allowRemovable);

// The image of an item: 3 x group + visibility - 1, the group chosen by drive type, else by kind.
std::uint8_t NodeImage(const FolderItemData& item);

class FolderTree : public IUserAttributeStore {
public:
    // Where a new child goes: before the child at `index` (the child count: last).
    struct InsertPos {
        std::size_t index = 0;
    };

    FolderTree(IShellNamespace& shell, IFolderTreeHost& host, const IFolderOptions& options,
               SystemVersion system);
    ~FolderTree() override;
    FolderTree(const FolderTree&) = delete;
    FolderTree& operator=(const FolderTree&) = delete;

    // While a view is set, it holds the selection.
    void SetView(IFolderTreeView* view) {
        view_ = view;
        selected_ = nullptr;
    }

    FolderNode* Computer() const { return root_.get(); }
    // Nodes in the tree, the computer node included.
    std::size_t NodeCount() const { return nodeCount_; }
    // The view's highlighted node; without a view, the node last selected.
    FolderNode* SelectedNode() const { return view_ ? view_->Selection() : selected_; }

    void BuildTree();
    void PresetSystemFolders();

    // Reads the node's children; with a name, inserts only the child of that name and returns it.
    FolderNode* PopulateChildren(FolderNode& node, std::u16string_view name = {});
    bool CanExpand(const FolderNode& node) const;
    void EnsurePopulated(FolderNode& node);

    // Expanding a node that has no child yet reads its children first (and shows their values).
    // False when there is nothing to expand.
    bool Expand(FolderNode& node);
    void Collapse(FolderNode& node);
    void ExpandToRoot(FolderNode& node);
    // Expands the node's ancestors and scrolls it into view.
    void ShowNode(FolderNode& node);
    void SelectNode(FolderNode* node, bool showFoldersView = false);

    // The node whose NodePath equals `path`, ignoring case; with `create`, missing nodes along the
    // path are read from the namespace. A path ending with a separator finds nothing.
    FolderNode* FindNode(std::u16string_view path, bool create);

    std::u16string FilePath(const FolderNode& node) const;
    std::u16string_view NodeName(const FolderNode& node) const;
    std::u16string NodePath(const FolderNode& node) const;

    // No position when a file node of that name is there already.
    bool FindFileInsertPos(const FolderNode& parent, std::u16string_view name, InsertPos& pos) const;
    FolderNode* InsertFileNode(FolderNode& parent, InsertPos pos, std::u16string_view name);
    // Deletes the node and everything below it, releasing identifiers and items.
    void DeleteNode(FolderNode& node);
    void SetHasChildrenHint(FolderNode& node, bool on);

    // Effective values of `node` and everything below it for `user`, the node receiving `passed`.
    // With no node: from the computer node, which receives full access and visible.
    void Propagate(FolderNode* node, std::uint16_t user, AttrPair passed = kRootPassedDown);
    void RefreshNode(FolderNode* node, std::uint16_t user);
    // After a stored record was read into the node: its values and those below it for the default
    // entry, from what its parent passes down. Reading a document calls it for every record, top
    // down, instead of walking the whole tree at the end.
    void PropagateLoaded(FolderNode& node);
    void RedrawNode(FolderNode& node, std::uint8_t access);

    bool IsConfigured(const FolderNode& node) const;

    // Reading a folder section: the node for a stored record under `parent` (none when the parent
    // was not restored), or none when the record is to be read and dropped with its children.
    void BeginFolderSection();
    // The section has been read: what was listed for restoring stored files is let go. (A reading
    // that fails builds the tree again, which ends the section too.)
    void EndFolderSection();
    FolderNode* RestoreStoredNode(FolderNode* parent, const std::u16string& name, bool isFile,
                                  IFindFolderPrompt& prompt);
    bool StoredNodeMissing() const { return storedNodeMissing_; }

    // The commands' tree-wide parts.
    void ExpandConfigured();
    void ResetUserInTree(std::uint16_t user);
    void RenumberUserInTree(std::uint16_t oldUser, std::uint16_t newUser);
    void CopyUserInTree(std::uint16_t from, std::uint16_t to);

    // IUserAttributeStore, for the user list.
    void ResetUser(std::uint16_t user, bool refresh) override;
    void RenumberUser(std::uint16_t oldUser, std::uint16_t newUser) override {
        RenumberUserInTree(oldUser, newUser);
    }
    void CopyUser(std::uint16_t from, std::uint16_t to) override { CopyUserInTree(from, to); }
    void RefreshUser(std::uint16_t user) override { Propagate(nullptr, user); }

    IShellNamespace& Shell() const { return shell_; }
    IFolderTreeHost& Host() const { return host_; }
    const IFolderOptions& Options() const { return options_; }

private:
    std::vector<ShellItemId> FolderChain(const FolderNode& node) const;
    // What a new node's item starts with.
    struct NewItem {
        ShellItemId id;
        std::uint32_t driveType = DriveUnknown;
        std::uint32_t kind = KindOther;
        bool systemFolder = false;  // preset to full access and visible
    };
    FolderNode& InsertNode(FolderNode& parent, std::size_t index, std::u16string text, const NewItem& item,
                           bool hint);
    std::size_t SortedPos(const FolderNode& parent, std::u16string_view text) const;
    void DeleteAll();
    // Releases the identifiers of the node and everything below it and frees the nodes below it,
    // in one walk; returns how many nodes that was, the node included. The caller frees the node.
    std::size_t ReleaseSubtree(FolderNode& node);
    // A stored file's node, from the listing of its folder's files made once for all of them.
    FolderNode* RestoreStoredFile(FolderNode& parent, const std::u16string& name);
    void DropStoredFileList();
    void HoldView(bool hold);
    // Lets go of the folder section's hold on the view, when there is one.
    void ReleaseSectionHold();
    void PropagateFrom(FolderNode& node, std::uint16_t user, AttrPair passed);
    FolderNode* FindChild(const FolderNode& parent, std::u16string_view name) const;
    // Whether a file node of that name (ignoring case) is among the parent's children.
    bool HasFileChild(const FolderNode& parent, std::u16string_view name) const;
    // The parent's index when it has enough children to be worth one, else none.
    const ChildIndex<FolderNode, &ChildIndexName>* IndexOf(const FolderNode& parent) const;
    void ExpandConfiguredFrom(FolderNode& node);
    FolderNode* RestoreAt(const std::u16string& path, bool isFile);
    template <class F>
    void ForEachNode(FolderNode& node, F&& f);

    IShellNamespace& shell_;
    IFolderTreeHost& host_;
    const IFolderOptions& options_;
    SystemVersion system_;
    IFolderTreeView* view_ = nullptr;
    FolderNodeArena nodes_;  // before root_: the nodes go back to it
    std::unique_ptr<FolderNode> root_;
    FolderNode* selected_ = nullptr;  // only while there is no view
    std::size_t nodeCount_ = 0;
    std::vector<ShellChild> childList_;  // see BorrowedChildren
    // The files of the folder whose stored files are being restored, listed once for all of them
    // rather than once a file; an entry's identifier is handed to the node made for it.
    struct StoredFileList {
        const FolderNode* folder = nullptr;
        std::vector<ShellChild> files;
        std::vector<bool> taken;
        std::unique_ptr<ChildIndex<ShellChild, &ShellChildName>> index;
    };
    StoredFileList storedFiles_;
    bool populatingComputer_ = false;
    bool storedNodeMissing_ = false;
    bool skipAll_ = false;
    // The view's drawing is held for the folder section being read.
    bool sectionHeld_ = false;
};

// Shows the wait cursor for its lifetime.
class TreeWait {
public:
    explicit TreeWait(IFolderTreeHost& host) : host_(host) { host_.BeginWait(); }
    ~TreeWait() { host_.EndWait(); }
    TreeWait(const TreeWait&) = delete;
    TreeWait& operator=(const TreeWait&) = delete;

private:
    IFolderTreeHost& host_;
};

}  // namespace qv
