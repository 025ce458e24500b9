// The LZSS codec: round trips of a table of inputs through every encoder and decoder entry
// point, the stored form of hand-made and known blocks, and damaged blocks (sum, overflow,
// truncation) that fail with their log line without writing past the asked length.
#include "files/Lzss.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/SlicedStream.h"
#include "tests/support/RandomBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{

std::string Packed(const std::string &data)
{
  QOStrStream out;
  LzssCompressMemory(out, data.data(), uint32_t(data.size()));
  return std::string(out.GetData(), out.GetLength());
}

struct InputCase
{
  const char *name;
  std::string data;
};

std::vector<InputCase> Inputs()
{
  std::string text;
  for (int i = 0; i < 300; i++)
    text += "class CfgVehicles { scope = " + std::to_string(i % 7) + "; };\n";
  std::string binary = RandomBytes(20000, 256, 9, ' ');
  return {
      {"empty", ""},
      {"one byte", "z"},
      {"shorter than the look-ahead", "seventeen bytes!!"},
      {"1023 bytes", RandomBytes(1023, 40, 1, ' ')},
      {"1024 bytes", RandomBytes(1024, 40, 2, ' ')},
      {"spaces", std::string(5000, ' ')},
      {"one repeated byte", std::string(70000, 'A')},
      {"zero bytes", std::string(9000, '\0')},
      {"text", text},
      {"random", binary},
      {"small alphabet across the ring", RandomBytes(100000, 3, 3, ' ')},
  };
}

TEST(Lzss, RoundTripsThroughEveryEntryPoint)
{
  for (const InputCase &c : Inputs())
  {
    std::string packed = Packed(c.data);
    EXPECT_EQ(packed.empty(), c.data.empty()) << c.name; // an empty block has no bytes, not even the sum

    // The stream encoder reads from the input's position to its end.
    SlicedStream source("prefix" + c.data, 100);
    source.SeekG(6);
    QOStrStream viaStream;
    LzssCompress(source, viaStream);
    EXPECT_TRUE(std::string(viaStream.GetData(), viaStream.GetLength()) == packed) << c.name;

    char ring[LzssRingSize];
    std::vector<char> out(c.data.size());
    EXPECT_TRUE(LzssDecompressMemory(ring, out.data(), int64_t(out.size()), packed.data(), int64_t(packed.size())))
        << c.name;
    EXPECT_TRUE(std::string(out.begin(), out.end()) == c.data) << c.name;

    SlicedStream in(packed + "next", 7);
    std::fill(out.begin(), out.end(), '\0');
    EXPECT_TRUE(LzssDecompress(ring, out.data(), int64_t(out.size()), in)) << c.name;
    EXPECT_TRUE(std::string(out.begin(), out.end()) == c.data) << c.name;
    EXPECT_EQ(in.TellG(), int64_t(packed.size())) << c.name;

    SlicedStream again(packed, 4096);
    QOStrStream decoded;
    EXPECT_TRUE(LzssDecompressToStream(ring, decoded, int64_t(c.data.size()), again)) << c.name;
    EXPECT_TRUE(std::string(decoded.GetData(), decoded.GetLength()) == c.data) << c.name;

    SlicedStream verify(packed, 13);
    EXPECT_TRUE(LzssVerify(ring, int64_t(c.data.size()), verify)) << c.name;
    EXPECT_EQ(verify.TellG(), int64_t(packed.size())) << c.name;
  }
}

TEST(Lzss, StoredFormMatchesTheFormat)
{
  // Flag 0x03: two literals, then a match of 3 at distance 2; the sum 487 follows.
  std::string handMade("\x03" "ab" "\x02\x00" "\xE7\x01\x00\x00", 9);
  char ring[LzssRingSize];
  char out[5];
  EXPECT_TRUE(LzssDecompressMemory(ring, out, 5, handMade.data(), int64_t(handMade.size())));
  EXPECT_EQ(std::string(out, 5), "ababa");

  // Spaces match the space-filled ring from the first item on.
  std::string spaces = Packed(std::string(1024, ' '));
  EXPECT_EQ(spaces[0] & 1, 0);
  // The sum of 1024 bytes of 0x41 is 66560, little-endian.
  std::string letters = Packed(std::string(1024, 'A'));
  EXPECT_EQ(letters.substr(letters.size() - 4), std::string("\x00\x04\x01\x00", 4));
}

TEST(Lzss, DamagedBlocksFailWithTheirLine)
{
  std::string data = RandomBytes(3000, 30, 4, ' ');
  std::string packed = Packed(data);
  std::string badSum = packed;
  badSum[badSum.size() - 2] ^= 1;
  // The first item of this block is a match of 18 bytes, more than the 5 asked for.
  std::string spaces = Packed(std::string(100, ' '));

  const struct
  {
    const char *name;
    std::string block;
    int64_t n;
    const char *line;
  } cases[] = {
      {"changed sum byte", badSum, int64_t(data.size()), "Checksum"},
      {"match longer than the rest", spaces, 5, "LZW overflow"},
      {"cut inside the items", packed.substr(0, packed.size() / 2), int64_t(data.size()), "LZW: stream read failed"},
      {"cut inside the sum", packed.substr(0, packed.size() - 2), int64_t(data.size()), "LZW: end of stream"},
      {"nothing at all", "", 10, "LZW: stream read failed"},
  };
  for (const auto &c : cases)
  {
    char ring[LzssRingSize];
    for (int entry = 0; entry < 3; entry++)
    {
      CaptureAppFrame capture;
      std::vector<char> out(size_t(c.n)); // exact size: a write past n is caught
      bool ok;
      if (entry == 0)
        ok = LzssDecompressMemory(ring, out.data(), c.n, c.block.data(), int64_t(c.block.size()));
      else
      {
        SlicedStream in(c.block, 64);
        ok = entry == 1 ? LzssDecompress(ring, out.data(), c.n, in) : LzssVerify(ring, c.n, in);
      }
      EXPECT_FALSE(ok) << c.name << " " << entry;
      EXPECT_EQ(capture.Logs(), std::vector<std::string>{c.line}) << c.name << " " << entry;
    }
  }
  // Nothing asked: true without reading.
  char ring[LzssRingSize];
  EXPECT_TRUE(LzssDecompressMemory(ring, nullptr, 0, nullptr, 0));
}

