/*
 * Holds the tree of the computer, its drives, folders and file nodes, reads it from the shell step
 * by step, and carries access and visibility down through it. BuildTree must run first to make the
 * root; after that Expand and FindNode read further levels when they are needed. Nodes own their
 * children, and a shell id belongs either to one node or to an enumeration list until it is
 * released. Values are stored in the items, and a propagation from parent to child turns them into
 * effective values and images, with changes reported to the view when there is one. While a
 * document loads, stored nodes are restored between BeginFolderSection and EndFolderSection, which
 * share one held view and one file list.
 */
#include "tree/FolderTree.h"

#include <algorithm>

#include "base/Text.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "res/resource.h"

namespace qv {

namespace {

bool IsFloppyLetter(char16_t c) {
    return c == u'A' || c == u'B' || c == u'a' || c == u'b';
}

// The tree's list of enumerated children, lent for one enumeration: its paths keep their room from
// one enumeration to the next. An enumeration during another one gets a list of its own.
struct BorrowedChildren {
    // Moving the list out leaves the lender empty, which is what a nested enumeration then gets.
    // The destructors run from the inside out, so the outer list is the one that stays.
    explicit BorrowedChildren(std::vector<ShellChild>& lender) : home(lender), list(std::move(lender)) {}
    ~BorrowedChildren() { home = std::move(list); }
    BorrowedChildren(const BorrowedChildren&) = delete;
    BorrowedChildren& operator=(const BorrowedChildren&) = delete;

    std::vector<ShellChild>& home;
    std::vector<ShellChild> list;
};

// What a node passes down to its children: its effective pair, empty passed as hidden.
AttrPair PassedDownBy(const FolderItemData& item) {
    // Used where a propagation starts in the middle of the tree and no call from above supplies
    // the pair. A folder that is effectively read-only and empty gives read-only and hidden.
    AttrPair p{item.EffectiveAccess(), item.EffectiveVisibility()};
    if (p.visibility == VisibilityEmpty) p.visibility = VisibilityHidden;
    return p;
}

}  // namespace

// An unknown type means a folder or the computer, so it is tested before the letter, which matters
// for drives alone. A floppy letter is refused even with removable drives allowed, D: as a CD-ROM
// follows the option, and a type not listed, such as a RAM disk, stays closed.
bool CanExpandDrive(std::uint32_t driveType, char16_t letter, bool allowRemovable) {
    if (driveType == DriveUnknown) return true;
    if (IsFloppyLetter(letter)) return false;
    switch (driveType) {
        case DriveFixed:
        case DriveRemote:
            return true;
        case DriveRemovable:
        case DriveCdRom:
            return allowRemovable;
        default:
            return false;
    }
}

// The image list has groups of three: visible, empty, hidden. A hidden fixed drive gives 3 * 2 + 3
// - 1 = 8 and a hidden file 3 * 7 + 3 - 1 = 23, the highest index. The kind of the item counts
// when it has none of the drive types.
std::uint8_t NodeImage(const FolderItemData& item) {
    unsigned group;
    switch (item.DriveType()) {
        case DriveRemovable:
            group = 1;
            break;
        case DriveFixed:
            group = 2;
            break;
        case DriveRemote:
            group = 3;
            break;
        case DriveCdRom:
            group = 4;
            break;
        case DriveRamDisk:
            group = 5;
            break;
        default:
            group = item.Kind() == KindComputer ? 6 : item.Kind() == KindFile ? 7 : 0;
    }
    // Before its first propagation a node has no effective visibility: draw it visible rather
    // than index into the previous group (or before the list).
    unsigned v = item.EffectiveVisibility();
    if (v < 1 || v > 3) v = 1;
    return static_cast<std::uint8_t>(3 * group + v - 1);
}

void* FolderNode::operator new(std::size_t, FolderNodeArena& arena) {
    return arena.Take();  // the class is final: every node is of the arena's size
}

// The counterpart of the placement new: the language calls it when the node's constructor throws,
// so the place goes back to the arena.
void FolderNode::operator delete(void* p, FolderNodeArena& arena) noexcept {
    arena.Give(p);
}

// A destroying delete runs the destructor itself. The arena pointer lies inside the node, so it
// must be read before the node is destroyed.
void FolderNode::operator delete(FolderNode* node, std::destroying_delete_t) noexcept {
    FolderNodeArena& arena = *node->arena_;
    node->~FolderNode();
    arena.Give(node);
}

// Searches the parent's list in order, as nodes do not store their place. The root gives 0.
std::size_t FolderNode::Index() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return i;
    return 0;
}

