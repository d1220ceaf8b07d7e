// Writes seed files for the fuzzers: a document with something in every part, and the rule files
// and password-lock file built from it. Usage: make_fuzz_seeds CORPUS_DIR (qva/, qvd/, qvp/ inside).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "FuzzModel.h"
#include "document/PasswordList.h"
#include "document/RuleFile.h"

namespace fs = std::filesystem;

static void Put(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Files of the older layouts and the other forms the reader accepts: version gates, the legacy tag,
// each list kind, file nodes, 8-bit strings and non-empty blocks.
static std::vector<std::pair<std::string, std::vector<std::uint8_t>>> OlderDocuments() {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
    for (const unsigned version : {1025u, 1032u, 1033u, 1040u, 1537u}) {
        for (const int kind : {0, 1, 2}) {
            qv::MemFile mem;
            qv::ArchiveWriter w(mem);
            w.String(version == 1033 ? u"Quorvane" : u"QVNT");
            w.Byte(static_cast<std::uint8_t>(version / 256));
            w.Byte(static_cast<std::uint8_t>(version % 256));
            if (version >= 1040) {
                w.Dword(1);
                w.Byte(9);
            }  // header block
            const auto permissions = [&] {
                for (int i = 0; i < (version >= 1033 ? 10 : 4); ++i) w.Dword(static_cast<std::uint32_t>(i));
                if (version >= 1033) w.Dword(0);
            };
            if (version >= 1026) permissions();
            w.Word(1);
            w.Byte(3);  // an 8-bit user name
            w.Byte('b');
            w.Byte('o');
            w.Byte('b');
            w.Word(1);
            permissions();
            if (version >= 1033) {
                w.Dword(2);
                w.Word(0xAAAA);
            }                                // block A
            if (version < 1033) w.Dword(5);  // root password code
            w.Int32(kind);
            if (kind == 2) {
                if (version >= 1033) w.Dword(1);
                w.String(u"tool.exe");
                w.String(u"");
            }
            if (kind != 0) {
                w.Dword(1);
                w.Byte(0xF);
            }
            const auto record = [&](std::u16string_view name, bool file, std::uint8_t access) {
                w.String(name);
                if (version >= 1033) w.Int32(file ? 1 : 0);
                w.Byte(access);
                w.Byte(0);
                w.Word(1);
                w.Byte(2);
                w.Byte(3);
                w.Word(0);
                if (version >= 1033) {
                    w.Dword(1);
                    w.Byte(4);  // reserved
                    w.Dword(file ? 0 : 77);
                    w.Dword(8);
                    w.Qword(1);
                }
            };
            record(u"", false, 0);
            w.String(u"\\");
            record(u"C:", false, 0);
            w.String(u"\\");
            record(u"Data", false, 2);
            w.String(u"\\");
            if (version >= 1033) record(u"a.txt", true, 3);
            w.String(u"/");
            w.String(u"/");
            w.String(u"/");
            w.String(u":");
            if (version >= 1033) {
                w.String(u"Docs");
                for (const char16_t* t : {u"*.doc", u"", u"C:\\", u"", u"x.exe", u"", u"note"}) w.String(t);
                w.Byte(2);
                w.Byte(0);
                w.Word(0);
                w.Dword(1);
                w.Byte(5);
                w.Dword(1);
                w.Byte(6);
                w.String(u"");
                w.Dword(1);
                w.Byte(0xBB);  // block B
            }
            out.push_back(
                {"v" + std::to_string(version) + "-kind" + std::to_string(kind) + ".qva", mem.Bytes()});
        }
    }
    return out;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_fuzz_seeds CORPUS_DIR\n";
        return 2;
    }
    const fs::path dir = argv[1];
    qv::fuzz::Model m;
    m.model.users.AppendUser(u"alice", 1, {});
    m.model.tree.FindNode(u"C:\\Data", true)->Item().SetUserAttr(1, 2, 3);
    m.model.tree.FindNode(u"C:\\Data\\Private", true)->Item().SetPasswordCode(42);
    m.model.tree.FindNode(u"C:\\Data\\Private", true)->Item().SetLockOption(true);
    m.model.tree.FindNode(u"C:\\Windows", true)->Item().SetUserAttr(0, 0, 2);
    m.model.trusted.trustedList = {u"tool.exe"};
    auto item = std::make_unique<qv::FilterItemData>();
    item->SetUserAttr(0, 3, 0);
    m.model.filters.SetFilterRow(true, qv::FilterList::kAtEnd, std::move(item),
                                 {u"Run", u"*.exe;*.bat", u"", u"\"C:\\A B\\\"", u"", u"", u"", u"note"});
    m.model.blockA.Assign({1, 2});

    qv::MemFile mem;
    qv::ArchiveWriter w(mem);
    qv::WriteQva(w, m.Parts(), qv::SystemVersion{true, true});
    Put(dir / "qva" / "document.qva", mem.Bytes());
    Put(dir / "roundtrip" / "document.qva", mem.Bytes());
    for (const auto& [name, bytes] : OlderDocuments()) {
        Put(dir / "qva" / name, bytes);
        Put(dir / "roundtrip" / name, bytes);
    }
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
