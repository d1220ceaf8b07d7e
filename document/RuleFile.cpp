/*
 * Turns the tree, the filters and the trusted list into one user's binary rule file. RuleSnapshot
 * does the work that is the same for all users: it picks the nodes that matter, resolves their
 * names and encodes the masks. RuleFileEncoder then works out one user's effective values and the
 * length of each section in its constructor, and Bytes writes them. Measuring and writing are
 * separate passes that must agree unit for unit, since the buffer is sized from the measured
 * lengths. The snapshot points into the tree and the filters, so both must stay unchanged while it
 * is in use.
 */
#include "document/RuleFile.h"

#include "platform/DriverCase.h"
#include "platform/Paths.h"

namespace qv {

namespace {

// A blank separates too, so a mask that holds one has to be quoted.
bool IsMaskSeparator(char16_t c) {
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ' || c == u',' || c == u';';
}

// A mask list: the number of units that follow, then per mask (length + 1), its units and a 0,
// then a final 0. A list without masks is the single word 0.
void EncodeMaskList(std::u16string_view column, std::vector<std::uint16_t>& out) {
    const std::vector<std::u16string> masks = SplitMasks(column);
    if (masks.empty()) {
        out.push_back(0);
        return;
    }
    // Starts at 1 for the final 0; each mask adds its units, its length word and its 0. For
    // "a.exe;b" that is 1 + 7 + 3 = 11, followed by 6, A.EXE, 0, 2, B, 0, 0.
    std::size_t count = 1;
    for (const auto& m : masks) count += m.size() + 2;
    // A column long enough to overflow the count makes the file too large anyway; the file's own
    // size check refuses it, so the count may be cut here without harm.
    out.push_back(static_cast<std::uint16_t>(count));
    for (const auto& m : masks) {
        out.push_back(static_cast<std::uint16_t>(m.size() + 1));
        out.insert(out.end(), m.begin(), m.end());
        out.push_back(0);
    }
    out.push_back(0);
}

// Takes off one separator at most.
std::u16string StripTrailingSep(std::u16string s) {
    if (!s.empty() && IsSep(s.back())) s.pop_back();
    return s;
}

}  // namespace

// Uppercases first, then cuts. The column a.txt;"my docs\" b gives A.TXT, MY DOCS and B.
std::vector<std::u16string> SplitMasks(std::u16string_view column) {
    const std::u16string text = DriverUppercaseCopy(column);
    std::vector<std::u16string> masks;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        if (IsMaskSeparator(text[i])) {
            ++i;
            continue;
        }
        std::u16string mask;
        // A quote counts only where a mask begins; inside a mask it is an ordinary character, so
        // ab"c d" splits at the blank into AB"C and D".
        if (text[i] == u'"') {
            const std::size_t close = text.find(u'"', i + 1);
            // Without a closing quote the rest of the column, separators included, is one mask.
            if (close == std::u16string::npos) {
                mask = text.substr(i + 1);
                i = n;
            } else {
                mask = text.substr(i + 1, close - i - 1);
                i = close + 1;
            }
        } else {
            std::size_t j = i;
            while (j < n && !IsMaskSeparator(text[j])) ++j;
            mask = text.substr(i, j - i);
            i = j;
        }
        // One trailing backslash goes, and a mask left empty by that, or written as "", is
        // dropped: its length word would otherwise describe nothing.
        if (!mask.empty() && mask.back() == u'\\') mask.pop_back();
        if (!mask.empty()) masks.push_back(std::move(mask));
    }
    return masks;
}

// User 0's permissions are the base and the user's own are laid over them. A user missing from the
// list gets user 0's unchanged; with permissions not used, the result stays as Init leaves it.
QV_RESTRICTIONS RulePermissions(const UserList& users, std::uint16_t user, bool permissionsNotUsed) {
    QV_RESTRICTIONS r;
    r.Init();
    if (permissionsNotUsed) return r;
    if (const UserRecord* d = users.FindUser(0)) r = d->restrictions;
    if (user != 0)
        if (const UserRecord* u = users.FindUser(user)) r.SetMaskedFlags(u->restrictions);
    return r;
}

