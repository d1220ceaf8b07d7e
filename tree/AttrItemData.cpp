/*
 * Keeps the access and visibility values of tree items, per user and as a default, and converts
 * them to and from two forms: a flat byte buffer and the archive. User 0 stands for the default
 * pair, so in both forms a zero user number can end the list of records. Buffers are checked
 * completely before anything changes, while archive reading stores pairs as they arrive. Folder
 * items add a password code and a lock block, filter items a further reserved block. The functions
 * at the end compute effective values down the tree and store what an attribute command sets.
 */
#include "tree/AttrItemData.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "base/Archive.h"

namespace qv {
namespace {

void PutWord(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Low byte first, whatever the machine's byte order: 0x12345678 becomes 78 56 34 12. GetDword
// reverses this by starting at the highest byte.
void PutDword(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint16_t GetWord(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t GetDword(const std::uint8_t* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

void FailAttrValue(std::size_t offset) {
    throw ArchiveError(ArchiveErrorKind::Format, offset, "access or visibility value out of range");
}

// ---- AttrItemData -------------------------------------------------------------------------------

void AttrItemData::ResetAll() {
    defaultAttr_ = {};
    userAttrs_.clear();
}

UserAttr* AttrItemData::FindRecord(std::uint16_t user) {
    auto it =
        std::find_if(userAttrs_.begin(), userAttrs_.end(), [&](const UserAttr& r) { return r.user == user; });
    return it == userAttrs_.end() ? nullptr : &*it;
}

const UserAttr* AttrItemData::FindRecord(std::uint16_t user) const {
    return const_cast<AttrItemData*>(this)->FindRecord(user);
}

// Keeps the list free of empty records: a pair of two zeros means the user has nothing of their
// own, so it removes an existing record and adds none. Searching first also keeps each user to one
// record.
void AttrItemData::SetUserAttr(std::uint16_t user, std::uint8_t access, std::uint8_t visibility) {
    if (user == 0) {
        defaultAttr_ = {access, visibility};
        return;
    }
    UserAttr* record = FindRecord(user);
    if (!record) {
        if (access != 0 || visibility != 0) userAttrs_.push_back({user, access, visibility});
        return;
    }
    if (access != 0 || visibility != 0) {
        record->access = access;
        record->visibility = visibility;
    } else {
        // The record's distance from the start of the vector is its index; erasing there keeps the
        // order of the others.
        userAttrs_.erase(userAttrs_.begin() + (record - userAttrs_.data()));
    }
}

AttrPair AttrItemData::GetUserAttr(std::uint16_t user) const {
    if (user == 0) return defaultAttr_;
    const UserAttr* record = FindRecord(user);
    return record ? AttrPair{record->access, record->visibility} : AttrPair{};
}

// Each half falls back on its own. With a default of access 2, visibility 1 and an own pair of 0
// and 3, the result is access 2, visibility 3.
AttrPair AttrItemData::GetUserAttrOrDefault(std::uint16_t user) const {
    AttrPair pair = GetUserAttr(user);
    if (user != 0) {
        if (pair.access == 0) pair.access = defaultAttr_.access;
        if (pair.visibility == 0) pair.visibility = defaultAttr_.visibility;
    }
    return pair;
}

// The new number must be nonzero and not in use by another record, as nothing is checked here: a
// zero would end the written list early, and a second record for one user makes CheckAttrBuffer
// reject the buffer.
void AttrItemData::RenumberUser(std::uint16_t oldUser, std::uint16_t newUser) {
    for (UserAttr& r : userAttrs_)
        if (r.user == oldUser) r.user = newUser;
}

// Layout: two default bytes, four bytes for each record, then a zero word. Two users take 2 + 8 +
// 2 = 12 bytes. The caller must have made sure of the room.
void AttrItemData::WriteAttrBuffer(std::uint8_t* out) const {
    *out++ = defaultAttr_.access;
    *out++ = defaultAttr_.visibility;
    for (const UserAttr& r : userAttrs_) {
        PutWord(out, r.user);
        out[2] = r.access;
        out[3] = r.visibility;
        out += 4;
    }
    PutWord(out, 0);
}

// Returns the number of bytes used, including the closing zero word, or 0 for a malformed buffer.
// Bytes after the end are allowed, which lets a folder append its password code. Empty pairs and
// repeated users are refused because SetUserAttr would never leave such records.
std::size_t AttrItemData::CheckAttrBuffer(std::span<const std::uint8_t> buffer) {
    if (buffer.size() < 2 || !IsValidAttrValue(buffer[0]) || !IsValidAttrValue(buffer[1])) return 0;
    std::size_t pos = 2;
    std::unordered_set<std::uint16_t> seen;
    for (;;) {
        if (buffer.size() < pos + 2) return 0;
        const std::uint16_t user = GetWord(&buffer[pos]);
        pos += 2;
        if (user == 0) return pos;
        if (buffer.size() < pos + 2) return 0;
        if (buffer[pos] == 0 && buffer[pos + 1] == 0) return 0;
        if (!IsValidAttrValue(buffer[pos]) || !IsValidAttrValue(buffer[pos + 1])) return 0;
        if (!seen.insert(user).second) return 0;
        pos += 2;
    }
}

// Appends without checks, so it relies on CheckAttrBuffer having accepted the bytes and on
// ResetAll having emptied the list.
void AttrItemData::ReadAttrBuffer(const std::uint8_t* in) {
    defaultAttr_ = {in[0], in[1]};
    in += 2;
    for (std::uint16_t user; (user = GetWord(in)) != 0; in += 4) userAttrs_.push_back({user, in[2], in[3]});
}

// An empty span asks for the size needed; a span that is too small gets nothing written and
// returns 0.
std::size_t AttrItemData::SaveToBuffer(std::span<std::uint8_t> buffer) const {
    const std::size_t size = AttrBufferSize();
    if (buffer.empty()) return size;
    if (buffer.size() < size) return 0;
    WriteAttrBuffer(buffer.data());
    return size;
}

// An empty buffer clears the item and also returns 0. A malformed one returns 0 too, but leaves
// the item as it was, because the check comes before the reset.
std::size_t AttrItemData::LoadFromBuffer(std::span<const std::uint8_t> buffer) {
    if (buffer.empty()) {
        ResetAll();
        return 0;
    }
    const std::size_t size = CheckAttrBuffer(buffer);
    if (size == 0) return 0;
    ResetAll();
    ReadAttrBuffer(buffer.data());
    return size;
}

void AttrItemData::Load(ArchiveReader& ar, unsigned version) {
    const std::uint8_t access = ReadAttrValue(ar);
    const std::uint8_t visibility = ReadAttrValue(ar);
    SetUserAttr(0, access, visibility);
    // Each pair as SetUserAttr stores it. A record of a few users does exactly that; past
    // kLinearRecords users one look-up a pair in a map keeps a record of thousands of users linear,
    // removed records leaving a gap until the end.
    constexpr std::size_t kLinearRecords = 16;
    std::unordered_map<std::uint16_t, std::size_t> where;
    std::vector<bool> removed;
    bool mapped = false;
    for (std::uint16_t user = ar.Word(); user != 0; user = ar.Word()) {
        const std::uint8_t a = ReadAttrValue(ar);
        const std::uint8_t v = ReadAttrValue(ar);
        if (!mapped) {
            SetUserAttr(user, a, v);
            // The switch comes with the 17th record; from then on the map holds each live user's
            // index in userAttrs_.
            if (userAttrs_.size() > kLinearRecords) {
                mapped = true;
                where.reserve(userAttrs_.size());
                for (std::size_t i = 0; i < userAttrs_.size(); ++i) where.emplace(userAttrs_[i].user, i);
                removed.assign(userAttrs_.size(), false);
            }
            continue;
        }
        // Same outcome as SetUserAttr: a later pair for a user overwrites the earlier one, and a
        // zero pair removes it. A user set again after removal gets a new record at the end.
        const bool set = a != 0 || v != 0;
        const auto it = where.find(user);
        if (it == where.end()) {
            if (!set) continue;
            where.emplace(user, userAttrs_.size());
            userAttrs_.push_back({user, a, v});
            removed.push_back(false);
        } else if (set) {
            userAttrs_[it->second].access = a;
            userAttrs_[it->second].visibility = v;
        } else {
            // Only marked, because erasing now would shift the indexes held in the map.
            removed[it->second] = true;
            where.erase(it);
        }
    }
    if (mapped) {
        // Closes the gaps in one pass, keeping the order; `kept` never passes `i`, so no record is
        // overwritten before it has been moved.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < userAttrs_.size(); ++i)
            if (!removed[i]) userAttrs_[kept++] = userAttrs_[i];
        userAttrs_.resize(kept);
    }
    // Older archives have no such block here, and reading one would take bytes that belong to the
    // next data.
    if (version >= kArchiveVersionItemBlocks) reserved_.Load(ar);
}

void AttrItemData::Store(ArchiveWriter& ar) const {
    ar.Byte(defaultAttr_.access);
    ar.Byte(defaultAttr_.visibility);
    for (const UserAttr& r : userAttrs_) {
        ar.Word(r.user);
        ar.Byte(r.access);
        ar.Byte(r.visibility);
    }
    ar.Word(0);
    reserved_.Store(ar);
}

// ---- FolderItemData -----------------------------------------------------------------------------

FolderItemData::FolderItemData(ShellItemId itemId) : itemId_(itemId) {}

// While zeroLock_ is set, the item has the all-zero block without holding memory for it, and
// lockBlock_ doesn't count. Such items share this one static block, so read the lock block through
// here, not from the member.
const Reserved& FolderItemData::LockBlock() const {
    static const Reserved zero = [] {
        Reserved r;
        r.Alloc(kLockBlockSize);
        return r;
    }();
    return zeroLock_ ? zero : lockBlock_;
}

// The item id and the lock block stay; the buffer form doesn't carry them either.
void FolderItemData::ResetAll() {
    AttrItemData::ResetAll();
    passwordCode_ = 0;
}

// Clearing the id after the release makes a second call do nothing.
void FolderItemData::ReleaseItemId(IShellItemIdReleaser& releaser) {
    if (itemId_.IsNone()) return;
    releaser.Release(itemId_);
    itemId_ = {};
}

std::size_t FolderItemData::SaveToBuffer(std::span<std::uint8_t> buffer) const {
    const std::size_t size = AttrBufferSize() + 4;
    if (buffer.empty()) return size;
    if (buffer.size() < size) return 0;
    WriteAttrBuffer(buffer.data());
    PutDword(buffer.data() + AttrBufferSize(), passwordCode_);
    return size;
}

std::size_t FolderItemData::LoadFromBuffer(std::span<const std::uint8_t> buffer) {
    if (buffer.empty()) {
        ResetAll();
        return 0;
    }
    const std::size_t attrSize = CheckAttrBuffer(buffer);
    // The password code needs four bytes after the attribute part. This is tested before the
    // reset, so a buffer cut short changes nothing.
    if (attrSize == 0 || buffer.size() < attrSize + 4) return 0;
    ResetAll();
    ReadAttrBuffer(buffer.data());
    passwordCode_ = GetDword(buffer.data() + attrSize);
    return attrSize + 4;
}

void FolderItemData::Load(ArchiveReader& ar, unsigned version) {
    AttrItemData::Load(ar, version);
    if (version >= kArchiveVersionItemBlocks) {
        passwordCode_ = ar.Dword();
        // As Reserved::Load reads it; an empty block becomes 8 zero bytes.
        const std::uint32_t length = ar.Dword();
        // A block of another length is kept as it is, so Store writes it back with that length.
        // Length 0 becomes the shared zero block.
        if (length != kLockBlockSize) {
            std::vector<std::uint8_t> block;
            if (length != 0) ar.Block(length, block);
            zeroLock_ = block.empty();
            lockBlock_.Assign(std::move(block));
            return;
        }
        std::uint8_t bytes[kLockBlockSize];
        ar.Bytes(bytes, sizeof bytes);
        // The usual length is read into a local array, so an all-zero block costs no allocation.
        zeroLock_ = std::all_of(std::begin(bytes), std::end(bytes), [](std::uint8_t b) { return b == 0; });
        lockBlock_.Assign(zeroLock_ ? std::vector<std::uint8_t>()
                                    : std::vector<std::uint8_t>(std::begin(bytes), std::end(bytes)));
    }
}

void FolderItemData::Store(ArchiveWriter& ar) const {
    AttrItemData::Store(ar);
    ar.Dword(passwordCode_);
    LockBlock().Store(ar);
}

bool FolderItemData::LockOption() const {
    const Reserved& block = LockBlock();
    return !block.IsEmpty() && (block.Data()[0] & 1) != 0;
}

// Only bit 0 of the first byte changes: switching off turns 0x05 into 0x04. A shared zero block is
// replaced by one of the item's own before the first write; switching off an option that isn't set
// there needs none.
void FolderItemData::SetLockOption(bool on) {
    if (zeroLock_) {
        if (!on) return;
        zeroLock_ = false;
        lockBlock_.Alloc(kLockBlockSize);
    }
    if (lockBlock_.IsEmpty()) lockBlock_.Alloc(kLockBlockSize);
    std::uint8_t& first = lockBlock_.Data()[0];
    first = static_cast<std::uint8_t>(on ? (first | 1u) : (first & ~1u));
}

// ---- FilterItemData -----------------------------------------------------------------------------

void FilterItemData::Load(ArchiveReader& ar, unsigned version) {
    AttrItemData::Load(ar, version);
    // Read for every version, unlike the base class's block, and in the order Store writes them.
    filterReserved_.Load(ar);
}

void FilterItemData::Store(ArchiveWriter& ar) const {
    AttrItemData::Store(ar);
    filterReserved_.Store(ar);
}

// ---- Inheritance and the attribute commands' store -----------------------------------------------

AttrPair PropagateItem(AttrItemData& item, std::uint16_t user, AttrPair passedDown) {
    // The item's own or default pair is combined with what came from above. The return value is
    // meant for the item's children, so a parent has to be handled before them.
    const AttrPair pair = EffectivePair(item.GetUserAttrOrDefault(user), passedDown);
    // Most propagations change nothing on most items: leave their memory clean then.
    if (pair.access != item.EffectiveAccess() || pair.visibility != item.EffectiveVisibility())
        item.SetEffective(pair.access, pair.visibility);
    return PassedDown(pair);
}

// Returns the value really stored, which is 0 when toggling switched it off. It starts from the
// user's own pair, not the one filled from the default, so default values don't get copied into
// the record.
std::uint8_t StoreAttributeValue(AttrItemData& item, std::uint16_t user, AttrKind which, std::uint8_t value,
                                 bool toggling) {
    AttrPair own = item.GetUserAttr(user);
    if (which == AttrKind::Visibility) {
        // Replaced before the toggle comparison, so choosing VisibilityEmpty again on a file that
        // already holds VisibilityHidden switches it off.
        if (item.IsFile() && value == VisibilityEmpty) value = VisibilityHidden;
        if (toggling && value == own.visibility) value = 0;
        own.visibility = value;
    } else {
        if (toggling && value == own.access) value = 0;
        own.access = value;
    }
    item.SetUserAttr(user, own);
    return value;
}

}  // namespace qv
