/*
 * Reads, changes and merges permission flags held as pairs of words, restricted bits first and
 * permitted bits second. The setters here leave no flag they touch with both bits set.
 */
#include "platform/Restrictions.h"

#include <algorithm>

namespace qv {

bool QV_RESTRICTIONS::IsDefault() const {
    return std::all_of(words.begin(), words.end(), [](std::uint32_t w) { return w == 0; });
}

unsigned QV_RESTRICTIONS::GetFlag(unsigned group, std::uint32_t mask) const {
    if (!IsGroup(group) || mask == 0) return PermNotSet;
    const std::uint32_t restricted = words[group];
    const std::uint32_t permitted = words[group + 1];
    // Tested first, so one restricted bit decides for the whole mask.
    if (restricted & mask) return PermRestricted;
    if ((permitted & mask) == mask) return PermPermitted;
    return PermNotSet;
}

bool QV_RESTRICTIONS::SetFlag(unsigned group, std::uint32_t mask, unsigned value) {
    if (!IsGroup(group) || value > PermNotSet) return false;
    std::uint32_t& restricted = words[group];
    std::uint32_t& permitted = words[group + 1];
    // Both bits are cleared first, which is already the whole work for PermNotSet.
    restricted &= ~mask;
    permitted &= ~mask;
    if (value == PermRestricted) restricted |= mask;
    if (value == PermPermitted) permitted |= mask;
    return true;
}

void QV_RESTRICTIONS::SetMaskedFlags(const QV_RESTRICTIONS& other) {
    for (unsigned g = 0; g < kWordCount; g += 2) {
        const std::uint32_t otherRestricted = other.words[g];
        // A flag with both bits reads as restricted; carry it over in the form the program writes.
        const std::uint32_t otherPermitted = other.words[g + 1] & ~otherRestricted;
        // Example: restricted 0x5 and permitted 0x2, overlaid with 0x2 and 0x3, give set 0x3 and
        // end as 0x6 and 0x1.
        const std::uint32_t set = otherRestricted | otherPermitted;
        words[g] = (words[g] & ~set) | otherRestricted;
        words[g + 1] = (words[g + 1] & ~set) | otherPermitted;
    }
}

}  // namespace qv
