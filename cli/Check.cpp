// qvc check: the safety advisor's rules applied to every user without asking, and the lock-outs it
// does not warn about: the folders Windows, the users and the program cannot do without made
// no-access, hidden or empty for Default or a user, directly, inherited or through a filter.
#include <algorithm>
#include <set>

#include "base/Text.h"
#include "cli/Commands.h"
#include "cli/Explain.h"
#include "cli/Json.h"
#include "cli/QvcFiles.h"
#include "cli/StoredDocument.h"
#include "platform/DriverCase.h"
#include "tree/FolderAdvisor.h"

namespace qv::cli {

namespace {

// One line of the result. The severity and rule are bare pointers, so they must point at string
// literals or other text that outlives the finding. User and path stay UTF-16, while folder and
// cause are UTF-8.
struct Finding {
    const char* severity;  // "error" or "warning"
    std::u16string user;
    std::u16string path;
    const char* rule;    // "lock-out", "special-folder" or "hidden-over-visible"
    std::string folder;  // what the path is
    std::string cause;   // what makes it so
};

// Trailing separators of either kind are dropped first, so "C:\" and "Temp" give "C:\Temp" with a
// single backslash.
std::u16string Join(const std::u16string& folder, std::u16string_view name) {
    std::u16string p = folder;
    while (!p.empty() && (p.back() == u'\\' || p.back() == u'/')) p.pop_back();
    return p + u"\\" + std::u16string(name);
}

// What the value comes from, in words.
std::string Origin(const Explanation& x, const ValueSource& s) {
    // Without a step there is no place to name, and the text stays empty.
    if (!s.step) return "";
    const std::u16string& at = x.chain[*s.step].path;
    // The value is the folder's own only if it was found at the last step of the chain and the
    // chain reaches the folder exactly. In a chain of three, step 1 is inherited; step 2 is
    // inherited only when exact is false.
    const bool inherited = *s.step + 1 < x.chain.size() || !x.exact;
    std::string t = (s.own ? ToUtf8(x.userName) + "'s own value" : std::string("the Default entry's value"));
    // The step with an empty path is the root of the tree and is reported as the computer.
    if (inherited) t += ", inherited from " + (at.empty() ? std::string("the computer") : ToUtf8(at));
    return t;
}

// Runs three independent rules for each user entry and collects what they find in one list. It
// keeps references to the document's model and to the places, so both must outlive it. The model
// member must stay declared before the explainer, which is built from it.
class Checker {
public:
    Checker(StoredDocument& doc, const CheckPlaces& places)
        : model_(doc.Model()), prompts_(doc.Document().host), x_(model_), places_(places) {}

    void Run() {
        for (std::size_t k = 0; k < model_.users.UserCount(); ++k) {
            // The position in the list and the user's index are different numbers; the rules below
            // work with the index.
            const std::uint16_t user = model_.users.At(k).index;
            const std::u16string name = x_.UserName(user);
            LockOuts(user, name);
            SpecialFolders(user, name);
            HiddenOverVisible(user, name);
        }
    }

