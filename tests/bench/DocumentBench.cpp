// Saving and loading a QVA document and the full rule-file build, for generated documents of
// 10,000 and 100,000 configured nodes with 10 users and 50 filters. Each benchmark reports the
// bytes it handles, its time a node and its ratio to copying the same number of bytes raw, all on
// the thread's CPU clock so that other work on the machine does not count; run one benchmark per
// process (--benchmark_filter) to read its peak memory in the "maxrss_kb" counter.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <cstring>
#include <map>
#include <memory>

#include "document/QuietHost.h"
#include "base/Text.h"
#include "platform/MemoryFileSystem.h"
#include "platform/MemoryShellNamespace.h"

namespace qv {
namespace {

// Folders C:\Gnnn\Fnnnnnn, 100 to a group.
struct GeneratedNamespace {
    explicit GeneratedNamespace(std::size_t nodes) {
        ns.AddDrive(u"C:", DriveFixed);
        for (std::size_t i = 0; i < nodes; ++i) ns.AddFolder(Path(i));
    }
    static std::u16string Path(std::size_t i) {
        return u"C:\\G" + ToU16(static_cast<std::int64_t>(i / 100)) + u"\\F" +
               ToU16(static_cast<std::int64_t>(i));
    }
    MemoryShellNamespace ns;
};

QuietHostOptions BenchOptions() {
    QuietHostOptions o;
    o.workingFolder = u"W:\\Work";
    return o;
}

// Each folder with a value for one of 10 users; every 50th also for the default entry, every 100th
// with a password.
struct Doc : GeneratedNamespace {
    explicit Doc(std::size_t nodes)
        : GeneratedNamespace(nodes), document(ns, SystemVersion{true, true}, BenchOptions()) {
        for (int u = 1; u < 10; ++u) users.AppendUser(u"user" + ToU16(u), static_cast<std::uint16_t>(u), {});
        for (std::size_t i = 0; i < nodes; ++i) {
            FolderItemData& item = tree.FindNode(Path(i), true)->Item();
            item.SetUserAttr(static_cast<std::uint16_t>(1 + i % 9), static_cast<std::uint8_t>(1 + i % 3),
                             static_cast<std::uint8_t>(1 + i % 3));
            if (i % 50 == 0) item.SetUserAttr(0, 2, 0);
            if (i % 100 == 0) item.SetPasswordCode(static_cast<std::uint32_t>(i + 1));
        }
        for (int f = 0; f < 50; ++f) {
            auto item = std::make_unique<FilterItemData>();
            item->SetUserAttr(static_cast<std::uint16_t>(f % 10), 3, 0);
            filters.SetFilterRow(true, FilterList::kAtEnd, std::move(item),
                                 {u"Filter " + ToU16(f), u"*.exe;*.bat;*.com", u"setup.exe", u"C:\\Data\\*",
                                  u"", u"", u"", u"generated"});
        }
        document.model.trusted.trustedList = {u"explorer", u"backup"};
        files.AddFolder(u"W:\\Work");
    }

    QuietDocument document;
    UserList& users = document.model.users;
    FolderTree& tree = document.model.tree;
    FilterList& filters = document.model.filters;
    MemoryFileSystem files;
};

Doc& DocOf(std::size_t nodes) {
    static std::map<std::size_t, std::unique_ptr<Doc>> docs;
    auto& d = docs[nodes];
    if (!d) d = std::make_unique<Doc>(nodes);
    return *d;
}

double MaxRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss);
}

// CPU seconds of this thread.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds to copy `bytes` bytes once, the yardstick of the ratios.
double RawCopySeconds(std::size_t bytes) {
    std::vector<std::uint8_t> from(bytes, 1), to(bytes);
    const double start = ThreadSeconds();
    for (int i = 0; i < 20; ++i) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
    }
    return (ThreadSeconds() - start) / 20;
}

void Report(benchmark::State& state, std::size_t bytes, double seconds) {
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["ns/node"] = seconds / static_cast<double>(state.range(0)) * 1e9;
    state.counters["x_raw_copy"] = seconds / RawCopySeconds(bytes);
    state.counters["maxrss_kb"] = MaxRssKb();
}

std::vector<std::uint8_t> Save(Doc& d) {
    return d.document.Write();
}

void BM_QvaSave(benchmark::State& state) {
    Doc& d = DocOf(static_cast<std::size_t>(state.range(0)));
    std::size_t bytes = 0;
    double seconds = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        bytes = Save(d).size();
        seconds += ThreadSeconds() - start;
    }
    Report(state, bytes, seconds / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_QvaSave)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_QvaLoad(benchmark::State& state) {
    Doc& d = DocOf(static_cast<std::size_t>(state.range(0)));
    const std::vector<std::uint8_t> file = Save(d);
    double seconds = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        ArchiveReader ar(file);
        d.document.Read(ar);
        seconds += ThreadSeconds() - start;
    }
    Report(state, file.size(), seconds / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_QvaLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_QvdBuild(benchmark::State& state) {
    Doc& d = DocOf(static_cast<std::size_t>(state.range(0)));
    double seconds = 0;
    bool ok = true;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        ok = d.document.BuildRuleFiles(d.files) && ok;
        seconds += ThreadSeconds() - start;
    }
    std::vector<DirEntry> entries;
    d.files.ListFolder(u"W:\\Work", entries);
    std::size_t bytes = 0;
    for (const DirEntry& e : entries) bytes += d.files.Find(u"W:\\Work\\" + e.name)->bytes.size();
    state.counters["built"] = ok ? 1 : 0;
    Report(state, bytes, seconds / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_QvdBuild)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
