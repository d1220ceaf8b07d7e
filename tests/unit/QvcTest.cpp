// qvc run in-process: dumps of each kind, usage and malformed-file errors, and building rule files
// from a document against host folders mounted as drives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

#include "cli/Qvc.h"
#include "document/PasswordList.h"
#include "document/QvaFile.h"
#include "platform/Paths.h"
#include "support/QvcFixture.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// Runs the qvc commands inside the test process and checks exit codes, both output streams and the
// files left on disk. The dump tests build their input with the fixture's writer or rule-file
// builder, or write it by hand, and compare the JSON. The build tests save a document, give it a
// host folder in place of a drive where one is needed and look into the output folder, mainly to
// see that a failed build leaves it as it was and that no temporary file remains. Run() starts
// each command with empty streams, so a check sees the last command only.
TEST_F(QvcTest, DumpsAnEmptyRuleFile) {
    ASSERT_TRUE(builder.BuildRuleFiles());
    const std::string path = Put("Default.QVD", File(u"Default.QVD")->bytes);
    EXPECT_EQ(Run({"dump", path}), 0);
    EXPECT_EQ(
        out.str(),
        "{\"kind\":\"qvd\",\"magic\":2147487744,\"version\":2050,\"lengths\":{\"tree\":0,\"filters\":0,"
        "\"trusted\":0,\"listing\":0},\"endOffset\":30,\"permissions\":[0,0,0,0,0,0,0,0,0,0],\"tree\":null,"
        "\"filters\":[],\"trusted\":null,\"listing\":[],\"endMarker\":5530}\n");
    EXPECT_EQ(err.str(), "");
}

// A rule file of no bytes is valid input and is reported as empty, not as damaged. The extension
// is compared without regard to case, and so is the value of --as, which is needed for .bin since
// that extension names no kind.
TEST_F(QvcTest, DumpsAZeroByteRuleFileAndChoosesTheKindByExtensionOrOption) {
    const std::string path = Put("bob.qVd", {});
    EXPECT_EQ(Run({"dump", path}), 0);
    EXPECT_EQ(out.str(), "{\"kind\":\"qvd\",\"empty\":true}\n");
    const std::string other = Put("bob.bin", {});
    EXPECT_EQ(Run({"dump", other, "--as", "QVD"}), 0);
    EXPECT_EQ(out.str(), "{\"kind\":\"qvd\",\"empty\":true}\n");
}

TEST_F(QvcTest, DumpsARuleFileWithEverySection) {
    // Access 2 and visibility 2 on one folder are enough to produce a tree as well as a listing.
    // The drive above it has no values set and is expected with access 1 and flags 1.
    Node(u"C:\\Data").Item().SetUserAttr(0, 2, 2);
    trusted.trustedList = {u"tool"};
    AddFilter(u"F", {u"", u"*.exe;*.bat"}, 3);
    ASSERT_TRUE(builder.BuildRuleFiles());
    EXPECT_EQ(Run({"dump", Put("Default.QVD", File(u"Default.QVD")->bytes)}), 0);
    const std::string json = out.str();
    EXPECT_NE(
        json.find(
            "\"tree\":{\"mixed\":0,\"access\":1,\"inheritedVisibility\":1,\"entries\":[{\"shortName\":null,"
            "\"name\":\"C:\",\"access\":1,\"flags\":1,\"level\":{\"mixed\":1,\"access\":1,"
            "\"inheritedVisibility\":1,\"entries\":[{\"shortName\":null,\"name\":\"DATA\",\"access\":2,"
            "\"flags\":2,\"level\":null}]}}]}"),
        std::string::npos)
        << json;
    // The text "*.exe;*.bat" is split at the semicolon and put in capitals, as are the folder and
    // program names of a rule file.
    EXPECT_NE(
        json.find(
            "\"filters\":[{\"exceptModules\":[],\"applyModules\":[],\"exceptFolders\":[],"
            "\"applyFolders\":[],\"exceptFiles\":[],\"applyFiles\":[\"*.EXE\",\"*.BAT\"],\"access\":3}]"),
        std::string::npos)
        << json;
    EXPECT_NE(json.find("\"trusted\":{\"option\":0,\"list\":[\"TOOL\"]},\"listing\":[\"C:\\\\DATA\"],"
                        "\"endMarker\":5530}"),
              std::string::npos)
        << json;
}

