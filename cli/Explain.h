// Why a user sees a path as he does: the rule-file compiler's own inheritance step and rules
// applied along the path, over a document opened as the program opens it, so that what is
// explained is what `qvc build` writes. explain prints one path; check asks about many.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/RestrictionsModel.h"
#include "document/RuleFile.h"

namespace qv::cli {

// One node between the computer and the path: the user's own values and the Default entry's.
struct ExplainStep {
    std::u16string path;  // empty for the computer node
    AttrPair own;         // the user's own values (for the Default entry, the same as `def`)
    AttrPair def;         // the Default entry's
    bool passwordLock = false;
    bool lockOption = false;
};

// Where an effective value comes from.
struct ValueSource {
    std::uint8_t value = 0;
    std::optional<std::size_t> step;  // the node whose value applies; none: what the computer receives
    bool own = false;                 // the user's own value, else the Default entry's
    bool passedAsHidden = false;      // "empty" on an ancestor, passed down as hidden
};

struct FilterMatch {
    std::u16string name;
    std::size_t column = 0;  // FilterColumn of the mask
    std::u16string mask;
    std::uint8_t access = 0;  // the filter's access for the user (0: not in his rule file)
    bool applies = false;     // an apply mask of files or folders matched and no except mask of that kind
};

struct Explanation {
    std::uint16_t user = 0;
    std::u16string userName;
    std::u16string path;
    // The deepest node of the path that the rule file can hold: the path itself (`exact`), its
    // nearest configured ancestor, or none ("no rule").
    std::optional<std::u16string> node;
    bool exact = false;
    std::vector<ExplainStep> chain;  // the computer down to `node`
    ValueSource access, visibility;
    bool listingFiltered = false;        // the path's own folder listing (a folder held exactly)
    bool parentListingFiltered = false;  // the listing of the folder that holds the path
    std::vector<FilterMatch> filters;
    std::vector<std::u16string> trusted;
    bool trustedInverse = false;
    // The strongest of the applying access values ("larger numbers are stronger restrictions"):
    // the tree's, or a filter's that applies.
    std::uint8_t strongest = 0;
    std::optional<std::u16string> strongestFilter;  // none: the folder tree's value
};

// The names of access and visibility values, for people.
const char* AccessName(std::uint8_t v);
const char* VisibilityName(std::uint8_t v);

// Masks of the rule files matched against a path, without regard to case: "*" any run, "?" one
// unit; "*.*" matches every name, as on Windows.
bool MaskMatches(std::u16string_view mask, std::u16string_view text);

// Works on the model's tree along the path only: the chain from the computer node down, each
// node's effective pair from the compiler's own step (EffectivePair, PassedDown), the listing and
// which nodes a rule file can hold from the compiler's own rules, so that nothing is worked out
// for the rest of the tree.
class Explainer {
public:
    explicit Explainer(RestrictionsModel& model);

    // The user index of a name ("Default" or a user's name, without regard to case).
    std::optional<std::uint16_t> FindUser(std::u16string_view name) const;
    std::u16string UserName(std::uint16_t user) const;
    Explanation Explain(std::uint16_t user, std::u16string_view path) const;

private:
    // The computer node and the nodes along `path` that a rule file can hold, as far as they go.
    std::vector<const FolderNode*> Walk(std::u16string_view path) const;

    RestrictionsModel& model_;
};

}  // namespace qv::cli