FolderTree::FolderTree(IShellNamespace& shell, IFolderTreeHost& host, const IFolderOptions& options,
                       SystemVersion system)
    : shell_(shell), host_(host), options_(options), system_(system) {}

// The shell ids have to be given back before the nodes go. Unlike DeleteAll, this does not tell
// the view.
FolderTree::~FolderTree() {
    DropStoredFileList();
    if (root_) ReleaseSubtree(*root_);
}

// Visits a node before its children. The function must not add or remove children, as the loop
// runs directly over the list.
template <class F>
void FolderTree::ForEachNode(FolderNode& node, F&& f) {
    f(node);
    for (auto& child : node.children_) ForEachNode(*child, f);
}

// The ids from the root down to the node itself: for "C:\Docs" the computer, the drive and the
// folder. There is at least one entry, which FilePath relies on.
std::vector<ShellItemId> FolderTree::FolderChain(const FolderNode& node) const {
    std::vector<ShellItemId> chain;
    for (const FolderNode* n = &node; n; n = n->parent_) chain.push_back(n->item_.ItemId());
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// Gives back the ids of the whole branch and frees the nodes below. The node itself remains for
// its owner to remove, but it is included in the count, so DeleteNode can subtract the result as
// it is.
std::size_t FolderTree::ReleaseSubtree(FolderNode& node) {
    std::size_t count = 1;
    // Each child goes while it is still in the cache from its own walk.
    for (auto& child : node.children_) {
        count += ReleaseSubtree(*child);
        child.reset();
    }
    node.children_.clear();
    // The index holds plain pointers to the children that have just been freed.
    node.index_.reset();
    node.item_.ReleaseItemId(shell_);
    return count;
}

void FolderTree::DeleteAll() {
    // The stored file list is recognised by the address of its folder node, and a node of the next
    // tree may come to lie at the same address.
    DropStoredFileList();
    if (!root_) return;
    // The view hears of it while the nodes still exist.
    if (view_) view_->NodeDeleting(*root_);
    ReleaseSubtree(*root_);
    root_.reset();
    // Every node is back: the next tree's nodes lie in the order they are made.
    nodes_.Reset();
    nodeCount_ = 0;
    selected_ = nullptr;
}

void FolderTree::BuildTree() {
    // A folder section left open still holds the view; that hold ends here, before the build takes
    // its own.
    ReleaseSectionHold();
    host_.ShowStatus(IDS_STATUS_INITIALIZING);
    {
        TreeWait wait(host_);
        // The drives and the system folders are expanded and collapsed again: the view is drawn
        // once, when the tree is built.
        HoldView(true);
        // Lets the view draw again however the block is left. It is declared after the wait and so
        // ends before it.
        struct Release {
            FolderTree& tree;
            ~Release() { tree.HoldView(false); }
        } release{*this};
        DeleteAll();

        const ShellItemId computer = shell_.ComputerFolder();
        // The computer folder's text: the last component of its parsing name, or its display name
        // when the parsing name is virtual.
        const std::u16string parsing = shell_.ParsingName({}, computer);
        std::u16string text = (parsing.empty() || parsing.starts_with(u"::"))
                                  ? shell_.DisplayName({}, computer)
                                  : std::u16string(LastComponent(parsing));
        root_.reset(new (nodes_) FolderNode(nodes_, nullptr, std::move(text), computer));
        root_->item_.SetKind(KindComputer);
        // The image below is chosen from the effective visibility, and no propagation has run yet.
        root_->item_.SetEffective(AccessFull, VisibilityVisible);
        nodeCount_ = 1;
        root_->hint_ = true;
        root_->image_ = NodeImage(root_->item_);
        if (view_) view_->NodeInserted(*root_, 0);
        // Tells the next PopulateChildren that it reads the computer node for the first time and
        // should keep just the drives.
        populatingComputer_ = true;

        // Expanding reads the children and collapsing folds them again, so the drives and the
        // first level of fixed drives are loaded. That is what lets system folders be preset as
        // they are inserted.
        if (options_.PresetSystemFolders()) {
            SelectNode(root_.get());
            Expand(*root_);
            Collapse(*root_);
            for (auto& drive : root_->children_) {
                if (drive->item_.DriveType() != DriveFixed) continue;
                Expand(*drive);
                Collapse(*drive);
            }
        }
        PresetSystemFolders();
        host_.ResetTrustedList();
        storedNodeMissing_ = false;
    }
    // The status returns to idle after the inner block has ended the wait and the hold.
    host_.RestoreIdleStatus();
}

// The presets go to user 0. Should two rows name the same folder, the later row wins; a path that
// is empty or leads to no node is passed over.
void FolderTree::PresetSystemFolders() {
    if (options_.PresetSystemFolders()) {
        struct Preset {
            SpecialFolder folder;
            std::uint8_t access;
            std::uint8_t visibility;
        };
        static constexpr Preset kPresets[] = {
            {SpecialFolder::Windows, AccessFull, VisibilityVisible},
            {SpecialFolder::System, AccessFull, VisibilityVisible},
            {SpecialFolder::Installation, AccessReadOnly, VisibilityVisible},
            {SpecialFolder::Working, AccessReadOnly, VisibilityVisible},
        };
        for (const Preset& p : kPresets) {
            const std::u16string path = shell_.SpecialFolderPath(p.folder);
            if (FolderNode* node = FindNode(path, true)) node->item_.SetUserAttr(0, p.access, p.visibility);
        }
        host_.MarkModified();
    }
    // Runs with the presets switched off too, because the new tree still needs its first effective
    // values and images.
    Propagate(nullptr, host_.CurrentUser());
}

// The place before the first child that sorts after the text, so an equal name goes behind the
// existing one. Between "a" and "c", "b" gets 1.
std::size_t FolderTree::SortedPos(const FolderNode& parent, std::u16string_view text) const {
    const auto& c = parent.children_;
    for (std::size_t i = 0; i < c.size(); ++i)
        if (CompareNoCase(c[i]->text_, text) > 0) return i;
    return c.size();
}

// The new node takes over the shell id, which ReleaseSubtree gives back later. The caller must not
// release it.
FolderNode& FolderTree::InsertNode(FolderNode& parent, std::size_t index, std::u16string text,
                                   const NewItem& item, bool hint) {
    auto node =
        std::unique_ptr<FolderNode>(new (nodes_) FolderNode(nodes_, &parent, std::move(text), item.id));
    node->item_.SetDriveType(item.driveType);
    node->item_.SetKind(item.kind);
    if (item.systemFolder) node->item_.SetUserAttr(0, AccessFull, VisibilityVisible);
    node->hint_ = hint;
    node->image_ = NodeImage(node->item_);
    // The pointer is moved into the list below, but the node stays where it is, so the reference
    // remains valid.
    FolderNode& ref = *node;
    index = std::min(index, parent.children_.size());
    parent.children_.insert(parent.children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(node));
    // An existing index must learn of the node at once; without one, IndexOf builds it from the
    // whole list when it is needed.
    if (parent.index_) parent.index_->Add(&ref);
    ++nodeCount_;
    if (view_) view_->NodeInserted(ref, index);
    return ref;
}

bool FolderTree::CanExpand(const FolderNode& node) const {
    return CanExpandDrive(node.item_.DriveType(), 0, options_.AllowRemovableDrives());
}

// With an empty name all wanted children are added and the result is null; with a name just that
// child is added and returned. Whichever way the loop goes, each id ends up in a node or is
// released.
FolderNode* FolderTree::PopulateChildren(FolderNode& node, std::u16string_view name) {
    if (!CanExpand(node)) return nullptr;
    TreeWait wait(host_);
    // The flag must be read before it is cleared below.
    const bool computerFirst = populatingComputer_ && &node == root_.get();
    // Only the very first population after BuildTree is the computer node's own.
    populatingComputer_ = false;

    BorrowedChildren borrowed(childList_);
    std::vector<ShellChild>& children = borrowed.list;
    // A failed enumeration leaves the children and the expand hint as they were.
    if (!shell_.EnumChildren(FolderChain(node), ChildKind::Folders, children)) return nullptr;

    const bool allowRemovable = options_.AllowRemovableDrives();
    const bool preset = options_.PresetSystemFolders();
    FolderNode* result = nullptr;
    struct NewNode {
        std::u16string text;
        NewItem item;
        bool hint;
    };
    std::vector<NewNode> added;

    for (ShellChild& child : children) {
        if (result) {  // the named child was found: the rest are not wanted
            shell_.Release(child.id);
            continue;
        }
        const std::u16string& path = child.parsingPath;
        const bool root = IsRootFolder(path);
        const std::uint32_t type = root ? shell_.DriveType(path) : DriveUnknown;
        // The first reading of the computer leaves out everything that is not a drive.
        bool keep = !(computerFirst && type == DriveUnknown);

        std::uint32_t attributes = 0;
        if (keep) {
            // Reading the attributes of a removable drive would reach for its medium, so this is
            // done with the option on and never for a floppy. Otherwise the attributes count as 0,
            // and the shell's own flags decide below.
            const bool readable = !(child.attributes & ShellRemovable) ||
                                  (allowRemovable && !path.empty() && !IsFloppyLetter(path[0]));
            if (!readable || !shell_.FileAttributes(path, attributes)) attributes = 0;
            // The second half keeps a drive whose attributes could not be read, such as a CD-ROM
            // without a disc, when the shell reports it as a folder in the file system.
            keep =
                (attributes & AttrDirectory) || ((child.attributes & (ShellIsFolder | ShellHasSubfolders)) &&
                                                 (child.attributes & ShellInFileSystem));
        }
        // With winNT set but not win2K, network, removable and CD-ROM drives are dropped and fixed
        // and RAM disks stay. Plain folders have the unknown type and pass.
        if (keep && system_.winNT) {
            keep = type == DriveUnknown || type == DriveFixed || type == DriveRamDisk ||
                   (system_.win2K && (type == DriveRemote || type == DriveRemovable || type == DriveCdRom));
        }
        if (!keep) {
            shell_.Release(child.id);
            continue;
        }

        NewItem item{child.id};
        item.systemFolder = preset && (attributes & AttrSystem);
        std::u16string text;
        // The root path "C:\" becomes the text "C:", which is also the component FindNode looks
        // for.
        if (root) {
            item.driveType = type;
            text = path;
            StripBackSlash(text);
        } else {
            text = std::u16string(LastComponent(path));
        }
        const bool expandable =
            type == DriveUnknown || CanExpandDrive(type, path.empty() ? u'\0' : path[0], allowRemovable);
        // Taken from the shell's flag without reading the folder; it lets the node be expanded,
        // and the real children are read then.
        const bool hint = expandable && (child.attributes & ShellHasSubfolders);

        if (name.empty()) {
            added.push_back({std::move(text), item, hint});
        } else if (EqualsNoCase(text, name)) {
            result = &InsertNode(node, SortedPos(node, text), std::move(text), item, hint);
        } else {
            shell_.Release(item.id);
        }
    }

    if (!added.empty()) {
        // A stable sort gives the order that inserting one by one in alphabetical place gives.
        // Folders mostly come in that order already.
        const auto before = [](const NewNode& a, const NewNode& b) {
            return CompareNoCase(a.text, b.text) < 0;
        };
        if (!std::is_sorted(added.begin(), added.end(), before))
            std::stable_sort(added.begin(), added.end(), before);
        // Into an empty folder the sorted list is appended as it is, without a search for each
        // place. Where children exist already, each new one looks for its place among them.
        const bool append = node.children_.empty();
        if (append) node.children_.reserve(added.size());
        for (NewNode& n : added) {
            const std::size_t at = append ? node.children_.size() : SortedPos(node, n.text);
            InsertNode(node, at, std::move(n.text), n.item, n.hint);
        }
    }
    // Only a folder in which the shell listed nothing loses its hint; one whose entries were all
    // left out by the tests above keeps it.
    if (children.empty()) SetHasChildrenHint(node, false);
    if (result) SetHasChildrenHint(node, true);
    return result;
}

void FolderTree::SetHasChildrenHint(FolderNode& node, bool on) {
    if (node.hint_ == on) return;
    node.hint_ = on;
    if (view_) view_->NodeChanged(node, NodeHintChanged);
}

// True means that the node has children and is now expanded. A node without children and without
// the hint is not read at all.
bool FolderTree::Expand(FolderNode& node) {
    if (node.children_.empty()) {
        if (!node.hint_) return false;
        // The expanding notification: read the children and show their values.
        PopulateChildren(node);
        // The propagation starts at the node itself, with its own effective pair in place of the
        // parent's, so that the new children get effective values.
        Propagate(&node, host_.CurrentUser(), PassedDownBy(node.item_));
    }
    // Set even when the reading found nothing, so EnsurePopulated does not read the same folder
    // again.
    node.expandedOnce_ = true;
    if (node.children_.empty()) return false;
    if (!node.expanded_) {
        node.expanded_ = true;
        if (view_) view_->NodeChanged(node, NodeExpandedChanged);
    }
    return true;
}

void FolderTree::Collapse(FolderNode& node) {
    if (!node.expanded_) return;
    node.expanded_ = false;
    if (view_) view_->NodeChanged(node, NodeExpandedChanged);
}

// Loads the children without leaving the node open. The collapse cannot fold a node that was open
// before, because such a node has expandedOnce_ set and returns above.
void FolderTree::EnsurePopulated(FolderNode& node) {
    if (!CanExpand(node) || node.expandedOnce_) return;
    if (Expand(node)) Collapse(node);
}

// Opens the node itself and all its ancestors; ShowNode starts at the parent instead and so leaves
// the node as it is.
void FolderTree::ExpandToRoot(FolderNode& node) {
    for (FolderNode* n = &node; n; n = n->parent_) Expand(*n);
}

void FolderTree::ShowNode(FolderNode& node) {
    for (FolderNode* n = node.parent_; n; n = n->parent_) Expand(*n);
    if (view_) view_->EnsureVisible(node);
}

// With a view the selection is the view's own and selected_ is not written; the member serves the
// tree without a view. Null clears the selection.
void FolderTree::SelectNode(FolderNode* node, bool showFoldersView) {
    if (showFoldersView) host_.ShowFoldersView();
    if (node) ShowNode(*node);
    if (view_)
        view_->SelectionChanged(node);
    else
        selected_ = node;
}

const ChildIndex<FolderNode, &ChildIndexName>* FolderTree::IndexOf(const FolderNode& parent) const {
    // Below this many children a search in order is as quick as the index.
    constexpr std::size_t kIndexedChildren = 16;
    // With 15 children the callers search in order; from 16 on the index is built at the first
    // lookup and kept up by InsertNode. It stores plain pointers, so removing a child must drop
    // it, as DeleteNode does.
    if (parent.children_.size() < kIndexedChildren) return nullptr;
    if (!parent.index_) {
        parent.index_ = std::make_unique<ChildIndex<FolderNode, &ChildIndexName>>();
        parent.index_->Reserve(parent.children_.size());
        for (const auto& child : parent.children_) parent.index_->Add(child.get());
    }
    return parent.index_.get();
}

FolderNode* FolderTree::FindChild(const FolderNode& parent, std::u16string_view name) const {
    using Found = ChildIndex<FolderNode, &ChildIndexName>::Found;
    if (const auto* index = IndexOf(parent)) {
        FolderNode* only = nullptr;
        const Found found = index->Find(name, only);
        // A shared name does not lead to one single child. The search in order below then decides,
        // so the first match wins just as it does without an index.
        if (found != Found::Shared) return only;
    }
    for (const auto& child : parent.children_)
        if (EqualsNoCase(NodeName(*child), name)) return child.get();
    return nullptr;
}

bool FolderTree::HasFileChild(const FolderNode& parent, std::u16string_view name) const {
    using Found = ChildIndex<FolderNode, &ChildIndexName>::Found;
    if (const auto* index = IndexOf(parent)) {
        FolderNode* only = nullptr;
        const Found found = index->Find(name, only);
        // A single match counts when it is a file; a folder of the same name does not stand in the
        // way.
        if (found != Found::Shared) return only && only->IsFile();
    }
    InsertPos pos;
    return !FindFileInsertPos(parent, name, pos);
}

// Goes down one component at a time: for "C:\Docs" it looks for "C:" below the computer and for
// "Docs" below that drive. Without create just the nodes already loaded are searched; with it each
// level is read first.
FolderNode* FolderTree::FindNode(std::u16string_view path, bool create) {
    if (path.empty() || !root_) return nullptr;
    FolderNode* current = root_.get();
    std::size_t i = 0;
    for (;;) {
        std::size_t j = i;
        while (j < path.size() && !IsSep(path[j])) ++j;
        const std::u16string_view component = path.substr(i, j - i);
        // An empty component (a trailing or doubled separator) names nothing.
        if (component.empty()) return nullptr;
        const bool last = j >= path.size();
        if (create) EnsurePopulated(*current);
        FolderNode* found = FindChild(*current, component);
        if (!found) {
            if (!create) return nullptr;
            // The folder was read before but this name is not in it, for example because it was
            // created since. It is read once more for this one name.
            found = PopulateChildren(*current, component);
            if (!found) return nullptr;
        }
        if (last) return found;
        current = found;
        i = j + 1;
    }
}

// The shell names the node relative to its parents, so the node's own id is taken off the chain.
// Names that start with "::" are virtual, like that of the computer, and give an empty path.
std::u16string FolderTree::FilePath(const FolderNode& node) const {
    std::vector<ShellItemId> chain = FolderChain(node);
    chain.pop_back();
    std::u16string path = shell_.ParsingName(chain, node.item_.ItemId());
    if (path.starts_with(u"::")) path.clear();
    return path;
}

std::u16string_view FolderTree::NodeName(const FolderNode& node) const {
    // A drive's text is its root path without the separator, which is its node name too.
    if (node.IsComputer()) return {};
    return node.text_;
}

// Built from the node texts without asking the shell. The computer adds nothing, so "C:" gets no
// separator in front and "Docs" below it gives "C:\Docs".
std::u16string FolderTree::NodePath(const FolderNode& node) const {
    if (!node.parent_) return std::u16string(NodeName(node));
    std::u16string path = NodePath(*node.parent_);
    if (!path.empty()) path.push_back(u'\\');
    path.append(NodeName(node));
    return path;
}

// Folders are passed over, and false means that a file of that name has a node already. With two
// folders followed by "a.txt" and "c.txt", "b.txt" gets index 3.
bool FolderTree::FindFileInsertPos(const FolderNode& parent, std::u16string_view name, InsertPos& pos) const {
    const auto& c = parent.children_;
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (!c[i]->IsFile()) continue;
        const int cmp = CompareNoCase(c[i]->text_, name);
        if (cmp == 0) return false;
        if (cmp > 0) {
            pos.index = i;
            return true;
        }
    }
    pos.index = c.size();
    return true;
}

