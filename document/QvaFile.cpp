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
    const unsigned high = ar.Byte();
    const unsigned low = ar.Byte();
    h.version = high * 256 + low;
    if (h.version >= kQvaVersionHeaderBlock) h.block = ReadStoredBlock(ar);
    return h;
}

std::vector<std::uint32_t> ReadStoredPermissions(ArchiveReader& ar, unsigned version) {
    const std::size_t count = version >= kQvaVersionBlocks ? 10 : 4;
    std::vector<std::uint32_t> words(count);
    for (auto& w : words) w = ar.Dword();
    if (version >= kQvaVersionBlocks) {
        const std::uint32_t length = ar.Dword();
        ar.Skip(length);
    }
    return words;
}

std::u16string ReadStoredName(ArchiveReader& ar) {
    const std::size_t offset = ar.Offset();
    std::u16string s = ar.String();
    if (s.find(u'\0') != std::u16string::npos)
        throw ArchiveError(ArchiveErrorKind::Format, offset, "a name holding U+0000");
    return s;
}

StoredUsers ReadStoredUsers(ArchiveReader& ar, unsigned version) {
    StoredUsers s;
    if (version >= kQvaVersionUser0Permissions) s.defaultPermissions = ReadStoredPermissions(ar, version);
    const std::uint16_t count = ar.Word();
    for (std::uint16_t k = 1; k <= count && k != 0; ++k) {
        StoredUser u;
        u.name = ReadStoredName(ar);
        const std::size_t indexOffset = ar.Offset();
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
        item.filterReserved = ReadStoredBlock(ar);
    }
    item.size = ar.Offset() - item.offset;
    return item;
}

namespace {

bool IsOpen(const std::u16string& s) {
    return s == u"\\";
}
bool IsClose(const std::u16string& s) {
    return s == u"/";
}

StoredNode ReadNodeRecord(ArchiveReader& ar, unsigned version, std::u16string name) {
    StoredNode node;
    node.name = std::move(name);
    if (version >= kQvaVersionBlocks) node.isFile = ar.Dword() != 0;
    node.item = ReadStoredItem(ar, version, StoredItemKind::Folder);
    return node;
}

// The tree records, without recursion: `open` holds the nodes whose children are being read.
void ReadTree(ArchiveReader& ar, unsigned version, std::vector<StoredNode>& nodes) {
    std::u16string name = ReadStoredName(ar);
    if (name == u":") return;
    nodes.push_back(ReadNodeRecord(ar, version, std::move(name)));
    const std::size_t bracketOffset = ar.Offset();
    if (!IsOpen(ar.String()))
        throw ArchiveError(ArchiveErrorKind::Format, bracketOffset, "no \"\\\" after the root record");

    std::vector<std::uint32_t> open{0};
    constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    std::uint32_t last = kNone;  // the record read last at the current level
    while (!open.empty()) {
        const std::size_t offset = ar.Offset();
        std::u16string s = ReadStoredName(ar);
        if (IsClose(s)) {
            last = open.back();
            open.pop_back();
        } else if (IsOpen(s)) {
            if (last == kNone)
                throw ArchiveError(ArchiveErrorKind::Format, offset, "\"\\\" without a record before it");
            if (open.size() >= kMaxStoredTreeDepth)
                throw ArchiveError(ArchiveErrorKind::Format, offset, "folder records nested too deeply");
            open.push_back(last);
            last = kNone;
        } else {
            const auto index = static_cast<std::uint32_t>(nodes.size());
            StoredNode node = ReadNodeRecord(ar, version, std::move(s));
            nodes.push_back(std::move(node));
            nodes[open.back()].children.push_back(index);
            last = index;
        }
    }
    ar.String();  // the end marker ":", not checked
}

}  // namespace

StoredFolderSection ReadStoredFolderSection(ArchiveReader& ar, unsigned version) {
    StoredFolderSection s;
    if (version < kQvaVersionBlocks) s.rootPasswordCode = ar.Dword();
    const std::size_t kindOffset = ar.Offset();
    s.listKind = ar.Int32();
    if (s.listKind < 0 || s.listKind > 2)
        throw ArchiveError(ArchiveErrorKind::Format, kindOffset, "unknown trusted-programs list kind");
    if (s.listKind == 2) {
        if (version >= kQvaVersionBlocks) s.listOption = ar.Dword() != 0;
        for (std::u16string path = ReadStoredName(ar); !path.empty(); path = ReadStoredName(ar))
            s.list.push_back(std::move(path));
    }
    if (s.listKind != 0) s.extraBlock = ReadStoredBlock(ar);
    ReadTree(ar, version, s.nodes);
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

}  // namespace qv
