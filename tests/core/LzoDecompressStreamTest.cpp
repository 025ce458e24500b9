// LZO1X decoding from a stream against liblzo2: data that the library's LZO1X-999
// compressor made decodes byte for byte and leaves the stream just after it; hand-made
// blocks decode as the library decodes them; truncated, corrupt and oversized data fail
// without writing past the given length.
#include "core/LzoDecompressStream.h"
#include "files/QIStream.h"
#include "tests/support/SlicedStream.h"
#include "tests/support/RandomBytes.h"

#include <gtest/gtest.h>
#include <lzo/lzo1x.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{

static_assert(LzoInputOverrun == LZO_E_INPUT_OVERRUN && LzoOutputOverrun == LZO_E_OUTPUT_OVERRUN &&
              LzoLookBehindOverrun == LZO_E_LOOKBEHIND_OVERRUN);

std::string Compress999(const std::string &data)
{
  std::vector<unsigned char> work(LZO1X_999_MEM_COMPRESS);
  std::string out(data.size() + data.size() / 16 + 67, '\0');
  lzo_uint outLength = out.size();
  EXPECT_EQ(lzo_init(), LZO_E_OK);
  EXPECT_EQ(lzo1x_999_compress(reinterpret_cast<const unsigned char *>(data.data()), data.size(),
                               reinterpret_cast<unsigned char *>(out.data()), &outLength, work.data()),
            LZO_E_OK);
  out.resize(outLength);
  return out;
}

// What liblzo2's checked decoder makes of the data: its result and output.
int LibraryDecode(const std::string &packed, size_t room, std::string &out)
{
  out.assign(room, '\0');
  lzo_uint length = room;
  int result = lzo1x_decompress_safe(reinterpret_cast<const unsigned char *>(packed.data()), packed.size(),
                                     reinterpret_cast<unsigned char *>(out.data()), &length, nullptr);
  out.resize(length);
  return result;
}

// Decodes through a stream of the given piece size into an exact-size heap block (so a
// write past the room is caught) and answers the result; out gets the bytes written.
int StreamDecode(const std::string &packed, size_t room, uint32_t piece, std::string &out, int64_t *after = nullptr)
{
  SlicedStream in(packed, piece);
  std::vector<uint8_t> destination(room);
  size_t length = room;
  int result = LzoDecompressStream(in, destination.data(), &length, nullptr);
  EXPECT_LE(length, room);
  out.assign(reinterpret_cast<const char *>(destination.data()), length);
  if (after)
    *after = in.TellG();
  return result;
}

struct InputCase
{
  const char *name;
  std::string data;
};

std::vector<InputCase> Inputs()
{
  std::string text;
  for (int i = 0; i < 400; i++)
    text += "The quick brown fox " + std::to_string(i * 7919 % 1000) + " jumps; ";
  return {
      {"empty", ""},
      {"one byte", "x"},
      {"three bytes", "abc"},
      {"repeated byte", std::string(70000, 'A')},
      {"text", text},
      {"random", RandomBytes(50000, 256, 1)},
      {"small alphabet", RandomBytes(100000, 3, 2)},
      {"long distances", RandomBytes(40000, 256, 3) + RandomBytes(40000, 256, 3)},
  };
}

TEST(LzoDecompressStream, CompressedDataDecodesIdenticallyAndStopsAfterIt)
{
  for (const InputCase &c : Inputs())
  {
    std::string packed = Compress999(c.data);
    for (uint32_t piece : {1u, 7u, 4096u, 1u << 20})
    {
      std::string out;
      int64_t after = 0;
      EXPECT_EQ(StreamDecode(packed + "tail", c.data.size(), piece, out, &after), LzoOk) << c.name << " " << piece;
      EXPECT_TRUE(out == c.data) << c.name << " " << piece;
      EXPECT_EQ(after, int64_t(packed.size())) << c.name << " " << piece;
    }
  }
}

