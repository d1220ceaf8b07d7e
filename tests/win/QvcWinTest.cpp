// qvc.exe run as a separate process on the real shell namespace: a document written for folders
// under C:\QvcWineTest, one of them deleted afterwards, is dumped and built; the files it writes
// are compared with the in-process build of the same document on the same namespace, and failing
// builds leave nothing behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "document/PasswordList.h"
#include "document/QuietHost.h"
#include "base/Text.h"
#include "base/win/WinStr.h"
#include "platform/MemoryFileSystem.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/win/WinShellNamespace_win.h"
#include "support/QvcProcess.h"

namespace qv {
namespace {

using test::QvcPath;
using test::QvcRun;
using test::RunQvc;

namespace fs = std::filesystem;

const fs::path kRoot = L"C:\\QvcWineTest";
const fs::path kOut = L"C:\\QvcWineTest\\Out";
constexpr char16_t kRefFolder[] = u"R:\\Reference";

// ---- the document, in process -------------------------------------------------------------------

std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every file under `dir` with its bytes, by path relative to it.
std::map<std::wstring, std::vector<std::uint8_t>> Snapshot(const fs::path& dir) {
    std::map<std::wstring, std::vector<std::uint8_t>> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory()) {
            files[fs::relative(it->path(), dir).wstring() + L"\\"] = {};
        } else {
            files[fs::relative(it->path(), dir).wstring()] = ReadBytes(it->path());
        }
    }
    return files;
}

QuietHostOptions ReferenceOptions() {
    QuietHostOptions o;
    o.workingFolder = kRefFolder;
    return o;
}

// A document opened as the program opens it without its windows, on the real drives: no presets,
// no removable drives, the advisor off, every missing folder skipped.
struct Document {
    Document() : document(shell, SystemVersion{true, false}, ReferenceOptions()) {
        files.AddFolder(kRefFolder);
    }

    std::vector<std::uint8_t> Write() { return document.Write(); }
    void Read(const std::vector<std::uint8_t>& bytes) {
        ArchiveReader ar(bytes);
        document.Read(ar);
    }
    bool Build() {
        document.host.Options().masterCode = masterCode;
        return document.BuildRuleFiles(files);
    }
    std::map<std::u16string, std::vector<std::uint8_t>> Built() {
        std::map<std::u16string, std::vector<std::uint8_t>> out;
        std::vector<DirEntry> entries;
        files.ListFolder(kRefFolder, entries);
        for (const DirEntry& e : entries) out[e.name] = files.Find(JoinPath(kRefFolder, e.name))->bytes;
        return out;
    }
    // The stored folders and files the reading found gone.
    const std::vector<std::pair<std::u16string, bool>>& Missing() const { return document.host.missing; }

    WinShellNamespace shell;
    QuietDocument document;
    UserList& users = document.model.users;
    FolderTree& tree = document.model.tree;
    TrustedPrograms& trusted = document.model.trusted;
    MemoryFileSystem files;
    std::uint32_t masterCode = 0;
};

void MakeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

class QvcExeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(QvcPath().empty()) << "qvc.exe beside win_tests.exe or in its cli folder";
        std::error_code ec;
        fs::remove_all(kRoot, ec);
        ASSERT_TRUE(fs::create_directories(kRoot / L"Data" / L"Sub", ec)) << ec.message();
        fs::create_directories(kRoot / L"Gone", ec);
        MakeFile(kRoot / L"Data" / L"Sub" / L"Notes.txt", "notes");
        MakeFile(kRoot / L"Data" / L"Old.txt", "old");

        // The document, written against the real namespace while every folder and file exists.
        Document doc;
        ASSERT_TRUE(doc.users.AppendUser(u"bob", 1, {}));
        doc.trusted.trustedList = {u"C:\\Tools\\backup.exe"};
        FolderNode* data = doc.tree.FindNode(u"C:\\QvcWineTest\\Data", true);
        FolderNode* sub = doc.tree.FindNode(u"C:\\QvcWineTest\\Data\\Sub", true);
        FolderNode* gone = doc.tree.FindNode(u"C:\\QvcWineTest\\Gone", true);
        ASSERT_TRUE(data && sub && gone);
        data->Item().SetUserAttr(0, AccessReadOnly, 0);
        data->Item().SetPasswordCode(7);
        sub->Item().SetUserAttr(1, 0, VisibilityHidden);
        gone->Item().SetUserAttr(0, 3, 0);
        FolderTree::InsertPos pos;
        ASSERT_TRUE(doc.tree.FindFileInsertPos(*sub, u"Notes.txt", pos));
        FolderNode* notes = doc.tree.InsertFileNode(*sub, pos, u"Notes.txt");
        ASSERT_NE(notes, nullptr);
        notes->Item().SetUserAttr(0, 3, 0);
        ASSERT_TRUE(doc.tree.FindFileInsertPos(*data, u"Old.txt", pos));
        FolderNode* old = doc.tree.InsertFileNode(*data, pos, u"Old.txt");
        ASSERT_NE(old, nullptr);
        old->Item().SetUserAttr(1, 3, 0);
        qva = doc.Write();
        WriteBytes(DocPath(), qva);

        // Gone since the document was saved.
        ASSERT_TRUE(fs::remove(kRoot / L"Gone", ec)) << ec.message();
        ASSERT_TRUE(fs::remove(kRoot / L"Data" / L"Old.txt", ec)) << ec.message();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(kRoot, ec);
        EXPECT_FALSE(fs::exists(kRoot, ec));
    }

    static std::wstring DocPath() { return (kRoot / L"doc.qva").wstring(); }

    // The files the in-process builder makes of `bytes`, and what the reading asked.
    static std::map<std::u16string, std::vector<std::uint8_t>> Reference(
        const std::vector<std::uint8_t>& bytes, std::uint32_t masterCode, Document& doc) {
        doc.masterCode = masterCode;
        doc.Read(bytes);
        EXPECT_TRUE(doc.Build());
        return doc.Built();
    }

    std::vector<std::uint8_t> qva;
};

TEST_F(QvcExeTest, DumpsTheDocumentWithEveryStoredFolder) {
    const QvcRun run = RunQvc({L"dump", DocPath()});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_FALSE(run.out.empty());
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line";
    EXPECT_EQ(run.out.rfind("{\"kind\":\"qva\",\"tag\":\"QVNT\",", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("{\"index\":1,\"name\":\"bob\","), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("{\"name\":\"QvcWineTest\",\"isFile\":false,"), std::string::npos) << run.out;
    // Dumping reads the file only: the folder and the file that are gone are still in it.
    EXPECT_NE(run.out.find("{\"name\":\"Gone\",\"isFile\":false,\"item\":{\"default\":[3,0]"),
              std::string::npos)
        << run.out;
    EXPECT_NE(
        run.out.find("{\"name\":\"Old.txt\",\"isFile\":true,\"item\":{\"default\":[0,0],\"users\":[[1,3,0]]"),
        std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"passwordCode\":7"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"list\":[\"C:\\\\Tools\\\\backup.exe\"]"), std::string::npos) << run.out;
}

