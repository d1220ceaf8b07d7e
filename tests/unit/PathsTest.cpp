/*
 * Runs path editing, joining and classification over tables of Windows path texts. The editing
 * functions change the string they are given, and those that can make it longer refuse at
 * kMaxPathLength and leave the text as it was. Questions about real files and short names go
 * through interfaces, served here by an in-memory file system and a lookup table, so no test
 * depends on the disk.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <map>

#include "base/Text.h"
#include "platform/MemoryFileSystem.h"

namespace qv {
namespace {

std::string Show(const std::u16string& s) {
    return ToUtf8(s);
}

// One row for the functions that edit a path in place. Only the append and strip tables in
// BackSlashes compare result; in the other tables it is a filler.
struct EditCase {
    const char16_t* in;
    const char16_t* out;
    bool result;  // the function's own result, where it has one
};

TEST(Paths, StripFileName) {
    // The separator before the name stays, so a name can be appended directly. A drive colon also
    // ends the folder part: "C:b.txt" becomes "C:", and a bare name becomes empty.
    const EditCase cases[] = {
        {u"C:\\A\\b.txt", u"C:\\A\\", true},
        {u"C:\\A\\", u"C:\\A\\", true},
        {u"C:\\b.txt", u"C:\\", true},
        {u"C:b.txt", u"C:", true},
        {u"b.txt", u"", true},
        {u"", u"", true},
        {u"C:/A/b", u"C:/A/", true},
        {u"\\\\srv\\sh\\f", u"\\\\srv\\sh\\", true},
    };
    for (const auto& c : cases) {
        std::u16string p = c.in;
        StripFileName(p);
        EXPECT_EQ(p, c.out) << Show(c.in);
    }
}

TEST(Paths, StripFileExt) {
    // Only the last dot of the last component counts: "b.tar.gz" loses ".gz", and the dot in the
    // folder "A.B" is ignored behind either kind of slash. A dot that begins the name is part of
    // it, as in ".profile" and "C:.x", where the name starts after the colon.
    const EditCase cases[] = {
        {u"C:\\A\\b.txt", u"C:\\A\\b", true},
        {u"C:\\A\\b.tar.gz", u"C:\\A\\b.tar", true},
        {u"C:\\A.B\\c", u"C:\\A.B\\c", true},
        {u"C:\\A\\.profile", u"C:\\A\\.profile", true},
        {u"C:.x", u"C:.x", true},
        {u"name.", u"name", true},
        {u"", u"", true},
        {u"C:\\A.B/c", u"C:\\A.B/c", true},
    };
    for (const auto& c : cases) {
        std::u16string p = c.in;
        StripFileExt(p);
        EXPECT_EQ(p, c.out) << Show(c.in);
    }
}

TEST(Paths, BackSlashes) {
    // An empty path stays empty and still reports success; a backslash there would turn "no
    // folder" into the root of the current drive.
    const EditCase append[] = {
        {u"C:\\A", u"C:\\A\\", true},
        {u"C:\\A\\", u"C:\\A\\", true},
        {u"C:/A/", u"C:/A/", true},
        {u"", u"", true},
    };
    for (const auto& c : append) {
        std::u16string p = c.in;
        EXPECT_EQ(AppendBackSlash(p), c.result) << Show(c.in);
        EXPECT_EQ(p, c.out) << Show(c.in);
    }
    // Takes off exactly one separator, even that of a root, so "C:\" becomes "C:" and a doubled
    // one leaves one behind. The result says whether anything was removed.
    const EditCase strip[] = {
        {u"C:\\A\\", u"C:\\A", true},     {u"C:\\A", u"C:\\A", false}, {u"C:\\", u"C:", true},
        {u"C:\\A\\\\", u"C:\\A\\", true}, {u"", u"", false},           {u"C:/A/", u"C:/A", true},
    };
    for (const auto& c : strip) {
        std::u16string p = c.in;
        EXPECT_EQ(StripBackSlash(p), c.result) << Show(c.in);
        EXPECT_EQ(p, c.out) << Show(c.in);
    }
    // Unlike StripBackSlash this one spares roots, because "C:" without its backslash means the
    // current folder of the drive and no longer its root.
    const EditCase remove[] = {
        {u"C:\\A\\", u"C:\\A", true},
        {u"C:\\", u"C:\\", true},
        {u"\\", u"\\", true},
        {u"C:\\A", u"C:\\A", true},
    };
    for (const auto& c : remove) {
        std::u16string p = c.in;
        RemoveBackSlash(p);
        EXPECT_EQ(p, c.out) << Show(c.in);
    }
}

TEST(Paths, MakePath) {
    struct Case {
        const char16_t* folder;
        const char16_t* name;
        const char16_t* ext;
        const char16_t* out;
    };
    // The joints are added only where missing: no second backslash after "C:\A\", no second dot
    // before ".QVA", none at all for an empty extension, and no leading backslash for an empty
    // folder.
    const Case cases[] = {
        {u"C:\\A", u"b", u"", u"C:\\A\\b"},
        {u"C:\\A\\", u"b", u"txt", u"C:\\A\\b.txt"},
        {u"C:\\A", u"b", u".QVA", u"C:\\A\\b.QVA"},
        {u"", u"b", u"x", u"b.x"},
        {u"C:\\", u"Quorva", u"CFG", u"C:\\Quorva.CFG"},
    };
    for (const auto& c : cases) {
        std::u16string out;
        EXPECT_TRUE(MakePath(out, c.folder, c.name, c.ext)) << Show(c.out);
        EXPECT_EQ(out, c.out);
    }
}

TEST(Paths, GrowingOperationsStopAtTheBufferLimit) {
    const std::u16string folder = u"C:\\" + std::u16string(kMaxPathLength - 5, u'a');  // 257 units
    std::u16string out = u"untouched";
    EXPECT_TRUE(MakePath(out, folder, u"b"));  // 257 + "\" + "b" = 259: fits exactly
    EXPECT_EQ(out.size(), kMaxPathLength);
    out = u"untouched";
    // One unit more makes 257 + 1 + 2 = 260, over the limit of 259. The output keeps its former
    // content, so a caller never sees half a path.
    EXPECT_FALSE(MakePath(out, folder, u"bc"));
    EXPECT_EQ(out, u"untouched");

    std::u16string full(kMaxPathLength, u'a');
    EXPECT_FALSE(AppendBackSlash(full));
    EXPECT_EQ(full.size(), kMaxPathLength);
    // 258 units leave room for just the one backslash.
    std::u16string almost(kMaxPathLength - 1, u'a');
    EXPECT_TRUE(AppendBackSlash(almost));
    EXPECT_EQ(almost.size(), kMaxPathLength);
}

TEST(Paths, Classification) {
    struct Case {
        const char16_t* path;
        bool root;
        bool rootOrShare;
        bool network;
    };
    // A drive needs its separator to be a root. A share counts as one only on request, with or
    // without a trailing backslash, but not a folder below it or a server alone. The "\\?\" and
    // "\\.\" prefixes start with two backslashes without being network paths, except for the UNC
    // form.
    const Case cases[] = {
        {u"C:\\", true, true, false},
        {u"c:/", true, true, false},
        {u"C:", false, false, false},
        {u"C:\\A", false, false, false},
        {u"\\\\srv\\share", false, true, true},
        {u"\\\\srv\\share\\", false, true, true},
        {u"\\\\srv\\share\\dir", false, false, true},
        {u"\\\\srv", false, false, true},
        {u"\\\\?\\UNC\\srv\\share\\x", false, false, true},
        {u"\\\\?\\C:\\", false, false, false},
        {u"\\\\.\\PhysicalDrive0", false, false, false},
        {u"\\A", false, false, false},
        {u"", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Show(c.path));
        EXPECT_EQ(IsRootFolder(c.path), c.root);
        EXPECT_EQ(IsRootFolder(c.path, true), c.rootOrShare);
        EXPECT_EQ(IsNetworkFolder(c.path), c.network);
    }
    EXPECT_TRUE(IsSep(u'\\'));
    EXPECT_TRUE(IsSep(u'/'));
    EXPECT_FALSE(IsSep(u':'));
}

TEST(Paths, ExistenceGoesThroughTheFileSystem) {
    MemoryFileSystem fs;
    // Adding the file also makes its folder exist, which the folder checks below build on. Lookups
    // ignore case, and a file is never reported as a folder or the reverse.
    fs.AddFile(u"C:\\A\\b.txt", {});
    EXPECT_TRUE(FileExists(fs, u"c:\\a\\B.TXT"));
    EXPECT_FALSE(FileExists(fs, u"C:\\A"));
    EXPECT_TRUE(FolderExists(fs, u"C:\\A"));
    EXPECT_FALSE(FolderExists(fs, u"C:\\A\\b.txt"));
    EXPECT_FALSE(FileExists(fs, u"C:\\A\\c.txt"));
}

// Answers from a table by exact text. A path that is not listed returns false and leaves shortPath
// alone.
class TableShortPaths : public IShortPaths {
public:
    std::map<std::u16string, std::u16string> table;
    bool GetShortPath(const std::u16string& longPath, std::u16string& shortPath) override {
        const auto it = table.find(longPath);
        if (it == table.end()) return false;
        shortPath = it->second;
        return true;
    }
};

TEST(Paths, ConvertToShortPath) {
    TableShortPaths lookup;
    lookup.table[u"C:\\Program Files\\Quorvane"] = u"C:\\PROGRA~1\\QUORVANE";
    std::u16string p = u"C:\\Program Files\\Quorvane";
    EXPECT_TRUE(ConvertToShortPath(lookup, p));
    EXPECT_EQ(p, u"C:\\PROGRA~1\\QUORVANE");

    std::u16string missing = u"C:\\Nowhere";
    EXPECT_FALSE(ConvertToShortPath(lookup, missing));
    EXPECT_EQ(missing, u"C:\\Nowhere");

    // The table does know this path, so the refusal comes from the size limit alone, and the long
    // form has to survive it.
    std::u16string small = u"C:\\Program Files\\Quorvane";
    EXPECT_FALSE(ConvertToShortPath(lookup, small, 10));  // 20 units + terminator do not fit in 10
    EXPECT_EQ(small, u"C:\\Program Files\\Quorvane");
}

}  // namespace
}  // namespace qv