FolderNode* FolderTree::InsertFileNode(FolderNode& parent, InsertPos pos, std::u16string_view name) {
    if (name.empty()) return nullptr;
    BorrowedChildren borrowed(childList_);
    std::vector<ShellChild>& children = borrowed.list;
    if (!shell_.EnumChildren(FolderChain(parent), ChildKind::NonFolders, children)) return nullptr;
    ShellItemId id;
    for (const ShellChild& child : children) {
        // The first match keeps its id for the node; any further match is released with the rest,
        // since one node holds one id.
        if (id.IsNone() && EqualsNoCase(LastComponent(child.parsingPath), name))
            id = child.id;
        else
            shell_.Release(child.id);
    }
    // The file is not in the folder, so no node is made and the tree is unchanged.
    if (id.IsNone()) return nullptr;
    NewItem item{id};
    item.kind = KindFile;
    FolderNode& node = InsertNode(parent, pos.index, std::u16string(name), item, false);
    SetHasChildrenHint(parent, true);
    return &node;
}

void FolderTree::DeleteNode(FolderNode& node) {
    if (&node == root_.get()) {
        DeleteAll();
        return;
    }
    // The list may belong to a folder in the branch that is about to go.
    DropStoredFileList();
    if (view_) view_->NodeDeleting(node);
    // Walking up from the selected node tells whether it lies in the deleted branch; if so,
    // selected_ would point to a freed node.
    for (FolderNode* n = selected_; n; n = n->parent_)
        if (n == &node) {
            selected_ = nullptr;
            break;
        }
    // The ids and the nodes below go first, while the node can still be reached. The erase at the
    // end frees the node itself, so the caller's reference is dead afterwards.
    nodeCount_ -= ReleaseSubtree(node);
    node.parent_->index_.reset();
    auto& siblings = node.parent_->children_;
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(node.Index()));
}

