// Benchmarks, not timed tests (run them by name with --gtest_also_run_disabled_tests): expanding a
// folder that holds 10,000 subfolders in the folders view, against a bare loop that enumerates the
// same folder and inserts the names into a tree-view control; and the start of Quorva64.exe to an
// idle main window, against Wine's notepad to a visible window.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/win/WinStr.h"
#include "platform/win/Helper_win.h"
#include "res/resource.h"
#include "support/AppFixture.h"
#include "support/ProgramProcess.h"

namespace qv::test {
namespace {

constexpr int kFolders = 10000;
const wchar_t kBenchFolder[] = L"C:\\QvBench10000";

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return double(to.QuadPart - from.QuadPart) / double(f.QuadPart);
}

void MakeFolders() {
    CreateDirectoryW(kBenchFolder, nullptr);
    for (int i = 0; i < kFolders; ++i) {
        wchar_t path[MAX_PATH];
        swprintf(path, MAX_PATH, L"%ls\\folder %05d", kBenchFolder, i);
        CreateDirectoryW(path, nullptr);
    }
}

double BareLoop(HWND parent) {
    HWND tree = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES,
                                0, 0, 300, 300, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    TVINSERTSTRUCTW root{};
    root.hParent = TVI_ROOT;
    root.hInsertAfter = TVI_LAST;
    root.item.mask = TVIF_TEXT;
    root.item.pszText = const_cast<wchar_t*>(L"root");
    HTREEITEM top = TreeView_InsertItem(tree, &root);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((std::wstring(kBenchFolder) + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || data.cFileName[0] == L'.') continue;
            TVINSERTSTRUCTW ins{};
            ins.hParent = top;
            ins.hInsertAfter = TVI_LAST;
            ins.item.mask = TVIF_TEXT;
            ins.item.pszText = data.cFileName;
            TreeView_InsertItem(tree, &ins);
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    TreeView_Expand(tree, top, TVE_EXPAND);
    QueryPerformanceCounter(&end);
    EXPECT_EQ(TreeView_GetCount(tree), unsigned(kFolders + 1));
    DestroyWindow(tree);
    return Seconds(start, end);
}

using FoldersViewBench = AppFixture;

TEST_F(FoldersViewBench, DISABLED_Expand10000Subfolders) {
    MakeFolders();
    const double bare = BareLoop(frame->Hwnd());
    FolderNode* node = frame->Model().tree.FindNode(u"C:\\QvBench10000", true);
    ASSERT_NE(node, nullptr);
    HWND tree = frame->FoldersView()->Tree();
    const UINT before = TreeView_GetCount(tree);
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    TreeView_Expand(tree, frame->FoldersView()->ItemOf(*node), TVE_EXPAND);
    QueryPerformanceCounter(&end);
    EXPECT_EQ(TreeView_GetCount(tree) - before, unsigned(kFolders));
    const double view = Seconds(start, end);
    std::printf("expand of %d subfolders: folders view %.3f s, bare tree-view loop %.3f s, ratio %.2f\n",
                kFolders, view, bare, view / bare);
    RecordProperty("folders_view_seconds", std::to_string(view));
    RecordProperty("bare_loop_seconds", std::to_string(bare));
}

// Seconds from the start of `commandLine` until `ready` finds the window, polling every millisecond.
double TimeToWindow(std::wstring commandLine, PROCESS_INFORMATION& pi,
                    const std::function<HWND(DWORD)>& ready) {
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    for (int i = 0; i < 30000 && !ready(pi.dwProcessId); ++i) Sleep(1);
    QueryPerformanceCounter(&end);
    return Seconds(start, end);
}

void End(PROCESS_INFORMATION& pi) {
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

// One start of the program to an idle main window; the time spent typing the master password is
// left out. The window is closed again.
double ProgramStart(PrefixState& prefix) {
    LARGE_INTEGER begin, gateShown;
    QueryPerformanceCounter(&begin);
    ProgramProcess program(prefix);
    if (!program.Started()) return -1;
    HWND gate = program.WaitForGate(30000, 1);
    QueryPerformanceCounter(&gateShown);
    if (!gate) return -1;
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    ProgramProcess::AnswerGate(gate);
    HWND main = program.WaitForMainWindow(30000, 1);
    QueryPerformanceCounter(&end);
    if (!main) return -1;
    program.Close(main);
    return Seconds(begin, gateShown) + Seconds(start, end);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Rounds of notepad and the program, one after the other. The first start after the prefix is
// made creates the default document; the later ones open it as the active file, as every start
// after the first does.
TEST(StartupBench, DISABLED_ToAnIdleMainWindowAgainstNotepad) {
    constexpr int kRounds = 7;
    PrefixState prefix;
    prefix.RunBefore();
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
        PROCESS_INFORMATION notepad{};
        const double notepadSeconds =
            TimeToWindow(L"notepad.exe", notepad, [](DWORD pid) { return VisibleWindowOf(pid, L"Notepad"); });
        End(notepad);
        const double programSeconds = ProgramStart(prefix);
        ASSERT_GT(programSeconds, 0) << "round " << round;
        const double ratio = programSeconds / notepadSeconds;
        std::printf(
            "start-up %d (%s): Quorva64.exe %.3f s to an idle main window, notepad %.3f s to a visible "
            "window, ratio %.2f\n",
            round, round == 0 ? "default document created" : "active document opened", programSeconds,
            notepadSeconds, ratio);
        if (round == 0)
            RecordProperty("first_ratio", std::to_string(ratio));
        else
            ratios.push_back(ratio);
    }
    std::printf("start-up with the active document: median ratio %.2f, best %.2f\n", Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()));
    RecordProperty("median_ratio", std::to_string(Median(ratios)));
}

}  // namespace
}  // namespace qv::test
