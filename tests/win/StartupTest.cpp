/*
 * Runs the application object inside the test process and checks its starts, refused starts,
 * endings, dropped files, shell folders and advisor boxes. The start-up tests prepare a
 * PrefixState, queue an answer for each expected box on a DialogScript and then call InitInstance
 * on the application held by Started. The boxes are modal and take their steps in queue order, so
 * the script must be complete before the call that opens them. The tests built on AppFixture begin
 * with an application already running. Results are read from the driver, registry, files and
 * windows as well as from the application's own state.
 */
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/win/WinStr.h"
#include "platform/Paths.h"
#include "platform/RegXmlTree.h"
#include "res/resource.h"
#include "support/AppFixture.h"
#include "support/DialogScript.h"
#include "support/PrefixState.h"

namespace qv::test {
namespace {

void PressButton(HWND d, int id) {
    DialogScript::Click(d, id);
}

DialogScript::Step ExpectBox(std::u16string fragment, int button) {
    // The arguments are copied into the step, because it runs later, when this function's
    // parameters no longer exist.
    return [fragment, button](HWND d) {
        // EXPECT rather than ASSERT: on a wrong text the step still goes on to press the button,
        // so the modal box doesn't stay open and block the test.
        EXPECT_NE(DialogScript::MessageText(d).find(fragment), std::u16string::npos)
            << "got: " << ToUtf8(DialogScript::MessageText(d));
        PressButton(d, button);
    };
}

// Keeps the message's text in `said` and confirms the message.
DialogScript::Step KeepTextAndConfirm(std::u16string& said) {
    // The step holds a reference, so the caller's string must live until the box has been
    // answered.
    return [&said](HWND d) {
        said = DialogScript::MessageText(d);
        PressButton(d, IDOK);
    };
}

DialogScript::Step SetNewMasterPassword(std::u16string password) {
    return [password](HWND d) {
        EXPECT_EQ(WindowText(d), u"Master Password");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_PW_OLD))) << "no old password yet";
        DialogScript::SetText(d, IDC_PW_NEW, password);
        DialogScript::SetText(d, IDC_PW_CONFIRM, password);
        PressButton(d, IDOK);
    };
}

DialogScript::Step AnswerAdvisor(unsigned expectedText, int button, bool suppress = false) {
    return [expectedText, button, suppress](HWND d) {
        EXPECT_EQ(WindowText(d), u"Quorvane Advisor");
        // The expected text is given as a string id and looked up in the compiled strings, so
        // rewording a message doesn't break the test.
        EXPECT_EQ(DialogScript::Text(d, IDC_ADVISOR_TEXT), CompiledStrings().Get(expectedText));
        EXPECT_EQ(DialogScript::Text(d, IDC_ADVISOR_DONT_SHOW), u"Do not show this message again");
        // The box must be ticked before the button is pressed, as the button ends the dialog.
        if (suppress) CheckDlgButton(d, IDC_ADVISOR_DONT_SHOW, BST_CHECKED);
        PressButton(d, button);
    };
}

std::string ToUtf8Name(const std::u16string& s) {
    return ToUtf8(s);
}