// Without a node the whole tree is done from the root and the given pair is replaced. With a node,
// the pair must be what its parent passes down.
void FolderTree::Propagate(FolderNode* node, std::uint16_t user, AttrPair passed) {
    if (!root_) return;
    TreeWait wait(host_);
    if (!node) {
        node = root_.get();
        passed = kRootPassedDown;
    }
    PropagateFrom(*node, user, passed);
}

void FolderTree::PropagateFrom(FolderNode& node, std::uint16_t user, AttrPair passed) {
    // The parent comes before its children, because the result here is what they inherit.
    const AttrPair down = PropagateItem(node.item_, user, passed);
    RedrawNode(node, node.item_.EffectiveAccess());
    for (auto& child : node.children_) PropagateFrom(*child, user, down);
}

// Starts from the parent's effective values, so those must be up to date. For the root or no node
// the whole tree is done.
void FolderTree::RefreshNode(FolderNode* node, std::uint16_t user) {
    if (!node || !node->parent_) {
        Propagate(nullptr, user);
        return;
    }
    Propagate(node, user, PassedDownBy(node->parent_->item_));
}

// Works with the values of user 0 and, unlike Propagate, opens no wait of its own.
void FolderTree::PropagateLoaded(FolderNode& node) {
    PropagateFrom(node, 0, node.parent_ ? PassedDownBy(node.parent_->item_) : kRootPassedDown);
}

