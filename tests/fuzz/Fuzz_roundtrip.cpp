// The write round trip: a document that reads is written as QVA, QVD and QVP files; each is read
// back, and the QVA file read into a fresh model and written again settles on the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "FuzzModel.h"
#include "document/PasswordList.h"
#include "document/RuleFile.h"
#include "document/RuleFileReader.h"

namespace {

std::vector<std::uint8_t> WriteQvaBytes(qv::fuzz::Model& m) {
    qv::MemFile mem;
    qv::ArchiveWriter w(mem);
    qv::WriteQva(w, m.Parts(), qv::SystemVersion{true, true});
    return mem.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qv::fuzz::Model first;
    try {
        qv::ArchiveReader ar(data, size);
        qv::QvaParts parts = first.Parts();
        qv::ReadQva(ar, parts, first.Services());
    } catch (const qv::ArchiveError&) {
        return 0;
    }
    // A written node brackets its children whenever the tree holds any, also when none is
    // written, and which nodes hold children depends on what the reading opened. So the first
    // rewrite may differ from the second; from then on the bytes must stay the same.
    std::vector<std::uint8_t> written = WriteQvaBytes(first);
    for (int round = 0; round < 2; ++round) {
        qv::fuzz::Model next;
        try {
            qv::ArchiveReader ar(written);
            qv::QvaParts parts = next.Parts();
            qv::ReadQva(ar, parts, next.Services());
        } catch (const qv::ArchiveError&) {
            std::abort();  // the program cannot read what it wrote
        }
        std::vector<std::uint8_t> again = WriteQvaBytes(next);
        if (round == 1 && again != written) std::abort();
        written = std::move(again);
    }

    try {
        const qv::RuleSnapshot snapshot(first.model.tree, first.model.filters, first.model.trusted);
        for (std::size_t user = 0; user < first.model.users.UserCount() && user < 4; ++user) {
            const auto u = static_cast<std::uint16_t>(user);
            const qv::RuleFileEncoder encoder(snapshot, u, qv::RulePermissions(first.model.users, u, false));
            if (encoder.Fits()) qv::ParseQvdFile(encoder.Bytes());
        }
        qv::ParseQvpFile(qv::EncodePasswordList(first.model.tree, 7));
    } catch (const qv::ArchiveError&) {
        std::abort();  // a rule or password file the program wrote does not read back
    }
    return 0;
}
