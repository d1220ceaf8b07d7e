// qvc diff: what changed between two restrictions documents, grouped and in tree order. Both are
// compared as the program holds them once opened: item records as the reader keeps them (pairs of
// zeros dropped, a repeated user's last pair), the permissions of files with the older coding as
// not set, and documents of versions before the filters and blocks saved as the program saves them.
#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <tuple>

#include "base/Text.h"
#include "cli/Commands.h"
#include "cli/Explain.h"
#include "cli/Json.h"
#include "cli/QvcFiles.h"
#include "cli/StoredDocument.h"
#include "dialogs/Permissions.h"
#include "platform/DriverCase.h"
#include "platform/Restrictions.h"
#include "platform/Strings.h"
#include "tree/AttrItemData.h"

namespace qv::cli {

namespace {

// One folder, file or filter record in plain values, copied out of the loaded item so that nothing
// here depends on the document's bytes afterwards. An absent item is passed on as a null pointer,
// which the comparisons treat like an item with nothing set.
struct ViewItem {
    AttrPair defaultAttr;
    std::vector<UserAttr> users;  // as the reader keeps them
    std::size_t reservedBytes = 0;
    std::vector<std::uint8_t> reserved;
    std::uint32_t passwordCode = 0;
    bool lockOption = false;
    bool lockBlockSet = false;  // a byte of the lock block is not 0

    // Decides whether MakeView keeps a node. A file counts even with nothing set on it. A folder
    // needs at least one value, so one stored merely as a step on the way to a deeper path is left
    // out.
    bool Configured(bool isFile) const {
        return isFile || !defaultAttr.IsZero() || !users.empty() || passwordCode != 0 || lockOption ||
               !reserved.empty() || lockBlockSet;
    }
    AttrPair Own(std::uint16_t user) const {
        if (user == 0) return defaultAttr;
        for (const UserAttr& u : users)
            if (u.user == user) return {u.access, u.visibility};
        return {};
    }
};

struct ViewNode {
    std::u16string path;
    bool isFile = false;
    ViewItem item;
};

struct ViewFilter {
    // texts[0] is the name by which Filters matches the two documents. The other seven are
    // compared column by column and have to stay in the order of the keys table there.
    std::array<std::u16string, 8> texts;
    ViewItem item;
};

struct ViewUser {
    std::uint16_t index = 0;
    std::u16string name;
    QV_RESTRICTIONS permissions;
};

// A document as the program holds it once opened.
struct DocView {
    std::u16string tag;
    // A block the document lacks and one of length zero are both held as an empty vector, so going
    // from one to the other is no difference.
    std::vector<std::uint8_t> headerBlock, blockA, blockB, extraBlock;
    std::vector<ViewUser> users;  // Default first
    std::vector<std::u16string> trusted;
    bool inverse = false;
    std::vector<ViewNode> nodes;  // configured ones, in stored order
    std::vector<ViewFilter> filters;

