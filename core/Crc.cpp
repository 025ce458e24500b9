// Both checksums run over several bytes per step: they fold 64-byte blocks with the
// processor's carry-less multiply where it has one; otherwise Crc32 reads eight bytes per
// loop pass through eight tables and CRCCalculator sixteen bytes through sixteen tables.
// Results are those of the byte-at-a-time definitions.
#include "core/Crc.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#define VEXA_CRC_CLMUL 1
#else
#define VEXA_CRC_CLMUL 0
#endif

namespace CrcTables
{

using Tables8 = std::array<std::array<uint32_t, 256>, 8>;
using Tables16 = std::array<std::array<uint32_t, 256>, 16>;

// Eight tables for the reflected CRC: table 0 is the classic byte table, table k
// advances a byte that lies k positions further back, so eight bytes are folded
// with eight independent look-ups per loop pass.
constexpr Tables8 MakeReflected()
{
  Tables8 tables{};
  for (uint32_t i = 0; i < 256; i++)
  {
    uint32_t c = i;
    for (int k = 0; k < 8; k++)
      c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    tables[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; i++)
    for (int t = 1; t < 8; t++)
      tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFFu];
  return tables;
}

// The same for the MSB-first CRC: table 0 is CRCCalculator's own table, table k gives the
// effect of a byte followed by k more bytes.
constexpr Tables16 MakeMsbFirst()
{
  Tables16 tables{};
  for (uint32_t i = 0; i < 256; i++)
  {
    uint32_t c = i << 24;
    for (int k = 0; k < 8; k++)
      c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
    tables[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; i++)
    for (int t = 1; t < 16; t++)
      tables[t][i] = (tables[t - 1][i] << 8) ^ tables[0][tables[t - 1][i] >> 24];
  return tables;
}

constexpr Tables8 Reflected = MakeReflected();
constexpr Tables16 MsbFirst = MakeMsbFirst();

// Little-endian 32-bit read from unaligned bytes.
inline uint32_t ReadLE32(const unsigned char *p)
{
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Big-endian 32-bit read from unaligned bytes.
inline uint32_t ReadBE32(const unsigned char *p)
{
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         static_cast<uint32_t>(p[3]);
}

#if VEXA_CRC_CLMUL
// One 128-bit lane folded forward over 16 bytes and the next 16 bytes added.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold16(__m128i acc, __m128i next, __m128i k)
{
  __m128i lo = _mm_clmulepi64_si128(acc, k, 0x00);
  __m128i hi = _mm_clmulepi64_si128(acc, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(hi, next), lo);
}

// A lane carried forward: high half times k's high half, low half times k's low half, and
// the next block added (the products stay below 96 bits).
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold16Msb(__m128i acc, __m128i next, __m128i k)
{
  __m128i hi = _mm_clmulepi64_si128(acc, k, 0x11);
  __m128i lo = _mm_clmulepi64_si128(acc, k, 0x00);
  return _mm_xor_si128(_mm_xor_si128(hi, lo), next);
}

// Folds length bytes (at least 64, a multiple of 16) into the running (complemented)
// reflected CRC c with carry-less multiplies: four 128-bit lanes fold over 64-byte blocks,
// then into one lane, then 16-byte blocks, and a Barrett reduction gives the 32-bit value.
// The constants are powers of x modulo the CRC polynomial, bit-reflected.
__attribute__((target("pclmul,sse4.1"))) uint32_t FoldClmul(const unsigned char *p, uint64_t length, uint32_t c)
{
  const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
  const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  const __m128i k5k0 = _mm_set_epi64x(0, 0x0163cd6124);
  const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
  const __m128i *in = reinterpret_cast<const __m128i *>(p);

  __m128i x1 = _mm_loadu_si128(in + 0);
  __m128i x2 = _mm_loadu_si128(in + 1);
  __m128i x3 = _mm_loadu_si128(in + 2);
  __m128i x4 = _mm_loadu_si128(in + 3);
  x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(int(c)));
  in += 4;
  length -= 64;

  while (length >= 64)
  {
    __m128i x5 = _mm_clmulepi64_si128(x1, k1k2, 0x00);
    __m128i x6 = _mm_clmulepi64_si128(x2, k1k2, 0x00);
    __m128i x7 = _mm_clmulepi64_si128(x3, k1k2, 0x00);
    __m128i x8 = _mm_clmulepi64_si128(x4, k1k2, 0x00);
    x1 = _mm_clmulepi64_si128(x1, k1k2, 0x11);
    x2 = _mm_clmulepi64_si128(x2, k1k2, 0x11);
    x3 = _mm_clmulepi64_si128(x3, k1k2, 0x11);
    x4 = _mm_clmulepi64_si128(x4, k1k2, 0x11);
    x1 = _mm_xor_si128(_mm_xor_si128(x1, x5), _mm_loadu_si128(in + 0));
    x2 = _mm_xor_si128(_mm_xor_si128(x2, x6), _mm_loadu_si128(in + 1));
    x3 = _mm_xor_si128(_mm_xor_si128(x3, x7), _mm_loadu_si128(in + 2));
    x4 = _mm_xor_si128(_mm_xor_si128(x4, x8), _mm_loadu_si128(in + 3));
    in += 4;
    length -= 64;
  }

  // Four lanes into one.
  x1 = Fold16(x1, x2, k3k4);
  x1 = Fold16(x1, x3, k3k4);
  x1 = Fold16(x1, x4, k3k4);
  while (length >= 16)
  {
    x1 = Fold16(x1, _mm_loadu_si128(in), k3k4);
    in++;
    length -= 16;
  }

  // 128 bits to 64, then to 32 by Barrett reduction.
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
  __m128i x2b = _mm_clmulepi64_si128(x1, k3k4, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2b);
  x2b = _mm_srli_si128(x1, 4);
  x1 = _mm_and_si128(x1, low32);
  x1 = _mm_clmulepi64_si128(x1, k5k0, 0x00);
  x1 = _mm_xor_si128(x1, x2b);
  x2b = _mm_and_si128(x1, low32);
  x2b = _mm_clmulepi64_si128(x2b, poly, 0x10);
  x2b = _mm_and_si128(x2b, low32);
  x2b = _mm_clmulepi64_si128(x2b, poly, 0x00);
  x1 = _mm_xor_si128(x1, x2b);
  return uint32_t(_mm_extract_epi32(x1, 1));
}

// x^n modulo the MSB-first polynomial (x^32 + 0x04C11DB7), a remainder below x^32.
constexpr uint64_t PowerModMsbFirst(int n)
{
  uint64_t r = 1;
  for (int i = 0; i < n; i++)
  {
    r <<= 1;
    if (r & 0x100000000ull)
      r ^= 0x104C11DB7ull;
  }
  return r;
}

// 16 bytes read as a 128-bit polynomial, the first byte highest.
__attribute__((target("ssse3"))) inline __m128i LoadReversed(const __m128i *at, __m128i reverse)
{
  return _mm_shuffle_epi8(_mm_loadu_si128(at), reverse);
}

// Folds length bytes (at least 64, a multiple of 16) into the running MSB-first value v with
// carry-less multiplies and answers the new running value. Each 16-byte block is read as a
// 128-bit polynomial, first byte highest; v is added to the first block's top 32 bits. A
// lane A followed by n more bits is carried forward as A x^n = H x^(n+64) + L x^n, with
// both powers reduced modulo the polynomial; four lanes move 512 bits per step, are then
// folded into one, and the last 128 bits go through the byte tables from a value of 0,
// which multiplies them by x^32 modulo the polynomial as the checksum needs.
__attribute__((target("pclmul,ssse3,sse4.1"))) uint32_t FoldClmulMsbFirst(const unsigned char *p, uint64_t length,
                                                                           uint32_t v)
{
  const __m128i fold512 = _mm_set_epi64x(int64_t(PowerModMsbFirst(576)), int64_t(PowerModMsbFirst(512)));
  const __m128i fold128 = _mm_set_epi64x(int64_t(PowerModMsbFirst(192)), int64_t(PowerModMsbFirst(128)));
  const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i *in = reinterpret_cast<const __m128i *>(p);
  __m128i x1 = _mm_xor_si128(LoadReversed(in + 0, reverse), _mm_set_epi32(int(v), 0, 0, 0));
  __m128i x2 = LoadReversed(in + 1, reverse);
  __m128i x3 = LoadReversed(in + 2, reverse);
  __m128i x4 = LoadReversed(in + 3, reverse);
  in += 4;
  length -= 64;
  while (length >= 64)
  {
    x1 = Fold16Msb(x1, LoadReversed(in + 0, reverse), fold512);
    x2 = Fold16Msb(x2, LoadReversed(in + 1, reverse), fold512);
    x3 = Fold16Msb(x3, LoadReversed(in + 2, reverse), fold512);
    x4 = Fold16Msb(x4, LoadReversed(in + 3, reverse), fold512);
    in += 4;
    length -= 64;
  }
  x1 = Fold16Msb(x1, x2, fold128);
  x1 = Fold16Msb(x1, x3, fold128);
  x1 = Fold16Msb(x1, x4, fold128);
  while (length >= 16)
  {
    x1 = Fold16Msb(x1, LoadReversed(in, reverse), fold128);
    in++;
    length -= 16;
  }
  alignas(16) unsigned char last[16];
  _mm_store_si128(reinterpret_cast<__m128i *>(last), _mm_shuffle_epi8(x1, reverse));
  uint32_t value = 0;
  for (unsigned char byte : last)
    value = (value << 8) ^ MsbFirst[0][(value >> 24) ^ byte];
  return value;
}

// Whether the processor has the instructions; false (the table form) for calls made
// before this is initialised.
const bool HasClmul = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1");
}();
#endif

} // namespace CrcTables