TEST_F(QvcTest, DumpsThePasswordList) {
    buildHost.masterCode = 16;
    Node(u"C:\\Data").Item().SetPasswordCode(3);
    ASSERT_TRUE(builder.BuildRuleFiles());
    EXPECT_EQ(Run({"dump", Put("Quorva.QVP", File(u"Quorva.QVP")->bytes)}), 0);
    // The password list keeps the path as the document spells it, C:\Data, while a rule file would
    // hold it in capitals.
    EXPECT_EQ(
        out.str(),
        "{\"kind\":\"qvp\",\"header\":\"5156500014000000100000000100000000000000\",\"masterPasswordCode\":16,"
        "\"records\":[{\"code\":3,\"path\":\"C:\\\\Data\"}]}\n");
}

TEST_F(QvcTest, DumpsADocument) {
    users.AppendUser(std::u16string(u"x") + char16_t(0xD800) + u"\u00e9\"", 1, {});
    Node(u"C:\\Data").Item().SetUserAttr(1, 3, 0);
    blockA.Assign({0xAB});
    EXPECT_EQ(Run({"dump", Put("doc.QVA", Write())}), 0);
    const std::string json = out.str();
    EXPECT_EQ(
        json.rfind(
            "{\"kind\":\"qva\",\"tag\":\"QVNT\",\"version\":1537,\"legacy\":false,\"headerBlock\":\"\","
            "\"users\":[{\"index\":0,\"name\":\"Default\",\"permissions\":[0,0,0,0,0,0,0,0,0,0]},"
            "{\"index\":1,\"name\":\"x\\ud800\xc3\xa9\\\"\",\"permissions\":[0,0,0,0,0,0,0,0,0,0]}],"
            "\"blockA\":\"ab\",\"trusted\":{\"kind\":1},\"extraBlock\":\"\",\"tree\":{\"name\":\"\","
            "\"isFile\":false,\"item\":{\"default\":[0,0],\"users\":[],\"reserved\":\"\",\"passwordCode\":0,"
            "\"lockBlock\":\"0000000000000000\"},\"children\":[{\"name\":\"C:\"",
            0),
        0u)
        << json;
    // The triple is the user's number, the access and the visibility.
    EXPECT_NE(
        json.find("{\"name\":\"Data\",\"isFile\":false,\"item\":{\"default\":[0,0],\"users\":[[1,3,0]]"),
        std::string::npos);
    EXPECT_NE(json.find("\"filters\":[],\"blockB\":\"\"}\n"), std::string::npos);
}

TEST_F(QvcTest, DumpsAnOldDocumentWithoutTheFieldsItLacks) {
    MemFile mem;
    ArchiveWriter w(mem);
    w.String(u"QVNT");
    // The version is stored as two bytes, the higher one first: 4 * 256 + 1 = 1025. The order of
    // these writes is the layout the reader expects, so none may be moved.
    w.Byte(4);
    w.Byte(1);  // 1025
    w.Word(0);
    w.Dword(9);  // root password code
    w.Int32(0);
    w.String(u":");
    EXPECT_EQ(Run({"dump", Put("old.qva", mem.Bytes())}), 0);
    // Keys for parts that this version does not hold, such as the blocks and the permissions, are
    // left out instead of being printed as empty.
    EXPECT_EQ(out.str(),
              "{\"kind\":\"qva\",\"tag\":\"QVNT\",\"version\":1025,\"legacy\":false,\"users\":[{\"index\":0,"
              "\"name\":\"Default\"}],\"rootPasswordCode\":9,\"trusted\":{\"kind\":0},\"tree\":null}\n");
}

