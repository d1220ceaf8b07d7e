// qvc import: a restrictions document from the JSON that `qvc dump` prints (docs/qva-dump.schema.json).
// A document of the version the program writes comes out byte for byte as it was dumped; one of an
// older version (or with the legacy tag) as the program saves it once opened. What the reader
// would refuse is refused here, by JSON path and line; nothing is written then.
#include <span>
#include <string_view>

#include "base/Text.h"
#include "cli/Commands.h"
#include "cli/JsonReader.h"
#include "cli/QvcFiles.h"
#include "cli/StoredDocument.h"
#include "document/QvaFile.h"

namespace qv::cli {

namespace {

// Held in 64 bits so that a number is range-checked before it is narrowed: 4294967295 passes and
// 4294967296 does not.
constexpr std::int64_t kMaxDword = 0xFFFFFFFFll;

// The members of one object, each at most once, unknown ones refused. `known` outlives it.
class Members {
public:
    // Constructing this already enters the object, so it must be created exactly where the reader
    // is about to meet one.
    Members(JsonReader& r, std::span<const char* const> known) : r_(r), known_(known) { r_.BeginObject(); }

    // The next member's key, or false at the end of the object.
    bool Next(std::string& key) {
        if (!r_.NextMember(key)) return false;
        // A key's position in `known_` is also its bit in `seen_`, which limits a list to 32 keys.
        // The longest one here has 13.
        std::size_t i = 0;
        while (i < known_.size() && key != known_[i]) ++i;
        if (i == known_.size()) r_.Fail("unknown key");
        // The callers count on this: a second "users" or "children" would otherwise add to the
        // entries of the first.
        if (seen_ & (1u << i)) r_.Fail("a key given twice");
        seen_ |= 1u << i;
        return true;
    }
    // Also answers false for a key that is not in the list, so a misspelled name in a check would
    // look like a missing member.
    bool Seen(std::string_view key) const {
        for (std::size_t i = 0; i < known_.size(); ++i)
            if (key == known_[i]) return (seen_ & (1u << i)) != 0;
        return false;
    }

private:
    JsonReader& r_;
    std::span<const char* const> known_;
    std::uint32_t seen_ = 0;
};

constexpr const char* kDocumentKeys[] = {
    "kind",    "tag",        "version", "legacy",  "headerBlock", "users", "blockA", "rootPasswordCode",
    "trusted", "extraBlock", "tree",    "filters", "blockB"};
constexpr const char* kUserKeys[] = {"index", "name", "permissions"};
constexpr const char* kTrustedKeys[] = {"kind", "inverse", "list"};
constexpr const char* kItemKeys[] = {"default", "users", "reserved", "passwordCode", "lockBlock"};
constexpr const char* kNodeKeys[] = {"name", "isFile", "item", "children", "childrenBracketed"};
// The first eight entries double as indexes into a filter's texts, 0 for the name and 7 for the
// comments. Reordering them would put texts in the wrong column.
constexpr const char* kFilterKeys[] = {"name",          "applyFiles",    "exceptFiles",   "applyFolders",
                                       "exceptFolders", "applyModules",  "exceptModules", "comments",
                                       "item",          "filterReserved"};

// Turns the JSON into the stored structures in a single pass, one method per kind of object. What
// may appear, and how long some parts are, depends on `version_`, so it has to be known before any
// of the nested readers run.
class Importer {
public:
    explicit Importer(JsonReader& r) : r_(r) {}

