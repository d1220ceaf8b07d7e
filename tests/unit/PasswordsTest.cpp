/*
 * Checks how passwords turn into 32-bit codes, how the master password's code is kept in the
 * registry, and how plain texts are cleared from memory. The iteration count behind the codes is
 * shared by the whole process, so tests that need another count set it through a guard that puts
 * the old one back. The master password tests run on an in-memory registry with a scripted dialog:
 * the dialog supplies the texts, ChangeAdminPW checks and stores, and ReadAdminPW shows what was
 * kept. A code of zero stands for no password throughout.
 */
#include "platform/Passwords.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/MemoryRegistry.h"

namespace qv {

// What the unit tests' environment found before it asked for fast codes (FastPasswordCodes.cpp).
extern std::uint32_t shippedCodeIterations;

namespace {

constexpr RegRoot kLm = RegRoot::LocalMachine;

// Sets the iteration count for one scope and restores it on every way out, a failed ASSERT
// included. Without that, a test with one round would change the codes of the tests after it.
class ScopedCodeIterations {
public:
    // The old count is read in the initialiser list, before the body replaces it; the other way
    // round the destructor would restore the test's own value.
    explicit ScopedCodeIterations(std::uint32_t n) : saved_(DlgPW::CodeIterations()) {
        DlgPW::SetCodeIterationsForTests(n);
    }
    ~ScopedCodeIterations() { DlgPW::SetCodeIterationsForTests(saved_); }

private:
    std::uint32_t saved_;
};

TEST(EncodeNew, TheProgramShipsTheProductionRoundCount) {
    EXPECT_EQ(shippedCodeIterations, DlgPW::kCodeIterations) << "nothing but the tests changes the count";
    // The literal is deliberate: comparing with the constant alone would still pass if someone
    // edited the constant.
    EXPECT_EQ(DlgPW::kCodeIterations, 130000u) << "a new count changes every code in every file";
}

// Codes travel between machines in QVA files: the derivation is pinned to values computed
// independently (PBKDF2-HMAC-SHA256 over the UTF-16LE units, salt "QVPW" and the parameters
// big-endian, the first four bytes big-endian).
TEST(EncodeNew, CodesAreTheSameOnEveryMachine) {
    struct Case {
        const char16_t* password;
        std::uint16_t parameter;
        std::uint32_t iterations;
        std::uint32_t code;
    };
    // The rows vary the round count and the parameter separately from the password. In the first
    // one the derived bytes begin 66 75 6b 6b, which read big-endian give 0x66756b6b. The last row
    // runs the full production count.
    const Case cases[] = {
        {u"secret", kDefaultPasswordParameter, 1, 0x66756b6bu},
        {u"secret", 0x1234, 3, 0x20aec1d8u},
        {u"s3cret pass", kDefaultPasswordParameter, DlgPW::kCodeIterations, 0x9f54ed29u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iterations);
        // Lives for one turn of the loop, so the count is restored before the next row sets its
        // own.
        const ScopedCodeIterations rounds(c.iterations);
        EXPECT_EQ(DlgPW::Encode_New(c.password, c.parameter, c.parameter), c.code);
    }
}

TEST(EncodeNew, TheRoundCountChangesTheCode) {
    std::uint32_t fast = 0, slower = 0;
    {
        const ScopedCodeIterations rounds(1);
        fast = DlgPW::Encode_New(u"secret", 7, 7);
    }
    {
        const ScopedCodeIterations rounds(2);
        slower = DlgPW::Encode_New(u"secret", 7, 7);
    }
    EXPECT_NE(fast, slower);
}

TEST(EncodeNew, EmptyMeansNoPasswordAndEveryOtherPasswordHasACode) {
    const std::uint16_t p = kDefaultPasswordParameter;
    // Zero is reserved for the empty password, which is why the loop below insists that no real
    // password encodes to it.
    EXPECT_EQ(DlgPW::Encode_New(u"", p, p), 0u);
    std::set<std::uint32_t> codes;
    // The samples differ by case (a and A, secret and secreT), by order (ab and ba) and by
    // characters outside ASCII. U+1F600 takes two UTF-16 units, so surrogate pairs are covered as
    // well.
    const char16_t* samples[] = {u"a", u"A", u"secret", u"secreT", u"Zoë", u"\U0001F600", u"ab", u"ba"};
    for (const char16_t* s : samples) {
        const std::uint32_t code = DlgPW::Encode_New(s, p, p);
        EXPECT_NE(code, 0u);
        EXPECT_EQ(code, DlgPW::Encode_New(s, p, p)) << "the driver must get the same code every time";
        codes.insert(code);
    }
    // A set drops duplicates, so its size equals the number of samples only if no two codes
    // collide.
    EXPECT_EQ(codes.size(), std::size(samples)) << "different passwords, different codes";
    EXPECT_NE(DlgPW::Encode_New(u"secret", p, p), DlgPW::Encode_New(u"secret", p + 1, p + 1));
}

// Answers the password questions from its fields and records whether the old password was asked
// for. The texts are handed over even when ok is false, so a cancelled change has to be recognised
// by the return value alone.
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
    // Members are built in the order of declaration, so reg has to stay above master, which
    // receives it.
    MasterPassword master{reg, kLm, std::u16string(kSecurityKey)};
    ScriptedPasswordDialog dialog;