TEST_F(QvcTest, BadUsageExits2) {
    const std::string file = Put("a.qva", Write());
    // Among the cases are an extension that names no kind without --as, a drive mapping without
    // its colon, and master codes that are negative or above the 32-bit maximum of 4294967295.
    // None of them may end with 1, which is the code for a failed command.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {},
             {"frob"},
             {"dump"},
             {"dump", file, file},
             {"dump", file, "--as"},
             {"dump", file, "--as", "txt"},
             {"dump", Put("a.txt", {})},
             {"dump", file, "--bogus"},
             {"build", file},
             {"build", "--out", dir.string()},
             {"build", file, "--out", dir.string(), "--map", "C=x"},
             {"build", file, "--out", dir.string(), "--master-code", "-1"},
             {"build", file, "--out", dir.string(), "--master-code", "99999999999"}}) {
        EXPECT_EQ(Run(args), 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(err.str().find("usage:"), std::string::npos);
    }
    // Help that was asked for is a success and goes to out; the same usage text after a mistake
    // goes to err.
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out.str().find("qvc dump FILE [--as qva|qvd|qvp]"), std::string::npos);
}

TEST_F(QvcTest, EachCommandHasItsHelpAndItsUsageAfterAnError) {
    // The two strings are the beginnings expected on each stream. An empty one means that the
    // stream must stay empty, which the last two checks of the loop enforce, since comparing an
    // empty prefix would always succeed.
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string out, err;  // what each stream begins with
    };
    const std::string dumpUsage = "usage:\n  qvc dump FILE [--as qva|qvd|qvp]\n";
    const std::string buildUsage =
        "usage:\n  qvc build DOC.qva --out DIR [--map X:=HOSTDIR]... [--master-code N]\n";
    for (const Case& c : std::vector<Case>{
             {{"dump", "--help"}, 0, dumpUsage, ""},
             {{"build", "-h"}, 0, buildUsage, ""},
             {{"help"}, 0, "usage:\n  qvc dump", ""},
             {{"frob"}, 2, "", "qvc: unknown command frob\nusage:\n  qvc dump"},
             {{"dump"}, 2, "", "qvc: FILE is required\n" + dumpUsage},
             {{"build", "a.qva"}, 2, "", "qvc: --out is required\n" + buildUsage},
             {{"dump", "a.qva", "--as", "txt"}, 2, "", "qvc: --as: txt not in {qva,qvd,qvp}\n" + dumpUsage},
         }) {
        EXPECT_EQ(Run(c.args), c.exit) << c.args[0];
        EXPECT_EQ(out.str().substr(0, c.out.size()), c.out) << c.args[0];
        EXPECT_EQ(err.str().substr(0, c.err.size()), c.err) << c.args[0];
        EXPECT_TRUE(!c.out.empty() || out.str().empty()) << out.str();
        EXPECT_TRUE(!c.err.empty() || err.str().empty()) << err.str();
    }
}

TEST_F(QvcTest, MalformedFileExits1WithOneLineAndTheOffset) {
    std::vector<std::uint8_t> doc = Write();
    doc.resize(doc.size() - 2);
    EXPECT_EQ(Run({"dump", Put("cut.qva", doc)}), 1);
    EXPECT_EQ(out.str(), "");
    const std::string e = err.str();
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1);
    // The offset is where the item that no longer fits begins, not where the file ends. Its last
    // two bytes are gone and two are left, so it starts two bytes before the new end.
    EXPECT_NE(e.find("at byte " + std::to_string(doc.size() - 2)), std::string::npos) << e;

    // Four bytes that are no valid magic number are rejected at once, at offset 0. The missing
    // file after it also ends with 1, where diff would end with 2.
    EXPECT_EQ(Run({"dump", Put("bad.qvd", {1, 2, 3, 4})}), 1);
    EXPECT_NE(err.str().find("(bad magic) at byte 0"), std::string::npos) << err.str();
    EXPECT_EQ(Run({"dump", (dir / "none.qvp").string()}), 1);
}

