/*
 * Hashing runs in layers over one compression step. Sha256 cuts its input into 64-byte blocks and
 * folds each into eight state words through CompressBlock, which picks the SHA instructions or the
 * portable rounds by the process-wide flag useHardware. HmacSha256 absorbs the key into two Sha256
 * objects once and starts each message from their states. Pbkdf2HmacSha256 makes the first MAC of
 * an output block through Sha256, then repeats on message words with the function from
 * WordsEngine, which saves turning bytes into words and back. A Sha256 object takes any number of
 * Update calls, then one Final.
 */
#include "platform/PasswordsKdf.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define QV_SHA256_HARDWARE 1
#endif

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

// n must lie in 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit
// value.
inline std::uint32_t Rotr(std::uint32_t x, unsigned n) {
    return (x >> n) | (x << (32 - n));
}

// Shifts make the result independent of the host's byte order and of alignment: 01 02 03 04 gives
// 0x01020304. The casts come first because a byte promotes to signed int, which a shift by 24
// could overflow.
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

// One block given as its sixteen message words.
void CompressWordsPortable(std::array<std::uint32_t, 8>& state, const std::uint32_t* words) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i) w[i] = words[i];
    // Each later word mixes those 16, 15, 7 and 2 places back, so w[16] comes from w[0], w[1],
    // w[9] and w[14]. Sums wrap modulo 2^32, as the algorithm requires.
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
        // The registers move down one place from h upwards, so that each is read before it is
        // overwritten; e must take d before d takes c.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Adding the state from before the rounds chains the blocks together and keeps the step from
    // being run backwards.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
    // The schedule can be worked back to the message, which may be a padded key.
    WipeBytes(w, sizeof w);
}

#ifdef QV_SHA256_HARDWARE
// All three features are needed, since the hardware functions are compiled for them and would stop
// on an illegal instruction elsewhere. The cpuid helpers return 0 for a leaf the processor lacks,
// which counts as no support.
bool ProcessorHasShaInstructions() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const bool ssse3 = (c & (1u << 9)) != 0, sse41 = (c & (1u << 19)) != 0;
    if (!ssse3 || !sse41 || !__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return (b & (1u << 29)) != 0;
}

// The same compression with the processor's SHA extensions: the state travels as the lane pairs
// ABEF and CDGH the instructions expect, four rounds per step, the schedule computed four words
// at a time. `w` holds the block's sixteen message words.
__attribute__((target("sha,ssse3,sse4.1"))) inline void RoundsHardware(std::array<std::uint32_t, 8>& state,
                                                                       __m128i* w) {
    __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state.data()));
    __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state.data() + 4));
    // The names list lanes from the highest down: the load puts a in the lowest lane, hence dcba.
    // The shuffles, the align and the blend regroup the two halves into ABEF and CDGH.
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
    const __m128i abefStart = abef, cdghStart = cdgh;
    for (int i = 0; i < 16; ++i) {
        __m128i k =
            _mm_add_epi32(w[i & 3], _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRound + 4 * i)));
        // Each instruction does two rounds with the low two words of k and returns the new ABEF,
        // while the old ABEF serves as the new CDGH. The variables thus trade roles after the
        // first call and are back in place after the second; the shuffle between brings down the
        // upper two words of k.
        cdgh = _mm_sha256rnds2_epu32(cdgh, abef, k);
        k = _mm_shuffle_epi32(k, 0x0E);
        abef = _mm_sha256rnds2_epu32(abef, cdgh, k);
        // w is a ring of four groups: group i has been used by now, so group i + 4 may replace it.
        // Step 11 makes group 15, the last one, and later steps need no more.
        if (i < 12) {
            // The words of the group four steps on, from the groups i to i + 3.
            __m128i next = _mm_sha256msg1_epu32(w[i & 3], w[(i + 1) & 3]);
            // The align picks the words seven places back: for words 16 to 19 these are 9 to 12,
            // which straddle two groups.
            next = _mm_add_epi32(next, _mm_alignr_epi8(w[(i + 3) & 3], w[(i + 2) & 3], 4));
            w[i & 3] = _mm_sha256msg2_epu32(next, w[(i + 3) & 3]);
        }
    }
    abef = _mm_add_epi32(abef, abefStart);
    cdgh = _mm_add_epi32(cdgh, cdghStart);
    // The reverse regrouping, so that the state array again holds a to h in order and either
    // engine can take the next block.
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    dcba = _mm_blend_epi16(feba, dchg, 0xF0);
    hgfe = _mm_alignr_epi8(dchg, feba, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state.data()), dcba);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state.data() + 4), hgfe);
}