    QvaFile Document() {
        QvaFile f;
        Members m(r_, kDocumentKeys);
        std::string key;
        bool legacy = false;
        // The version decides what the other members may hold; it comes before them in a dump.
        while (m.Next(key)) {
            if (key == "kind") {
                if (r_.String() != u"qva") r_.Fail("import reads restrictions documents only (kind \"qva\")");
            } else if (key == "tag") {
                f.header.tag = r_.String();
                if (f.header.tag != kQvaTagNT && f.header.tag != kQvaTag9x && f.header.tag != kQvaTagLegacy)
                    r_.Fail("not a restrictions file's tag (QVNT, QV9X or Quorvane)");
            } else if (key == "version") {
                // A key cannot come twice, so the version stays fixed once it is read and Blocks()
                // gives the same answer for the rest of the document.
                version_ = static_cast<unsigned>(r_.Integer(0, 0xFFFF));
                f.header.version = version_;
            } else if (key == "legacy") {
                legacy = r_.Bool();
            } else {
                // Only "kind", "tag" and "legacy" may come before the version. Any other member
                // would be judged by the initial `version_` instead of the document's own.
                if (!m.Seen("version")) r_.Fail("\"version\" must come first");
                Member(f, key);
            }
        }
        if (!m.Seen("tag")) r_.Fail("\"tag\" is missing");
        if (!m.Seen("version")) r_.Fail("\"version\" is missing");
        if (!m.Seen("users")) r_.Fail("\"users\" is missing");
        if (!m.Seen("trusted")) r_.Fail("\"trusted\" is missing");
        if (!m.Seen("tree")) r_.Fail("\"tree\" is missing");
        // The tag alone decides this. The JSON member is merely compared with it, and may be left
        // out.
        f.header.legacy = f.header.tag == kQvaTagLegacy;
        if (m.Seen("legacy") && legacy != f.header.legacy)
            r_.Fail("\"legacy\" is true exactly for the tag \"Quorvane\"");
        // The blocks the version holds, empty unless given.
        const auto need = [](std::optional<std::vector<std::uint8_t>>& b, bool held) {
            // Fills in a block the layout needs but the JSON left out; one that was given is kept.
            if (held && !b) b.emplace();
        };
        need(f.header.block, version_ >= kQvaVersionHeaderBlock);
        need(f.blockA, Blocks());
        need(f.blockB, Blocks());
        // This block depends on the list kind and not on the version. It is settled after the loop
        // because "extraBlock" may come before "trusted".
        need(f.folders.extraBlock, f.folders.listKind != 0);
        if (Blocks() && !f.filters) f.filters.emplace();
        // Default's permission words may be omitted, in which case they become zeros, 10 or 4 of
        // them to suit the layout.
        if (version_ >= kQvaVersionUser0Permissions && !f.users.defaultPermissions)
            f.users.defaultPermissions.emplace(Blocks() ? 10 : 4, 0);
        return f;
    }

private:
    // The dividing point between the two layouts. It decides the number of permission words, where
    // password codes are stored, and whether filters, file marks and the extra item fields exist.
    bool Blocks() const { return version_ >= kQvaVersionBlocks; }

    // A member the version may not hold is refused.
    void Held(bool held) {
        if (!held) r_.Fail("not held by a document of version " + std::to_string(version_));
    }

    // Takes the members that depend on the version. The chain needs no final else, because Members
    // has already refused names outside kDocumentKeys.
    void Member(QvaFile& f, const std::string& key) {
        if (key == "headerBlock") {
            Held(version_ >= kQvaVersionHeaderBlock);
            f.header.block = r_.Hex();
        } else if (key == "users") {
            Users(f.users);
        } else if (key == "blockA" || key == "blockB") {
            Held(Blocks());
            (key == "blockA" ? f.blockA : f.blockB) = r_.Hex();
        } else if (key == "rootPasswordCode") {
            // Only the older layout has one password code for the root. The newer one stores a
            // code in each folder's item.
            Held(!Blocks());
            f.folders.rootPasswordCode = static_cast<std::uint32_t>(r_.Integer(0, kMaxDword));
        } else if (key == "trusted") {
            Trusted(f.folders);
        } else if (key == "extraBlock") {
            f.folders.extraBlock = r_.Hex();
        } else if (key == "tree") {
            // A null tree leaves the node list empty, yet the member counts as seen and so meets
            // the requirement in Document. Otherwise the root becomes node 0.
            if (!r_.Null()) Node(f.folders, 0);
        } else if (key == "filters") {
            Held(Blocks());
            // Created before the elements are read, so that an empty array gives an empty list and
            // not an absent one.
            f.filters.emplace();
            r_.BeginArray();
            while (r_.NextElement()) f.filters->push_back(Filter());
        }
    }

