// Writes seed files for the fuzzers: a document with something in every part, and the rule files
// and password-lock file built from it. Usage: make_fuzz_seeds CORPUS_DIR (qva/, qvd/, qvp/ inside).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "SeedDocuments.h"
#include "document/PasswordList.h"
#include "document/RuleFile.h"

namespace fs = std::filesystem;

// Builds a fuzz corpus from one in-memory model, so that the document, the rule files and the
// password-lock file agree with each other. main fills the model, serializes it, and passes each
// byte vector to this helper, which creates missing parent folders and replaces a file of the same
// name. Binary mode keeps a 0x0A byte from being expanded on Windows.
static void Put(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_fuzz_seeds CORPUS_DIR\n";
        return 2;
    }
    const fs::path dir = argv[1];
    qv::fuzz::Model m;
    qv::fuzz::FillSeedModel(m);
    const std::vector<std::uint8_t> document = qv::fuzz::SeedDocument(m);
    Put(dir / "qva" / "document.qva", document);
    // The round-trip fuzzer starts from QVA bytes too, so it gets the same seeds in a folder of
    // its own.
    Put(dir / "roundtrip" / "document.qva", document);
    for (const auto& [name, bytes] : qv::fuzz::OlderDocuments()) {
        Put(dir / "qva" / name, bytes);
        Put(dir / "roundtrip" / name, bytes);
    }
    // After C++ unescaping the path still holds two backslashes in the file: "C:\\a.qva".
    const std::string cfg =
        "Quorvane settings 1\nkey \"Quorvane\"\n  key \"Settings\"\n    value \"ActiveQVA\" sz "
        "\"C:\\\\a.qva\"\n"
        "    value \"Page\" dword 0x3\n  end\nend\n";
    Put(dir / "cfg" / "Quorva.cfg", std::vector<std::uint8_t>(cfg.begin(), cfg.end()));

    const qv::RuleSnapshot snapshot(m.model.tree, m.model.filters, m.model.trusted);
    for (std::uint16_t user : {0, 1})
        Put(dir / "qvd" / ("user" + std::to_string(user) + ".qvd"),
            qv::RuleFileEncoder(snapshot, user, qv::RulePermissions(m.model.users, user, false)).Bytes());
    Put(dir / "qvp" / "Quorva.qvp", qv::EncodePasswordList(m.model.tree, 7));
    return 0;
}