    // Looks up by position in users, which is why Default has to be pushed first. An index past
    // the end still gets a name to match by: with 3 entries, index 7 becomes "#7".
    std::u16string UserName(std::uint16_t index) const {
        if (index < users.size()) return users[index].name;
        return u"#" + FromUtf8(std::to_string(index));
    }
};

// Parses one item again from its stored offset. The bytes, the offset and the version must all
// come from the same parse, because the version decides how the item is read. The folder flag
// picks the record type: nodes, files among them, load as FolderItemData, filters as
// FilterItemData, which leaves the password and lock fields at their defaults.
ViewItem LoadItem(const std::vector<std::uint8_t>& bytes, const StoredItem& stored, unsigned version,
                  bool folder) {
    ArchiveReader ar(bytes);
    ar.Skip(stored.offset);
    ViewItem v;
    if (folder) {
        FolderItemData item;
        item.Load(ar, version);
        v.passwordCode = item.PasswordCode();
        v.lockOption = item.LockOption();
        v.lockBlockSet = !item.LockBlock().IsZero();
        v.defaultAttr = item.GetUserAttr(0);
        v.users.assign(item.UserAttrs().begin(), item.UserAttrs().end());
        v.reserved = item.ReservedBlock().Bytes();
    } else {
        FilterItemData item;
        item.Load(ar, version);
        v.defaultAttr = item.GetUserAttr(0);
        v.users.assign(item.UserAttrs().begin(), item.UserAttrs().end());
        v.reserved = item.ReservedBlock().Bytes();
        const auto& fr = item.FilterReserved().Bytes();
        // The filter's second reserved block is appended to the first, so Blocks reports one size
        // for both: 4 and 6 bytes show as 10.
        v.reserved.insert(v.reserved.end(), fr.begin(), fr.end());
    }
    return v;
}

std::vector<std::uint8_t> OrEmpty(const std::optional<std::vector<std::uint8_t>>& b) {
    return b ? *b : std::vector<std::uint8_t>();
}

// Takes the bytes by value because it may replace them with the saved form. Errors of the parser
// pass through to ReadView, which reports them.
DocView MakeView(std::vector<std::uint8_t> bytes) {
    QvaFile f;
    {
        ArchiveReader ar(bytes);
        f = ParseQvaFile(ar);
    }
    // Older documents are compared as the program saves them (it adds the default filters, the
    // blocks and the newer permission words), and so is a document without a trusted-programs
    // section, which the program opens with the default list.
    if (f.header.version != kQvaVersionCurrent || f.header.legacy || f.folders.listKind == 0) {
        // The stored offsets in f point into bytes, so the two are replaced together: after
        // saving, the new bytes are parsed again before any item is loaded from them.
        StoredDocument doc(bytes, f);
        bytes = doc.Save();
        ArchiveReader ar(bytes);
        f = ParseQvaFile(ar);
    }
    // Read after the possible second parse, so that it is the version of the bytes now held and
    // not that of the file on disk.
    const unsigned v = f.header.version;
    DocView d;
    d.tag = f.header.tag;
    d.headerBlock = OrEmpty(f.header.block);
    d.blockA = OrEmpty(f.blockA);
    d.blockB = OrEmpty(f.blockB);
    d.extraBlock = OrEmpty(f.folders.extraBlock);
    ViewUser def;
    def.name = u"Default";
    // Default's permissions are optional in the document. When they are absent the loop does not
    // run, and the words stay as a new ViewUser has them.
    for (std::size_t i = 0; f.users.defaultPermissions && i < f.users.defaultPermissions->size(); ++i)
        def.permissions.words[i] = (*f.users.defaultPermissions)[i];
    d.users.push_back(def);
    for (const StoredUser& u : f.users.users) {
        ViewUser vu;
        vu.index = u.index;
        vu.name = u.name;
        // Stops at the shorter of the two lists: words the document does not have keep their
        // initial value, and surplus ones are ignored.
        for (std::size_t i = 0; i < u.permissions.size() && i < vu.permissions.words.size(); ++i)
            vu.permissions.words[i] = u.permissions[i];
        d.users.push_back(vu);
    }
    // For another kind of list, inverse stays false and trusted stays empty, so Trusted then
    // compares against an empty list.
    if (f.folders.listKind == 2) {
        d.inverse = f.folders.listOption.value_or(false);
        d.trusted = f.folders.list;
    }
    // One path for each node at the same position. The loop moves each path out, so it can be used
    // once.
    std::vector<std::u16string> paths = StoredNodePaths(f.folders);
    for (std::size_t i = 0; i < f.folders.nodes.size(); ++i) {
        const StoredNode& n = f.folders.nodes[i];
        ViewNode vn;
        vn.path = std::move(paths[i]);
        vn.isFile = n.isFile.value_or(false);
        vn.item = LoadItem(bytes, n.item, v, true);
        // The first node can have its password code stored outside its item, and that one takes
        // precedence. This has to come before the Configured test: a first node whose only setting
        // is this code would otherwise be dropped.
        if (i == 0 && f.folders.rootPasswordCode) vn.item.passwordCode = *f.folders.rootPasswordCode;
        if (vn.item.Configured(vn.isFile)) d.nodes.push_back(std::move(vn));
    }
    for (const StoredFilter& flt : f.filters.value_or(std::vector<StoredFilter>())) {
        ViewFilter vf;
        vf.texts = flt.texts;
        vf.item = LoadItem(bytes, flt.item, v, false);
        d.filters.push_back(std::move(vf));
    }
    return d;
}

// Paths in tree order: by their components, without regard to case.
std::u16string TreeKey(std::u16string_view path) {
    std::u16string key = DriverUppercaseCopy(path);
    // The separator becomes a character lower than those used in names, which keeps a folder's
    // children right behind it. With a plain backslash (0x5C), "C:\A B" would sort between "C:\A"
    // and "C:\A\B", since a space (0x20) is lower.
    std::replace(key.begin(), key.end(), u'\\', u'\x01');
    return key;
}

// A value that is neither of the two named flags reads as "not set".
const char* FlagText(unsigned flag) {
    return flag == PermPermitted ? "permitted" : flag == PermRestricted ? "restricted" : "not set";
}

// Borrows the JSON writer's string form for the text report too, so that both outputs show a value
// in the same notation.
std::string Quoted(std::u16string_view s) {
    JsonWriter j;
    j.Text(s);
    return j.Take();
}

// Collects the differences and writes them as text or JSON.
class DiffReport {
public:
    // Starts the one outer JSON object, which Finish closes. Between the two, each group of
    // differences begins with Section and adds its entries either at once through Line or, when it
    // has details, through Begin, Detail and End.
    explicit DiffReport(bool json) : json_(json) {
        if (json_) {
            j_.BeginObject();
        }
    }

