// The restrictions document in the program: New, Open, Save, Save As, Refresh and closing, with the
// rule-file build that follows a save and the protection switch around it. The document, its QVA
// content, the rule-file builder and protection control are the program's own; the driver, the
// dialogs and the message queue of the main window are stand-ins.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "FakePrompts.h"
#include "app/Protection.h"
#include "document/AdminDoc.h"
#include "document/QuietHost.h"
#include "document/RuleFileBuilder.h"
#include "platform/MemoryFileSystem.h"
#include "platform/MemoryShellNamespace.h"
#include "res/resource.h"

namespace qv {
namespace {

constexpr char16_t kWork[] = u"C:\\Work";
constexpr char16_t kDocs[] = u"C:\\Docs";

// Keeps the one rule of the driver the tests rely on: protection can be switched only while it is
// loaded. The switches counter counts accepted calls, on and off alike, and leaves out refused
// ones.
struct FakeDriver : IProtectionDriver {
    bool IsEnabledProtection() override { return enabled; }
    bool DoEnableProtection(bool on) override {
        if (!loaded) return false;
        enabled = on;
        ++switches;
        return true;
    }
    // Assigns and returns in one step, so an attempt that fails also leaves loaded false.
    bool LoadMyDriver() override { return loaded = loadable; }
    bool IsDriverLoaded() override { return loaded; }
    bool loaded = true;
    bool loadable = true;
    bool enabled = false;
    int switches = 0;
};

// An empty answer stands for a cancelled dialog, and asked counts cancelled ones too. Asking for a
// path to open is always cancelled; the tests open files by path instead.
struct ScriptedFileDialogs : IFileDialogs {
    bool AskOpenPath(const std::u16string&, const std::u16string&, const std::u16string&,
                     std::u16string&) override {
        return false;
    }
    bool AskSavePath(const std::u16string&, const std::u16string&, const std::u16string&,
                     const std::u16string&, std::u16string& path) override {
        ++asked;
        if (answer.empty()) return false;
        path = answer;
        return true;
    }
    std::u16string answer;
    int asked = 0;
};

// The application and the main window as the document, the builder and protection control see
// them, with a queue standing in for the window's posted commands.
class World : public IAdminDocHost, public IProtectionHost, public IRuleBuildHost, public IQvaReadHost {
public:
    // The order matters: the content refers to parts of the model, so the model is built first,
    // and the document needs its host and content before OnNewDocument fills them.
    World() : prompts(strings) {
        ns.AddDrive(u"C:", DriveFixed);
        for (const char16_t* f : {u"C:\\Data", u"C:\\Data\\Old", u"C:\\Data\\New", u"C:\\Keep"})
            ns.AddFolder(f);
        files.AddFolder(kDocs);
        files.AddFolder(kWork);
        // The tree presets the system folders and every part marks the document modified, as in
        // the main window.
        QuietHostOptions options;
        options.presetSystemFolders = true;
        // Captures this, and other members keep references to the World too, so a World has to
        // stay where it was constructed.
        options.onModified = [this] { doc.SetModifiedFlag(true); };
        model = std::make_unique<QuietDocument>(ns, SystemVersion{true, false}, options);
        model->model.filters.LoadDefaultFilters(false);
        MakeContent();
        doc.SetHost(this);
        doc.SetContent(content.get());
        doc.OnNewDocument();
    }
    // The document keeps the plain pointer it was given in SetContent, so making the content anew
    // would need another SetContent before the document is used.
    void MakeContent() { content = std::make_unique<Content>(*this); }

    // The window's content: the model's QVA file, as the main window serializes it.
    class Content : public QvaDocumentContent {
    public:
        explicit Content(World& w)
            : QvaDocumentContent(w.model->model.Parts(),
                                 QvaReadServices{w.prompts, w.model->host, w, SystemVersion{true, false}}),
              w_(w) {}
        // Only notes the path; BeginReading adds it to readingShown when reading starts. A path
        // set without a read therefore leaves no entry.
        void SetSourcePath(const std::u16string& path) override { w_.readingPath = path; }

    private:
        World& w_;
    };

    std::u16string Doc(std::u16string_view name) {
        return std::u16string(kDocs) + u"\\" + std::u16string(name);
    }
    std::u16string Work(std::u16string_view name) {
        return std::u16string(kWork) + u"\\" + std::u16string(name);
    }
    // The result is dereferenced at once, so the path must name a folder that exists in ns.
    FolderNode& Node(std::u16string_view path) { return *model->model.tree.FindNode(path, true); }
    // Changes the tree item directly and then sets the flag itself, so a test does not depend on
    // the item reporting the change.
    void Hide(std::u16string_view path) {
        Node(path).Item().SetUserAttr(0, 0, VisibilityHidden);
        doc.SetModifiedFlag(true);
    }
    // Returns a new builder each time. It works on the live parts of the model, so a build takes
    // the model as it is when the build runs, not as it was when the command was posted.
    RuleFileBuilder Builder() {
        RestrictionsModel& m = model->model;
        return RuleFileBuilder(RuleBuildSources{m.users, m.tree, m.filters, m.trusted}, *this, files,
                               prompts);
    }
    // A missing file and an empty one both give an empty vector; where the difference matters the
    // tests ask FileExists as well.
    std::vector<std::uint8_t> Bytes(const std::u16string& path) {
        const MemoryFileSystem::Node* n = files.Find(path);
        return n ? n->bytes : std::vector<std::uint8_t>{};
    }
    // Starts from 0, so a file whose time cannot be read compares as older than a written one.
    FileTime Time(const std::u16string& path) {
        FileTime t = 0;
        files.GetWriteTime(path, t);
        return t;
    }
    // Runs what was posted to the main window.
    void Pump() {
        // Checks the queue again after each command, so what a command posts is run in the same
        // call. The id is removed before it is run, so a nested Pump cannot run it a second time.
        // Commands other than the build are only recorded in ran.
        while (!posted.empty()) {
            const unsigned id = posted.front();
            posted.pop_front();
            ran.push_back(id);
            if (id == ID_BUILD_QVD) Builder().OnBuildCommand();
        }
    }