void FolderTree::RedrawNode(FolderNode& node, std::uint8_t access) {
    const FolderItemData& item = node.item_;
    const bool bold = !item.IsDefault();
    // The access value from 0 to 3 picks the image; a lock moves it by 3, and a lock with the
    // option by 6. Read-only with a plain lock gives 2 + 3 = 5, no access with the option 3 + 6 =
    // 9.
    unsigned state = BoundedAttrValue(access);
    if (item.PasswordCode() != 0 && !node.IsComputer()) state += item.LockOption() ? 6 : 3;
    const std::uint8_t image = NodeImage(item);
    // A propagation passes through whole branches, so nodes that look the same as before are not
    // reported to the view.
    if (bold == node.bold_ && state == node.stateImage_ && image == node.image_) return;
    node.bold_ = bold;
    node.stateImage_ = static_cast<std::uint8_t>(state);
    node.image_ = image;
    if (view_) view_->NodeChanged(node, NodeDisplayChanged);
}

// True as soon as the node or one below it holds something of its own. File nodes count even with
// default values, as they exist because they were added. Folders not read yet are not looked at.
bool FolderTree::IsConfigured(const FolderNode& node) const {
    const FolderItemData& item = node.item_;
    if (!item.IsDefault() || item.IsFile() || !item.ReservedBlock().IsEmpty() || item.PasswordCode() != 0 ||
        !item.LockBlock().IsZero())
        return true;
    for (const auto& child : node.children_)
        if (IsConfigured(*child)) return true;
    return false;
}