TEST_F(QvcTest, BuildWritesTheSameBytesAsTheProgram) {
    // This folder is added to the fixture's namespace but not created on the host, so the build
    // has to skip its rule with a message and still succeed.
    ns.AddFolder(u"C:\\Gone");
    Node(u"C:\\Data").Item().SetUserAttr(0, 0, VisibilityHidden);
    Node(u"C:\\Gone").Item().SetUserAttr(0, 3, 0);
    users.AppendUser(u"bob", 1, {});
    const std::string doc = Put("doc.qva", Write());
    fs::create_directories(dir / "hostC" / "Data" / "Private");
    const fs::path outDir = dir / "out";
    fs::create_directories(outDir);
    // A rule file without a user in the document has to disappear, while a file of another kind
    // has to stay.
    Put("out/old.QVD", {1});
    Put("out/notes.txt", {1});

    // The drive letter is given in lower case and the master code in hexadecimal; 0x10 must arrive
    // as 16.
    ASSERT_EQ(Run({"build", doc, "--out", outDir.string(), "--map", "c:=" + (dir / "hostC").string(),
                   "--master-code", "0x10"}),
              0)
        << err.str();
    EXPECT_NE(err.str().find("skipped missing folder C:\\Gone"), std::string::npos) << err.str();

    // Counted in 16-bit units: a header of 30, a tree of 28 and a listing of 14. The end marker
    // 5530 therefore stands at unit 30 + 28 + 14 = 72, the last number here.
    std::vector<std::uint16_t> units = {0x1000, 0x8000, 2050, 0, 28, 0, 0, 14, 0, 72};
    units.resize(30, 0);
    for (std::uint16_t u : std::initializer_list<std::uint16_t>{
             0, 1, 1, 0, 2, 'C', ':', 0, 1, 1, 15, 1, 1, 1, 0, 4, 'D', 'A', 'T', 'A', 0, 1, 3, 0, 0, 0, 0, 0})
        units.push_back(u);
    for (char16_t c : std::u16string(u"C:\\DATA")) units.push_back(c);
    for (std::uint16_t u : std::initializer_list<std::uint16_t>{0, 'C', ':', '\\', 0, 0, 0, 5530})
        units.push_back(u);
    // Each unit is written with its low byte first, whatever the byte order of the machine that
    // runs the test.
    std::vector<std::uint8_t> expected;
    for (std::uint16_t u : units) {
        expected.push_back(static_cast<std::uint8_t>(u));
        expected.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    EXPECT_EQ(Get(outDir / "Default.QVD"), expected);
    EXPECT_TRUE(fs::exists(outDir / "bob.QVD"));
    // Nothing is set for bob, so his file exists but holds no bytes.
    EXPECT_EQ(fs::file_size(outDir / "bob.QVD"), 0u);
    QVP_DATA qvpHeader;
    qvpHeader.SetMasterPasswordCode(0x10);
    std::vector<std::uint8_t> qvp(qvpHeader.bytes.begin(), qvpHeader.bytes.end());
    // No folder has a password lock, so the header is followed by six zero bytes and no record.
    qvp.insert(qvp.end(), 6, 0);
    EXPECT_EQ(Get(outDir / "Quorva.QVP"), qvp);
    EXPECT_FALSE(fs::exists(outDir / "old.QVD"));
    EXPECT_TRUE(fs::exists(outDir / "notes.txt"));
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(outDir)) ++count;
    // Default.QVD, bob.QVD, Quorva.QVP and notes.txt.
    EXPECT_EQ(count, 4u);  // no temporary left
}