    bool Differ() const { return differ_; }

    // Closes the array of the section before and opens the next, so a section without differences
    // still appears in JSON as an empty array. It must run before the first entry of a group; the
    // text form has no section headings.
    void Section(const char* key) {
        if (!json_) return;
        if (open_) j_.EndArray();
        j_.Key(key);
        j_.BeginArray();
        open_ = true;
    }

    // Matches users by name without regard to case, not by index: Anna at 2 in the old document
    // and ANNA at 3 in the new one is one user, "renumbered". Both maps start at position 1 to
    // leave out Default. Added and renumbered users come in the new document's order, then the
    // removed ones in the old document's.
    void Users(const DocView& a, const DocView& b) {
        Section("users");
        std::map<std::u16string, const ViewUser*> before, after;
        for (std::size_t i = 1; i < a.users.size(); ++i)
            before[DriverUppercaseCopy(a.users[i].name)] = &a.users[i];
        for (std::size_t i = 1; i < b.users.size(); ++i)
            after[DriverUppercaseCopy(b.users[i].name)] = &b.users[i];
        for (const ViewUser& u : b.users) {
            if (u.index == 0) continue;
            const auto it = before.find(DriverUppercaseCopy(u.name));
            if (it == before.end())
                UserLine("added", u.name, std::nullopt, u.index);
            else if (it->second->index != u.index)
                UserLine("renumbered", u.name, it->second->index, u.index);
        }
        for (const ViewUser& u : a.users)
            if (u.index != 0 && !after.count(DriverUppercaseCopy(u.name)))
                UserLine("removed", u.name, u.index, std::nullopt);
    }

    // Compares users found in both documents, Default included. A user on one side alone is
    // skipped, as Users has already reported the addition or removal.
    void Permissions(const DocView& a, const DocView& b) {
        Section("permissions");
        std::map<std::u16string, const ViewUser*> before;
        for (const ViewUser& u : a.users) before[DriverUppercaseCopy(u.name)] = &u;
        CompiledStrings strings;
        for (const ViewUser& u : b.users) {
            const auto it = before.find(DriverUppercaseCopy(u.name));
            if (it == before.end()) continue;
            const QV_RESTRICTIONS& old = it->second->permissions;
            const QV_RESTRICTIONS& now = u.permissions;
            // Equal words give equal flags, so the pages and drive letters need no look.
            if (old.words == now.words) continue;
            for (const PermissionPageSpec& page : PermissionPages())
                for (const PermissionRow& row : page.rows)
                    Flag(u.name, strings.Get(row.stringId), old.GetFlag(page.group, row.mask),
                         now.GetFlag(page.group, row.mask));
            for (const auto& [group, label] : {std::pair{PermGroupDriveBrowse, u"Allow Browsing: "},
                                               std::pair{PermGroupDriveFormat, u"Allow Formatting: "}})
                for (unsigned letter = 0; letter < 26; ++letter) {
                    // Bit 0 stands for drive A and bit 25 for Z, so C has the mask 4 and the row
                    // "Allow Browsing: C:".
                    const std::uint32_t mask = 1u << letter;
                    Flag(u.name, label + std::u16string(1, char16_t(u'A' + letter)) + u":",
                         old.GetFlag(group, mask), now.GetFlag(group, mask));
                }
        }
    }