// Sets table[u] to users[u] for each user number found on a node. Entries set earlier are not
// cleared, and the table grows but does not shrink. The pointers lead into the span, so its
// storage must outlive the table.
void CollectUserRecords(const FolderTree& tree, std::span<const UserRecord> users,
                        std::vector<const UserRecord*>& table) {
    if (!tree.Computer()) return;
    if (table.size() < users.size()) table.resize(users.size(), nullptr);
    std::vector<const FolderNode*> stack{tree.Computer()};
    while (!stack.empty()) {
        const FolderNode& node = *stack.back();
        stack.pop_back();
        // A node may name a user number beyond the list; it is passed over.
        for (const UserAttr& r : node.Item().UserAttrs())
            if (r.user < users.size()) table[r.user] = &users[r.user];
        for (const auto& child : node.Children()) stack.push_back(child.get());
    }
}

// The result is indexed by user number. User 0 needs a file whenever there are users; another user
// needs one for permissions of their own, or for an entry on a node or a filter.
std::vector<bool> UsersNeedingFiles(const UserList& users, const FolderTree& tree,
                                    const FilterList& filters) {
    const std::size_t count = users.UserCount();
    std::vector<bool> need(count, false);
    if (count == 0) return need;
    need[0] = true;
    std::vector<UserRecord> records;
    records.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        records.push_back(users.At(k));
        if (!records.back().restrictions.IsDefault()) need[k] = true;
    }
    std::vector<const UserRecord*> table;
    // Called only once the records are complete, because the table keeps pointers into that
    // vector.
    CollectUserRecords(tree, records, table);
    for (std::size_t k = 0; k < count && k < table.size(); ++k)
        if (table[k]) need[k] = true;
    for (std::size_t f = 0; f < filters.Count(); ++f)
        for (const UserAttr& r : filters.GetFilterRow(f)->item->UserAttrs())
            if (r.user < count) need[r.user] = true;
    return need;
}

bool HoldsRuleOfItsOwn(const FolderItemData& item) {
    return !item.IsDefault() || item.PasswordCode() != 0;
}

// Looks at the value stored on the folder, not the effective one, so a folder that merely inherits
// Hidden does not count.
bool HidesItsListing(const FolderItemData& folder, std::uint16_t user) {
    const std::uint8_t own = folder.GetUserAttrOrDefault(user).visibility;
    return own == VisibilityEmpty || own == VisibilityHidden;
}

bool HiddenFromListing(const FolderItemData& child, std::uint16_t user) {
    return !child.IsDefault() && child.GetUserAttrOrDefault(user).visibility == VisibilityHidden;
}

// ---- RuleSnapshot -----------------------------------------------------------------------------