TEST_F(QvcTest, FailedBuildLeavesNoOutput) {
    // The user's name becomes a file name, and a colon cannot be part of one on Windows. The
    // message has to name the user.
    users.AppendUser(u"a:b", 1, {});
    users.FindUser(1)->restrictions.SetFlag(PermGroupCommon, 1, PermRestricted);
    const std::string doc = Put("doc.qva", Write());
    const fs::path outDir = dir / "out";
    EXPECT_EQ(Run({"build", doc, "--out", outDir.string()}), 1);
    EXPECT_NE(err.str().find("a:b"), std::string::npos) << err.str();
    // The output folder did not exist before, so a refused build must not leave it behind, not
    // even empty.
    EXPECT_FALSE(fs::exists(outDir));

    std::vector<std::uint8_t> cut = Write();
    cut.resize(10);
    EXPECT_EQ(Run({"build", Put("cut.qva", cut), "--out", outDir.string()}), 1);
    EXPECT_FALSE(fs::exists(outDir));
}

TEST_F(QvcTest, BuildThatCannotReplaceEveryFileRestoresTheEarlierOnes) {
    users.AppendUser(u"bob", 1, {});
    const std::string doc = Put("doc.qva", Write());
    const fs::path outDir = dir / "out";
    // One-byte contents make it easy to tell the earlier files from anything the build writes.
    Put("out/bob.QVD", {'b'});
    Put("out/Default.QVD", {'d'});
    Put("out/old.QVD", {'o'});
    // Where the password-lock file goes there is a folder: it is not replaced, and the rule files
    // written before it must not stay replaced either.
    fs::create_directories(outDir / "Quorva.QVP" / "inside");

    EXPECT_EQ(Run({"build", doc, "--out", outDir.string()}), 1);
    EXPECT_NE(err.str().find("Quorva.QVP"), std::string::npos) << err.str();
    EXPECT_EQ(Get(outDir / "bob.QVD"), std::vector<std::uint8_t>{'b'});
    EXPECT_EQ(Get(outDir / "Default.QVD"), std::vector<std::uint8_t>{'d'});
    // A build that succeeds would delete this file, because no user is called old. After a failure
    // it has to be there again as well.
    EXPECT_EQ(Get(outDir / "old.QVD"), std::vector<std::uint8_t>{'o'});
    EXPECT_TRUE(fs::is_directory(outDir / "Quorva.QVP" / "inside"));
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(outDir)) ++count;
    // The three rule files and the folder that stood in the way.
    EXPECT_EQ(count, 4u);  // no temporary or saved copy left
}

TEST_F(QvcTest, UserNameTooLongForTheOutputFolderRefusesTheBuild) {
    // The program refuses a user whose rule file's temporary path would be longer than the
    // longest path in the working folder; qvc's working folder is the output folder.
    fs::create_directories(dir / "hostC");
    const fs::path outDir = dir / std::string(150, 'o');
    // std::size counts the terminating zero, so the backslash and extension give 6, not 5. The
    // longest name that fits is therefore the limit minus the extra, the folder's length and 6,
    // plus 1; adding 2 makes the name exactly one character too long.
    const std::u16string name(
        kMaxPathLength - kTempNameExtra - outDir.u16string().size() - std::size(u"\\.QVD") + 2, u'n');
    users.AppendUser(name, 1, {});
    const std::string doc = Put("doc.qva", Write());
    EXPECT_EQ(Run({"build", doc, "--out", outDir.string(), "--map", "c:=" + (dir / "hostC").string()}), 1);
    EXPECT_NE(err.str().find(ToUtf8(name)), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(outDir));

    // One character less fits.
    users.FindUser(1)->name.pop_back();
    const std::string fits = Put("fits.qva", Write());
    EXPECT_EQ(Run({"build", fits, "--out", outDir.string(), "--map", "c:=" + (dir / "hostC").string()}), 0)
        << err.str();
    // All characters of the name are the same, so dropping the first one gives the same text as
    // the pop_back() above.
    EXPECT_TRUE(fs::exists(outDir / (ToUtf8(name.substr(1)) + ".QVD")));
}

