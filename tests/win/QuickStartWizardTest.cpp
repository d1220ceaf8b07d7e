// The Quick Start Wizard in the running program: its pages as the administrator sees them, the
// walk to a protected folder, Close with its question, and Help on every page.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/win/WinStr.h"
#include "platform/Strings.h"
#include "res/resource.h"
#include "support/AppFixture.h"
#include "support/DialogInput.h"
#include "support/HelpRecorder.h"
#include "wizard/QuickStartWizard.h"

namespace qv::test {
namespace {

// The page the sheet shows now (also while the sheet itself is not on the screen yet).
HWND CurrentPage(HWND sheet) {
    // The style bit is read directly because IsWindowVisible would also require the sheet to be
    // visible.
    for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if ((GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE) && GetDlgItem(child, IDC_QSW_TITLE))
            return child;
    return nullptr;
}

// Empty when no page is shown, so a comparison with a title fails instead of reading from a null
// window.
std::u16string PageTitle(HWND sheet) {
    HWND page = CurrentPage(sheet);
    return page ? DialogScript::Text(page, IDC_QSW_TITLE) : std::u16string();
}

// Sent, so it returns only when the sheet has dealt with the command, including any message box
// opened on the way; the next line can check the new page at once. The command goes straight to
// the sheet and works for a disabled button too, so the enabled state has to be checked
// separately.
void ClickNow(HWND sheet, int id) {
    SendMessageW(sheet, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(sheet, id)));
}

// Unlike ClickNow this goes through the button itself, so a check box or radio button changes its
// state and then notifies the page.
void ClickOnPage(HWND sheet, int id) {
    SendMessageW(GetDlgItem(CurrentPage(sheet), id), BM_CLICK, 0, 0);
}

// A control that is not on the current page reads as unchecked, so a false result proves something
// only when the right page is shown.
bool Checked(HWND sheet, int id) {
    return IsDlgButtonChecked(CurrentPage(sheet), id) == BST_CHECKED;
}

// Makes a step that compares a message with the string resource `id` and then presses `button`.
// The values are captured by copy, because the step runs long after this function has returned.
DialogScript::Step AnswerBox(unsigned id, int button) {
    return [id, button](HWND d) {
        // The advisor is told apart by its caption, as it keeps its text in a control of its own.
        const std::u16string text = WindowText(d) == u"Quorvane Advisor"
                                        ? DialogScript::Text(d, IDC_ADVISOR_TEXT)
                                        : DialogScript::MessageText(d);
        std::u16string expected = CompiledStrings().Get(id);
        // Only the part before the first %s can be compared, as the rest depends on the inserted
        // value: "Open %s now" would be checked as "Open ". A string that begins with %s would
        // match every message.
        if (expected.find(u"%s") != std::u16string::npos) expected.resize(expected.find(u"%s"));
        EXPECT_EQ(text.substr(0, expected.size()), expected) << "message " << id;
        // Reached even when the text differs, since EXPECT does not stop the step; otherwise the
        // modal box would stay open and hold up the test.
        DialogScript::Click(d, button);
    };
}

class QuickStartWizardWin : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        CreateDirectoryW(kFolder, nullptr);
    }
    // The order matters: the program is taken down first, then the protection goes off, then the
    // folder is removed. RemoveDirectoryW removes only an empty folder, so a test that puts a file
    // there has to delete it itself.
    void TearDown() override {
        AppFixture::TearDown();
        prefix.Driver().DoEnableProtection(false);
        RemoveDirectoryW(kFolder);
    }
    static constexpr const wchar_t* kFolder = L"C:\\QvWizardIn";
};