// Starts the program in-process with the advisor question and the wizard recorded, not run.
struct Started {
    std::unique_ptr<CAdminApp> app = std::make_unique<CAdminApp>();
    std::vector<unsigned> commands;
    Started() {
        // The handlers are registered before InitInstance is called, so commands issued during
        // start-up land in the list in the order they came.
        for (unsigned id : {ID_ADVISOR_ENABLE, ID_QUICK_START_WIZARD})
            app->OnCommand(id, [this, id] { commands.push_back(id); });
    }
    ~Started() {
        // Running the ending here means that a test left early by an ASSERT still shuts the
        // application down.
        if (app) app->ExitInstance();
        // Throws away what is left in the thread's queue, a WM_QUIT included; otherwise the
        // message loops of the next test would receive it.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
};

TEST(Startup, AFirstStartAsksTheFirstRunQuestionsOnceAndKeepsProtectionOff) {
    PrefixState prefix;
    // Installed leaves the first-run questions still to be asked; the tests that call RunBefore
    // meet only the master password.
    prefix.Installed();
    const std::u16string password = u"first one";
    {
        // The inner scope ends the first run, ExitInstance included, before the settings are
        // checked and the program is started again.
        Started run;
        DialogScript script;
        script.Then([&run](HWND d) {
            // The first question comes before the default document: the window behind it shows a
            // whole new one.
            CMainFrame* frame = run.app->Frame();
            ASSERT_NE(frame, nullptr);
            EXPECT_NE(TreeView_GetRoot(frame->FoldersView()->Tree()), nullptr);
            EXPECT_GT(frame->Model().filters.Count(), 0u);
            EXPECT_EQ(WindowText(frame->Hwnd()), u"Quorvane - Untitled *")
                << "a new document counts as modified from the start";
            // ExpectBox returns a step, which is called at once here so that the checks above can
            // run in front of it.
            ExpectBox(u"Emergency Recovery Utility now?", IDYES)(d);
        });
        // This notice follows from the Yes above: the recovery tool has been written, which the
        // file check below confirms.
        script.Then(ExpectBox(u"has been saved as", IDOK));
        script.Then(SetNewMasterPassword(password));
        script.Then(AnswerAdvisor(1043, IDOK));
        ASSERT_TRUE(run.app->InitInstance()) << run.app->LastStartup().endedAtStep;
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.unscripted, 0);
        // Enabling the advisor must be asked for before the wizard. Both are only recorded, so
        // neither opens a box that would need a step.
        EXPECT_EQ(run.commands, (std::vector<unsigned>{ID_ADVISOR_ENABLE, ID_QUICK_START_WIZARD}));
        EXPECT_TRUE(prefix.Files().FolderExists(prefix.WorkingFolder())) << "the working folder is created";
        EXPECT_TRUE(prefix.Files().FileExists(prefix.InFolder(prefix.WorkingFolder(), kDriverFileName)));
        EXPECT_TRUE(prefix.Files().FileExists(prefix.InFolder(prefix.QvaFolder(), kRecoveryToolName)));
        // Loading the driver and enabling protection are separate: after a first start the driver
        // is loaded while protection is off.
        EXPECT_TRUE(run.app->Driver().IsDriverLoaded());
        EXPECT_FALSE(run.app->Driver().IsEnabledProtection());
        EXPECT_FALSE(run.app->State().protectionOn);
        EXPECT_TRUE(run.app->Options().appOptions.IsOn(AppOpt::FirstRunDone));
        // A second object reads the code back from the registry, so the match doesn't rest on what
        // the running program holds in memory.
        MasterPassword master(prefix.Registry(), RegRoot::LocalMachine, std::u16string(kSecurityKey));
        EXPECT_TRUE(master.Matches(password)) << "only the code is kept, and it matches";
        EXPECT_EQ(run.app->State().activeQvaPath,
                  prefix.InFolder(prefix.QvaFolder(), u"My Restrictions.QVA"));
    }
    EXPECT_TRUE(prefix.Files().FileExists(prefix.SettingsFile())) << "the end writes the settings file";
    // The ending also takes the settings out of the registry, so between two runs they are found
    // only in the file.
    EXPECT_FALSE(prefix.Registry().KeyExists(RegRoot::CurrentUser, u"Software\\Tessmark\\Quorvane"));

    // The second start asks for the master password, and the recovery utility is not offered again.
    DialogScript script;
    script.Then(TypeMasterPassword(password));
    Started run;
    ASSERT_TRUE(run.app->InitInstance()) << run.app->LastStartup().endedAtStep;
    EXPECT_TRUE(script.Done());
    // The list of boxes seen can be empty, and back() on an empty vector is undefined, hence the
    // test before it.
    EXPECT_EQ(script.unscripted, 0) << (script.seen.empty() ? "" : ToUtf8Name(script.seen.back()));