// Four vector stores the compiler keeps: the schedule's words leave the stack.
__attribute__((target("sha,ssse3,sse4.1"))) inline void WipeWords(__m128i* w) {
    volatile __m128i* p = w;
    for (int i = 0; i < 4; ++i) p[i] = _mm_setzero_si128();
}

__attribute__((target("sha,ssse3,sse4.1"))) void CompressHardware(std::array<std::uint32_t, 8>& state,
                                                                  const std::uint8_t* block) {
    // Reverses the bytes within each 32-bit lane and leaves the lanes in order, as LoadBig32 does
    // word by word.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    __m128i w[4];
    for (int i = 0; i < 4; ++i)
        w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i)), byteSwap);
    RoundsHardware(state, w);
    WipeWords(w);
}

// The rounds overwrite their schedule in place, so they work on a copy: Pbkdf2HmacSha256 passes
// the same words again and relies on the padding in them.
__attribute__((target("sha,ssse3,sse4.1"))) void CompressWordsHardware(std::array<std::uint32_t, 8>& state,
                                                                       const std::uint32_t* words) {
    __m128i w[4];
    for (int i = 0; i < 4; ++i) w[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 4 * i));
    RoundsHardware(state, w);
    WipeWords(w);
}

const bool hardwareAvailable = ProcessorHasShaInstructions();
#else
const bool hardwareAvailable = false;
#endif

// Must stand after hardwareAvailable, which initialises it. Relaxed access is enough because the
// flag guards no other data: a thread that sees an old value just uses the other engine.
std::atomic<bool> useHardware{hardwareAvailable};

using CompressWords = void (*)(std::array<std::uint32_t, 8>&, const std::uint32_t*);

// The compression of message words the chosen engine runs.
CompressWords WordsEngine() {
#ifdef QV_SHA256_HARDWARE
    if (useHardware.load(std::memory_order_relaxed)) return &CompressWordsHardware;
#endif
    return &CompressWordsPortable;
}

// Reads 64 bytes at block and updates state in place. The flag is read for each block, so a digest
// may change engines midway; both keep the state in the same form.
void CompressBlock(std::array<std::uint32_t, 8>& state, const std::uint8_t* block) {
#ifdef QV_SHA256_HARDWARE
    if (useHardware.load(std::memory_order_relaxed)) {
        CompressHardware(state, block);
        return;
    }
#endif
    std::uint32_t words[16];
    for (int i = 0; i < 16; ++i) words[i] = LoadBig32(block + 4 * i);
    CompressWordsPortable(state, words);
    WipeBytes(words, sizeof words);
}

void StoreState(const std::array<std::uint32_t, 8>& state, std::uint8_t* out) {
    for (int i = 0; i < 8; ++i) StoreBig32(out + 4 * i, state[i]);
}

// One block holding a 32-byte message after a 64-byte key block: the message, the end mark and
// the bit length 768, as SHA-256 pads it.
std::array<std::uint8_t, kSha256BlockSize> DigestBlock() {
    // Bytes 0 to 31 stay free for the message; the zeros also serve as the fill and the remaining
    // length bytes.
    std::array<std::uint8_t, kSha256BlockSize> block{};
    block[kSha256Size] = 0x80;
    block[62] = 0x03;  // (64 + 32) * 8 = 768 = 0x300
    return block;
}

}  // namespace

bool HardwareSha256Available() {
    return hardwareAvailable;
}

// A request for Hardware on a processor without it falls back to Portable, and the result tells
// the caller.
Sha256Engine UseSha256Engine(Sha256Engine engine) {
    const bool hardware = engine == Sha256Engine::Hardware && hardwareAvailable;
    useHardware.store(hardware, std::memory_order_relaxed);
    return hardware ? Sha256Engine::Hardware : Sha256Engine::Portable;
}

void WipeBytes(void* data, std::size_t size) {
    // A plain memset on memory about to be released could be dropped as a dead store; writes
    // through a volatile pointer may not be.
    volatile std::uint8_t* p = static_cast<volatile std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}

Sha256::Sha256() : state_(kInitial) {}