    std::vector<Finding> findings;

private:
    // Folders made no-access, hidden or empty, by the tree or by a filter that applies.
    void LockOuts(std::uint16_t user, const std::u16string& name) {
        // Each path is paired with the words that describe it in a finding. These five are tested
        // for every user entry; the profile folders added below depend on the user.
        std::vector<std::pair<std::u16string, const char*>> folders = {
            {places_.windows, "the Windows folder"},
            {places_.system, "the system folder"},
            {Join(places_.windows, u"Temp"), "the Windows Temp folder"},
            {places_.installation, "the program's installation folder"},
            {places_.working, "the program's working folder"},
        };
        // Index 0 is the Default entry, which has no profile of its own, so the folder holding all
        // profiles is tested instead.
        if (user == 0) {
            folders.push_back({places_.profiles, "the user profiles"});
        } else {
            // The profile folder is assumed to carry the user's name, directly below the profiles
            // folder.
            const std::u16string profile = Join(places_.profiles, name);
            folders.push_back({profile, "the user's profile"});
            folders.push_back({Join(profile, u"AppData"), "the user's AppData"});
            folders.push_back({Join(profile, u"AppData\\Local\\Temp"), "the user's Temp folder"});
        }
        for (const auto& [path, what] : folders) {
            if (path.empty()) continue;
            // The tests that follow do not exclude each other: one folder can give a finding for
            // its access, another for its visibility and one more for each blocking filter.
            const Explanation e = x_.Explain(user, path);
            if (e.access.value == AccessNone)
                Add("error", name, path, "lock-out", what, "no access: " + Origin(e, e.access));
            if (e.visibility.value == VisibilityHidden || e.visibility.value == VisibilityEmpty)
                Add("error", name, path, "lock-out", what,
                    std::string(VisibilityName(e.visibility.value)) + ": " + Origin(e, e.visibility));
            // A filter that matches through several masks is reported once, with the first of its
            // matches that applies and denies access.
            std::set<std::u16string> named;
            for (const FilterMatch& m : e.filters)
                if (m.applies && m.access == AccessNone && named.insert(m.name).second)
                    Add("error", name, path, "lock-out", what,
                        "no access through filter " + ToUtf8(m.name) + " (mask " + ToUtf8(m.mask) + ")");
        }
    }

    // The advisor's table of special folders, on the effective values (inherited ones too).
    void SpecialFolders(std::uint16_t user, const std::u16string& name) {
        // Left empty for the Default entry, which makes the Documents and Desktop rows below
        // produce no path and be skipped.
        const std::u16string profile = user == 0 ? std::u16string() : Join(places_.profiles, name);
        for (const SpecialFolderRow& row : SpecialFolderRows()) {
            // Only rows that name a folder and have the test kind Both are used; the others are
            // passed over.
            if (row.test != SpecialFolderRow::Test::Both || !row.folder) continue;
            std::u16string path;
            const char* what = "";
            switch (*row.folder) {
                case SpecialFolder::Installation:
                    path = places_.installation;
                    what = "the program's installation folder";
                    break;
                case SpecialFolder::Windows:
                    path = places_.windows;
                    what = "the Windows folder";
                    break;
                case SpecialFolder::System:
                    path = places_.system;
                    what = "the system folder";
                    break;
                case SpecialFolder::MyDocuments:
                    if (!profile.empty()) path = Join(profile, u"Documents");
                    what = "the user's Documents";
                    break;
                case SpecialFolder::Desktop:
                    if (!profile.empty()) path = Join(profile, u"Desktop");
                    what = "the user's Desktop";
                    break;
                case SpecialFolder::ProgramFiles:
                    // This place alone has a fallback: when it is not given, the default Program
                    // Files path is tested.
                    path = places_.programFiles.empty() ? std::u16string(kDefaultProgramFiles)
                                                        : places_.programFiles;
                    what = "Program Files";
                    break;
                // Leaves the path empty, so this rule reports nothing for the working folder;
                // LockOuts does test it.
                case SpecialFolder::Working:
                    break;
            }
            if (path.empty()) continue;
            const Explanation e = x_.Explain(user, path);
            // The limits rely on the numeric order of the access and visibility values, where a
            // larger number counts as more. A value equal to the limit passes.
            if (e.access.value > row.accessLimit)
                Add("warning", name, path, "special-folder", what,
                    std::string(AccessName(e.access.value)) + " is more than " + AccessName(row.accessLimit) +
                        ": " + Origin(e, e.access));
            if (e.visibility.value > row.visibilityLimit)
                Add("warning", name, path, "special-folder", what,
                    std::string(VisibilityName(e.visibility.value)) + " is more than " +
                        VisibilityName(row.visibilityLimit) + ": " + Origin(e, e.visibility));
        }
    }