    // Sets a password the regular way, through the dialog. The old password is supplied only when
    // a code is already stored, taken from current, which remembers the last successful change.
    // The text must not be empty: that would yield Removed instead of Changed. The ASSERT leaves
    // only this helper, so after a failure the calling test goes on with current unchanged.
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
    // No code was stored before the first change, so there was no old password to ask for.
    EXPECT_FALSE(dialog.askedOld);
    EXPECT_EQ(master.ReadAdminPW(), master.Encode(u"Tr0ub4dor"));
    EXPECT_TRUE(master.Matches(u"Tr0ub4dor"));
    EXPECT_FALSE(master.Matches(u"tr0ub4dor"));
    std::vector<RegValue> values;
    ASSERT_TRUE(reg.ListValues(kLm, kSecurityKey, values));
    // One DWORD is all the key holds, so there is no room for the password text anywhere beside
    // the code.
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].type, RegDword);
    EXPECT_TRUE(reg.IsPrivateKey(kLm, kSecurityKey)) << "the key is private to administrators";
}

TEST_F(MasterPasswordFixture, AnExistingKeyIsMadePrivateWhenTheCodeIsWritten) {
    // Covers a key that exists beforehand with ordinary access: protecting it only at creation
    // would miss this case.
    ASSERT_TRUE(reg.CreateKey(kLm, kSecurityKey));
    ASSERT_FALSE(reg.IsPrivateKey(kLm, kSecurityKey));
    SetTo(u"secret");
    EXPECT_TRUE(reg.IsPrivateKey(kLm, kSecurityKey));
}

TEST_F(MasterPasswordFixture, ChangeChecksTheOldPasswordAndTheConfirmation) {
    SetTo(u"first");
    // Every refused change below has to leave exactly this code in place.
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
    // From here on no registry write succeeds. The passwords are right this time, so StoreFailed
    // can only come from the store. This step has to stay last, as the failure setting is not
    // taken back.
    reg.FailWritesAfter(0);
    dialog = {};
    dialog.oldPw = u"first";
    dialog.newPw = dialog.confirm = u"second";
    EXPECT_EQ(master.ChangeAdminPW(dialog), MasterPassword::ChangeResult::StoreFailed);
    EXPECT_EQ(master.ReadAdminPW(), code);
}

TEST_F(MasterPasswordFixture, AnEmptyNewPasswordRemovesIt) {
    SetTo(u"first");
    // Removing takes the same path as changing: the old password is given, and new text and
    // confirmation agree on being empty.
    dialog.oldPw = u"first";
    dialog.newPw = dialog.confirm = u"";
    EXPECT_EQ(master.ChangeAdminPW(dialog), MasterPassword::ChangeResult::Removed);
    EXPECT_EQ(master.ReadAdminPW(), 0u);
}

