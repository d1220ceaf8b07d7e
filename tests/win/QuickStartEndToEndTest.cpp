// The Quick Start Wizard in Quorva64.exe run as its own process: the first start after
// installation opens it; the administrator walks it to a hidden folder without access and enables
// the protection; Ctrl+Q opens it again and Close leaves everything as it was.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/win/WinStr.h"
#include "platform/win/Helper_win.h"
#include "res/resource.h"
#include "support/HostProcess.h"
#include "support/PrefixState.h"

namespace qv::test {
namespace {

// WindowOf compares this with the whole window text, case included. It is what tells the wizard
// from the program's other boxes, which share its dialog class.
constexpr const wchar_t* kWizardCaption = L"Quorvane - Quick Start Wizard";

// Polls `ready` every 50 ms and once more at the end. Only the sleeps are counted, so with 20000
// there are up to 400 rounds plus the last call, and a slow predicate makes the real wait longer.
// The predicate may act as well as look, since it is called again until it returns true.
bool Within(const std::function<bool()>& ready, int ms = 20000) {
    for (int waited = 0; waited < ms; waited += 50) {
        if (ready()) return true;
        // Messages for this thread are handled during the wait, so that a window it owns keeps
        // answering other programs.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(50);
    }
    return ready();
}

// The visible dialog or main window of the process whose class (and caption, when given) match.
HWND WindowOf(DWORD pid, const wchar_t* cls, const wchar_t* caption = nullptr) {
    // EnumWindows takes a plain function, so the lambda cannot capture: the wanted values and the
    // result travel through LPARAM. The struct can live on the stack because EnumWindows returns
    // only after the last callback.
    struct Search {
        DWORD pid;
        const wchar_t* cls;
        const wchar_t* caption;
        HWND found = nullptr;
    } search{pid, cls, caption};
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            wchar_t name[64] = {}, text[128] = {};
            GetClassNameW(h, name, 64);
            GetWindowTextW(h, text, 128);
            // TRUE goes on to the next top-level window and FALSE ends the search at the first
            // match. Without a caption any visible dialog of the process matches, the wizard
            // included.
            if (owner != s.pid || !IsWindowVisible(h) || lstrcmpW(name, s.cls) != 0) return TRUE;
            if (s.caption && lstrcmpW(text, s.caption) != 0) return TRUE;
            s.found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A page is recognised by its title control, which sets it apart from the sheet's own buttons.
// IsWindowVisible also needs the sheet itself to be visible, so the result is null until it is on
// the screen.
HWND VisiblePage(HWND sheet) {
    for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child) && GetDlgItem(child, IDC_QSW_TITLE)) return child;
    return nullptr;
}

// Between two pages there may be none to read; the empty string then just fails the comparison and
// the caller polls again.
std::u16string TitleOf(HWND sheet) {
    HWND page = VisiblePage(sheet);
    return page ? WindowText(GetDlgItem(page, IDC_QSW_TITLE)) : std::u16string();
}

// Answers the first-start questions as a new administrator: the advisor stays off, no recovery
// utility, a master password.
void AnswerFirstStartQuestion(HWND box) {
    // The password box is known by its first edit field. The text is set with WM_SETTEXT, which
    // Windows carries over to another process.
    if (HWND pw = GetDlgItem(box, IDC_PW_NEW)) {
        SendMessageW(pw, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(W(kTestMasterPassword)));
        if (HWND confirm = GetDlgItem(box, IDC_PW_CONFIRM))
            SendMessageW(confirm, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(W(kTestMasterPassword)));
        // Posted, not sent: the answer may open the next modal box, and a send would block here
        // while nobody answers that box.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    } else {
        PostMessageW(box, WM_COMMAND, GetDlgItem(box, IDNO) ? IDNO : IDOK, 0);
    }
}

// Drives the sheet from outside its process. It keeps only the sheet's handle and looks the page
// up for each use, because Next puts another page in its place.
class WizardDriver {
public:
    explicit WizardDriver(HWND sheet) : sheet_(sheet) {}
    HWND Page() const { return VisiblePage(sheet_); }
    // Clicks a button of the sheet and waits for the page to change to `title`.
    bool Press(int id, const std::u16string& title) {
        PostMessageW(sheet_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(sheet_, id)));
        return Within([&] { return TitleOf(sheet_) == title; });
    }
    // Sent, so the button has handled the click before the next Press. The page must already be
    // shown, which the title check in Press ensures.
    void Click(int id) { SendMessageW(GetDlgItem(Page(), id), BM_CLICK, 0, 0); }

private:
    HWND sheet_;
};