TEST_F(QuickStartWizardWin, EveryPageOnTheWayToAHiddenFolderWithoutAccess) {
    // Typed with a closing backslash: the prompts and the history are expected to show it as
    // typed, while the tree finds the folder by the path without it.
    const std::u16string typed = u"C:\\QvWizardIn\\";
    DialogScript script;
    // The whole walk is one step for the sheet. Message boxes that open during a ClickNow are
    // answered by the later steps while this one is still running, so those are listed in the
    // order the boxes appear.
    script.Then([&](HWND sheet) {
        EXPECT_EQ(WindowText(sheet), u"Quorvane - Quick Start Wizard");
        const auto pages = WizardPages();
        // Welcome: only Next; Cancel reads "Close"; the check box shows that the wizard does not
        // run at start-up on this machine.
        EXPECT_EQ(PageTitle(sheet), pages[0].title);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, IDC_WIZ_BACK)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, IDC_WIZ_NEXT)));
        EXPECT_FALSE(GetWindowLongPtrW(GetDlgItem(sheet, IDC_WIZ_FINISH), GWL_STYLE) & WS_VISIBLE);
        EXPECT_EQ(DialogScript::Text(sheet, IDCANCEL), u"Close");
        EXPECT_TRUE(GetWindowLongPtrW(GetDlgItem(sheet, ID_HELP), GWL_STYLE) & WS_VISIBLE);
        EXPECT_FALSE(Checked(sheet, IDC_QSW_RUN_AT_START));
        SaveScreenshot(sheet, "wizard-1-welcome");
        ClickOnPage(sheet, IDC_QSW_RUN_AT_START);
        ClickNow(sheet, IDC_WIZ_NEXT);

        EXPECT_EQ(PageTitle(sheet), pages[1].title);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, IDC_WIZ_BACK)));
        DialogScript::SetText(CurrentPage(sheet), IDC_QSW_FOLDER, typed);
        SaveScreenshot(sheet, "wizard-2-select-folder");
        ClickNow(sheet, IDC_WIZ_NEXT);

        EXPECT_EQ(PageTitle(sheet), pages[2].title);
        EXPECT_TRUE(Checked(sheet, IDC_QSW_WITH_PASSWORD)) << "a folder without values: the password";
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(CurrentPage(sheet), IDC_QSW_SET_PASSWORD)));
        SaveScreenshot(sheet, "wizard-3-method");
        ClickOnPage(sheet, IDC_QSW_WITHOUT_PASSWORD);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(CurrentPage(sheet), IDC_QSW_SET_PASSWORD)));
        ClickNow(sheet, IDC_WIZ_NEXT);

        EXPECT_EQ(PageTitle(sheet), pages[3].title);
        EXPECT_EQ(DialogScript::Text(CurrentPage(sheet), IDC_QSW_VIS_PROMPT),
                  u"Please specify how you want to restrict the visibility of the folder '" + typed + u"':");
        EXPECT_TRUE(Checked(sheet, IDC_QSW_VIS_DEFAULT));
        EXPECT_EQ(DialogScript::Text(CurrentPage(sheet), IDC_QSW_DESCRIPTION),
                  CompiledStrings().Get(IDS_QSW_VIS_DEFAULT));
        ClickOnPage(sheet, IDC_QSW_VIS_HIDDEN);
        EXPECT_EQ(DialogScript::Text(CurrentPage(sheet), IDC_QSW_DESCRIPTION),
                  CompiledStrings().Get(IDS_QSW_VIS_HIDDEN));
        SaveScreenshot(sheet, "wizard-4-visibility");
        ClickNow(sheet, IDC_WIZ_NEXT);

        EXPECT_EQ(PageTitle(sheet), pages[4].title);
        EXPECT_TRUE(Checked(sheet, IDC_QSW_ACC_DEFAULT));
        ClickOnPage(sheet, IDC_QSW_ACC_NO_ACCESS);
        EXPECT_EQ(DialogScript::Text(CurrentPage(sheet), IDC_QSW_DESCRIPTION),
                  CompiledStrings().Get(IDS_QSW_ACC_NO_ACCESS));
        SaveScreenshot(sheet, "wizard-5-access");
        ClickNow(sheet, IDC_WIZ_NEXT);

        EXPECT_EQ(PageTitle(sheet), pages[5].title);
        EXPECT_NE(DialogScript::Text(CurrentPage(sheet), IDC_QSW_ENABLE_PROMPT).find(typed),
                  std::u16string::npos);
        EXPECT_TRUE(Checked(sheet, IDC_QSW_ENABLE_YES));
        SaveScreenshot(sheet, "wizard-6-enable");
        // Back leads to the access page and Next returns.
        ClickNow(sheet, IDC_WIZ_BACK);
        EXPECT_EQ(PageTitle(sheet), pages[4].title);
        EXPECT_TRUE(Checked(sheet, IDC_QSW_ACC_NO_ACCESS)) << "the value just set";
        // Two steps forward: from access to the enable page, then past it with Yes still chosen,
        // which turns the protection on.
        ClickNow(sheet, IDC_WIZ_NEXT);
        ClickNow(sheet, IDC_WIZ_NEXT);

        EXPECT_EQ(PageTitle(sheet), pages[6].title);
        EXPECT_TRUE(GetWindowLongPtrW(GetDlgItem(sheet, IDC_WIZ_FINISH), GWL_STYLE) & WS_VISIBLE);
        EXPECT_FALSE(GetWindowLongPtrW(GetDlgItem(sheet, IDC_WIZ_NEXT), GWL_STYLE) & WS_VISIBLE);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, IDC_WIZ_BACK)));
        EXPECT_TRUE(Checked(sheet, IDC_QSW_STARTUP_NO));
        SaveScreenshot(sheet, "wizard-7-finish");
        ClickOnPage(sheet, IDC_QSW_STARTUP_YES);
        ClickNow(sheet, IDC_WIZ_FINISH);
    });
    script.Then(AnswerBox(IDP_ADV_PRACTICE_FOLDER, IDOK));
    // Runs the wizard to its end before returning, so every step must be in the script by now.
    Command(ID_QUICK_START_WIZARD);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.unscripted, 0) << (script.seen.empty() ? "" : ToUtf8(script.seen.back()));
    Pump();

    FolderNode* node = frame->Model().tree.FindNode(u"C:\\QvWizardIn", false);
    ASSERT_NE(node, nullptr);
    // Entry 0 is the Default entry, not a named user; the pair holds the access first and the
    // visibility second.
    EXPECT_EQ(node->Item().GetUserAttr(0), (AttrPair{AccessNone, VisibilityHidden}));
    EXPECT_TRUE(node->Bold());
    EXPECT_EQ(frame->Model().tree.SelectedNode(), node);
    EXPECT_FALSE(doc->IsModified()) << "saved before the protection went on";
    EXPECT_TRUE(app->Driver().IsEnabledProtection());
    EXPECT_TRUE(app->State().protectionOn);
    // The option is stored the other way round: ticking the box on the Welcome page clears
    // NoWizardAtStartup.
    EXPECT_FALSE(app->Options().appOptions.IsOn(AppOpt::NoWizardAtStartup)) << "the check box was set";
    // This and the registered driver come from the Yes chosen on the last page, where No was
    // preset.
    EXPECT_TRUE(app->Options().appOptions.IsOn(AppOpt::EnableAtWindowsStartup));
    EXPECT_TRUE(app->Driver().IsRegisteredDriverAndMonitor());
    // The latest entry of the folder history is at the front.
    EXPECT_EQ(CSHistCB(app->Profile(), u"QSW_SelectFolder").Load().front(), typed);
}

