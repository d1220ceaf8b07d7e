/*
 * Puts a question before a value goes beyond a special folder's limits, and looks up effective
 * visibility below and above a node. CheckSpecialFolders walks kRows in order and leaves the
 * comparison and the question for each row that applies to CheckSpecialFolder; the first answer of
 * 0 ends the walk with false. No attribute value is stored here.
 */
#include "tree/FolderAdvisor.h"

#include "base/Text.h"
#include "platform/Advisor.h"
#include "tree/FolderTree.h"

namespace qv {

namespace {

constexpr int kQuestion = 5;

using Test = SpecialFolderRow::Test;
// A row's two numbers are the largest access and visibility that pass without a question. The
// Installation rows split the kinds: access 3 exceeds the first row's 2, visibility 2 exceeds the
// second row's 1, and no valid value exceeds a limit of 3.
constexpr SpecialFolderRow kRows[] = {
    {std::nullopt, 1, 1, 1037, Test::ComputerChange},
    {SpecialFolder::Installation, 2, 3, 1029, Test::Both},
    {SpecialFolder::Installation, 3, 1, 1031, Test::ChangeOnly},
    {SpecialFolder::Windows, 1, 1, 1032, Test::Both},
    {SpecialFolder::System, 2, 1, 1033, Test::Both},
    {SpecialFolder::MyDocuments, 3, 2, 1036, Test::Both},
    {SpecialFolder::Desktop, 2, 1, 1041, Test::Both},
    {SpecialFolder::ProgramFiles, 2, 1, 1042, Test::Both},
};

}  // namespace

std::span<const SpecialFolderRow> SpecialFolderRows() {
    return kRows;
}

FolderAdvisor::FolderAdvisor(FolderTree& tree, IPrompts& prompts) : tree_(tree), prompts_(prompts) {}

int FolderAdvisor::AdvisorMessage(unsigned id, int type, int def) const {
    return AdvisorGate(prompts_, tree_.Options().AdvisorOff()).AdvisorMessage(id, type, def);
}

std::u16string FolderAdvisor::RowPath(const SpecialFolderRow& row) const {
    if (!row.folder) return {};
    std::u16string path = tree_.Shell().SpecialFolderPath(*row.folder);
    if (path.empty() && *row.folder == SpecialFolder::ProgramFiles) path = kDefaultProgramFiles;
    return path;
}

bool FolderAdvisor::CheckSpecialFolders(std::optional<std::u16string_view> path, std::uint8_t value,
                                        AttrKind which) {
    for (const SpecialFolderRow& row : kRows) {
        bool applies;
        std::u16string special;
        if (row.test == Test::ComputerChange) {
            applies = path && path->empty();
        } else {
            special = RowPath(row);
            // A folder the platform does not know is no folder at all; an empty path would
            // otherwise match the computer node's.
            if (special.empty()) continue;
            const bool matches = path && EqualsNoCase(*path, special);
            // Without a path each Both row applies, while a ChangeOnly row needs a path that
            // matches.
            applies = row.test == Test::Both ? (!path || matches) : matches;
        }
        if (applies &&
            !CheckSpecialFolder(special, row.accessLimit, row.visibilityLimit, row.message, value, which))
            return false;
    }
    return true;
}

bool FolderAdvisor::CheckSpecialFolder(std::u16string_view specialPath, std::uint8_t accessLimit,
                                       std::uint8_t visibilityLimit, unsigned message, std::uint8_t value,
                                       AttrKind which) {
    std::optional<std::uint8_t> access, visibility;
    FolderNode* node = nullptr;
    // A value other than 0 is compared for its own kind only. A 0 says nothing about the outcome,
    // so both of the node's effective values are compared and `which` plays no part.
    if (value != 0) {
        (which == AttrKind::Access ? access : visibility) = value;
    } else {
        node = tree_.FindNode(specialPath, false);
        if (!node) return true;
        access = node->Item().EffectiveAccess();
        visibility = node->Item().EffectiveVisibility();
    }
    const bool over = (access && *access > accessLimit) || (visibility && *visibility > visibilityLimit);
    if (!over) return true;
    if (AdvisorMessage(message, kQuestion, 1) != 0) return true;
    // A node is set only when effective values were checked, so declining a nonzero value leaves
    // the selection alone.
    if (node) tree_.SelectNode(node, true);
    return false;
}

bool FolderAdvisor::HasVisibleSubfolders(const FolderNode& node) const {
    for (const auto& child : node.Children()) {
        if (HasVisibleSubfolders(*child)) return true;
        // Only children with values of their own count, and Empty (2) passes as visible here.
        if (!child->Item().IsDefault() && child->Item().EffectiveVisibility() < VisibilityHidden) return true;
    }
    return false;
}

bool FolderAdvisor::HasHiddenAncestor(const FolderNode& node) const {
    // Starts at the parent, so the node's own visibility does not matter; an Empty ancestor does
    // not count as hidden.
    for (const FolderNode* n = node.Parent(); n; n = n->Parent())
        if (n->Item().EffectiveVisibility() == VisibilityHidden) return true;
    return false;
}

}  // namespace qv