TEST_F(QvcExeTest, BuildsTheSameFilesAsTheProgramAndListsWhatIsGone) {
    // A folder with files of an earlier build and of something else.
    fs::create_directories(kOut);
    MakeFile(kOut / L"Default.QVD", "stale");
    MakeFile(kOut / L"alice.QVD", "stale");
    MakeFile(kOut / L"notes.txt", "keep");

    const QvcRun run = RunQvc({L"build", DocPath(), L"--out", kOut.wstring(), L"--master-code", L"16"});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("qvc: skipped missing folder C:\\QvcWineTest\\Gone\n"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("qvc: skipped missing file C:\\QvcWineTest\\Data\\Old.txt\n"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("Notes.txt"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Sub"), std::string::npos) << run.err;

    Document doc;
    const auto expected = Reference(qva, 16, doc);
    // The in-process reading skipped the same two.
    ASSERT_EQ(doc.Missing().size(), 2u);
    EXPECT_TRUE(EqualsNoCase(doc.Missing()[0].first, u"C:\\QvcWineTest\\Gone") ||
                EqualsNoCase(doc.Missing()[1].first, u"C:\\QvcWineTest\\Gone"));
    ASSERT_EQ(expected.size(), 3u);
    ASSERT_TRUE(expected.count(u"Default.QVD") && expected.count(u"bob.QVD") &&
                expected.count(kPasswordListName));

    const auto written = Snapshot(kOut);
    std::map<std::wstring, std::vector<std::uint8_t>> want;
    for (const auto& [name, bytes] : expected) want[std::wstring(W(name))] = bytes;
    want[L"notes.txt"] = {'k', 'e', 'e', 'p'};
    EXPECT_EQ(written, want);  // alice.QVD removed, Default.QVD replaced, no temporary left

    // The rule files say something about the folders that exist and nothing of those that are gone.
    const std::vector<std::uint8_t>& def = expected.at(u"Default.QVD");
    const std::u16string defText(reinterpret_cast<const char16_t*>(def.data()), def.size() / 2);
    EXPECT_NE(defText.find(u"DATA"), std::u16string::npos);
    EXPECT_EQ(defText.find(u"GONE"), std::u16string::npos);
    const std::vector<std::uint8_t>& bob = expected.at(u"bob.QVD");
    const std::u16string bobText(reinterpret_cast<const char16_t*>(bob.data()), bob.size() / 2);
    EXPECT_NE(bobText.find(u"SUB"), std::u16string::npos);
    EXPECT_EQ(bobText.find(u"OLD.TXT"), std::u16string::npos);
    const std::vector<std::uint8_t>& qvp = expected.at(kPasswordListName);
    const std::u16string qvpText(reinterpret_cast<const char16_t*>(qvp.data()), qvp.size() / 2);
    EXPECT_TRUE(qvpText.find(u"C:\\QvcWineTest\\Data") != std::u16string::npos ||
                qvpText.find(u"C:\\QVCWINTEST\\DATA") != std::u16string::npos);

    // The dump of a built file reads it back.
    const QvcRun dump = RunQvc({L"dump", (kOut / L"Quorva.QVP").wstring()});
    EXPECT_EQ(dump.exitCode, 0u) << dump.err;
    EXPECT_NE(dump.out.find("\"masterPasswordCode\":16,\"records\":[{\"code\":7,\"path\":\"C:\\\\"),
              std::string::npos)
        << dump.out;
}

TEST_F(QvcExeTest, FailedBuildsExit1AndLeaveNothing) {
    // The output folder's path names a file.
    const fs::path blocker = kRoot / L"Blocker";
    MakeFile(blocker, "file");
    const auto before = Snapshot(kRoot);
    QvcRun run = RunQvc({L"build", DocPath(), L"--out", blocker.wstring()});
    EXPECT_EQ(run.exitCode, 1u) << run.err;
    EXPECT_NE(run.err.find("output folder"), std::string::npos) << run.err;
    EXPECT_EQ(Snapshot(kRoot), before);

    // A folder below a file.
    run = RunQvc({L"build", DocPath(), L"--out", (blocker / L"Out").wstring()});
    EXPECT_EQ(run.exitCode, 1u) << run.err;
    EXPECT_EQ(Snapshot(kRoot), before);

    // No document.
    run = RunQvc({L"build", (kRoot / L"none.qva").wstring(), L"--out", kOut.wstring()});
    EXPECT_EQ(run.exitCode, 1u) << run.err;
    EXPECT_NE(run.err.find("cannot read the file"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(kOut));

    // A document cut short, over the output of an earlier build: that output stays as it was.
    ASSERT_EQ(RunQvc({L"build", DocPath(), L"--out", kOut.wstring()}).exitCode, 0u);
    const auto built = Snapshot(kOut);
    ASSERT_EQ(built.size(), 3u);
    std::vector<std::uint8_t> cut = qva;
    cut.resize(cut.size() / 2);
    WriteBytes(kRoot / L"cut.qva", cut);
    run = RunQvc({L"build", (kRoot / L"cut.qva").wstring(), L"--out", kOut.wstring()});
    EXPECT_EQ(run.exitCode, 1u) << run.err;
    EXPECT_NE(run.err.find("at byte "), std::string::npos) << run.err;
    EXPECT_EQ(Snapshot(kOut), built);

    // Bad usage is not a failed build.
    run = RunQvc({L"build", DocPath()});
    EXPECT_EQ(run.exitCode, 2u) << run.err;
    EXPECT_NE(run.err.find("usage:"), std::string::npos);
}

TEST_F(QvcExeTest, ABuildThatCannotReplaceALockedFilePutsBackTheEarlierOnes) {
    fs::create_directories(kOut);
    MakeFile(kOut / L"bob.QVD", "b");
    MakeFile(kOut / L"Default.QVD", "d");
    MakeFile(kOut / L"Quorva.QVP", "q");
    const auto before = Snapshot(kOut);
    // Another program holds the password-lock file, the last of the three to be moved into place.
    HANDLE held = CreateFileW((kOut / L"Quorva.QVP").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const QvcRun run = RunQvc({L"build", DocPath(), L"--out", kOut.wstring()});
    CloseHandle(held);
    EXPECT_EQ(run.exitCode, 1u) << run.err;
    EXPECT_NE(run.err.find("Quorva.QVP"), std::string::npos) << run.err;
    EXPECT_EQ(Snapshot(kOut), before);
}

// The review commands as qvc.exe runs them: its usage and help, a dump imported back and compared,
// explain on the document, and check with the special folders of this machine.
TEST_F(QvcExeTest, ReviewCommandsRunWithTheMachinesFolders) {
    QvcRun run = RunQvc({L"--help"});
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_NE(run.out.find("qvc check DOC.qva"), std::string::npos) << run.out;
    run = RunQvc({L"diff", DocPath()});
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_EQ(run.err.rfind("qvc: NEW is required\nusage:\n  qvc diff OLD.qva NEW.qva [--json]\n", 0), 0u)
        << run.err;

    // dump, import, diff: the same document.
    run = RunQvc({L"dump", DocPath()});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    MakeFile(kRoot / L"doc.json", run.out);
    const std::wstring copy = (kRoot / L"copy.qva").wstring();
    run = RunQvc({L"import", (kRoot / L"doc.json").wstring(), L"--out", copy});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(ReadBytes(copy), qva);
    run = RunQvc({L"diff", DocPath(), copy});
    EXPECT_EQ(run.exitCode, 0u) << run.out << run.err;
    EXPECT_EQ(run.out, "");

    run = RunQvc({L"explain", DocPath(), L"--user", L"bob", L"C:\\QvcWineTest\\Data\\Sub\\Notes.txt"});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_NE(run.out.find(
                  "access: no access, from C:\\QvcWineTest\\Data\\Sub\\Notes.txt: the Default entry's value "
                  "no access\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("password lock: C:\\QvcWineTest\\Data\n"), std::string::npos) << run.out;

    // A document that hides this machine's Windows folder for bob is refused by check.
    wchar_t windows[MAX_PATH] = {};
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    Document doc;
    ASSERT_TRUE(doc.users.AppendUser(u"bob", 1, {}));
    FolderNode* node = doc.tree.FindNode(std::u16string(reinterpret_cast<const char16_t*>(windows)), true);
    ASSERT_NE(node, nullptr);
    node->Item().SetUserAttr(1, 0, VisibilityHidden);
    WriteBytes(kRoot / L"hide.qva", doc.Write());
    run = RunQvc({L"check", (kRoot / L"hide.qva").wstring()});
    EXPECT_EQ(run.exitCode, 1u) << run.out << run.err;
    EXPECT_NE(
        run.out.find("error: bob: " + ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(windows))) +
                     " (the Windows folder): hidden: bob's own value [lock-out]\n"),
        std::string::npos)
        << run.out;
    run = RunQvc({L"check", DocPath()});
    EXPECT_EQ(run.exitCode, 0u) << run.out << run.err;
}

}  // namespace
}  // namespace qv