    std::vector<std::uint32_t> Words() {
        std::vector<std::uint32_t> words;
        r_.BeginArray();
        while (r_.NextElement()) words.push_back(static_cast<std::uint32_t>(r_.Integer(0, kMaxDword)));
        // Checked after the whole array has been read, so too few words and too many are refused
        // alike.
        if (words.size() != (Blocks() ? 10u : 4u))
            r_.Fail(std::string("a document of this version holds ") + (Blocks() ? "10" : "4") +
                    " permission words");
        return words;
    }

    void Users(StoredUsers& users) {
        r_.BeginArray();
        for (std::size_t position = 0; r_.NextElement(); ++position) {
            // Positions are stored in 16 bits, which allows 65536 entries with Default among them.
            if (position > 0xFFFF) r_.Fail("more users than a document can count");
            Members m(r_, kUserKeys);
            StoredUser u;
            std::optional<std::vector<std::uint32_t>> words;
            std::string key;
            while (m.Next(key)) {
                if (key == "index") {
                    u.index = static_cast<std::uint16_t>(r_.Integer(0, 0xFFFF));
                    if (u.index != position)
                        r_.Fail("the users are numbered by their position, 0 for Default");
                } else if (key == "name") {
                    u.name = Name();
                } else {
                    // Default has permission words only from a certain version on; the other users
                    // may have them in any version.
                    if (position == 0) Held(version_ >= kQvaVersionUser0Permissions);
                    words = Words();
                }
            }
            if (!m.Seen("index") || !m.Seen("name")) r_.Fail("a user needs \"index\" and \"name\"");
            if (position == 0) {
                if (u.name != u"Default") r_.Fail("the first user is Default");
                // Stays unset when the JSON gives no words, and Document then decides whether the
                // version needs zeros. Default is not added to `users.users`, so user 3 is found
                // there at index 2.
                users.defaultPermissions = words;
                continue;
            }
            u.permissions = words ? *words : std::vector<std::uint32_t>(Blocks() ? 10 : 4, 0);
            users.users.push_back(std::move(u));
        }
    }

    // A text that names something: no U+0000, as the reader has it.
    std::u16string Name() {
        std::u16string s = r_.String();
        if (s.find(u'\0') != std::u16string::npos) r_.Fail("a name holding U+0000");
        return s;
    }

    void Trusted(StoredFolderSection& s) {
        Members m(r_, kTrustedKeys);
        std::string key;
        while (m.Next(key)) {
            if (key == "kind") {
                s.listKind = static_cast<std::int32_t>(r_.Integer(0, 2));
            } else if (key == "inverse") {
                s.listOption = r_.Bool();
            } else {
                r_.BeginArray();
                while (r_.NextElement()) {
                    s.list.push_back(Name());
                    if (s.list.back().empty()) r_.Fail("an empty program would end the list");
                }
            }
        }
        if (!m.Seen("kind")) r_.Fail("\"kind\" is missing");
        // Tested after the loop because "kind" may follow the members that depend on it.
        if ((m.Seen("list") || m.Seen("inverse")) && s.listKind != 2) r_.Fail("only kind 2 holds a list");
        if (m.Seen("inverse") && !Blocks())
            r_.Fail("not held by a document of version " + std::to_string(version_));
        // In the newer layout a kind 2 list always carries the option, so a missing one is stored
        // as false. In the older layout it stays unset.
        if (s.listKind == 2 && Blocks() && !s.listOption) s.listOption = false;
    }

    std::uint8_t Value() { return static_cast<std::uint8_t>(r_.Integer(0, kMaxAttrValue)); }