    // The usual start reads the active document: its filters show in the eight columns, at the
    // kept widths, and closing keeps those widths.
    CMainFrame* frame = run.app->Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(run.app->Document()->PathName(), prefix.InFolder(prefix.QvaFolder(), u"My Restrictions.QVA"));
    HWND list = frame->FiltersView()->List();
    ASSERT_EQ(Header_GetItemCount(ListView_GetHeader(list)), 8);
    // A copy, so that the comparison after closing is made with the widths as they were before it.
    const auto kept = run.app->Options().columnWidths;
    for (int i = 0; i < 8; ++i) {
        // Without this, a column of width 0 would pass the equality check below.
        EXPECT_GT(kept[std::size_t(i)], 0) << i;
        EXPECT_EQ(ListView_GetColumnWidth(list, i), kept[std::size_t(i)]) << i;
    }
    EXPECT_GT(frame->Model().filters.Count(), 0u);
    EXPECT_EQ(std::size_t(ListView_GetItemCount(list)), frame->Model().filters.Count());
    SendMessageW(frame->Hwnd(), WM_CLOSE, 0, 0);
    // The application object outlives its closed window, so its options can still be read here.
    EXPECT_EQ(run.app->Options().columnWidths, kept);
}

TEST(Startup, ProtectionLeftOnIsSwitchedOffWhileTheProgramRuns) {
    PrefixState prefix;
    prefix.RunBefore();
    // Protection is switched on through the driver with no application running, so start-up meets
    // a state it did not set itself.
    ASSERT_TRUE(prefix.Driver().DoEnableProtection(true));
    DialogScript script;
    script.Then(TypeMasterPassword());
    Started run;
    ASSERT_TRUE(run.app->InitInstance());
    EXPECT_FALSE(run.app->Driver().IsEnabledProtection());
    EXPECT_FALSE(run.app->State().protectionOn);
}

TEST(Startup, ACancelledMasterPasswordEndsWithoutTouchingSettings) {
    PrefixState prefix;
    prefix.RunBefore();
    // The text is no settings data, so anything written to the file would show up as different
    // bytes.
    const std::string fileText = "not touched\r\n";
    FileError e;
    prefix.Files().WriteFile(prefix.SettingsFile(), reinterpret_cast<const std::uint8_t*>(fileText.data()),
                             fileText.size(), e);
    // A snapshot of the registry branch, compared with another taken after each refused start.
    RegXmlTree before;
    ASSERT_TRUE(
        ReadRegSubKeyToTree(prefix.Registry(), RegRoot::CurrentUser, u"Software", u"Tessmark", before));

    for (int attempt : {0, 1}) {
        SCOPED_TRACE(attempt ? "wrong passwords" : "cancelled");
        DialogScript script;
        if (attempt == 0) {
            script.Then([](HWND d) { PressButton(d, IDCANCEL); });
        } else {
            // Each attempt needs two steps, one for the password box and one for the message that
            // rejects it. Only after kGateAttempts such pairs does start-up give up.
            for (int i = 0; i < kGateAttempts; ++i) {
                script.Then(TypeMasterPassword(u"wrong"));
                script.Then(ExpectBox(u"not correct", IDOK));
            }
        }
        Started run;
        EXPECT_FALSE(run.app->InitInstance());
        // Cancelling and running out of attempts must end at the same step.
        EXPECT_EQ(run.app->LastStartup().endedAtStep, 6);
        EXPECT_TRUE(script.Done());
        // Called before the comparisons because a normal ending writes the settings file, and here
        // it must write nothing. The destructor of Started calls it again, so a second call has to
        // be harmless.
        run.app->ExitInstance();
        RegXmlTree after;
        ASSERT_TRUE(
            ReadRegSubKeyToTree(prefix.Registry(), RegRoot::CurrentUser, u"Software", u"Tessmark", after));
        EXPECT_EQ(after, before);
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(prefix.Files().ReadFile(prefix.SettingsFile(), bytes, e));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), fileText);
    }
    // Removed so that a later test doesn't find this text in place of settings.
    prefix.Files().RemoveFile(prefix.SettingsFile(), e);
}

using Ending = AppFixture;

