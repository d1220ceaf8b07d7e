/*
 * Exercises opening, saving and closing prompts of a document framework without touching a real
 * disk or showing a dialog. A small string-holding document is wired to an in-memory file system,
 * a prompt recorder and a scripted file dialog, and the tests then inspect what those fakes hold.
 * Expected file contents are produced by the same archive writer the document uses, so results are
 * compared byte for byte. Answers, dialog paths and injected write failures must be set before the
 * call that consumes them.
 */
#include "framework/Document.h"
#include "document/AdminDoc.h"
#include "document/QvaFile.h"
#include "res/resource.h"
#include "platform/MemoryFileSystem.h"
#include "FakePrompts.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// A document holding one string; its file is the archive string, or garbage to fail reading.
class TextDoc : public Document {
public:
    using Document::Document;
    std::u16string text;
    void Store(ArchiveWriter& ar) override { ar.String(text); }
    void Load(ArchiveReader& ar) override { text = ar.String(); }
    // Lets the tests see whether the old contents were discarded: text stays as it was until this
    // or Load runs.
    void DeleteContents() override { text.clear(); }
};

// Stands in for the user at the file dialogs. The open dialog reports a cancel whatever it is
// passed, so the tests hand paths to the open functions directly.
struct FakeDialogs : IFileDialogs {
    std::u16string savePath;
    int saveAsked = 0;
    bool AskOpenPath(const std::u16string&, const std::u16string&, const std::u16string&,
                     std::u16string&) override {
        return false;
    }
    bool AskSavePath(const std::u16string& title, const std::u16string&, const std::u16string&,
                     const std::u16string&, std::u16string& path) override {
        ++saveAsked;
        lastTitle = title;
        // An empty savePath plays the part of Cancel. The attempt has already been counted and its
        // title recorded by then, so cancelled dialogs show up in saveAsked too.
        if (savePath.empty()) return false;
        path = savePath;
        return true;
    }
    std::u16string lastTitle;
};

class DocumentTest : public ::testing::Test {
protected:
    // Declaration order matters here: prompts is built from strings, and doc is built from fs,
    // prompts and dialogs, so doc has to come last.
    CompiledStrings strings;
    test::FakePrompts prompts{strings};
    MemoryFileSystem fs;
    FakeDialogs dialogs;
    TextDoc doc{fs, prompts, dialogs};

    // Gives the bytes TextDoc::Store would write for this string, for use both as a ready-made
    // input file and as the expected result of a save.
    std::vector<std::uint8_t> Saved(std::u16string_view s) {
        MemFile m;
        ArchiveWriter w(m);
        w.String(s);
        return m.Bytes();
    }
};

TEST_F(DocumentTest, FailedSaveKeepsOldFileAndModifiedFlagWithTheRightMessage) {
    struct Case {
        const char* name;
        bool readOnly;
        std::size_t diskBudget;
        unsigned message;
    };
    // A diskBudget of 0 means no write limit is installed, so the read-only case can fail only
    // through the attribute.
    const Case cases[] = {{"read-only", true, 0, 61732}, {"disk full", false, 3, 61730}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem files;
        test::FakePrompts p{strings};
        TextDoc d{files, p, dialogs};
        files.AddFile(u"C:\\d\\a.qva", Saved(u"old"));
        ASSERT_TRUE(OpenDocumentFile(d, u"C:\\d\\a.qva"));
        // The obstacle is put in place after the file has been added and opened, so that only the
        // save runs into it.
        if (c.readOnly) files.SetAttributes(u"C:\\d\\a.qva", AttrReadOnly);
        if (c.diskBudget) files.FailWritesAfter(c.diskBudget);
        d.text = u"new contents";
        d.SetModifiedFlag();
        EXPECT_FALSE(d.OnSaveDocument(u"C:\\d\\a.qva"));
        EXPECT_EQ(p.AskedIds(), std::vector<unsigned>{c.message});
        EXPECT_EQ(files.Find(u"C:\\d\\a.qva")->bytes, Saved(u"old"));
        // The flag must survive a failed save, or the unsaved text could later be dropped without
        // a question.
        EXPECT_TRUE(d.IsModified());
    }
}