FolderNode* FolderTree::RestoreStoredNode(FolderNode* parent, const std::u16string& name, bool isFile,
                                          IFindFolderPrompt& prompt) {
    // The parent's own record was dropped, so what is stored below it is dropped without another
    // question.
    if (!parent) return nullptr;
    FolderNode* node = nullptr;
    if (isFile) {
        // Two records of one file (names that differ only in case) would give two nodes with
        // different attributes: the first one counts, the later one is dropped on the next save.
        if (HasFileChild(*parent, name)) {
            storedNodeMissing_ = true;
            return nullptr;
        }
        // Stored files go last, in the order they come.
        node = RestoreStoredFile(*parent, name);
    } else {
        node = FindChild(*parent, name);
    }
    if (node) return node;

    storedNodeMissing_ = true;
    // Once everything is skipped there are no more questions until the next BeginFolderSection.
    if (skipAll_) return nullptr;
    std::u16string missing = NodePath(*parent);
    if (!missing.empty()) missing.push_back(u'\\');
    missing += name;
    // The tree read so far shows behind the question.
    const bool held = sectionHeld_;
    if (held) HoldView(false);
    // Takes the hold up again on whichever return leaves the question, so the rest of the section
    // loads without drawing.
    struct HoldAgain {
        FolderTree& tree;
        bool held;
        ~HoldAgain() {
            if (held) tree.HoldView(true);
        }
    } holdAgain{*this, held};
    for (;;) {
        const FindFolderAnswer answer = prompt.Ask(missing, isFile);
        if (answer.kind == FindFolderAnswer::SkipAll) skipAll_ = true;
        // Both ways of skipping end here with the record dropped; skipping all also silences the
        // later questions.
        if (answer.kind != FindFolderAnswer::Ok) return nullptr;
        const bool exists = isFile ? shell_.FileExists(answer.path) : shell_.FolderExists(answer.path);
        if (!exists) continue;
        // A folder named with a closing separator ("D:\NewPlace\", a drive root picked with
        // Browse) is the folder itself.
        std::u16string path = answer.path;
        while (!isFile && StripBackSlash(path)) {
        }
        // An answer that leads to no node is asked again: the record and what is stored below it
        // are dropped only when the administrator skips them.
        if (FolderNode* restored = RestoreAt(path, isFile)) return restored;
    }
}