TEST_F(Ending, WithEnableAtExitProtectionStaysOnAndTheMonitorIsTold) {
    // The flag is read by ExitInstance, so it has to be set before that call.
    app->State().enableAtExit = true;
    app->ExitInstance();
    EXPECT_TRUE(prefix.Driver().IsEnabledProtection());
    // The 99 differs from the expected 0, so getting it back would fail the check.
    EXPECT_EQ(prefix.Driver().ReadValue(DriverValue::ProgramRunning, 99), 0u);
}

TEST_F(Ending, WithoutEnableAtExitProtectionIsOffEvenIfSwitchedOnMeanwhile) {
    // Without the flag, the ending switches protection off even though the program itself had
    // switched it on.
    app->SetProtection(true);
    ASSERT_TRUE(prefix.Driver().IsEnabledProtection());
    app->ExitInstance();
    EXPECT_FALSE(prefix.Driver().IsEnabledProtection());
}

TEST_F(Ending, RefusedWhileProtected) {
    app->SetProtection(true);
    DialogScript script;
    script.Then(ExpectBox(u"while the protection is in effect", IDOK));
    // Read the answer as "may go on": false, with a message, while protection is on; true when it
    // is off. The second call has no step queued because it shows no box.
    EXPECT_FALSE(app->RefuseWhileProtected());
    EXPECT_TRUE(script.Done());
    app->SetProtection(false);
    EXPECT_TRUE(app->RefuseWhileProtected());
}

using SingleInstance = AppFixture;

TEST_F(SingleInstance, ASecondStartBringsTheRunningWindowForwardAndEnds) {
    ShowWindow(frame->Hwnd(), SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(frame->Hwnd()));
    // The second start runs the real executable from the program folder, so it has to be there
    // before this test runs.
    std::u16string exe = prefix.InFolder(WinSystemFolders().ProgramFolder(), u"Quorva64.exe");
    // Quoted because the folder may contain spaces, which would otherwise split the path into
    // several arguments.
    std::u16string cmd = u"\"" + exe + u"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, so it gets a modifiable buffer and not a
    // constant string.
    ASSERT_TRUE(CreateProcessW(W(exe), reinterpret_cast<wchar_t*>(&cmd[0]), nullptr, nullptr, FALSE, 0,
                               nullptr, nullptr, &si, &pi));
    // Our window answers the second start's message while we wait.
    DWORD waited = WAIT_TIMEOUT;
    // The limit is 300 rounds of up to 100 ms, about 30 seconds if nothing arrives. A message ends
    // a round early, so many messages shorten the total wait.
    for (int i = 0; i < 300 && waited != WAIT_OBJECT_0; ++i) {
        waited = MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 100, QS_ALLINPUT);
        Pump();
    }
    // A value other than 0, so that a failed query can't look like a clean exit.
    DWORD code = 1234;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Checked after the handles are closed, so they are released even when the check fails.
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "the second start ends by itself";
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(IsIconic(frame->Hwnd())) << "the running window is restored";
    EXPECT_TRUE(IsWindow(frame->Hwnd()));
}

TEST(Startup, ACommandLineFileThatCannotBeOpenedEndsStartUpAfterSayingWhy) {
    PrefixState prefix;
    prefix.RunBefore();
    DialogScript script;
    script.Then(TypeMasterPassword());
    std::u16string said;
    script.Then(KeepTextAndConfirm(said));
    Started run;
    // The program's name comes first, as in a real command line, and the file second. Its folder
    // doesn't exist, so opening must fail.
    run.app->SetCommandLine(u"Quorva64.exe C:\\qv-no-such-folder\\none.qva");
    EXPECT_FALSE(run.app->InitInstance());
    // The password was accepted this time, so start-up gets past step 6, where the refused starts
    // end, and stops at the file.
    EXPECT_EQ(run.app->LastStartup().endedAtStep, 22);
    EXPECT_TRUE(script.Done());
    EXPECT_NE(said.find(u"none.qva"), std::u16string::npos) << ToUtf8(said);
}

