/*
 * Runs the Settings dialog through RunSettingsDialog while a DialogScript operates it, then
 * compares what the controls showed with the fields that came back. Each test fills a
 * SettingsDialogFields and queues its steps with script.Then before the call, because the call
 * returns only after a step has pressed OK or Cancel. What a step sees travels to the test body
 * through variables captured by reference and is mostly checked after the call. Where an action
 * brings up a message box, a second queued step receives that box and answers it. The helpers
 * search the pages for a control, since the controls are children of page windows and not of the
 * dialog itself.
 */
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "dialogs/SettingsPages.h"
#include "dialogs/win/SettingsDlg_win.h"
#include "framework/win/WinPrompts_win.h"
#include "base/win/WinStr.h"
#include "res/resource.h"
#include "support/DialogInput.h"
#include "support/DialogScript.h"
#include "support/HelpRecorder.h"

namespace qv::test {
namespace {

// The page window that holds a control of the Settings dialog.
HWND PageOf(HWND dialog, int control) {
    // GetDlgItem looks at direct children alone, so each child of the dialog is tried in turn as
    // the page. The result is null when none of them holds the control.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetDlgItem(c, control)) return c;
    return nullptr;
}

// An id that no page holds ends as a null window, for which Checked and IsWindowEnabled both
// report false.
HWND Ctl(HWND dialog, int control) {
    return GetDlgItem(PageOf(dialog, control), control);
}

// Flips a check box and reports it to its page as a mouse click would. Sent messages also reach a
// disabled box, so this can flip one that a user could not click.
void ClickBox(HWND dialog, int control) {
    HWND page = PageOf(dialog, control);
    HWND box = GetDlgItem(page, control);
    // BM_SETCHECK changes the mark without notifying the parent, hence the WM_COMMAND that
    // follows. The mark is set first so that the page's handler already finds the new state.
    SendMessageW(box, BM_SETCHECK,
                 SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED), reinterpret_cast<LPARAM>(box));
}

// Types into an edit box as the keyboard does: digits one key at a time (the box takes only
// what fits when it does not scroll); other text, which a number box refuses from the keyboard,
// is pasted.
void Enter(HWND edit, const std::u16string& text) {
    SetFocus(edit);
    // Selecting from 0 to -1 takes in the whole text, so clearing it makes the new text replace
    // the old one instead of being added to it.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_CLEAR, 0, 0);
    // An empty text also takes this branch: the loop sends nothing and the box stays cleared.
    // "32001" goes in as five key messages, while "-1" and "abc" fall through to the paste.
    if (text.find_first_not_of(u"0123456789") == std::u16string::npos) {
        for (char16_t ch : text) SendMessageW(edit, WM_CHAR, ch, 1);
        return;
    }
    // If another program holds the clipboard, the box is left empty; a caller sees this by reading
    // the text back.
    if (!OpenClipboard(edit)) return;
    EmptyClipboard();
    // One extra character leaves room for the terminating zero that CF_UNICODETEXT requires: "abc"
    // takes 4 characters, 8 bytes.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (memory) {
        auto* to = static_cast<wchar_t*>(GlobalLock(memory));
        for (std::size_t i = 0; i < text.size(); ++i) to[i] = static_cast<wchar_t>(text[i]);
        to[text.size()] = 0;
        GlobalUnlock(memory);
        // Once this succeeds the system owns the memory, so it is not freed here. It has to be
        // movable and already unlocked.
        SetClipboardData(CF_UNICODETEXT, memory);
    }
    // The edit box opens the clipboard itself to paste, so it must be closed before WM_PASTE is
    // sent.
    CloseClipboard();
    SendMessageW(edit, WM_PASTE, 0, 0);
}