TEST_F(DocumentTest, OpenFailuresReportAndLeaveAUsableDocument) {
    fs.AddFile(u"C:\\good.qva", Saved(u"kept"));
    fs.AddFile(u"C:\\bad.qva", {0xFF, 0xFE, 0xFF, 0x09, 'x'});
    ASSERT_TRUE(OpenDocumentFile(doc, u"C:\\good.qva"));
    EXPECT_EQ(doc.text, u"kept");
    EXPECT_EQ(doc.Title(), u"good.qva");

    EXPECT_FALSE(OpenDocumentFile(doc, u"C:\\missing.qva"));
    EXPECT_EQ(doc.text, u"kept") << "a file that cannot be opened leaves the document untouched";
    EXPECT_EQ(doc.PathName(), u"C:\\good.qva");
    // Stops the test here if nothing was asked, since the next lines index the first entry.
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].id, 61729u);
    // The message has to begin with the path, which is 14 characters long.
    EXPECT_EQ(prompts.asked[0].text.substr(0, 14), u"C:\\missing.qva");

    EXPECT_FALSE(OpenDocumentFile(doc, u"C:\\bad.qva"));
    EXPECT_EQ(prompts.AskedIds().back(), 61728u);
    // Unlike the missing file, this one could be opened and failed during reading, so the previous
    // contents are gone and the document falls back to an empty, untitled, unmodified state.
    EXPECT_EQ(doc.text, u"");
    EXPECT_EQ(doc.PathName(), u"");
    EXPECT_EQ(doc.Title(), u"Untitled");
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentTest, FileAboveTheLimitIsRefusedBeforeItIsRead) {
    fs.AddFile(u"C:\\good.qva", Saved(u"kept"));
    fs.AddFile(u"C:\\big.qva", Saved(u"far too long"));
    ASSERT_TRUE(OpenDocumentFile(doc, u"C:\\good.qva"));
    // The limit is the archived size of a four-character string: "same" archives to exactly that
    // size and passes, while the twelve-character "far too long" exceeds it. The second argument
    // is the message id expected on refusal.
    doc.SetMaxFileBytes(Saved(u"kept").size(), 7072);
    EXPECT_FALSE(OpenDocumentFile(doc, u"C:\\big.qva"));
    EXPECT_EQ(prompts.AskedIds(), std::vector<unsigned>{7072});
    EXPECT_NE(prompts.asked[0].text.find(u"C:\\big.qva"), std::u16string::npos);
    EXPECT_EQ(doc.text, u"kept");
    EXPECT_EQ(doc.PathName(), u"C:\\good.qva");
    // A file of exactly the limit opens.
    fs.AddFile(u"C:\\same.qva", Saved(u"same"));
    EXPECT_TRUE(OpenDocumentFile(doc, u"C:\\same.qva"));
}

TEST_F(DocumentTest, RestrictionsDocumentRefusesFilesAboveItsDocumentedLimit) {
    CAdminDoc admin(fs, prompts, dialogs);
    // One byte over the limit. The single prompt expected below shows that the size is what gets
    // the file refused, not its contents.
    fs.AddFile(u"C:\\huge.qva", std::vector<std::uint8_t>(kMaxQvaFileBytes + 1, 0xFF));
    EXPECT_FALSE(OpenDocumentFile(admin, u"C:\\huge.qva"));
    EXPECT_EQ(prompts.AskedIds(), std::vector<unsigned>{IDP_QVA_TOO_LARGE});
}