TEST(Startup, AnActiveFileThatCannotBeOpenedLeavesAWholeNewDocument) {
    PrefixState prefix;
    prefix.RunBefore();
    const std::u16string path = prefix.InFolder(prefix.QvaFolder(), u"Held Elsewhere.QVA");
    // Another program holds the file and lets nobody else open it.
    HANDLE held = CreateFileW(W(path), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    {
        RegKey key(prefix.Registry(), RegRoot::CurrentUser, u"Software\\Tessmark\\Quorvane\\Settings");
        ASSERT_TRUE(key.Open(true));
        // Start-up takes its document from this value, which is how it is led to the held file.
        ASSERT_TRUE(key.WriteString(u"ActiveQVA", path));
    }
    DialogScript script;
    script.Then(TypeMasterPassword());
    std::u16string said;
    script.Then(KeepTextAndConfirm(said));
    Started run;
    // The result is kept and asserted only after the handle is closed and the file removed, so a
    // failed start leaves neither behind.
    const bool started = run.app->InitInstance();
    CloseHandle(held);
    FileError e;
    prefix.Files().RemoveFile(path, e);
    ASSERT_TRUE(started) << run.app->LastStartup().endedAtStep;
    EXPECT_TRUE(script.Done());
    EXPECT_NE(said.find(u"Held Elsewhere.QVA"), std::u16string::npos) << ToUtf8(said);
    CMainFrame* frame = run.app->Frame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->Model().tree.Computer(), nullptr);
    HWND tree = frame->FoldersView()->Tree();
    HTREEITEM root = TreeView_GetRoot(tree);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(TreeView_GetItemState(tree, root, TVIS_EXPANDED) & TVIS_EXPANDED)
        << "the computer node is expanded as when the window opened";
    EXPECT_NE(TreeView_GetChild(tree, root), nullptr);
    EXPECT_GT(frame->Model().filters.Count(), 0u) << "the default filters";
    // Each default filter must have its row in the list, so the model and the view are compared by
    // count.
    EXPECT_EQ(std::size_t(ListView_GetItemCount(frame->FiltersView()->List())),
              frame->Model().filters.Count());
    EXPECT_TRUE(run.app->Document()->PathName().empty());
    EXPECT_TRUE(run.app->Document()->IsModified()) << "a new document counts as modified from the start";
}

using DroppedFiles = AppFixture;

// What the shell hands over when files are dropped: a DROPFILES block with wide names.
HGLOBAL MakeDrop(const std::vector<std::u16string>& paths) {
    // The names form one block, each ended by a null, with one more null after the last. The two
    // paths of the next test have 23 and 24 units: 23 + 1 + 24 + 1 + 1 = 50 units, or 100 bytes.
    std::u16string names;
    for (const auto& p : paths) names += p + u'\0';
    names += u'\0';
    // GHND makes the block movable, so it must be locked to be written, and fills it with zeros,
    // which sets the header fields not assigned below.
    HGLOBAL drop = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(char16_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(drop));
    // An offset in bytes from the start of the block to the first name, which here follows the
    // header directly.
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    // The cast to char makes the addition count bytes; on the header's own type it would count
    // whole headers.
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(),
                names.size() * sizeof(char16_t));
    GlobalUnlock(drop);
    // The block goes to the receiver along with WM_DROPFILES; the tests don't free it themselves.
    return drop;
}

TEST_F(DroppedFiles, TheFirstDroppedFileIsOpenedAsTheDocument) {
    const std::u16string first = u"C:\\qv-dropped-first.qva";
    const std::u16string second = u"C:\\qv-dropped-second.qva";
    ASSERT_TRUE(doc->DoSave(first));
    ASSERT_TRUE(doc->DoSave(second));
    // The second save leaves the other file as the current document, so finding the first one
    // after the drop proves that the drop opened it.
    ASSERT_EQ(doc->PathName(), second);
    SendMessageW(frame->Hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({first, second})), 0);
    EXPECT_EQ(doc->PathName(), first);
    ASSERT_FALSE(app->RecentFiles().Files().empty());
    // Index 0 is the newest entry.
    EXPECT_EQ(app->RecentFiles().Files()[0], first);
    DeleteFileW(L"C:\\qv-dropped-first.qva");
    DeleteFileW(L"C:\\qv-dropped-second.qva");
}