    // Serves folders and filters with one key list. The password and lock members belong to
    // folders only, so for a filter they are refused as if they were unknown.
    StoredItem Item(StoredItemKind kind) {
        const bool folder = kind == StoredItemKind::Folder;
        Members m(r_, kItemKeys);
        StoredItem item;
        std::string key;
        while (m.Next(key)) {
            if (key == "default") {
                r_.BeginArray();
                std::size_t n = 0;
                for (; r_.NextElement(); ++n) {
                    // Tested before the value is stored, as a third number would otherwise
                    // overwrite the visibility. The test after the loop catches an entry that is
                    // too short.
                    if (n >= 2) r_.Fail("the default entry is [access, visibility]");
                    (n == 0 ? item.defaultAttr.access : item.defaultAttr.visibility) = Value();
                }
                if (n != 2) r_.Fail("the default entry is [access, visibility]");
            } else if (key == "users") {
                r_.BeginArray();
                while (r_.NextElement()) {
                    UserAttr u;
                    r_.BeginArray();
                    std::size_t n = 0;
                    for (; r_.NextElement(); ++n) {
                        // User numbers start at 1 here, since the values of user 0 are given by
                        // "default".
                        if (n == 0)
                            u.user = static_cast<std::uint16_t>(r_.Integer(1, 0xFFFF));
                        else if (n == 1)
                            u.access = Value();
                        else if (n == 2)
                            u.visibility = Value();
                        else
                            r_.Fail("a user's values are [user, access, visibility]");
                    }
                    if (n != 3) r_.Fail("a user's values are [user, access, visibility]");
                    item.users.push_back(u);
                }
            } else if (key == "reserved") {
                Held(Blocks());
                item.reserved = r_.Hex();
            } else if (key == "passwordCode") {
                if (!folder) r_.Fail("unknown key");
                Held(Blocks());
                item.passwordCode = static_cast<std::uint32_t>(r_.Integer(0, kMaxDword));
            } else {
                if (!folder) r_.Fail("unknown key");
                Held(Blocks());
                item.lockBlock = r_.Hex();
            }
        }
        if (!m.Seen("default")) r_.Fail("\"default\" is missing");
        // Fields the layout requires but the JSON omitted get neutral contents: an empty reserved
        // block and, for folders, a zero password code and eight zero bytes of lock block.
        if (Blocks()) {
            if (!item.reserved) item.reserved.emplace();
            if (folder && !item.passwordCode) item.passwordCode = 0;
            if (folder && !item.lockBlock) item.lockBlock.emplace(8, 0);
        }
        return item;
    }

    // Nesting is bounded as the reader bounds it.
    void Node(StoredFolderSection& s, std::size_t depth) {
        // The root has depth 0, and a record exactly at the limit is still accepted. The test
        // comes before anything is added, which also bounds the recursion.
        if (depth > kMaxStoredTreeDepth) r_.Fail("folder records nested too deeply");
        // The node is addressed by index throughout. Reading children appends to the same vector,
        // which may move its contents and would leave a reference dangling.
        const auto index = static_cast<std::uint32_t>(s.nodes.size());
        s.nodes.emplace_back();
        Members m(r_, kNodeKeys);
        std::string key;
        while (m.Next(key)) {
            if (key == "name") {
                s.nodes[index].name = Name();
                // Only a name that is exactly one of these characters is refused, so a drive such
                // as "C:" passes.
                if (s.nodes[index].name == u":" || s.nodes[index].name == u"\\" ||
                    s.nodes[index].name == u"/")
                    r_.Fail("a name the folder records use as a marker");
            } else if (key == "isFile") {
                Held(Blocks());
                s.nodes[index].isFile = r_.Bool();
            } else if (key == "item") {
                s.nodes[index].item = Item(StoredItemKind::Folder);
            } else if (key == "children") {
                r_.BeginArray();
                while (r_.NextElement()) {
                    // The child will be placed at the current end of the list, so its index is
                    // taken before the call. Parents precede their children: a root with children
                    // A and B, where A has one child, is stored as root 0, A 1, A's child 2, B 3,
                    // and the root lists 1 and 3.
                    const auto child = static_cast<std::uint32_t>(s.nodes.size());
                    Node(s, depth + 1);
                    s.nodes[index].children.push_back(child);
                }
            } else {
                s.nodes[index].bracketed = r_.Bool();
            }
        }
        if (!m.Seen("name") || !m.Seen("item")) r_.Fail("a folder record needs \"name\" and \"item\"");
        if (Blocks() && !s.nodes[index].isFile) s.nodes[index].isFile = false;
        // Children force the mark on, whatever the JSON said. The given value matters only for a
        // record without any.
        if (!s.nodes[index].children.empty()) s.nodes[index].bracketed = true;
    }

