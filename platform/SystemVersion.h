// Which Windows the program runs on, as far as portable decisions depend on it (default lists,
// filter tags, buffer sizes). The Windows program asks the helper library once and passes the
// result down.
#pragma once

namespace qv {

struct SystemVersion {
    bool winNT = true;   // the NT family; false for the 95/98/Me family
    bool win2K = false;  // Windows 2000 exactly
};

}  // namespace qv
