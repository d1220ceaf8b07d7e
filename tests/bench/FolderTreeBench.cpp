// Propagate and FindNode on generated folder trees: the cost must grow linearly with the nodes,
// and Propagate must not allocate per node.
#include <benchmark/benchmark.h>

#include <time.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/Text.h"
#include "platform/MemoryShellNamespace.h"
#include "tree/FolderTree.h"

namespace {

std::atomic<long long> g_allocations{0};

}  // namespace

// Counts every allocation of the process, so a benchmark can report allocations per run.
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace qv {
namespace {

class Host : public QuietFolderTreeHost {
    std::uint16_t CurrentUser() const override { return 1; }
};

class Options : public IFolderOptions {
    bool PresetSystemFolders() const override { return false; }
    bool AllowRemovableDrives() const override { return false; }
    bool AdvisorOff() const override { return false; }
};

std::u16string Name(std::size_t i) {
    return u"Folder" + std::u16string(1, char16_t(u'A' + i % 26)) + u"_" +
           ToU16(static_cast<std::int64_t>(i));
}

// A tree of about `nodes` folders under C:, ten children a folder, read completely; every
// seventh folder has values of its own. `deepest` is the path of the last folder created.
struct Generated {
    MemoryShellNamespace ns;
    Host host;
    Options options;
    std::unique_ptr<FolderTree> tree;
    std::u16string deepest;

    explicit Generated(std::size_t nodes) {
        ns.AddDrive(u"C:", DriveFixed);
        std::vector<std::u16string> level{u"C:"};
        std::size_t made = 0;
        while (made < nodes) {
            std::vector<std::u16string> next;
            for (const std::u16string& parent : level) {
                for (std::size_t k = 0; k < 10 && made < nodes; ++k, ++made) {
                    next.push_back(parent + u"\\" + Name(made));
                    ns.AddFolder(next.back());
                }
            }
            level.swap(next);
        }
        deepest = level.back();
        tree = std::make_unique<FolderTree>(ns, host, options, SystemVersion{true, true});
        tree->BuildTree();
        ExpandAll(*tree->Computer());
        std::size_t i = 0;
        SetValues(*tree->Computer(), i);
    }
    void ExpandAll(FolderNode& node) {
        tree->Expand(node);
        for (const auto& c : node.Children()) ExpandAll(*c);
    }
    void SetValues(FolderNode& node, std::size_t& i) {
        if (++i % 7 == 0) node.Item().SetUserAttr(1, AccessReadOnly, i % 3 ? 0 : VisibilityEmpty);
        for (const auto& c : node.Children()) SetValues(*c, i);
    }
};

Generated& TreeOf(std::size_t nodes) {
    static std::map<std::size_t, std::unique_ptr<Generated>> trees;
    auto& t = trees[nodes];
    if (!t) t = std::make_unique<Generated>(nodes);
    return *t;
}

void BM_Propagate(benchmark::State& state) {
    Generated& g = TreeOf(static_cast<std::size_t>(state.range(0)));
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations;
        g.tree->Propagate(nullptr, 1);
        allocations += g_allocations - before;
    }
    state.SetComplexityN(state.range(0));
    state.counters["allocs/run"] = benchmark::Counter(double(allocations) / double(state.iterations()));
    state.counters["ns/node"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Propagate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

// The yardstick of Propagate: the same nodes in the same order, each item's pair for the user read
// and nothing stored or drawn.
std::uint32_t BareWalk(const FolderNode& node) {
    const AttrPair pair = node.Item().GetUserAttrOrDefault(1);
    std::uint32_t sum = pair.access + pair.visibility;
    for (const auto& c : node.Children()) sum += BareWalk(*c);
    return sum;
}

void BM_BareWalk(benchmark::State& state) {
    Generated& g = TreeOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(BareWalk(*g.tree->Computer()));
    state.counters["ns/node"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareWalk)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Propagate against the bare walk, timed by turns in the same iterations on the thread's CPU clock,
// so that a loaded machine slows both alike: the ratio is the figure to judge Propagate by.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_PropagateOverBareWalk(benchmark::State& state) {
    Generated& g = TreeOf(static_cast<std::size_t>(state.range(0)));
    double propagate = 0;
    double walk = 0;
    for (auto _ : state) {
        double start = ThreadSeconds();
        g.tree->Propagate(nullptr, 1);
        propagate += ThreadSeconds() - start;
        start = ThreadSeconds();
        benchmark::DoNotOptimize(BareWalk(*g.tree->Computer()));
        walk += ThreadSeconds() - start;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["propagate_ns/node"] = propagate / runs / static_cast<double>(state.range(0)) * 1e9;
    state.counters["walk_ns/node"] = walk / runs / static_cast<double>(state.range(0)) * 1e9;
    state.counters["x_bare_walk"] = propagate / walk;
}
BENCHMARK(BM_PropagateOverBareWalk)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The last folder of the deepest level: the lookup walks the children of each folder on its path.
void BM_FindNode(benchmark::State& state) {
    Generated& g = TreeOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(g.tree->FindNode(g.deepest, false));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindNode)->Arg(10000)->Arg(100000)->Unit(benchmark::kNanosecond)->Complexity(benchmark::oN);

// A folder with every node as a direct child: the worst case of one lookup.
struct Flat {
    MemoryShellNamespace ns;
    Host host;
    Options options;
    std::unique_ptr<FolderTree> tree;
    std::u16string last;
    explicit Flat(std::size_t nodes) {
        ns.AddDrive(u"C:", DriveFixed);
        for (std::size_t i = 0; i < nodes; ++i) ns.AddFolder(u"C:\\Flat\\" + Name(i));
        tree = std::make_unique<FolderTree>(ns, host, options, SystemVersion{true, true});
        tree->BuildTree();
        FolderNode* flat = tree->FindNode(u"C:\\Flat", true);
        tree->Expand(*flat);
        // The child that comes last in order: the lookup compares with every other one first.
        last = u"C:\\Flat\\" + flat->Children().back()->Text();
    }
};

void BM_FindNodeFlat(benchmark::State& state) {
    static std::map<std::int64_t, std::unique_ptr<Flat>> trees;
    auto& f = trees[state.range(0)];
    if (!f) f = std::make_unique<Flat>(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(f->tree->FindNode(f->last, false));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindNodeFlat)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
