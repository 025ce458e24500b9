// The binary transfer object: magic and version ranges, the string forms, reserved and
// patched offsets, blocks below and from 1024 bytes in each compression, and loads of
// damaged blocks and of counts that the data cannot hold.
#include "files/SerializeBinStream.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/RandomBytes.h"

#include <gtest/gtest.h>
#include <lzo/lzo1x.h>

#include <string>
#include <vector>

namespace
{

// Saves through fill and answers the bytes written.
template <class Fill> std::string Saved(Fill fill)
{
  QOStrStream out;
  SerializeBinStream f(&out);
  fill(f);
  EXPECT_EQ(f.GetError(), 0);
  return std::string(out.GetData(), out.GetLength());
}

std::string Int(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

TEST(SerializeBinStream, CheckMagicRange)
{
  const struct
  {
    std::string data;
    int32_t min, max;
    bool result;
    int32_t version;
  } cases[] = {
      {Int(27), 28, 48, false, 27},
      {Int(48), 28, 48, true, 48},
      {Int(28), 28, 48, true, 28},
      {Int(0xFFFFFFFF), -1, 5, true, -1}, // signed comparison
      {Int(0x4C4F444F), 0x4C4F444F, 0x4C4F444F, true, 0x4C4F444F},
      {std::string("\x30\x00\x00", 3), 0, 100, false, -1}, // fewer than 4 bytes
  };
  for (const auto &c : cases)
  {
    QIStrStream in(c.data.data(), c.data.size());
    SerializeBinStream f(&in);
    EXPECT_EQ(f.CheckMagicRange(c.min, c.max), c.result) << c.version;
    EXPECT_EQ(f.GetVersion(), c.version);
  }
  std::string saved = Saved([](SerializeBinStream &f) {
    EXPECT_TRUE(f.CheckMagicRange(28, 48));
    EXPECT_EQ(f.GetVersion(), 48);
  });
  EXPECT_EQ(saved, Int(48));
}

TEST(SerializeBinStream, Strings)
{
  EXPECT_EQ(Saved([](SerializeBinStream &f) { f.SaveString(RefString()); }), std::string(1, '\0'));
  EXPECT_EQ(Saved([](SerializeBinStream &f) { f.SaveString("abc"); }), std::string("abc\0", 4));

  const struct
  {
    std::string data;
    const char *text;
    int64_t position; // after the load
  } plain[] = {
      {std::string("\0x", 2), "", 1},
      {"ab\xFF" "c", "ab", 3},          // 0xFF ends a plain string
      {"ab", "ab", 2},                  // the end of the data ends it without an error
      {std::string("ab\0c", 4), "ab", 3},
  };
  for (const auto &c : plain)
  {
    CaptureAppFrame capture;
    QIStrStream in(c.data.data(), c.data.size());
    SerializeBinStream f(&in);
    RefString text;
    f.Transfer(text);
    EXPECT_STREQ(text.Text(), c.text);
    EXPECT_EQ(text.IsEmpty(), *c.text == 0);
    EXPECT_EQ(in.TellG(), c.position) << c.text;
    EXPECT_EQ(f.GetError(), 0);
    EXPECT_TRUE(capture.Logs().empty());
  }

  // Interned strings end only at a NUL; the end of the data is an error.
  const struct
  {
    std::string data;
    const char *text;
    int32_t error;
  } interned[] = {
      {std::string("a\xFF" "b\0", 4), "a\xFF" "b", 0},
      {"cut", "cut", 4},
  };
  for (const auto &c : interned)
  {
    CaptureAppFrame capture;
    QIStrStream in(c.data.data(), c.data.size());
    SerializeBinStream f(&in);
    InternedString text;
    f.Transfer(text);
    EXPECT_STREQ(text.Text(), c.text);
    EXPECT_EQ(f.GetError(), c.error);
    EXPECT_EQ(capture.Logs(), c.error ? std::vector<std::string>{"EOF in string"} : std::vector<std::string>{});
  }
}

TEST(SerializeBinStream, ReservedIntPatchedWithTheOffset)
{
  std::string saved = Saved([](SerializeBinStream &f) {
    uint32_t at = f.ReserveInt();
    EXPECT_EQ(at, 0u);
    std::string filler(96, 'x');
    f.TransferBinary(filler.data(), uint32_t(filler.size()));
    f.PatchOffset(at);
    int32_t after = 7;
    f.Transfer(after);
  });
  EXPECT_EQ(saved.substr(0, 4), Int(100));
  EXPECT_EQ(saved.size(), 104u);
  EXPECT_EQ(saved.substr(100), Int(7));
  EXPECT_EQ(Saved([](SerializeBinStream &f) { f.ReserveInt(); }), Int(0xFFFFFFFF));
}

TEST(SerializeBinStream, MisusedDirectionsLogAndAnswerZero)
{
  CaptureAppFrame capture;
  QOStrStream out;
  SerializeBinStream saving(&out);
  EXPECT_EQ(saving.TellG(), 0);
  saving.SeekG(5);
  std::string data = "abc";
  QIStrStream in(data.data(), data.size());
  SerializeBinStream loading(&in);
  EXPECT_EQ(loading.TellP(), 0u);
  loading.SeekP(5);
  EXPECT_EQ(capture.Logs(), (std::vector<std::string>{"File is not readable", "Cannot SeekG on output stream",
                                                       "File is not writeable", "Cannot SeekP on input stream"}));
}

TEST(SerializeBinStream, BlocksInEveryForm)
{
  const struct
  {
    size_t size;
    bool compressed;
    bool lzo;
    const char *form; // "raw", "lzss" or "lzo"
  } cases[] = {
      {1023, true, false, "raw"},  {1024, true, false, "lzss"}, {1023, true, true, "raw"},
      {1024, true, true, "lzo"},   {5000, false, true, "raw"},  {70000, true, false, "lzss"},
      {70000, true, true, "lzo"},  {0, true, false, "raw"},
  };
  for (const auto &c : cases)
  {
    std::string data = RandomBytes(c.size, 5, unsigned(c.size));
    std::string saved = Saved([&](SerializeBinStream &f) {
      f.SetUseLZO(c.lzo);
      f.TransferBinary(data.data(), uint32_t(data.size()), c.compressed);
      int32_t marker = 0x55AA;
      f.Transfer(marker);
    });
    std::string block = saved.substr(0, saved.size() - 4);
    std::string form = c.form;
    if (form == "raw")
      EXPECT_TRUE(block == data) << c.size;
    else if (form == "lzo")
    {
      std::string out(data.size(), '\0');
      lzo_uint length = out.size();
      EXPECT_EQ(lzo1x_decompress_safe(reinterpret_cast<const unsigned char *>(block.data()), block.size(),
                                      reinterpret_cast<unsigned char *>(out.data()), &length, nullptr),
                LZO_E_OK);
      EXPECT_TRUE(out == data) << c.size;
    }
    else
      EXPECT_LT(block.size(), data.size()) << c.size;

    // Loading and skipping both land on the value that follows.
    for (bool skip : {false, true})
    {
      QIStrStream in(saved.data(), saved.size());
      SerializeBinStream f(&in);
      f.SetUseLZO(c.lzo);
      std::string loaded(data.size(), '\0');
      if (skip)
        f.SkipBinary(uint32_t(data.size()), c.compressed);
      else
        f.TransferBinary(loaded.data(), uint32_t(loaded.size()), c.compressed);
      EXPECT_EQ(f.LoadInt(), 0x55AA) << c.size << " " << skip;
      EXPECT_EQ(f.GetError(), 0);
      if (!skip)
      {
        EXPECT_TRUE(loaded == data) << c.size;
      }
    }
  }
}

TEST(SerializeBinStream, SavedStreamLoadsAsABlock)
{
  QOStrStream inner;
  std::string data = RandomBytes(3000, 9, 21);
  inner.Write(data.data(), data.size());
  for (bool compressed : {false, true})
  {
    std::string saved = Saved([&](SerializeBinStream &f) { f.SaveStream(inner, compressed); });
    EXPECT_EQ(saved.size() < data.size(), compressed);
    QIStrStream in(saved.data(), saved.size());
    SerializeBinStream f(&in);
    std::string loaded(data.size(), '\0');
    f.TransferBinary(loaded.data(), uint32_t(loaded.size()), compressed);
    EXPECT_TRUE(loaded == data) << compressed;
  }
}

TEST(SerializeBinStream, DamagedBlocksSetError4)
{
  std::string data = RandomBytes(2000, 7, 11);
  for (bool lzo : {false, true})
  {
    std::string saved = Saved([&](SerializeBinStream &f) {
      f.SetUseLZO(lzo);
      f.SaveCompressed(data.data(), uint32_t(data.size()));
    });
    std::string damaged = lzo ? saved.substr(0, saved.size() - 3) : saved;
    if (!lzo)
      damaged[damaged.size() - 1] ^= 0x10; // a byte of the sum
    for (bool skip : {false, true})
    {
      CaptureAppFrame capture;
      QIStrStream in(damaged.data(), damaged.size());
      SerializeBinStream f(&in);
      f.SetUseLZO(lzo);
      std::vector<char> out(data.size());
      if (skip)
        f.SkipBinary(uint32_t(data.size()), true);
      else
        f.LoadCompressed(out.data(), uint32_t(out.size()));
      EXPECT_EQ(f.GetError(), 4) << lzo << skip;
      if (!lzo)
      {
        EXPECT_EQ(capture.Logs(), std::vector<std::string>{"Checksum"});
        EXPECT_EQ(capture.Reports(), std::vector<std::string>{"Error in SerializeBinStream decoding"});
      }
    }
  }
}

TEST(SerializeBinStream, ArraysRoundTripAndRefuseCountsTheDataCannotHold)
{
  for (bool lzo : {false, true})
    for (int32_t count : {0, 3, 255, 256, 20000})
    {
      AutoArray<int32_t> array;
      for (int32_t i = 0; i < count; i++)
        array.Add(i % 17 - 8);
      std::string saved = Saved([&](SerializeBinStream &f) {
        f.SetUseLZO(lzo);
        f.TransferArray(array, true);
      });
      QIStrStream in(saved.data(), saved.size());
      SerializeBinStream f(&in);
      f.SetUseLZO(lzo);
      AutoArray<int32_t> loaded;
      f.TransferArray(loaded, true);
      ASSERT_EQ(loaded.Size(), count);
      for (int32_t i = 0; i < count; i++)
        EXPECT_EQ(loaded[i], array[i]);
      EXPECT_EQ(f.GetError(), 0);
    }

  const struct
  {
    const char *name;
    std::string data;
    bool compressed, lzo;
  } refused[] = {
      {"more elements than bytes", Int(100) + std::string(396, 'x'), false, false},
      {"count times size wraps 32 bits", Int(0x40000001) + std::string(8, 'x'), false, false},
      {"negative count", Int(0xFFFFFFFF) + std::string(8, 'x'), true, false},
      {"beyond what LZSS unpacks", Int(10000) + std::string(4000, 'x'), true, false},
      {"beyond what LZO unpacks", Int(300000) + std::string(4000, 'x'), true, true},
  };
  for (const auto &c : refused)
  {
    CaptureAppFrame capture;
    QIStrStream in(c.data.data(), c.data.size());
    SerializeBinStream f(&in);
    f.SetUseLZO(c.lzo);
    AutoArray<int32_t> loaded;
    loaded.Add(1);
    f.TransferArray(loaded, c.compressed);
    EXPECT_EQ(loaded.Size(), 0) << c.name;
    EXPECT_EQ(f.GetError(), 4) << c.name;
    EXPECT_EQ(capture.Logs().size(), 1u) << c.name;
  }

  // A skip of a compressed block larger than the data can unpack to allocates nothing.
  CaptureAppFrame capture;
  std::string small(100, 'x');
  QIStrStream in(small.data(), small.size());
  SerializeBinStream f(&in);
  f.SetUseLZO(true);
  f.SkipBinary(0xFFFFFFF0u, true);
  EXPECT_EQ(f.GetError(), 4);
}

} // namespace