void FolderTree::BeginFolderSection() {
    skipAll_ = false;
    // A second begin without an end takes no second hold, since ReleaseSectionHold gives back just
    // one.
    if (!sectionHeld_) {
        sectionHeld_ = true;
        HoldView(true);
    }
}

void FolderTree::EndFolderSection() {
    DropStoredFileList();
    ReleaseSectionHold();
}

void FolderTree::ReleaseSectionHold() {
    if (!sectionHeld_) return;
    sectionHeld_ = false;
    HoldView(false);
}

void FolderTree::HoldView(bool hold) {
    if (view_) view_->HoldDrawing(hold);
}

std::u16string_view ShellChildName(const ShellChild& child) {
    return LastComponent(child.parsingPath);
}

FolderNode* FolderTree::RestoreStoredFile(FolderNode& parent, const std::u16string& name) {
    if (name.empty()) return nullptr;
    // One enumeration serves all files restored in the same folder one after another. A file of
    // another folder gives back the ids that are left over and reads anew.
    if (storedFiles_.folder != &parent) {
        DropStoredFileList();
        if (!shell_.EnumChildren(FolderChain(parent), ChildKind::NonFolders, storedFiles_.files))
            return nullptr;
        storedFiles_.folder = &parent;
        storedFiles_.taken.assign(storedFiles_.files.size(), false);
        storedFiles_.index = std::make_unique<ChildIndex<ShellChild, &ShellChildName>>();
        storedFiles_.index->Reserve(storedFiles_.files.size());
        // The index points into the vector, which must therefore not grow or move while the index
        // exists.
        for (ShellChild& f : storedFiles_.files) storedFiles_.index->Add(&f);
    }
    // The first file listed under that name, as a search in order finds it.
    using Found = ChildIndex<ShellChild, &ShellChildName>::Found;
    ShellChild* only = nullptr;
    // The size of the list stands for not found.
    std::size_t at = storedFiles_.files.size();
    const Found found = storedFiles_.index->Find(name, only);
    if (found == Found::One) {
        at = static_cast<std::size_t>(only - storedFiles_.files.data());
    } else if (found == Found::Shared) {
        for (std::size_t i = 0; i < storedFiles_.files.size(); ++i)
            if (EqualsNoCase(ShellChildName(storedFiles_.files[i]), name)) {
                at = i;
                break;
            }
    }
    // A name taken already is a second record of one file, which the caller refuses before.
    if (at == storedFiles_.files.size() || storedFiles_.taken[at]) return nullptr;
    // From here on the id belongs to the node; without this mark DropStoredFileList would release
    // it as well.
    storedFiles_.taken[at] = true;
    NewItem item{storedFiles_.files[at].id};
    item.kind = KindFile;
    FolderNode& node = InsertNode(parent, parent.children_.size(), std::u16string(name), item, false);
    SetHasChildrenHint(parent, true);
    return &node;
}