    // Pairs nodes by sorting both lists into one. Old C:\A and C:\B against new C:\B and C:\D give
    // the entries A, B, B, D: A goes to Node as removed, the two B as a pair to compare, and D as
    // added.
    void Nodes(const DocView& a, const DocView& b) {
        Section("folders");
        // Both documents' nodes sorted by path, the same path of both side by side.
        struct Entry {
            std::u16string key;
            // Points into the DocView's own node list, so neither document may change while the
            // entries are in use.
            const ViewNode* node;
            bool after;
        };
        // With equal paths the old document's entry goes first. Sorting and merging must use this
        // same order, or std::merge does not give a sorted result.
        const auto less = [](const Entry& x, const Entry& y) {
            const int c = x.key.compare(y.key);
            return c < 0 || (c == 0 && !x.after && y.after);
        };
        const auto side = [](const std::vector<ViewNode>& nodes, bool after) {
            std::vector<Entry> out;
            out.reserve(nodes.size());
            for (const ViewNode& n : nodes) out.push_back({TreeKey(n.path), &n, after});
            return out;
        };
        std::vector<Entry> olds = side(a.nodes, false), news = side(b.nodes, true);
        // A document keeps its folders sorted, mostly in this very order: then one merge does.
        for (std::vector<Entry>* v : {&olds, &news})
            if (!std::is_sorted(v->begin(), v->end(), less)) std::sort(v->begin(), v->end(), less);
        std::vector<Entry> entries;
        entries.reserve(olds.size() + news.size());
        // Moves the key strings instead of copying them; olds and news hold nothing usable
        // afterwards.
        std::merge(std::make_move_iterator(olds.begin()), std::make_move_iterator(olds.end()),
                   std::make_move_iterator(news.begin()), std::make_move_iterator(news.end()),
                   std::back_inserter(entries), less);
        for (std::size_t i = 0; i < entries.size();) {
            const ViewNode* before = entries[i].after ? nullptr : entries[i].node;
            const ViewNode* after = entries[i].after ? entries[i].node : nullptr;
            // Takes in the whole run of entries with the same key, then continues behind it.
            // Should one document hold a path more than once, the last entry of the run is the one
            // compared.
            std::size_t j = i + 1;
            for (; j < entries.size() && entries[j].key == entries[i].key; ++j)
                (entries[j].after ? after : before) = entries[j].node;
            Node(a, b, before, after);
            i = j;
        }
    }

