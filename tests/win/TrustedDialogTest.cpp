/*
 * Runs the real trusted-programs dialog and checks what it shows, what it asks and which list it
 * leaves behind. A test queues steps in a DialogScript and then calls EditTrustedPrograms, which
 * does not return until the dialog closes. Meanwhile the steps run, the first with the dialog
 * itself and later ones with the prompt, picker or message box it opens. Steps check the windows
 * directly or copy what they see into locals for comparison after the call. TrustedFixture holds
 * the program list, the owner window and the scripted answers, and a fresh one is made for each
 * dialog so that no state carries over.
 */
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <deque>

#include "framework/win/WinPrompts_win.h"
#include "base/win/WinStr.h"
#include "lists/TrustedPrograms.h"
#include "lists/win/TrustedDlg_win.h"
#include "res/resource.h"
#include "support/DialogInput.h"
#include "support/DialogScript.h"
#include "support/HelpRecorder.h"

namespace qv::test {
namespace {

// Real message boxes; the advisor's questions answered from a list and recorded.
class ScriptedAdvisorPrompts : public WinPrompts {
public:
    // Records the question before answering it, so the order of ids is kept. Answers are used up
    // from the front; once they run out the caller's default is returned, which lets a test script
    // the first question and leave later ones alone.
    int Advisor(unsigned id, int, int def) override {
        asked.push_back(id);
        if (answers.empty()) return def;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    std::vector<unsigned> asked;
    std::deque<int> answers;
};

// Stands in for the pickers without opening a window: a test fills in what the user would have
// chosen, and an empty string means the picker was cancelled.
class FakePickers : public ITrustedPickers {
public:
    bool BrowseForRunningModule(std::size_t, std::u16string& name) override {
        name = running;
        return !running.empty();
    }
    bool BrowseForFile(const std::u16string& title, const std::u16string& filter,
                       std::u16string& path) override {
        // Kept so that the test can check the title and filter the dialog passed in.
        browseTitle = title;
        browseFilter = filter;
        path = file;
        return !file.empty();
    }
    std::uint32_t ExecutableType(const std::u16string&) override { return exeType; }
    // Uses the real conversion, so the names the tests expect, such as Backup from
    // C:\Tools\Backup.exe, come from production code and not from the fake.
    std::u16string ModuleNameFromPath(const std::u16string& path, std::size_t units) override {
        return WinTrustedPickers(nullptr).ModuleNameFromPath(path, units);
    }
    std::u16string running, file, browseTitle, browseFilter;
    // With this value a chosen file is added without a question; the tests set 0 to get the "not a
    // Windows application" question.
    std::uint32_t exeType = 0x04000000 | 0x4550;
};

// The dialog with the text prompt it hands out, over a window standing for the main window.
struct TrustedFixture {
    // Fills the list with the nine default names the tests count on: smss, csrss, winlogon,
    // services and lsass come first, in that order.
    TrustedFixture() { ResetTrustedList(programs.trustedList, SystemVersion{}); }
    ~TrustedFixture() { DestroyWindow(main); }
    // Bundles what EditTrustedPrograms needs from outside. The fake pickers are used unless a test
    // passes real ones, and the last string is the caption the text prompt is expected to show.
    TrustedDialogServices Services(bool advisorOff = false, ITrustedPickers* realPickers = nullptr) {
        return {prompts,
                AdvisorGate(prompts, advisorOff),
                realPickers ? *realPickers : pickers,
                dialog.TextPrompt(),
                SystemVersion{},
                u"Quorvane"};
    }
    ScriptedAdvisorPrompts prompts;
    FakePickers pickers;
    // Must stay declared above dialog: members are initialised in declaration order, and dialog
    // takes this handle as its owner.
    HWND main = CreateWindowExW(0, L"STATIC", L"main", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
    WinTrustedDialog dialog{main};
    TrustedPrograms programs;
};

// A window the dialog opened: its owner, and whether the dialog could be clicked meanwhile.
struct Child {
    // The starting values make Expect fail when Look has not run, so a child window that did not
    // open cannot pass as a well-behaved one.
    HWND owner = nullptr;
    bool dialogEnabled = true;
    // Has to be called while the child is still open, because a modal child disables its owner
    // only for as long as it is up.
    void Look(HWND child, HWND dialog) {
        owner = GetWindow(child, GW_OWNER);
        dialogEnabled = IsWindowEnabled(dialog) != 0;
    }
    void Expect(HWND dialog) const {
        EXPECT_EQ(owner, dialog) << "the dialog owns the windows it opens";
        EXPECT_FALSE(dialogEnabled) << "and cannot be clicked while one is open";
    }
};

// Reads the names from the list box itself, not from the document, so it shows edits that OK has
// not yet stored.
std::vector<std::u16string> Lines(HWND d) {
    std::vector<std::u16string> out;
    HWND list = GetDlgItem(d, IDC_TRUSTED_LIST);
    const int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // LB_GETTEXT takes no buffer size, so the names used in these tests must stay below 300
        // characters.
        wchar_t buf[300] = {};
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
        out.push_back(U(buf));
    }
    return out;
}

// Gives LB_ERR, which is -1, when no line is selected.
int Selected(HWND d) {
    return static_cast<int>(SendDlgItemMessageW(d, IDC_TRUSTED_LIST, LB_GETCURSEL, 0, 0));
}

void SelectLine(HWND d, int line) {
    SendDlgItemMessageW(d, IDC_TRUSTED_LIST, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    // LB_SETCURSEL does not notify the parent, so the selection change is sent by hand; without it
    // the dialog would not update the buttons that follow the selection.
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_TRUSTED_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_TRUSTED_LIST)));
}

// A click on one arrow of the up-down control, as the mouse gives it.
void ClickArrow(HWND d, bool down) {
    HWND spin = GetDlgItem(d, IDC_TRUSTED_MOVE);
    RECT r{};
    GetClientRect(spin, &r);
    // Three pixels in from the top edge falls on the up arrow, three from the bottom edge on the
    // down arrow.
    const LPARAM at = MAKELPARAM(r.right / 2, down ? r.bottom - 3 : 3);
    SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, at);
    // The release follows at once, because an up-down control repeats its move while the button is
    // held. Both messages are sent, not posted, so the line has moved when this function returns.
    SendMessageW(spin, WM_LBUTTONUP, 0, at);
}

