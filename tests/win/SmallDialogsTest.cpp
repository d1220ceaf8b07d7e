/*
 * Opens the program's small modal dialogs and works them with scripted steps. A test queues its
 * steps on a DialogScript before it opens the dialog, because the opening call returns only when
 * the box has closed. A step runs on the open window, reads or changes its controls and presses
 * the button that ends it. What the step saw is often copied into locals, which are compared after
 * the call together with the return value and the fields passed in. Where one box opens another, a
 * further queued step serves the second.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "base/win/WinStr.h"
#include "lists/win/FilterPropsDlg_win.h"
#include "res/resource.h"
#include "support/DialogInput.h"
#include "support/DialogScript.h"
#include "support/HelpRecorder.h"
#include "tree/win/SmallDialogs_win.h"

namespace qv::test {
namespace {

TEST(FindFolderDialog, CaptionLabelBrowseAndTheThreeWaysOut) {
    struct Case {
        bool isFile;
        int button;
        const char16_t* caption;
        const char16_t* label;
        // Cancel and Skip All both make the call return false; skipAll is what tells them apart.
        bool result, skipAll;
    };
    const Case cases[] = {
        {true, IDOK, u"Find File", u"The following file does not exist:", true, false},
        {false, IDOK, u"Find Folder", u"The following folder does not exist:", true, false},
        {false, IDCANCEL, u"Find Folder", u"The following folder does not exist:", false, false},
        {true, IDC_FIND_SKIP_ALL, u"Find File", u"The following file does not exist:", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.isFile << " " << c.button);
        FindFolderFields f;
        f.path = u"C:\\Old\\Place";
        f.isFile = c.isFile;
        std::u16string folderTitle;
        // Returning true makes the box show the path put into p.
        f.browseForFile = [](std::u16string& p) {
            p = u"C:\\New\\file.txt";
            return true;
        };
        f.browseForFolder = [&](const std::u16string& title, std::u16string&) {
            folderTitle = title;
            return false;  // nothing chosen: the box keeps its text
        };
        DialogScript script;
        std::u16string caption, label, path;
        script.Then([&](HWND d) {
            caption = WindowText(d);
            label = DialogScript::Text(d, IDC_FIND_LABEL);
            // Typing first keeps the outcomes apart: C:\Typed stays if browsing chose nothing,
            // C:\New\file.txt replaces it if a file was chosen, and neither equals the
            // C:\Old\Place given at the start.
            DialogScript::SetText(d, IDC_FIND_PATH, u"C:\\Typed");
            // Sent rather than posted, so the browse callback has run by the time the path is read
            // on the next line.
            SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_FIND_BROWSE, BN_CLICKED), 0);
            path = DialogScript::Text(d, IDC_FIND_PATH);
            if (c.isFile && c.button == IDOK) SaveScreenshot(d, "find-folder");
            // The click comes last because it ends the dialog, and the texts can be read only
            // while the window exists.
            DialogScript::Click(d, c.button);
        });
        EXPECT_EQ(RunFindFolderDialog(nullptr, f), c.result);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(path, c.isFile ? u"C:\\New\\file.txt" : u"C:\\Typed");
        // Only a folder search calls browseForFolder; for a file the title stays empty.
        if (!c.isFile) {
            EXPECT_EQ(folderTitle, u"Find the folder:");
        }
        // The path is checked only for OK; after the other two exits its value is left open.
        if (c.result) {
            EXPECT_EQ(f.path, path);
        }
        EXPECT_EQ(f.skipAll, c.skipAll);
    }
}

TEST(StrPromptDialog, OkReturnsTheTextAsTypedCancelNothing) {
    for (int button : {IDOK, IDCANCEL}) {
        StrPromptFields f{u"Quorvane", u"Modify module name: ", u"svchost"};
        DialogScript script;
        std::u16string shown;
        script.Then([&](HWND d) {
            // The caption, label and starting text are joined with bars so that one comparison
            // covers all three.
            shown = WindowText(d) + u"|" + DialogScript::Text(d, IDC_PROMPT_TEXT) + u"|" +
                    DialogScript::Text(d, IDC_PROMPT_EDIT);
            // The spaces at both ends and the changed case would show any trimming or folding of
            // the typed text.
            DialogScript::SetText(d, IDC_PROMPT_EDIT, u"  SvcHost ");
            if (button == IDOK) SaveScreenshot(d, "text-prompt");
            DialogScript::Click(d, button);
        });
        EXPECT_EQ(RunStrPromptDialog(nullptr, f), button == IDOK);
        EXPECT_EQ(shown, u"Quorvane|Modify module name: |svchost");
        // After Cancel the field must still hold svchost, although the edit box held the new text.
        EXPECT_EQ(f.text, button == IDOK ? u"  SvcHost " : u"svchost");
    }
}

TEST(EnableAdvisorDialog, YesAndNoReadTheCheckBoxOtherExitsAnswerNo) {
    struct Case {
        const char* what;
        bool rememberIn;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer.
        void (*act)(HWND);
        bool answer, rememberOut;
    };
    // The step flips the check box in each case. Yes and No start from false, flip to checked and
    // return true. The close box and Esc start from true and flip to unchecked, yet true comes
    // back, which shows that the flip was dropped.
    const Case cases[] = {
        {"Yes", false, [](HWND d) { DialogScript::Click(d, IDYES); }, true, true},
        {"No", false, [](HWND d) { DialogScript::Click(d, IDNO); }, false, true},
        {"close box", true, [](HWND d) { PostMessageW(d, WM_CLOSE, 0, 0); }, false, true},
        {"Esc", true, [](HWND d) { PostMessageW(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnableAdvisorFields f{c.rememberIn};
        DialogScript script;
        bool checkedAtOpen = false;
        script.Then([&](HWND d) {
            checkedAtOpen = IsDlgButtonChecked(d, IDC_ENABLE_ADVISOR_REMEMBER) == BST_CHECKED;
            // Flip the check box: only Yes and No take it.
            CheckDlgButton(d, IDC_ENABLE_ADVISOR_REMEMBER, c.rememberIn ? BST_UNCHECKED : BST_CHECKED);
            if (c.answer) SaveScreenshot(d, "enable-advisor");
            // The close box and Esc cases post their message, so the dialog handles it after this
            // step has returned.
            c.act(d);
        });
        EXPECT_EQ(RunEnableAdvisorDialog(nullptr, f), c.answer);
        EXPECT_EQ(checkedAtOpen, c.rememberIn);
        EXPECT_EQ(f.remember, c.rememberOut);
    }
}

// The tests below depend on details of these texts: the name appears in the expected caption, and
// the two line breaks in ColExceptFolders make the three lines that are counted. Changing either
// means changing the expected values.
FilterTexts SampleFilter() {
    FilterTexts t;
    t[ColName] = u"Run only allowed applications";
    t[ColApplyFiles] = u"*.exe;*.bat;*.com";
    t[ColExceptFiles] = u"winword.exe,excel.exe";
    t[ColApplyFolders] = u"";
    t[ColExceptFolders] = u"C:\\Windows*,\r\n\"C:\\Program Files\"\r\nC:\\Progra~1";
    t[ColComments] = u"Assign \"no access\"";
    return t;
}

TEST(FilterPropsDialog, ShowsTheTextsWithTheirLineBreaks) {
    struct Case {
        bool isNew;
        const char16_t* caption;
    };
    for (const Case& c : {Case{true, u"Properties for 'New Filter'"},
                          Case{false, u"Properties for 'Run only allowed applications'"}}) {
        FilterPropsFields f;
        if (c.isNew)
            f.texts[ColName] = u"New Filter";
        else
            f.texts = SampleFilter();
        DialogScript script;
        HelpRecorder help;
        script.Then([&](HWND d) {
            EXPECT_EQ(WindowText(d), c.caption);
            // The table pairs each edit box with its filter column, so a box added there is
            // checked here too. The boxes are read-only; changes go through the dot buttons.
            for (const FilterTextBox& b : kFilterTextBoxes) {
                EXPECT_EQ(DialogScript::Text(d, b.box), f.texts[b.column]);
                EXPECT_TRUE(GetWindowLongW(GetDlgItem(d, b.box), GWL_STYLE) & ES_READONLY);
            }
            // An empty edit control still counts as one line, hence 1 for the new filter.
            EXPECT_EQ(SendDlgItemMessageW(d, IDC_FILTER_EXCEPT_FOLDERS, EM_GETLINECOUNT, 0, 0),
                      c.isNew ? 1 : 3);
            if (!c.isNew) SaveScreenshot(d, "filter-properties");
            SendMessageW(d, WM_HELP, 0, 0);
            DialogScript::Click(d, IDOK);
        });
        // OK without any edit must give back the same texts, line breaks and quotes included.
        const FilterTexts before = f.texts;
        EXPECT_TRUE(RunFilterPropsDialog(nullptr, f));
        EXPECT_EQ(f.texts, before);
        EXPECT_EQ(help.ids, std::vector<unsigned>{IDD_FILTER_PROPERTIES});
    }
}

TEST(FilterPropsDialog, TheDotButtonsOpenTheEditorWithTheirTitle) {
    struct Case {
        int button;
        const char16_t* title;
        FilterColumn column;
        int editorButton;
        int propsButton;
        // True only where both buttons are OK: the editor's OK carries the text to the box, and
        // the dialog's OK carries it from the box to the fields. The third case stops at the first
        // stage, the fourth at the second.
        bool changed;
    };
    const Case cases[] = {
        {IDC_EDIT_COMMENTS, u"Comment:", ColComments, IDOK, IDOK, true},
        {IDC_EDIT_EXCEPT_FOLDERS, u"Except for folders:", ColExceptFolders, IDOK, IDOK, true},
        {IDC_EDIT_APPLY_MODULES, u"Apply to modules:", ColApplyModules, IDCANCEL, IDOK, false},
        {IDC_EDIT_APPLY_FILES, u"Apply to files:", ColApplyFiles, IDOK, IDCANCEL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        FilterEditorPlacement placement;
        FilterPropsFields f;
        f.texts = SampleFilter();
        // The editor records its window placement through this pointer, and it must do so even
        // when it is cancelled, as the last check of the loop requires.
        f.placement = &placement;
        const FilterTexts before = f.texts;
        const std::u16string typed = u"first line\r\n\"second; line\"\r\n*.tmp, *.bak";
        DialogScript script;
        std::u16string editorTitle, boxAfter;
        script.Then([&](HWND d) {
            DialogScript::Click(d, c.button);
            // The deferred part reads the box once the editor is done. It takes d by value because
            // d is a parameter of this step and is gone when the step returns; the locals taken by
            // reference live until the dialog call ends.
            RunLater(d, [&, d] {
                boxAfter = DialogScript::Text(d, FindFilterTextButton(c.button)->box);
                DialogScript::Click(d, c.propsButton);
            });
        });
        // This second step serves the editor that the dot button opens on top of the first dialog.
        script.Then([&](HWND editor) {
            editorTitle = WindowText(editor);
            DialogScript::SetText(editor, IDC_FILTER_TEXT, typed);
            if (c.column == ColComments) SaveScreenshot(editor, "filter-text-editor");
            DialogScript::Click(editor, c.editorButton);
        });
        EXPECT_EQ(RunFilterPropsDialog(nullptr, f), c.propsButton == IDOK);
        EXPECT_EQ(editorTitle, c.title);
        // In the fourth case the box shows the typed text while the field keeps the old one, since
        // the dialog itself is cancelled afterwards.
        EXPECT_EQ(boxAfter, c.editorButton == IDOK ? typed : before[c.column]);
        EXPECT_EQ(f.texts[c.column], c.changed ? typed : before[c.column]);
        EXPECT_TRUE(placement.IsSet());
    }
}

TEST(FilterPropsDialog, TheEditorWorksOnATextCutAtItsBuffer) {
    // Unchanged, the editor answers no change and the member keeps its whole text; an edit returns
    // the text as the buffer holds it.
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit);
        // Each piece added is 13 units long, so the loop stops at 70005, the first multiple of 13
        // that is not below 70000. That is longer than the editor's buffer.
        std::u16string text;
        while (text.size() < 70000) text += u"*.tmp;*.bak\r\n";
        const std::u16string whole = text;
        FilterEditorPlacement placement;
        DialogScript script;
        script.Then([&](HWND editor) {
            // One unit of the buffer is kept for the closing null.
            EXPECT_EQ(DialogScript::Text(editor, IDC_FILTER_TEXT).size(), kFilterTextBufferUnits - 1);
            if (edit) {
                // Selects just the first character and replaces it with another, so the length
                // stays the same and the text begins with ?.tmp instead of *.tmp.
                SendDlgItemMessageW(editor, IDC_FILTER_TEXT, EM_SETSEL, 0, 1);
                SendDlgItemMessageW(editor, IDC_FILTER_TEXT, EM_REPLACESEL, FALSE,
                                    reinterpret_cast<LPARAM>(L"?"));
            }
            DialogScript::Click(editor, IDOK);
        });
        // The return value says whether the text was changed, not which button was pressed: both
        // rounds press OK.
        EXPECT_EQ(DoEditFilterText(nullptr, u"Comment:", text, FilterTextPlain, placement), edit);
        if (edit) {
            EXPECT_EQ(text.size(), kFilterTextBufferUnits - 1);
            EXPECT_EQ(text.substr(0, 13), u"?.tmp;*.bak\r\n");
        } else {
            EXPECT_EQ(text, whole);
        }
    }
}

}  // namespace
}  // namespace qv::test
