#include "platform/PasswordsKdf.h"

#include <algorithm>
#include <cstring>

namespace qv::kdf {

namespace {

// The first 32 bits of the fractional parts of the cube roots of the first 64 primes.
constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// The first 32 bits of the fractional parts of the square roots of the first 8 primes.
constexpr std::array<std::uint32_t, 8> kInitial = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

inline std::uint32_t Rotr(std::uint32_t x, unsigned n) {
    return (x >> n) | (x << (32 - n));
}

inline std::uint32_t LoadBig32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

inline void StoreBig32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

void CompressBlock(std::array<std::uint32_t, 8>& state, const std::uint8_t* block) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i) w[i] = LoadBig32(block + 4 * i);
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t s1 = Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25);
        const std::uint32_t choose = (e & f) ^ (~e & g);
        const std::uint32_t t1 = h + s1 + choose + kRound[i] + w[i];
        const std::uint32_t s0 = Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t t2 = s0 + majority;
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
    WipeBytes(w, sizeof w);
}

void StoreState(const std::array<std::uint32_t, 8>& state, std::uint8_t* out) {
    for (int i = 0; i < 8; ++i) StoreBig32(out + 4 * i, state[i]);
}

// One block holding a 32-byte message after a 64-byte key block: the message, the end mark and
// the bit length 768, as SHA-256 pads it.
std::array<std::uint8_t, kSha256BlockSize> DigestBlock() {
    std::array<std::uint8_t, kSha256BlockSize> block{};
    block[kSha256Size] = 0x80;
    block[62] = 0x03;  // (64 + 32) * 8 = 768 = 0x300
    return block;
}

}  // namespace

void WipeBytes(void* data, std::size_t size) {
    volatile std::uint8_t* p = static_cast<volatile std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}

Sha256::Sha256() : state_(kInitial) {}

Sha256::~Sha256() {
    WipeBytes(state_.data(), sizeof state_);
    WipeBytes(buffer_.data(), buffer_.size());
}

void Sha256::Compress(const std::uint8_t* block) {
    CompressBlock(state_, block);
}

void Sha256::Update(std::span<const std::uint8_t> bytes) {
    length_ += bytes.size();
    std::size_t i = 0;
    if (buffered_ > 0) {
        const std::size_t take = std::min(bytes.size(), kSha256BlockSize - buffered_);
        std::memcpy(buffer_.data() + buffered_, bytes.data(), take);
        buffered_ += take;
        i = take;
        if (buffered_ < kSha256BlockSize) return;
        Compress(buffer_.data());
        buffered_ = 0;
    }
    for (; i + kSha256BlockSize <= bytes.size(); i += kSha256BlockSize) Compress(bytes.data() + i);
    if (i < bytes.size()) {
        std::memcpy(buffer_.data(), bytes.data() + i, bytes.size() - i);
        buffered_ = bytes.size() - i;
    }
}

Sha256Digest Sha256::Final() {
    const std::uint64_t bits = length_ * 8;
    buffer_[buffered_++] = 0x80;
    if (buffered_ > kSha256BlockSize - 8) {
        std::memset(buffer_.data() + buffered_, 0, kSha256BlockSize - buffered_);
        Compress(buffer_.data());
        buffered_ = 0;
    }
    std::memset(buffer_.data() + buffered_, 0, kSha256BlockSize - 8 - buffered_);
    for (int i = 0; i < 8; ++i)
        buffer_[kSha256BlockSize - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
    Compress(buffer_.data());
    buffered_ = 0;
    Sha256Digest out;
    StoreState(state_, out.data());
    return out;
}

Sha256Digest Sha256::Of(std::span<const std::uint8_t> bytes) {
    Sha256 h;
    h.Update(bytes);
    return h.Final();
}

HmacSha256::HmacSha256(std::span<const std::uint8_t> key) {
    std::array<std::uint8_t, kSha256BlockSize> pad{};
    if (key.size() > kSha256BlockSize) {
        Sha256Digest folded = Sha256::Of(key);
        std::memcpy(pad.data(), folded.data(), folded.size());
        WipeBytes(folded.data(), folded.size());
    } else if (!key.empty()) {
        std::memcpy(pad.data(), key.data(), key.size());
    }
    for (auto& b : pad) b ^= 0x36;
    inner_.Update(pad);
    for (auto& b : pad) b ^= 0x36 ^ 0x5c;
    outer_.Update(pad);
    WipeBytes(pad.data(), pad.size());
}

HmacSha256::~HmacSha256() = default;

Sha256Digest HmacSha256::Mac(std::span<const std::uint8_t> message) const {
    Sha256 inner = inner_;
    inner.Update(message);
    Sha256Digest digest = inner.Final();
    Sha256 outer = outer_;
    outer.Update(digest);
    WipeBytes(digest.data(), digest.size());
    return outer.Final();
}

void HmacSha256::MacDigest(Sha256Digest& inOut) const {
    // Both halves take one prepared block each: no buffering, no padding work per call.
    static const std::array<std::uint8_t, kSha256BlockSize> kTemplate = DigestBlock();
    std::array<std::uint8_t, kSha256BlockSize> block = kTemplate;
    std::memcpy(block.data(), inOut.data(), kSha256Size);
    std::array<std::uint32_t, 8> state = inner_.state_;
    CompressBlock(state, block.data());
    StoreState(state, block.data());
    state = outer_.state_;
    CompressBlock(state, block.data());
    StoreState(state, inOut.data());
    WipeBytes(block.data(), block.size());
    WipeBytes(state.data(), sizeof state);
}

Sha256Digest HmacSha256::Of(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
    return HmacSha256(key).Mac(message);
}

void Pbkdf2HmacSha256(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                      std::uint32_t iterations, std::span<std::uint8_t> out) {
    const HmacSha256 prf(password);
    std::uint32_t blockIndex = 1;
    for (std::size_t done = 0; done < out.size(); ++blockIndex) {
        // U1 = PRF(P, S || INT(i)); T = U1 ^ U2 ^ ... ^ Uc.
        Sha256 inner = prf.inner_;
        inner.Update(salt);
        std::uint8_t index[4];
        StoreBig32(index, blockIndex);
        inner.Update(index);
        Sha256Digest u = inner.Final();
        Sha256 outer = prf.outer_;
        outer.Update(u);
        u = outer.Final();
        Sha256Digest t = u;
        for (std::uint32_t k = 1; k < iterations; ++k) {
            prf.MacDigest(u);
            for (std::size_t j = 0; j < kSha256Size; ++j) t[j] ^= u[j];
        }
        const std::size_t take = std::min(kSha256Size, out.size() - done);
        std::memcpy(out.data() + done, t.data(), take);
        done += take;
        WipeBytes(u.data(), u.size());
        WipeBytes(t.data(), t.size());
    }
}

}  // namespace qv::kdf