// This also covers the working copies made in HmacSha256::Mac and Pbkdf2HmacSha256, whose states
// derive from the key.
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
    // Fills up a started block first. With 40 bytes held and 100 given, 24 complete it, the next
    // 64 are compressed straight from the input and the last 12 are kept.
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
    // Nothing is buffered at this point. Between calls buffered_ stays below 64, so Final has room
    // for its end mark.
    if (i < bytes.size()) {
        std::memcpy(buffer_.data(), bytes.data() + i, bytes.size() - i);
        buffered_ = bytes.size() - i;
    }
}

Sha256Digest Sha256::Final() {
    const std::uint64_t bits = length_ * 8;
    buffer_[buffered_++] = 0x80;
    // The length needs the last 8 bytes. A 55-byte message with its mark takes 56 and fits; one of
    // 56 bytes takes 57, so the length goes into a further block.
    if (buffered_ > kSha256BlockSize - 8) {
        std::memset(buffer_.data() + buffered_, 0, kSha256BlockSize - buffered_);
        Compress(buffer_.data());
        buffered_ = 0;
    }
    std::memset(buffer_.data() + buffered_, 0, kSha256BlockSize - 8 - buffered_);
    // Big-endian, with the lowest byte last: for 3 message bytes, byte 63 is 24.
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
    // A key of exactly 64 bytes is used as it is; a shorter or empty one is filled up with zeros.
    if (key.size() > kSha256BlockSize) {
        Sha256Digest folded = Sha256::Of(key);
        std::memcpy(pad.data(), folded.data(), folded.size());
        WipeBytes(folded.data(), folded.size());
    } else if (!key.empty()) {
        std::memcpy(pad.data(), key.data(), key.size());
    }
    for (auto& b : pad) b ^= 0x36;
    // The pad is one whole block, so it is compressed at once and nothing stays buffered.
    // MacDigest and Pbkdf2HmacSha256 read state_ directly and depend on that.
    inner_.Update(pad);
    // Takes the first mask off and puts the second on in one step, by XOR with 0x6a.
    for (auto& b : pad) b ^= 0x36 ^ 0x5c;
    outer_.Update(pad);
    WipeBytes(pad.data(), pad.size());
}

HmacSha256::~HmacSha256() = default;

Sha256Digest HmacSha256::Mac(std::span<const std::uint8_t> message) const {
    // Working on copies leaves the keyed states ready for the next message.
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
    // The inner digest replaces the message while the padding stays, which fits the outer half
    // too: it also hashes 32 bytes after a 64-byte key block.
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
    // Blocks count from 1. For 40 bytes of output, block 1 gives 32 and block 2 the remaining 8;
    // an empty output runs no pass.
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
        // U2 ... Uc: each the MAC of the one before, worked on as message words: the digest
        // is the first half of a block whose padding never changes.
        std::uint32_t w[16] = {};
        // The mark byte 0x80 and three zeros as one big-endian word; w[15] is the bit length 768,
        // and its upper half w[14] stays zero.
        w[8] = 0x80000000;
        w[15] = (kSha256BlockSize + kSha256Size) * 8;
        std::array<std::uint32_t, 8> sum;
        for (std::size_t j = 0; j < 8; ++j) sum[j] = w[j] = LoadBig32(u.data() + 4 * j);
        // Chosen once per output block, so the inner loop has no flag to load; an engine change
        // takes effect with the next block.
        const CompressWords compress = WordsEngine();
        std::array<std::uint32_t, 8> state;
        // w[0] to w[7] go from the previous MAC to the inner digest to the new MAC, which is then
        // XORed into sum. With one iteration the loop is skipped and sum is U1 alone.
        for (std::uint32_t k = 1; k < iterations; ++k) {
            state = prf.inner_.state_;
            compress(state, w);
            std::copy(state.begin(), state.end(), w);
            state = prf.outer_.state_;
            compress(state, w);
            for (std::size_t j = 0; j < 8; ++j) sum[j] ^= w[j] = state[j];
        }
        Sha256Digest t;
        StoreState(sum, t.data());
        WipeBytes(w, sizeof w);
        WipeBytes(sum.data(), sizeof sum);
        WipeBytes(state.data(), sizeof state);
        const std::size_t take = std::min(kSha256Size, out.size() - done);
        std::memcpy(out.data() + done, t.data(), take);
        done += take;
        WipeBytes(u.data(), u.size());
        WipeBytes(t.data(), t.size());
    }
}

}  // namespace qv::kdf
