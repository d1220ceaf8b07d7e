// A folders tree on an in-memory namespace, with a host, options and a view that record what
// the tree asked of them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/MemoryShellNamespace.h"
#include "tree/FolderTree.h"

namespace qv::test {

class RecordingHost : public IFolderTreeHost {
public:
    void ShowStatus(unsigned id) override { statuses.push_back(id); }
    void RestoreIdleStatus() override { statuses.push_back(0); }
    void BeginWait() override { ++waitDepth; }
    void EndWait() override { --waitDepth; }
    void MarkModified() override { ++modified; }
    void ShowFoldersView() override { ++foldersViewShown; }
    void ResetTrustedList() override { ++trustedResets; }
    std::uint16_t CurrentUser() const override { return user; }

    std::uint16_t user = 0;
    std::vector<unsigned> statuses;  // 0: the idle text restored
    int waitDepth = 0;
    int modified = 0;
    int foldersViewShown = 0;
    int trustedResets = 0;
};

class TestOptions : public IFolderOptions {
public:
    bool PresetSystemFolders() const override { return preset; }
    bool AllowRemovableDrives() const override { return removable; }
    bool AdvisorOff() const override { return advisorOff; }
    bool preset = false;
    bool removable = false;
    bool advisorOff = false;
};

// Keeps what the view would show and checks that the model announces consistently.
class RecordingView : public IFolderTreeView {
public:
    void NodeInserted(FolderNode& node, std::size_t index) override {
        EXPECT_EQ(node.Index(), index);
        ++inserted;
        if (holds > 0) ++insertedWhileHeld;
    }
    void NodeChanged(FolderNode& node, unsigned changes) override {
        if (changes & NodeDisplayChanged) ++redrawn;
        // As the tree control does, collapsing an ancestor of the highlighted node moves the
        // highlight to that ancestor.
        if ((changes & NodeExpandedChanged) && !node.Expanded())
            for (FolderNode* n = selected ? selected->Parent() : nullptr; n; n = n->Parent())
                if (n == &node) selected = &node;
    }
    void NodeDeleting(FolderNode& node) override {
        ++deleted;
        for (FolderNode* n = selected; n; n = n->Parent())
            if (n == &node) selected = nullptr;
    }
    void SelectionChanged(FolderNode* node) override { selected = node; }
    FolderNode* Selection() const override { return selected; }
    void EnsureVisible(FolderNode& node) override { shown = &node; }
    void HoldDrawing(bool hold) override {
        EXPECT_TRUE(hold || holds > 0) << "a hold let go that was not taken";
        holds += hold ? 1 : -1;
        ++holdChanges;
    }

    int holds = 0;  // the holds on drawing now
    int holdChanges = 0;
    int inserted = 0;
    int insertedWhileHeld = 0;
    int deleted = 0;
    int redrawn = 0;
    FolderNode* selected = nullptr;
    FolderNode* shown = nullptr;
};

// C: fixed with Windows, Program Files, Data; A: floppy; D: CD-ROM; E: removable; N: network;
// R: RAM disk; Q: a drive without a root directory; the computer folder also holds a control
// panel (virtual) and a shared folder (in the file system).
inline void AddStandardDrives(MemoryShellNamespace& ns) {
    ns.AddDrive(u"A:", DriveRemovable);
    ns.AddDrive(u"C:", DriveFixed);
    ns.AddDrive(u"D:", DriveCdRom);
    ns.AddDrive(u"E:", DriveRemovable);
    ns.AddDrive(u"N:", DriveRemote);
    ns.AddDrive(u"Q:", DriveNoRootDir);
    ns.AddDrive(u"R:", DriveRamDisk);
    ns.AddComputerFolder(u"::{21EC2020-3AEA-1069-A2DD-08002B30309D}", false);
    ns.AddComputerFolder(u"C:\\Shared", true);
    for (const char16_t* d : {u"A:\\Disk", u"D:\\Setup", u"E:\\Photos", u"N:\\Team", u"R:\\Temp"})
        ns.AddFolder(d);
    ns.AddFolder(u"C:\\Windows");
    ns.AddFolder(u"C:\\Windows\\System32", AttrSystem);
    ns.AddFolder(u"C:\\Program Files\\Quorvane");
    ns.AddFolder(u"C:\\Data\\Reports");
    ns.AddFolder(u"C:\\Data\\Private");
    ns.AddFile(u"C:\\Data\\b.txt");
    ns.AddFile(u"C:\\Data\\a.txt");
    ns.AddFile(u"C:\\Data\\Desktop.ini", AttrHidden | AttrSystem);
    ns.AddFolder(u"C:\\Users\\admin\\Documents");
    ns.AddFolder(u"C:\\Users\\admin\\Desktop");
    ns.SetSpecialFolder(SpecialFolder::Windows, u"C:\\Windows");
    ns.SetSpecialFolder(SpecialFolder::System, u"C:\\Windows\\System32");
    ns.SetSpecialFolder(SpecialFolder::Installation, u"C:\\Program Files\\Quorvane");
    ns.SetSpecialFolder(SpecialFolder::Working, u"C:\\Program Files\\Quorvane");
    ns.SetSpecialFolder(SpecialFolder::MyDocuments, u"C:\\Users\\admin\\Documents");
    ns.SetSpecialFolder(SpecialFolder::Desktop, u"C:\\Users\\admin\\Desktop");
    ns.SetSpecialFolder(SpecialFolder::ProgramFiles, u"C:\\Program Files");
}

class FolderTreeTestBase : public ::testing::Test {
protected:
    FolderTreeTestBase() { AddStandardDrives(ns); }

    FolderTree& Tree() {
        if (!tree) {
            tree = std::make_unique<FolderTree>(ns, host, options, SystemVersion{true, true});
            tree->SetView(&view);
            tree->BuildTree();
        }
        return *tree;
    }
    FolderNode& Node(std::u16string_view path) {
        FolderNode* n = Tree().FindNode(path, true);
        EXPECT_NE(n, nullptr);
        if (!n) throw std::runtime_error("no node");
        return *n;
    }
    std::vector<std::u16string> ChildTexts(const FolderNode& node) {
        std::vector<std::u16string> texts;
        for (const auto& c : node.Children()) texts.push_back(c->Text());
        return texts;
    }

    MemoryShellNamespace ns;
    RecordingHost host;
    TestOptions options;
    RecordingView view;
    std::unique_ptr<FolderTree> tree;
};

}  // namespace qv::test