bool Checked(HWND dialog, int control) {
    return SendMessageW(Ctl(dialog, control), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

TEST(SettingsDialog, EveryCheckBoxShowsAndReturnsItsField) {
    WinPrompts prompts;
    // Both starting states are needed: a box that always showed the same state would pass one of
    // the runs.
    for (bool start : {false, true}) {
        SCOPED_TRACE(start);
        SettingsDialogFields f;
        for (int p = 0; p < kSettingsPageCount; ++p)
            for (const SettingsCheck& c : SettingsChecks(static_cast<SettingsPage>(p))) f.*c.field = start;
        f.hotKeyVk = 0x41;
        f.hotKeyModifiers = 0x2;  // a valid key, whatever the check box says
        DialogScript script;
        int wrong = 0;
        // Each box is read before it is clicked, and clicked once, so after OK each field must be
        // the opposite of `start`. Mismatches are counted here and checked after the dialog has
        // closed.
        script.Then([&](HWND d) {
            for (int p = 0; p < kSettingsPageCount; ++p)
                for (const SettingsCheck& c : SettingsChecks(static_cast<SettingsPage>(p))) {
                    if (Checked(d, c.control) != start) ++wrong;
                    ClickBox(d, c.control);
                }
            DialogScript::Click(d, IDOK);
        });
        ASSERT_TRUE(RunSettingsDialog(nullptr, f, prompts));
        EXPECT_EQ(wrong, 0);
        for (int p = 0; p < kSettingsPageCount; ++p)
            for (const SettingsCheck& c : SettingsChecks(static_cast<SettingsPage>(p)))
                EXPECT_EQ(f.*c.field, !start) << c.control;
    }
}

// The check box the administrator reads, by its caption on any page.
HWND BoxCaptioned(HWND dialog, const std::u16string& caption) {
    // Goes two levels down, through each page to its controls. The caption must match exactly,
    // including the & of the access key and any trailing space, and the first match wins.
    for (HWND page = GetWindow(dialog, GW_CHILD); page; page = GetWindow(page, GW_HWNDNEXT))
        for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (WindowText(c) == caption) return c;
    return nullptr;
}

// Each box shows the field its caption names, told apart from every other box: run k sets the
// fields whose row number has bit k.
TEST(SettingsDialog, EachBoxShowsTheFieldItsCaptionNames) {
    using F = SettingsDialogFields;
    struct Row {
        const char16_t* caption;
        bool F::*field;
    };
    const Row rows[] = {
        {u"&Enable protection at Windows startup", &F::enableAtWindowsStartup},
        {u"Allow protection of folders on re&movable drives", &F::removableDrives},
        {u"Enable &Permissions", &F::enablePermissions},
        {u"Protect driver from &Task Manager (experimental)", &F::protectFromTaskManager},
        {u"Protect pass&word prompts from the \"password stealers\"", &F::protectPasswordPrompts},
        {u"&Add the Lock/Unlock commands to Windows shortcut menu", &F::shellMenuCommands},
        {u"Don't show pass&word prompts for the locked folders", &F::noPasswordPrompts},
        {u"Don't as&k for password when locking folders or enabling protection ", &F::noPasswordWhenLocking},
        {u"&Clean up the system history lists when enabling the protection", &F::cleanHistoryLists},
        {u"Don't allow opening of folders with the '&No access' attribute", &F::noOpeningNoAccessFolders},
        {u"&Unlock folders for all user accounts", &F::unlockForAllUsers},
        {u"&Remember the most recently used password for ", &F::rememberPassword},
        {u"&Auto-lock folder when closing the browsing window or program", &F::autoLockOnClose},
        {u"&Prompt to lock folder when closing the browsing window or program", &F::promptToLockOnClose},
        {u"&Use the following key combination as the \"hot key\":", &F::useHotKey},
        {u"&Show icon on taskbar", &F::taskbarIcon},
        {u"&Flash icon when the protection is disabled", &F::flashIconWhenOff},
        {u"&Hide icon when the protection is enabled", &F::hideIconWhenOn},
        {u"&Use low-color image for the icon", &F::lowColorIcon},
        {u"&Open", &F::iconMenuOpen},
        {u"&Close icon", &F::iconMenuClose},
        {u"&Show 'Splash Screen' at startup", &F::showSplash},
        {u"Show &full path in the title bar", &F::fullPathInTitle},
        {u"Pr&eset system folders when creating a new file", &F::presetSystemFolders},
        {u"E&xpand folders at startup", &F::expandAtStartup},
        {u"Check for software &updates automatically:", &F::updateCheck},
    };
    constexpr int kRows = static_cast<int>(std::size(rows));
    WinPrompts prompts;
    // The 26 rows need five runs, bits 0 to 4, as 1 << 5 is 32. Row 5 is binary 00101, so its
    // field is set in runs 0 and 2 and clear in the others. Two row numbers differ in at least one
    // bit, so a box tied to another row's field shows the wrong state in at least one run.
    for (int bit = 0; (1 << bit) < kRows; ++bit) {
        SCOPED_TRACE(bit);
        SettingsDialogFields f;
        for (int i = 0; i < kRows; ++i) f.*rows[i].field = ((i >> bit) & 1) != 0;
        f.hotKeyVk = 0x41;
        f.hotKeyModifiers = 0x2;
        // Auto-lock and prompt-to-lock exclude each other: both set shows only one.
        const bool bothLocks = f.autoLockOnClose && f.promptToLockOnClose;
        DialogScript script;
        std::vector<std::u16string> wrong;
        script.Then([&](HWND d) {
            for (const Row& r : rows) {
                HWND box = BoxCaptioned(d, r.caption);
                if (!box) {
                    // A caption that is not found is listed as a failure and skipped, so that no
                    // message goes to a null window and the remaining rows are still checked.
                    wrong.push_back(std::u16string(u"missing: ") + r.caption);
                    continue;
                }
                // Auto-lock is row 12 (01100) and prompt-to-lock row 13 (01101), so both are set
                // in runs 2 and 3 and are passed over there. Run 0 is the one that tells the two
                // apart.
                if (bothLocks && (r.field == &F::autoLockOnClose || r.field == &F::promptToLockOnClose))
                    continue;
                if ((SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED) != f.*r.field)
                    wrong.push_back(r.caption);
            }
            DialogScript::Click(d, IDCANCEL);
        });
        EXPECT_FALSE(RunSettingsDialog(nullptr, f, prompts));
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(wrong, std::vector<std::u16string>{});
    }
}

TEST(SettingsDialog, ScreenSaverComplementAndItsEnableRule) {
    WinPrompts prompts;
    SettingsDialogFields f;
    f.enableAtWindowsStartup = true;
    // The sign carries the on/off state while the number survives: ~30 is -31, and ~0 is -1, so
    // even zero seconds can be stored as off.
    f.screenSaverReenable = -31;  // the complement of 30: the option is off
    DialogScript script;
    // Both start as the opposite of what is expected, so a step that never ran would fail the
    // test.
    bool checkedAtOpen = true, enabledAfterClear = true;
    std::u16string secs, secsAfterClear;
    script.Then([&](HWND d) {
        checkedAtOpen = Checked(d, IDC_SCREENSAVER);
        secs = WindowText(Ctl(d, IDC_SCREENSAVER_SECS));
        ClickBox(d, IDC_ENABLE_AT_STARTUP);  // clear: the screen-saver controls go grey, value kept
        // Joined with "or": a single control left enabled is enough to fail.
        enabledAfterClear =
            IsWindowEnabled(Ctl(d, IDC_SCREENSAVER)) || IsWindowEnabled(Ctl(d, IDC_SCREENSAVER_SECS)) ||
            IsWindowEnabled(Ctl(d, IDC_SCREENSAVER_SPIN)) || IsWindowEnabled(Ctl(d, IDC_SCREENSAVER_LABEL));
        secsAfterClear = WindowText(Ctl(d, IDC_SCREENSAVER_SECS));
        // The startup box is checked again before the screen-saver box, which brings the option on
        // with its 30 seconds. OK then turns the stored -31 into plain 30.
        ClickBox(d, IDC_ENABLE_AT_STARTUP);
        ClickBox(d, IDC_SCREENSAVER);
        SaveScreenshot(d, "settings-protection");
        DialogScript::Click(d, IDOK);
    });
    ASSERT_TRUE(RunSettingsDialog(nullptr, f, prompts));
    EXPECT_FALSE(checkedAtOpen);
    EXPECT_EQ(secs, u"30");
    EXPECT_FALSE(enabledAfterClear);
    EXPECT_EQ(secsAfterClear, u"30");
    EXPECT_EQ(f.screenSaverReenable, 30);
}

TEST(SettingsDialog, AutoLockAndPromptToLockExcludeEachOther) {
    WinPrompts prompts;
    SettingsDialogFields f;
    f.autoLockOnClose = f.promptToLockOnClose = true;
    f.page = PageOptions;
    DialogScript script;
    // Filled in the order of the expected list below: both boxes enabled at opening, then
    // auto-lock disabled, prompt-to-lock enabled and prompt-to-lock checked after the click.
    std::vector<bool> states;
    script.Then([&](HWND d) {
        states.push_back(IsWindowEnabled(Ctl(d, IDC_AUTO_LOCK)));
        states.push_back(IsWindowEnabled(Ctl(d, IDC_PROMPT_TO_LOCK)));
        ClickBox(d, IDC_AUTO_LOCK);  // cleared: disabled; the other stays checked and enabled
        states.push_back(IsWindowEnabled(Ctl(d, IDC_AUTO_LOCK)));
        states.push_back(IsWindowEnabled(Ctl(d, IDC_PROMPT_TO_LOCK)));
        states.push_back(Checked(d, IDC_PROMPT_TO_LOCK));
        EXPECT_FALSE(IsWindowEnabled(Ctl(d, IDC_PASSWORD_MINUTES)));
        SaveScreenshot(d, "settings-options");
        DialogScript::Click(d, IDOK);
    });
    ASSERT_TRUE(RunSettingsDialog(nullptr, f, prompts));
    EXPECT_EQ(states, (std::vector<bool>{true, true, false, true, true}));
    // Both fields went in as true. Clearing one box must return exactly one of them, never the
    // pair.
    EXPECT_FALSE(f.autoLockOnClose);
    EXPECT_TRUE(f.promptToLockOnClose);
    EXPECT_EQ(f.page, static_cast<std::uint32_t>(PageOptions));
}

TEST(SettingsDialog, NumbersAndHotKeysThatAreRefusedKeepThePage) {
    // One attempt to leave a page with a given value. Rows for a number box leave hotKey at 0, and
    // rows for the hot key field leave `typed` empty.
    struct Case {
        const char* what;
        SettingsPage page;
        int control;  // an edit to type into, or the hot key field
        std::u16string typed;
        WORD hotKey;  // for the hot key field
        bool useHotKey;
        std::u16string message;  // empty: accepted
    };
    const std::u16string badKey =
        u"Please choose a valid hot key. The hot key must include at least one of the Ctrl, Alt, or Shift "
        u"keys.";
    // Each number limit is tried from both sides: 32000 passes and 32001 is refused, 9999 passes
    // and 10000 is refused. Delete carries HOTKEYF_EXT, which marks an extended key and is no
    // modifier, so a nonzero high byte alone must not make a key valid. F12 without a modifier
    // appears twice, because it is refused only while the hot key is in use.
    const Case cases[] = {
        {"seconds not a number", PageProtection, IDC_SCREENSAVER_SECS, u"abc", 0, false,
         u"Enter an integer."},
        {"seconds too many", PageProtection, IDC_SCREENSAVER_SECS, u"32001", 0, false,
         u"Enter an integer between 0 and 32000."},
        {"seconds at the top", PageProtection, IDC_SCREENSAVER_SECS, u"32000", 0, false, u""},
        {"minutes negative", PageOptions, IDC_PASSWORD_MINUTES, u"-1", 0, false,
         u"Enter a positive integer."},
        {"minutes too many", PageOptions, IDC_PASSWORD_MINUTES, u"10000", 0, false,
         u"Enter an integer between 0 and 9999."},
        {"minutes at the top", PageOptions, IDC_PASSWORD_MINUTES, u"9999", 0, false, u""},
        {"Delete alone while used", PageHotKey, IDC_HOT_KEY, u"", MAKEWORD(VK_DELETE, HOTKEYF_EXT), true,
         badKey},
        {"a key without modifier while used", PageHotKey, IDC_HOT_KEY, u"", VK_F12, true, badKey},
        {"no key at all while used", PageHotKey, IDC_HOT_KEY, u"", 0, true, badKey},
        {"a key without modifier while not used", PageHotKey, IDC_HOT_KEY, u"", VK_F12, false, u""},
        {"Ctrl+Alt+F12", PageHotKey, IDC_HOT_KEY, u"", MAKEWORD(VK_F12, HOTKEYF_CONTROL | HOTKEYF_ALT), true,
         u""},
    };
    WinPrompts prompts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsDialogFields f;
        f.page = c.page;
        f.useHotKey = c.useHotKey;
        // Valid numbers to start from, so that a refusal comes from the value under test.
        f.screenSaverReenable = 5;
        f.passwordMemory = 7;
        DialogScript script;
        std::u16string message, shown;
        int pageAfter = -1;
        HWND dialog = nullptr;
        script.Then([&](HWND d) {
            dialog = d;
            if (c.control == IDC_HOT_KEY) {
                // The low byte of the word is the virtual key and the high byte its HOTKEYF flags.
                SendMessageW(Ctl(d, IDC_HOT_KEY), HKM_SETHOTKEY, c.hotKey, 0);
            } else {
                Enter(Ctl(d, c.control), c.typed);
                // Read back before the page is left: a box that cut "32001" short would otherwise
                // be tested with a different number.
                shown = WindowText(Ctl(d, c.control));
            }
            if (c.page == PageHotKey && c.useHotKey && c.message.empty())
                SaveScreenshot(d, "settings-hot-key");
            // Leaving the page makes the dialog check its value. A refusal shows a message box and
            // keeps the page; otherwise the next tab comes up.
            PressKey(d, VK_TAB, Ctrl);  // leave the page
            pageAfter = static_cast<int>(SendDlgItemMessageW(d, IDC_TABS, TCM_GETCURSEL, 0, 0));
            DialogScript::Click(d, IDCANCEL);
        });
        // An accepted value shows no box, so this step is queued only when a message is expected.
        // Otherwise it would wait for a window that never comes.
        if (!c.message.empty())
            script.Then([&](HWND box) {
                message = DialogScript::MessageText(box);
                DialogScript::Click(box, IDOK);
            });
        EXPECT_FALSE(RunSettingsDialog(nullptr, f, prompts));
        EXPECT_TRUE(script.Done());
        if (c.control != IDC_HOT_KEY) {
            EXPECT_EQ(shown, c.typed) << "the box takes what was typed";
        }
        EXPECT_EQ(message, c.message);
        // The page values double as tab indexes here, so an accepted value must land on exactly
        // the next tab.
        EXPECT_EQ(pageAfter, c.message.empty() ? c.page + 1 : c.page);
        (void)dialog;
    }
}

TEST(SettingsDialog, HotKeyFieldStoresKeyAndModifiers) {
    WinPrompts prompts;
    SettingsDialogFields f;
    f.useHotKey = true;
    f.page = PageHotKey;
    DialogScript script;
    script.Then([&](HWND d) {
        SendMessageW(Ctl(d, IDC_HOT_KEY), HKM_SETHOTKEY, MAKEWORD(VK_F12, HOTKEYF_CONTROL | HOTKEYF_ALT), 0);
        DialogScript::Click(d, IDOK);
    });
    ASSERT_TRUE(RunSettingsDialog(nullptr, f, prompts));
    // 0x7B is VK_F12.
    EXPECT_EQ(f.hotKeyVk, 0x7B);
    // The modifiers keep the HOTKEYF bits of the control: HOTKEYF_CONTROL is 2 and HOTKEYF_ALT is
    // 4, which gives 6. The MOD_ values of RegisterHotKey would give 3 for the same keys.
    EXPECT_EQ(f.hotKeyModifiers, 0x6);
}

TEST(SettingsDialog, SafeModeNeverStaysCheckedAndOffersHelp) {
    // The answer may change only which help opens; the box ends up cleared and the fields
    // untouched either way.
    for (int answer : {IDYES, IDNO}) {
        WinPrompts prompts;
        HelpRecorder help;
        SettingsDialogFields f;
        const SettingsDialogFields before = f;
        DialogScript script;
        std::u16string question;
        bool checked = true;
        script.Then([&](HWND d) {
            ClickBox(d, IDC_SAFE_MODE);
            // The rest runs after this step has returned. By then the parameter `d` is gone, hence
            // its capture by value; the variables captured by reference belong to the test body,
            // which is still waiting in RunSettingsDialog.
            RunLater(d, [&, d] {
                checked = Checked(d, IDC_SAFE_MODE);
                SendMessageW(PageOf(d, IDC_SAFE_MODE), WM_HELP, 0, 0);  // F1 inside the page
                DialogScript::Click(d, IDOK);
            });
        });
        script.Then([&](HWND box) {
            question = DialogScript::MessageText(box);
            DialogScript::Click(box, answer);
        });
        ASSERT_TRUE(RunSettingsDialog(nullptr, f, prompts));
        EXPECT_FALSE(checked);
        // Compares the first sentence alone, which is 38 characters long; the wording after it is
        // left open.
        EXPECT_EQ(question.substr(0, 38), u"This setting must be enabled manually.");
        // Yes opens the help of the setting first, and F1 then adds that of the dialog. After No,
        // the F1 entry is the only one.
        EXPECT_EQ(help.ids, answer == IDYES ? (std::vector<unsigned>{IDC_SAFE_MODE, IDD_SETTINGS})
                                            : std::vector<unsigned>{IDD_SETTINGS});
        // The dialog was closed with OK, so this shows that the attempted click stored nothing.
        EXPECT_EQ(f, before);
    }
}

TEST(SettingsDialog, TaskbarAndMiscPagesEnableRules) {
    WinPrompts prompts;
    SettingsDialogFields f;
    f.page = PageTaskbarIcon;
    f.updateFrequency = 1;
    DialogScript script;
    // Seven entries in order: three taskbar controls before the icon box is clicked, the same
    // three after it, and the update frequency on the next page.
    std::vector<bool> enabled;
    script.Then([&](HWND d) {
        for (int id : {IDC_TASKBAR_FLASH, IDC_TASKBAR_MENU_LABEL, IDC_TASKBAR_CLOSE})
            enabled.push_back(IsWindowEnabled(Ctl(d, id)));
        ClickBox(d, IDC_TASKBAR_ICON);
        for (int id : {IDC_TASKBAR_FLASH, IDC_TASKBAR_MENU_LABEL, IDC_TASKBAR_CLOSE})
            enabled.push_back(IsWindowEnabled(Ctl(d, id)));
        SaveScreenshot(d, "settings-taskbar-icon");
        // Ctrl+Page Down moves one page on, to PageMisc, which is also the page that must come
        // back in f.page.
        PressKey(d, VK_NEXT, Ctrl);
        enabled.push_back(IsWindowEnabled(Ctl(d, IDC_UPDATE_FREQUENCY)));
        // updateFrequency serves as the zero-based index of the list, so 1 selects "Weekly". The
        // list is disabled at this point and must show its stored choice all the same.
        EXPECT_EQ(SendMessageW(Ctl(d, IDC_UPDATE_FREQUENCY), CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(WindowText(Ctl(d, IDC_UPDATE_FREQUENCY)), u"Weekly");
        SaveScreenshot(d, "settings-misc");
        DialogScript::Click(d, IDOK);
    });
    ASSERT_TRUE(RunSettingsDialog(nullptr, f, prompts));
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, true, true, true, false}));
    EXPECT_TRUE(f.taskbarIcon);
    EXPECT_EQ(f.page, static_cast<std::uint32_t>(PageMisc));
}

}  // namespace
}  // namespace qv::test
