// An item's per-user records as a vector, to compare with the records a case expects.
#pragma once

#include <vector>

#include "tree/AttrItemData.h"

namespace qv {

inline std::vector<UserAttr> Records(const AttrItemData& item) {
    const auto records = item.UserAttrs();
    return {records.begin(), records.end()};
}

}  // namespace qv