TEST(LzoDecompressStream, HandMadeBlocksDecodeAsTheLibraryDoes)
{
  const struct
  {
    const char *name;
    std::string packed;
    std::string expected;
  } cases[] = {
      // 17 + 4: four literals first; 0xE0: match of 8 at distance 1; then the end marker.
      {"distance 1 repeats", std::string("\x15" "abcd" "\xE0\x00" "\x11\x00\x00", 10), "abcd" "dddddddd"},
      // 17 + 2: two literals, then an instruction below 16 in the match state: a match of
      // two bytes at distance 1 + 0 + 4 * 0, carrying one literal in its low bits.
      {"short first run", std::string("\x13" "xy" "\x01\x00" "z" "\x11\x00\x00", 9), "xyyyz"},
      // Literal state: 0 with an extended count of 15 + 1, plus 3: 19 literals.
      {"extended literal run", std::string("\x00\x01" "0123456789abcdefghi" "\x11\x00\x00", 24),
       "0123456789abcdefghi"},
      // The end marker may carry an extended count larger than any room: it still ends.
      {"end marker with a long count", std::string("\x12" "A" "\x10\x00\x00\x05\x00\x00", 8), "A"},
  };
  for (const auto &c : cases)
  {
    std::string library;
    ASSERT_EQ(LibraryDecode(c.packed, 64, library), LZO_E_OK) << c.name;
    EXPECT_EQ(library, c.expected) << c.name;
    std::string out;
    EXPECT_EQ(StreamDecode(c.packed, 64, 3, out), LzoOk) << c.name;
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST(LzoDecompressStream, TruncatedOrTooSmallFailsWithinTheRoom)
{
  std::string data = RandomBytes(3000, 4, 4) + std::string(3000, 'q');
  std::string packed = Compress999(data);
  for (size_t cut = 0; cut < packed.size(); cut++)
  {
    std::string out;
    EXPECT_NE(StreamDecode(packed.substr(0, cut), data.size(), 5, out), LzoOk) << cut;
    EXPECT_TRUE(data.compare(0, out.size(), out) == 0) << cut;
  }
  for (size_t room : {size_t(0), size_t(1), data.size() / 2, data.size() - 1})
  {
    std::string out;
    EXPECT_EQ(StreamDecode(packed, room, 4096, out), LzoOutputOverrun) << room;
    EXPECT_LE(out.size(), room);
  }
}

TEST(LzoDecompressStream, CorruptDataAgreesWithTheLibrary)
{
  std::string data = RandomBytes(5000, 8, 5);
  std::string packed = Compress999(data);
  std::mt19937 random(6);
  for (int round = 0; round < 3000; round++)
  {
    std::string bad = packed;
    for (int k = 0; k < 1 + round % 3; k++)
      bad[random() % bad.size()] = char(random());
    std::string library, out;
    int libraryResult = LibraryDecode(bad, data.size(), library);
    int64_t after = 0;
    int result = StreamDecode(bad, data.size(), 64, out, &after);
    // The library checks the whole block; the stream decoder stops at the marker.
    bool libraryOk = libraryResult == LZO_E_OK || libraryResult == LZO_E_INPUT_NOT_CONSUMED;
    EXPECT_EQ(result == LzoOk, libraryOk) << round << " " << libraryResult << " " << result;
    if (result == LzoOk && libraryOk)
    {
      EXPECT_TRUE(out == library) << round;
      EXPECT_EQ(LibraryDecode(bad.substr(0, size_t(after)), data.size(), library), LZO_E_OK) << round;
    }
  }
}

TEST(LzoDecompressStream, LookBehindAndEndlessCountsFail)
{
  // A match at distance 2 after a single literal reaches before the destination.
  std::string out;
  EXPECT_EQ(StreamDecode(std::string("\x12" "a" "\x05\x00", 4), 16, 1, out), LzoLookBehindOverrun);
  // A literal run whose extended count never ends: the decoder gives up once no room
  // could hold it instead of reading the zeros to their end.
  std::string zeros(1u << 20, '\0');
  EXPECT_EQ(StreamDecode(zeros, 1000, 4096, out), LzoOutputOverrun);
}

} // namespace
