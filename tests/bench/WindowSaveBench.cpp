// Open, then Save, of a document with 10,000 configured folders the way the main window does it
// (the restrictions document, its QVA content and the rule-file build the save posts), against
// what qvc build does with the same file (read it, build the rule files), in the same run. The
// counter "save_x_qvc" is the window's save with its build over qvc build; the aim is at most 1.5.
#include <benchmark/benchmark.h>

#include <chrono>

#include "document/AdminDoc.h"
#include "document/QuietHost.h"
#include "document/RuleFileBuilder.h"
#include "base/Text.h"
#include "platform/MemoryFileSystem.h"
#include "platform/MemoryShellNamespace.h"

namespace qv {
namespace {

constexpr char16_t kWork[] = u"W:\\Work";
constexpr char16_t kFile[] = u"W:\\Docs\\bench.qva";

// Both questions answer false and leave the path untouched, so a run never waits for a person.
struct NoFileDialogs : IFileDialogs {
    bool AskOpenPath(const std::u16string&, const std::u16string&, const std::u16string&,
                     std::u16string&) override {
        return false;
    }
    bool AskSavePath(const std::u16string&, const std::u16string&, const std::u16string&,
                     const std::u16string&, std::u16string&) override {
        return false;
    }
};

// The application's side of the document: protection off, the posted build run when asked.
class WindowHost : public IAdminDocHost {
public:
    explicit WindowHost(QuietDocument& d) : doc_(d) {}
    bool ProtectionOn() const override { return false; }
    bool ToggleProtection() override { return false; }
    void SetProtection(bool) override {}
    bool RefuseWhileProtected() override { return true; }
    void MakeActiveFile(const std::u16string&) override {}
    void UpdateActiveFlag(const std::u16string&) override {}
    bool DocumentIsActive() const override { return true; }
    bool SaveSilently() const override { return false; }
    void FlushIdleUpdates() override {}
    // Only counts the request. The benchmark runs the build itself, inside the timed part of the
    // save, and checks that exactly one was posted.
    void PostBuildRuleFiles() override { ++posted; }
    void SetRefreshInProgress(bool) override {}
    void RememberCtrlKey() override {}
    void ProcessPendingMessages() override {}
    void RebuildStaleRuleFiles() override {}
    bool AskProtectionAtExit() override { return true; }
    void CloseContents() override {}
    int posted = 0;

private:
    QuietDocument& doc_;
};

// Holds the namespace and the in-memory files that both sides of the comparison work on. The
// source document is local to the constructor: only its written bytes live on, as kFile.
struct Bench {
    Bench() {
        ns.AddDrive(u"C:", DriveFixed);
        files.AddFolder(u"W:\\Docs");
        files.AddFolder(kWork);
        QuietHostOptions o;
        o.workingFolder = kWork;
        for (std::size_t i = 0; i < kNodes; ++i) ns.AddFolder(Path(i));
        QuietDocument source(ns, SystemVersion{true, true}, o);
        for (int u = 1; u < 10; ++u)
            source.model.users.AppendUser(u"user" + ToU16(u), static_cast<std::uint16_t>(u), {});
        // As 10 and 3 share no factor, each user number gets all three values in turn: folder 4
        // gives user 4 the value 2, folder 14 the value 3.
        for (std::size_t i = 0; i < kNodes; ++i)
            source.model.tree.FindNode(Path(i), true)
                ->Item()
                .SetUserAttr(static_cast<std::uint16_t>(i % 10), static_cast<std::uint8_t>(1 + i % 3),
                             static_cast<std::uint8_t>(1 + i % 3));
        files.AddFile(kFile, source.Write());
    }
    static std::u16string Path(std::size_t i) {
        return u"C:\\G" + ToU16(static_cast<std::int64_t>(i / 100)) + u"\\F" +
               ToU16(static_cast<std::int64_t>(i));
    }
    static constexpr std::size_t kNodes = 10000;
    MemoryShellNamespace ns;
    MemoryFileSystem files;
};

// Wall time, unlike the thread's CPU clock of the other document benchmarks, so other work on the
// machine does count here.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_WindowOpenSaveVsQvcBuild(benchmark::State& state) {
    // Static, so the file is generated once, before the timed loop, even if the function is called
    // again.
    static Bench bench;
    QuietHostOptions o;
    o.workingFolder = kWork;
    double open = 0, save = 0, qvc = 0;
    for (auto _ : state) {
        // The window: Open, then Save with the build the save posts.
        QuietDocument model(bench.ns, SystemVersion{true, true}, o);
        // Host and model are new in each iteration, so every open starts from an unread document
        // and the posted count starts at 0.
        WindowHost host(model);
        QvaDocumentContent content(model.model.Parts(),
                                   QvaReadServices{model.host, model.host, model.host, model.model.System()});
        NoFileDialogs dialogs;
        // Declared after the content, dialogs and host it is given, so it is destroyed before
        // them.
        CAdminDoc doc(bench.files, model.host, dialogs);
        doc.SetContent(&content);
        doc.SetHost(&host);
        auto start = std::chrono::steady_clock::now();
        // SkipWithError does not leave the loop body: the rest of this iteration still runs, and
        // the loop ends at its next check.
        if (!OpenDocumentFile(doc, kFile)) state.SkipWithError("open failed");
        open += Seconds(start);
        // Nothing has been edited since the open, so the flag is set by hand to stand for a change
        // to save.
        doc.SetModifiedFlag(true);
        start = std::chrono::steady_clock::now();
        bool ok = doc.OnFileSave() && host.posted == 1;
        RestrictionsModel& m = model.model;
        // Builds from the same model that was just saved and writes to the in-memory files, so no
        // disk time enters the figure.
        RuleFileBuilder builder(RuleBuildSources{m.users, m.tree, m.filters, m.trusted}, model.host,
                                bench.files, model.host);
        // The build is called before ok is tested, so it runs and is timed even when the save has
        // failed.
        ok = builder.OnBuildCommand() && ok;
        save += Seconds(start);
        if (!ok) state.SkipWithError("save failed");

        // qvc build of the same file.
        start = std::chrono::steady_clock::now();
        std::vector<std::uint8_t> bytes;
        FileError error;
        bench.files.ReadFile(kFile, bytes, error);
        // Constructing this document is part of the qvc time, as is reading the file's bytes
        // above.
        QuietDocument quiet(bench.ns, SystemVersion{true, true}, o);
        ArchiveReader ar(bytes);
        quiet.Read(ar);
        if (!quiet.BuildRuleFiles(bench.files)) state.SkipWithError("qvc build failed");
        qvc += Seconds(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["open_ms"] = open / n * 1000;
    state.counters["save_and_build_ms"] = save / n * 1000;
    state.counters["qvc_build_ms"] = qvc / n * 1000;
    // Both sums cover the same iterations, so the count cancels out: 300 ms of saves against 200
    // ms of qvc builds gives 1.5.
    state.counters["save_x_qvc"] = save / qvc;
}
// The count is fixed at 5, so the averages above divide by 5.
BENCHMARK(BM_WindowOpenSaveVsQvcBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace qv