// Neither a folder that does not exist nor an empty path gets past the second page. The first
// Close is answered No and the second Yes, so the same command is seen both keeping and ending the
// wizard.
TEST_F(QuickStartWizardWin, RefusedFolderStaysOnItsPageAndCloseAsksFirst) {
    DialogScript script;
    script.Then([&](HWND sheet) {
        ClickNow(sheet, IDC_WIZ_NEXT);
        DialogScript::SetText(CurrentPage(sheet), IDC_QSW_FOLDER, u"C:\\QvNoSuchFolder");
        ClickNow(sheet, IDC_WIZ_NEXT);
        EXPECT_EQ(PageTitle(sheet), u"Select the folder to protect");
        DialogScript::SetText(CurrentPage(sheet), IDC_QSW_FOLDER, u"");
        ClickNow(sheet, IDC_WIZ_NEXT);
        EXPECT_EQ(PageTitle(sheet), u"Select the folder to protect");
        ClickNow(sheet, IDCANCEL);
        EXPECT_TRUE(IsWindow(sheet)) << "No keeps the wizard open";
        EXPECT_EQ(PageTitle(sheet), u"Select the folder to protect");
        ClickNow(sheet, IDCANCEL);
    });
    script.Then(AnswerBox(IDP_ADV_PRACTICE_FOLDER, IDOK));
    script.Then(AnswerBox(IDP_QSW_FOLDER_NOT_FOUND, IDOK));
    script.Then(AnswerBox(IDP_QSW_ENTER_PATH, IDOK));
    script.Then(AnswerBox(IDP_QSW_CLOSE, IDNO));
    script.Then(AnswerBox(IDP_QSW_CLOSE, IDYES));
    // Compared with its value before the wizard rather than with false, so the check holds
    // whatever state the document starts in.
    const bool modified = doc->IsModified();
    Command(ID_QUICK_START_WIZARD);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.unscripted, 0);
    EXPECT_EQ(doc->IsModified(), modified);
    EXPECT_FALSE(app->Driver().IsEnabledProtection());
}

