/*
 * Works out why one user gets a given access and visibility at one path, and prints the answer as
 * text or JSON. The user's name is turned into an index first; then the folder tree is walked from
 * the computer node toward the path, the values are folded down that chain, and the chain is
 * searched backwards for the node each value came from. Filters are matched last and can only
 * raise the strongest access above the tree's. Everything lands in one Explanation, so both
 * printers show the same result and neither goes back to the model.
 */
#include "cli/Explain.h"

#include <algorithm>
#include <unordered_map>

#include "base/Text.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "cli/QvcFiles.h"
#include "cli/StoredDocument.h"
#include "platform/CoreFolders.h"
#include "platform/DriverCase.h"
#include "platform/Paths.h"

namespace qv::cli {

// The table follows the numeric order of the values, 0 for "default" up to 3 for "no access".
// Explain compares these numbers directly to find the strongest one.
const char* AccessName(std::uint8_t v) {
    static const char* const t[] = {"default", "full access", "read-only", "no access"};
    return t[BoundedAttrValue(v)];
}

const char* VisibilityName(std::uint8_t v) {
    static const char* const t[] = {"default", "visible", "empty", "hidden"};
    return t[BoundedAttrValue(v)];
}

// Both sides go through the driver's uppercase rule, so case is judged in the same way for each.
// "*.*" is tested apart so that it also takes names without a dot, such as README.
bool MaskMatches(std::u16string_view mask, std::u16string_view text) {
    const std::u16string m = DriverUppercaseCopy(mask);
    const std::u16string t = DriverUppercaseCopy(text);
    if (m == u"*.*") return true;
    return MatchesMask(t, m);
}

Explainer::Explainer(RestrictionsModel& model) : model_(model) {}

namespace {

// Whether a rule file can hold the node: it, or a node below it, has a rule of its own.
bool InRuleFiles(const FolderNode& node) {
    // An explicit stack replaces recursion, and the search ends at the first rule found. A node
    // with no rule anywhere below it costs a visit to its whole subtree.
    std::vector<const FolderNode*> stack{&node};
    while (!stack.empty()) {
        const FolderNode* n = stack.back();
        stack.pop_back();
        if (HoldsRuleOfItsOwn(n->Item())) return true;
        for (const auto& c : n->Children()) stack.push_back(c.get());
    }
    return false;
}

}  // namespace

std::vector<const FolderNode*> Explainer::Walk(std::u16string_view path) const {
    std::vector<const FolderNode*> chain;
    const FolderNode* node = model_.tree.Computer();
    if (!node) return chain;
    chain.push_back(node);
    for (std::size_t start = 0; start < path.size();) {
        std::size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos) end = path.size();
        const std::u16string_view name = path.substr(start, end - start);
        start = end + 1;
        // Doubled or leading backslashes give empty names, which are skipped. The component count
        // in Explain ignores them too, and the two must agree for the exact test to hold.
        if (name.empty()) continue;
        // The folder of that name in the tree (the last, as the compiler's walk finds it).
        const FolderNode* next = nullptr;
        for (const auto& c : node->Children())
            if (EqualsNoCase(model_.tree.NodeName(*c), name)) next = c.get();
        // A node that is in the tree but has no rule at or below it ends the walk just as a
        // missing one does.
        if (!next || !InRuleFiles(*next)) break;
        chain.push_back(next);
        node = next;
    }
    return chain;
}

// Index 0 belongs to "Default", so the loop starts at 1. The first matching name wins, and the
// record's own index is returned, not its position in the list.
std::optional<std::uint16_t> Explainer::FindUser(std::u16string_view name) const {
    if (EqualsNoCase(name, u"Default")) return std::uint16_t{0};
    for (std::size_t k = 1; k < model_.users.UserCount(); ++k)
        if (EqualsNoCase(model_.users.At(k).name, name)) return model_.users.At(k).index;
    return std::nullopt;
}

