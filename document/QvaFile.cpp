/*
 * Reads and writes a restrictions file as plain structures, without the model. The functions share
 * only the archive's position, so each has to consume exactly its own bytes and they must run in
 * file order. The header comes first because its version decides which later fields exist. Tree
 * records go through WalkStoredTree, which checks the nesting and calls StoredNodeCollector back
 * to build a flat node list linked by indexes. WriteQvaFile repeats the same version tests, so a
 * change to a reader needs the matching change in the writer and in the skipping path.
 */
#include "document/QvaFile.h"

#include <utility>

namespace qv {

QvaFileHeader ReadQvaHeader(ArchiveReader& ar) {
    QvaFileHeader h;
    const std::size_t tagOffset = ar.Offset();
    h.tag = ar.String();
    if (h.tag == kQvaTagLegacy) {
        h.legacy = true;
    } else if (h.tag != kQvaTagNT && h.tag != kQvaTag9x) {
        throw ArchiveError(ArchiveErrorKind::Format, tagOffset, "not a restrictions file (unknown tag)");
    }
    // The high byte comes first, unlike the archive's words: bytes 6 and 1 give 6 * 256 + 1 =
    // 1537. The two reads stay separate statements because the operands of one expression may be
    // evaluated in either order.
    const unsigned high = ar.Byte();
    const unsigned low = ar.Byte();
    h.version = high * 256 + low;
    if (h.version >= kQvaVersionHeaderBlock) h.block = ReadStoredBlock(ar);
    return h;
}

// Returns 4 words for an older record and does not pad them to 10; WriteStoredPermissions fills
// missing words with zeros.
std::vector<std::uint32_t> ReadStoredPermissions(ArchiveReader& ar, unsigned version) {
    const std::size_t count = version >= kQvaVersionBlocks ? 10 : 4;
    std::vector<std::uint32_t> words(count);
    for (auto& w : words) w = ar.Dword();
    if (version >= kQvaVersionBlocks) {
        const std::uint32_t length = ar.Dword();
        // The block's content is dropped, but its bytes must be passed or the next user's name
        // would be read from inside it.
        ar.Skip(length);
    }
    return words;
}

std::u16string ReadStoredName(ArchiveReader& ar) {
    std::u16string s;
    ReadStoredName(ar, s);
    return s;
}

// The offset is taken before the string, so the error points at its start. The whole string is
// read before the check.
void ReadStoredName(ArchiveReader& ar, std::u16string& out) {
    const std::size_t offset = ar.Offset();
    ar.String(out);
    if (out.find(u'\0') != std::u16string::npos)
        throw ArchiveError(ArchiveErrorKind::Format, offset, "a name holding U+0000");
}

StoredUsers ReadStoredUsers(ArchiveReader& ar, unsigned version) {
    StoredUsers s;
    if (version >= kQvaVersionUser0Permissions) s.defaultPermissions = ReadStoredPermissions(ar, version);
    const std::uint16_t count = ar.Word();
    // With a count of 65535, k <= count holds for every 16-bit k, so the loop ends only when ++k
    // wraps to 0. A count of 0 reads nothing.
    for (std::uint16_t k = 1; k <= count && k != 0; ++k) {
        StoredUser u;
        u.name = ReadStoredName(ar);
        const std::size_t indexOffset = ar.Offset();
        // Insisting on index == k keeps user k at users[k - 1], so the index needs no lookup
        // later.
        u.index = ar.Word();
        if (u.index != k)
            throw ArchiveError(ArchiveErrorKind::Format, indexOffset, "user index out of order");
        u.permissions = ReadStoredPermissions(ar, version);
        s.users.push_back(std::move(u));
    }
    return s;
}

std::vector<std::uint8_t> ReadStoredBlock(ArchiveReader& ar) {
    const std::uint32_t length = ar.Dword();
    return ar.Block(length);
}

StoredItem ReadStoredItem(ArchiveReader& ar, unsigned version, StoredItemKind kind) {
    StoredItem item;
    item.offset = ar.Offset();
    item.defaultAttr.access = ReadAttrValue(ar);
    item.defaultAttr.visibility = ReadAttrValue(ar);
    // The word 0 ends the list, so user 0 cannot occur in it; the default pair read before the
    // loop stands apart.
    for (std::uint16_t user = ar.Word(); user != 0; user = ar.Word()) {
        UserAttr r{user, 0, 0};
        r.access = ReadAttrValue(ar);
        r.visibility = ReadAttrValue(ar);
        item.users.push_back(r);
    }
    if (version >= kQvaVersionBlocks) item.reserved = ReadStoredBlock(ar);
    if (kind == StoredItemKind::Folder) {
        if (version >= kQvaVersionBlocks) {
            item.passwordCode = ar.Dword();
            item.lockBlock = ReadStoredBlock(ar);
        }
    } else {
        // This block has no version test: filters are read only from version 1033, and there every
        // filter has it.
        item.filterReserved = ReadStoredBlock(ar);
    }
    // Offset and size cover the item alone; the record's name and is-a-file word lie before it.
    item.size = ar.Offset() - item.offset;
    return item;
}

// Must take the same bytes as ReadStoredItem for every version and kind. The values go through
// ReadAttrValue instead of Skip, so a value it refuses is refused here too.
void SkipStoredItem(ArchiveReader& ar, unsigned version, StoredItemKind kind) {
    const auto skipBlock = [&ar] { ar.Skip(ar.Dword()); };
    ReadAttrValue(ar);
    ReadAttrValue(ar);
    while (ar.Word() != 0) {
        ReadAttrValue(ar);
        ReadAttrValue(ar);
    }
    if (version >= kQvaVersionBlocks) skipBlock();
    if (kind == StoredItemKind::Folder) {
        if (version >= kQvaVersionBlocks) {
            ar.Dword();
            skipBlock();
        }
    } else {
        skipBlock();
    }
}

namespace {

// Keeps every record with its children, for inspection.
class StoredNodeCollector {
public:
    // Nodes are linked by index, not by pointer, because push_back may move the whole vector. The
    // collector keeps references to the archive and the vector, and both must outlive it.
    StoredNodeCollector(ArchiveReader& ar, unsigned version, std::vector<StoredNode>& nodes,
                        bool items = true)
        : ar_(ar), version_(version), nodes_(nodes), items_(items) {}

