// The slow derivation behind password codes: SHA-256 (FIPS 180-4), HMAC-SHA256 (RFC 2104) and
// PBKDF2-HMAC-SHA256 (RFC 8018), written for this program in portable code so that every machine
// derives the same bytes. Every buffer that held key material is wiped before it is released.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qv::kdf {

inline constexpr std::size_t kSha256Size = 32;
inline constexpr std::size_t kSha256BlockSize = 64;
using Sha256Digest = std::array<std::uint8_t, kSha256Size>;

// Which code compresses SHA-256 blocks: the processor's SHA instructions where it has them (the
// default there), else the portable code. Both give the same bytes.
enum class Sha256Engine { Portable, Hardware };
bool HardwareSha256Available();
// Selects the engine (Hardware only where available) for every later digest; returns the one
// now in use.
Sha256Engine UseSha256Engine(Sha256Engine engine);

// Overwrites `size` bytes at `data` in a way the compiler keeps.
void WipeBytes(void* data, std::size_t size);

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = default;
    Sha256& operator=(const Sha256&) = default;

    void Update(std::span<const std::uint8_t> bytes);
    // The digest of everything given so far; the object is then spent.
    Sha256Digest Final();

    static Sha256Digest Of(std::span<const std::uint8_t> bytes);

private:
    friend class HmacSha256;
    friend void Pbkdf2HmacSha256(std::span<const std::uint8_t>, std::span<const std::uint8_t>, std::uint32_t,
                                 std::span<std::uint8_t>);
    void Compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, kSha256BlockSize> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;  // bytes given so far
};

// HMAC-SHA256 with its key already folded into the inner and outer states, so that one message
// costs two more compressions when it is short.
class HmacSha256 {
public:
    explicit HmacSha256(std::span<const std::uint8_t> key);
    ~HmacSha256();
    HmacSha256(const HmacSha256&) = delete;
    HmacSha256& operator=(const HmacSha256&) = delete;

    Sha256Digest Mac(std::span<const std::uint8_t> message) const;
    // The MAC of a 32-byte message (PBKDF2's inner loop): `inOut` in, its MAC out.
    void MacDigest(Sha256Digest& inOut) const;

    static Sha256Digest Of(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);

private:
    friend void Pbkdf2HmacSha256(std::span<const std::uint8_t>, std::span<const std::uint8_t>, std::uint32_t,
                                 std::span<std::uint8_t>);
    Sha256 inner_;
    Sha256 outer_;
};

// PBKDF2 with HMAC-SHA256: fills `out` (any length) from the password, salt and iteration count
// (at least 1).
void Pbkdf2HmacSha256(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                      std::uint32_t iterations, std::span<std::uint8_t> out);

}  // namespace qv::kdf
