#include "document/QvaDocument.h"

#include <stdexcept>
#include <unordered_set>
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

// IsConfigured for every node at once: a node is configured by itself or by a configured child.
std::unordered_set<const FolderNode*> ConfiguredNodes(const FolderNode& root) {
    std::vector<const FolderNode*> order{&root};
    for (std::size_t i = 0; i < order.size(); ++i)
        for (const auto& c : order[i]->Children()) order.push_back(c.get());
    std::unordered_set<const FolderNode*> configured;
    configured.reserve(order.size());
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const FolderNode* n = *it;
        if (SelfConfigured(*n)) configured.insert(n);
        if (configured.count(n) && n->Parent()) configured.insert(n->Parent());
    }
    return configured;
}

class TreeWriter {
public:
    static constexpr std::size_t kRecordBytesGuess = 64;

    TreeWriter(ArchiveWriter& ar, const FolderTree& tree) : ar_(ar), tree_(tree) {}

    void Write() {
        const FolderNode* root = tree_.Computer();
        if (!root) {
            ar_.String(u":");
            return;
        }
        configured_ = ConfiguredNodes(*root);
        if (!configured_.count(root)) {
            ar_.String(u":");
            return;
        }
        // A record is a name, its kind and an item: some tens of bytes each.
        ar_.Reserve(configured_.size() * kRecordBytesGuess);
        Record(*root);
        // The root's children are always bracketed, also when the tree holds none: the reader
        // requires "\" after the root's record.
        ar_.String(u"\\");
        Children(*root);
        ar_.String(u"/");
        ar_.String(u":");
    }

private:
    void Record(const FolderNode& node) {
        ar_.String(tree_.NodeName(node));
        ar_.Int32(node.IsFile() ? 1 : 0);
        node.Item().Store(ar_);
    }
    // Tree depth is bounded by the namespace's paths, so recursion stays shallow.
    void Children(const FolderNode& node) {
        for (const auto& c : node.Children()) {
            if (!configured_.count(c.get())) continue;
            Record(*c);
            if (!c->Children().empty()) {
                ar_.String(u"\\");
                Children(*c);
                ar_.String(u"/");
            }
        }
    }

    ArchiveWriter& ar_;
    const FolderTree& tree_;
    std::unordered_set<const FolderNode*> configured_;
};

void LoadStoredItem(AttrItemData& item, const StoredItem& stored, const ArchiveReader& file,
                    unsigned version) {
    // The record was read and checked already; the item reads its own bytes again.
    ArchiveReader record(file.Data() + stored.offset, stored.size);
    item.Load(record, version);
}

void ApplyTree(ArchiveReader& ar, const StoredFolderSection& s, unsigned version, FolderTree& tree,
               IFindFolderPrompt& prompt) {
    if (s.nodes.empty()) return;
    FolderNode* root = tree.Computer();
    LoadStoredItem(root->Item(), s.nodes[0].item, ar, version);
    if (s.rootPasswordCode && *s.rootPasswordCode != 0) root->Item().SetPasswordCode(*s.rootPasswordCode);

    struct Frame {
        FolderNode* node;
        std::uint32_t stored;
        std::size_t next;
    };
    std::vector<Frame> open{{root, 0, 0}};
    tree.Expand(*root);
    while (!open.empty()) {
        Frame& f = open.back();
        const StoredNode& parent = s.nodes[f.stored];
        if (f.next == parent.children.size()) {
            tree.Collapse(*f.node);
            open.pop_back();
            continue;
        }
        const std::uint32_t index = parent.children[f.next++];
        const StoredNode& stored = s.nodes[index];
        // A node that is not restored takes its stored children with it, without questions.
        FolderNode* node = tree.RestoreStoredNode(f.node, stored.name, stored.isFile.value_or(false), prompt);
        if (!node) continue;
        LoadStoredItem(node->Item(), stored.item, ar, version);
        if (!stored.children.empty()) {
            tree.Expand(*node);
            open.push_back({node, index, 0});
        }
    }
}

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

        // 4. Folder section: read it whole, then restore what still exists.
        p.tree.BuildTree();
        p.tree.BeginFolderSection();
        const StoredFolderSection folders = ReadStoredFolderSection(ar, version);
        if (folders.listKind == 1) {
            p.trusted.trustedList.clear();
            p.trusted.trustedInverse = false;
        } else if (folders.listKind == 2) {
            p.trusted.trustedList = folders.list;
            p.trusted.trustedInverse = folders.listOption.value_or(false);
        }
        p.folderBlock.Assign(folders.extraBlock ? *folders.extraBlock : std::vector<std::uint8_t>());
        ApplyTree(ar, folders, version, p.tree, s.findFolder);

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
    p.tree.Propagate(nullptr, 0);
    p.filters.RefreshFilters(0);
    s.host.RestoreIdleStatus();
}

void QvaDocumentContent::Store(ArchiveWriter& ar) {
    WriteQva(ar, parts_, services_.system);
    if (afterWrite_) afterWrite_();
}

void QvaDocumentContent::Load(ArchiveReader& ar) {
    ReadQva(ar, parts_, services_);
}

void QvaDocumentContent::ResetBlocks() {
    parts_.header.block.Reset();
    parts_.header.legacy = false;
    parts_.header.version = kQvaVersionCurrent;
    parts_.blockA.Reset();
    parts_.blockB.Reset();
    parts_.folderBlock.Reset();
}

}  // namespace qv