    // Appends in file order, so the root is node 0 and a parent's index is below its children's.
    // Taking the name by move is fine, as the walker reads the next string into the same variable.
    void Record(std::u16string& name, std::optional<bool> isFile) {
        StoredNode node;
        node.name = std::move(name);
        node.isFile = isFile;
        if (items_)
            node.item = ReadStoredItem(ar_, version_, StoredItemKind::Folder);
        else
            SkipStoredItem(ar_, version_, StoredItemKind::Folder);
        const auto index = static_cast<std::uint32_t>(nodes_.size());
        nodes_.push_back(std::move(node));
        if (!open_.empty()) nodes_[open_.back()].children.push_back(index);
        last_ = index;
    }
    void Open() {
        // The walker accepts a "\" only after a record or a closed level, so last_ is a real index
        // here.
        open_.push_back(last_);
        nodes_[last_].bracketed = true;
        last_ = kNone;
    }
    void Close() {
        last_ = open_.back();
        open_.pop_back();
    }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    ArchiveReader& ar_;
    unsigned version_;
    std::vector<StoredNode>& nodes_;
    bool items_;                       // keep each record's item, else check it and skip it
    std::vector<std::uint32_t> open_;  // the records whose children are being read
    std::uint32_t last_ = kNone;       // the record read last at the current level
};

}  // namespace

StoredFolderSection ReadStoredFolderHead(ArchiveReader& ar, unsigned version) {
    StoredFolderSection s;
    if (version < kQvaVersionBlocks) s.rootPasswordCode = ar.Dword();
    const std::size_t kindOffset = ar.Offset();
    s.listKind = ar.Int32();
    // The kind decides which fields follow, so reading cannot go on past an unknown one.
    if (s.listKind < 0 || s.listKind > 2)
        throw ArchiveError(ArchiveErrorKind::Format, kindOffset, "unknown trusted-programs list kind");
    if (s.listKind == 2) {
        if (version >= kQvaVersionBlocks) s.listOption = ar.Dword() != 0;
        // The empty string ends the list and is not kept. The path moved into the list is assigned
        // afresh before it is tested again.
        for (std::u16string path = ReadStoredName(ar); !path.empty(); path = ReadStoredName(ar))
            s.list.push_back(std::move(path));
    }
    if (s.listKind != 0) s.extraBlock = ReadStoredBlock(ar);
    return s;
}

StoredFolderSection ReadStoredFolderSection(ArchiveReader& ar, unsigned version) {
    StoredFolderSection s = ReadStoredFolderHead(ar, version);
    StoredNodeCollector collect(ar, version, s.nodes);
    // The result can be ignored: a section without a tree leaves the nodes empty.
    WalkStoredTree(ar, version, collect);
    return s;
}

StoredFolderSection CheckQvaFileForNames(ArchiveReader& ar) {
    const unsigned v = ReadQvaHeader(ar).version;
    ReadStoredUsers(ar, v);
    if (v >= kQvaVersionBlocks) ReadStoredBlock(ar);
    StoredFolderSection s = ReadStoredFolderHead(ar, v);
    StoredNodeCollector collect(ar, v, s.nodes, false);
    WalkStoredTree(ar, v, collect);
    if (v >= kQvaVersionBlocks) {
        // Read only to be checked, so that damage after the tree is still reported.
        ReadStoredFilters(ar, v);
        ReadStoredBlock(ar);
    }
    return s;
}

std::vector<StoredFilter> ReadStoredFilters(ArchiveReader& ar, unsigned version) {
    std::vector<StoredFilter> filters;
    for (std::u16string name = ReadStoredName(ar); !name.empty(); name = ReadStoredName(ar)) {
        StoredFilter f;
        f.texts[0] = std::move(name);
        // The comments (the last text) are free text; the others are a name and masks.
        for (std::size_t c = 1; c < f.texts.size(); ++c)
            f.texts[c] = c + 1 < f.texts.size() ? ReadStoredName(ar) : ar.String();
        f.item = ReadStoredItem(ar, version, StoredItemKind::Filter);
        filters.push_back(std::move(f));
    }
    return filters;
}

QvaFile ParseQvaFile(ArchiveReader& ar) {
    QvaFile f;
    f.header = ReadQvaHeader(ar);
    const unsigned v = f.header.version;
    f.users = ReadStoredUsers(ar, v);
    if (v >= kQvaVersionBlocks) f.blockA = ReadStoredBlock(ar);
    f.folders = ReadStoredFolderSection(ar, v);
    if (v >= kQvaVersionBlocks) {
        f.filters = ReadStoredFilters(ar, v);
        f.blockB = ReadStoredBlock(ar);
    }
    return f;
}

namespace {

// An absent block and an empty one both become the length 0. The size test also keeps an absent
// block from being dereferenced.
void WriteStoredBlock(ArchiveWriter& ar, const std::optional<std::vector<std::uint8_t>>& block) {
    const std::size_t size = block ? block->size() : 0;
    ar.Dword(static_cast<std::uint32_t>(size));
    if (size) ar.Bytes(block->data(), size);
}

// The version, not the vector, sets the number of words: 4 words written at version 1033 are
// followed by six zeros, and 10 words written at 1026 lose the last six.
void WriteStoredPermissions(ArchiveWriter& ar, const std::vector<std::uint32_t>& words, unsigned version) {
    const std::size_t count = version >= kQvaVersionBlocks ? 10 : 4;
    for (std::size_t i = 0; i < count; ++i) ar.Dword(i < words.size() ? words[i] : 0);
    if (version >= kQvaVersionBlocks) ar.Dword(0);  // the record's block, read and dropped
}

void WriteStoredItem(ArchiveWriter& ar, const StoredItem& item, unsigned version, StoredItemKind kind) {
    ar.Byte(item.defaultAttr.access);
    ar.Byte(item.defaultAttr.visibility);
    for (const UserAttr& u : item.users) {
        ar.Word(u.user);
        ar.Byte(u.access);
        ar.Byte(u.visibility);
    }
    ar.Word(0);
    if (version >= kQvaVersionBlocks) WriteStoredBlock(ar, item.reserved);
    if (kind == StoredItemKind::Folder) {
        if (version >= kQvaVersionBlocks) {
            ar.Dword(item.passwordCode.value_or(0));
            WriteStoredBlock(ar, item.lockBlock);
        }
    } else {
        WriteStoredBlock(ar, item.filterReserved);
    }
}

// Nesting is bounded by the reader (kMaxStoredTreeDepth) or by the caller's input, recursion by
// the depth of the tree.
void WriteStoredNode(ArchiveWriter& ar, const StoredFolderSection& s, std::uint32_t index, unsigned version) {
    const StoredNode& n = s.nodes[index];
    ar.String(n.name);
    if (version >= kQvaVersionBlocks) ar.Int32(n.isFile.value_or(false) ? 1 : 0);
    WriteStoredItem(ar, n.item, version, StoredItemKind::Folder);
    // The root is bracketed even when it has no children, because WalkStoredTree refuses a root
    // record without "\" after it.
    if (index == 0 || n.bracketed || !n.children.empty()) {
        ar.String(u"\\");
        for (std::uint32_t c : n.children) WriteStoredNode(ar, s, c, version);
        ar.String(u"/");
    }
}

}  // namespace

// The header's version governs the layout; a value that version has no place for is left out, and
// one it needs but the structure lacks is written as zero or empty.
void WriteQvaFile(ArchiveWriter& ar, const QvaFile& f) {
    const unsigned v = f.header.version;
    ar.String(f.header.tag);
    ar.Byte(static_cast<std::uint8_t>(v / 256));
    ar.Byte(static_cast<std::uint8_t>(v % 256));
    if (v >= kQvaVersionHeaderBlock) WriteStoredBlock(ar, f.header.block);
    if (v >= kQvaVersionUser0Permissions)
        WriteStoredPermissions(ar, f.users.defaultPermissions.value_or(std::vector<std::uint32_t>()), v);
    ar.Word(static_cast<std::uint16_t>(f.users.users.size()));
    for (const StoredUser& u : f.users.users) {
        ar.String(u.name);
        // Written as it stands, while ReadStoredUsers demands 1 to N in order, so the caller must
        // have numbered the users that way.
        ar.Word(u.index);
        WriteStoredPermissions(ar, u.permissions, v);
    }
    if (v >= kQvaVersionBlocks) WriteStoredBlock(ar, f.blockA);
    const StoredFolderSection& s = f.folders;
    if (v < kQvaVersionBlocks) ar.Dword(s.rootPasswordCode.value_or(0));
    ar.Int32(s.listKind);
    if (s.listKind == 2) {
        if (v >= kQvaVersionBlocks) ar.Bool(s.listOption.value_or(false));
        for (const std::u16string& p : s.list) ar.String(p);
        ar.String(u"");
    }
    if (s.listKind != 0) WriteStoredBlock(ar, s.extraBlock);
    if (!s.nodes.empty()) WriteStoredNode(ar, s, 0, v);
    // Closes the tree, or stands alone as the sign that there is none.
    ar.String(u":");
    if (v >= kQvaVersionBlocks) {
        for (const StoredFilter& flt : f.filters.value_or(std::vector<StoredFilter>())) {
            for (const std::u16string& t : flt.texts) ar.String(t);
            WriteStoredItem(ar, flt.item, v, StoredItemKind::Filter);
        }
        // Ends the filters and is written even without any; a filter with an empty name would be
        // taken for this end.
        ar.String(u"");
        WriteStoredBlock(ar, f.blockB);
    }
}

}  // namespace qv
