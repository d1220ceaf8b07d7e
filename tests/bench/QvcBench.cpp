// qvc's review commands on generated documents of 100,000 configured folders (10 users, 50
// filters), each beside the yardstick of its goal, all on the thread's CPU clock:
//   diff     at most twice the time of reading both documents    (x_goal = time / (2 reads))
//   explain  at most one read and 1 ms                            (over_read_ms = time - read)
//   check    at most one read and one Propagate per user          (x_goal = time / (read + propagates))
//   import   within twice the time of dump                        (x_goal = time / (2 dumps))
// "A read" is opening the document as the program does (QuietDocument::Read). Beside it,
// `file_read_ms` is the reading every qvc command starts with: the file from disk, parsed into its
// records (ParseQvaFile), without a model. The commands run in-process through RunQvc on files in
// a temporary folder, their output going to memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BenchDocument.h"
#include "cli/Qvc.h"
#include "cli/QvcFiles.h"
#include "document/QvaFile.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

struct QvcFiles {
    explicit QvcFiles(std::size_t nodes) : doc(DocOf(nodes)) {
        dir = fs::temp_directory_path() / ("qvc-bench-" + std::to_string(nodes));
        fs::create_directories(dir);
        bytes = doc.document.Write();
        Put("a.qva", bytes);
        // The second document: one value changed every 1,000 folders.
        for (std::size_t i = 0; i < nodes; i += 1000)
            doc.tree.FindNode(GeneratedNamespace::Path(i), true)->Item().SetUserAttr(0, 3, 3);
        Put("b.qva", doc.document.Write());
        for (std::size_t i = 0; i < nodes; i += 1000)
            doc.tree.FindNode(GeneratedNamespace::Path(i), true)
                ->Item()
                .SetUserAttr(0, i % 50 == 0 ? 2 : 0, 0);
        std::ostringstream out, err;
        cli::RunQvc({"dump", Path("a.qva")}, out, err);
        Put("a.json", out.str());
    }
    ~QvcFiles() { fs::remove_all(dir); }

    template <class Bytes>
    void Put(const std::string& name, const Bytes& b) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // Seconds of one run of qvc with these arguments, its exit code in `code`.
    double Run(const std::vector<std::string>& args, int& code) const {
        std::ostringstream out, err;
        const double start = ThreadSeconds();
        code = cli::RunQvc(args, out, err);
        return ThreadSeconds() - start;
    }
    // Seconds to open the document as the program does.
    double Read() const {
        const double start = ThreadSeconds();
        ArchiveReader ar(bytes);
        doc.document.Read(ar);
        return ThreadSeconds() - start;
    }
    // Seconds to read one document's file and parse its records, as qvc does.
    double ReadFile() const {
        const double start = ThreadSeconds();
        std::vector<std::uint8_t> b;
        std::ostringstream err;
        if (cli::ReadHostFile(cli::PathFromUtf8(Path("a.qva")), b, err)) {
            ArchiveReader ar(b);
            benchmark::DoNotOptimize(ParseQvaFile(ar));
        }
        return ThreadSeconds() - start;
    }
    double PropagateAllUsers() const {
        const double start = ThreadSeconds();
        for (std::uint16_t u = 0; u < doc.users.UserCount(); ++u) doc.tree.Propagate(nullptr, u);
        return ThreadSeconds() - start;
    }

    Doc& doc;
    fs::path dir;
    std::vector<std::uint8_t> bytes;
};

QvcFiles& FilesOf(std::size_t nodes) {
    static std::map<std::size_t, std::unique_ptr<QvcFiles>> files;
    auto& f = files[nodes];
    if (!f) f = std::make_unique<QvcFiles>(nodes);
    return *f;
}

// Times the command and its yardstick by turns in the same iterations.
template <class Yardstick>
void Measure(benchmark::State& state, const std::vector<std::string>& args, int expected, Yardstick yardstick,
             const char* ratio) {
    QvcFiles& f = FilesOf(static_cast<std::size_t>(state.range(0)));
    double seconds = 0, yard = 0, fileRead = 0;
    int code = 0;
    bool ok = true;
    for (auto _ : state) {
        seconds += f.Run(args, code);
        ok = ok && code == expected;
        yard += yardstick(f);
        fileRead += f.ReadFile();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms"] = seconds / n * 1e3;
    state.counters["yardstick_ms"] = yard / n * 1e3;
    state.counters["file_read_ms"] = fileRead / n * 1e3;
    state.counters[ratio] =
        std::string(ratio) == "over_read_ms" ? (seconds - yard) / n * 1e3 : seconds / yard;
    state.counters["exit_as_expected"] = ok ? 1 : 0;
    state.counters["maxrss_kb"] = MaxRssKb();
}

void BM_QvcDiff(benchmark::State& state) {
    QvcFiles& f = FilesOf(static_cast<std::size_t>(state.range(0)));
    Measure(
        state, {"diff", f.Path("a.qva"), f.Path("b.qva")}, 1, [](const QvcFiles& x) { return 2 * x.Read(); },
        "x_goal");
}
BENCHMARK(BM_QvcDiff)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_QvcExplain(benchmark::State& state) {
    QvcFiles& f = FilesOf(static_cast<std::size_t>(state.range(0)));
    Measure(
        state, {"explain", f.Path("a.qva"), "--user", "user3", "C:\\G500\\F50000\\x.exe"}, 0,
        [](const QvcFiles& x) { return x.Read(); }, "over_read_ms");
}
BENCHMARK(BM_QvcExplain)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_QvcCheck(benchmark::State& state) {
    QvcFiles& f = FilesOf(static_cast<std::size_t>(state.range(0)));
    Measure(
        state, {"check", f.Path("a.qva")}, 0,
        [](const QvcFiles& x) { return x.Read() + x.PropagateAllUsers(); }, "x_goal");
}
BENCHMARK(BM_QvcCheck)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_QvcImport(benchmark::State& state) {
    QvcFiles& f = FilesOf(static_cast<std::size_t>(state.range(0)));
    const std::string out = f.Path("imported.qva");
    Measure(
        state, {"import", f.Path("a.json"), "--out", out}, 0,
        [&](const QvcFiles& x) {
            int code = 0;
            return 2 * x.Run({"dump", x.Path("a.qva")}, code);
        },
        "x_goal");
}
BENCHMARK(BM_QvcImport)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
