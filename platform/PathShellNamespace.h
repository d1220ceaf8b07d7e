// A shell namespace in which every identifier stands for one full path: the desktop holds the
// computer folder, the computer folder holds the drives ("C:\"), and a drive holds its folders and
// files. The in-memory namespace of the tests and the host-folder namespace of the command-line
// tool both build on it and only say what lies at a path.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ShellNamespace.h"

namespace qv {

class PathShellNamespace : public IShellNamespace {
public:
    ShellItemId ComputerFolder() override;
    bool EnumChildren(std::span<const ShellItemId> folder, ChildKind kind,
                      std::vector<ShellChild>& out) override;
    std::u16string ParsingName(std::span<const ShellItemId> folder, ShellItemId child) override;
    std::u16string DisplayName(std::span<const ShellItemId> folder, ShellItemId child) override;
    void Release(ShellItemId id) override;
    std::u16string SpecialFolderPath(SpecialFolder which) override;

    void SetSpecialFolder(SpecialFolder which, std::u16string path) { special_[which] = std::move(path); }

    // Identifiers issued and not yet released, and releases of identifiers that were not live.
    std::size_t LiveIds() const { return live_; }
    std::size_t BadReleases() const { return badReleases_; }
    // UTF-16 units held for the paths of identifiers, released ones included.
    std::size_t StoredPathUnits() const { return paths_.size(); }

protected:
    // Takes the children of a folder one at a time: the child's full parsing path and its ShellAttr
    // bits. The path need not outlive the call.
    class ChildSink {
    public:
        virtual ~ChildSink() = default;
        virtual void Put(std::u16string_view path, std::uint32_t attributes) = 0;
    };
    // Children of the folder at `path` (kComputerParsingName for the computer folder), in order;
    // false, with none given, when it cannot be read.
    virtual bool ListChildren(const std::u16string& path, ChildSink& out) = 0;
    virtual std::u16string ComputerDisplayName() { return u"My Computer"; }

private:
    class IssuingSink;
    ShellItemId Issue(std::u16string_view path);
    // The path an identifier stands for; empty for one that is not live. The view lasts until the
    // next identifier is issued.
    std::optional<std::u16string_view> PathOf(ShellItemId id) const;
    // Copies the live paths to the start of the store when most of it is released paths.
    void Compact();

    // The paths of all identifiers lie one after the other in one store: a document read issues
    // and releases a hundred thousand of them, and a path of its own for each would be an
    // allocation each, all over the heap.
    struct Slot {
        std::size_t offset = 0;  // in paths_
        std::uint32_t length = 0;
        bool live = false;
    };
    std::vector<Slot> slots_;  // id.value - 1 -> its path
    std::vector<char16_t> paths_;
    std::vector<char16_t> spare_;    // the store that paths_ is compacted into
    std::size_t releasedUnits_ = 0;  // units of paths_ that no live identifier uses
    std::vector<std::size_t> free_;
    std::size_t live_ = 0;
    std::size_t badReleases_ = 0;
    std::map<SpecialFolder, std::u16string> special_;
};

}  // namespace qv