// The defaults, empty text and image -1, are what SelectedItem returns when nothing is selected or
// the item cannot be read.
struct TreeItem {
    std::u16string text;
    int image = -1;
    bool bold = false;
};

// The selected item of the folders tree, read through a buffer in the program's memory.
TreeItem SelectedItem(HWND tree, HANDLE process) {
    TreeItem out;
    // Windows does not copy the structures of tree view messages between processes, so the request
    // must lie in the program's own memory. The item is at offset 0 and its text at 512; 260
    // characters of 2 bytes end at 1032, well inside the 4096.
    void* remote = VirtualAllocEx(process, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
    if (!remote) return out;
    TVITEMW tvi{};
    tvi.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_STATE | TVIF_HANDLE;
    tvi.hItem = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    tvi.stateMask = TVIS_BOLD;
    // An address in the other process: the tree writes through it, and this side may only reach it
    // with ReadProcessMemory.
    tvi.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote) + 512);
    tvi.cchTextMax = MAX_PATH;
    SIZE_T done = 0;
    WriteProcessMemory(process, remote, &tvi, sizeof(tvi), &done);
    if (tvi.hItem && SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote))) {
        ReadProcessMemory(process, remote, &tvi, sizeof(tvi), &done);
        // One element more than is read, so the text ends with a zero even if all MAX_PATH
        // characters are filled.
        wchar_t text[MAX_PATH + 1] = {};
        ReadProcessMemory(process, static_cast<char*>(remote) + 512, text, sizeof(wchar_t) * MAX_PATH, &done);
        out = TreeItem{U(text), tvi.iImage, (tvi.state & TVIS_BOLD) != 0};
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    return out;
}