RuleSnapshot::RuleSnapshot(FolderTree& tree, const FilterList& filters, const TrustedPrograms& trusted) {
    // Without a computer node the snapshot has no nodes, and the encoder then measures no tree and
    // no listing.
    if (const FolderNode* root = tree.Computer()) {
        // Every node in pre-order, children in tree order.
        std::vector<const FolderNode*> order;
        std::vector<std::uint32_t> parent;
        std::vector<std::pair<const FolderNode*, std::uint32_t>> stack{{root, 0}};
        while (!stack.empty()) {
            const auto [node, p] = stack.back();
            stack.pop_back();
            order.push_back(node);
            parent.push_back(p);
            const auto self = static_cast<std::uint32_t>(order.size() - 1);
            const auto& children = node->Children();
            // Pushed in reverse so that they are popped in tree order.
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({it->get(), self});
        }
        // A node can appear in a file when it has values or a password, or such a node below it.
        std::vector<bool> keep(order.size(), false);
        // Going backwards settles each node before its parent is reached, so one sweep carries a
        // mark from a deep folder up to the root.
        for (std::size_t i = order.size(); i-- > 0;) {
            if (HoldsRuleOfItsOwn(order[i]->Item())) keep[i] = true;
            if (keep[i] && i > 0) keep[parent[i]] = true;
        }
        // The root is kept even without rules, since the encoder starts at node 0.
        keep[0] = true;
        std::vector<std::uint32_t> index(order.size(), 0);
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (!keep[i]) continue;
            index[i] = static_cast<std::uint32_t>(nodes_.size());
            Node n;
            n.item = &order[i]->Item();
            if (i > 0) {
                // The parent has its new index already: it comes earlier in pre-order and was kept
                // because this child was. The new numbering thus keeps parents before children,
                // which the encoder's loops rely on.
                n.parent = index[parent[i]];
                ResolveNames(tree, *order[i], n);
            }
            nodes_.push_back(std::move(n));
            if (i > 0) nodes_[index[parent[i]]].children.push_back(index[i]);
        }
    }

    for (std::size_t f = 0; f < filters.Count(); ++f) {
        const FilterRow& row = *filters.GetFilterRow(f);
        Filter out;
        out.item = row.item.get();
        // The order of the columns is part of the format. A column without masks still adds its
        // single 0, so each filter has six lists and a list is known by its position.
        for (FilterColumn c : {ColExceptModules, ColApplyModules, ColExceptFolders, ColApplyFolders,
                               ColExceptFiles, ColApplyFiles})
            EncodeMaskList(row.texts[c], out.masks);
        filters_.push_back(std::move(out));
    }

    if (!trusted.trustedList.empty()) {
        // One unit for the inverse flag, each path with a 0, then a final 0: C:\A alone takes 1 +
        // 4 + 1 + 1 = 7 units. Empty paths are skipped because they would look like the end.
        trusted_.push_back(trusted.trustedInverse ? 1 : 0);
        for (const std::u16string& path : trusted.trustedList) {
            if (path.empty()) continue;
            const std::u16string upper = DriverUppercaseCopy(path);
            trusted_.insert(trusted_.end(), upper.begin(), upper.end());
            trusted_.push_back(0);
        }
        trusted_.push_back(0);
    }
}

// Finds the names a node is written under. When the shell knows a removable, CD or network drive
// by a device or network name, that becomes the name and the drive's own the short name; otherwise
// the drive's own name stays.
void RuleSnapshot::ResolveNames(FolderTree& tree, const FolderNode& node, Node& out) {
    IShellNamespace& shell = tree.Shell();
    const FolderItemData& item = node.Item();
    const std::u16string path = tree.FilePath(node);
    if (item.DriveType() != 0) {
        const std::u16string drive(tree.NodeName(node));
        out.name = drive;
        std::u16string other;
        switch (item.DriveType()) {
            case DriveRemovable:
            case DriveCdRom:
                if (shell.DeviceName(drive, other) && !other.empty()) {
                    out.name = StripTrailingSep(other);
                    out.shortName = drive;
                }
                break;
            case DriveRemote:
                if (shell.UniversalName(path, other) && IsNetworkFolder(other)) {
                    out.name = StripTrailingSep(other);
                    out.shortName = drive;
                }
                break;
            default:
                break;
        }
        out.listPath = path;
    } else {
        out.name = std::u16string(LastComponent(path));
        std::u16string shortPath;
        if (shell.ShortPath(path, shortPath)) {
            const std::u16string shortName(LastComponent(shortPath));
            // Compared in upper case, as both are written that way; an equal short name would only
            // repeat the name.
            if (DriverUppercaseCopy(shortName) != DriverUppercaseCopy(out.name)) out.shortName = shortName;
        }
        // A file gets no list path, which is how Listed leaves it out.
        if (!node.IsFile()) out.listPath = path;
    }
    DriverUppercase(out.name);
    DriverUppercase(out.shortName);
    DriverUppercase(out.listPath);
}

// ---- RuleFileEncoder ----------------------------------------------------------------------------

// Writes units little-endian into the file's buffer.
class RuleFileEncoder::Sink {
public:
    explicit Sink(std::uint8_t* out) : out_(out) {}
    // Keeps the low 16 bits, low byte first. The buffer must have room for each unit put, which
    // Bytes ensures by sizing it from Units().
    void Put(std::size_t unit) {
        out_[2 * pos_] = static_cast<std::uint8_t>(unit);
        out_[2 * pos_ + 1] = static_cast<std::uint8_t>(unit >> 8);
        ++pos_;
    }
    void Put32(std::uint32_t v) {
        Put(v & 0xFFFF);
        Put(v >> 16);
    }
    void Text(std::u16string_view s) {
        for (char16_t c : s) Put(c);
    }
    void Units(const std::vector<std::uint16_t>& units) {
        for (std::uint16_t u : units) Put(u);
    }
    std::size_t Pos() const { return pos_; }

private:
    std::uint8_t* out_;
    std::size_t pos_ = 0;
};

