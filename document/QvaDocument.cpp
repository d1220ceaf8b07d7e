#include "document/QvaDocument.h"

#include <optional>
#include <stdexcept>
#include <vector>

#include "res/resource.h"

namespace qv {

namespace {

constexpr std::uint8_t kVersionHigh = kQvaVersionCurrent / 256;
constexpr std::uint8_t kVersionLow = kQvaVersionCurrent % 256;

void WritePermissions(ArchiveWriter& ar, const QV_RESTRICTIONS& r) {
    for (std::uint32_t w : r.words) ar.Dword(w);
    Reserved().Store(ar);  // the record's block, always empty
}

QV_RESTRICTIONS ToRestrictions(const std::vector<std::uint32_t>& words, bool legacy) {
    QV_RESTRICTIONS r;
    r.Init();
    // Old files hold only the first four words; the rest stay not set.
    if (!legacy)
        for (std::size_t i = 0; i < words.size() && i < r.words.size(); ++i) r.words[i] = words[i];
    return r;
}

bool SelfConfigured(const FolderNode& node) {
    const FolderItemData& item = node.Item();
    return !item.IsDefault() || item.IsFile() || !item.ReservedBlock().IsEmpty() ||
           item.PasswordCode() != 0 || !item.LockBlock().IsZero();
}

// Writes the configured nodes in one walk: a node that is not configured by itself is written on
// trust, and taken back when none of its children turned out configured.
class TreeWriter {
public:
    static constexpr std::size_t kRecordBytesGuess = 64;

    TreeWriter(ArchiveWriter& ar, const FolderTree& tree) : ar_(ar), tree_(tree) {}

    void Write() {
        // The root's children are always bracketed, also when the tree holds none: the reader
        // requires "\" after the root's record. A tree without a configured node is ":" alone.
        if (const FolderNode* root = tree_.Computer()) {
            // A record is a name, its kind and an item: some tens of bytes each.
            ar_.Reserve(tree_.NodeCount() * kRecordBytesGuess);
            Subtree(*root, true);
        }
        ar_.String(u":");
    }

private:
    // Writes the node's record and its children; false, with nothing written, when the node is
    // not configured. Tree depth is bounded by the namespace's paths, so recursion stays shallow.
    bool Subtree(const FolderNode& node, bool bracketAlways) {
        const std::size_t start = ar_.Offset();
        ar_.String(tree_.NodeName(node));
        ar_.Int32(node.IsFile() ? 1 : 0);
        node.Item().Store(ar_);
        bool configured = SelfConfigured(node);
        if (bracketAlways || !node.Children().empty()) {
            ar_.String(u"\\");
            for (const auto& c : node.Children()) configured = Subtree(*c, false) || configured;
            ar_.String(u"/");
        }
        if (!configured) ar_.Truncate(start);
        return configured;
    }

    ArchiveWriter& ar_;
    const FolderTree& tree_;
};

// Checks the tree records and keeps nothing, so that a damaged file fails before any stored node
// is looked for (and the administrator asked about it).
struct StoredTreeCheck {
    ArchiveReader& ar;
    unsigned version;
    void Record(std::u16string&, std::optional<bool>) { SkipStoredItem(ar, version, StoredItemKind::Folder); }
    void Open() {}
    void Close() {}
};

// Restores checked tree records in the tree as they come: each stored node is looked for under its
// restored parent and reads its record into the node's item. A node that is not restored takes its
// stored children with it, without questions.
class StoredTreeRestorer {
public:
    StoredTreeRestorer(ArchiveReader& ar, unsigned version, FolderTree& tree, IFindFolderPrompt& prompt,
                       std::optional<std::uint32_t> rootPasswordCode)
        : ar_(ar), version_(version), tree_(tree), prompt_(prompt), rootPasswordCode_(rootPasswordCode) {}