    // A folder hidden for the user below which a node with values of its own stays visible or empty.
    void HiddenOverVisible(std::uint16_t user, const std::u16string& name) {
        // The nodes are asked below for their effective visibility without naming a user, so the
        // values must first be propagated for this one.
        model_.tree.Propagate(nullptr, user);
        FolderAdvisor advisor(model_.tree, prompts_);
        // An explicit stack in place of recursion, so a deep tree does not use up the call stack.
        // The pointers do not own the nodes and need the tree to stay unchanged during the walk.
        std::vector<const FolderNode*> stack;
        if (const FolderNode* root = model_.tree.Computer()) stack.push_back(root);
        while (!stack.empty()) {
            const FolderNode* n = stack.back();
            stack.pop_back();
            if (n->Item().EffectiveVisibility() == VisibilityHidden && advisor.HasVisibleSubfolders(*n)) {
                Add("warning", name, model_.tree.NodePath(*n), "hidden-over-visible", "a hidden folder",
                    "a folder below it with values of its own is still visible or empty, and may become "
                    "hidden");
                // Skipping the children keeps folders below this one from being reported again;
                // its siblings are already on the stack and are still visited.
                continue;  // one finding for the topmost such folder
            }
            // Also reached for a hidden folder without such subfolders. The last child pushed is
            // visited first, so findings come in reverse order of the children.
            for (const auto& c : n->Children()) stack.push_back(c.get());
        }
    }

    // Copies the texts, so callers may pass temporaries; severity and rule are kept as pointers
    // and need literals.
    void Add(const char* severity, const std::u16string& user, const std::u16string& path, const char* rule,
             const std::string& folder, const std::string& cause) {
        findings.push_back({severity, user, path, rule, folder, cause});
    }

    RestrictionsModel& model_;
    IPrompts& prompts_;
    Explainer x_;
    const CheckPlaces& places_;
};

}  // namespace

// Fixed paths, not asked from the running system, so a document gives the same findings on
// whichever machine it is checked.
CheckPlaces StandardPlaces() {
    CheckPlaces p;
    p.windows = u"C:\\Windows";
    p.system = u"C:\\Windows\\System32";
    p.profiles = u"C:\\Users";
    p.programFiles = u"C:\\Program Files";
    p.installation = u"C:\\Program Files\\Tessmark\\Quorvane";
    p.working = u"C:\\ProgramData\\Tessmark\\Quorvane";
    return p;
}

int Check(const CheckOptions& o, std::ostream& out, std::ostream& err) {
    const std::unique_ptr<StoredDocument> doc = OpenStoredDocument(o.doc, err);
    // An unreadable document is not a finding: exit 2.
    if (!doc) return kExitUsage;
    Checker checker(*doc, o.places);
    checker.Run();
    std::size_t errors = 0, warnings = 0;
    // Wrapping the literal in a string compares the characters; two bare pointers would be
    // compared by address. The conditional selects which counter is incremented.
    for (const Finding& f : checker.findings) (f.severity == std::string("error") ? errors : warnings)++;
    if (o.json) {
        JsonWriter j;
        j.BeginObject();
        j.Key("findings");
        j.BeginArray();
        for (const Finding& f : checker.findings) {
            j.BeginObject();
            j.Field("severity", f.severity);
            j.Field("user", f.user);
            j.Field("path", f.path);
            j.Field("rule", f.rule);
            // The JSON writer gets UTF-16 text here, so the two UTF-8 fields are converted back,
            // while user and path are passed as they are.
            j.Field("folder", FromUtf8(f.folder));
            j.Field("cause", FromUtf8(f.cause));
            j.EndObject();
        }
        j.EndArray();
        j.Field("errors", static_cast<std::int64_t>(errors));
        j.Field("warnings", static_cast<std::int64_t>(warnings));
        j.EndObject();
        out << j.Take() << "\n";
    } else {
        for (const Finding& f : checker.findings)
            out << f.severity << ": " << ToUtf8(f.user) << ": " << ToUtf8(f.path) << " (" << f.folder
                << "): " << f.cause << " [" << f.rule << "]\n";
        // The totals are printed even without findings, as "0 errors, 0 warnings"; only a count of
        // exactly 1 takes the singular.
        out << errors << " error" << (errors == 1 ? "" : "s") << ", " << warnings << " warning"
            << (warnings == 1 ? "" : "s") << "\n";
    }
    // Warnings alone do not fail the command; a single error does, in both output forms.
    return errors ? kExitFailed : kExitOk;
}

}  // namespace qv::cli
