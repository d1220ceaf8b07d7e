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
    // The path stays until the slot is issued again: clearing it would only touch its memory.
    liveFlags_[slot] = false;
    free_.push_back(slot);
    --live_;
}

ShellItemId PathShellNamespace::ComputerFolder() {
    return Issue(kComputerParsingName);
}

// Issues an identifier for each child of the kind asked for. The entries of `out` are written
// over in place, so that their paths reuse the room that a list passed again already has.
class PathShellNamespace::IssuingSink : public ChildSink {
public:
    IssuingSink(PathShellNamespace& ns, bool wantFolders, std::vector<ShellChild>& out)
        : ns_(ns), wantFolders_(wantFolders), out_(out) {}
    void Put(std::u16string_view path, std::uint32_t attributes) override {
        if (((attributes & ShellIsFolder) != 0) != wantFolders_) return;
        const ShellItemId id = ns_.Issue(path);
        if (count_ < out_.size()) {
            ShellChild& c = out_[count_];
            c.id = id;
            c.parsingPath.assign(path);
            c.attributes = attributes;
        } else {
            out_.push_back({id, std::u16string(path), attributes});
        }
        ++count_;
    }
    // Drops the entries left from before; with `keep` false also releases what was issued.
    void Finish(bool keep) {
        if (!keep)
            for (std::size_t i = 0; i < count_; ++i) ns_.Release(out_[i].id);
        out_.resize(keep ? count_ : 0);
    }

private:
    PathShellNamespace& ns_;
    bool wantFolders_;
    std::vector<ShellChild>& out_;
    std::size_t count_ = 0;
};

bool PathShellNamespace::EnumChildren(std::span<const ShellItemId> folder, ChildKind kind,
                                      std::vector<ShellChild>& out) {
    IssuingSink sink(*this, kind == ChildKind::Folders, out);
    bool listed = true;
    if (folder.empty()) {
        sink.Put(kComputerParsingName, ShellIsFolder | ShellHasSubfolders);
    } else {
        const std::u16string* path = PathOf(folder.back());
        listed = path && ListChildren(*path, sink);
    }
    sink.Finish(listed);
    return listed;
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
