// The shell namespace's identifier of one item within its parent folder, as an opaque handle.
// Portable code only stores and hands it back; whoever issued it releases it.
#pragma once

#include <cstdint>

namespace qv {

struct ShellItemId {
    std::uintptr_t value = 0;  // 0: no identifier

    bool IsNone() const { return value == 0; }
    bool operator==(const ShellItemId&) const = default;
};

class IShellItemIdReleaser {
public:
    virtual ~IShellItemIdReleaser() = default;
    virtual void Release(ShellItemId id) = 0;
};

}  // namespace qv
