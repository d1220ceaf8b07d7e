#include "platform/PathShellNamespace.h"

#include <stdexcept>

#include "platform/Paths.h"

namespace qv {

ShellItemId PathShellNamespace::Issue(std::u16string_view path) {
    if (path.size() > 0xFFFFFFFFu) throw std::length_error("path too long for an identifier");
    if (releasedUnits_ > 4096 && releasedUnits_ > paths_.size() / 2) Compact();
    std::size_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = slots_.size();
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.offset = paths_.size();
    s.length = static_cast<std::uint32_t>(path.size());
    s.live = true;
    paths_.insert(paths_.end(), path.begin(), path.end());
    ++live_;
    return ShellItemId{slot + 1};
}

void PathShellNamespace::Compact() {
    // Into the second store, which keeps its room from the last time, as this one keeps its own:
    // the next paths go into room that is there already.
    std::vector<char16_t>& kept = spare_;
    kept.clear();
    kept.reserve(paths_.size());
    for (Slot& s : slots_) {
        if (!s.live) continue;
        const std::size_t offset = kept.size();
        kept.insert(kept.end(), paths_.begin() + static_cast<std::ptrdiff_t>(s.offset),
                    paths_.begin() + static_cast<std::ptrdiff_t>(s.offset + s.length));
        s.offset = offset;
    }
    paths_.swap(kept);
    releasedUnits_ = 0;
}

std::optional<std::u16string_view> PathShellNamespace::PathOf(ShellItemId id) const {
    if (id.IsNone() || id.value > slots_.size() || !slots_[id.value - 1].live) return std::nullopt;
    const Slot& s = slots_[id.value - 1];
    return std::u16string_view(paths_.data() + s.offset, s.length);
}

void PathShellNamespace::Release(ShellItemId id) {
    if (!PathOf(id)) {
        ++badReleases_;
        return;
    }
    const std::size_t slot = id.value - 1;
    slots_[slot].live = false;
    releasedUnits_ += slots_[slot].length;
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
        // A copy: the store of paths moves as the children are issued identifiers.
        const auto path = PathOf(folder.back());
        listed = path && ListChildren(std::u16string(*path), sink);
    }
    sink.Finish(listed);
    return listed;
}

std::u16string PathShellNamespace::ParsingName(std::span<const ShellItemId>, ShellItemId child) {
    const auto path = PathOf(child);
    return path ? std::u16string(*path) : std::u16string();
}

std::u16string PathShellNamespace::DisplayName(std::span<const ShellItemId>, ShellItemId child) {
    const auto path = PathOf(child);
    if (!path) return {};
    if (*path == kComputerParsingName) return ComputerDisplayName();
    if (IsRootFolder(*path)) return std::u16string(path->substr(0, 2));
    return std::u16string(LastComponent(*path));
}

std::u16string PathShellNamespace::SpecialFolderPath(SpecialFolder which) {
    auto it = special_.find(which);
    return it == special_.end() ? std::u16string() : it->second;
}

}  // namespace qv