// A drive root is refused with its own message; a file node of the tree is taken, not reported as
// a missing folder.
TEST_F(QuickStartWizardWin, ADriveIsRefusedAsSuchAndAFileNodeIsTaken) {
    HANDLE file = CreateFileW(L"C:\\QvWizardIn\\note.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // Opened with no sharing, so until it is closed nobody else could open the file.
    CloseHandle(file);
    FolderTree& tree = frame->Model().tree;
    FolderNode* folder = tree.FindNode(u"C:\\QvWizardIn", true);
    ASSERT_NE(folder, nullptr);
    FolderTree::InsertPos pos;
    // InsertFileNode needs the position found here, so the two calls belong together.
    ASSERT_TRUE(tree.FindFileInsertPos(*folder, u"note.txt", pos));
    FolderNode* note = tree.InsertFileNode(*folder, pos, u"note.txt");
    ASSERT_NE(note, nullptr);
    // Filled inside the step and checked after the wizard has ended.
    std::u16string afterDrive, afterFile;
    DialogScript script;
    script.Then([&](HWND sheet) {
        ClickNow(sheet, IDC_WIZ_NEXT);
        DialogScript::SetText(CurrentPage(sheet), IDC_QSW_FOLDER, u"C:\\");
        ClickNow(sheet, IDC_WIZ_NEXT);
        afterDrive = PageTitle(sheet);
        DialogScript::SetText(CurrentPage(sheet), IDC_QSW_FOLDER, u"C:\\QvWizardIn\\note.txt");
        ClickNow(sheet, IDC_WIZ_NEXT);
        afterFile = PageTitle(sheet);
        ClickNow(sheet, IDCANCEL);
    });
    script.Then(AnswerBox(IDP_ADV_PRACTICE_FOLDER, IDOK));
    script.Then(AnswerBox(IDP_QSW_WHOLE_DRIVE, IDOK));
    script.Then(AnswerBox(IDP_QSW_CLOSE, IDYES));
    Command(ID_QUICK_START_WIZARD);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.unscripted, 0);
    EXPECT_EQ(afterDrive, u"Select the folder to protect");
    // Shows only that the wizard moved on, whichever page came next.
    EXPECT_NE(afterFile, u"Select the folder to protect") << "the file node is taken";
    EXPECT_EQ(tree.SelectedNode(), note);
    // Takes the node out of the tree, and then the file off the disk so that TearDown can remove
    // the folder.
    tree.DeleteNode(*note);
    DeleteFileW(L"C:\\QvWizardIn\\note.txt");
}

// Help is asked for three times: by the button on Welcome, by the button on the folder page, and
// by F1 there. The recorder must exist before the wizard starts, and it keeps the ids in the order
// of the requests.
TEST_F(QuickStartWizardWin, HelpAndF1AskForThePageShown) {
    HelpRecorder help;
    DialogScript script;
    script.Then([&](HWND sheet) {
        ClickNow(sheet, ID_HELP);
        ClickNow(sheet, IDC_WIZ_NEXT);
        ClickNow(sheet, ID_HELP);
        // Windows reports F1 as WM_HELP with this structure; sending it to the page stands for the
        // key press.
        HELPINFO info{};
        info.cbSize = sizeof(info);
        SendMessageW(CurrentPage(sheet), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        ClickNow(sheet, IDCANCEL);
    });
    script.Then(AnswerBox(IDP_ADV_PRACTICE_FOLDER, IDOK));
    script.Then(AnswerBox(IDP_QSW_CLOSE, IDYES));
    Command(ID_QUICK_START_WIZARD);
    EXPECT_TRUE(script.Done());
    // The last two ids are equal because the button and F1 lead to the same topic on the same
    // page.
    EXPECT_EQ(help.ids,
              (std::vector<unsigned>{IDD_QSW_WELCOME, IDD_QSW_SELECT_FOLDER, IDD_QSW_SELECT_FOLDER}));
}

}  // namespace
}  // namespace qv::test
