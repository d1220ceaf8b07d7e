// A whole restrictions document on an in-memory namespace and file system: the user list, the
// folders tree, the filters, the trusted list and the blocks, with fakes for every host.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../FakePrompts.h"
#include "document/QvaDocument.h"
#include "document/RestrictionsModel.h"
#include "document/RuleFileBuilder.h"
#include "platform/MemoryFileSystem.h"
#include "FolderTreeFixture.h"

namespace qv::test {

// Fixed paths, so results don't depend on the machine; the Documents folder is left empty.
struct NoSystemFolders : ISystemFolders {
    std::u16string CommonAppData() const override { return u"C:\\ProgramData"; }
    std::u16string Documents() const override { return {}; }
    std::u16string WindowsFolder() const override { return u"C:\\Windows"; }
    std::u16string SystemFolder() const override { return u"C:\\Windows\\System32"; }
    std::u16string ProgramFolder() const override { return u"C:\\Program Files\\Quorvane"; }
    std::u16string ProgramFolderShort() const override { return u"C:\\PROGRA~1\\QUORVANE"; }
};

// Returns false from both dialogs, as if the user had cancelled, so no test waits for input.
struct NoFilterDialogs : IFilterDialogs {
    bool EditProperties(FilterTexts&) override { return false; }
    bool EditAttributes(const std::u16string&, FilterItemData&) override { return false; }
};

// Answers the Find Folder dialog from a script (Skip when it runs out) and records the questions.
struct ScriptedFindFolder : IFindFolderPrompt {
    FindFolderAnswer Ask(const std::u16string& missingPath, bool isFile) override {
        asked.push_back({missingPath, isFile});
        if (answers.empty()) return {FindFolderAnswer::Skip, {}};
        FindFolderAnswer a = answers.front();
        // Each answer is used once, in the order given.
        answers.erase(answers.begin());
        return a;
    }
    std::vector<FindFolderAnswer> answers;
    std::vector<std::pair<std::u16string, bool>> asked;
};

// Counts the calls that open a read and restore the status text; a test sets `permissionsNotUsed`
// before reading.
struct ReadHost : IQvaReadHost {
    void BeginReading() override { ++reads; }
    void RestoreIdleStatus() override { ++idle; }
    bool PermissionsNotUsed() const override { return permissionsNotUsed; }
    int reads = 0;
    int idle = 0;
    bool permissionsNotUsed = false;
};

// The defaults describe a document that is ready to build: unprotected, saved, active and not
// refreshing. A test changes one field to reach one refusal. The other members record what the
// builder told the host.
struct BuildHost : IRuleBuildHost {
    // True means that protection is off and the build may go on.
    bool RefuseWhileProtected() override { return !protectedOn; }
    bool SaveAllModified() override { return saveAnswer; }
    bool RefreshInProgress() const override { return refreshing; }
    bool DocumentIsActive() const override { return active; }
    std::u16string DocumentPath() const override { return documentPath; }
    std::u16string WorkingFolder() const override { return workingFolder; }
    void AnnounceWorkingFolder(const std::u16string& f) override { announced.push_back(f); }
    bool PermissionsNotUsed() const override { return permissionsNotUsed; }
    std::uint32_t MasterPasswordCode() const override { return masterCode; }
    void ImportPasswordList() override { ++imports; }
    void ShowStatus(unsigned id, const std::u16string& arg) override { statuses.push_back({id, arg}); }
    void RestoreIdleStatus() override { ++idle; }
    void BeginWait() override { ++waitDepth; }
    void EndWait() override { --waitDepth; }

