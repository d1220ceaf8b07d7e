/*
 * Keeps profile values in one map keyed by the pair of section and entry, each marked with the
 * kind it was last written as. A read succeeds only when the entry exists and has the kind asked
 * for; otherwise the caller gets its own default or false. A write replaces the entry as a whole,
 * so a name holds one kind at a time.
 */
#include "framework/Profile.h"

namespace qv {

int MemoryProfile::GetInt(const std::u16string& section, const std::u16string& entry, int def) {
    auto it = values_.find({section, entry});
    return it != values_.end() && it->second.kind == 0 ? it->second.number : def;
}

bool MemoryProfile::WriteInt(const std::u16string& section, const std::u16string& entry, int value) {
    Value& v = values_[{section, entry}];
    // The reset drops the text or bytes of an earlier write and leaves kind at 0, the mark of an
    // integer.
    v = Value{};
    v.number = value;
    return true;
}

std::u16string MemoryProfile::GetString(const std::u16string& section, const std::u16string& entry,
                                        const std::u16string& def) {
    auto it = values_.find({section, entry});
    return it != values_.end() && it->second.kind == 1 ? it->second.text : def;
}

bool MemoryProfile::WriteString(const std::u16string& section, const std::u16string& entry,
                                const std::u16string& value) {
    Value& v = values_[{section, entry}];
    v = Value{};
    v.kind = 1;
    v.text = value;
    return true;
}

bool MemoryProfile::GetBinary(const std::u16string& section, const std::u16string& entry,
                              std::vector<std::uint8_t>& out) {
    auto it = values_.find({section, entry});
    // Returning here leaves `out` as the caller passed it.
    if (it == values_.end() || it->second.kind != 2) return false;
    out = it->second.bytes;
    return true;
}

bool MemoryProfile::WriteBinary(const std::u16string& section, const std::u16string& entry,
                                const std::vector<std::uint8_t>& value) {
    Value& v = values_[{section, entry}];
    v = Value{};
    v.kind = 2;
    v.bytes = value;
    return true;
}

bool MemoryProfile::DeleteEntry(const std::u16string& section, const std::u16string& entry) {
    // erase gives the number of keys removed, 0 or 1, so deleting an absent entry returns false.
    return values_.erase({section, entry}) > 0;
}

}  // namespace qv
