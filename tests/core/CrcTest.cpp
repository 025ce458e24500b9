// Checksums against published check values, bitwise reference implementations and
// split inputs (incremental use must equal one pass).
#include "core/Crc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

struct CrcCase
{
  const char *text;
  uint32_t bzip2; // CRCCalculator
  uint32_t zlib;  // Crc32
};

const CrcCase KnownCases[] = {
    {"", 0x00000000u, 0x00000000u},
    {"a", 0x19939B6Bu, 0xE8B7BE43u},
    {"123456789", 0xFC891918u, 0xCBF43926u},
    {"The quick brown fox jumps over the lazy dog", 0x459DEE61u, 0x414FA339u},
};

// Bit-at-a-time forms of both checksums, independent of the table code under test.
uint32_t Bzip2Bitwise(const unsigned char *p, size_t n)
{
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; i++)
  {
    c ^= static_cast<uint32_t>(p[i]) << 24;
    for (int k = 0; k < 8; k++)
      c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
  }
  return ~c;
}

uint32_t ZlibBitwise(const unsigned char *p, size_t n)
{
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; i++)
  {
    c ^= p[i];
    for (int k = 0; k < 8; k++)
      c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
  }
  return ~c;
}

std::vector<unsigned char> PatternBytes(size_t n)
{
  std::vector<unsigned char> bytes(n);
  uint32_t x = 0x12345678u;
  for (auto &b : bytes)
  {
    x = x * 1664525u + 1013904223u;
    b = static_cast<unsigned char>(x >> 24);
  }
  return bytes;
}

TEST(Crc, KnownCheckValues)
{
  CRCCalculator calc;
  for (const CrcCase &c : KnownCases)
  {
    size_t n = std::strlen(c.text);
    EXPECT_EQ(calc.Compute(c.text, n), c.bzip2) << '"' << c.text << '"';
    EXPECT_EQ(Crc32(0, c.text, n), c.zlib) << '"' << c.text << '"';
  }
}

// Every length 0..40 at every start offset 0..7 exercises the eight-byte loop, the
// tail loop and unaligned reads of the reflected CRC.
TEST(Crc, MatchesBitwiseReferenceAtEveryLengthAndAlignment)
{
  std::vector<unsigned char> bytes = PatternBytes(64);
  CRCCalculator calc;
  for (size_t offset = 0; offset < 8; offset++)
    for (size_t n = 0; n <= 40; n++)
    {
      const unsigned char *p = bytes.data() + offset;
      EXPECT_EQ(Crc32(0, p, n), ZlibBitwise(p, n)) << offset << " " << n;
      EXPECT_EQ(calc.Compute(p, n), Bzip2Bitwise(p, n)) << offset << " " << n;
    }
}

// The byte-at-a-time table forms (the definitions), grown one byte at a time, against the
// multi-byte forms over every length 0..4096 at start offsets 0..15: covers the block
// loops, their tails and unaligned reads.
TEST(Crc, MultiByteFormsEqualTheByteTableFormsUpTo4096Bytes)
{
  uint32_t reflected[256], msbFirst[256];
  for (uint32_t i = 0; i < 256; i++)
  {
    uint32_t r = i, m = i << 24;
    for (int k = 0; k < 8; k++)
    {
      r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
      m = (m & 0x80000000u) ? (m << 1) ^ 0x04C11DB7u : m << 1;
    }
    reflected[i] = r;
    msbFirst[i] = m;
  }
  std::vector<unsigned char> bytes = PatternBytes(4096 + 16);
  CRCCalculator calc;
  for (size_t offset = 0; offset < 16; offset++)
  {
    const unsigned char *p = bytes.data() + offset;
    uint32_t r = 0xFFFFFFFFu, m = 0xFFFFFFFFu; // running values of the first n bytes
    for (size_t n = 0; n <= 4096; n++)
    {
      ASSERT_EQ(Crc32(0, p, n), ~r) << offset << " " << n;
      ASSERT_EQ(calc.Compute(p, n), ~m) << offset << " " << n;
      if (n < 4096)
      {
        r = (r >> 8) ^ reflected[(r ^ p[n]) & 0xFF];
        m = (m << 8) ^ msbFirst[(m >> 24) ^ p[n]];
      }
    }
  }
}

TEST(Crc, SplitInputEqualsOnePass)
{
  std::vector<unsigned char> bytes = PatternBytes(1000);
  const uint32_t whole = Crc32(0, bytes.data(), bytes.size());
  CRCCalculator one;
  const uint32_t wholeMsb = one.Compute(bytes.data(), bytes.size());
  for (size_t cut = 0; cut <= bytes.size(); cut += 7)
  {
    uint32_t first = Crc32(0, bytes.data(), cut);
    EXPECT_EQ(Crc32(first, bytes.data() + cut, bytes.size() - cut), whole) << cut;

    CRCCalculator calc;
    calc.Reset();
    calc.Add(bytes.data(), cut);
    calc.Add(bytes.data() + cut, bytes.size() - cut);
    EXPECT_EQ(calc.GetResult(), wholeMsb) << cut;
    EXPECT_EQ(~calc.GetValue(), wholeMsb) << cut;
  }
}

TEST(Crc, AddByteTakesTheByteAsUnsigned)
{
  CRCCalculator bytes, chars;
  const unsigned char data[] = {0x00, 0x7F, 0x80, 0xFF};
  bytes.Reset();
  bytes.Add(data, sizeof data);
  chars.Reset();
  for (unsigned char b : data)
    chars.AddByte(static_cast<signed char>(b)); // 0x80 and 0xFF arrive as negative chars
  EXPECT_EQ(chars.GetResult(), bytes.GetResult());
}

TEST(Crc, NullDataGivesZero)
{
  EXPECT_EQ(Crc32(0, nullptr, 0), 0u);
  EXPECT_EQ(Crc32(0x12345678u, nullptr, 100), 0u);
}

} // namespace