    // Filters are matched by their exact name, with case, unlike users and paths. A renamed filter
    // therefore shows as one added and one removed. A removed one is written without details.
    void Filters(const DocView& a, const DocView& b) {
        Section("filters");
        // In the order of ViewFilter::texts: entry c names column c. The comparison starts at 1
        // because the name in column 0 is the same on both sides of a match.
        static const char* const keys[] = {"name",          "applyFiles",   "exceptFiles",   "applyFolders",
                                           "exceptFolders", "applyModules", "exceptModules", "comments"};
        std::map<std::u16string, const ViewFilter*> before, after;
        // emplace keeps the first filter of a name, so with repeated names every later one in the
        // new document is compared with the old document's first.
        for (const ViewFilter& f : a.filters) before.emplace(f.texts[0], &f);
        for (const ViewFilter& f : b.filters) after.emplace(f.texts[0], &f);
        for (const ViewFilter& f : b.filters) {
            const auto it = before.find(f.texts[0]);
            const ViewFilter* old = it == before.end() ? nullptr : it->second;
            Begin(old ? "changed" : "added", "filter", f.texts[0]);
            // items_ is a running total that is not reset between entries, so the difference from
            // the mark tells whether this filter got details: 12 here and 14 at the end means two.
            const std::size_t mark = items_;
            for (std::size_t c = 1; c < f.texts.size(); ++c) {
                const std::u16string was = old ? old->texts[c] : u"";
                if (was == f.texts[c]) continue;
                Detail(
                    [&](JsonWriter& j) {
                        j.Field("column", keys[c]);
                        j.Field("before", was);
                        j.Field("after", f.texts[c]);
                    },
                    std::string(keys[c]) + ": " + Quoted(was) + " -> " + Quoted(f.texts[c]));
            }
            // Visibility is left out for filters: a record that differs in it alone yields no
            // detail.
            UserValues(a, b, old ? &old->item : nullptr, &f.item, false);
            Blocks(old ? &old->item : nullptr, &f.item);
            // An added filter is written even when all its columns are empty; one found in both
            // documents needs at least one detail.
            End(mark != items_ || !old);
        }
        for (const ViewFilter& f : a.filters)
            if (!after.count(f.texts[0])) {
                Begin("removed", "filter", f.texts[0]);
                End(true);
            }
    }

    // Reports a switch in the list's meaning as one line of its own. The programs are still
    // compared as plain entries, so "added" means added to the list, whether the list names
    // trusted or untrusted programs.
    void Trusted(const DocView& a, const DocView& b) {
        Section("trusted");
        if (a.inverse != b.inverse)
            Line(
                [&](JsonWriter& j) {
                    j.Field("change", "inverse");
                    j.FieldBool("before", a.inverse);
                    j.FieldBool("after", b.inverse);
                },
                std::string("trusted programs: the list names the programs that are ") +
                    (a.inverse ? "not trusted" : "trusted") + " -> " +
                    (b.inverse ? "not trusted" : "trusted"));
        // Compares without regard to case and ignores position, so a list that was just reordered
        // gives no lines.
        const auto has = [](const std::vector<std::u16string>& list, const std::u16string& p) {
            return std::any_of(list.begin(), list.end(), [&](const auto& q) { return EqualsNoCase(p, q); });
        };
        for (const auto& p : b.trusted)
            if (!has(a.trusted, p)) Program("added", p);
        for (const auto& p : a.trusted)
            if (!has(b.trusted, p)) Program("removed", p);
    }

    // Blocks are compared byte by byte but reported by size, so a line with the same number twice,
    // such as 16 -> 16, means the content changed and the length did not.
    void HeaderBlocks(const DocView& a, const DocView& b) {
        Section("blocks");
        if (a.tag != b.tag)
            Line(
                [&](JsonWriter& j) {
                    j.Field("block", "tag");
                    j.Field("before", a.tag);
                    j.Field("after", b.tag);
                },
                "tag changed: " + ToUtf8(a.tag) + " -> " + ToUtf8(b.tag));
        // Holds pointers to the blocks, so that the list does not copy them.
        for (const auto& [name, x, y] : {std::tuple{"header block", &a.headerBlock, &b.headerBlock},
                                         std::tuple{"block A", &a.blockA, &b.blockA},
                                         std::tuple{"folder section block", &a.extraBlock, &b.extraBlock},
                                         std::tuple{"block B", &a.blockB, &b.blockB}})
            if (*x != *y) BlockLine(name, x->size(), y->size());
    }

    // Ends the report and hands over the output, so it is called once, after the last section. In
    // text form, documents without differences give an empty string; in JSON they give the empty
    // sections and "same": true.
    std::string Finish() {
        if (!json_) return text_;
        if (open_) j_.EndArray();
        j_.FieldBool("same", !differ_);
        j_.EndObject();
        return j_.Take() + "\n";
    }

private:
    template <class F>
    void Line(F&& fields, const std::string& text) {
        // What goes through Line is a difference by itself and counts at once. The fields callback
        // runs for JSON alone, so it must have no other effect that the text form would miss.
        differ_ = true;
        ++items_;
        if (json_) {
            j_.BeginObject();
            fields(j_);
            j_.EndObject();
        } else {
            text_ += text + "\n";
        }
    }