    StoredFilter Filter() {
        const char* const* keys = kFilterKeys;
        Members m(r_, kFilterKeys);
        StoredFilter flt;
        std::string key;
        while (m.Next(key)) {
            if (key == "item") {
                flt.item = Item(StoredItemKind::Filter);
            } else if (key == "filterReserved") {
                flt.item.filterReserved = r_.Hex();
            } else {
                // Finds the column by the key's position. Only column 7, the comments, may hold
                // U+0000; the others go through Name.
                for (std::size_t c = 0; c < 8; ++c)
                    if (key == keys[c]) flt.texts[c] = c == 7 ? r_.String() : Name();
            }
        }
        // A missing name and an empty one look the same here, and both are refused.
        if (flt.texts[0].empty()) r_.Fail("a filter needs a name");
        if (!m.Seen("item")) r_.Fail("\"item\" is missing");
        // Filled in without asking the version, as filters are read only in the layout that has
        // this block.
        if (!flt.item.filterReserved) flt.item.filterReserved.emplace();
        return flt;
    }

    JsonReader& r_;
    // The initial value is replaced before any member that depends on it is read.
    unsigned version_ = kQvaVersionCurrent;
};

}  // namespace

int Import(const ImportOptions& o, std::ostream& err) {
    std::vector<std::uint8_t> text;
    // The size limit applies before any parsing, and the text must outlive the reader, which works
    // on a view of it.
    if (!ReadHostFile(PathFromUtf8(o.file), text, err, kMaxImportBytes)) return kExitFailed;
    std::vector<std::uint8_t> bytes;
    try {
        JsonReader reader(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
        Importer importer(reader);
        const QvaFile f = importer.Document();
        reader.End();
        MemFile mem;
        ArchiveWriter w(mem);
        WriteQvaFile(w, f);
        bytes = mem.TakeBytes();
        // What the reader refuses beyond single values (the whole file must read back).
        ArchiveReader ar(bytes);
        // Reading the fresh bytes back checks the file as a whole, and the result also decides
        // whether the document has to be converted.
        const QvaFile parsed = ParseQvaFile(ar);
        // A current document keeps the bytes just written. An older or legacy one goes through
        // StoredDocument, and what its Save returns replaces them.
        if (parsed.header.version != kQvaVersionCurrent || parsed.header.legacy) {
            StoredDocument doc(bytes, parsed);
            bytes = doc.Save();
        }
    } catch (const JsonError& e) {
        err << "qvc: " << o.file << ": " << e.what() << "\n";
        return kExitFailed;
    } catch (const ArchiveError& e) {
        // This covers writing, reading back and converting alike: the JSON was well formed, but
        // the document made from it was not accepted.
        err << "qvc: " << o.file << ": the document would not open: " << e.what() << "\n";
        return kExitFailed;
    }
    // Reached only when every step above succeeded, so a refused import never gets as far as the
    // output file.
    return PublishHostFile(PathFromUtf8(o.out), bytes, err) ? kExitOk : kExitFailed;
}

}  // namespace qv::cli