    void Record(const std::u16string& name, std::optional<bool> isFile) {
        if (open_.empty()) {  // the computer node's record
            FolderItemData& root = tree_.Computer()->Item();
            root.Load(ar_, version_);
            if (rootPasswordCode_ && *rootPasswordCode_ != 0) root.SetPasswordCode(*rootPasswordCode_);
            tree_.PropagateLoaded(*tree_.Computer());
            last_ = tree_.Computer();
            return;
        }
        FolderNode* node = nullptr;
        if (Level& parent = open_.back(); parent.node) {
            // A node is expanded while its stored children are read, from the first of them on.
            if (!parent.expanded) {
                tree_.Expand(*parent.node);
                parent.expanded = true;
            }
            node = tree_.RestoreStoredNode(parent.node, name, isFile.value_or(false), prompt_);
        }
        if (node) {
            node->Item().Load(ar_, version_);
            tree_.PropagateLoaded(*node);
        } else {
            SkipStoredItem(ar_, version_, StoredItemKind::Folder);
        }
        last_ = node;
    }
    void Open() {
        open_.push_back({last_, false});
        // The computer node is expanded while the tree is read, whatever it holds.
        if (open_.size() == 1) {
            tree_.Expand(*last_);
            open_.back().expanded = true;
        }
        last_ = nullptr;
    }
    void Close() {
        const Level level = open_.back();
        open_.pop_back();
        if (level.expanded) tree_.Collapse(*level.node);
        last_ = level.node;
    }

private:
    struct Level {
        FolderNode* node;  // none: the records of this level are read and dropped
        bool expanded;
    };
    ArchiveReader& ar_;
    unsigned version_;
    FolderTree& tree_;
    IFindFolderPrompt& prompt_;
    std::optional<std::uint32_t> rootPasswordCode_;
    std::vector<Level> open_;
    FolderNode* last_ = nullptr;  // the node of the record read last at this level, if restored
};

}  // namespace

void WriteQva(ArchiveWriter& ar, const QvaParts& p, SystemVersion system) {
    // 1. Header.
    ar.String(system.winNT ? kQvaTagNT : kQvaTag9x);
    ar.Byte(kVersionHigh);
    ar.Byte(kVersionLow);
    p.header.block.Store(ar);

    // 2. Users.
    const std::size_t count = p.users.UserCount() - 1;
    if (count > 0xFFFF) throw std::length_error("too many users for a restrictions file");
    WritePermissions(ar, p.users.At(0).restrictions);
    ar.Word(static_cast<std::uint16_t>(count));
    for (std::size_t k = 1; k <= count; ++k) {
        const UserRecord& u = p.users.At(k);
        ar.String(u.name);
        ar.Word(static_cast<std::uint16_t>(k));
        WritePermissions(ar, u.restrictions);
    }

    // 3. Block A.
    p.blockA.Store(ar);

    // 4. Folder section. Kind 2 also for an empty list whose option is on: kind 1 would lose it.
    const bool withList = !p.trusted.trustedList.empty() || p.trusted.trustedInverse;
    ar.Int32(withList ? 2 : 1);
    if (withList) {
        ar.Bool(p.trusted.trustedInverse);
        // An empty name would end the list early when the file is read back.
        for (const std::u16string& path : p.trusted.trustedList)
            if (!path.empty()) ar.String(path);
        ar.String(u"");
    }
    p.folderBlock.Store(ar);
    TreeWriter(ar, p.tree).Write();

    // 5. Filters, 6. block B.
    p.filters.StoreSection(ar);
    p.blockB.Store(ar);
}

void ResetToNewDocument(QvaParts& p) {
    p.users.ResetUserList();
    p.tree.BuildTree();
    p.filters.LoadDefaultFilters(false);
    p.header.version = kQvaVersionCurrent;
    p.header.legacy = false;
    p.header.block.Reset();
    p.blockA.Reset();
    p.blockB.Reset();
    p.folderBlock.Reset();
}

void ReadQva(ArchiveReader& ar, QvaParts& p, const QvaReadServices& s) {
    s.host.BeginReading();
    p.users.ResetUserList();
    try {
        // 1. Header.
        const std::size_t tagOffset = ar.Offset();
        QvaFileHeader h = ReadQvaHeader(ar);
        const bool otherFamily = s.system.winNT ? h.tag == kQvaTag9x : h.tag == kQvaTagNT;
        if (otherFamily) {
            s.prompts.MsgFmt(MbOk | MbIconError, IDP_OTHER_WINDOWS_FAMILY,
                             {s.system.winNT ? u"Me, 98, or 95" : u"XP, 2000, or NT4"});
            throw ArchiveError(ArchiveErrorKind::Format, tagOffset, "file of the other Windows family");
        }
        const unsigned version = h.version;
        p.header.version = version;
        p.header.legacy = h.legacy;
        p.header.block.Assign(h.block ? std::move(*h.block) : std::vector<std::uint8_t>());
        // Blocks that this file does not hold do not come over from the document read before.
        p.blockA.Reset();
        p.blockB.Reset();

        // 2. Users. Files of the previous version had their permissions coded differently.
        StoredUsers users = ReadStoredUsers(ar, version);
        if (users.defaultPermissions)
            p.users.FindUser(0)->restrictions = ToRestrictions(*users.defaultPermissions, h.legacy);
        for (StoredUser& u : users.users)
            if (!p.users.AppendUser(std::move(u.name), u.index, ToRestrictions(u.permissions, h.legacy)))
                ar.FailFormat("user index out of order");
        if (h.legacy && !s.host.PermissionsNotUsed()) s.prompts.Msg(MbOk, IDP_LEGACY_PERMISSIONS);

        // 3. Block A.
        if (version >= kQvaVersionBlocks) p.blockA.Assign(ReadStoredBlock(ar));

        // 4. Folder section: check it whole, then restore what still exists.
        p.tree.BuildTree();
        p.tree.BeginFolderSection();
        const StoredFolderSection folders = ReadStoredFolderHead(ar, version);
        ArchiveReader treeRecords = ar;
        StoredTreeCheck check{ar, version};
        WalkStoredTree(ar, version, check);
        if (folders.listKind == 1) {
            p.trusted.trustedList.clear();
            p.trusted.trustedInverse = false;
        } else if (folders.listKind == 2) {
            p.trusted.trustedList = folders.list;
            p.trusted.trustedInverse = folders.listOption.value_or(false);
        }
        p.folderBlock.Assign(folders.extraBlock ? *folders.extraBlock : std::vector<std::uint8_t>());
        StoredTreeRestorer restore(treeRecords, version, p.tree, s.findFolder, folders.rootPasswordCode);
        WalkStoredTree(treeRecords, version, restore);
        p.tree.EndFolderSection();

        // 5. Filters and 6. block B.
        if (version >= kQvaVersionBlocks) {
            p.filters.LoadSection(ar, version);
            p.blockB.Assign(ReadStoredBlock(ar));
        } else {
            p.filters.LoadDefaultFilters(false);
        }
    } catch (...) {
        // Nothing of the earlier document or half of this one stays: the next save must not write
        // a mixture of both.
        ResetToNewDocument(p);
        s.host.RestoreIdleStatus();
        throw;
    }
    // Each node read was given its values as it came (for the default entry), and each node
    // added since from its parent's: a walk over the whole tree is only needed for another user.
    if (p.tree.Host().CurrentUser() != 0) p.tree.Propagate(nullptr, 0);
    p.filters.RefreshFilters(0);
    s.host.RestoreIdleStatus();
}

void QvaDocumentContent::Store(ArchiveWriter& ar) {
    WriteQva(ar, parts_, services_.system);
}

void QvaDocumentContent::Load(ArchiveReader& ar) {
    ReadQva(ar, parts_, services_);
}

void QvaDocumentContent::NewContents() {
    ResetToNewDocument(parts_);
}

}  // namespace qv