namespace {
// What a folder passes to its contents: an Empty folder hides what lies in it, so a child that is
// Hidden as well does not differ.
std::uint8_t Inherited(std::uint8_t visibility) {
    return visibility == VisibilityEmpty ? static_cast<std::uint8_t>(VisibilityHidden) : visibility;
}
}  // namespace

RuleFileEncoder::RuleFileEncoder(const RuleSnapshot& snapshot, std::uint16_t user,
                                 const QV_RESTRICTIONS& permissions)
    : snapshot_(snapshot), user_(user), permissions_(permissions) {
    const auto& nodes = snapshot_.Nodes();
    const std::size_t n = nodes.size();
    access_.resize(n);
    visibility_.resize(n);
    levelUnits_.assign(n, 0);
    mixed_.assign(n, false);
    // Effective values, parents before children: the computer node receives full access, visible.
    for (std::size_t i = 0; i < n; ++i) {
        AttrPair passed = kRootPassedDown;
        // The parent's index is lower, so its effective pair has been worked out.
        if (i > 0) passed = PassedDown({access_[nodes[i].parent], visibility_[nodes[i].parent]});
        const AttrPair pair = EffectivePair(nodes[i].item->GetUserAttrOrDefault(user_), passed);
        access_[i] = pair.access;
        visibility_[i] = pair.visibility;
    }
    // Level lengths, children before parents.
    for (std::size_t i = n; i-- > 0;) {
        std::size_t entries = 0;
        for (std::uint32_t c : nodes[i].children) {
            // Written and EntryUnits read the child's level length; the backward loop has already
            // settled it.
            if (!Written(c, static_cast<std::uint32_t>(i))) continue;
            entries += EntryUnits(c);
            if (visibility_[c] != Inherited(visibility_[i])) mixed_[i] = true;
        }
        // Three units of head and two closing zeros. One child named A, without short name or
        // level, takes 7 units, so the level is 3 + 7 + 2 = 12. With no child written there is no
        // level at all.
        levelUnits_[i] = entries ? 3 + entries + 2 : 0;
    }
    bool anyFilter = false;
    for (const auto& f : snapshot_.Filters()) {
        if (f.item->GetUserAttrOrDefault(user_).access == 0) continue;
        // Per filter a length, the masks and the access; the closing 0 is added once, after the
        // loop.
        filterUnits_ += 1 + f.masks.size() + 1;
        anyFilter = true;
    }
    if (anyFilter) filterUnits_ += 1;
    if (n > 0) listingUnits_ = MeasureListing(0);
    if (listingUnits_) listingUnits_ += 2;
}

// Decides whether a child gets an entry; measuring and writing both ask it. Values of its own that
// equal what the parent passes down need no entry, unless the child has a password or a level
// below it.
bool RuleFileEncoder::Written(std::uint32_t child, std::uint32_t parent) const {
    const FolderItemData& item = *snapshot_.Nodes()[child].item;
    const bool password = item.PasswordCode() != 0;
    const bool level = levelUnits_[child] != 0;
    if (item.IsDefault() && !password && !level) return false;
    return access_[child] != access_[parent] || visibility_[child] != Inherited(visibility_[parent]) ||
           level || password;
}

// Must match what WriteLevel puts for one entry. A short name adds its text and a 0; without one
// only its length word 0 remains.
std::size_t RuleFileEncoder::EntryUnits(std::uint32_t child) const {
    const auto& node = snapshot_.Nodes()[child];
    const std::size_t s = node.shortName.size();
    return 1 + (s ? s + 1 : 0) + 1 + node.name.size() + 1 + 3 + levelUnits_[child];
}