    bool protectedOn = false;
    bool saveAnswer = true;
    bool refreshing = false;
    bool active = true;
    bool permissionsNotUsed = false;
    std::uint32_t masterCode = 0;
    std::u16string documentPath = u"C:\\Docs\\doc.qva";
    std::u16string workingFolder = u"C:\\Work";
    std::vector<std::u16string> announced;
    std::vector<std::pair<unsigned, std::u16string>> statuses;
    int imports = 0;
    int idle = 0;
    // Back at 0 when each BeginWait had its EndWait.
    int waitDepth = 0;
};

// The tree host of the fixture also resets the document's trusted list, as the main window does.
class DocTreeHost : public RecordingHost {
public:
    void ResetTrustedList() override {
        RecordingHost::ResetTrustedList();
        // Without a list attached, the call is only counted by the base class.
        if (!trusted) return;
        // The qualifier is needed: inside this method the plain name would find the member
        // function, not the free one.
        qv::ResetTrustedList(trusted->trustedList, SystemVersion{true, false});
        trusted->trustedInverse = false;
    }
    TrustedPrograms* trusted = nullptr;
};

// The seams of the document, before the model that uses them.
struct DocumentSeams {
    // `prompts` takes a reference to `strings`, so `strings` must stay declared before it. The
    // drives are added here so that the namespace is filled before a tree is built on it.
    DocumentSeams() : prompts(strings) { AddStandardDrives(ns); }
    CompiledStrings strings;
    FakePrompts prompts;
    MemoryShellNamespace ns;
    DocTreeHost treeHost;
    TestOptions options;
    NoSystemFolders folders;
    NoFilterDialogs dialogs;
};

// The seams are a base class and not members, so they are constructed before the model that refers
// to them and destroyed after it.
class DocumentTestBase : public ::testing::Test, protected DocumentSeams {
protected:
    // Members are initialised in the order of their declaration, not of this list: the model
    // first, then the references into it, then what the builder needs, and the builder last. Keep
    // that order when adding a member.
    DocumentTestBase()
        : model(RestrictionsServices{ns, treeHost, options, prompts, folders, dialogs,
                                     SystemVersion{true, true}}),
          parts(model.Parts()),
          builder(RuleBuildSources{users, tree, filters, trusted}, buildHost, files, prompts) {
        // Attached before BuildTree, so a reset of the trusted list that the tree asks for while
        // building reaches the document.
        treeHost.trusted = &trusted;
        tree.BuildTree();
        // These folders match the default document path and working folder of BuildHost.
        files.AddFolder(u"C:\\Docs");
        files.AddFolder(u"C:\\Work");
    }

    FolderNode& Node(std::u16string_view path) {
        FolderNode* n = tree.FindNode(path, true);
        // Throws because a reference can't stand for a missing node; the test then fails here and
        // not at a later use.
        if (!n) throw std::runtime_error("no node");
        return *n;
    }
    // Write and Read use the same parts and the same system version, so a test can write the
    // document, change it and read the bytes back into the same model.
    std::vector<std::uint8_t> Write() {
        MemFile mem;
        ArchiveWriter ar(mem);
        WriteQva(ar, parts, SystemVersion{true, false});
        return mem.TakeBytes();
    }
    void Read(const std::vector<std::uint8_t>& bytes) {
        ArchiveReader ar(bytes);
        ReadQva(ar, parts, QvaReadServices{prompts, findFolder, readHost, SystemVersion{true, false}});
    }
    // Adds a filter with these texts and user 0's access.
    void AddFilter(std::u16string name, FilterTexts texts, std::uint8_t access) {
        // Replaces whatever `texts` held in the name column.
        texts[ColName] = std::move(name);
        auto item = std::make_unique<FilterItemData>();
        item->SetUserAttr(0, access, 0);
        // The list takes over the item, so a test that needs it later must get it from `filters`.
        filters.SetFilterRow(true, FilterList::kAtEnd, std::move(item), std::move(texts));
    }
    const MemoryFileSystem::Node* File(std::u16string_view name) {
        // Looks in the default working folder; a test that sets another `workingFolder` has to
        // search `files` itself.
        return files.Find(u"C:\\Work\\" + std::u16string(name));
    }

    // Owns the document. The references below are short names for its parts and must stay declared
    // after it.
    RestrictionsModel model;
    TrustedPrograms& trusted = model.trusted;
    UserList& users = model.users;
    FolderTree& tree = model.tree;
    FilterList& filters = model.filters;
    QvaHeaderState& header = model.header;
    Reserved& blockA = model.blockA;
    Reserved& blockB = model.blockB;
    Reserved& folderBlock = model.folderBlock;
    QvaParts parts;
    ScriptedFindFolder findFolder;
    ReadHost readHost;
    MemoryFileSystem files;
    BuildHost buildHost;
    RuleFileBuilder builder;
};

}  // namespace qv::test