    // IAdminDocHost
    bool ProtectionOn() const override { return state.protectionOn; }
    // The document reaches protection control through here, and protection control calls back into
    // the same object through IProtectionHost, for instance to save the document. Both sides thus
    // work on one shared state.
    bool ToggleProtection() override { return protection.ToggleProtection(); }
    void SetProtection(bool on) override { protection.SetProtection(on); }
    // The document's and the build's.
    bool RefuseWhileProtected() override {
        // True means go ahead, despite the name; false comes together with the message.
        if (!state.protectionOn) return true;
        prompts.Msg(MbOk, IDP_REFUSED_WHILE_PROTECTED);
        return false;
    }
    void MakeActiveFile(const std::u16string& path) override {
        // The path is stored before the flag is worked out, as the flag comes from comparing the
        // two. UpdateActiveFlag alone compares without changing which file is active.
        state.activeQvaPath = path;
        // The qualification is needed: the member function of the same name would otherwise hide
        // the free one.
        qv::UpdateActiveFlag(state, path);
    }
    void UpdateActiveFlag(const std::u16string& path) override { qv::UpdateActiveFlag(state, path); }
    bool DocumentIsActive() const override { return state.documentIsActive; }
    bool SaveSilently() const override { return state.saveSilently; }
    void FlushIdleUpdates() override {}
    // Only queues the build. It runs at the next Pump, which a test calls itself or the program
    // reaches through ProcessPendingMessages.
    void PostBuildRuleFiles() override { posted.push_back(ID_BUILD_QVD); }
    void SetRefreshInProgress(bool on) override { refreshing = on; }
    // Copies the key state at the start of closing. CtrlHeldAtClose answers from the copy, so a
    // key released during the questions makes no difference.
    void RememberCtrlKey() override { ctrlAtClose = ctrlHeld; }
    void ProcessPendingMessages() override { Pump(); }
    void RebuildStaleRuleFiles() override { Builder().RebuildStaleRuleFiles(); }
    bool AskProtectionAtExit() override {
        events.push_back("exit questions");
        // Takes a copy of the rule file before protection control asks anything, so that a test
        // can show the build was finished by then.
        ruleFileAtExitQuestions = Bytes(Work(u"Default.QVD"));
        return protection.AskProtectionAtExit();
    }
    void CloseContents() override { events.push_back("contents closed"); }

    // IProtectionHost
    IProtectionDriver& Driver() override { return driver; }
    // The event is recorded before the outcome is decided, so failed attempts appear in events as
    // well. Unloading clears enabled directly, without going through DoEnableProtection, and so
    // does not add to driver.switches.
    bool DoLoadUnload(bool load) override {
        events.push_back(load ? "load" : "unload");
        if (!loadUnloadWorks) return false;
        driver.loaded = load;
        if (!load) driver.enabled = false;
        return true;
    }
    bool IsRegisteredDriverAndMonitor() override { return registered; }
    void NotifyQuorvaStarted(std::uint32_t value) override { notified.push_back(value); }
    bool DoLockAll() override { return state.protectionOn; }
    void ClearPasswordCache() override { ++cacheClears; }
    bool HasDocument() override { return true; }
    std::u16string DocumentPath() override { return doc.PathName(); }
    void MarkDocumentModified() override { doc.SetModifiedFlag(true); }
    // Leads back to the document's own save, so switching protection on takes the same path, with
    // the same prompts, as closing does.
    bool SaveAllModified() override { return doc.SaveModified(); }
    void PreCloseStep() override { doc.PreCloseStep(); }
    bool CtrlHeldAtClose() override { return ctrlAtClose; }
    bool CheckWholeTree() override { return advisorAgrees; }
    bool DefaultRuleFileExists() override { return files.FileExists(Work(u"Default.QVD")); }
    void SaveOptions() override { ++optionsSaved; }
    void SetStartWithWindows(bool on) override { registered = on; }
    bool ShowDlgEnableProtection(EnableProtectionFields& f) override {
        events.push_back("enable dialog");
        // Recorded before the answer is applied, so dialogShown holds what the dialog was offered
        // and not what was chosen. An empty dialogAnswer is a cancel and leaves f unchanged.
        dialogShown = f;
        if (!dialogAnswer) return false;
        f.enableAtExit = dialogAnswer->enableAtExit;
        f.startWithWindows = dialogAnswer->startWithWindows;
        return true;
    }
    // As the core library's advisor box: nothing shown while it skips all.
    int AdvisorMessage(unsigned id, int type, int def) override {
        // While messages are suppressed the default is returned and prompts hears nothing of it,
        // so a test sees the id in AskedIds only if the message was really shown.
        if (advisorOff || skipAll) return def;
        return prompts.Advisor(id, type, def);
    }
    bool AdvisorSkipsAll() override { return skipAll; }
    void SetAdvisorSkipsAll(bool skip) override { skipAll = skip; }
    std::uint32_t ReadAdminPW() override { return masterCode; }
    void CloseSplash() override { ++splashClosed; }
    void SetSettingsPage(std::uint32_t page) override { settingsPage = static_cast<int>(page); }
    void PostCommand(unsigned id) override { posted.push_back(id); }
    void ShowStatus(unsigned id) override { statuses.push_back(id); }
    void Message(unsigned style, unsigned id) override { prompts.Msg(style, id); }
    void BeginWait() override {}
    void EndWait() override {}

    // IRuleBuildHost
    bool RefreshInProgress() const override { return refreshing; }
    // Differs from the IProtectionHost function above only by const, which makes it a separate
    // function; each interface needs its own override.
    std::u16string DocumentPath() const override { return doc.PathName(); }
    std::u16string WorkingFolder() const override { return kWork; }
    void AnnounceWorkingFolder(const std::u16string&) override {}
    bool PermissionsNotUsed() const override { return false; }
    std::uint32_t MasterPasswordCode() const override { return masterCode; }
    void ImportPasswordList() override {}
    void ShowStatus(unsigned, const std::u16string&) override {}
    // Records 0 in place of a status id, so a test can see in statuses when the idle text came
    // back, as after a failed load.
    void RestoreIdleStatus() override { statuses.push_back(0); }

    // IQvaReadHost
    void BeginReading() override { readingShown.push_back(readingPath); }

    CompiledStrings strings;
    test::FakePrompts prompts;
    MemoryShellNamespace ns;
    MemoryFileSystem files;
    ScriptedFileDialogs dialogs;
    FakeDriver driver;
    AppState state;
    ProtectionControl protection{state, *this};
    std::unique_ptr<QuietDocument> model;
    std::unique_ptr<Content> content;
    // Constructed after the files, prompts and dialogs it takes, and destroyed before content, to
    // which it holds a plain pointer. Keep it below them.
    CAdminDoc doc{files, prompts, dialogs};

