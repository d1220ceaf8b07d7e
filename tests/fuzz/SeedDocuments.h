// The documents the fuzzers are seeded with: one the program writes with something in every part,
// and files of the older layouts. The unit tests of qvc go over the same files.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "FuzzModel.h"

namespace qv::fuzz {

// The model of the seed document: a user, values, a password lock, a trusted program, a filter
// and block A.
inline void FillSeedModel(Model& m) {
    m.model.users.AppendUser(u"alice", 1, {});
    m.model.tree.FindNode(u"C:\\Data", true)->Item().SetUserAttr(1, 2, 3);
    m.model.tree.FindNode(u"C:\\Data\\Private", true)->Item().SetPasswordCode(42);
    m.model.tree.FindNode(u"C:\\Data\\Private", true)->Item().SetLockOption(true);
    m.model.tree.FindNode(u"C:\\Windows", true)->Item().SetUserAttr(0, 0, 2);
    m.model.trusted.trustedList = {u"tool.exe"};
    auto item = std::make_unique<FilterItemData>();
    item->SetUserAttr(0, 3, 0);
    m.model.filters.SetFilterRow(true, FilterList::kAtEnd, std::move(item),
                                 {u"Run", u"*.exe;*.bat", u"", u"\"C:\\A B\\\"", u"", u"", u"", u"note"});
    m.model.blockA.Assign({1, 2});
}

inline std::vector<std::uint8_t> SeedDocument(Model& m) {
    MemFile mem;
    ArchiveWriter w(mem);
    WriteQva(w, m.Parts(), SystemVersion{true, true});
    return mem.TakeBytes();
}

// Files of the older layouts and the other forms the reader accepts: version gates, the legacy tag,
// each list kind, file nodes, 8-bit strings and non-empty blocks.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> OlderDocuments() {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
    for (const unsigned version : {1025u, 1032u, 1033u, 1040u, 1537u}) {
        for (const int kind : {0, 1, 2}) {
            MemFile mem;
            ArchiveWriter w(mem);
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

// Every seed document by file name: "document.qva" first.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> SeedDocuments() {
    Model m;
    FillSeedModel(m);
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out{{"document.qva", SeedDocument(m)}};
    for (auto& d : OlderDocuments()) out.push_back(std::move(d));
    return out;
}

}  // namespace qv::fuzz