TEST_F(DroppedFiles, SavedFilesEnterTheRecentListACancelledOpeningKeepsItsEntryAndADropWaitsForProtection) {
    const std::u16string made = doc->PathName();
    ASSERT_FALSE(made.empty()) << "the default document made at this start";
    ASSERT_FALSE(app->RecentFiles().Files().empty());
    EXPECT_EQ(app->RecentFiles().Files()[0], made) << "the default document is in the list";

    const std::u16string saved = prefix.InFolder(prefix.QvaFolder(), u"Saved As.qva");
    // With the file gone, Save As has no reason to ask about replacing it, a question for which no
    // step is queued.
    DeleteFileW(W(saved));
    DialogScript script;
    script.Then([saved](HWND d) {
        // The file name field is looked up under two ids, and the second is used when the dialog
        // has no control with the first.
        HWND name = GetDlgItem(d, 1148) ? GetDlgItem(d, 1148) : GetDlgItem(d, 1152);
        ASSERT_NE(name, nullptr) << "the Save As dialog";
        SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(W(saved)));
        DialogScript::Click(d, IDOK);
    });
    Command(ID_FILE_SAVE_AS);
    ASSERT_TRUE(script.Done());
    ASSERT_EQ(doc->PathName(), saved);
    // The newest comes first, so saving under a new name pushes the default document to second
    // place.
    EXPECT_EQ(app->RecentFiles().Files(), (std::vector<std::u16string>{saved, made}));
    Pump();  // the rule-file build that the save posted

    // The recent file's opening cancelled at the save question: it stays in the list.
    doc->SetModifiedFlag(true);
    script.Then([](HWND box) {
        EXPECT_NE(DialogScript::MessageText(box).find(u"Save changes to"), std::u16string::npos);
        DialogScript::Click(box, IDCANCEL);
    });
    // The second entry is the default document; the first is the file already open. Cancelling
    // must leave both entries in the same order.
    Command(ID_FILE_MRU_FILE2);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(doc->PathName(), saved);
    EXPECT_EQ(app->RecentFiles().Files(), (std::vector<std::u16string>{saved, made}));

    // While protection is on, a dropped file is refused as File - Open is.
    doc->SetModifiedFlag(false);
    app->SetProtection(true);
    ASSERT_TRUE(app->State().protectionOn);
    std::u16string said;
    script.Then(KeepTextAndConfirm(said));
    SendMessageW(frame->Hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({made})), 0);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(said, CompiledStrings().Get(IDP_REFUSED_WHILE_PROTECTED));
    EXPECT_EQ(doc->PathName(), saved) << "not opened";
    app->SetProtection(false);
    EXPECT_EQ(script.unscripted, 0);
    DeleteFileW(W(saved));
}

using ShellFolders = AppFixture;

TEST_F(ShellFolders, TheShellNamespaceKnowsTheInstallationAndWorkingFoldersAndTheOptions) {
    std::u16string working = app->State().workingFolder;
    // The namespace returns folders without a closing backslash, so it is taken off before
    // comparing.
    RemoveBackSlash(working);
    // Rules out a match between two empty strings.
    ASSERT_FALSE(working.empty());
    EXPECT_EQ(app->Shell().SpecialFolderPath(SpecialFolder::Working), working);
    std::u16string installation = app->Folders().GetInstallFolder();
    RemoveBackSlash(installation);
    EXPECT_EQ(app->Shell().SpecialFolderPath(SpecialFolder::Installation), installation);

    const bool removable = app->Options().appOptions.IsOn(AppOpt::RemovableDrives);
    EXPECT_EQ(app->FolderOptions().AllowRemovableDrives(), removable);
    // Flipping the option after the first query shows whether the answer follows it. The last line
    // of the test puts the old value back.
    app->Options().appOptions.Set(AppOpt::RemovableDrives, !removable);
    EXPECT_EQ(app->FolderOptions().AllowRemovableDrives(), !removable) << "read when asked, not copied";
    app->Options().appOptions.Set(AppOpt::RemovableDrives, removable);
}

using AdvisorBox = AppFixture;

