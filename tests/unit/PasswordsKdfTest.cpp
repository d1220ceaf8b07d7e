// The derivation behind password codes against the published vectors: HMAC-SHA256 from RFC 4231
// and PBKDF2-HMAC-SHA256 from RFC 7914 (section 11).
#include "platform/PasswordsKdf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::kdf {
namespace {

// The braces pick the vector's iterator-range constructor, since string iterators do not convert
// to bytes. The terminating zero is not part of a string_view, so "abc" gives three bytes and ""
// an empty vector.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Round brackets are needed here: in braces, count and byte would be read as a list of two
// elements.
std::vector<std::uint8_t> Repeat(std::uint8_t byte, std::size_t count) {
    return std::vector<std::uint8_t>(count, byte);
}

// Two lower-case digits per byte, high half first, so 0x0b becomes "0b" and a 32-byte digest 64
// characters. The expected strings are compared as text and must use the same form.
std::string Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0xF]);
    }
    return out;
}

TEST(Sha256, KnownDigests) {
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Hex(Sha256::Of(Bytes(c.message))), c.digest);
        // The same bytes given in uneven pieces.
        Sha256 pieces;
        const auto bytes = Bytes(c.message);
        // The 56-byte message goes in as eight pieces of 7, and "abc" as one piece of 3, cut by
        // the min. The empty message never enters the loop, so Final on a fresh object must give
        // the digest of no input. At 56 bytes the padding (one marker byte and eight length bytes)
        // no longer fits in the 64-byte block, which forces a second one.
        for (std::size_t i = 0; i < bytes.size(); i += 7)
            pieces.Update(std::span(bytes).subspan(i, std::min<std::size_t>(7, bytes.size() - i)));
        EXPECT_EQ(Hex(pieces.Final()), c.digest);
    }
    // A million "a": many full blocks through the buffer.
    Sha256 million;
    // 1000 is 15 blocks of 64 plus 40 bytes, so the second Update starts in the middle of a block
    // and has to complete it before hashing whole blocks.
    const auto chunk = Repeat('a', 1000);
    for (int i = 0; i < 1000; ++i) million.Update(chunk);
    EXPECT_EQ(Hex(million.Final()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(HmacSha256, Rfc4231TestCases) {
    std::vector<std::uint8_t> key4;
    // The key is the 25 bytes 0x01 to 0x19 in ascending order.
    for (std::uint8_t b = 1; b <= 25; ++b) key4.push_back(b);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> key;
        std::vector<std::uint8_t> data;
        const char* mac;  // a prefix when the case truncates
    };
    const Case cases[] = {
        {"1", Repeat(0x0b, 20), Bytes("Hi There"),
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"2: a key shorter than the output", Bytes("Jefe"), Bytes("what do ya want for nothing?"),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"3", Repeat(0xaa, 20), Repeat(0xdd, 50),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {"4", key4, Repeat(0xcd, 50), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {"5: truncated to 128 bits", Repeat(0x0c, 20), Bytes("Test With Truncation"),
         "a3b6167473100ee06e0c796c2955552b"},
        {"6: a key larger than a block", Repeat(0xaa, 131),
         Bytes("Test Using Larger Than Block-Size Key - Hash Key First"),
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"7: key and data larger than a block", Repeat(0xaa, 131),
         Bytes("This is a test using a larger than block-size key and a larger than block-size data. The key "
               "needs to be hashed before being used by the HMAC algorithm."),
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is cut to the length of the expected text. Full cases compare all 64 digits;
        // the truncated one has 32 digits, so only the first 16 bytes count.
        EXPECT_EQ(Hex(HmacSha256::Of(c.key, c.data)).substr(0, std::string(c.mac).size()), c.mac);
    }
}

TEST(HmacSha256, TheDigestShortcutMatchesTheGeneralMac) {
    const HmacSha256 mac(Bytes("Jefe"));
    Sha256Digest message{};
    for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<std::uint8_t>(i * 7 + 1);
    // The expected value has to be taken first, because MacDigest replaces its argument with the
    // result. Both calls use the same const object, which also shows that a MAC leaves the keyed
    // state reusable.
    const Sha256Digest expected = mac.Mac(message);
    mac.MacDigest(message);
    EXPECT_EQ(message, expected);
}

TEST(Pbkdf2HmacSha256, Rfc7914TestVectors) {
    struct Case {
        const char* password;
        const char* salt;
        std::uint32_t iterations;
        const char* derived;  // 64 bytes: two output blocks
    };
    const Case cases[] = {
        {"passwd", "salt", 1,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"Password", "NaCl", 80000,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        // The size of the output decides how many bytes are derived. 64 bytes take two SHA-256
        // blocks, so the second half checks that the block number enters the derivation.
        std::vector<std::uint8_t> out(64);
        Pbkdf2HmacSha256(Bytes(c.password), Bytes(c.salt), c.iterations, out);
        EXPECT_EQ(Hex(out), c.derived);
        // A shorter output is the start of the longer one.
        std::vector<std::uint8_t> start(4);
        // Four bytes are eight hex digits, hence the substr(0, 8) below. Callers that need only a
        // short code rely on the length not influencing the bytes.
        Pbkdf2HmacSha256(Bytes(c.password), Bytes(c.salt), c.iterations, start);
        EXPECT_EQ(Hex(start), std::string(c.derived).substr(0, 8));
    }
}

// The processor's SHA instructions, where it has them, and the portable code give the same bytes
// for every length around the block and padding edges, and for PBKDF2.
TEST(Sha256Engine, TheHardwareAndThePortableCodeAgree) {
    const bool hardware = HardwareSha256Available();
    // UseSha256Engine returns the engine really in use, so asking for Hardware on a processor
    // without the instructions yields Portable. Both runs below then use the portable code and the
    // comparison holds trivially.
    EXPECT_EQ(UseSha256Engine(Sha256Engine::Hardware),
              hardware ? Sha256Engine::Hardware : Sha256Engine::Portable);
    std::vector<std::uint8_t> message;
    // Prefixes of 0 to 200 bytes cross the padding edge (55 to 56, 119 to 120, 183 to 184) and the
    // block edge (63 to 64, 127 to 128, 191 to 192) three times each.
    for (std::size_t i = 0; i < 200; ++i) message.push_back(static_cast<std::uint8_t>(i * 131 + 7));
    std::vector<std::uint8_t> derived(40);
    // Returns 201 digests and one derived key. The key is 40 bytes long: one full 32-byte block
    // and 8 bytes of a second, so a partly used block is compared too.
    auto digests = [&] {
        std::vector<std::string> out;
        for (std::size_t n = 0; n <= message.size(); ++n)
            out.push_back(Hex(Sha256::Of(std::span(message).first(n))));
        Pbkdf2HmacSha256(Bytes("Password"), Bytes("NaCl"), 1000, derived);
        out.push_back(Hex(derived));
        return out;
    };
    const std::vector<std::string> first = digests();
    EXPECT_EQ(UseSha256Engine(Sha256Engine::Portable), Sha256Engine::Portable);
    const std::vector<std::string> portable = digests();
    // The engine choice belongs to no object and would stay on Portable for the tests that follow,
    // so it is set back. The "abc" digest below confirms that hashing still works after the
    // switch.
    UseSha256Engine(Sha256Engine::Hardware);
    EXPECT_EQ(first, portable);
    EXPECT_EQ(Hex(Sha256::Of(Bytes("abc"))),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(WipeBytes, OverwritesEveryByte) {
    // 37 is not a multiple of 2, 4, 8 or 16, so a wipe that worked in whole words and forgot the
    // tail would leave 0x5a bytes behind.
    std::vector<std::uint8_t> bytes = Repeat(0x5a, 37);
    WipeBytes(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, Repeat(0, 37));
}

}  // namespace
}  // namespace qv::kdf