TEST(TrustedDialog, OpensOnTheListWithButtonsFollowingTheSelection) {
    TrustedFixture f;
    f.programs.trustedInverse = true;
    // Must exist before the dialog runs, since it collects the help id that WM_HELP asks for
    // inside the step.
    HelpRecorder help;
    DialogScript script;
    script.Then([&](HWND d) {
        EXPECT_EQ(Lines(d).size(), 9u);
        EXPECT_EQ(Lines(d)[0], u"smss");
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_TRUSTED_EXCEPT_LISTED), BST_CHECKED);
        // Nothing is selected when the dialog opens, so the buttons that act on a line start out
        // grey and come alive after SelectLine.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_TRUSTED_MODIFY)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_TRUSTED_MOVE)));
        SelectLine(d, 2);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_TRUSTED_MODIFY)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_TRUSTED_DELETE)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_TRUSTED_MOVE)));
        SaveScreenshot(d, "trusted-programs");
        SendMessageW(d, WM_HELP, 0, 0);
        DialogScript::Click(d, IDCANCEL);
    });
    // Leaving through Cancel makes the call return false.
    EXPECT_FALSE(EditTrustedPrograms(f.programs, f.dialog, f.Services(), [] {}));
    EXPECT_EQ(help.ids, std::vector<unsigned>{IDD_TRUSTED_PROGRAMS});
}

TEST(TrustedDialog, MoveArrowsAtTheEndsAndInBetween) {
    struct Case {
        int line;
        bool down;
        int selectedAfter;
        // The name expected at index 2 afterwards, the place where a move of winlogon shows.
        const char16_t* third;
    };
    const Case cases[] = {{8, true, 8, u"winlogon"},
                          {0, false, 0, u"winlogon"},
                          {2, true, 3, u"services"},
                          {2, false, 1, u"csrss"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << c.down);
        TrustedFixture f;
        DialogScript script;
        std::vector<std::u16string> lines;
        int selected = -1;
        script.Then([&](HWND d) {
            SelectLine(d, c.line);
            ClickArrow(d, c.down);
            lines = Lines(d);
            selected = Selected(d);
            DialogScript::Click(d, IDOK);
        });
        WinTrustedDialog& dialog = f.dialog;
        // OK returns true even in the two cases where the arrow had nothing to move.
        EXPECT_TRUE(EditTrustedPrograms(f.programs, dialog, f.Services(), [] {}));
        EXPECT_EQ(selected, c.selectedAfter);
        ASSERT_EQ(lines.size(), 9u);
        EXPECT_EQ(lines[2], c.third);
        // What the list box showed just before OK is what the document holds afterwards, in the
        // same order.
        EXPECT_EQ(f.programs.trustedList, lines);
    }
}