TEST_F(QvcTest, HostNameThatIsNotUtf8IsAnErrorWithExit1) {
    Node(u"C:\\Data").Item().SetUserAttr(0, 3, 0);
    const std::string doc = Put("doc.qva", Write());
    fs::create_directories(dir / "hostC" / "Data");
    // The byte 0xFF does not occur in UTF-8, so this host name cannot be converted. The build has
    // to stop with a message instead of leaving the folder out.
    fs::create_directories(dir / "hostC" / std::string("bad\xff"));
    const fs::path outDir = dir / "out";
    EXPECT_EQ(Run({"build", doc, "--out", outDir.string(), "--map", "c:=" + (dir / "hostC").string()}), 1);
    EXPECT_NE(err.str().find("not valid UTF-8"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(outDir));
}

TEST_F(QvcTest, FilesPlantedBesideTheTargetsAreNotWrittenThrough) {
    const std::string doc = Put("doc.qva", Write());
    fs::create_directories(dir / "hostC");
    const fs::path outDir = dir / "out";
    fs::create_directories(outDir);
    Put("out/Default.QVD", {1, 2});
    // Links under the names a fixed scheme would use, pointing at a file of someone else.
    const std::string victim = Put("victim", {7});
    // If the build opened one of these names for writing, the system would follow the link and
    // change the victim file. It therefore has to choose other names and leave the links in place.
    for (const char* name : {"Default.QVD.qvc-tmp", "Default.QVD.qvc-old", "Quorva.QVP.qvc-tmp"})
        fs::create_symlink(victim, outDir / name);
    ASSERT_EQ(Run({"build", doc, "--out", outDir.string(), "--map", "c:=" + (dir / "hostC").string()}), 0)
        << err.str();
    EXPECT_EQ(Get(victim), std::vector<std::uint8_t>{7});
    // A rule file without restrictions has 30 header units and the end marker, 31 units of two
    // bytes. The size also shows that the earlier two-byte file was replaced.
    EXPECT_EQ(fs::file_size(outDir / "Default.QVD"), 62u);
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(outDir)) ++count;
    EXPECT_EQ(count, 5u);  // the two files and the three links, no temporary or saved copy
}

TEST_F(QvcTest, AnAllocationFailureIsAnErrorWithExit1AndLeavesNoOutput) {
    Node(u"C:\\Data").Item().SetUserAttr(0, 3, 0);
    const std::string doc = Put("doc.qva", Write());
    const fs::path outDir = dir / "out";
    // The memory runs out while the build reads the document's folders.
    cli::QvcPlatform platform;
    int created = 0;
    // The factory throws as soon as the build asks for the real namespace, which makes the failure
    // happen at a known point without using up memory.
    platform.realNamespace = [&created]() -> std::unique_ptr<IShellNamespace> {
        ++created;
        throw std::bad_alloc();
    };
    // This test calls RunQvc() directly to pass its own platform, so the stream has to be cleared
    // by hand.
    err.str("");
    EXPECT_EQ(cli::RunQvc({"build", doc, "--out", outDir.string()}, out, err, platform), 1);
    // Without this check another early error could also end with 1 and the handling of bad_alloc
    // would go untested.
    EXPECT_EQ(created, 1) << "the failure was forced";
    EXPECT_EQ(err.str(), "qvc: out of memory\n");
    EXPECT_FALSE(fs::exists(outDir));
}

TEST_F(QvcTest, FileAboveTheSizeLimitIsRefusedBeforeItIsRead) {
    const fs::path big = dir / "big.qva";
    std::ofstream(big, std::ios::binary).close();
    // One byte above the limit is the smallest size that must be refused. The message has to be
    // about the size, not about the zeros that a reader would find.
    fs::resize_file(big, kMaxQvaFileBytes + 1);  // sparse: nothing is written
    for (const std::vector<std::string>& args : {std::vector<std::string>{"dump", big.string()},
                                                 {"build", big.string(), "--out", (dir / "out").string()}}) {
        EXPECT_EQ(Run(args), 1) << args[0];
        EXPECT_NE(err.str().find("larger than 64 MB"), std::string::npos) << err.str();
    }
    // The build case must fail before it creates its output folder.
    EXPECT_FALSE(fs::exists(dir / "out"));
}

}  // namespace
}  // namespace qv::test