// Releases the ids that no node has taken. With no list there is nothing to do, so it can be
// called at any time.
void FolderTree::DropStoredFileList() {
    for (std::size_t i = 0; i < storedFiles_.files.size(); ++i)
        if (!storedFiles_.taken[i]) shell_.Release(storedFiles_.files[i].id);
    storedFiles_.files.clear();
    storedFiles_.taken.clear();
    storedFiles_.index.reset();
    storedFiles_.folder = nullptr;
}

// A folder is found or read in by its path. A file needs its folder first, and gives null when
// that folder has a node for it already, which makes the caller ask again.
FolderNode* FolderTree::RestoreAt(const std::u16string& path, bool isFile) {
    if (!isFile) return FindNode(path, true);
    const std::u16string_view name = LastComponent(path);
    if (name.size() == path.size()) return nullptr;  // no separator: no folder to put it in
    FolderNode* folder = FindNode(FolderPart(path), true);
    InsertPos pos;
    if (!folder || !FindFileInsertPos(*folder, name, pos)) return nullptr;
    return InsertFileNode(*folder, pos, name);
}

// Opens the parent of each configured node, so a node is open in the end when something configured
// lies directly in it or further down. A configured node with nothing configured below stays
// closed itself.
void FolderTree::ExpandConfiguredFrom(FolderNode& node) {
    Collapse(node);
    if (!IsConfigured(node)) {
        // The whole branch folds away: a node below keeping its expanded state would open again
        // with its parent, and the branch holds nothing configured to show.
        ForEachNode(node, [this](FolderNode& n) { Collapse(n); });
        return;
    }
    if (node.parent_) Expand(*node.parent_);
    for (auto& child : node.children_) ExpandConfiguredFrom(*child);
}

void FolderTree::ExpandConfigured() {
    if (!root_) return;
    // Collapsing an ancestor of the selected node moves the view's highlight to that ancestor:
    // the node selected before is selected again, and shown.
    FolderNode* selected = SelectedNode();
    {
        TreeWait wait(host_);
        ExpandConfiguredFrom(*root_);
    }
    if (selected) SelectNode(selected);
}

void FolderTree::ResetUserInTree(std::uint16_t user) {
    if (!root_) return;
    ForEachNode(*root_, [user](FolderNode& node) {
        // Nodes where the user has no values are left untouched.
        if (!node.item_.GetUserAttr(user).IsZero()) node.item_.ResetUser(user);
    });
}

void FolderTree::ResetUser(std::uint16_t user, bool refresh) {
    ResetUserInTree(user);
    // ResetUserInTree changes the stored values alone; the effective ones follow with this
    // propagation.
    if (refresh) Propagate(nullptr, user);
}

void FolderTree::RenumberUserInTree(std::uint16_t oldUser, std::uint16_t newUser) {
    if (!root_) return;
    ForEachNode(*root_, [=](FolderNode& node) { node.item_.RenumberUser(oldUser, newUser); });
}

void FolderTree::CopyUserInTree(std::uint16_t from, std::uint16_t to) {
    if (!root_) return;
    ForEachNode(*root_, [=](FolderNode& node) {
        // A zero pair is copied too, so the target ends up with the same values as the source and
        // loses those the source does not have.
        const AttrPair pair = node.item_.GetUserAttr(from);
        if (pair != node.item_.GetUserAttr(to)) node.item_.SetUserAttr(to, pair);
    });
    // The effective values shown are those of the current user, so copying to another user changes
    // nothing in the display.
    if (to == host_.CurrentUser()) Propagate(nullptr, to);
}

}  // namespace qv
