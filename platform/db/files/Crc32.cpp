#include "db/files/Crc32.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

const Tables& tables() {
  static const Tables t = [] {
    Tables s{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      s[0][i] = c;
    }
    for (std::size_t j = 1; j < 8; ++j)
      for (std::uint32_t i = 0; i < 256; ++i) s[j][i] = (s[j - 1][i] >> 8) ^ s[0][s[j - 1][i] & 0xff];
    return s;
  }();
  return t;
}

// The running value (not inverted) over n bytes, eight a step.
std::uint32_t updateTables(std::uint32_t c, const std::uint8_t* p, std::size_t n) {
  const Tables& t = tables();
  for (; n >= 8; n -= 8, p += 8) {
    const std::uint32_t lo =
        c ^ (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
    const std::uint32_t hi =
        std::uint32_t(p[4]) | std::uint32_t(p[5]) << 8 | std::uint32_t(p[6]) << 16 | std::uint32_t(p[7]) << 24;
    c = t[7][lo & 0xff] ^ t[6][(lo >> 8) & 0xff] ^ t[5][(lo >> 16) & 0xff] ^ t[4][lo >> 24] ^ t[3][hi & 0xff] ^
        t[2][(hi >> 8) & 0xff] ^ t[1][(hi >> 16) & 0xff] ^ t[0][hi >> 24];
  }
  for (; n > 0; --n, ++p) c = t[0][(c ^ *p) & 0xff] ^ (c >> 8);
  return c;
}

#if defined(__x86_64__)
// Folding constants: for a move of d bits, the powers x^(d+32) and x^(d-32) modulo the polynomial, bit-reflected
// and shifted left by one, low half first.
alignas(16) constexpr std::uint64_t kBy2048[] = {0x011542778a, 0x01322d1430};
alignas(16) constexpr std::uint64_t kBy512[] = {0x0154442bd4, 0x01c6e41596};
alignas(16) constexpr std::uint64_t kBy128[] = {0x01751997d0, 0x00ccaa009e};

#define ZQ_FOLDING __attribute__((target("pclmul,sse4.1")))
ZQ_FOLDING inline __m128i constant(const std::uint64_t (&k)[2]) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(k));
}
ZQ_FOLDING inline __m128i load(const std::uint8_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); }
// x moved on by the distance k stands for, added to next.
ZQ_FOLDING inline __m128i fold(__m128i x, __m128i k, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), _mm_clmulepi64_si128(x, k, 0x00)), next);
}

// 128 bits folded on over n more bytes (a multiple of 16), then reduced to the 32-bit running value: Barrett
// reduction with the constants that move 128 and 64 bits on and the bit-reflected polynomial.
ZQ_FOLDING std::uint32_t finishFolding(__m128i x1, const std::uint8_t* p, std::size_t n) {
  alignas(16) static const std::uint64_t k5k0[] = {0x0163cd6124, 0x0000000000};
  alignas(16) static const std::uint64_t poly[] = {0x01db710641, 0x01f7011641};
  __m128i k = constant(kBy128);
  for (; n >= 16; n -= 16, p += 16) x1 = fold(x1, k, load(p));
  // 128 bits to 64.
  const __m128i mask32 = _mm_setr_epi32(~0, 0, ~0, 0);
  __m128i x = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k, 0x10));
  k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
  x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, mask32), k, 0x00), _mm_srli_si128(x, 4));
  // Barrett reduction to 32 bits.
  k = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, mask32), k, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), k, 0x00);
  return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x, t), 1));
}

// Folding by carry-less multiplication, four 128-bit lanes at a time, 512 bits apart. n is a multiple of 16
// and at least 64; c is the running value.
ZQ_FOLDING std::uint32_t updateFolding(std::uint32_t c, const std::uint8_t* p, std::size_t n) {
  __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(c)));
  __m128i x2 = load(p + 16), x3 = load(p + 32), x4 = load(p + 48);
  p += 64;
  n -= 64;
  __m128i k = constant(kBy512);
  for (; n >= 64; n -= 64, p += 64) {
    x1 = fold(x1, k, load(p));
    x2 = fold(x2, k, load(p + 16));
    x3 = fold(x3, k, load(p + 32));
    x4 = fold(x4, k, load(p + 48));
  }
  k = constant(kBy128);
  x1 = fold(x1, k, x2);
  x1 = fold(x1, k, x3);
  x1 = fold(x1, k, x4);
  return finishFolding(x1, p, n);
}