// A folder is listed when it hides its own listing or when a direct child is hidden by the child's
// own values. The root never is.
bool RuleFileEncoder::Listed(std::uint32_t index) const {
    const auto& node = snapshot_.Nodes()[index];
    if (index == 0 || node.listPath.empty()) return false;
    if (HidesItsListing(*node.item, user_)) return true;
    for (std::uint32_t c : node.children)
        if (HiddenFromListing(*snapshot_.Nodes()[c].item, user_)) return true;
    return false;
}

std::size_t RuleFileEncoder::MeasureListing(std::uint32_t index) const {
    std::size_t units = 0;
    for (std::uint32_t c : snapshot_.Nodes()[index].children) units += MeasureListing(c);
    if (Listed(index)) units += snapshot_.Nodes()[index].listPath.size() + 1;
    return units;
}

// The last unit is the end marker.
std::size_t RuleFileEncoder::Units() const {
    return kQvdHeaderUnits + TreeUnits() + FilterUnits() + TrustedUnits() + ListingUnits() + 1;
}

void RuleFileEncoder::WriteLevel(Sink& out, std::uint32_t index) const {
    const auto& nodes = snapshot_.Nodes();
    out.Put(mixed_[index] ? 1 : 0);
    out.Put(access_[index]);
    out.Put(Inherited(visibility_[index]));
    for (std::uint32_t c : nodes[index].children) {
        if (!Written(c, index)) continue;
        const auto& node = nodes[c];
        out.Put(node.shortName.size());
        if (!node.shortName.empty()) {
            out.Text(node.shortName);
            out.Put(0);
        }
        out.Put(node.name.size());
        out.Text(node.name);
        out.Put(0);
        out.Put(access_[c]);
        // The visibility and the flag bits share one unit.
        std::uint16_t flags = visibility_[c];
        if (node.item->PasswordCode() != 0) flags |= kQvdFlagPassword;
        if (node.item->LockOption()) flags |= kQvdFlagLockOption;
        out.Put(flags);
        out.Put(levelUnits_[c]);
        if (levelUnits_[c]) WriteLevel(out, c);
    }
    // These stand where the next entry's two name lengths would, and so end the level.
    out.Put(0);
    out.Put(0);
}

void RuleFileEncoder::WriteListing(Sink& out, std::uint32_t index) const {
    for (std::uint32_t c : snapshot_.Nodes()[index].children) WriteListing(out, c);
    if (Listed(index)) {
        out.Text(snapshot_.Nodes()[index].listPath);
        out.Put(0);
    }
}

std::vector<std::uint8_t> RuleFileEncoder::Bytes() const {
    // The section lengths go out as 16-bit units, which Put would cut, so this is asked before
    // anything is built. An empty result means there is no file to write.
    if (!Fits()) return {};
    const std::size_t total = Units();
    std::vector<std::uint8_t> bytes(total * 2);
    Sink out(bytes.data());
    const std::size_t f = TreeUnits(), r = FilterUnits(), t = TrustedUnits(), l = ListingUnits();
    out.Put32(kQvdMagic);
    out.Put32(kQvdFormatVersion);
    out.Put(f);
    out.Put(r);
    out.Put(t);
    out.Put(l);
    out.Put(0);
    // The position of the end marker in units, one less than Units().
    out.Put(kQvdHeaderUnits + f + r + t + l);
    for (std::uint32_t w : permissions_.words) out.Put32(w);
    if (f) WriteLevel(out, 0);
    if (r) {
        for (const auto& flt : snapshot_.Filters()) {
            const std::uint8_t access = flt.item->GetUserAttrOrDefault(user_).access;
            // Has to skip the same filters as the constructor did when it measured them.
            if (access == 0) continue;
            out.Put(flt.masks.size() + 1);
            out.Units(flt.masks);
            out.Put(access);
        }
        out.Put(0);
    }
    // Encoded with its closing zeros by the snapshot, so nothing is added here.
    out.Units(snapshot_.Trusted());
    if (l) {
        WriteListing(out, 0);
        out.Put(0);
        out.Put(0);
    }
    out.Put(kQvdEndMarker);
    return bytes;
}

}  // namespace qv