bool ShownStyle(HWND control) {
    // Reads the control's own style, since IsWindowVisible would also require its parent to be
    // visible. A control that doesn't exist counts as not shown.
    return control && (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

TEST_F(AdvisorBox, QuestionsAnswerYesOrNoAndASuppressedMessageAnswersItsDefault) {
    // Clears suppressions left from earlier, which would make a message return its default and
    // leave a queued step unused.
    app->Advisor().Reset();
    DialogScript script;
    // A modal box shows itself once its queue is empty, which may come after the scripted step:
    // the buttons' own styles say which of them the box shows.
    script.Then([](HWND d) {
        EXPECT_TRUE(ShownStyle(GetDlgItem(d, IDYES)));
        EXPECT_FALSE(ShownStyle(GetDlgItem(d, IDOK)));
        PressButton(d, IDYES);
    });
    script.Then(AnswerAdvisor(1035, IDNO, true));
    // The third argument is the default. Yes gives 1 against a default of 0, then No gives 0
    // against a default of 1, so both answers come from the button. The third call returns 1: the
    // suppressed message gives its default and not the No it was dismissed with.
    EXPECT_EQ(app->Prompts().Advisor(1035, 5, 0), 1);
    EXPECT_EQ(app->Prompts().Advisor(1035, 5, 1), 0);
    EXPECT_EQ(app->Prompts().Advisor(1035, 5, 1), 1) << "suppressed: the default, without a box";
    EXPECT_TRUE(script.Done());
    // Three calls but only two boxes.
    EXPECT_EQ(script.seen.size(), 2u);
    EXPECT_TRUE(app->Advisor().IsSuppressed(1035));

    app->Options().appOptions.Set(AppOpt::AdvisorOff, true);
    // This message was not suppressed itself, so the default can come only from the option.
    EXPECT_EQ(app->AdvisorMessage(1017, 3, 1), 1) << "advisor off: the default, nothing shown";
    EXPECT_EQ(script.seen.size(), 2u);
    app->Options().appOptions.Set(AppOpt::AdvisorOff, false);

    script.Then([](HWND d) {
        EXPECT_TRUE(ShownStyle(GetDlgItem(d, IDCANCEL))) << "a warning that asks to go on";
        PressButton(d, IDCANCEL);
    });
    // The same call as before, now with the advisor on: Cancel gives 0 although the default is 1.
    EXPECT_EQ(app->AdvisorMessage(1017, 3, 1), 0);

    // The master-password advice is a notice: OK takes the advice, Cancel declines it.
    for (const int button : {IDOK, IDCANCEL}) {
        script.Then([button](HWND d) {
            EXPECT_EQ(DialogScript::Text(d, IDC_ADVISOR_TEXT),
                      CompiledStrings().Get(IDP_ADV_NO_MASTER_PASSWORD));
            EXPECT_TRUE(ShownStyle(GetDlgItem(d, IDOK)));
            EXPECT_TRUE(ShownStyle(GetDlgItem(d, IDCANCEL))) << "the advice can be declined";
            PressButton(d, button);
        });
        // The default is 0, so the 1 after OK comes from the button.
        EXPECT_EQ(app->AdvisorMessage(IDP_ADV_NO_MASTER_PASSWORD, 0, 0), button == IDOK ? 1 : 0);
    }
    EXPECT_TRUE(script.Done());
    app->Advisor().Reset();
}

TEST_F(AdvisorBox, TheStatusLineShowsFormattedTextAndTheIdleText) {
    app->ShowStatus(IDP_CORE_WRONG_PASSWORD);
    EXPECT_EQ(frame->Status().PaneText(0), u"The password is not correct.");
    app->ShowStatus(IDS_CORE_RECOVERY_TOOL_SAVED, {u"X:\\tool.cmd"});
    // Only the inserted path is looked for, so the wording around it may change.
    EXPECT_NE(frame->Status().PaneText(0).find(u"X:\\tool.cmd"), std::u16string::npos);
    // Called without an id, it goes back to the idle text.
    app->ShowStatus();
    EXPECT_EQ(frame->Status().PaneText(0), u"For Help, press F1");
}

}  // namespace
}  // namespace qv::test
