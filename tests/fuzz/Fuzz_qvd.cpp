// The rule-file reader.
#include <cstddef>
#include <cstdint>

#include "document/RuleFileReader.h"

// Hands the raw input to ParseQvdFile and treats an ArchiveError as an ordinary rejection; other
// exceptions escape.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        qv::ParseQvdFile(std::span<const std::uint8_t>(data, size));
    } catch (const qv::ArchiveError&) {
    }
    return 0;
}