    std::deque<unsigned> posted;
    std::vector<unsigned> ran;
    std::vector<std::string> events;
    std::vector<std::uint32_t> notified;
    std::vector<unsigned> statuses;
    std::vector<std::u16string> readingShown;
    std::vector<std::uint8_t> ruleFileAtExitQuestions;
    std::u16string readingPath;
    // By default the dialog is confirmed with protection enabled at exit and without starting with
    // Windows, so closing goes through unless a test changes it.
    std::optional<EnableProtectionFields> dialogAnswer = EnableProtectionFields{false, true, false};
    EnableProtectionFields dialogShown;
    // A code of 0 stands for no master password; with this value the advice to set one does not
    // come up.
    std::uint32_t masterCode = 0x1234;
    bool refreshing = false;
    bool ctrlHeld = false;
    bool ctrlAtClose = false;
    bool advisorAgrees = true;
    bool advisorOff = false;
    bool registered = false;
    bool loadUnloadWorks = true;
    bool skipAll = false;
    int optionsSaved = 0;
    int cacheClears = 0;
    int splashClosed = 0;
    // -1 means that no settings page was asked for, since 0 is a real page.
    int settingsPage = -1;
};

// A world with the document saved as "C:\Docs\a.qva", its build done.
struct SavedWorld : World {
    // The document has no name yet, so the save asks for one and needs the scripted answer. The
    // expectation is an EXPECT because ASSERT cannot be used in a constructor. Prompts, events and
    // statuses are cleared afterwards, but ran still holds the build done here, so tests must not
    // take it for empty.
    SavedWorld() {
        Hide(u"C:\\Data");
        dialogs.answer = Doc(u"a.qva");
        EXPECT_TRUE(doc.OnFileSave());
        Pump();
        prompts.asked.clear();
        events.clear();
        statuses.clear();
    }
};

TEST(DocumentLifecycle, AnUntouchedNewDocumentStillAsksToBeSaved) {
    World w;
    EXPECT_TRUE(w.doc.IsModified()) << "the default filters count as a change";
    EXPECT_EQ(w.doc.Title(), u"Untitled");
    EXPECT_EQ(w.doc.TitlePart(false), u" - Untitled");
    EXPECT_FALSE(w.state.documentIsActive);
    // Cancel at the save question must stop the closing altogether, with the exit questions not
    // yet begun.
    w.prompts.Answer({IdCancel});
    EXPECT_FALSE(w.doc.CanCloseFrame());
    ASSERT_EQ(w.prompts.AskedIds(), std::vector<unsigned>{AFX_IDP_ASK_TO_SAVE});
    EXPECT_EQ(w.prompts.asked[0].text, u"Save changes to Untitled?");
    EXPECT_TRUE(w.events.empty()) << "cancelled before the exit questions";
}

// The file is prepared to differ from a fresh document in both directions: it has the extra user
// Alice and no filters. A default filter or the user "Left over" found after opening would
// therefore show that something was not replaced.
TEST(DocumentLifecycle, ANewDocumentLeftEmptyIsFilledByTheFileReadOverItOrWhenCompleted) {
    SavedWorld saved;
    ASSERT_TRUE(saved.model->model.users.AppendUser(u"Alice", 1, {}));
    saved.model->model.filters.DeleteAllFilters();
    saved.doc.SetModifiedFlag(true);
    ASSERT_TRUE(saved.doc.OnFileSave());
    const std::vector<std::uint8_t> file = saved.Bytes(saved.Doc(u"a.qva"));
    enum class Then { Open, Complete, Nothing };
    // Each pass has a World with its own file system, so the file is carried over as bytes.
    for (const Then then : {Then::Open, Then::Complete, Then::Nothing}) {
        SCOPED_TRACE(int(then));
        World w;
        FileError e;
        ASSERT_TRUE(w.files.WriteFile(w.Doc(u"a.qva"), file.data(), file.size(), e));
        ASSERT_EQ(w.doc.Contents(), DocumentContents::New);
        ASSERT_TRUE(w.model->model.users.AppendUser(u"Left over", 1, {}));
        w.doc.LeaveNextNewDocumentEmpty();
        ASSERT_TRUE(w.doc.OnNewDocument());
        EXPECT_EQ(w.doc.Contents(), DocumentContents::Empty);
        EXPECT_FALSE(w.doc.IsModified()) << "nothing to save in an empty document";
        // The two are Default and "Left over": an empty document keeps the old contents in the
        // model until a read or CompleteNewDocument replaces them. Contents() and the cleared flag
        // are what tell it apart from a filled one.
        EXPECT_EQ(w.model->model.users.UserCount(), 2u) << "nothing filled yet";
        if (then == Then::Open) {
            ASSERT_TRUE(OpenDocumentFile(w.doc, w.Doc(u"a.qva")));
            EXPECT_TRUE(w.prompts.asked.empty()) << "no save question for an empty document";
            EXPECT_EQ(w.doc.Contents(), DocumentContents::Read);
            // Completing applies only to a document in the Empty state. After a read, or after
            // completing once, it returns false and must not touch the model.
            EXPECT_FALSE(w.doc.CompleteNewDocument()) << "the read file stays";
            EXPECT_EQ(w.model->model.users.ShownNames(), (std::vector<std::u16string>{u"Default", u"Alice"}));
            EXPECT_EQ(w.model->model.filters.Count(), 0u) << "the file's filters, not the default ones";
            EXPECT_FALSE(w.doc.IsModified());
        } else if (then == Then::Complete) {
            EXPECT_TRUE(w.doc.CompleteNewDocument());
            EXPECT_EQ(w.doc.Contents(), DocumentContents::New);
            EXPECT_EQ(w.model->model.users.ShownNames(), std::vector<std::u16string>{u"Default"});
            EXPECT_GT(w.model->model.filters.Count(), 0u) << "the default filters";
            EXPECT_TRUE(w.doc.IsModified()) << "a new document counts as modified from the start";
            EXPECT_FALSE(w.doc.CompleteNewDocument()) << "filled once";
        } else {
            // The next new document is filled as usual.
            ASSERT_TRUE(w.doc.OnNewDocument());
            EXPECT_EQ(w.doc.Contents(), DocumentContents::New);
            EXPECT_TRUE(w.doc.IsModified());
        }
    }
}

TEST(DocumentLifecycle, SaveAsWritesTheFileMakesItActiveAndTheBuildFollows) {
    World w;
    w.Hide(u"C:\\Data");
    w.dialogs.answer = w.Doc(u"a.qva");
    // Saving and building are separate steps here: the file is written at once, while the build
    // waits in the queue until Pump.
    ASSERT_TRUE(w.doc.OnFileSaveAs());
    EXPECT_FALSE(w.doc.IsModified());
    EXPECT_EQ(w.state.activeQvaPath, w.Doc(u"a.qva"));
    EXPECT_TRUE(w.state.documentIsActive);
    EXPECT_EQ(w.doc.TitlePart(false), u" - a");
    EXPECT_EQ(w.doc.TitlePart(true), u" - C:\\Docs\\a.qva");
    EXPECT_EQ(w.Bytes(w.Doc(u"a.qva")), w.model->Write()) << "the file holds the model";
    EXPECT_FALSE(w.files.FileExists(w.Work(u"Default.QVD"))) << "the build is posted, not run";
    w.Pump();
    EXPECT_EQ(w.ran, std::vector<unsigned>{ID_BUILD_QVD});
    // The window's build writes what qvc writes for the same file.
    MemoryFileSystem quietFiles;
    quietFiles.AddFolder(kWork);
    QuietHostOptions options;
    options.workingFolder = kWork;
    // The master code and the system version match those of the World, so that the two builds
    // start from the same input.
    options.masterCode = w.masterCode;
    QuietDocument quiet(w.ns, SystemVersion{true, false}, options);
    const std::vector<std::uint8_t> saved = w.Bytes(w.Doc(u"a.qva"));
    ArchiveReader ar(saved);
    // Reads the saved file instead of sharing the model, so the comparison also shows that the
    // file holds all that the build needs.
    quiet.Read(ar);
    ASSERT_TRUE(quiet.BuildRuleFiles(quietFiles));
    // Checked on its own, as the loop below would also be content if the file were missing on both
    // sides.
    ASSERT_TRUE(w.files.FileExists(w.Work(u"Default.QVD")));
    for (const char16_t* name : {u"Default.QVD", u"Quorva.QVP"}) {
        SCOPED_TRACE(std::string(name, name + 10));
        ASSERT_EQ(w.files.FileExists(w.Work(name)), quietFiles.FileExists(w.Work(name)));
        if (w.files.FileExists(w.Work(name))) {
            EXPECT_EQ(w.Bytes(w.Work(name)), quietFiles.Find(w.Work(name))->bytes);
        }
    }
}

TEST(DocumentLifecycle, OpenReadsTheFileIntoTheModelShowsItAndMakesItActive) {
    SavedWorld w;
    w.doc.OnNewDocument();
    // The new document counts as modified. Clearing the flag keeps the open below from asking
    // whether to save it.
    w.doc.SetModifiedFlag(false);
    // Shows that the hidden attribute is gone from the model, so the one found after opening must
    // come from the file.
    EXPECT_EQ(w.Node(u"C:\\Data").Item().GetUserAttr(0).visibility, 0) << "a new document";
    EXPECT_FALSE(w.state.documentIsActive);
    ASSERT_TRUE(OpenDocumentFile(w.doc, w.Doc(u"a.qva")));
    EXPECT_EQ(w.Node(u"C:\\Data").Item().GetUserAttr(0).visibility, VisibilityHidden);
    EXPECT_FALSE(w.doc.IsModified());
    EXPECT_EQ(w.readingShown, std::vector<std::u16string>{w.Doc(u"a.qva")});
    EXPECT_TRUE(w.state.documentIsActive);
    EXPECT_EQ(w.state.activeQvaPath, w.Doc(u"a.qva"));
}

TEST(DocumentLifecycle, AFileThatCannotBeReadLeavesANewEmptyUntitledDocument) {
    // The damage functions take the bytes by value and return a changed copy, so a.qva stays
    // intact. One row ends the data halfway through, the other spoils a byte near its start; both
    // must give the same message and the same end state.
    struct Case {
        const char* name;
        std::function<std::vector<std::uint8_t>(std::vector<std::uint8_t>)> damage;
        unsigned message;
    };
    const Case cases[] = {
        {"cut short",
         [](std::vector<std::uint8_t> b) {
             b.resize(b.size() / 2);
             return b;
         },
         AFX_IDP_FAILED_INVALID_FORMAT},
        {"wrong tag",
         [](std::vector<std::uint8_t> b) {
             b[2] ^= 0x55;
             return b;
         },
         AFX_IDP_FAILED_INVALID_FORMAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SavedWorld w;
        w.files.AddFile(w.Doc(u"bad.qva"), c.damage(w.Bytes(w.Doc(u"a.qva"))));
        // This file can be opened, so the old document is already given up when reading fails, and
        // it cannot be brought back. The rule is then to fall back to a new document and not to
        // keep a partly read one.
        EXPECT_FALSE(OpenDocumentFile(w.doc, w.Doc(u"bad.qva")));
        EXPECT_EQ(w.prompts.AskedIds(), std::vector<unsigned>{c.message});
        EXPECT_EQ(w.doc.PathName(), u"");
        EXPECT_EQ(w.doc.Title(), u"Untitled");
        EXPECT_EQ(w.Node(u"C:\\Data").Item().GetUserAttr(0).visibility, 0) << "nothing half-read stays";
        EXPECT_FALSE(w.state.documentIsActive);
        EXPECT_EQ(w.state.activeQvaPath, w.Doc(u"a.qva")) << "the active file stays the last good one";
        // Only the default user is left.
        EXPECT_EQ(w.model->model.users.UserCount(), 1u);
    }
}

TEST(DocumentLifecycle, AFileThatCannotBeOpenedLeavesTheDocumentAsItWas) {
    SavedWorld w;
    w.Hide(u"C:\\Keep");
    // No means going on without saving. The changes must still be there afterwards, as the path
    // turns out to be unusable before the document is replaced, unlike with a file that opens and
    // cannot be read.
    w.prompts.Answer({IdNo});  // not saved
    EXPECT_FALSE(OpenDocumentFile(w.doc, w.Doc(u"missing.qva")));
    EXPECT_EQ(w.prompts.AskedIds(),
              (std::vector<unsigned>{AFX_IDP_ASK_TO_SAVE, AFX_IDP_FAILED_INVALID_PATH}));
    EXPECT_EQ(w.doc.PathName(), w.Doc(u"a.qva"));
    EXPECT_TRUE(w.doc.IsModified());
    EXPECT_EQ(w.Node(u"C:\\Keep").Item().GetUserAttr(0).visibility, VisibilityHidden);
}

// Whatever stops the write, the old bytes must survive, the document must stay modified so that
// the work can still be saved, and no build may follow, since rule files would otherwise be built
// from a document that is not on disk.
TEST(DocumentLifecycle, AFailedWriteKeepsThePreviousFileAndTheModifiedFlag) {
    struct Case {
        const char* name;
        std::function<void(World&)> breakIt;
        unsigned message;
    };
    const Case cases[] = {
        {"read-only file",
         [](World& w) {
             w.files.SetAttributes(w.Doc(u"a.qva"), AttrReadOnly);
             w.dialogs.answer = w.Doc(u"a.qva");  // Save As offered the same name again
         },
         AFX_IDP_FAILED_ACCESS_WRITE},
        {"disk full", [](World& w) { w.files.FailWritesAfter(10); }, AFX_IDP_FAILED_DISK_FULL},
        {"vanished folder",
         [](World& w) {
             w.doc.SetPathName(u"C:\\Gone\\a.qva");
             w.state.activeQvaPath = w.doc.PathName();
         },
         AFX_IDP_FAILED_TO_SAVE_DOC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SavedWorld w;
        const std::vector<std::uint8_t> before = w.Bytes(w.Doc(u"a.qva"));
        w.Hide(u"C:\\Keep");
        c.breakIt(w);
        EXPECT_FALSE(w.doc.OnFileSave());
        ASSERT_FALSE(w.prompts.asked.empty());
        // Only the last message is compared, as other questions may have come before it on the way
        // to the failure.
        EXPECT_EQ(w.prompts.asked.back().id, c.message);
        EXPECT_EQ(w.Bytes(w.Doc(u"a.qva")), before);
        EXPECT_TRUE(w.doc.IsModified());
        EXPECT_TRUE(w.posted.empty()) << "no build after a failed save";
    }
}

TEST(DocumentLifecycle, SaveWhileProtectedTurnsProtectionOffSavesAndOnAgainWithTheFilesRebuilt) {
    SavedWorld w;
    ASSERT_TRUE(w.protection.ToggleProtection());
    ASSERT_TRUE(w.driver.enabled);
    w.Hide(u"C:\\Keep");
    // Taken after protection was switched on, so that a later time can only come from a build
    // during the save.
    const FileTime before = w.Time(w.Work(u"Default.QVD"));
    w.notified.clear();
    ASSERT_TRUE(w.doc.OnFileSave());
    EXPECT_TRUE(w.driver.enabled) << "on again";
    // On by the toggle above, off for the save, on again after it. The notifications were cleared
    // after the first, which leaves 0 and 1.
    EXPECT_EQ(w.driver.switches, 3);
    EXPECT_EQ(w.notified, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_GT(w.Time(w.Work(u"Default.QVD")), before) << "rebuilt before protection came back";
    // Rule files older than the active document count as stale and are rebuilt at closing, so the
    // build has to come after the write.
    EXPECT_GT(w.Time(w.Work(u"Default.QVD")), w.Time(w.Doc(u"a.qva")));
    EXPECT_TRUE(w.posted.empty()) << "the posted build ran before enabling";
    EXPECT_TRUE(w.state.documentIsActive);
    EXPECT_EQ(w.statuses.back(), IDS_STATUS_PROTECTION_ON);
}

TEST(DocumentLifecycle, CommandsOtherThanSaveAreRefusedWhileProtected) {
    SavedWorld w;
    ASSERT_TRUE(w.protection.ToggleProtection());
    // Setting up the document already asked for a path once, so the counter starts afresh here.
    w.dialogs.asked = 0;
    // The refusal must come before the path dialog, which the counter below confirms.
    EXPECT_FALSE(w.doc.OnFileSaveAs());
    EXPECT_FALSE(w.doc.OnRefresh());
    EXPECT_EQ(w.prompts.AskedIds(),
              (std::vector<unsigned>{IDP_REFUSED_WHILE_PROTECTED, IDP_REFUSED_WHILE_PROTECTED}));
    EXPECT_EQ(w.dialogs.asked, 0);
    EXPECT_TRUE(w.driver.enabled);
}

TEST(DocumentLifecycle, RefreshOfRelocatedFoldersMarksTheDocumentModified) {
    SavedWorld w;
    w.Hide(u"C:\\Data\\Old");
    ASSERT_TRUE(w.doc.OnFileSave());
    w.Pump();
    // The folder is renamed on disk while the document is open; Refresh finds it gone.
    w.ns.Remove(u"C:\\Data\\Old");
    // Cleared so that the count below covers only what this refresh reports.
    w.model->host.missing.clear();
    // Refresh writes the document and reads it back. The folder that has vanished is noticed while
    // reading, which makes the model differ from the file just written and so marks the document
    // modified.
    ASSERT_TRUE(w.doc.OnRefresh());
    EXPECT_TRUE(w.doc.IsModified());
    EXPECT_EQ(w.model->host.missing.size(), 1u);
    EXPECT_FALSE(w.refreshing) << "the flag is cleared afterwards";
    EXPECT_EQ(w.posted, std::deque<unsigned>{ID_BUILD_QVD}) << "the write posts the build";
    EXPECT_EQ(w.Node(u"C:\\Data").Item().GetUserAttr(0).visibility, VisibilityHidden);
}

TEST(DocumentLifecycle, RefreshOfAnIntactDocumentKeepsItUnmodifiedAndItsBuildFollows) {
    SavedWorld w;
    FileError e;
    // With the rule file removed, its return can only be the work of the build that the refresh
    // posts.
    ASSERT_TRUE(w.files.RemoveFile(w.Work(u"Default.QVD"), e));
    ASSERT_TRUE(w.doc.OnRefresh());
    EXPECT_FALSE(w.doc.IsModified()) << "reading its own content back is no change";
    EXPECT_EQ(w.Node(u"C:\\Data").Item().GetUserAttr(0).visibility, VisibilityHidden);
    ASSERT_EQ(w.posted, std::deque<unsigned>{ID_BUILD_QVD});
    EXPECT_FALSE(w.files.FileExists(w.Work(u"Default.QVD"))) << "posted, not run during the refresh";
    w.Pump();
    EXPECT_TRUE(w.files.FileExists(w.Work(u"Default.QVD")));
    EXPECT_TRUE(w.prompts.asked.empty());
    // A document that was modified before stays so.
    w.Hide(u"C:\\Keep");
    ASSERT_TRUE(w.doc.OnRefresh());
    EXPECT_TRUE(w.doc.IsModified());
}

// Both answers close the window and pass through the same three events; only the rule files
// differ. After Yes the posted build must have run before the exit questions, because enabling
// protection at exit would otherwise work with old rules.
TEST(DocumentLifecycle, ClosingWithNoLeavesTheRuleFilesUntouchedWithYesRebuildsThemBeforeTheExitQuestions) {
    for (const int answer : {IdNo, IdYes}) {
        SCOPED_TRACE(answer == IdYes ? "Yes" : "No");
        SavedWorld w;
        const std::vector<std::uint8_t> before = w.Bytes(w.Work(u"Default.QVD"));
        const FileTime time = w.Time(w.Work(u"Default.QVD"));
        w.Hide(u"C:\\Keep");
        w.prompts.Answer({answer});
        EXPECT_TRUE(w.doc.CanCloseFrame());
        EXPECT_EQ(w.events, (std::vector<std::string>{"exit questions", "enable dialog", "contents closed"}));
        if (answer == IdNo) {
            EXPECT_EQ(w.Bytes(w.Work(u"Default.QVD")), before);
            // The time shows that the file was not even rewritten with the same bytes.
            EXPECT_EQ(w.Time(w.Work(u"Default.QVD")), time);
        } else {
            EXPECT_NE(w.Bytes(w.Work(u"Default.QVD")), before) << "C:\\Keep is hidden now";
            EXPECT_EQ(w.ruleFileAtExitQuestions, w.Bytes(w.Work(u"Default.QVD")))
                << "built before the questions";
            EXPECT_EQ(w.ran.back(), ID_BUILD_QVD);
        }
    }
}

// New, Open and a dropped file ask the save question and then put another document in place:
// the build of the document saved at that question runs before, and asks nothing of the next one.
TEST(DocumentLifecycle, YesAtTheSaveQuestionBuildsTheSavedFilesBeforeTheNextDocumentTakesItsPlace) {
    SavedWorld w;
    const std::vector<std::uint8_t> before = w.Bytes(w.Work(u"Default.QVD"));
    w.Hide(u"C:\\Keep");
    w.prompts.Answer({IdYes});
    ASSERT_TRUE(w.doc.SaveModified());
    EXPECT_NE(w.Bytes(w.Work(u"Default.QVD")), before) << "C:\\Keep is hidden in the files built";
    // Pump has not been called by the test, so an empty queue together with changed bytes means
    // that SaveModified ran the build itself.
    EXPECT_TRUE(w.posted.empty());
    ASSERT_TRUE(w.doc.OnNewDocument());
    EXPECT_TRUE(w.doc.IsModified()) << "the new document counts as modified";
    // A build left over from the saved document would run here, now on the new one; the list of
    // questions shows that nothing more is asked.
    w.Pump();
    EXPECT_EQ(w.prompts.AskedIds(), std::vector<unsigned>{AFX_IDP_ASK_TO_SAVE}) << "asked once";

    // No at the question saves nothing and builds nothing.
    SavedWorld no;
    no.Hide(u"C:\\Keep");
    no.prompts.Answer({IdNo});
    // Counted beforehand because the build from the setup is already in ran.
    const std::size_t ran = no.ran.size();
    ASSERT_TRUE(no.doc.SaveModified());
    // The bytes come from the other world, which works because both were set up by the same steps.
    EXPECT_EQ(no.Bytes(no.Work(u"Default.QVD")), before);
    EXPECT_EQ(no.ran.size(), ran);
    EXPECT_TRUE(no.doc.IsModified());
}

TEST(DocumentLifecycle, ClosingRebuildsRuleFilesOlderThanTheDocument) {
    SavedWorld w;
    FileError e;
    // A missing rule file is treated like an outdated one.
    w.files.RemoveFile(w.Work(u"Default.QVD"), e);
    EXPECT_TRUE(w.doc.CanCloseFrame());
    EXPECT_TRUE(w.files.FileExists(w.Work(u"Default.QVD")));
    // Not the active file: nothing is rebuilt.
    SavedWorld other;
    other.files.RemoveFile(other.Work(u"Default.QVD"), e);
    other.state.activeQvaPath = other.Doc(u"b.qva");
    // Has to follow the direct change of activeQvaPath, since the flag is stored and would
    // otherwise still say that this document is active.
    other.UpdateActiveFlag(other.doc.PathName());
    EXPECT_TRUE(other.doc.CanCloseFrame());
    EXPECT_FALSE(other.files.FileExists(other.Work(u"Default.QVD")));
}

// Protection goes off before the save question is asked. Cancelling keeps the window open but does
// not switch it on again.
TEST(DocumentLifecycle, ClosingAModifiedDocumentSwitchesProtectionOffFirst) {
    SavedWorld w;
    ASSERT_TRUE(w.protection.ToggleProtection());
    w.Hide(u"C:\\Keep");
    w.prompts.Answer({IdCancel});
    EXPECT_FALSE(w.doc.CanCloseFrame());
    EXPECT_FALSE(w.driver.enabled);
}

TEST(DocumentLifecycle, SaveModifiedWhileSavingSilentlyAsksNothing) {
    SavedWorld w;
    // With this set SaveModified behaves as if Yes had been answered: an unmodified document
    // passes, and a modified one is saved without a question.
    w.state.saveSilently = true;
    EXPECT_TRUE(w.doc.SaveModified());
    w.Hide(u"C:\\Keep");
    EXPECT_TRUE(w.doc.SaveModified());
    EXPECT_FALSE(w.doc.IsModified());
    EXPECT_TRUE(w.prompts.asked.empty());
}

// Enabling protection needs a saved file for the rules to be built from, so an untitled document
// is sent to the path dialog. A cancel there must also undo saveSilently, or later saves would
// skip their question.
TEST(ProtectionToggle, OnAnUntitledDocumentAsksForANameAndCancelLeavesProtectionOff) {
    World w;
    w.dialogs.answer.clear();
    EXPECT_FALSE(w.protection.ToggleProtection());
    EXPECT_EQ(w.dialogs.asked, 1);
    EXPECT_FALSE(w.driver.enabled);
    EXPECT_FALSE(w.state.protectionOn);
    EXPECT_FALSE(w.state.saveSilently);
    EXPECT_TRUE(w.prompts.asked.empty()) << "no save question: the save is silent";
    // With a name the document is saved, becomes active, its files are built and protection is on.
    w.dialogs.answer = w.Doc(u"named.qva");
    EXPECT_TRUE(w.protection.ToggleProtection());
    EXPECT_TRUE(w.driver.enabled);
    EXPECT_EQ(w.state.activeQvaPath, w.Doc(u"named.qva"));
    EXPECT_TRUE(w.files.FileExists(w.Work(u"Default.QVD")));
    // A single entry after two attempts: the cancelled one told the monitor nothing.
    EXPECT_EQ(w.notified, std::vector<std::uint32_t>{1});
}

// The build follows from a save, so a missing rule file makes the program save even a document
// without changes.
TEST(ProtectionToggle, WithoutDefaultQvdTheUnmodifiedDocumentIsSavedAndBuiltBeforeTheDriverIsSwitched) {
    SavedWorld w;
    FileError e;
    w.files.RemoveFile(w.Work(u"Default.QVD"), e);
    const FileTime before = w.Time(w.Doc(u"a.qva"));
    ASSERT_FALSE(w.doc.IsModified());
    EXPECT_TRUE(w.protection.ToggleProtection());
    EXPECT_GT(w.Time(w.Doc(u"a.qva")), before) << "saved although it was not modified";
    EXPECT_TRUE(w.files.FileExists(w.Work(u"Default.QVD")));
    EXPECT_EQ(w.ran.back(), ID_BUILD_QVD);
}

TEST(ProtectionToggle, PreparationsThatFailLeaveProtectionOff) {
    struct Case {
        const char* name;
        std::function<void(World&)> set;
    };
    const Case cases[] = {
        {"advisor says no", [](World& w) { w.advisorAgrees = false; }},
        {"save fails",
         [](World& w) {
             // The change gives the save something to write, and the write then breaks off after
             // one byte.
             w.Hide(u"C:\\Keep");
             w.files.FailWritesAfter(1);
         }},
        {"driver cannot load",
         [](World& w) {
             w.driver.loaded = false;
             w.driver.loadable = false;
         }},
    };
    // The three rows stop at different steps of enabling, and each must end as if nothing had been
    // tried: no driver switch, no notification and no status that claims protection is on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SavedWorld w;
        c.set(w);
        EXPECT_FALSE(w.protection.ToggleProtection());
        EXPECT_FALSE(w.driver.enabled);
        EXPECT_FALSE(w.state.protectionOn);
        EXPECT_TRUE(w.notified.empty());
        EXPECT_TRUE(std::find(w.statuses.begin(), w.statuses.end(), IDS_STATUS_PROTECTION_ON) ==
                    w.statuses.end());
    }
}

TEST(ProtectionToggle, OffTellsTheMonitorFirstAndSaysSo) {
    SavedWorld w;
    ASSERT_TRUE(w.protection.ToggleProtection());
    w.notified.clear();
    EXPECT_TRUE(w.protection.ToggleProtection());
    EXPECT_FALSE(w.driver.enabled);
    EXPECT_EQ(w.notified, std::vector<std::uint32_t>{0});
    EXPECT_EQ(w.statuses.back(), IDS_STATUS_PROTECTION_OFF);
    // The text names what the command will do next, not the present state.
    EXPECT_EQ(w.protection.ToggleTextId(), IDS_MENU_ENABLE_PROTECTION);
    w.protection.ToggleProtection();
    EXPECT_EQ(w.protection.ToggleTextId(), IDS_MENU_DISABLE_PROTECTION);
}

// The "exit questions" event is recorded by the host before protection control looks at the key,
// so it appears here although no dialog follows.
TEST(ProtectionAtExit, CtrlHeldUnloadsTheDriverWithoutTheDialog) {
    SavedWorld w;
    w.ctrlHeld = true;
    EXPECT_TRUE(w.doc.CanCloseFrame());
    EXPECT_EQ(w.events, (std::vector<std::string>{"exit questions", "unload", "contents closed"}));
    EXPECT_FALSE(w.driver.loaded);
    // An unload that fails keeps the window open.
    SavedWorld failing;
    failing.ctrlHeld = true;
    // A failed unload has to stop the closing, as the driver would otherwise stay loaded after the
    // user asked for it to go.
    failing.loadUnloadWorks = false;
    EXPECT_FALSE(failing.doc.CanCloseFrame());
}

TEST(ProtectionAtExit, TheAnswersDecideWhatHappensAtTheEnd) {
    struct Case {
        const char* name;
        bool advisorOff;
        std::uint32_t masterCode;
        std::optional<EnableProtectionFields> dialog;
        std::vector<int> answers;  // advisor answers in order
        bool closes;
        std::vector<unsigned> asked;
        bool enableAtExit;
    };
    const EnableProtectionFields enable{false, true, false}, leaveOff{false, false, true};
    // The rows show the order of the questions: the consistency check, the enable dialog, the
    // master password advice if the code is 0, the backup reminder, then safe mode. Answer 0 to
    // the first silences the later ones, so with code 0 and answers {0} only the check is asked.
    // With {1, 1} the password advice is taken, and the closing stops there so that a password can
    // be set.
    const Case cases[] = {
        {"consistency check declined: the advisor's further messages are skipped",
         false,
         1,
         enable,
         {0},
         true,
         {IDP_ADV_CHECK_AT_EXIT},
         true},
        {"checked",
         false,
         1,
         enable,
         {1, 0, 1},
         true,
         {IDP_ADV_CHECK_AT_EXIT, IDP_ADV_BACKUP_REMINDER, IDP_ADV_SAFE_MODE},
         true},
        {"safe-mode answer 0 keeps the window and enables nothing",
         false,
         1,
         enable,
         {1, 0, 0},
         false,
         {IDP_ADV_CHECK_AT_EXIT, IDP_ADV_BACKUP_REMINDER, IDP_ADV_SAFE_MODE},
         false},
        {"dialog cancelled", false, 1, std::nullopt, {0}, false, {IDP_ADV_CHECK_AT_EXIT}, false},
        {"no master password, advice taken",
         false,
         0,
         enable,
         {1, 1},
         false,
         {IDP_ADV_CHECK_AT_EXIT, IDP_ADV_NO_MASTER_PASSWORD},
         false},
        {"no master password, advice declined",
         false,
         0,
         enable,
         {1, 0, 0, 1},
         true,
         {IDP_ADV_CHECK_AT_EXIT, IDP_ADV_NO_MASTER_PASSWORD, IDP_ADV_BACKUP_REMINDER, IDP_ADV_SAFE_MODE},
         true},
        {"no master password, consistency check declined",
         false,
         0,
         enable,
         {0},
         true,
         {IDP_ADV_CHECK_AT_EXIT},
         true},
        {"advisor off", true, 0, enable, {}, true, {}, true},
        {"left off, start with Windows",
         false,
         1,
         leaveOff,
         {1, 0, 1},
         true,
         {IDP_ADV_CHECK_AT_EXIT, IDP_ADV_BACKUP_REMINDER, IDP_ADV_SAFE_MODE},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SavedWorld w;
        w.advisorOff = c.advisorOff;
        w.masterCode = c.masterCode;
        w.dialogAnswer = c.dialog;
        for (int a : c.answers) w.prompts.Answer({a});
        EXPECT_EQ(w.protection.AskProtectionAtExit(), c.closes);
        EXPECT_EQ(w.prompts.AskedIds(), c.asked);
        // A closing that is given up must leave this false even if the dialog had chosen it.
        EXPECT_EQ(w.state.enableAtExit, c.enableAtExit);
        EXPECT_EQ(w.splashClosed, 1);
        // The second answer belongs to the password advice only if the code is 0 and a second
        // question came at all; the size test also keeps answers[1] within the list. For {1, 1}
        // the command to set a password is expected in the queue, for {1, 0, 0, 1} it is not.
        const bool passwordAdvice =
            c.masterCode == 0 && !c.advisorOff && c.answers.size() > 1 && c.answers[1];
        EXPECT_EQ(std::find(w.posted.begin(), w.posted.end(), ID_MASTER_PASSWORD) != w.posted.end(),
                  passwordAdvice);
        // Skipping holds for a close that goes through; a close given up takes it back. With the
        // advisor off the check's question answers its default, 0.
        const bool checkDeclined = c.advisorOff || (!c.answers.empty() && c.answers[0] == 0);
        EXPECT_EQ(w.skipAll, checkDeclined && c.closes);
    }
}

// Makes several attempts on one World, as a user would, because the skip flag and enableAtExit
// live on after an attempt and could colour the next one.
TEST(ProtectionAtExit, ACloseGivenUpLeavesNoAnswerBehindForLaterQuestionsOrALaterClose) {
    SavedWorld w;
    // First attempt: the consistency check declined, then the enable dialog cancelled.
    w.prompts.Answer({0});
    w.dialogAnswer.reset();
    EXPECT_FALSE(w.doc.CanCloseFrame());
    EXPECT_FALSE(w.skipAll) << "undone with the attempt";
    // A later warning is shown to the administrator again.
    w.prompts.asked.clear();
    w.prompts.Answer({1});
    // Asked directly to show that messages come through again. The scripted answer equals the
    // default 1, so the proof that it was shown is the list of asked ids.
    EXPECT_EQ(w.AdvisorMessage(IDP_ADV_SAFE_MODE, 3, 1), 1);
    EXPECT_EQ(w.prompts.AskedIds(), std::vector<unsigned>{IDP_ADV_SAFE_MODE});

    // Second attempt: enable at exit chosen, then the safe-mode reminder keeps the window open.
    w.prompts.asked.clear();
    w.dialogAnswer = EnableProtectionFields{false, true, false};
    // In order: check the tree, pass over the backup reminder, and decline at safe mode, which
    // keeps the window open.
    w.prompts.Answer({1, 0, 0});
    EXPECT_FALSE(w.doc.CanCloseFrame());
    EXPECT_FALSE(w.state.enableAtExit) << "the attempt that chose it was given up";
    // Third attempt with Ctrl held: the driver is unloaded and nothing enables protection at the end.
    w.ctrlHeld = true;
    w.prompts.Answer({1});
    EXPECT_TRUE(w.doc.CanCloseFrame());
    EXPECT_FALSE(w.state.enableAtExit);
    EXPECT_FALSE(w.driver.loaded);
}

// The dialog's starting values come from the driver and the registration: an unloaded driver
// cannot be offered for enabling, while registered shows as start with Windows. Confirming with
// all choices off then removes the registration.
TEST(ProtectionAtExit, TheDialogShowsTheDriverStateAndItsChoicesAreKept) {
    SavedWorld w;
    w.registered = true;
    w.driver.loaded = false;
    w.dialogAnswer = EnableProtectionFields{false, false, false};
    // One answer more than is needed: with neither choice made the backup reminder is left out,
    // and only two questions are asked.
    w.prompts.Answer({1, 1, 1});
    EXPECT_TRUE(w.protection.AskProtectionAtExit());
    EXPECT_FALSE(w.dialogShown.enableAtExit) << "not offered with the driver unloaded";
    EXPECT_TRUE(w.dialogShown.startWithWindows);
    EXPECT_FALSE(w.registered) << "start with Windows cleared";
    EXPECT_FALSE(w.skipAll) << "the advisor checks (answer 1)";
    // The backup reminder is not shown when nothing will protect.
    EXPECT_EQ(w.prompts.AskedIds(), (std::vector<unsigned>{IDP_ADV_CHECK_AT_EXIT, IDP_ADV_SAFE_MODE}));
}

// Each attempt shows a starting status and then the outcome, with 0 for the idle text after a
// failure. A question follows a failure, or a change that no longer fits the startup registration,
// and only a yes to it leads to the settings dialog.
TEST(LoadUnloadDriver, QuestionsAndTheHandOverToTheSettingsDialog) {
    struct Case {
        const char* name;
        bool loaded;
        bool works;
        bool registered;
        int answer;
        std::vector<unsigned> statuses;
        std::vector<unsigned> asked;
        bool settings;
    };
    const Case cases[] = {
        {"unload, registered, yes",
         true,
         true,
         true,
         1,
         {IDS_STATUS_UNLOADING_DRIVER, IDS_STATUS_DRIVER_UNLOADED},
         {IDP_ADV_CLEAR_STARTUP},
         true},
        {"unload, not registered",
         true,
         true,
         false,
         1,
         {IDS_STATUS_UNLOADING_DRIVER, IDS_STATUS_DRIVER_UNLOADED},
         {},
         false},
        {"load, not registered, no",
         false,
         true,
         false,
         0,
         {IDS_STATUS_LOADING_DRIVER, IDS_STATUS_DRIVER_LOADED},
         {IDP_ADV_SET_STARTUP},
         false},
        {"load fails, yes",
         false,
         false,
         false,
         1,
         {IDS_STATUS_LOADING_DRIVER, 0},
         {IDP_ADV_LOAD_FAILED},
         true},
        {"unload fails, no",
         true,
         false,
         true,
         0,
         {IDS_STATUS_UNLOADING_DRIVER, 0},
         {IDP_ADV_UNLOAD_FAILED},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The statuses are compared as a whole below, so this relies on setting up a World adding
        // none.
        World w;
        w.driver.loaded = c.loaded;
        w.loadUnloadWorks = c.works;
        w.registered = c.registered;
        // In the row without a question the answer 1 stays unused, which shows that the settings
        // are not opened without being asked for.
        w.prompts.Answer({c.answer});
        // Checked before the call, because a successful load or unload changes which text applies.
        EXPECT_EQ(w.protection.LoadUnloadTextId(), c.loaded ? IDS_UNLOAD_DRIVER : IDS_LOAD_DRIVER);
        w.protection.LoadUnloadDriver();
        EXPECT_EQ(w.statuses, c.statuses);
        EXPECT_EQ(w.prompts.AskedIds(), c.asked);
        EXPECT_EQ(w.settingsPage, c.settings ? 0 : -1);
        EXPECT_EQ(std::find(w.posted.begin(), w.posted.end(), ID_SETTINGS) != w.posted.end(), c.settings);
    }
}

TEST(ProtectionCommands, LockAllAndClearPasswordCache) {
    SavedWorld w;
    // Protection is still off, so locking fails and says so in a message; once it is on, the same
    // command reports in the status line.
    w.protection.LockAll();
    EXPECT_EQ(w.prompts.AskedIds(), std::vector<unsigned>{IDP_LOCK_ALL_FAILED});
    w.protection.ToggleProtection();
    // Removes the status left by switching protection on, so that the list holds only the two
    // commands under test.
    w.statuses.clear();
    w.protection.LockAll();
    w.protection.ClearPasswordCache();
    EXPECT_EQ(w.statuses, (std::vector<unsigned>{IDS_STATUS_ALL_LOCKED, IDS_STATUS_CACHE_CLEARED}));
    EXPECT_EQ(w.cacheClears, 1);
}

}  // namespace
}  // namespace qv