CRCCalculator::CRCCalculator()
{
  Init();
  Reset();
}

void CRCCalculator::InitTable()
{
  for (uint32_t i = 0; i < 256; i++)
  {
    uint32_t c = i << 24;
    for (int k = 0; k < 8; k++)
      c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
    _table[i] = c;
  }
}

void CRCCalculator::Add(const void *data, size_t length)
{
  const unsigned char *p = static_cast<const unsigned char *>(data);
  const auto &t = CrcTables::MsbFirst;
  uint32_t v = _value;
  // The multi-byte tables are fixed for the polynomial; the member table, which Init
  // fills with the same entries, serves single bytes.
#if VEXA_CRC_CLMUL
  if (length >= 64 && CrcTables::HasClmul)
  {
    size_t whole = length & ~size_t(15);
    v = CrcTables::FoldClmulMsbFirst(p, whole, v);
    p += whole;
    length -= whole;
  }
#endif
  while (length >= 16)
  {
    uint32_t a = CrcTables::ReadBE32(p) ^ v;
    uint32_t b = CrcTables::ReadBE32(p + 4);
    uint32_t c = CrcTables::ReadBE32(p + 8);
    uint32_t d = CrcTables::ReadBE32(p + 12);
    v = t[15][a >> 24] ^ t[14][(a >> 16) & 0xFF] ^ t[13][(a >> 8) & 0xFF] ^ t[12][a & 0xFF] ^ t[11][b >> 24] ^
        t[10][(b >> 16) & 0xFF] ^ t[9][(b >> 8) & 0xFF] ^ t[8][b & 0xFF] ^ t[7][c >> 24] ^ t[6][(c >> 16) & 0xFF] ^
        t[5][(c >> 8) & 0xFF] ^ t[4][c & 0xFF] ^ t[3][d >> 24] ^ t[2][(d >> 16) & 0xFF] ^ t[1][(d >> 8) & 0xFF] ^
        t[0][d & 0xFF];
    p += 16;
    length -= 16;
  }
  while (length--)
    v = (v << 8) ^ t[0][(v >> 24) ^ *p++];
  _value = v;
}

uint32_t CRCCalculator::Compute(const void *data, size_t length)
{
  Reset();
  Add(data, length);
  return GetResult();
}

uint32_t Crc32(uint32_t crc, const void *data, uint64_t length)
{
  if (!data)
    return 0;
  const unsigned char *p = static_cast<const unsigned char *>(data);
  const auto &t = CrcTables::Reflected;
  uint32_t c = ~crc;
#if VEXA_CRC_CLMUL
  if (length >= 64 && CrcTables::HasClmul)
  {
    uint64_t whole = length & ~uint64_t(15);
    c = CrcTables::FoldClmul(p, whole, c);
    p += whole;
    length -= whole;
  }
#endif
  while (length >= 8)
  {
    uint32_t lo = CrcTables::ReadLE32(p) ^ c;
    uint32_t hi = CrcTables::ReadLE32(p + 4);
    c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
        t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    p += 8;
    length -= 8;
  }
  while (length--)
    c = (c >> 8) ^ t[0][(c ^ *p++) & 0xFF];
  return ~c;
}

#undef VEXA_CRC_CLMUL
