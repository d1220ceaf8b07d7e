/*
 * Carries out the command line. RunQvc wraps RunCommand, which fills one options struct per
 * command from the arguments and then calls the function of the command that was named. Dump
 * parses a whole file into structs and prints them as JSON. Build opens a document against mounted
 * or real drives, makes the rule files in memory and hands them to Publish, which swaps them into
 * the output folder and can put the old ones back. One table of command texts feeds both the help
 * and the usage errors, and an exception that escapes a command ends as a line on stderr and a
 * failure code.
 */
#include "cli/Qvc.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <span>
#include <system_error>

#include <CLI/CLI.hpp>

#include "base/Text.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "cli/QvcFiles.h"
#include "document/PasswordList.h"
#include "document/QuietHost.h"
#include "document/QvaDocument.h"
#include "document/QvaFile.h"
#include "document/RuleFileBuilder.h"
#include "document/RuleFileReader.h"
#include "platform/Files.h"
#include "platform/HostShellNamespace.h"
#include "platform/MemoryFileSystem.h"
#include "platform/Paths.h"

namespace qv::cli {

namespace fs = std::filesystem;

namespace {

// ---- dump ---------------------------------------------------------------------------------------

void Words(JsonWriter& j, const std::vector<std::uint32_t>& words) {
    j.BeginArray();
    for (auto w : words) j.Number(w);
    j.EndArray();
}

// Serves folders and filters alike. The password code and lock block are left out for a filter
// even if present, and an optional block that is absent gives no key, so a dump keeps absent apart
// from empty. A user's values come as a triple: [3,1,0] is user 3 with access 1 and visibility 0.
void Item(JsonWriter& j, const StoredItem& item, bool folder) {
    j.BeginObject();
    j.Key("default");
    j.Numbers({item.defaultAttr.access, item.defaultAttr.visibility});
    j.Key("users");
    j.BeginArray();
    for (const UserAttr& u : item.users) j.Numbers({u.user, u.access, u.visibility});
    j.EndArray();
    if (item.reserved) {
        j.Key("reserved");
        j.Hex(*item.reserved);
    }
    if (folder && item.passwordCode) {
        j.Key("passwordCode");
        j.Number(*item.passwordCode);
    }
    if (folder && item.lockBlock) {
        j.Key("lockBlock");
        j.Hex(*item.lockBlock);
    }
    j.EndObject();
}

// Nesting is bounded by the reader (kMaxStoredTreeDepth), so recursion stays within the stack.
void Node(JsonWriter& j, const StoredFolderSection& s, std::uint32_t index) {
    const StoredNode& n = s.nodes[index];
    j.BeginObject();
    j.Key("name");
    j.Text(n.name);
    if (n.isFile) {
        j.Key("isFile");
        j.Bool(*n.isFile);
    }
    j.Key("item");
    Item(j, n.item, true);
    j.Key("children");
    j.BeginArray();
    for (std::uint32_t c : n.children) Node(j, s, c);
    j.EndArray();
    // Children brackets without a record between them (the program writes them for a folder whose
    // subfolders have no values): import writes them again.
    if (index != 0 && n.bracketed && n.children.empty()) j.FieldBool("childrenBracketed", true);
    j.EndObject();
}

std::string DumpQva(const std::vector<std::uint8_t>& bytes) {
    ArchiveReader ar(bytes);
    const QvaFile f = ParseQvaFile(ar);
    JsonWriter j;
    j.BeginObject();
    j.Key("kind");
    j.Text("qva");
    j.Key("tag");
    j.Text(f.header.tag);
    j.Key("version");
    j.Number(f.header.version);
    j.Key("legacy");
    j.Bool(f.header.legacy);
    if (f.header.block) {
        j.Key("headerBlock");
        j.Hex(*f.header.block);
    }
    j.Key("users");
    j.BeginArray();
    // User 0 is written apart from the loop: its name is fixed here, and its permissions sit in a
    // field of their own that may be absent. The stored users follow with the indexes they carry.
    j.BeginObject();
    j.Key("index");
    j.Number(0);
    j.Key("name");
    j.Text("Default");
    if (f.users.defaultPermissions) {
        j.Key("permissions");
        Words(j, *f.users.defaultPermissions);
    }
    j.EndObject();
    for (const StoredUser& u : f.users.users) {
        j.BeginObject();
        j.Key("index");
        j.Number(u.index);
        j.Key("name");
        j.Text(u.name);
        j.Key("permissions");
        Words(j, u.permissions);
        j.EndObject();
    }
    j.EndArray();
    if (f.blockA) {
        j.Key("blockA");
        j.Hex(*f.blockA);
    }
    const StoredFolderSection& s = f.folders;
    if (s.rootPasswordCode) {
        j.Key("rootPasswordCode");
        j.Number(*s.rootPasswordCode);
    }
    j.Key("trusted");
    j.BeginObject();
    j.Key("kind");
    j.Number(s.listKind);
    if (s.listOption) {
        j.Key("inverse");
        j.Bool(*s.listOption);
    }
    if (s.listKind == 2) {
        j.Key("list");
        j.BeginArray();
        for (const auto& p : s.list) j.Text(p);
        j.EndArray();
    }
    j.EndObject();
    if (s.extraBlock) {
        j.Key("extraBlock");
        j.Hex(*s.extraBlock);
    }
    j.Key("tree");
    // Node 0 is the root, and the rest is reached through child indexes. With no nodes there is
    // nothing to index, so the tree is null.
    if (s.nodes.empty())
        j.Null();
    else
        Node(j, s, 0);
    if (f.filters) {
        // Paired by position with the texts of a filter, so the order here must match the
        // parser's, and the table must be at least as long as texts.
        static const char* const keys[] = {"name",          "applyFiles",   "exceptFiles",   "applyFolders",
                                           "exceptFolders", "applyModules", "exceptModules", "comments"};
        j.Key("filters");
        j.BeginArray();
        for (const StoredFilter& flt : *f.filters) {
            j.BeginObject();
            for (std::size_t c = 0; c < flt.texts.size(); ++c) {
                j.Key(keys[c]);
                j.Text(flt.texts[c]);
            }
            j.Key("item");
            Item(j, flt.item, false);
            j.Key("filterReserved");
            j.Hex(flt.item.filterReserved.value_or(std::vector<std::uint8_t>()));
            j.EndObject();
        }
        j.EndArray();
    }
    if (f.blockB) {
        j.Key("blockB");
        j.Hex(*f.blockB);
    }
    j.EndObject();
    return j.Take();
}

// Works down the tree by calling itself for each entry's level. An entry without one passes a null
// pointer, which prints null and ends that branch.
void Level(JsonWriter& j, const QvdLevel* level) {
    if (!level) {
        j.Null();
        return;
    }
    j.BeginObject();
    j.Key("mixed");
    j.Number(level->mixed);
    j.Key("access");
    j.Number(level->access);
    j.Key("inheritedVisibility");
    j.Number(level->inheritedVisibility);
    j.Key("entries");
    j.BeginArray();
    for (const QvdEntry& e : level->entries) {
        j.BeginObject();
        j.Key("shortName");
        if (e.shortName)
            j.Text(*e.shortName);
        else
            j.Null();
        j.Key("name");
        j.Text(e.name);
        j.Key("access");
        j.Number(e.access);
        j.Key("flags");
        j.Number(e.flags);
        j.Key("level");
        Level(j, e.level.get());
        j.EndObject();
    }
    j.EndArray();
    j.EndObject();
}

std::string DumpQvd(const std::vector<std::uint8_t>& bytes) {
    const QvdFile f = ParseQvdFile(bytes);
    JsonWriter j;
    j.BeginObject();
    j.Key("kind");
    j.Text("qvd");
    if (f.empty) {
        j.Key("empty");
        j.Bool(true);
        j.EndObject();
        return j.Take();
    }
    j.Key("magic");
    j.Number(f.magic);
    j.Key("version");
    j.Number(f.version);
    j.Key("lengths");
    j.BeginObject();
    static const char* const lengthKeys[] = {"tree", "filters", "trusted", "listing"};
    for (std::size_t i = 0; i < 4; ++i) {
        j.Key(lengthKeys[i]);
        j.Number(f.lengths[i]);
    }
    j.EndObject();
    j.Key("endOffset");
    j.Number(f.endOffset);
    j.Key("permissions");
    j.BeginArray();
    for (auto w : f.permissions) j.Number(w);
    j.EndArray();
    j.Key("tree");
    Level(j, f.tree.get());
    j.Key("filters");
    j.BeginArray();
    // These go by position in masks, and the order is not that of the .qva dump: masks[0] prints
    // as exceptModules and masks[5] as applyFiles.
    static const char* const maskKeys[] = {"exceptModules", "applyModules", "exceptFolders",
                                           "applyFolders",  "exceptFiles",  "applyFiles"};
    for (const QvdFilter& flt : f.filters) {
        j.BeginObject();
        for (std::size_t i = 0; i < 6; ++i) {
            j.Key(maskKeys[i]);
            j.BeginArray();
            for (const auto& m : flt.masks[i]) j.Text(m);
            j.EndArray();
        }
        j.Key("access");
        j.Number(flt.access);
        j.EndObject();
    }
    j.EndArray();
    j.Key("trusted");
    if (f.trusted) {
        j.BeginObject();
        j.Key("option");
        j.Number(f.trusted->option);
        j.Key("list");
        j.BeginArray();
        for (const auto& p : f.trusted->list) j.Text(p);
        j.EndArray();
        j.EndObject();
    } else {
        j.Null();
    }
    j.Key("listing");
    j.BeginArray();
    for (const auto& p : f.listing) j.Text(p);
    j.EndArray();
    j.Key("endMarker");
    j.Number(f.endMarker);
    j.EndObject();
    return j.Take();
}

std::string DumpQvp(const std::vector<std::uint8_t>& bytes) {
    const QvpFile f = ParseQvpFile(bytes);
    JsonWriter j;
    j.BeginObject();
    j.Key("kind");
    j.Text("qvp");
    j.Key("header");
    j.Hex(f.header);
    j.Key("masterPasswordCode");
    j.Number(f.masterPasswordCode);
    j.Key("records");
    j.BeginArray();
    for (const QvpRecord& r : f.records) {
        j.BeginObject();
        j.Key("code");
        j.Number(r.code);
        j.Key("path");
        j.Text(r.path);
        j.EndObject();
    }
    j.EndArray();
    j.EndObject();
    return j.Take();
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct DumpOptions {
    std::string file;
    std::string kind;  // empty: from the extension
};

// An explicit kind wins over the extension. Without it Rules.QVD is lowered to .qvd and cut to
// qvd, while an extension outside the three ends as a usage error before the file is read.
int Dump(const DumpOptions& o, std::ostream& out, std::ostream& err) {
    const std::string* file = &o.file;
    std::optional<std::string> kind;
    if (!o.kind.empty()) kind = o.kind;
    const fs::path path = PathFromUtf8(*file);
    if (!kind) {
        const std::string ext = Lower(PathToUtf8(path.extension()));
        if (ext == ".qva" || ext == ".qvd" || ext == ".qvp")
            kind = ext.substr(1);
        else
            return UsageError(err, "dump",
                              "cannot tell the kind of " + *file + " from its name; add --as qva|qvd|qvp");
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadHostFile(path, bytes, err)) return kExitFailed;
    try {
        // RunCommand lets only the three kinds through, so the last branch means qvp. The JSON is
        // complete before it goes to out, so a malformed file prints nothing there.
        const std::string json = *kind == "qva"   ? DumpQva(bytes)
                                 : *kind == "qvd" ? DumpQvd(bytes)
                                                  : DumpQvp(bytes);
        out << json << "\n";
    } catch (const ArchiveError& e) {
        err << "qvc: " << *file << ": " << e.what() << " at byte " << e.Offset() << "\n";
        return kExitFailed;
    }
    return kExitOk;
}

// ---- build --------------------------------------------------------------------------------------

// The files are built into an in-memory folder whose path is as long as the output folder's, so
// that the build refuses a user whose rule file's path would be too long there, as the program
// does in its working folder.
std::u16string StageFolder(const fs::path& dir) {
    std::error_code ec;
    std::u16string path = FromUtf8(PathToUtf8(fs::absolute(dir, ec)));
    while (!path.empty() && (path.back() == u'\\' || path.back() == u'/')) path.pop_back();
    // The drive prefix takes three characters and the fill makes up the rest: C:\out has 6, so the
    // result is Q:\BBB, also 6. A path of four characters or fewer gets one B, which keeps the
    // folder below the drive's root.
    return u"Q:\\" + std::u16string(path.size() > 4 ? path.size() - 3 : 1, u'B');
}

// Base 0 lets the text choose its own base: 0x10 is 16 and 010 is 8. The count of characters used
// must equal the length, so 12x is refused. stoull also takes a minus sign and wraps, which could
// turn a large negative number into a small code, so a leading one is refused. The result is
// stored only on success.
bool ParseCode(const std::string& s, std::uint32_t& out) {
    if (s.empty()) return false;
    std::size_t used = 0;
    try {
        const unsigned long long v = std::stoull(s, &used, 0);
        if (used != s.size() || v > 0xFFFFFFFFull || s[0] == '-') return false;
        out = static_cast<std::uint32_t>(v);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Moves the built files into `dir`: each is written beside its target first, under a name nobody
// can guess, created exclusively; only when all of them are there do they replace the targets.
// A target is copied aside before it is replaced in one step (there is no moment without it), so
// that a failure puts back what was there. Then the other "*.QVD" files go, as in a full build.
bool Publish(MemoryFileSystem& stage, const std::u16string& stageFolder, const fs::path& dir,
             std::ostream& err) {
    std::vector<DirEntry> entries;
    stage.ListFolder(stageFolder, entries);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
        err << "qvc: cannot create the output folder " << PathToUtf8(dir) << "\n";
        return false;
    }
    // Records how far one file has come, for undo: written while a temporary file of ours exists,
    // kept once the copy of the old target is complete, placed once the new file has the target's
    // name.
    struct Move {
        fs::path temp, target, saved;
        bool written = false, kept = false, placed = false;
    };
    std::vector<Move> moves;
    // Goes back from the last file to the first. A placed file with a copy gets its old content
    // back by a rename; one without a copy replaced nothing and is deleted; a copy whose target
    // was not yet replaced is just removed. Errors are ignored, so that one file that resists does
    // not stop the others.
    auto undo = [&] {
        std::error_code ignored;
        for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
            if (it->placed && it->kept) fs::rename(it->saved, it->target, ignored);
            if (it->placed && !it->kept) fs::remove(it->target, ignored);
            if (!it->placed && it->kept) fs::remove(it->saved, ignored);
            if (it->written) fs::remove(it->temp, ignored);
        }
    };
    auto fail = [&](const char* what, const fs::path& target) {
        err << "qvc: cannot " << what << " " << PathToUtf8(target) << "\n";
        undo();
        return false;
    };
    for (const DirEntry& e : entries) {
        const MemoryFileSystem::Node* node = stage.Find(JoinPath(stageFolder, e.name));
        // The record goes into the vector before anything is written, so that undo finds it. The
        // reference lasts only for this round, as the next emplace_back may move the records.
        Move& m = moves.emplace_back();
        m.target = dir / fs::path(e.name);
        m.temp = BesideName(m.target);
        m.written = CreateNewHostFile(m.temp, node->bytes);
        if (!m.written) {
            // What is there under that name is not ours: it stays.
            return fail("write", m.target);
        }
        // Only a file is replaced: a folder of that name stays.
        const fs::file_status st = fs::symlink_status(m.target, ec);
        // The status is taken without following links, so a symbolic link under that name is
        // refused too, even one that points to a file. This loop tests all the targets before the
        // next one replaces the first.
        if (fs::exists(st) && !fs::is_regular_file(st)) return fail("replace", m.target);
    }
    for (Move& m : moves) {
        if (fs::exists(fs::symlink_status(m.target, ec))) {
            // The replaced file's permissions stay with the new one.
            fs::permissions(m.temp, fs::status(m.target, ec).permissions(), ec);
            m.saved = BesideName(m.target);
            // With copy_options::none a file already under the saved name is an error and is not
            // overwritten. The kept flag is set after the copy has succeeded, so undo never puts
            // back half a file.
            if (!fs::copy_file(m.target, m.saved, fs::copy_options::none, ec) || ec)
                return fail("replace", m.target);
            m.kept = true;
        }
        fs::rename(m.temp, m.target, ec);
        if (ec) return fail("replace", m.target);
        // The temporary name is gone after the rename, so undo must no longer delete it and has
        // the target to deal with instead.
        m.written = false;
        m.placed = true;
    }
    for (const Move& m : moves)
        if (m.kept) fs::remove(m.saved, ec);
    // A failed listing ends the sweep, but the result is still true, since the built files are in
    // place by now.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::u16string name;
        try {
            name = it->path().filename().u16string();
        } catch (const std::system_error&) {
            continue;  // not valid UTF-8: not a rule file of ours
        }
        // The length test comes first because size() - 4 would wrap around for a shorter name.
        if (name.size() < 4 || !EqualsNoCase(std::u16string_view(name).substr(name.size() - 4), u".QVD"))
            continue;
        // Case is ignored, so that a file just built is not taken for a leftover when the folder
        // shows its name in different case.
        const bool built = std::any_of(entries.begin(), entries.end(),
                                       [&](const DirEntry& e) { return EqualsNoCase(e.name, name); });
        // Has its own error code: ec steers the loop, and a file that cannot be removed must not
        // end it.
        std::error_code rm;
        if (!built && it->is_regular_file(rm)) fs::remove(it->path(), rm);
    }
    return true;
}

struct BuildOptions {
    std::string doc;
    std::string outDir;
    std::vector<std::string> maps;
    std::string masterCode = "0";
};

// Checks come first and the output folder last: options, mapped folders, the document, then a
// build in memory. Publish is the only step that writes to the output folder, and the failures
// before it return without having changed anything there.
int Build(const BuildOptions& o, std::ostream& err, const QvcPlatform& platform) {
    const std::string* doc = &o.doc;
    const std::string* outDir = &o.outDir;
    std::uint32_t masterCode = 0;
    if (!ParseCode(o.masterCode, masterCode))
        return UsageError(err, "build", "--master-code needs a number from 0 to 4294967295");
    auto host = std::make_unique<HostShellNamespace>();
    bool mapped = false;
    for (const std::string& v : o.maps) {
        // All the maps are checked for form before the first folder is looked at. D:=/srv/docs
        // passes: a letter, a colon, an equals sign and at least one more character, with the
        // folder from index 3 on.
        if (v.size() < 4 || v[1] != ':' || v[2] != '=' || !std::isalpha(static_cast<unsigned char>(v[0])))
            return UsageError(err, "build", "--map needs X:=HOSTDIR");
    }
    for (const std::string& v : o.maps) {
        const fs::path hostDir = PathFromUtf8(v.substr(3));
        std::error_code ec;
        if (!fs::is_directory(hostDir, ec)) {
            err << "qvc: " << v.substr(3) << " is not a folder\n";
            return kExitFailed;
        }
        host->Mount(static_cast<char16_t>(v[0]), fs::absolute(hostDir, ec));
        mapped = true;
    }

    std::vector<std::uint8_t> bytes;
    if (!ReadHostFile(PathFromUtf8(*doc), bytes, err)) return kExitFailed;

    std::unique_ptr<IShellNamespace> ns;
    // One --map is enough to leave the real drives out. Without any, the platform's namespace is
    // used if it supplies one; failing that, the host namespace goes in with no drive mounted.
    if (!mapped && platform.realNamespace) ns = platform.realNamespace();
    if (!ns) ns = std::move(host);

    if (bytes.empty()) {
        err << "qvc: " << *doc << ": the document is empty\n";
        return kExitFailed;
    }
    // Built in memory first, so a refused build leaves nothing behind.
    const fs::path out = PathFromUtf8(*outDir);
    const std::u16string stageFolder = StageFolder(out);
    MemoryFileSystem stage;
    stage.AddFolder(stageFolder);

    // The document opened as the program opens it; its messages become lines on stderr.
    QuietHostOptions options;
    options.workingFolder = stageFolder;
    options.masterCode = masterCode;
    options.onMessage = [&err](const std::u16string& text) {
        std::u16string line = text;
        std::replace(line.begin(), line.end(), u'\n', u' ');
        err << "qvc: " << ToUtf8(line) << "\n";
    };
    QuietDocument document(*ns, SystemVersion{true, false}, std::move(options));
    try {
        ArchiveReader ar(bytes);
        document.Read(ar);
    } catch (const ArchiveError& e) {
        err << "qvc: " << *doc << ": " << e.what() << " at byte " << e.Offset() << "\n";
        return kExitFailed;
    }
    for (const auto& [path, isFile] : document.host.missing)
        err << "qvc: skipped missing " << (isFile ? "file " : "folder ") << ToUtf8(path) << "\n";

    // Publish deletes the .QVD files that are not among the built ones. With an empty stage it
    // would clear out the old rule files, so a build that made nothing must stop here.
    if (!document.BuildRuleFiles(stage)) {
        err << "qvc: no rule file was written\n";
        return kExitFailed;
    }
    if (!stage.Find(JoinPath(stageFolder, kPasswordListName))) {
        err << "qvc: the password-lock file could not be built\n";
        return kExitFailed;
    }
    return Publish(stage, stageFolder, out, err) ? kExitOk : kExitFailed;
}

}  // namespace

namespace {

// Each command's synopsis and what it does, for `qvc --help`, `qvc COMMAND --help` and the usage
// that follows a command-line error.
struct CommandHelp {
    const char* name;
    const char* synopsis;
    const char* text;
};

// QvcUsage prints the entries in this order. RunCommand uses what FindCommand returns for a parsed
// subcommand without a null test, so a command added there needs an entry here under the same
// name.
constexpr CommandHelp kCommands[] = {
    {"dump", "qvc dump FILE [--as qva|qvd|qvp]",
     "Prints a restrictions document (.qva), a rule file (.qvd) or the password-lock\n"
     "file (.qvp) as JSON. The kind comes from the file's extension unless --as says.\n"},
    {"build", "qvc build DOC.qva --out DIR [--map X:=HOSTDIR]... [--master-code N]",
     "Opens the document as the program does and writes every user's rule file and\n"
     "Quorva.QVP into DIR. --map mounts a host folder as drive X: (a fixed drive without\n"
     "short names); without --map the Windows build reads the real drives. Stored\n"
     "folders and files that are gone are skipped and listed on stderr. --master-code\n"
     "puts the master-password code into Quorva.QVP (default 0: none).\n"},
    {"diff", "qvc diff OLD.qva NEW.qva [--json]",
     "Prints what changed between two documents: users, permissions, folders and\n"
     "files, filters, trusted programs and blocks, in tree order. Exit 0 when they hold\n"
     "the same restrictions, 1 when they differ, 2 when a file cannot be read.\n"},
    {"explain", "qvc explain DOC.qva --user NAME PATH [--json]",
     "Prints PATH's effective access and visibility for the user (or Default) and the\n"
     "chain that decides them: the node whose value applies, whose value it is, the\n"
     "ancestor it is inherited from, password locks, the folder listing, the filters\n"
     "whose masks match PATH and the trusted programs.\n"},
    {"check",
     "qvc check DOC.qva [--json] [--windows DIR] [--system DIR] [--profiles DIR]\n"
     "      [--program-files DIR] [--install DIR] [--working DIR]",
     "Applies the safety advisor's rules to every user and looks for lock-outs: the\n"
     "Windows and system folders, the user profiles, AppData and Temp, the program's\n"
     "installation and working folders made no-access, hidden or empty, directly,\n"
     "inherited or through a filter. Exit 1 when a finding is an error, 0 otherwise,\n"
     "2 when the document cannot be read. The folders are those of a standard\n"
     "installation on C: (qvc.exe: of this machine) unless the options name others.\n"},
    {"import", "qvc import FILE.json --out DOC.qva",
     "Writes the document that `qvc dump` printed as FILE.json (or one written by hand\n"
     "after docs/qva-dump.schema.json). A document of the version the program writes\n"
     "comes out byte for byte as it was dumped, an older one as the program saves it.\n"
     "An error names the JSON path and line; DOC.qva is written whole or not at all.\n"},
};

const CommandHelp* FindCommand(const std::string& name) {
    for (const CommandHelp& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

// Puts six spaces before each line and ends each with a line break, even when the text lacks the
// last one. The test on *end then keeps p on the terminator, where end + 1 would step past it and
// read on beyond the string.
std::string Indented(const char* text) {
    std::string out;
    for (const char* p = text; *p;) {
        const char* end = std::strchr(p, '\n');
        if (!end) end = p + std::strlen(p);
        out.append("      ").append(p, end).append("\n");
        p = *end ? end + 1 : end;
    }
    return out;
}

constexpr char kExitCodes[] =
    "exit codes: 0 done, 1 a file could not be read, was malformed or could not be built,\n"
    "2 bad usage.\n";

std::string CommandUsage(const CommandHelp& c) {
    return std::string("usage:\n  ") + c.synopsis + "\n" + Indented(c.text);
}

}  // namespace

// Returns kExitUsage so that a caller can report and leave in one statement. A command name that
// is not in the table, the empty one included, brings the usage of all commands.
int UsageError(std::ostream& err, const std::string& command, const std::string& problem) {
    err << "qvc: " << problem << "\n";
    const CommandHelp* c = FindCommand(command);
    err << (c ? CommandUsage(*c) : QvcUsage());
    return kExitUsage;
}

std::string QvcUsage() {
    std::string s = "usage:\n";
    for (const CommandHelp& c : kCommands) s += std::string("  ") + c.synopsis + "\n" + Indented(c.text);
    return s + "  qvc --help\n  qvc COMMAND --help\n" + kExitCodes;
}

namespace {

// Parsing only fills the option structs, which the parser holds by reference, so they must stay in
// place until it is done. No command runs before the whole line has been accepted.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const QvcPlatform& platform) {
    CLI::App app("qvc, the command-line companion", "qvc");
    app.set_help_flag();  // help is answered below, in the same words as the usage
    bool help = false;
    app.add_flag("-h,--help", help);
    app.require_subcommand(0, 1);
    const auto subcommand = [&app](const char* name) {
        CLI::App* sub = app.add_subcommand(name, "");
        // Asking a command for help throws CallForHelp out of the parse, so its required options
        // need not be given. The top-level flag, by contrast, only sets help.
        sub->set_help_flag("-h,--help");
        return sub;
    };

    DumpOptions dump;
    CLI::App* dumpCmd = subcommand("dump");
    dumpCmd->add_option("FILE", dump.file)->required();
    // The match ignores case and the value takes the list's spelling, so --as QVD reaches Dump as
    // qvd, which is compared exactly there.
    dumpCmd->add_option("--as", dump.kind)->transform(CLI::IsMember({"qva", "qvd", "qvp"}, CLI::ignore_case));

    BuildOptions build;
    CLI::App* buildCmd = subcommand("build");
    buildCmd->add_option("DOC", build.doc)->required();
    buildCmd->add_option("--out", build.outDir)->required();
    // Left to itself, a vector option takes the values that follow it, and the document's name
    // could be among them. Expecting one value gives each --map its own, and TakeAll gathers the
    // repeats.
    buildCmd->add_option("--map", build.maps)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    buildCmd->add_option("--master-code", build.masterCode);

    DiffOptions diff;
    CLI::App* diffCmd = subcommand("diff");
    diffCmd->add_option("OLD", diff.oldFile)->required();
    diffCmd->add_option("NEW", diff.newFile)->required();
    diffCmd->add_flag("--json", diff.json);

    ExplainOptions explain;
    CLI::App* explainCmd = subcommand("explain");
    explainCmd->add_option("DOC", explain.doc)->required();
    explainCmd->add_option("PATH", explain.path)->required();
    explainCmd->add_option("--user", explain.user)->required();
    explainCmd->add_flag("--json", explain.json);

    CheckOptions check;
    check.places = platform.places ? platform.places() : StandardPlaces();
    CLI::App* checkCmd = subcommand("check");
    checkCmd->add_option("DOC", check.doc)->required();
    checkCmd->add_flag("--json", check.json);
    // Each option writes through a pointer into check.places. The lambda holds a copy of that
    // pointer, because the loop variable is gone by the time parsing runs the callback. An option
    // that is not given leaves its default as set above.
    for (const auto& [name, place] : {std::pair{"--windows", &check.places.windows},
                                      {"--system", &check.places.system},
                                      {"--profiles", &check.places.profiles},
                                      {"--program-files", &check.places.programFiles},
                                      {"--install", &check.places.installation},
                                      {"--working", &check.places.working}})
        checkCmd->add_option_function<std::string>(
            name, [place = place](const std::string& v) { *place = FromUtf8(v); });

    ImportOptions import;
    CLI::App* importCmd = subcommand("import");
    importCmd->add_option("FILE", import.file)->required();
    importCmd->add_option("--out", import.out)->required();

    // CLI11 takes the arguments of a vector from the back, so they go in reversed: dump a.qva
    // becomes a.qva, dump.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // "help" alone is the same as --help.
    if (args.size() == 1 && args[0] == "help") reversed = {"--help"};
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // An empty filter lists all the subcommands, and parsed tells which of them was named. If
        // none was, the help is for the whole program.
        for (CLI::App* sub : app.get_subcommands({})) {
            if (sub->parsed()) {
                out << CommandUsage(*FindCommand(sub->get_name())) << kExitCodes;
                return kExitOk;
            }
        }
        out << QvcUsage();
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        for (CLI::App* sub : app.get_subcommands({}))
            if (sub->parsed()) return UsageError(err, sub->get_name(), e.what());
        // Gives a misspelt command such as dmup a message of its own in place of the parser's. A
        // first argument that starts with a dash keeps the parser's words.
        if (!args.empty() && !args[0].empty() && args[0][0] != '-' && !FindCommand(args[0]))
            return UsageError(err, "", "unknown command " + args[0]);
        return UsageError(err, "", e.what());
    }
    // Comes before the dispatch, so --help ahead of a complete command prints the usage and runs
    // nothing.
    if (help) {
        out << QvcUsage();
        return kExitOk;
    }
    if (dumpCmd->parsed()) return Dump(dump, out, err);
    if (buildCmd->parsed()) return Build(build, err, platform);
    if (diffCmd->parsed()) return Diff(diff, out, err);
    if (explainCmd->parsed()) return Explain(explain, out, err);
    if (checkCmd->parsed()) return Check(check, out, err);
    if (importCmd->parsed()) return Import(import, err);
    return UsageError(err, "", "no command");
}

}  // namespace

// Turns exceptions into an exit code. Handlers are tried in order, so the derived types stand
// before std::exception, which would catch them too. Each prints one line and falls through to the
// shared return at the end; what a command has already written to out stays there.
int RunQvc(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const QvcPlatform& platform) {
    try {
        return RunCommand(args, out, err, platform);
    } catch (const std::bad_alloc&) {
        err << "qvc: out of memory\n";
    } catch (const std::system_error& e) {
        if (e.code() == std::errc::illegal_byte_sequence)
            err << "qvc: a host file or folder name is not valid UTF-8\n";
        else
            err << "qvc: " << e.what() << "\n";
    } catch (const std::exception& e) {
        err << "qvc: " << e.what() << "\n";
    }
    return kExitFailed;
}

}  // namespace qv::cli
