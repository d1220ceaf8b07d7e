// qvc run in-process on files of a document built in memory: a temporary folder per test, the
// arguments, and what went to stdout and stderr.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Qvc.h"
#include "document/QvaFile.h"
#include "DocumentFixture.h"

namespace qv::test {

namespace fs = std::filesystem;

// A restrictions file parsed and written again: what the program writes, of the same parts.
inline std::vector<std::uint8_t> RewrittenQva(const std::vector<std::uint8_t>& bytes) {
    ArchiveReader ar(bytes);
    const QvaFile f = ParseQvaFile(ar);
    MemFile mem;
    ArchiveWriter w(mem);
    WriteQvaFile(w, f);
    return mem.TakeBytes();
}

class QvcTest : public DocumentTestBase {
protected:
    QvcTest() {
        dir = fs::temp_directory_path() /
              ("qvc-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        trusted.trustedList.clear();
    }
    ~QvcTest() override { fs::remove_all(dir); }

    std::string Put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const fs::path p = dir / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }
    static std::vector<std::uint8_t> Get(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    int Run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return cli::RunQvc(args, out, err);
    }

    fs::path dir;
    std::ostringstream out;
    std::ostringstream err;
};

}  // namespace qv::test
