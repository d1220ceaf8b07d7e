#include "platform/PathShellNamespace.h"

#include "platform/Paths.h"

namespace qv {

ShellItemId PathShellNamespace::Issue(std::u16string_view path) {
    std::size_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
        ids_[slot].assign(path);  // into the room the slot's last path left
        liveFlags_[slot] = true;
    } else {
        slot = ids_.size();
        ids_.emplace_back(path);
        liveFlags_.push_back(true);
    }
    ++live_;
    return ShellItemId{slot + 1};
}

const std::u16string* PathShellNamespace::PathOf(ShellItemId id) const {
    if (id.IsNone() || id.value > ids_.size() || !liveFlags_[id.value - 1]) return nullptr;
    return &ids_[id.value - 1];
}

void PathShellNamespace::Release(ShellItemId id) {
    if (!PathOf(id)) {
        ++badReleases_;
        return;
    }
    const std::size_t slot = id.value - 1;
    liveFlags_[slot] = false;
    ids_[slot].clear();
    free_.push_back(slot);
    --live_;
}

ShellItemId PathShellNamespace::ComputerFolder() {
    return Issue(kComputerParsingName);
}

bool PathShellNamespace::EnumChildren(std::span<const ShellItemId> folder, ChildKind kind,
                                      std::vector<ShellChild>& out) {
    out.clear();
    std::vector<PathEntry> entries;
    if (folder.empty()) {
        entries.push_back({kComputerParsingName, ShellIsFolder | ShellHasSubfolders});
    } else {
        const std::u16string* path = PathOf(folder.back());
        if (!path || !ListChildren(*path, entries)) return false;
    }
    const bool wantFolders = kind == ChildKind::Folders;
    for (PathEntry& e : entries) {
        if (((e.attributes & ShellIsFolder) != 0) != wantFolders) continue;
        const std::uint32_t attributes = e.attributes;
        const ShellItemId id = Issue(e.path);
        out.push_back({id, std::move(e.path), attributes});
    }
    return true;
}

std::u16string PathShellNamespace::ParsingName(std::span<const ShellItemId>, ShellItemId child) {
    const std::u16string* path = PathOf(child);
    return path ? *path : std::u16string();
}

std::u16string PathShellNamespace::DisplayName(std::span<const ShellItemId>, ShellItemId child) {
    const std::u16string* path = PathOf(child);
    if (!path) return {};
    if (*path == kComputerParsingName) return ComputerDisplayName();
    if (IsRootFolder(*path)) return path->substr(0, 2);
    return std::u16string(LastComponent(*path));
}

std::u16string PathShellNamespace::SpecialFolderPath(SpecialFolder which) {
    auto it = special_.find(which);
    return it == special_.end() ? std::u16string() : it->second;
}

}  // namespace qv