std::u16string Explainer::UserName(std::uint16_t user) const {
    if (user == 0) return u"Default";
    const UserRecord* r = model_.users.FindUser(user);
    // An index without a record gives an empty name, not an error.
    return r ? r->name : std::u16string();
}

Explanation Explainer::Explain(std::uint16_t user, std::u16string_view rawPath) const {
    Explanation x;
    x.user = user;
    x.userName = UserName(user);
    std::u16string path(rawPath);
    while (path.size() > 2 && IsSep(path.back())) path.pop_back();
    std::replace(path.begin(), path.end(), u'/', u'\\');
    x.path = path;

    // The deepest node on the path that a rule file can hold.
    std::size_t components = 0;
    // Counts the starts of non-empty runs between backslashes: C:\Data\a.txt has 3 components.
    for (std::size_t i = 0; i < path.size(); ++i)
        if ((i == 0 || path[i - 1] == u'\\') && path[i] != u'\\') ++components;
    std::vector<const FolderNode*> walk = Walk(path);
    // The extra one is the computer node: 3 components need a walk of 4. An empty path also counts
    // as exact, with the computer node alone, and still ends as "no rule" because `at` stays null.
    x.exact = !walk.empty() && walk.size() == components + 1;
    // With the computer at index 0, the folder holding the last component is at components - 1:
    // for C:\Data\a.txt that is walk[2], C:\Data. It is taken before the trimming below, which may
    // remove it from the walk, and it is found even when a.txt has no node.
    const FolderNode* parentFolder =
        walk.size() >= components && components > 0 ? walk[components - 1] : nullptr;
    // Another path reports its nearest ancestor with a value or a password of its own.
    if (!x.exact)
        while (walk.size() > 1 && !HoldsRuleOfItsOwn(walk.back()->Item())) walk.pop_back();
    // The computer node alone says nothing: no rule.
    const FolderNode* at = walk.size() > 1 ? walk.back() : nullptr;
    if (at) x.node = model_.tree.NodePath(*at);
    // The values of the rule file: the compiler's step down the chain from what the computer
    // node receives.
    AttrPair effective = kRootPassedDown;
    for (std::size_t k = 0; k < walk.size(); ++k) {
        const FolderItemData& item = walk[k]->Item();
        ExplainStep s;
        if (k != 0) s.path = model_.tree.NodePath(*walk[k]);
        s.def = item.GetUserAttr(0);
        // For user 0 this reads the same entry as `def`, so later code has to check the user
        // before calling a value the user's own.
        s.own = item.GetUserAttr(user);
        s.passwordLock = item.PasswordCode() != 0;
        s.lockOption = item.LockOption();
        x.chain.push_back(s);
        // The computer node receives the starting pair as it is. Each later node receives what its
        // parent passes down, so PassedDown is applied once per level, and the order from the top
        // down matters.
        effective =
            EffectivePair(item.GetUserAttrOrDefault(user), k == 0 ? kRootPassedDown : PassedDown(effective));
    }
    // A path below the node receives what the node passes down.
    if (!x.exact && !walk.empty()) effective = PassedDown(effective);
    x.access.value = effective.access;
    x.visibility.value = effective.visibility;
    // The step each value comes from.
    for (std::size_t k = x.chain.size(); k-- > 0;) {
        const ExplainStep& s = x.chain[k];
        if (!x.access.step && (s.own.access || s.def.access)) {
            x.access.step = k;
            x.access.own = user != 0 && s.own.access != 0;
        }
        if (!x.visibility.step && (s.own.visibility || s.def.visibility)) {
            x.visibility.step = k;
            x.visibility.own = user != 0 && s.own.visibility != 0;
            const std::uint8_t v = x.visibility.own ? s.own.visibility : s.def.visibility;
            // "Empty" stays "empty" on the node that sets it. The flag is set only when the value
            // had to travel, either to a deeper node of the chain or to a path below its last
            // node.
            x.visibility.passedAsHidden = v == VisibilityEmpty && (k + 1 < x.chain.size() || !x.exact);
        }
    }

    // The listings, by the compiler's rule: the path's own when it is a folder held exactly, and
    // its folder's. The computer node and files have no listing.
    const auto listed = [&](const FolderNode& folder) {
        if (&folder == walk.front() || folder.IsFile()) return false;
        // Two things filter a listing: the folder's own setting for the user, or a single direct
        // child hidden from him. Deeper nodes are not looked at.
        if (HidesItsListing(folder.Item(), user)) return true;
        for (const auto& c : folder.Children())
            if (HiddenFromListing(c->Item(), user)) return true;
        return false;
    };
    // When the path is not held exactly this flag stays false, while the parent's can still be
    // set, since that needs only the folder above.
    if (x.exact && at) x.listingFiltered = listed(*at);
    if (parentFolder) x.parentListingFiltered = listed(*parentFolder);

    // Filters, with the compiler's mask splitting: file masks against the name (or the whole path
    // when the mask holds a backslash), folder masks against the path.
    x.strongest = x.access.value;
    const std::u16string name(LastComponent(path));
    for (std::size_t f = 0; f < model_.filters.Count(); ++f) {
        const FilterRow& row = *model_.filters.GetFilterRow(f);
        const std::uint8_t access = row.item->GetUserAttrOrDefault(user).access;
        // Slot 0 is for file masks and slot 1 for folder masks. They are kept apart because an
        // except mask cancels only apply masks of its own kind.
        bool applyHit[2] = {false, false}, exceptHit[2] = {false, false};
        for (const std::size_t column : {ColApplyFiles, ColExceptFiles, ColApplyFolders, ColExceptFolders}) {
            const bool files = column == ColApplyFiles || column == ColExceptFiles;
            for (const std::u16string& mask : SplitMasks(row.texts[column])) {
                // The mask *.doc is tested against a.doc alone, while C:\Data\*.doc is tested
                // against the whole path.
                const bool whole = !files || mask.find(u'\\') != std::u16string::npos;
                if (!MaskMatches(mask, whole ? std::u16string_view(path) : std::u16string_view(name)))
                    continue;
                // Recorded as not applying for now, because an except mask in a later column can
                // still cancel the match. The flag is settled once all four columns have been
                // read.
                x.filters.push_back({row.texts[ColName], column, mask, access, false});
                const bool apply = column == ColApplyFiles || column == ColApplyFolders;
                (apply ? applyHit : exceptHit)[files ? 0 : 1] = true;
            }
        }
        // If C:\Data\a.doc matches the apply file mask *.doc and the except folder mask C:\Data\*,
        // the filter still applies: the exception sits in the folder slot only.
        const bool applies = (applyHit[0] && !exceptHit[0]) || (applyHit[1] && !exceptHit[1]);
        for (FilterMatch& m : x.filters)
            if (m.name == row.texts[ColName]) m.applies = applies && access != 0;
        // Strictly greater, so on a tie the tree's value, or the earlier filter, stays the source.
        // With 2 from the tree, a filter of 2 changes nothing and one of 3 takes over.
        if (applies && access > x.strongest) {
            x.strongest = access;
            x.strongestFilter = row.texts[ColName];
        }
    }
    x.trusted = model_.trusted.trustedList;
    x.trustedInverse = model_.trusted.trustedInverse;
    return x;
}