TEST(TrustedDialog, NamesTypedModifiedAndRefused) {
    struct Case {
        const char* what;
        int select;  // -1: none
        int button;  // Name or Modify
        std::u16string typed;
        std::vector<std::u16string> messages;  // message boxes, answered OK
        int selectedAfter;
        std::vector<std::u16string> firstFour;
        std::size_t count;
    };
    const Case cases[] = {
        {"a duplicate in capitals",
         -1,
         IDC_TRUSTED_ADD_NAME,
         u"LSASS",
         {u"Name 'LSASS' already is in the list."},
         4,
         {u"smss", u"csrss", u"winlogon", u"services"},
         9},
        {"added before the selected line",
         2,
         IDC_TRUSTED_ADD_NAME,
         u"mine",
         {},
         2,
         {u"smss", u"csrss", u"mine", u"winlogon"},
         10},
        {"modified into capitals in place",
         5,
         IDC_TRUSTED_MODIFY,
         u"SVCHOST",
         {},
         5,
         {u"smss", u"csrss", u"winlogon", u"services"},
         9},
        {"modified into another line's name",
         0,
         IDC_TRUSTED_MODIFY,
         u"Services",
         {u"Name 'Services' already is in the list."},
         2,
         {u"csrss", u"winlogon", u"services", u"lsass"},
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrustedFixture f;
        DialogScript script;
        std::vector<std::u16string> messages, lines;
        int selected = -1;
        std::u16string promptShown;
        HWND shown = nullptr;
        Child prompt;
        script.Then([&](HWND d) {
            shown = d;
            if (c.select >= 0) SelectLine(d, c.select);
            DialogScript::Click(d, c.button);
            // The lines are read in a later call, once the prompt and its messages have been dealt
            // with. The handle is captured by value because the step's parameter is gone by then.
            RunLater(d, [&, d] {
                lines = Lines(d);
                selected = Selected(d);
                DialogScript::Click(d, IDCANCEL);
            });
        });
        script.Then([&](HWND p) {
            // Relies on the first step having stored the dialog's handle in shown.
            prompt.Look(p, shown);
            promptShown = WindowText(p) + u"|" + DialogScript::Text(p, IDC_PROMPT_TEXT);
            DialogScript::SetText(p, IDC_PROMPT_EDIT, c.typed);
            DialogScript::Click(p, IDOK);
        });
        // Queues one step for each expected message box, after the prompt's step, as the refusal
        // comes once the prompt has been accepted.
        for (std::size_t i = 0; i < c.messages.size(); ++i)
            script.Then([&](HWND box) {
                messages.push_back(DialogScript::MessageText(box));
                DialogScript::Click(box, IDOK);
            });
        WinTrustedDialog& dialog = f.dialog;
        // A copy taken before the dialog runs, to show that cancelling discards the edits already
        // visible in the list box.
        const TrustedPrograms before = f.programs;
        EXPECT_FALSE(EditTrustedPrograms(f.programs, dialog, f.Services(), [] {}));
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(promptShown, c.button == IDC_TRUSTED_ADD_NAME
                                   ? u"Quorvane|Enter a module name to add to the list:"
                                   : u"Quorvane|Modify module name: ");
        prompt.Expect(shown);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(selected, c.selectedAfter);
        ASSERT_EQ(lines.size(), c.count);
        EXPECT_EQ(std::vector<std::u16string>(lines.begin(), lines.begin() + 4), c.firstFour);
        if (c.button == IDC_TRUSTED_MODIFY && c.select == 5) {
            EXPECT_EQ(lines[5], u"SVCHOST");
        }
        EXPECT_EQ(f.programs.trustedList, before.trustedList);  // Cancel keeps the document's list
    }
}

TEST(TrustedDialog, FileAndTaskPickersWithTheProgramTypeCheck) {
    struct Case {
        const char* what;
        int button;
        std::u16string file, running;
        std::uint32_t exeType;
        int answer;  // to question 7026, 0: not asked
        // The name expected on the last line, or null when nothing should be added.
        const char16_t* added;
    };
    // The running program has type 0 as well and yet is added without a question: the type check
    // applies to files picked by browsing, not to running programs.
    const Case cases[] = {
        {"a Windows program", IDC_TRUSTED_ADD_FILE, u"C:\\Tools\\Backup.exe", u"", 0x04000000 | 0x4550, 0,
         u"Backup"},
        {"not a Windows program, Yes", IDC_TRUSTED_ADD_FILE, u"C:\\Tools\\old.com", u"", 0, IDYES, u"old"},
        {"not a Windows program, No", IDC_TRUSTED_ADD_FILE, u"C:\\Tools\\old.com", u"", 0, IDNO, nullptr},
        {"a running program", IDC_TRUSTED_ADD_TASK, u"", u"explorer", 0, 0, u"explorer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrustedFixture f;
        f.pickers.file = c.file;
        f.pickers.running = c.running;
        f.pickers.exeType = c.exeType;
        DialogScript script;
        std::vector<std::u16string> lines;
        std::u16string question;
        script.Then([&](HWND d) {
            DialogScript::Click(d, c.button);
            RunLater(d, [&, d] {
                lines = Lines(d);
                DialogScript::Click(d, IDOK);
            });
        });
        // A step for the question is queued just for the cases that expect one.
        if (c.answer)
            script.Then([&](HWND box) {
                question = DialogScript::MessageText(box);
                DialogScript::Click(box, c.answer);
            });
        WinTrustedDialog& dialog = f.dialog;
        EXPECT_TRUE(EditTrustedPrograms(f.programs, dialog, f.Services(), [] {}));
        // With no line selected a new name goes to the end, making ten; answering No leaves the
        // nine defaults.
        EXPECT_EQ(lines.size(), c.added ? 10u : 9u);
        if (c.added) {
            EXPECT_EQ(lines.back(), c.added);
        }
        if (c.answer) {
            EXPECT_EQ(question,
                      u"File '" + c.file +
                          u"' is not a Windows application.\n\nAre you sure you want to add its name "
                          u"to the list?");
        }
        if (c.button == IDC_TRUSTED_ADD_FILE) {
            EXPECT_EQ(f.pickers.browseTitle, u"Browse for Module");
            EXPECT_EQ(f.pickers.browseFilter, u"Program files (*.exe)|*.exe");
        }
    }
}

// The real pickers open over the dialog; the running-program picker says what it lists.
TEST(TrustedDialog, ThePickersBelongToTheDialog) {
    // Here the dialog's own pickers are passed in place of the fakes, so real windows open and
    // their owner can be checked.
    for (int button : {IDC_TRUSTED_ADD_TASK, IDC_TRUSTED_ADD_FILE}) {
        SCOPED_TRACE(button);
        TrustedFixture f;
        DialogScript script;
        HWND shown = nullptr;
        Child picker;
        std::u16string label;
        script.Then([&](HWND d) {
            shown = d;
            DialogScript::Click(d, button);
            RunLater(d, [d] { DialogScript::Click(d, IDCANCEL); });
        });
        script.Then([&](HWND p) {
            picker.Look(p, shown);
            label = DialogScript::Text(p, IDC_PICKER_LABEL);
            if (button == IDC_TRUSTED_ADD_TASK) SaveScreenshot(p, "trusted-running-programs");
            // Posted so that the step can return before the picker starts to close.
            PostMessageW(p, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        EXPECT_FALSE(
            EditTrustedPrograms(f.programs, f.dialog, f.Services(false, &f.dialog.Pickers()), [] {}));
        EXPECT_TRUE(script.Done());
        picker.Expect(shown);
        // The label is compared for the running-program picker alone; the file picker is there for
        // the ownership check.
        if (button == IDC_TRUSTED_ADD_TASK) {
            EXPECT_EQ(label, u"&Programs running now:");
        }
    }
}

// A long list stays scrolled where it was when a line moves, and Delete, which goes grey with the
// list's last line gone, hands the focus to the list.
TEST(TrustedDialog, TheListKeepsItsPlaceAndTheFocusStaysUsable) {
    LRESULT topBefore = -1, topAfter = -1;
    {
        TrustedFixture f;
        // Two letters keep the thirty names distinct: 0 gives progaa, 25 gives progza, and 26
        // starts again with progab. Together with the nine defaults this makes 39 lines, enough to
        // need scrolling.
        for (int i = 0; i < 30; ++i)
            f.programs.trustedList.push_back(u"prog" + std::u16string(1, u'a' + i % 26) +
                                             std::u16string(1, u'a' + i / 26));
        DialogScript script;
        script.Then([&](HWND d) {
            HWND list = GetDlgItem(d, IDC_TRUSTED_LIST);
            SelectLine(d, static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0)) - 1);
            topBefore = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
            ClickArrow(d, false);  // up
            topAfter = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
            DialogScript::Click(d, IDCANCEL);
        });
        EXPECT_FALSE(EditTrustedPrograms(f.programs, f.dialog, f.Services(), [] {}));
        EXPECT_TRUE(script.Done());
    }
    // Without this the next check could pass on a list that had not scrolled, or on the two
    // starting values of -1.
    EXPECT_GT(topBefore, 0) << "the list scrolled to its last line";
    EXPECT_EQ(topAfter, topBefore) << "and stays there when the line moves";

    TrustedFixture f;
    f.programs.trustedList = {u"only"};
    DialogScript script;
    HWND list = nullptr, focusAfter = nullptr;
    bool deleteEnabled = true;
    script.Then([&](HWND d) {
        list = GetDlgItem(d, IDC_TRUSTED_LIST);
        SelectLine(d, 0);
        // The focus is put on Delete first, as after a real click, because the case of interest is
        // the focused button going grey.
        SetFocus(GetDlgItem(d, IDC_TRUSTED_DELETE));
        DialogScript::Click(d, IDC_TRUSTED_DELETE);
        RunLater(d, [&, d] {
            deleteEnabled = IsWindowEnabled(GetDlgItem(d, IDC_TRUSTED_DELETE)) != 0;
            focusAfter = GetFocus();
            DialogScript::Click(d, IDCANCEL);
        });
    });
    // Deleting asks for confirmation in a message box; Yes lets the only line go.
    script.Then([](HWND box) { DialogScript::Click(box, IDYES); });
    EXPECT_FALSE(EditTrustedPrograms(f.programs, f.dialog, f.Services(), [] {}));
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(deleteEnabled);
    EXPECT_EQ(focusAfter, list) << "the focus is not left on a grey button";
}

TEST(TrustedDialog, OkChecksTheInterpretationAndTheSystemLine) {
    struct Case {
        const char* what;
        bool inverse;
        std::deque<int> answers;
        std::vector<unsigned> asked;
        bool closedAtFirstOk;
    };
    // The list starts as nine defaults plus System, ten lines. In normal mode question 1030 comes
    // up: answer 0 takes System out and leaves the dialog open with nine, answer 1 keeps all ten
    // and closes it. In inverse mode question 1019 comes first, and answer 0 leaves the dialog
    // open with the list untouched.
    const Case cases[] = {
        {"normal, return removes the line and stays", false, {0}, {1030}, false},
        {"normal, keep it", false, {1}, {1030}, true},
        {"inverse asks 1019 only, return stays", true, {0}, {1019}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrustedFixture f;
        f.programs.trustedList.push_back(u"System");
        f.programs.trustedInverse = c.inverse;
        f.prompts.answers = c.answers;
        DialogScript script;
        std::vector<std::u16string> linesAfterFirstOk;
        int modified = 0;
        script.Then([&](HWND d) {
            // Sent directly, so OK has been handled in full, question included, before the next
            // line looks at the window.
            SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            // When the first OK closed the dialog there are no lines to read and no second OK to
            // give.
            if (!IsWindow(d) || !IsWindowEnabled(d)) return;
            linesAfterFirstOk = Lines(d);
            DialogScript::Click(d, IDOK);  // the second OK closes it
        });
        WinTrustedDialog& dialog = f.dialog;
        EXPECT_TRUE(EditTrustedPrograms(f.programs, dialog, f.Services(), [&] { ++modified; }));
        // Just the first question is compared, since the second OK may ask again and would then
        // get the default answer.
        EXPECT_EQ(std::vector<unsigned>(f.prompts.asked.begin(), f.prompts.asked.begin() + 1), c.asked);
        // The callback runs once per accepted dialog; an OK that leaves the dialog open does not
        // count as a change.
        EXPECT_EQ(modified, 1);
        if (!c.closedAtFirstOk && !c.inverse) {
            EXPECT_EQ(linesAfterFirstOk.size(), 9u);
            EXPECT_EQ(f.programs.trustedList.size(), 9u);
        } else {
            EXPECT_EQ(f.programs.trustedList.size(), 10u);
        }
    }
}

}  // namespace
}  // namespace qv::test
