// A restrictions document opened the way Explorer opens a double-clicked .qva: Quorva64.exe started
// with the file on its command line. What the window shows is read back from its controls, and the
// file the program saves is read again without the program.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/Text.h"
#include "base/win/WinStr.h"
#include "document/QuietHost.h"
#include "platform/win/WinShellNamespace_win.h"
#include "res/resource.h"
#include "support/EndToEnd.h"
#include "support/PrefixState.h"
#include "support/ProgramProcess.h"

namespace qv::test {
namespace {

// Binary mode keeps line-end bytes as they are. A file that cannot be opened gives an empty
// vector.
std::vector<std::uint8_t> ReadAll(const std::u16string& path) {
    std::ifstream in(std::filesystem::path(std::wstring(W(path))), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so the file is flushed and closed at the end of the statement, before
// anything else opens it. Existing content is replaced.
void WriteAll(const std::u16string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(std::filesystem::path(std::wstring(W(path))), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The users and the filters' names of a document, as the program's own reader finds them.
struct DocumentSummary {
    std::vector<std::u16string> users;
    std::vector<std::u16string> filters;
};

// Uses the document classes directly, with no window and no running program, so the result depends
// on the bytes alone. The shell is declared first and so outlives the document.
DocumentSummary Summarize(const std::vector<std::uint8_t>& bytes) {
    WinShellNamespace shell;
    QuietDocument doc(shell, SystemVersion{true, false});
    ArchiveReader ar(bytes);
    doc.Read(ar);
    DocumentSummary s;
    s.users = doc.model.users.ShownNames();
    for (std::size_t i = 0; i < doc.model.filters.Count(); ++i)
        s.filters.push_back(doc.model.filters.GetFilterRow(i)->texts[ColName]);
    return s;
}

// Users Alice and Bob and one filter of its own, written as the program writes a document.
std::vector<std::uint8_t> AliceAndBobWithOneFilter() {
    WinShellNamespace shell;
    QuietDocument doc(shell, SystemVersion{true, false});
    EXPECT_TRUE(doc.model.users.AppendUser(u"Alice", 1, {}));
    EXPECT_TRUE(doc.model.users.AppendUser(u"Bob", 2, {}));
    // Drops the filters a new document may hold, so the one added below is the only one, as the
    // test expects.
    doc.model.filters.DeleteAllFilters();
    FilterTexts texts;
    texts[ColName] = u"Payroll sheets";
    auto item = std::make_unique<FilterItemData>();
    // User 1 is Alice, since 0 is the Default entry.
    item->SetUserAttr(1, AccessNone, 0);
    doc.model.filters.SetFilterRow(true, FilterList::kAtEnd, std::move(item), std::move(texts));
    return doc.Write();
}

// Returns false and leaves time as it was when the file cannot be queried, which the wait for a
// save treats as "not yet".
bool WriteTime(const std::u16string& path, FILETIME& time) {
    WIN32_FILE_ATTRIBUTE_DATA a{};
    if (!GetFileAttributesExW(W(path), GetFileExInfoStandard, &a)) return false;
    time = a.ftLastWriteTime;
    return true;
}

std::vector<std::u16string> ComboTexts(HWND combo) {
    std::vector<std::u16string> out;
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // CB_GETLBTEXT takes no buffer size, so each entry must fit here with its ending zero.
        wchar_t text[128] = {};
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        out.push_back(U(text));
    }
    return out;
}

// Makes a readable failure message: the three users come out as "Default;Alice;Bob;".
std::string Joined(const std::vector<std::u16string>& texts) {
    std::string out;
    for (const std::u16string& t : texts) out += ToUtf8(t) + ";";
    return out;
}

TEST(CommandLineEndToEnd, ADoubleClickedDocumentShowsItsUsersAndFiltersAndASaveKeepsThem) {
    struct Case {
        const char* name;
        bool activeFileStored;  // another document was the active one at the last run
    };
    // In the second round the registry names another document as active; the one on the command
    // line has to win.
    for (const Case c : {Case{"no active file", false}, Case{"another active file", true}}) {
        SCOPED_TRACE(c.name);
        PrefixState prefix;
        prefix.RunBefore();
        const std::u16string document = prefix.InFolder(prefix.QvaFolder(), u"Staff rules.qva");
        const std::u16string other = prefix.InFolder(prefix.QvaFolder(), u"Other rules.qva");
        const std::vector<std::uint8_t> written = AliceAndBobWithOneFilter();
        WriteAll(document, written);
        if (c.activeFileStored) {
            WinShellNamespace shell;
            // This document has neither Alice nor Bob, so opening it by mistake would show in the
            // user list.
            WriteAll(other, QuietDocument(shell, SystemVersion{true, false}).Write());
            RegKey key(prefix.Registry(), RegRoot::CurrentUser, u"Software\\Tessmark\\Quorvane");
            ASSERT_TRUE(key.Open(true));
            key.WriteString(u"ActiveQVA", other);
        }
        {
            // The quotes keep the path one argument, because the file name contains a space.
            Program program(prefix, L"\"" + std::wstring(W(document)) + L"\"");
            HWND main = program.Main();
            ASSERT_NE(main, nullptr);
            // A sent message is answered only when the window's thread gets to it, so its return
            // shows that earlier work there is finished.
            SendMessageW(main, WM_NULL, 0, 0);  // start-up is over
            EXPECT_EQ(WindowTitle(main), u"Quorvane - Staff rules") << "the file, unmodified";

            HWND combo = GetDlgItem(GetDlgItem(main, ID_VIEW_USER_LIST), IDC_USER_LIST);
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(ComboTexts(combo), (std::vector<std::u16string>{u"Default", u"Alice", u"Bob"}))
                << Joined(ComboTexts(combo));
            HWND list = ViewControl(main, WC_LISTVIEWW);
            ASSERT_NE(list, nullptr);
            // The list belongs to another process, whose handle is passed along with the window.
            EXPECT_EQ(ListColumn(list, program.Process(), 0), std::vector<std::u16string>{u"Payroll sheets"})
                << Joined(ListColumn(list, program.Process(), 0));
            // Posted, so the test does not wait inside the other program's handlers. The views are
            // brought up for the screenshot; the contents were checked already.
            PostMessageW(main, WM_COMMAND, ID_VIEW_FILTERS, 0);
            PostMessageW(main, WM_COMMAND, ID_VIEW_USER_LIST, 0);
            WaitFor([&] { return IsWindowVisible(list) != 0; });
            Sleep(300);
            Screenshot(c.activeFileStored ? L"command-line-document-other-active.png"
                                          : L"command-line-document.png");

            // A save writes the document's own users and filters back.
            FILETIME before{};
            ASSERT_TRUE(WriteTime(document, before));
            // Leaves time for the clock to advance, so that the save gets a later write time than
            // the one just read.
            Sleep(50);
            PostMessageW(main, WM_COMMAND, ID_FILE_SAVE, 0);
            // The file was there before, so only a strictly later write time proves that it was
            // saved.
            ASSERT_TRUE(WaitFor([&] {
                FILETIME now{};
                return WriteTime(document, now) && CompareFileTime(&now, &before) > 0;
            })) << "Save writes the file";
            EXPECT_TRUE(program.Close());
        }
        // Read after the program has closed, from the file it left behind.
        const DocumentSummary saved = Summarize(ReadAll(document));
        EXPECT_EQ(saved.users, (std::vector<std::u16string>{u"Default", u"Alice", u"Bob"}));
        EXPECT_EQ(saved.filters, std::vector<std::u16string>{u"Payroll sheets"});
        DeleteFileW(W(document));
        // In the first round this file was never written, and the call simply fails.
        DeleteFileW(W(other));
    }
}

// Two starts in quick succession (a double-click that came twice): one program runs, the other
// ends by itself before its master-password gate.
TEST(CommandLineEndToEnd, OfTwoQuickStartsOneRuns) {
    PrefixState prefix;
    prefix.RunBefore();
    // Neither start waits for the other, so the two programs overlap.
    ProgramProcess first(prefix), second(prefix);
    ASSERT_TRUE(first.Started() && second.Started());
    HANDLE both[] = {first.Process(), second.Process()};
    // FALSE makes the wait end with the first process that finishes, or after 20 seconds. The
    // result gives its place in the array: WAIT_OBJECT_0 means first ended and second is the one
    // still running.
    const DWORD ended = WaitForMultipleObjects(2, both, FALSE, 20000);
    ASSERT_TRUE(ended == WAIT_OBJECT_0 || ended == WAIT_OBJECT_0 + 1) << "one of them ends by itself";
    ProgramProcess& running = ended == WAIT_OBJECT_0 ? second : first;
    // A zero timeout only asks for the state: WAIT_TIMEOUT means that the process is alive, so the
    // two did not both give up.
    EXPECT_EQ(WaitForSingleObject(running.Process(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    HWND gate = running.WaitForGate();
    ASSERT_NE(gate, nullptr) << "the other one asks for the master password";
    // The main window is waited for only after the gate has been answered.
    ProgramProcess::AnswerGate(gate);
    HWND main = running.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(running.Close(main));
}

}  // namespace
}  // namespace qv::test