    // An entry with details below it: written when End says it holds something.
    void Begin(const char* change, const char* kind, const std::u16string& name) {
        // Keeps change and kind as bare pointers, so callers pass string literals. The name is
        // copied, since Node may pass a temporary.
        pending_ = {change, kind, name};
        details_.clear();
        detailText_.clear();
    }
    template <class F>
    void Detail(F&& fields, const std::string& text) {
        // Counts the detail but leaves differ_ alone: whether the entry is written is decided in
        // End.
        ++items_;
        if (json_) {
            // Each detail gets a writer of its own, because j_ must stay untouched until it is
            // known that the entry will be written.
            JsonWriter j;
            j.BeginObject();
            fields(j);
            j.EndObject();
            details_.push_back(j.Take());
        } else {
            detailText_ += "  " + text + "\n";
        }
    }
    // Without write, the collected details are left for the next Begin to clear, and neither the
    // report nor the exit code shows the entry.
    void End(bool write) {
        if (!write) return;
        differ_ = true;
        if (json_) {
            j_.BeginObject();
            j_.Field("change", pending_.change);
            // The kind is compared as text, not by pointer. A filter is identified by "name",
            // while files and folders share "path" and are told apart by isFile.
            j_.Field(pending_.kind == std::string("filter") ? "name" : "path", pending_.name);
            if (pending_.kind != std::string("filter")) {
                j_.FieldBool("isFile", pending_.kind == std::string("file"));
            }
            j_.Key("details");
            // The details are finished JSON objects already, so they go in raw; as text they would
            // be quoted a second time.
            j_.Raw("[" + Join(details_) + "]");
            j_.EndObject();
        } else {
            text_ += std::string(pending_.kind) + " " + pending_.change + ": " + ToUtf8(pending_.name) +
                     "\n" + detailText_;
        }
    }
    static std::string Join(const std::vector<std::string>& parts) {
        std::string s;
        for (const auto& p : parts) s += (s.empty() ? "" : ",") + p;
        return s;
    }

    // At least one of the two indexes must be given: after is read without a check when before is
    // missing. An added user has just after, a removed one just before, a renumbered one both, as
    // in "2 -> 3".
    void UserLine(const char* change, const std::u16string& name, std::optional<std::uint16_t> before,
                  std::optional<std::uint16_t> after) {
        std::string text = std::string("user ") + change + ": " + ToUtf8(name);
        if (before && after)
            text += " " + std::to_string(*before) + " -> " + std::to_string(*after);
        else
            text += " (" + std::to_string(before ? *before : *after) + ")";
        Line(
            [&](JsonWriter& j) {
                j.Field("change", change);
                j.Field("name", name);
                j.Key("before");
                before ? j.Number(*before) : j.Null();
                j.Key("after");
                after ? j.Number(*after) : j.Null();
            },
            text);
    }

    // Called for every row and drive letter; equal flags end here without a line.
    void Flag(const std::u16string& user, const std::u16string& row, unsigned before, unsigned after) {
        if (before == after) return;
        Line(
            [&](JsonWriter& j) {
                j.Field("user", user);
                j.Field("row", row);
                j.Field("before", FlagText(before));
                j.Field("after", FlagText(after));
            },
            "permission of " + ToUtf8(user) + ": " + Quoted(row) + ": " + FlagText(before) + " -> " +
                FlagText(after));
    }

