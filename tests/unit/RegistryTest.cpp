/*
 * Tests MemoryRegistry by itself and then RegKey working on top of it. The MemoryRegistry tests
 * create keys and values, then look them up in another case, delete them or turn writes off. The
 * RegKey test writes through the key and plants malformed values directly in the registry, then
 * checks which reads are refused. Each test has its own registry, so no state passes between them.
 */
#include "platform/MemoryRegistry.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

constexpr RegRoot kCu = RegRoot::CurrentUser;

TEST(MemoryRegistry, KeysAndValuesIgnoreAsciiCaseAndKeepTheirSpelling) {
    MemoryRegistry reg;
    ASSERT_TRUE(reg.CreateKey(kCu, u"Software\\Tessmark\\Quorvane"));
    EXPECT_TRUE(reg.KeyExists(kCu, u"SOFTWARE\\tessmark\\QUORVANE"));
    EXPECT_FALSE(reg.KeyExists(RegRoot::LocalMachine, u"Software\\Tessmark"));
    ASSERT_TRUE(reg.SetValue(kCu, u"software\\tessmark", MakeDwordValue(u"Count", 1)));
    // Finds the value made above despite the other case and replaces its data, 1 becoming 2, while
    // the name stays "Count".
    ASSERT_TRUE(reg.SetValue(kCu, u"software\\tessmark", MakeDwordValue(u"COUNT", 2)));
    std::vector<RegValue> values;
    ASSERT_TRUE(reg.ListValues(kCu, u"Software\\Tessmark", values));
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], MakeDwordValue(u"Count", 2));
    std::vector<std::u16string> names;
    // Lists bare names, not full paths, in the spelling used at creation.
    ASSERT_TRUE(reg.ListSubKeys(kCu, u"Software\\Tessmark", names));
    EXPECT_EQ(names, std::vector<std::u16string>{u"Quorvane"});
}

TEST(MemoryRegistry, DeleteTreeRemovesEverythingBelowAndAcceptsAMissingKey) {
    MemoryRegistry reg;
    ASSERT_TRUE(reg.CreateKey(kCu, u"A\\B\\C"));
    ASSERT_TRUE(reg.SetValue(kCu, u"A\\B\\C", MakeDwordValue(u"x", 1)));
    EXPECT_TRUE(reg.DeleteTree(kCu, u"a\\b"));
    EXPECT_FALSE(reg.KeyExists(kCu, u"A\\B"));
    EXPECT_TRUE(reg.KeyExists(kCu, u"A"));
    // Deleting a key that is already gone counts as success, but an empty path, which means the
    // root itself, is refused.
    EXPECT_TRUE(reg.DeleteTree(kCu, u"A\\B"));
    EXPECT_FALSE(reg.DeleteTree(kCu, u""));
}

TEST(MemoryRegistry, ReadOnlyRegistryRefusesEveryWriteAndChangesNothing) {
    MemoryRegistry reg;
    ASSERT_TRUE(reg.CreateKey(kCu, u"A"));
    ASSERT_TRUE(reg.SetValue(kCu, u"A", MakeDwordValue(u"x", 1)));
    const MemoryRegistry::Key before = *reg.Find(kCu, u"");
    // Must follow the setup, since a count of 0 refuses the very next write.
    reg.FailWritesAfter(0);
    EXPECT_FALSE(reg.CreateKey(kCu, u"A\\B"));
    EXPECT_FALSE(reg.SetValue(kCu, u"A", MakeDwordValue(u"x", 2)));
    EXPECT_FALSE(reg.DeleteValue(kCu, u"A", u"x"));
    EXPECT_FALSE(reg.DeleteTree(kCu, u"A"));
    // The empty path finds the root key, so this compares everything below it with the copy taken
    // before.
    EXPECT_EQ(*reg.Find(kCu, u""), before);
}

TEST(RegKey, ReadersCheckTypeAndSize) {
    MemoryRegistry reg;
    RegKey key(reg, kCu, u"Software\\Tessmark\\Quorvane\\Settings");
    EXPECT_FALSE(key.WriteString(u"ActiveQVA", u"x")) << "a key that is not open is not written";
    // The registry is still empty here, so Open(true) has to create the whole path.
    ASSERT_TRUE(key.Open(true));
    ASSERT_TRUE(key.WriteString(u"Text", u"C:\\a.qva"));
    ASSERT_TRUE(key.WriteDword(u"Number", 7));
    ASSERT_TRUE(key.WriteBinary(u"Blob", {1, 2, 3}));
    // Goes around the typed writers to store data they would not produce: three bytes are one and
    // a half UTF-16 units, and a dword needs four bytes, not two.
    ASSERT_TRUE(reg.SetValue(kCu, key.Path(), RegValue{u"Odd", RegSz, {0x41, 0x00, 0x42}}));
    ASSERT_TRUE(reg.SetValue(kCu, key.Path(), RegValue{u"Short", RegDword, {1, 2}}));

    std::u16string text = u"kept";
    std::uint32_t number = 99;
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(key.ReadString(u"Text", text, 260));
    EXPECT_EQ(text, u"C:\\a.qva");
    text = u"kept";
    // The stored text has 8 characters against a limit of 5; it is refused whole rather than cut
    // short.
    EXPECT_FALSE(key.ReadString(u"Text", text, 5)) << "longer than the caller's buffer";
    EXPECT_FALSE(key.ReadString(u"Number", text, 260));
    EXPECT_FALSE(key.ReadString(u"Odd", text, 260));
    EXPECT_FALSE(key.ReadString(u"Missing", text, 260));
    // Covers the four failed reads above, none of which may change the output.
    EXPECT_EQ(text, u"kept");
    EXPECT_TRUE(key.ReadDword(u"Number", number));
    EXPECT_EQ(number, 7u);
    number = 99;
    EXPECT_FALSE(key.ReadDword(u"Short", number));
    EXPECT_FALSE(key.ReadDword(u"Text", number));
    EXPECT_EQ(number, 99u);
    // A limit equal to the stored size of 3 is accepted; 2 is too small.
    EXPECT_TRUE(key.ReadBinary(u"Blob", bytes, 3));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(key.ReadBinary(u"Blob", bytes, 2));
}

}  // namespace
}  // namespace qv
