// Saving and loading a QVA document and the full rule-file build, for generated documents of
// 10,000 and 100,000 configured nodes with 10 users and 50 filters. Each benchmark reports the
// bytes it handles, its time a node and its ratio to copying the same number of bytes raw, all on
// the thread's CPU clock so that other work on the machine does not count; run one benchmark per
// process (--benchmark_filter) to read its peak memory in the "maxrss_kb" counter.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>

#include "BenchDocument.h"

namespace qv {
namespace {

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