    // Every user's own values that differ, matched by name.
    void UserValues(const DocView& a, const DocView& b, const ViewItem* before, const ViewItem* after,
                    bool visibility) {
        // The same records under the same names hold the same values: most items of two versions
        // of a document, which need no matching by name then.
        if (before && after && before->defaultAttr == after->defaultAttr && before->users == after->users &&
            SameUserNames(a, b))
            return;
        // The first of each pair is the old value, the second the new. A side without a record for
        // the user keeps an empty pair, so a record that was added or removed shows as a change
        // from or to that.
        std::map<std::u16string, std::pair<AttrPair, AttrPair>> values;  // by upper-case name
        std::map<std::u16string, std::u16string> shown;
        const auto collect = [&](const DocView& d, const ViewItem* item, bool second) {
            if (!item) return;
            const auto put = [&](std::uint16_t user, AttrPair p) {
                const std::u16string name = d.UserName(user);
                // Default gets the empty key, which sorts it first and keeps it apart from a user
                // who happens to be called "Default". The other indexes go through the name of
                // their own document, so index 2 in one and 3 in the other meet when both are
                // Anna.
                const std::u16string key = user == 0 ? std::u16string() : DriverUppercaseCopy(name);
                // The first spelling stays, which is the old document's when both have a record
                // and the name differs in case.
                shown.emplace(key, name);
                (second ? values[key].second : values[key].first) = p;
            };
            put(0, item->defaultAttr);
            for (const UserAttr& u : item->users) put(u.user, {u.access, u.visibility});
        };
        collect(a, before, false);
        collect(b, after, true);
        for (const auto& [key, pair] : values) {
            const auto [x, y] = pair;
            if (visibility ? x == y : x.access == y.access) continue;
            const std::u16string& name = shown[key];
            std::string text =
                ToUtf8(name) + ": access " + AccessName(x.access) + " -> " + AccessName(y.access);
            if (visibility)
                text += ", visibility " + std::string(VisibilityName(x.visibility)) + " -> " +
                        VisibilityName(y.visibility);
            Detail(
                [&](JsonWriter& j) {
                    j.Field("user", name);
                    const auto pairAt = [&](const char* side, AttrPair p) {
                        j.Key(side);
                        j.BeginObject();
                        j.Field("access", p.access);
                        if (visibility) j.Field("visibility", p.visibility);
                        j.EndObject();
                    };
                    pairAt("before", x);
                    pairAt("after", y);
                },
                text);
        }
    }

    // Whether every user index names the same user in both documents (worked out once).
    bool SameUserNames(const DocView& a, const DocView& b) {
        // Kept for the whole report, so one DiffReport serves a single pair of documents. The test
        // is stricter than matching by name: a different order or letter case gives false, which
        // merely sends UserValues the longer way to the same result.
        if (!sameUserNames_) {
            sameUserNames_ = a.users.size() == b.users.size();
            for (std::size_t i = 0; *sameUserNames_ && i < a.users.size(); ++i)
                sameUserNames_ = a.users[i].index == b.users[i].index && a.users[i].name == b.users[i].name;
        }
        return *sameUserNames_;
    }

    // A missing item counts as one with an empty block. As with the header blocks, the content
    // decides and the sizes are shown.
    void Blocks(const ViewItem* before, const ViewItem* after) {
        const std::vector<std::uint8_t> none;
        const auto& x = before ? before->reserved : none;
        const auto& y = after ? after->reserved : none;
        if (x == y) return;
        Detail(
            [&](JsonWriter& j) {
                j.Field("block", "reserved");
                j.Field("before", static_cast<std::int64_t>(x.size()));
                j.Field("after", static_cast<std::int64_t>(y.size()));
            },
            "reserved block changed: " + std::to_string(x.size()) + " -> " + std::to_string(y.size()) +
                " bytes");
    }

    // Code 0 means no password lock, and so does a missing item: 0 to another code is "added", the
    // reverse "removed", and two different codes "changed". The codes themselves stay out of the
    // report.
    void Lock(const ViewItem* before, const ViewItem* after) {
        const std::uint32_t x = before ? before->passwordCode : 0;
        const std::uint32_t y = after ? after->passwordCode : 0;
        const char* change = x == y ? nullptr : x == 0 ? "added" : y == 0 ? "removed" : "changed";
        if (change)
            Detail([&](JsonWriter& j) { j.Field("passwordLock", change); },
                   std::string("password lock ") + change);
        const bool ox = before && before->lockOption, oy = after && after->lockOption;
        if (ox != oy)
            Detail([&](JsonWriter& j) { j.FieldBool("lockOption", oy); },
                   std::string("lock option ") + (oy ? "on" : "off"));
    }

