// Writes seed files for the fuzzers: a document with something in every part, and the rule files
// and password-lock file built from it. Usage: make_fuzz_seeds CORPUS_DIR (qva/, qvd/, qvp/ inside).
#include <filesystem>
#include <fstream>
#include <iostream>

#include "FuzzModel.h"
#include "document/PasswordList.h"
#include "document/RuleFile.h"

namespace fs = std::filesystem;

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
    m.users.AppendUser(u"alice", 1, {});
    m.tree.FindNode(u"C:\\Data", true)->Item().SetUserAttr(1, 2, 3);
    m.tree.FindNode(u"C:\\Data\\Private", true)->Item().SetPasswordCode(42);
    m.tree.FindNode(u"C:\\Data\\Private", true)->Item().SetLockOption(true);
    m.tree.FindNode(u"C:\\Windows", true)->Item().SetUserAttr(0, 0, 2);
    m.trusted.trustedList = {u"tool.exe"};
    auto item = std::make_unique<qv::FilterItemData>();
    item->SetUserAttr(0, 3, 0);
    m.filters.SetFilterRow(true, qv::FilterList::kAtEnd, std::move(item),
                           {u"Run", u"*.exe;*.bat", u"", u"\"C:\\A B\\\"", u"", u"", u"", u"note"});
    m.blockA.Assign({1, 2});

    qv::MemFile mem;
    qv::ArchiveWriter w(mem);
    qv::WriteQva(w, m.Parts(), qv::SystemVersion{true, true});
    Put(dir / "qva" / "document.qva", mem.Bytes());

    const qv::RuleSnapshot snapshot(m.tree, m.filters, m.trusted);
    for (std::uint16_t user : {0, 1})
        Put(dir / "qvd" / ("user" + std::to_string(user) + ".qvd"),
            qv::RuleFileEncoder(snapshot, user, qv::RulePermissions(m.users, user, false)).Bytes());
    Put(dir / "qvp" / "Quorva.qvp", qv::EncodePasswordList(m.tree, 7));
    return 0;
}