TEST(QuickStartEndToEnd, TheFirstStartOpensTheWizardThatProtectsANewFolder) {
    PrefixState prefix;
    prefix.Installed();
    const std::wstring folder = L"C:\\QvWizardE2E";
    CreateDirectoryW(folder.c_str(), nullptr);

    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(StartProgram(prefix, pi));
    const DWORD pid = pi.dwProcessId;

    // The first-start questions, until the wizard opens by itself.
    HWND sheet = nullptr;
    ASSERT_TRUE(Within(
        [&] {
            // The wizard is looked for first: it has the same dialog class as the questions, and
            // would otherwise be answered like one of them.
            if ((sheet = WindowOf(pid, L"#32770", kWizardCaption)) != nullptr) return true;
            if (HWND box = WindowOf(pid, L"#32770")) {
                AnswerFirstStartQuestion(box);
                // Gives the posted answer time to close the box, so that the next round does not
                // answer it again.
                Sleep(300);
            }
            return false;
        },
        60000))
        << "the wizard opens at the first start";
    HWND main = WindowOf(pid, L"QuorvaMainWnd32");
    ASSERT_NE(main, nullptr);
    WizardDriver wizard(sheet);
    ASSERT_TRUE(Within([&] { return TitleOf(sheet) == u"Welcome to Quick Start Wizard!"; }));
    EXPECT_EQ(IsDlgButtonChecked(wizard.Page(), IDC_QSW_RUN_AT_START), BST_CHECKED)
        << "a new installation runs the wizard at start-up";
    ScreenToFile(L"wizard-first-start.png");

    ASSERT_TRUE(wizard.Press(IDC_WIZ_NEXT, u"Select the folder to protect"));
    SendMessageW(GetDlgItem(wizard.Page(), IDC_QSW_FOLDER), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(folder.c_str()));
    ASSERT_TRUE(wizard.Press(IDC_WIZ_NEXT, u"Choose the protection method"));
    wizard.Click(IDC_QSW_WITHOUT_PASSWORD);
    ASSERT_TRUE(wizard.Press(IDC_WIZ_NEXT, u"Folder visibility restrictions"));
    wizard.Click(IDC_QSW_VIS_HIDDEN);
    ASSERT_TRUE(wizard.Press(IDC_WIZ_NEXT, u"Folder access restrictions"));
    wizard.Click(IDC_QSW_ACC_NO_ACCESS);
    ASSERT_TRUE(wizard.Press(IDC_WIZ_NEXT, u"Enable the protection"));
    EXPECT_EQ(IsDlgButtonChecked(wizard.Page(), IDC_QSW_ENABLE_YES), BST_CHECKED);
    ASSERT_TRUE(wizard.Press(IDC_WIZ_NEXT, u"Finish")) << "the protection goes on";
    ScreenToFile(L"wizard-finish-e2e.png");
    // Press does not fit here, as no page follows Finish; the end of the window is the sign to
    // wait for.
    PostMessageW(sheet, WM_COMMAND, MAKEWPARAM(IDC_WIZ_FINISH, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(sheet, IDC_WIZ_FINISH)));
    ASSERT_TRUE(Within([&] { return !IsWindow(sheet); })) << "Finish closes the wizard";

    // The main window shows the folder selected, bold, with the grey folder of a hidden one.
    HWND view = FindWindowExW(main, nullptr, L"QuorvaView", nullptr);
    HWND tree = FindWindowExW(view, nullptr, WC_TREEVIEWW, nullptr);
    ASSERT_NE(tree, nullptr);
    TreeItem item;
    // Each poll stores its reading in `item`, so the checks below use the same reading whose text
    // matched.
    ASSERT_TRUE(Within([&] { return (item = SelectedItem(tree, pi.hProcess)).text == u"QvWizardE2E"; }));
    EXPECT_TRUE(item.bold);
    EXPECT_EQ(item.image, 2) << "the hidden folder's picture";
    EXPECT_TRUE(prefix.Driver().IsEnabledProtection()) << "the simulated driver protects";
    const std::u16string qva = prefix.InFolder(prefix.QvaFolder(), u"My Restrictions.QVA");
    std::vector<std::uint8_t> saved;
    FileError error;
    ASSERT_TRUE(prefix.Files().ReadFileLimited(qva, 1 << 20, saved, error));
    // The document was saved with the folder, and its rule files were built before the switch.
    const std::string savedBytes(saved.begin(), saved.end());
    std::string wide;  // the name as UTF-16LE bytes
    // Each character is followed by a zero byte, so the 11 letters become 22 bytes. The check
    // below accepts the name in this form or as single bytes.
    for (char c : std::string("QvWizardE2E")) wide += std::string{c, '\0'};
    EXPECT_TRUE(savedBytes.find(wide) != std::string::npos || savedBytes.find("QvWizardE2E") != std::string::npos)
        << "the saved document holds the folder";
    for (const char16_t* name : {u"Default.QVD", u"Quorva.QVP"})
        EXPECT_TRUE(prefix.Files().FileExists(prefix.InFolder(prefix.WorkingFolder(), name)))
            << "rule file " << std::string(name, name + std::char_traits<char16_t>::length(name));
    ScreenToFile(L"wizard-done-main.png");

    // Ctrl+Q opens the wizard again; Close on its first page leaves everything as it was.
    SetForegroundWindow(main);
    ASSERT_TRUE(Within(
        [&] {
            // The key goes to the window that has the focus, hence the main window is brought
            // forward first. It is pressed again in each round until the wizard is found.
            RunHostTool(L"/usr/bin/xdotool key ctrl+q");
            return (sheet = WindowOf(pid, L"#32770", kWizardCaption)) != nullptr;
        },
        20000))
        << "Ctrl+Q";
    ASSERT_TRUE(Within([&] { return TitleOf(sheet) == u"Welcome to Quick Start Wizard!"; }));
    // Nothing answers a question here, so the wait below also shows that Close on the first page
    // asks none.
    PostMessageW(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(Within([&] { return !IsWindow(sheet); })) << "Close ends the wizard";
    item = SelectedItem(tree, pi.hProcess);
    EXPECT_EQ(item.text, u"QvWizardE2E");
    EXPECT_TRUE(item.bold);
    EXPECT_EQ(item.image, 2);
    EXPECT_TRUE(prefix.Driver().IsEnabledProtection());
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(prefix.Files().ReadFileLimited(qva, 1 << 20, again, error));
    EXPECT_EQ(again, saved) << "the document is as it was";

    // The program ends; its closing questions are answered No.
    PostMessageW(main, WM_CLOSE, 0, 0);
    const bool ended = Within(
        [&] {
            // A timeout of 0 only asks whether the process has ended. This comes before the search
            // for a box, so an ended program is not searched for one.
            if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) return true;
            if (HWND box = WindowOf(pid, L"#32770")) {
                PostMessageW(box, WM_COMMAND, GetDlgItem(box, IDNO) ? IDNO : IDOK, 0);
                Sleep(200);
            }
            return false;
        },
        30000);
    EXPECT_TRUE(ended);
    // Ends a program that did not close by itself, so that it does not run on into later tests.
    if (!ended) TerminateProcess(pi.hProcess, 99);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // The program ended with the protection on; it is switched off here so that it does not
    // outlast the test.
    prefix.Driver().DoEnableProtection(false);
    RemoveDirectoryW(folder.c_str());
}

}  // namespace
}  // namespace qv::test
