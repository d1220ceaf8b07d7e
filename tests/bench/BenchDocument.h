// The generated documents of the benchmarks (configured folders with 10 users and 50 filters) and
// the clocks they are timed on.
#pragma once

#include <sys/resource.h>
#include <time.h>

#include <map>
#include <memory>

#include "base/Text.h"
#include "document/QuietHost.h"
#include "platform/MemoryFileSystem.h"
#include "platform/MemoryShellNamespace.h"

namespace qv {

// Folders C:\Gnnn\Fnnnnnn, 100 to a group.
struct GeneratedNamespace {
    explicit GeneratedNamespace(std::size_t nodes) {
        ns.AddDrive(u"C:", DriveFixed);
        for (std::size_t i = 0; i < nodes; ++i) ns.AddFolder(Path(i));
    }
    // The folder number runs on across groups instead of restarting, so every path is unique:
    // 12345 gives C:\G123\F12345.
    static std::u16string Path(std::size_t i) {
        return u"C:\\G" + ToU16(static_cast<std::int64_t>(i / 100)) + u"\\F" +
               ToU16(static_cast<std::int64_t>(i));
    }
    MemoryShellNamespace ns;
};

inline QuietHostOptions BenchOptions() {
    QuietHostOptions o;
    o.workingFolder = u"W:\\Work";
    return o;
}

// Each folder with a value for one of 10 users; every 50th also for the default entry, every 100th
// with a password.
struct Doc : GeneratedNamespace {
    // The base class is constructed first, so the namespace already holds its folders when the
    // document takes it and FindNode looks them up.
    explicit Doc(std::size_t nodes)
        : GeneratedNamespace(nodes), document(ns, SystemVersion{true, true}, BenchOptions()) {
        for (int u = 1; u < 10; ++u) users.AppendUser(u"user" + ToU16(u), static_cast<std::uint16_t>(u), {});
        for (std::size_t i = 0; i < nodes; ++i) {
            FolderItemData& item = tree.FindNode(Path(i), true)->Item();
            // Since 9 is a multiple of 3, a user's number fixes its pair: folder 10 gives user 2
            // the values 2 and 2, and so does folder 19.
            item.SetUserAttr(static_cast<std::uint16_t>(1 + i % 9), static_cast<std::uint8_t>(1 + i % 3),
                             static_cast<std::uint8_t>(1 + i % 3));
            if (i % 50 == 0) item.SetUserAttr(0, 2, 0);
            // The + 1 keeps the code of folder 0 from being zero.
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
    // These references come after the document because members are initialised in order of
    // declaration and they bind into its model.
    UserList& users = document.model.users;
    FolderTree& tree = document.model.tree;
    FilterList& filters = document.model.filters;
    MemoryFileSystem files;
};

inline Doc& DocOf(std::size_t nodes) {
    static std::map<std::size_t, std::unique_ptr<Doc>> docs;
    auto& d = docs[nodes];
    // The map lookup leaves a null pointer for a new size, so a document is built once a size and
    // then shared, with any changes made to it, by later callers.
    if (!d) d = std::make_unique<Doc>(nodes);
    return *d;
}

inline double MaxRssKb() {
    rusage u{};
    // The kernel keeps this as a peak for the whole process, so it does not fall after a larger
    // benchmark has run.
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss);
}

// CPU seconds of this thread.
inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace qv
