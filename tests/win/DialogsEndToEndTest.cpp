// The dialogs of Quorva64.exe as its own process, driven through its windows: the user list, a
// folder's Attributes from its context menu, the Permissions and the Settings; the document saved
// with Save As, and what the dialogs set read back from the saved file and the rule files with
// qvc.exe dump.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "base/Text.h"
#include "base/win/WinStr.h"
#include "framework/CheckList.h"
#include "platform/AppOpts.h"
#include "platform/Restrictions.h"
#include "res/resource.h"
#include "support/EndToEnd.h"
#include "support/PrefixState.h"
#include "support/ProgramProcess.h"
#include "support/QvcProcess.h"
#include "tree/AttrItemData.h"

namespace qv::test {
namespace {

// CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a user's choice would cause
// is sent by hand. Both messages are sent, not posted: the dialog has handled the choice when this
// returns.
void ChooseLine(HWND dialog, int id, int line) {
    HWND combo = GetDlgItem(dialog, id);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(line), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// The buffer belongs to the test's process; the system copies the text across for standard combo
// messages such as CB_GETLBTEXT. That message takes no buffer size, so a line must stay under 128
// characters. A line that does not exist gives an empty string.
std::u16string ComboLine(HWND dialog, int id, int line) {
    wchar_t text[128] = {};
    SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(text));
    return U(text);
}

// The page of a tabbed dialog that shows now.
HWND ShownPage(HWND dialog) {
    // Pages are child dialogs, so their window class is #32770. Only direct children are looked
    // at, and the result is null while no page is visible.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // A class name too long for the buffer is cut off at 15 characters and so cannot equal the
        // six of #32770.
        wchar_t cls[16] = {};
        GetClassNameW(c, cls, 16);
        if (lstrcmpW(cls, L"#32770") == 0 && IsWindowVisible(c)) return c;
    }
    return nullptr;
}

// The program's visible top-level windows, for a failure's message.
std::string WindowsOf(DWORD pid) {
    // EnumWindows takes a plain function pointer, so the lambda cannot capture; the process id and
    // the text travel through the LPARAM instead.
    struct Walk {
        DWORD pid;
        std::string text;
    } walk{pid, {}};
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            auto* w = reinterpret_cast<Walk*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            // TRUE continues the walk, so windows of other processes are passed over rather than
            // ending it.
            if (owner != w->pid || !IsWindowVisible(h)) return TRUE;
            wchar_t cls[64] = {};
            GetClassNameW(h, cls, 64);
            RECT rc{};
            GetWindowRect(h, &rc);
            // One entry reads like: #32770 'Settings' 10,20,410,320; with left, top, right and
            // bottom in screen coordinates.
            w->text += ToUtf8(U(cls)) + " '" + ToUtf8(WindowTitle(h)) + "' " + std::to_string(rc.left) + "," +
                       std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
                       std::to_string(rc.bottom) + "; ";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    return walk.text;
}

// A screenshot of a dialog of the program once it has been drawn on the display.
void ShootDialog(HWND dialog, const std::wstring& name) {
    // RDW_UPDATENOW makes the dialog and its children paint before the call returns; the pause
    // then gives the display time to show the result.
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(600);
    Screenshot(name);
}

// Adds a user in the open user-list editor: Add, the name typed into the picker, OK.
bool AddUser(DWORD pid, HWND editor, const std::u16string& name) {
    // The count from before the click is what the final check compares with. The editor must stay
    // open throughout, for its list is read again at the end.
    const int before = static_cast<int>(SendDlgItemMessageW(editor, IDC_USERMGR_LIST, LB_GETCOUNT, 0, 0));
    // Posted, because a sent message would return only when its handler does, while the test still
    // has to type into the picker.
    PostMessageW(editor, WM_COMMAND, MAKEWPARAM(IDC_USERMGR_ADD, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(editor, IDC_USERMGR_ADD)));
    HWND picker = DialogWith(pid, IDC_PICKER_NAME);
    if (!picker) {
        Screenshot(L"e2e-no-picker.png");
        return false;
    }
    // Typed once the picker has filled its fields, so that they do not overwrite the name.
    if (!WaitFor([&] {
            // A sent WM_NULL does nothing itself but returns only once the picker's thread has
            // taken it. The name is then written and read back, and the whole round repeats until
            // the text read equals the name, so a late initial fill is overwritten again. The
            // buffer limits names to 63 characters.
            SendMessageW(picker, WM_NULL, 0, 0);
            SendDlgItemMessageW(picker, IDC_PICKER_NAME, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(W(name)));
            SendMessageW(picker, WM_NULL, 0, 0);
            wchar_t typed[64] = {};
            SendDlgItemMessageW(picker, IDC_PICKER_NAME, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(typed));
            return U(typed) == name;
        }))
        return false;
    PostMessageW(picker, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // Both conditions count: a picker that closed without adding a line is a failure, and so is a
    // new line while the picker is still open.
    const bool added = WaitFor([&] {
        return !IsWindow(picker) &&
               SendDlgItemMessageW(editor, IDC_USERMGR_LIST, LB_GETCOUNT, 0, 0) == before + 1;
    });
    if (!added) {
        Screenshot(L"e2e-user-not-added.png");
        // The details are recorded here because the caller's ASSERT_TRUE only sees false and ends
        // the test.
        ADD_FAILURE() << "picker open: " << IsWindow(picker) << ", lines before " << before << ", now "
                      << SendDlgItemMessageW(editor, IDC_USERMGR_LIST, LB_GETCOUNT, 0, 0) << "; "
                      << WindowsOf(pid);
    }
    return added;
}

// The numbers of the JSON array that follows `key` at or after `from` in `json`.
std::vector<std::uint32_t> NumbersAfter(const std::string& json, const std::string& key,
                                        std::size_t from = 0) {
    // A missing key gives an empty vector. Both callers end the key with the opening bracket, so
    // the scan starts at the first element.
    std::vector<std::uint32_t> out;
    std::size_t at = json.find(key, from);
    if (at == std::string::npos) return out;
    at += key.size();
    // Stops at the first closing bracket, so the array must be flat. Anything but a digit is a
    // separator: 3,0,12] gives 3, 0 and 12, while a minus sign would be dropped.
    while (at < json.size() && json[at] != ']') {
        if (std::isdigit(static_cast<unsigned char>(json[at]))) {
            std::size_t used = 0;
            // stoul reports in used how many characters it read, and the scan moves on by that
            // many. A number above 32 bits throws on Windows, where unsigned long has 32 bits.
            out.push_back(static_cast<std::uint32_t>(std::stoul(json.substr(at), &used)));
            at += used;
        } else {
            ++at;
        }
    }
    return out;
}

// Init comes first, so words that the array lacks keep their initial value; numbers beyond
// kWordCount are dropped. An empty array therefore gives a record as Init leaves it.
QV_RESTRICTIONS RecordOf(const std::vector<std::uint32_t>& words) {
    QV_RESTRICTIONS r;
    r.Init();
    for (std::size_t i = 0; i < words.size() && i < QV_RESTRICTIONS::kWordCount; ++i) r.words[i] = words[i];
    return r;
}

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // the bytes of non-ASCII UTF-8 text can be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The stages build on each other and their order matters. Users are numbered as they are added:
// alice 1, bob 2, carol 3, and those numbers are also their lines in the dialogs' user lists. Each
// dialog must be gone before the next command is posted, hence the wait after each OK. ASSERT is
// used wherever the following steps would act on a missing window.
TEST(DialogsEndToEnd, AnAdministratorSetsUsersAttributesPermissionsAndSettingsAndSavesThem) {
    PrefixState prefix;
    prefix.RunBefore();
    const std::u16string folder = u"C:\\QvDlgE2E";
    // The folder must exist on the disk before the tree is expanded down to it. A folder left by
    // an earlier run is fine, so the result is not checked.
    CreateDirectoryW(W(folder), nullptr);
    const std::u16string document = prefix.InFolder(prefix.QvaFolder(), u"DialogsE2E.qva");
    // An earlier run that stopped at an ASSERT leaves its document behind, since the cleanup at
    // the end is then skipped.
    DeleteFileW(W(document));
    const std::u16string work = prefix.WorkingFolder();
    // Declared outside the block because it outlives the program: the picture seen in the
    // Permissions dialog is later compared with the saved file.
    int shownPicture = -1;
    {
        Program program(prefix);
        HWND main = program.Main();
        ASSERT_NE(main, nullptr);
        const DWORD pid = program.Pid();
        PostMessageW(main, WM_COMMAND, ID_FILE_NEW, 0);
        // The wait makes sure that the new document is in place before users are added to it.
        ASSERT_TRUE(WaitFor([&] { return WindowTitle(main) == u"Quorvane - Untitled *"; }));

        // The user list: two users, so that the list has three entries.
        PostMessageW(main, WM_COMMAND, ID_USER_LIST, 0);
        HWND editor = DialogWith(pid, IDC_USERMGR_ADD);
        ASSERT_NE(editor, nullptr) << "the user-list editor opens";
        ASSERT_TRUE(AddUser(pid, editor, u"alice"));
        ASSERT_TRUE(AddUser(pid, editor, u"bob"));
        ShootDialog(editor, L"e2e-user-list.png");
        PostMessageW(editor, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(editor); }));

        // The folder's context menu, Attri&butes: bob (user 2) gets Read-Only.
        HWND tree = ChildOfClass(ChildOfClass(main, L"QuorvaView"), WC_TREEVIEWW);
        ASSERT_NE(tree, nullptr);
        // Tree-view messages that carry a pointer are not copied between processes, so reading
        // items takes the program's process handle.
        RemoteTree items(tree, program.Process());
        HTREEITEM target = ExpandTo(items, tree, {u"C:", u"QvDlgE2E"});
        ASSERT_NE(target, nullptr);
        SetForegroundWindow(main);
        // The item handle has a meaning only inside the program, but it is passed as a plain
        // value, so this message needs no remote buffer.
        SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(target));
        HWND menu = RightClickItem(items, tree, target);
        ASSERT_NE(menu, nullptr) << "the folder's context menu";
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(menu) != 0; }));
        Sleep(500);
        Screenshot(L"e2e-folder-menu.png");
        // B is the letter after the ampersand in Attri&butes, the entry's menu mnemonic.
        PressKey(menu, 'B');
        HWND attributes = nullptr;
        // The title holds the folder's name, so finding this window also proves that the menu
        // acted on the right item.
        const bool opened = WaitFor(
            [&] { return (attributes = FindWindowW(L"#32770", L"Attributes of 'QvDlgE2E'")) != nullptr; });
        if (!opened) Screenshot(L"e2e-no-attributes.png");
        ASSERT_TRUE(opened) << "Attri&butes opens the dialog for the folder; " << WindowsOf(pid);
        ASSERT_GE(SendDlgItemMessageW(attributes, IDC_USER_LIST, CB_GETCOUNT, 0, 0), 3);
        EXPECT_EQ(ComboLine(attributes, IDC_USER_LIST, 2), u"bob");
        // The user is chosen first, so that the access set next applies to bob. AccessReadOnly
        // serves both as the line in the access list and, further down, as the value expected in
        // the saved file.
        ChooseLine(attributes, IDC_USER_LIST, 2);
        ChooseLine(attributes, IDC_ATTR_ACCESS, AccessReadOnly);
        ShootDialog(attributes, L"e2e-attributes.png");
        PostMessageW(attributes, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(attributes); }));
        EXPECT_TRUE(WaitFor([&] { return items.Get(target).bold; })) << "a configured folder is bold";

        // A third user, carol.
        PostMessageW(main, WM_COMMAND, ID_USER_LIST, 0);
        editor = DialogWith(pid, IDC_USERMGR_ADD);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(AddUser(pid, editor, u"carol"));
        PostMessageW(editor, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(editor); }));

        // Permissions, Common page: carol's first row, changed with the space bar.
        PostMessageW(main, WM_COMMAND, ID_PERMISSIONS, 0);
        // The dialog is recognised by the copy button's id and not by IDC_TABS, which the Settings
        // dialog has as well.
        HWND permissions = DialogWith(pid, IDC_COPY_PERMISSIONS);
        ASSERT_NE(permissions, nullptr) << "the Permissions dialog opens";
        EXPECT_EQ(SendDlgItemMessageW(permissions, IDC_TABS, TCM_GETCURSEL, 0, 0), 0) << "on the Common page";
        ASSERT_EQ(ComboLine(permissions, IDC_USER_LIST, 3), u"carol");
        ChooseLine(permissions, IDC_USER_LIST, 3);
        // The check list is a child of the page, not of the dialog. With no page visible both
        // calls give null, which the next line catches.
        HWND list = GetDlgItem(ShownPage(permissions), IDC_CHECK_LIST);
        ASSERT_NE(list, nullptr);
        // A list view keeps the state image index in bits 12 to 15 of the item state, so 0x2000
        // means picture 2. The message carries no pointer and works across processes as it is.
        auto picture = [&](int row) {
            return static_cast<int>(
                (SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK) &
                 LVIS_STATEIMAGEMASK) >>
                12);
        };
        // Starting from the unset picture proves that a later change comes from the key.
        ASSERT_EQ(picture(0), PicInheritedNotSet) << "nothing set for carol yet";
        {
            // The first row selected and focused, through a buffer in the program.
            void* remote =
                VirtualAllocEx(program.Process(), nullptr, sizeof(LVITEMW), MEM_COMMIT, PAGE_READWRITE);
            ASSERT_NE(remote, nullptr);
            LVITEMW item{};
            // LVM_SETITEMSTATE reads only state and stateMask; the row is the message's WPARAM,
            // here 0.
            item.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
            item.state = LVIS_FOCUSED | LVIS_SELECTED;
            SIZE_T done = 0;
            WriteProcessMemory(program.Process(), remote, &item, sizeof(item), &done);
            // The system does not translate this pointer, so it must be an address in the program.
            // The structure is laid out as in the test, which therefore needs the same pointer
            // size as the program. Because the message is sent, the list has finished with the
            // buffer when it is freed.
            SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(remote));
            VirtualFreeEx(program.Process(), remote, 0, MEM_RELEASE);
        }
        // The space bar acts on the focused row, which is why row 0 was given the focus above.
        PressKey(list, VK_SPACE);
        // Either setting will do; the test does not fix which one the first press gives. What
        // matters is that the files later hold the one shown.
        ASSERT_TRUE(WaitFor([&] { return picture(0) == PicPermitted || picture(0) == PicRestricted; }))
            << "the space bar sets the row for carol";
        shownPicture = picture(0);
        ShootDialog(permissions, L"e2e-permissions-common.png");
        PostMessageW(permissions, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(permissions); }));

        // Settings: to the Misc page with Ctrl+Tab, "full path in the title" checked.
        PostMessageW(main, WM_COMMAND, ID_SETTINGS, 0);
        // The Permissions dialog has an IDC_TABS control too, so it must have closed before this
        // search, or it could be found instead.
        HWND settings = DialogWith(pid, IDC_TABS);
        ASSERT_NE(settings, nullptr) << "the Settings dialog opens";
        // The loop ends as soon as the visible page holds the full-path box, with no key pressed
        // if that is the first page. A page without the box gives null, which IsWindowVisible
        // reports as not visible. Six turns bound the search; the assertions after the loop catch
        // a box that was not reached.
        for (int i = 0;
             i < 6 &&
             !IsWindowVisible(ShownPage(settings) ? GetDlgItem(ShownPage(settings), IDC_FULL_PATH) : nullptr);
             ++i) {
            // The keys go to the window that has the display's focus: wait until the dialog has it,
            // else a busy machine sends them to the window that had it before.
            SetForegroundWindow(settings);
            WaitFor([&] { return GetForegroundWindow() == settings; }, 3000);
            // The page is remembered before the key is pressed, and the turn ends when another one
            // shows. Otherwise the next turn could press again too early and run past the wanted
            // page.
            const HWND page = ShownPage(settings);
            // xdotool presses the keys on the host's display, so Ctrl really counts as held.
            // Posted key messages would not change the key state that GetKeyState reports.
            RunHostTool(L"/usr/bin/xdotool key ctrl+Tab");
            WaitFor([&] { return ShownPage(settings) != page; }, 3000);
        }
        HWND misc = ShownPage(settings);
        ASSERT_NE(misc, nullptr);
        HWND fullPath = GetDlgItem(misc, IDC_FULL_PATH);
        ASSERT_NE(fullPath, nullptr) << "Ctrl+Tab reaches the page with the full-path box";
        // BM_CLICK toggles the box, so it must start unchecked for the click to check it.
        ASSERT_EQ(SendMessageW(fullPath, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        // A click, unlike BM_SETCHECK, also notifies the page as a user's click does.
        SendMessageW(fullPath, BM_CLICK, 0, 0);
        ASSERT_TRUE(WaitFor([&] { return SendMessageW(fullPath, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
        ShootDialog(settings, L"e2e-settings-misc.png");
        PostMessageW(settings, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(settings); }));
        Sleep(1000);
        Screenshot(L"e2e-after-settings.png");
        EXPECT_TRUE(IsWindowVisible(main)) << "the window stays after the settings";
        // A process handle is signalled once the process ends, so a timeout on a wait of zero
        // means that it still runs.
        EXPECT_EQ(WaitForSingleObject(program.Process(), 0), WAIT_TIMEOUT) << "the program runs on";
        AppOpts stored;
        // Loaded afresh on each try, as the dialog's closing alone does not prove that the setting
        // has been written.
        ASSERT_TRUE(WaitFor([&] {
            return stored.Load(prefix.Registry(), RegRoot::CurrentUser, u"Software\\Tessmark\\Quorvane") &&
                   stored.appOptions.IsOn(AppOpt::FullPathInTitle);
        })) << "the setting is stored";

        // Save As a new file; the title shows its full path now.
        PostMessageW(main, WM_COMMAND, ID_FILE_SAVE_AS, 0);
        ASSERT_TRUE(AnswerFileDialog(pid, document));
        // The advisor tells that changed permissions wait for the next logon (OK), and the program
        // offers to enable protection at Windows startup, which permissions need (No).
        bool advised = false, offered = false;
        // Answers the boxes in whatever order they come. Each try handles at most one box and
        // returns false, so the search goes on until the title shows the saved path or 30 seconds
        // have passed. The result is not used here, because the title is checked again below.
        WaitFor(
            [&] {
                if (EqualsNoCase(WindowTitle(main), u"Quorvane - " + document)) return true;
                HWND box = TopWindowOf(pid, L"#32770");
                if (!box) return false;
                // The two boxes are told apart by their controls: the advisor has
                // IDC_ADVISOR_TEXT, the offer has a No button and no such text.
                if (GetDlgItem(box, IDC_ADVISOR_TEXT) && !advised) {
                    // Set only when the text matches. An advisor box with another text is closed
                    // too, and the next one is examined again.
                    advised = WindowTitle(GetDlgItem(box, IDC_ADVISOR_TEXT)).find(u"log back on") !=
                              std::u16string::npos;
                    ShootDialog(box, L"e2e-advisor-permissions.png");
                    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                } else if (GetDlgItem(box, IDNO) && !GetDlgItem(box, IDC_ADVISOR_TEXT) && !offered) {
                    offered =
                        WindowTitle(GetDlgItem(box, 0xFFFF)).find(u"Enable protection at Windows startup") !=
                        std::u16string::npos;
                    ShootDialog(box, L"e2e-enable-at-startup.png");
                    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
                }
                // The answered box must be gone before the next try, or it would be found and
                // answered a second time.
                WaitFor([&] { return !IsWindow(box); }, 3000);
                return false;
            },
            30000);
        EXPECT_TRUE(advised) << "the advisor's notice of the changed permissions";
        EXPECT_TRUE(offered) << "the offer to enable protection at Windows startup";
        const bool titled =
            WaitFor([&] { return EqualsNoCase(WindowTitle(main), u"Quorvane - " + document); });
        if (!titled) {
            Screenshot(L"e2e-not-saved.png");
            // While the program still runs, the code read here is STILL_ACTIVE, 259.
            DWORD code = 0;
            GetExitCodeProcess(program.Process(), &code);
            ADD_FAILURE() << "window " << IsWindow(main) << " visible " << IsWindowVisible(main)
                          << " exit code " << code << " box '"
                          << ToUtf8(WindowTitle(TopWindowOf(pid, L"#32770")))
                          << "': " << ToUtf8(WindowTitle(GetDlgItem(TopWindowOf(pid, L"#32770"), 0xFFFF)))
                          << "; "
                          << ToUtf8(WindowTitle(GetDlgItem(TopWindowOf(pid, L"#32770"), IDC_ADVISOR_TEXT)))
                          << ToUtf8(WindowTitle(GetDlgItem(TopWindowOf(pid, L"#32770"), IDC_ADVISOR_HEADING)))
                          << " buttons " << (GetDlgItem(TopWindowOf(pid, L"#32770"), IDYES) != nullptr)
                          << (GetDlgItem(TopWindowOf(pid, L"#32770"), IDNO) != nullptr)
                          << (GetDlgItem(TopWindowOf(pid, L"#32770"), IDOK) != nullptr) << "; "
                          << WindowsOf(pid);
        }
        ASSERT_TRUE(titled) << "title: " << ToUtf8(WindowTitle(main));
        // The rule file counts as current when its last write is not earlier than the document's.
        // A carol.QVD left by an earlier run is older than the new document and keeps the wait
        // going.
        ASSERT_TRUE(WaitFor([&] {
            WIN32_FILE_ATTRIBUTE_DATA a{}, b{};
            if (!GetFileAttributesExW(W(document), GetFileExInfoStandard, &a) ||
                !GetFileAttributesExW(W(prefix.InFolder(work, u"carol.QVD")), GetFileExInfoStandard, &b))
                return false;
            return CompareFileTime(&b.ftLastWriteTime, &a.ftLastWriteTime) >= 0;
        })) << "the rule files follow the save";
        Sleep(300);
        Screenshot(L"e2e-saved.png");
        // The program is closed before its files are read back, so the dumps see what it left on
        // the disk.
        ASSERT_TRUE(program.Close());
    }

    // The saved file: bob's Read-Only on the folder, carol in the list with her permission.
    const QvcRun qvaDump = RunQvc({L"dump", std::wstring(W(document))});
    ASSERT_EQ(qvaDump.exitCode, 0u) << qvaDump.err;
    const std::string& json = qvaDump.out;
    for (const char* name : {"\"name\":\"alice\"", "\"name\":\"bob\"", "\"name\":\"carol\""})
        EXPECT_NE(json.find(name), std::string::npos) << name;
    const std::size_t node = json.find("\"name\":\"QvDlgE2E\"");
    ASSERT_NE(node, std::string::npos) << "the folder's record";
    // Searched from the folder's own name onward, so that the array of a node listed before it is
    // not taken.
    const std::size_t users = json.find("\"users\":[", node);
    ASSERT_NE(users, std::string::npos);
    // The array holds one inner array per user, so it ends at a double bracket; adding 2 keeps
    // both brackets in the text.
    const std::string userAttrs = json.substr(users, json.find("]]", users) + 2 - users);
    // The pattern is user number, then access. The comma at its end matters: without it a value 1
    // would also match 12.
    EXPECT_NE(userAttrs.find("[2," + std::to_string(AccessReadOnly) + ","), std::string::npos)
        << "bob's Read-Only: " << userAttrs;
    // The key includes carol's name, so the array is hers and not that of a user listed earlier.
    // This relies on permissions following directly after the name.
    const QV_RESTRICTIONS carol = RecordOf(NumbersAfter(json, "\"name\":\"carol\",\"permissions\":["));
    // The wait above let only two pictures through, so anything but PicPermitted means restricted
    // here.
    EXPECT_EQ(carol.GetFlag(PermGroupCommon, 0x1),
              shownPicture == PicPermitted ? unsigned{PermPermitted} : unsigned{PermRestricted})
        << "the first Common row as the dialog showed it";

    // The rule files: bob's shows the folder, carol's carries her permission.
    const QvcRun bob = RunQvc({L"dump", std::wstring(W(prefix.InFolder(work, u"bob.QVD")))});
    ASSERT_EQ(bob.exitCode, 0u) << bob.err;
    // The dump is lowered before the search, so the check holds in whichever case the rule file
    // keeps the name.
    EXPECT_NE(Lower(bob.out).find("\"name\":\"qvdlge2e\""), std::string::npos) << bob.out;
    const QvcRun carolQvd = RunQvc({L"dump", std::wstring(W(prefix.InFolder(work, u"carol.QVD")))});
    ASSERT_EQ(carolQvd.exitCode, 0u) << carolQvd.err;
    // The first permissions array is taken without a name, and must agree with what the document
    // holds for carol.
    EXPECT_EQ(RecordOf(NumbersAfter(carolQvd.out, "\"permissions\":[")).GetFlag(PermGroupCommon, 0x1),
              carol.GetFlag(PermGroupCommon, 0x1));

    DeleteFileW(W(document));
    // Succeeds only on an empty folder, so nothing else could be removed with it.
    RemoveDirectoryW(W(folder));
}

}  // namespace
}  // namespace qv::test