TEST_F(DocumentTest, SaveQuestionAnswers) {
    struct Case {
        int answer;
        bool result;
        bool written;
    };
    // No returns true without writing, since the caller may go on and drop the changes; only
    // Cancel returns false and holds the caller back.
    const Case cases[] = {{IdYes, true, true}, {IdNo, true, false}, {IdCancel, false, false}};
    for (const auto& c : cases) {
        MemoryFileSystem files;
        test::FakePrompts p{strings};
        TextDoc d{files, p, dialogs};
        // The folder exists but the file does not, so its presence afterwards tells whether the
        // save took place.
        files.AddFolder(u"C:\\d");
        d.SetPathName(u"C:\\d\\x.qva");
        d.text = u"t";
        d.SetModifiedFlag();
        p.Answer({c.answer});
        EXPECT_EQ(d.SaveModified(), c.result);
        ASSERT_EQ(p.asked.size(), 1u);
        EXPECT_EQ(p.asked[0].text, u"Save changes to C:\\d\\x.qva?");
        EXPECT_EQ(files.FileExists(u"C:\\d\\x.qva"), c.written);
    }
    // With nothing modified, SaveModified lets the caller proceed without asking.
    doc.SetModifiedFlag(false);
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(DocumentTest, UntitledSaveGoesThroughSaveAs) {
    fs.AddFolder(u"C:\\out");
    doc.OnNewDocument();
    doc.text = u"abc";
    // savePath is still empty, so the dialog reports a cancel and the save returns false.
    EXPECT_FALSE(doc.DoFileSave()) << "cancelled Save As";
    EXPECT_EQ(dialogs.lastTitle, u"Save As");
    dialogs.savePath = u"C:\\out\\new.qva";
    ASSERT_TRUE(doc.DoFileSave());
    EXPECT_EQ(doc.PathName(), u"C:\\out\\new.qva");
    EXPECT_EQ(fs.Find(u"C:\\out\\new.qva")->bytes, Saved(u"abc"));
    fs.SetAttributes(u"C:\\out\\new.qva", AttrReadOnly);
    dialogs.savePath = u"C:\\out\\other.qva";
    ASSERT_TRUE(doc.DoFileSave()) << "a read-only file is saved under another name";
    // Three dialogs: the cancelled one, the one that chose new.qva, and the one forced by the
    // read-only attribute.
    EXPECT_EQ(dialogs.saveAsked, 3);
    EXPECT_EQ(doc.PathName(), u"C:\\out\\other.qva");
}

TEST_F(DocumentTest, FilesOpenedOrSavedUnderTheirNameEnterTheRecentListAndACancelledOpeningSaysSo) {
    RecentFileList recent(4);
    doc.SetRecentFiles(&recent);
    fs.AddFile(u"C:\\old.qva", Saved(u"old"));
    // A first save goes through Save As; both enter the list, the latest first.
    ASSERT_TRUE(doc.OnNewDocument());
    dialogs.savePath = u"C:\\first.qva";
    ASSERT_TRUE(doc.DoFileSave());
    ASSERT_TRUE(doc.DoSave(u"C:\\second.qva"));
    EXPECT_EQ(recent.Files(), (std::vector<std::u16string>{u"C:\\second.qva", u"C:\\first.qva"}));
    // A copy written without taking its name does not.
    ASSERT_TRUE(doc.DoSave(u"C:\\copy.qva", false));
    EXPECT_EQ(recent.Files().size(), 2u);
    // Cancel at the save question is told apart from a file that cannot be opened.
    doc.SetModifiedFlag(true);
    prompts.Answer({IdCancel});
    EXPECT_EQ(TryOpenDocumentFile(doc, u"C:\\old.qva"), OpenResult::Cancelled);
    EXPECT_EQ(recent.Files().size(), 2u);
    // The cancelled opening left the document modified, so the next attempt asks again and needs
    // its own answer; No lets it go on to the missing file.
    prompts.Answer({IdNo});
    EXPECT_EQ(TryOpenDocumentFile(doc, u"C:\\missing.qva"), OpenResult::Failed);
    EXPECT_EQ(TryOpenDocumentFile(doc, u"C:\\old.qva"), OpenResult::Opened);
    EXPECT_EQ(recent.Files().front(), u"C:\\old.qva");
}

}  // namespace
}  // namespace qv