    // Compares one path, with null for the side that lacks it. UserValues, Lock and Blocks take
    // that null as nothing set, so an added or removed node lists its values against empty ones.
    void Node(const DocView& a, const DocView& b, const ViewNode* before, const ViewNode* after) {
        const ViewNode* shown = after ? after : before;
        if (!shown) return;
        const ViewNode& n = *shown;
        const char* change = !before ? "added" : !after ? "removed" : "changed";
        // An empty path is the root above the drives and is shown as "(computer)". The kind and
        // the spelling of the path come from the new document if it has the node.
        Begin(change, n.isFile ? "file" : "folder", n.path.empty() ? u"(computer)" : n.path);
        const std::size_t mark = items_;
        if (before && after && before->isFile != after->isFile)
            Detail([&](JsonWriter& j) { j.FieldBool("isFile", after->isFile); },
                   std::string("kind ") + (before->isFile ? "file" : "folder") + " -> " +
                       (after->isFile ? "file" : "folder"));
        UserValues(a, b, before ? &before->item : nullptr, after ? &after->item : nullptr, true);
        Lock(before ? &before->item : nullptr, after ? &after->item : nullptr);
        Blocks(before ? &before->item : nullptr, after ? &after->item : nullptr);
        End(items_ != mark);
    }

    void Program(const char* change, const std::u16string& path) {
        Line(
            [&](JsonWriter& j) {
                j.Field("change", change);
                j.Field("program", path);
            },
            std::string("trusted program ") + change + ": " + ToUtf8(path));
    }

    void BlockLine(const char* name, std::size_t before, std::size_t after) {
        Line(
            [&](JsonWriter& j) {
                j.Field("block", name);
                j.Field("before", static_cast<std::int64_t>(before));
                j.Field("after", static_cast<std::int64_t>(after));
            },
            std::string(name) + " changed: " + std::to_string(before) + " -> " + std::to_string(after) +
                " bytes");
    }

    struct Pending {
        const char* change = "";
        const char* kind = "";
        std::u16string name;
    };

    // Fixed for the life of the report: exactly one of j_ and text_ receives the output.
    bool json_;
    JsonWriter j_;
    bool open_ = false;
    std::string text_;
    bool differ_ = false;
    std::size_t items_ = 0;
    // Empty until SameUserNames is first asked.
    std::optional<bool> sameUserNames_;
    Pending pending_;
    std::vector<std::string> details_;
    std::string detailText_;
};

// The document at `file` as the program holds it; false with one line on `err`.
bool ReadView(const std::string& file, DocView& out, std::ostream& err) {
    std::vector<std::uint8_t> bytes;
    // Nothing is added to err here, since ReadHostFile gets the stream to report its own failure.
    if (!ReadHostFile(PathFromUtf8(file), bytes, err)) return false;
    try {
        // out is assigned after the whole document has been read, so a failure leaves it as it
        // was.
        out = MakeView(std::move(bytes));
    } catch (const ArchiveError& e) {
        err << "qvc: " << file << ": " << e.what() << " at byte " << e.Offset() << "\n";
        return false;
    }
    return true;
}

}  // namespace

int Diff(const DiffOptions& o, std::ostream& out, std::ostream& err) {
    // The old file is read first, and if that fails the new one is not tried, so there is one
    // error line and nothing on out.
    DocView a, b;
    // An unreadable file is trouble, as diff has it: exit 2.
    if (!ReadView(o.oldFile, a, err) || !ReadView(o.newFile, b, err)) return kExitUsage;
    // The order of these calls is the order of the sections in the output. Users comes before
    // Permissions, which passes over users found on one side alone.
    DiffReport r(o.json);
    r.Users(a, b);
    r.Permissions(a, b);
    r.Nodes(a, b);
    r.Filters(a, b);
    r.Trusted(a, b);
    r.HeaderBlocks(a, b);
    out << r.Finish();
    // Asked after all sections have run, as each of them can still turn the answer to "differ".
    return r.Differ() ? kExitFailed : kExitOk;
}

}  // namespace qv::cli
