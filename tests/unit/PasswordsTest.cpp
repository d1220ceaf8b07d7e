#include "platform/Passwords.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/MemoryRegistry.h"

namespace qv {
namespace {

constexpr RegRoot kLm = RegRoot::LocalMachine;

TEST(EncodeNew, EmptyMeansNoPasswordAndEveryOtherPasswordHasACode) {
    const std::uint16_t p = kDefaultPasswordParameter;
    EXPECT_EQ(DlgPW::Encode_New(u"", p, p), 0u);
    std::set<std::uint32_t> codes;
    const char16_t* samples[] = {u"a", u"A", u"secret", u"secreT", u"Zoë", u"\U0001F600", u"ab", u"ba"};
    for (const char16_t* s : samples) {
        const std::uint32_t code = DlgPW::Encode_New(s, p, p);
        EXPECT_NE(code, 0u);
        EXPECT_EQ(code, DlgPW::Encode_New(s, p, p)) << "the driver must get the same code every time";
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), std::size(samples)) << "different passwords, different codes";
    EXPECT_NE(DlgPW::Encode_New(u"secret", p, p), DlgPW::Encode_New(u"secret", p + 1, p + 1));
}

class ScriptedPasswordDialog : public IMasterPasswordDialog {
public:
    bool ok = true;
    std::u16string oldPw, newPw, confirm;
    bool askedOld = false;
    bool Ask(bool askOld, std::u16string& o, std::u16string& n, std::u16string& c) override {
        askedOld = askOld;
        o = oldPw;
        n = newPw;
        c = confirm;
        return ok;
    }
};

struct MasterPasswordFixture : ::testing::Test {
    MemoryRegistry reg;
    MasterPassword master{reg, kLm, std::u16string(kSecurityKey)};
    ScriptedPasswordDialog dialog;

    void SetTo(const char16_t* pw) {
        dialog = {};
        dialog.oldPw = u"";
        dialog.newPw = dialog.confirm = pw;
        if (master.ReadAdminPW() != 0) dialog.oldPw = current;
        ASSERT_EQ(master.ChangeAdminPW(dialog), MasterPassword::ChangeResult::Changed);
        current = pw;
    }
    std::u16string current;
};

TEST_F(MasterPasswordFixture, OnlyTheCodeIsKept) {
    EXPECT_EQ(master.ReadAdminPW(), 0u);
    SetTo(u"Tr0ub4dor");
    EXPECT_FALSE(dialog.askedOld);
    EXPECT_EQ(master.ReadAdminPW(), master.Encode(u"Tr0ub4dor"));
    EXPECT_TRUE(master.Matches(u"Tr0ub4dor"));
    EXPECT_FALSE(master.Matches(u"tr0ub4dor"));
    std::vector<RegValue> values;
    ASSERT_TRUE(reg.ListValues(kLm, kSecurityKey, values));
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].type, RegDword);
    EXPECT_TRUE(reg.IsPrivateKey(kLm, kSecurityKey)) << "the key is private to administrators";
}

TEST_F(MasterPasswordFixture, AnExistingKeyIsMadePrivateWhenTheCodeIsWritten) {
    ASSERT_TRUE(reg.CreateKey(kLm, kSecurityKey));
    ASSERT_FALSE(reg.IsPrivateKey(kLm, kSecurityKey));
    SetTo(u"secret");
    EXPECT_TRUE(reg.IsPrivateKey(kLm, kSecurityKey));
}

TEST_F(MasterPasswordFixture, ChangeChecksTheOldPasswordAndTheConfirmation) {
    SetTo(u"first");
    const std::uint32_t code = master.ReadAdminPW();
    struct Case {
        const char* name;
        bool ok;
        const char16_t* oldPw;
        const char16_t* newPw;
        const char16_t* confirm;
        MasterPassword::ChangeResult result;
    };
    const Case cases[] = {
        {"cancelled", false, u"first", u"second", u"second", MasterPassword::ChangeResult::Cancelled},
        {"wrong old password", true, u"First", u"second", u"second",
         MasterPassword::ChangeResult::WrongOldPassword},
        {"confirmation differs", true, u"first", u"second", u"secomd",
         MasterPassword::ChangeResult::Mismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.ok = c.ok;
        dialog.oldPw = c.oldPw;
        dialog.newPw = c.newPw;
        dialog.confirm = c.confirm;
        EXPECT_EQ(master.ChangeAdminPW(dialog), c.result);
        EXPECT_TRUE(dialog.askedOld);
        EXPECT_EQ(master.ReadAdminPW(), code);
    }
    reg.FailWritesAfter(0);
    dialog = {};
    dialog.oldPw = u"first";
    dialog.newPw = dialog.confirm = u"second";
    EXPECT_EQ(master.ChangeAdminPW(dialog), MasterPassword::ChangeResult::StoreFailed);
    EXPECT_EQ(master.ReadAdminPW(), code);
}

TEST_F(MasterPasswordFixture, AnEmptyNewPasswordRemovesIt) {
    SetTo(u"first");
    dialog.oldPw = u"first";
    dialog.newPw = dialog.confirm = u"";
    EXPECT_EQ(master.ChangeAdminPW(dialog), MasterPassword::ChangeResult::Removed);
    EXPECT_EQ(master.ReadAdminPW(), 0u);
}

TEST_F(MasterPasswordFixture, TheEncodingParameterIsASetting) {
    EXPECT_EQ(master.Parameter(), kDefaultPasswordParameter);
    ASSERT_TRUE(reg.CreateKey(kLm, kSecurityKey));
    ASSERT_TRUE(reg.SetValue(kLm, kSecurityKey, MakeDwordValue(u"PasswordParameter", 0x1234)));
    EXPECT_EQ(master.Parameter(), 0x1234);
    EXPECT_EQ(master.Encode(u"x"), DlgPW::Encode_New(u"x", 0x1234, 0x1234));
    ASSERT_TRUE(reg.SetValue(kLm, kSecurityKey, MakeDwordValue(u"PasswordParameter", 0x10000)));
    EXPECT_EQ(master.Parameter(), kDefaultPasswordParameter) << "not a 16-bit value";
}

TEST(WipePassword, OverwritesAndEmpties) {
    std::u16string pw = u"secret";
    const char16_t* data = pw.data();
    WipePassword(pw);
    EXPECT_TRUE(pw.empty());
    EXPECT_EQ(data[0], u'\0');
    EXPECT_EQ(data[5], u'\0');
}

}  // namespace
}  // namespace qv
