// Inputs built to cost time: one item record holding every user, and a settings file of many
// names in one key. Both should grow linearly with the input (the Complexity line says).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/Archive.h"
#include "platform/RegXmlTree.h"
#include "tree/AttrItemData.h"

namespace qv {
namespace {

void BM_ItemRecordOfManyUsers(benchmark::State& state) {
    const auto users = static_cast<std::uint16_t>(state.range(0));
    MemFile file;
    ArchiveWriter w(file);
    w.Byte(1);
    w.Byte(1);
    for (std::uint16_t u = 1; u <= users && u != 0; ++u) {
        w.Word(u);
        w.Byte(2);
        w.Byte(3);
    }
    w.Word(0);
    w.Dword(0);
    w.Dword(0);
    const std::vector<std::uint8_t> bytes = file.Bytes();
    for (auto _ : state) {
        ArchiveReader r(bytes);
        FilterItemData item;
        item.Load(r, 1537);
        benchmark::DoNotOptimize(item.UserAttrs().size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ItemRecordOfManyUsers)
    ->Arg(4096)
    ->Arg(16384)
    ->Arg(65535)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_SettingsFileOfManyNames(benchmark::State& state) {
    std::string text = "Quorvane settings 1\nkey \"Quorvane\"\n";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        text += "value \"v" + std::to_string(i) + "\" dword 0x1\n";
    text += "end\n";
    for (auto _ : state) {
        RegXmlTree tree;
        benchmark::DoNotOptimize(ParseTreeText(text, tree).error);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SettingsFileOfManyNames)
    ->Arg(4096)
    ->Arg(16384)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace qv
