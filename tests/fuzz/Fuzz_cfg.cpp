// The settings file reader; what it accepts must be written back and read again to the same tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/RegXmlTree.h"

namespace {

// Values and subkeys are compared by position, so the same entries in another order count as a
// difference.
bool Same(const qv::RegXmlTree& a, const qv::RegXmlTree& b) {
    // Equal sizes are settled first, because the loops below index b with the bounds of a.
    if (a.name != b.name || a.values.size() != b.values.size() || a.subkeys.size() != b.subkeys.size())
        return false;
    for (std::size_t i = 0; i < a.values.size(); ++i)
        if (a.values[i].name != b.values[i].name || a.values[i].type != b.values[i].type ||
            a.values[i].data != b.values[i].data)
            return false;
    for (std::size_t i = 0; i < a.subkeys.size(); ++i)
        if (!Same(a.subkeys[i], b.subkeys[i])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qv::RegXmlTree tree;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Refused input is no finding; only accepted text has to survive the round trip.
    if (qv::ParseTreeText(text, tree).error != qv::TreeFileError::None) return 0;
    std::string written;
    if (!qv::FormatTreeText(tree, written)) return 0;
    qv::RegXmlTree again;
    // The trees are compared only if the second parse succeeded. The abort is what makes the
    // fuzzer record the input as a crash.
    if (qv::ParseTreeText(written, again).error != qv::TreeFileError::None || !Same(tree, again))
        std::abort();
    return 0;
}