// The textbook decoder of the format over a ring of 4096 spaces: the independent reference
// for the decoders, which take matches from the output itself. Answers whether the items
// gave n bytes (the sum is not looked at); out holds what was decoded and used the bytes
// of packed the items took.
bool ReferenceDecode(const std::string &packed, size_t n, std::string &out, size_t &used)
{
  char ring[4096];
  std::fill(ring, ring + 4096, ' ');
  unsigned r = 4078, flags = 0;
  size_t at = 0;
  out.clear();
  while (out.size() < n)
  {
    flags >>= 1;
    if ((flags & 0x100) == 0)
    {
      if (at >= packed.size())
        return false;
      flags = uint8_t(packed[at++]) | 0xFF00u;
    }
    if (flags & 1)
    {
      if (at >= packed.size())
        return false;
      out += packed[at];
      ring[r] = packed[at++];
      r = (r + 1) & 4095;
      continue;
    }
    if (at + 2 > packed.size())
      return false;
    unsigned d = uint8_t(packed[at]) | ((uint8_t(packed[at + 1]) & 0xF0u) << 4);
    unsigned length = (uint8_t(packed[at + 1]) & 0x0Fu) + 3;
    at += 2;
    if (length > n - out.size())
      return false;
    for (unsigned k = 0; k < length; k++)
    {
      char c = ring[(r - d) & 4095];
      out += c;
      ring[r] = c;
      r = (r + 1) & 4095;
    }
  }
  used = at;
  return true;
}

// Random item streams (matches at every distance, 0 included, reaching back before the
// first byte, overlapping themselves) with the right sum appended: every decoder gives the
// reference's bytes, whatever the caller's ring held; then a damaged sum fails everywhere.
TEST(Lzss, DecodersAgreeWithTheTextbookDecoderOnArbitraryItems)
{
  std::mt19937 random(11);
  int decoded = 0;
  for (int round = 0; round < 600; round++)
  {
    std::string items = RandomBytes(200 + random() % 3000, 256, unsigned(round) + 100);
    // Short distances now and then, so that overlapping copies are common.
    for (size_t i = 1; i < items.size(); i += 5 + random() % 9)
      items[i] = char(random() % 4);
    size_t n = 1000 + random() % 6000;
    std::string expected;
    size_t used = 0;
    if (!ReferenceDecode(items, n, expected, used))
      continue;
    decoded++;
    uint32_t sum = 0;
    for (char c : expected)
      sum += uint8_t(c);
    // The items the decoder takes end where the reference stopped: cut there, add the sum.
    std::string block = items.substr(0, used);
    block += std::string{char(sum), char(sum >> 8), char(sum >> 16), char(sum >> 24)};

    char ring[LzssRingSize];
    std::fill(ring, ring + LzssRingSize, char(round)); // whatever the caller's ring held
    std::vector<char> out(n);
    ASSERT_TRUE(LzssDecompressMemory(ring, out.data(), int64_t(n), block.data(), int64_t(block.size()))) << round;
    ASSERT_TRUE(std::string(out.begin(), out.end()) == expected) << round;
    SlicedStream in(block, 1 + uint32_t(round % 97));
    std::fill(out.begin(), out.end(), '\0');
    ASSERT_TRUE(LzssDecompress(ring, out.data(), int64_t(n), in)) << round;
    ASSERT_TRUE(std::string(out.begin(), out.end()) == expected) << round;
    EXPECT_EQ(in.TellG(), int64_t(block.size())) << round;
    std::fill(ring, ring + LzssRingSize, char(round + 1));
    SlicedStream again(block, 4096);
    QOStrStream decoded;
    ASSERT_TRUE(LzssDecompressToStream(ring, decoded, int64_t(n), again)) << round;
    ASSERT_TRUE(std::string(decoded.GetData(), decoded.GetLength()) == expected) << round;

    std::string badSum = block;
    badSum.back() ^= 0x40;
    CaptureAppFrame capture;
    EXPECT_FALSE(LzssDecompressMemory(ring, out.data(), int64_t(n), badSum.data(), int64_t(badSum.size())));
    SlicedStream bad(badSum, 61);
    EXPECT_FALSE(LzssVerify(ring, int64_t(n), bad));
  }
  EXPECT_GT(decoded, 40); // enough of the random streams were whole blocks (a stream whose
                          // last match runs past n is no block, as in the format)
}

} // namespace