TEST_F(MasterPasswordFixture, TheEncodingParameterIsASetting) {
    EXPECT_EQ(master.Parameter(), kDefaultPasswordParameter);
    ASSERT_TRUE(reg.CreateKey(kLm, kSecurityKey));
    // The value is written after master was built and still takes effect, so the parameter must be
    // looked up when it is needed and not remembered from construction.
    ASSERT_TRUE(reg.SetValue(kLm, kSecurityKey, MakeDwordValue(u"PasswordParameter", 0x1234)));
    EXPECT_EQ(master.Parameter(), 0x1234);
    EXPECT_EQ(master.Encode(u"x"), DlgPW::Encode_New(u"x", 0x1234, 0x1234));
    // 0x10000 is the first value beyond 16 bits. Cutting it down would give 0; the default is
    // expected instead.
    ASSERT_TRUE(reg.SetValue(kLm, kSecurityKey, MakeDwordValue(u"PasswordParameter", 0x10000)));
    EXPECT_EQ(master.Parameter(), kDefaultPasswordParameter) << "not a 16-bit value";
}

TEST(WipePassword, OverwritesTheWholeStorageOfShortAndLongTexts) {
    struct Case {
        const char* name;
        std::u16string text;
        std::size_t keep;  // the length left before the wipe: what lies beyond it must go too
    };
    const Case cases[] = {
        {"short, kept inside the string object", u"secret", 6},
        {"short, cut shorter", u"secret", 2},
        {"long, on the heap", std::u16string(100, u'x'), 100},
        {"long, cut shorter", std::u16string(100, u'x'), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string pw = c.text;
        // Shortening a string only moves its end. "secret" cut to 2 gets a terminator at index 2,
        // and "ret" remains at indexes 3 to 5, out of reach for a wipe that stops at the length.
        pw.resize(c.keep);
        const char16_t* data = pw.data();
        const std::size_t capacity = pw.capacity();
        WipePassword(pw);
        EXPECT_TRUE(pw.empty());
        EXPECT_EQ(pw.data(), data) << "the storage is wiped where it is, not moved";
        // Reads through the pointer taken before the wipe, over the original length and not the
        // shortened one. The capacity bounds the loop so that it stays inside the string's
        // storage.
        for (std::size_t i = 0; i < std::min(capacity, c.text.size()); ++i) ASSERT_EQ(data[i], u'\0') << i;
    }
}

TEST(HandOverPassword, CopiesIntoTheTargetAndWipesBoth) {
    struct Case {
        const char* name;
        std::u16string from;
        std::u16string to;
    };
    const Case cases[] = {
        {"short into short", u"pw", u"old"},
        {"long into short", std::u16string(80, u'p'), u"old"},
        {"short into long", u"pw", std::u16string(80, u'o')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string from = c.from, to = c.to;
        // The addresses are noted before the call, because afterwards the strings no longer show
        // where the texts used to be.
        const char16_t* fromData = from.data();
        const char16_t* toData = to.data();
        const std::size_t toCapacity = to.capacity();
        HandOverPassword(from, to);
        EXPECT_EQ(to, c.from);
        EXPECT_TRUE(from.empty());
        // Relies on the source keeping its storage when it is emptied; the old address must still
        // be readable here.
        for (std::size_t i = 0; i < c.from.size(); ++i) ASSERT_EQ(fromData[i], u'\0') << i;
        // A new address is accepted only if the text did not fit. 80 units into the string holding
        // "old" may move it, while "pw" fits into either target and must be written in place.
        if (to.data() != toData) {
            // The target grew: its old storage is released, after it was wiped. (Checked
            // through the capacity only: the old storage may be gone.)
            EXPECT_LT(toCapacity, c.from.size());
        }
    }
}

}  // namespace
}  // namespace qv