namespace {

// Indexed by column number without a bounds check, so the order must stay that of the filter
// columns. The names are the ones import accepts for a filter.
const char* ColumnKey(std::size_t column) {
    static const char* const keys[] = {"name",          "applyFiles",   "exceptFiles",   "applyFolders",
                                       "exceptFolders", "applyModules", "exceptModules", "comments"};
    return keys[column];
}

std::string StepPath(const Explanation& x, std::size_t step) {
    return x.chain[step].path.empty() ? "(computer)" : ToUtf8(x.chain[step].path);
}

// Gives the effective value first and then the value stored at its source. The two can differ:
// "hidden" may come from a node that stores "empty".
std::string SourceText(const Explanation& x, const ValueSource& s, bool visibility) {
    const std::string value = visibility ? VisibilityName(x.visibility.value) : AccessName(x.access.value);
    if (!s.step) return value + ", what the computer receives (no value set)";
    const ExplainStep& st = x.chain[*s.step];
    const std::uint8_t v = visibility ? (s.own ? st.own.visibility : st.def.visibility)
                                      : (s.own ? st.own.access : st.def.access);
    std::string t = value + ", from " + StepPath(x, *s.step) + ": " +
                    (s.own ? ToUtf8(x.userName) + "'s own value" : std::string("the Default entry's value")) +
                    " " + (visibility ? VisibilityName(v) : AccessName(v));
    // The value is inherited when its step is not the last of the chain, or when the path lies
    // below the last node. SourceJson applies the same test, so both must change together.
    const bool inherited = *s.step + 1 < x.chain.size() || !x.exact;
    if (inherited) t += ", inherited";
    if (s.passedAsHidden) t += ", \"empty\" passed down as hidden";
    return t;
}

std::string ExplainText(const Explanation& x) {
    std::string t = "user: " + ToUtf8(x.userName) + " (" + std::to_string(x.user) + ")\n";
    t += "path: " + ToUtf8(x.path) + "\n";
    if (!x.node)
        t += "rule: no rule\n";
    else if (x.exact)
        t += "rule: the path's own node\n";
    else
        t += "rule: nearest configured ancestor " + ToUtf8(*x.node) + "\n";
    t += "access: " + SourceText(x, x.access, false) + "\n";
    t += "visibility: " + SourceText(x, x.visibility, true) + "\n";
    if (!x.chain.empty()) {
        t += "chain:\n";
        for (std::size_t k = 0; k < x.chain.size(); ++k) {
            const ExplainStep& s = x.chain[k];
            t += "  " + StepPath(x, k) + ": Default " + AccessName(s.def.access) + "/" +
                 VisibilityName(s.def.visibility);
            // For Default the user's own pair would only repeat the one just printed.
            if (x.user != 0)
                t += ", " + ToUtf8(x.userName) + " " + AccessName(s.own.access) + "/" +
                     VisibilityName(s.own.visibility);
            t += "\n";
        }
    }
    // Locks are listed for each node of the chain, so one on an ancestor shows up as well.
    for (std::size_t k = 0; k < x.chain.size(); ++k)
        if (x.chain[k].passwordLock)
            t += "password lock: " + StepPath(x, k) +
                 (x.chain[k].lockOption ? " (with the lock option)" : "") + "\n";
    t += std::string("listing filtered: ") + (x.listingFiltered ? "yes" : "no") +
         "; of its folder: " + (x.parentListingFiltered ? "yes" : "no") + "\n";
    for (const FilterMatch& m : x.filters)
        t += "filter " + ToUtf8(m.name) + ": " + ColumnKey(m.column) + " mask " + ToUtf8(m.mask) +
             " matches; access " + AccessName(m.access) + (m.applies ? "" : " (does not apply)") + "\n";
    t += std::string("trusted programs (") +
         (x.trustedInverse ? "the programs that are not trusted" : "trusted") + "):";
    if (x.trusted.empty()) t += " none";
    for (const auto& p : x.trusted) t += " " + ToUtf8(p) + ";";
    // Removes the semicolon after the last program. The test for an empty list matters, as
    // otherwise the final letter of "none" would be cut off.
    if (!x.trusted.empty()) t.pop_back();
    t += "\n";
    t += std::string("strongest access: ") + AccessName(x.strongest) + ", from " +
         (x.strongestFilter ? "filter " + ToUtf8(*x.strongestFilter) : std::string("the folders tree")) +
         "\n";
    return t;
}

void SourceJson(JsonWriter& j, const Explanation& x, const ValueSource& s) {
    j.BeginObject();
    j.Field("value", s.value);
    j.Key("from");
    // Null means that no node sets the value, while an empty text stands for the computer node.
    // Readers have to tell the two apart.
    s.step ? j.Text(x.chain[*s.step].path) : j.Null();
    j.Field("source", !s.step ? "computer" : s.own ? "user" : "default");
    j.FieldBool("inherited", s.step && (*s.step + 1 < x.chain.size() || !x.exact));
    j.FieldBool("passedAsHidden", s.passedAsHidden);
    j.EndObject();
}

std::string ExplainJson(const Explanation& x) {
    JsonWriter j;
    j.BeginObject();
    j.Field("user", x.userName);
    j.Field("index", x.user);
    j.Field("path", x.path);
    j.Key("node");
    x.node ? j.Text(*x.node) : j.Null();
    j.FieldBool("exact", x.exact);
    j.Key("access");
    SourceJson(j, x, x.access);
    j.Key("visibility");
    SourceJson(j, x, x.visibility);
    j.Key("chain");
    j.BeginArray();
    for (const ExplainStep& s : x.chain) {
        j.BeginObject();
        j.Field("path", s.path);
        j.Key("default");
        j.BeginArray();
        j.Number(s.def.access);
        j.Number(s.def.visibility);
        j.EndArray();
        // Written for Default as well, where it repeats the "default" pair, so that each step has
        // the same shape. The text form leaves it out.
        j.Key("own");
        j.BeginArray();
        j.Number(s.own.access);
        j.Number(s.own.visibility);
        j.EndArray();
        j.FieldBool("passwordLock", s.passwordLock);
        j.FieldBool("lockOption", s.lockOption);
        j.EndObject();
    }
    j.EndArray();
    j.FieldBool("listingFiltered", x.listingFiltered);
    j.FieldBool("parentListingFiltered", x.parentListingFiltered);
    j.Key("filters");
    j.BeginArray();
    for (const FilterMatch& m : x.filters) {
        j.BeginObject();
        j.Field("name", m.name);
        j.Field("column", ColumnKey(m.column));
        j.Field("mask", m.mask);
        j.Field("access", m.access);
        j.FieldBool("applies", m.applies);
        j.EndObject();
    }
    j.EndArray();
    j.Key("trusted");
    j.BeginObject();
    j.FieldBool("inverse", x.trustedInverse);
    j.Key("list");
    j.BeginArray();
    for (const auto& p : x.trusted) j.Text(p);
    j.EndArray();
    j.EndObject();
    j.Key("strongest");
    j.BeginObject();
    j.Field("access", x.strongest);
    j.Key("filter");
    x.strongestFilter ? j.Text(*x.strongestFilter) : j.Null();
    j.EndObject();
    j.EndObject();
    return j.Take() + "\n";
}

}  // namespace

int Explain(const ExplainOptions& o, std::ostream& out, std::ostream& err) {
    const std::unique_ptr<StoredDocument> doc = OpenStoredDocument(o.doc, err);
    if (!doc) return kExitFailed;
    // The explainer keeps only a reference to the model, so `doc` must stay alive until the
    // explanation is complete.
    Explainer explainer(doc->Model());
    const std::optional<std::uint16_t> user = explainer.FindUser(FromUtf8(o.user));
    if (!user) {
        err << "qvc: " << o.doc << ": the document has no user " << o.user << "\n";
        return kExitFailed;
    }
    const Explanation x = explainer.Explain(*user, FromUtf8(o.path));
    // Output starts only after both failure exits, so a failed call leaves `out` untouched.
    out << (o.json ? ExplainJson(x) : ExplainText(x));
    return kExitOk;
}

}  // namespace qv::cli
