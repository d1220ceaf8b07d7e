// The QVA reader, both the file-level one and the one that rebuilds the model.
#include <cstddef>
#include <cstdint>

#include "FuzzModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        qv::ArchiveReader ar(data, size);
        qv::ParseQvaFile(ar);
    } catch (const qv::ArchiveError&) {
    }
    qv::fuzz::Model model;
    try {
        qv::ArchiveReader ar(data, size);
        qv::QvaParts parts = model.Parts();
        qv::ReadQva(ar, parts, model.Services());
    } catch (const qv::ArchiveError&) {
    }
    return 0;
}
