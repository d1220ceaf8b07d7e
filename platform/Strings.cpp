/*
 * Finds strings by id with a binary search, which relies on the table's order; the class method
 * copies what the free function finds.
 */
#include "platform/Strings.h"

#include <algorithm>
#include <iterator>

namespace qv {
namespace {

struct Entry {
    unsigned id;
    const char16_t* text;
    unsigned length;
};

// Generated from res/strings.txt at build time, sorted by id.
constexpr Entry kTable[] = {
#include "string_table.inc"
};

}  // namespace

bool FindCompiledString(unsigned id, std::u16string_view& out) {
    const auto it = std::lower_bound(std::begin(kTable), std::end(kTable), id,
                                     [](const Entry& e, unsigned v) { return e.id < v; });
    // The search stops at the first id not below the wanted one: with ids 10 and 20, asking for 15
    // lands on 20.
    if (it == std::end(kTable) || it->id != id) return false;
    out = std::u16string_view(it->text, it->length);
    return true;
}

bool CompiledStrings::Find(unsigned id, std::u16string& out) const {
    std::u16string_view v;
    if (!FindCompiledString(id, v)) return false;
    out.assign(v);
    return true;
}

}  // namespace qv