#define ZQ_WIDE_FOLDING __attribute__((target("avx512f,vpclmulqdq,pclmul,sse4.1")))
// A folding constant in every lane.
ZQ_WIDE_FOLDING inline __m512i lanes(const std::uint64_t (&k)[2]) {
  const auto lo = static_cast<long long>(k[0]), hi = static_cast<long long>(k[1]);
  return _mm512_set_epi64(hi, lo, hi, lo, hi, lo, hi, lo);
}
ZQ_WIDE_FOLDING inline __m512i load4(const std::uint8_t* q) { return _mm512_loadu_si512(q); }
ZQ_WIDE_FOLDING inline __m512i fold4(__m512i x, __m512i k, __m512i next) {
  return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(x, k, 0x11), _mm512_clmulepi64_epi128(x, k, 0x00), next,
                                   0x96);  // a ^ b ^ c
}

// The same folding with 512-bit registers of four lanes each: four registers 2048 bits apart while 256 bytes
// are left, then one register folded on 512 bits, then its lanes into one. n is a multiple of 16 and at
// least 256.
ZQ_WIDE_FOLDING std::uint32_t updateWideFolding(std::uint32_t c, const std::uint8_t* p, std::size_t n) {
  const __m512i by2048 = lanes(kBy2048), by512 = lanes(kBy512);
  __m512i x1 = _mm512_xor_si512(load4(p), _mm512_set_epi64(0, 0, 0, 0, 0, 0, 0, c));
  __m512i x2 = load4(p + 64), x3 = load4(p + 128), x4 = load4(p + 192);
  p += 256;
  n -= 256;
  for (; n >= 256; n -= 256, p += 256) {
    x1 = fold4(x1, by2048, load4(p));
    x2 = fold4(x2, by2048, load4(p + 64));
    x3 = fold4(x3, by2048, load4(p + 128));
    x4 = fold4(x4, by2048, load4(p + 192));
  }
  x1 = fold4(x1, by512, x2);
  x1 = fold4(x1, by512, x3);
  x1 = fold4(x1, by512, x4);
  for (; n >= 64; n -= 64, p += 64) x1 = fold4(x1, by512, load4(p));
  const __m128i by128 = constant(kBy128);
  __m128i x = _mm512_maskz_extracti32x4_epi32(0xF, x1, 0);
  x = fold(x, by128, _mm512_maskz_extracti32x4_epi32(0xF, x1, 1));
  x = fold(x, by128, _mm512_maskz_extracti32x4_epi32(0xF, x1, 2));
  x = fold(x, by128, _mm512_maskz_extracti32x4_epi32(0xF, x1, 3));
  return finishFolding(x, p, n);
}

bool canFoldWide() {
  static const bool yes = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("vpclmulqdq");
  return yes;
}

#undef ZQ_WIDE_FOLDING
#undef ZQ_FOLDING

bool canFold() {
  static const bool yes = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return yes;
}
#endif

}  // namespace

std::uint32_t zqcrc::crc32Tables(const char* data, std::size_t n) {
  return updateTables(0xFFFFFFFFu, reinterpret_cast<const std::uint8_t*>(data), n) ^ 0xFFFFFFFFu;
}

std::uint32_t zqcrc::crc32(const char* data, std::size_t n) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(data);
  std::uint32_t c = 0xFFFFFFFFu;
#if defined(__x86_64__)
  if (n >= 64 && canFold()) {
    const std::size_t blocks = n & ~std::size_t(15);
    c = blocks >= 256 && canFoldWide() ? updateWideFolding(c, p, blocks) : updateFolding(c, p, blocks);
    p += blocks;
    n -= blocks;
  }
#endif
  return updateTables(c, p, n) ^ 0xFFFFFFFFu;
}
