// The quad-tree arrays: sizing, leaf packing, reads and writes with their splits and merges,
// the walk in cell order, the value-and-next query, the whole-tree operations and the
// stream form.
#include "landscape/worldfile/QuadTree.h"

#include "files/QIStream.h"
#include "files/QOStream.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

template <class Tree> std::string QuadTreeTestBytes(Tree &tree)
{
  QOStrStream out;
  SerializeBinStream f(&out);
  tree.SerializeRoot(f);
  return std::string(out.GetData(), out.GetLength());
}

template <class Tree> bool QuadTreeTestLoad(Tree &tree, const std::string &bytes, int32_t *error = nullptr)
{
  QIStrStream in(bytes.data(), bytes.size());
  SerializeBinStream f(&in);
  bool ok = tree.LoadRoot(f);
  if (error)
    *error = f.GetError();
  return ok;
}

TEST(QuadTreeTest, SizingCoversTheGridWithWholeLevels)
{
  struct
  {
    int32_t _width; // 1, 2 or 4 bytes
    int32_t _nX, _nZ;
    int32_t _sideX, _sideZ;
  } cases[] = {
      {4, 512, 512, 1024, 1024}, {4, 256, 256, 256, 256}, {4, 1, 1, 1, 1},     {4, 32, 8, 64, 64},
      {2, 256, 256, 512, 256},   {2, 32, 32, 128, 64},     {2, 1, 1, 2, 1},     {1, 256, 256, 512, 512},
      {1, 32, 32, 32, 32},       {1, 1, 1, 2, 2},         {1, 1024, 64, 2048, 2048},
  };
  for (const auto &c : cases)
  {
    int32_t sideX = 0, sideZ = 0;
    if (c._width == 4)
    {
      QuadTree<int32_t> tree;
      tree.Dim(c._nX, c._nZ);
      sideX = tree.GetSideX(), sideZ = tree.GetSideZ();
    }
    else if (c._width == 2)
    {
      QuadTree<uint16_t> tree;
      tree.Dim(c._nX, c._nZ);
      sideX = tree.GetSideX(), sideZ = tree.GetSideZ();
    }
    else
    {
      QuadTree<uint8_t> tree;
      tree.Dim(c._nX, c._nZ);
      sideX = tree.GetSideX(), sideZ = tree.GetSideZ();
    }
    EXPECT_EQ(sideX, c._sideX) << c._width << " " << c._nX << "x" << c._nZ;
    EXPECT_EQ(sideZ, c._sideZ) << c._width << " " << c._nX << "x" << c._nZ;
  }
}

TEST(QuadTreeTest, NeighboursShareOneLeafWordInTheLittleEndianPacking)
{
  QuadTree<uint16_t> halves;
  halves.Dim(256, 256);
  halves.Fill(0);
  halves.Set(4, 0, 0x1234);
  halves.Set(5, 0, 0x5678);
  // Cells (4, 0) and (5, 0) are bytes 0-1 and 2-3 of one leaf word.
  EXPECT_NE(QuadTreeTestBytes(halves).find(std::string("\x34\x12\x78\x56", 4)), std::string::npos);
  QuadTree<uint16_t> word;
  word.Dim(2, 1);
  ASSERT_TRUE(QuadTreeTestLoad(word, std::string("\x00\x34\x12\x78\x56", 5)));
  EXPECT_EQ(word.Get(0, 0), 0x1234);
  EXPECT_EQ(word.Get(1, 0), 0x5678);
  EXPECT_EQ(halves.Get(4, 0), 0x1234);
  EXPECT_EQ(halves.Get(5, 0), 0x5678);
  // The side in x is 512: (300, 0) is inside the tree.
  EXPECT_EQ(halves.Get(300, 0), 0);
  halves.Set(300, 0, 7);
  EXPECT_EQ(halves.Get(300, 0), 7);

  QuadTree<uint8_t> bytes;
  bytes.Dim(2, 2);
  ASSERT_TRUE(QuadTreeTestLoad(bytes, std::string("\x00\x01\x02\x03\x04", 5)));
  EXPECT_EQ(bytes.Get(0, 0), 1);
  EXPECT_EQ(bytes.Get(1, 0), 2);
  EXPECT_EQ(bytes.Get(0, 1), 3);
  EXPECT_EQ(bytes.Get(1, 1), 4);

  // Flag 0 with the word 0x00010001: value 1 in every cell of a 16-bit tree.
  QuadTree<uint16_t> ones;
  ones.Dim(64, 64);
  ASSERT_TRUE(QuadTreeTestLoad(ones, std::string("\x00\x01\x00\x01\x00", 5)));
  for (int32_t z = 0; z < 64; z += 7)
    for (int32_t x = 0; x < 128; x += 5)
      ASSERT_EQ(ones.Get(x, z), 1) << x << "," << z;
}

TEST(QuadTreeTest, OutsideTheSidesReadsTheDefaultAndWritesAreRefused)
{
  QuadTree<int32_t> tree;
  tree.Dim(512, 512);
  tree.Fill(-1);
  tree.Set(3, 4, 9);
  CaptureAppFrame frame;
  struct
  {
    int32_t _x, _z;
    const char *_message;
  } cases[] = {
      {-1, 0, "x (-1) out of range <0, 1024)"},
      {1024, 0, "x (1024) out of range <0, 1024)"},
      {0, -1, "y (-1) out of range <0, 1024)"},
      {5, 1024, "y (1024) out of range <0, 1024)"},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(tree.Get(c._x, c._z), -1) << c._message;
    tree.Set(c._x, c._z, 5);
    EXPECT_EQ(tree.Get(c._x, c._z), -1) << c._message;
  }
  std::vector<std::string> expected;
  for (const auto &c : cases)
    expected.push_back(c._message);
  EXPECT_EQ(frame.Logs(), expected);
  // Nothing inside changed; the bounds are the sides, not the logical size.
  EXPECT_EQ(tree.Get(3, 4), 9);
  EXPECT_EQ(tree.Get(1023, 1023), -1);
  EXPECT_EQ(tree.Get(1023, 0), -1);
}

TEST(QuadTreeTest, SettingACellAndBackLeavesOneLeafRoot)
{
  QuadTree<uint8_t> tree;
  tree.Dim(256, 256);
  tree.Fill(3);
  EXPECT_FALSE(tree.IsRootNode());
  tree.Set(100, 37, 8);
  EXPECT_TRUE(tree.IsRootNode());
  EXPECT_EQ(tree.Get(100, 37), 8);
  EXPECT_EQ(tree.Get(101, 37), 3);
  tree.Set(100, 37, 3);
  EXPECT_FALSE(tree.IsRootNode());
  EXPECT_EQ(QuadTreeTestBytes(tree), std::string("\x00\x03\x03\x03\x03", 5));
}

TEST(QuadTreeTest, ATreeSizedSmallerWithoutAFillStaysUsable)
{
  QuadTree<int32_t> tree;
  tree.Dim(64, 64);
  tree.Fill(0);
  tree.Set(40, 40, 1);
  tree.Dim(4, 4); // nodes deeper than the new levels remain
  tree.Set(1, 1, 2);
  tree.Set(2, 2, 3);
  EXPECT_EQ(tree.Get(1, 1), 2);
  EXPECT_EQ(tree.Get(2, 2), 3);
  tree.Fill(0);
  EXPECT_FALSE(tree.IsRootNode());
}

// Writes and reads against a plain array; after every write no node may be uniform.
template <class T> void QuadTreeTestRandomized(int32_t n, int32_t values, int32_t steps, uint32_t seed)
{
  QuadTree<T> tree;
  tree.Dim(n, n);
  tree.Fill(0);
  std::vector<T> plain(size_t(n) * n, 0);
  std::mt19937 random(seed);
  for (int32_t step = 0; step < steps; step++)
  {
    // Clustered coordinates make whole blocks equal often, so merges happen.
    int32_t x = int32_t(random() % uint32_t(n)), z = int32_t(random() % uint32_t(n));
    if (random() % 2)
    {
      x &= ~7;
      z &= ~3;
    }
    if (random() % 3 == 0)
    {
      ASSERT_EQ(tree.Get(x, z), plain[size_t(z) * n + x]) << step;
      continue;
    }
    T value = T(random() % uint32_t(values));
    tree.Set(x, z, value);
    plain[size_t(z) * n + x] = value;
    ASSERT_TRUE(tree.CheckDifferenceCounts(false)) << "step " << step;
  }
  for (int32_t z = 0; z < n; z++)
    for (int32_t x = 0; x < n; x++)
      ASSERT_EQ(tree.Get(x, z), plain[size_t(z) * n + x]) << x << "," << z;
  // Setting everything back to the fill value merges down to one leaf.
  for (int32_t z = 0; z < n; z++)
    for (int32_t x = 0; x < n; x++)
      tree.Set(x, z, 0);
  EXPECT_FALSE(tree.IsRootNode());
}

TEST(QuadTreeTest, RandomWritesMatchAPlainArrayAndNeverLeaveAUniformNode)
{
  QuadTreeTestRandomized<int32_t>(64, 3, 100000, 1);
  QuadTreeTestRandomized<uint16_t>(64, 2, 100000, 2);
  QuadTreeTestRandomized<uint8_t>(128, 2, 100000, 3);
}

// Counts the live test elements, so a leak or a double delete shows.
struct QuadTreeTestElement
{
  static int32_t _live;
  int32_t _value;
  explicit QuadTreeTestElement(int32_t value) : _value(value) { _live++; }
  ~QuadTreeTestElement() { _live--; }
};
int32_t QuadTreeTestElement::_live = 0;

TEST(QuadTreeTest, OwnedPointersHaveOneOwnerThroughWritesSplitsAndMerges)
{
  {
    QuadTreeOwned<QuadTreeTestElement> tree;
    tree.Dim(64, 64);
    std::vector<int32_t> plain(64 * 64, -1);
    std::mt19937 random(4);
    for (int32_t step = 0; step < 100000; step++)
    {
      int32_t x = int32_t(random() % 64u), z = int32_t(random() % 64u);
      if (random() % 2)
      {
        tree.Set(x, z, nullptr);
        plain[size_t(z) * 64 + x] = -1;
      }
      else
      {
        tree.Set(x, z, new QuadTreeTestElement(step));
        plain[size_t(z) * 64 + x] = step;
      }
      ASSERT_TRUE(tree.CheckDifferenceCounts(false)) << step;
      int32_t rx = int32_t(random() % 64u), rz = int32_t(random() % 64u);
      QuadTreeTestElement *e = tree.Get(rx, rz);
      ASSERT_EQ(e ? e->_value : -1, plain[size_t(rz) * 64 + rx]);
    }
    int32_t held = 0;
    for (int32_t v : plain)
      held += v >= 0 ? 1 : 0;
    EXPECT_EQ(QuadTreeTestElement::_live, held);
    // A split of a filled leaf hands its element to the first cell only.
    tree.Fill(new QuadTreeTestElement(-5));
    EXPECT_EQ(QuadTreeTestElement::_live, 1);
    tree.Set(63, 63, new QuadTreeTestElement(7));
    EXPECT_EQ(tree.Get(0, 0)->_value, -5);
    EXPECT_EQ(tree.Get(15, 15)->_value, -5); // the same 16 x 16 leaf as (0, 0)
    EXPECT_EQ(tree.Get(16, 0), nullptr);
    EXPECT_EQ(QuadTreeTestElement::_live, 2);
    tree.Set(0, 0, nullptr);
    EXPECT_EQ(QuadTreeTestElement::_live, 1);
    EXPECT_TRUE(tree.CheckDifferenceCounts(false));
  }
  EXPECT_EQ(QuadTreeTestElement::_live, 0);
}

TEST(QuadTreeTest, TheWalkVisitsTheLogicalGridInCellOrderAndStopsOutsideBoth)
{
  QuadTree<int32_t> tree;
  tree.Dim(512, 512);
  ASSERT_EQ(tree.GetSideX(), 1024);
  std::vector<bool> seen(512 * 512, false);
  int32_t x = 0, z = 0, visited = 0, steps = 0;
  // Cell order of the first block: x fastest inside 4 x 4, then the blocks.
  std::vector<std::pair<int32_t, int32_t>> first;
  while (true)
  {
    bool inX = x < 512, inZ = z < 512;
    if (!inX && !inZ)
      break;
    if (inX && inZ)
    {
      ASSERT_FALSE(seen[size_t(z) * 512 + x]);
      seen[size_t(z) * 512 + x] = true;
      visited++;
    }
    if (first.size() < 6)
      first.emplace_back(x, z);
    tree.Next(x, z);
    ASSERT_LT(++steps, 1024 * 1024);
  }
  EXPECT_EQ(visited, 512 * 512);
  EXPECT_EQ(x, 512);
  EXPECT_EQ(z, 512);
  std::vector<std::pair<int32_t, int32_t>> order{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}};
  EXPECT_EQ(first, order);
  // After the last cell of the sides the walk reads (side x, side z).
  x = 1023, z = 1023;
  tree.Next(x, z);
  EXPECT_EQ(x, 1024);
  EXPECT_EQ(z, 1024);
}

TEST(QuadTreeTest, GetWithNextAgreesWithTheWalk)
{
  for (int32_t n : {16, 64, 40})
  {
    QuadTree<int32_t> tree;
    tree.Dim(n, n);
    tree.Fill(0);
    std::mt19937 random{uint32_t(n)};
    for (int32_t i = 0; i < n * n / 3; i++)
    {
      int32_t x = int32_t(random() % uint32_t(n)) & ~3, z = int32_t(random() % uint32_t(n));
      tree.Set(x, z, int32_t(random() % 1000));
    }
    tree.Set(n / 2 + 1, n / 2 + 1, 5); // a node deep in the tree
    for (int32_t z = 0; z < n; z++)
      for (int32_t x = 0; x < n; x++)
      {
        int32_t value = -1, next = -1;
        bool hasNext = tree.GetWithNext(x, z, value, next);
        ASSERT_EQ(value, tree.Get(x, z));
        int32_t wx = x, wz = z;
        bool expectNext = false;
        for (;;)
        {
          tree.Next(wx, wz);
          if (wx < n && wz < n)
          {
            expectNext = true;
            break;
          }
          if (wx >= n && wz >= n)
            break;
        }
        ASSERT_EQ(hasNext, expectNext) << n << ": " << x << "," << z;
        if (hasNext)
        {
          ASSERT_EQ(next, tree.Get(wx, wz)) << n << ": " << x << "," << z;
        }
      }
  }
  // In the middle of a uniform block the next value is the same value.
  QuadTree<int32_t> uniform;
  uniform.Dim(64, 64);
  uniform.Fill(4);
  uniform.Set(63, 63, 1);
  int32_t value = 0, next = 0;
  EXPECT_TRUE(uniform.GetWithNext(5, 5, value, next));
  EXPECT_EQ(value, 4);
  EXPECT_EQ(next, 4);
  EXPECT_FALSE(uniform.GetWithNext(63, 63, value, next));
  EXPECT_EQ(value, 1);
}

TEST(QuadTreeTest, WholeTreeOperationsChangeEveryStoredValue)
{
  QuadTree<int32_t> offsets;
  offsets.Dim(16, 16);
  offsets.Fill(-1);
  offsets.Set(1, 1, 0);
  offsets.Set(2, 1, 100);
  offsets.AddToNonNegative(1000);
  EXPECT_EQ(offsets.Get(1, 1), 1000);
  EXPECT_EQ(offsets.Get(2, 1), 1100);
  EXPECT_EQ(offsets.Get(0, 0), -1);
  EXPECT_TRUE(offsets.CheckDifferenceCounts(false));
  QuadTree<int32_t> leaf;
  leaf.Dim(16, 16);
  leaf.Fill(7);
  leaf.AddToNonNegative(3);
  EXPECT_EQ(leaf.Get(9, 9), 10);

  QuadTree<uint16_t> info;
  info.Dim(16, 16);
  info.Fill(1);
  info.Set(3, 0, 2);
  info.Set(8, 8, 2);
  info.Recode([](uint16_t v) { return uint16_t(v * 16 + 1); });
  EXPECT_EQ(info.Get(3, 0), 33);
  EXPECT_EQ(info.Get(2, 0), 17);
  EXPECT_EQ(info.Get(8, 8), 33);
  EXPECT_EQ(info.Get(31, 15), 17);
  EXPECT_TRUE(info.CheckDifferenceCounts(true));
}

TEST(QuadTreeTest, StreamRoundTripKeepsEveryCell)
{
  QuadTree<uint8_t> env;
  env.Dim(64, 64);
  env.Fill(0);
  QuadTree<uint16_t> info;
  info.Dim(64, 64);
  info.Fill(0);
  QuadTree<int32_t> offsets;
  offsets.Dim(64, 64);
  offsets.Fill(-1);
  std::mt19937 random(9);
  for (int32_t i = 0; i < 500; i++)
  {
    int32_t x = int32_t(random() % 64u), z = int32_t(random() % 64u);
    env.Set(x, z, uint8_t(random()));
    info.Set(x * 2, z, uint16_t(random()));
    offsets.Set(x, z, int32_t(random() % 100000));
  }
  QuadTree<uint8_t> env2;
  env2.Dim(64, 64);
  QuadTree<uint16_t> info2;
  info2.Dim(64, 64);
  QuadTree<int32_t> offsets2;
  offsets2.Dim(64, 64);
  std::string e = QuadTreeTestBytes(env), in = QuadTreeTestBytes(info), o = QuadTreeTestBytes(offsets);
  ASSERT_TRUE(QuadTreeTestLoad(env2, e));
  ASSERT_TRUE(QuadTreeTestLoad(info2, in));
  ASSERT_TRUE(QuadTreeTestLoad(offsets2, o));
  for (int32_t z = 0; z < 64; z++)
    for (int32_t x = 0; x < 128; x++)
    {
      ASSERT_EQ(env2.Get(x, z), env.Get(x, z));
      ASSERT_EQ(info2.Get(x, z), info.Get(x, z));
      if (x < 64)
      {
        ASSERT_EQ(offsets2.Get(x, z), offsets.Get(x, z));
      }
    }
  EXPECT_EQ(QuadTreeTestBytes(offsets2), o);
  EXPECT_EQ(offsets2.CountNodes(), offsets.CountNodes());
}

TEST(QuadTreeTest, ABadStreamIsAStructureErrorAndLeavesTheDefault)
{
  // A 16 x 16 tree of 32-bit values has two node levels.
  std::string leafNode = std::string("\x00\x00", 2) + std::string(64, '\x01');
  std::string twoLevels = std::string("\x01\x01\x00", 3) + leafNode + std::string(60, '\x02');
  struct
  {
    const char *_name;
    std::string _bytes;
    bool _ok;
  } cases[] = {
      {"two levels", twoLevels, true},
      {"empty", "", false},
      {"flag only", std::string("\x00", 1), false},
      {"bad flag", std::string("\x02\x00\x00\x00\x00", 5), false},
      {"cut in a word", twoLevels.substr(0, twoLevels.size() - 1), false},
      {"cut after a mask", twoLevels.substr(0, 3), false},
      // Child 0 of the second level claims a node below the last level.
      {"too deep", std::string("\x01\x01\x00\x01\x00", 5) + std::string(200, '\x00'), false},
  };
  for (const auto &c : cases)
  {
    QuadTree<int32_t> tree;
    tree.Dim(16, 16);
    tree.Fill(-7);
    int32_t error = 0;
    EXPECT_EQ(QuadTreeTestLoad(tree, c._bytes, &error), c._ok) << c._name;
    EXPECT_EQ(error, c._ok ? 0 : int32_t(LSStructure)) << c._name;
    if (c._ok)
    {
      EXPECT_EQ(tree.Get(0, 0), 0x01010101) << c._name;
      EXPECT_EQ(tree.Get(4, 0), 0x02020202) << c._name;
      // Nodes read from a stream stay, even uniform ones.
      EXPECT_EQ(tree.CountNodes(), 2);
      EXPECT_TRUE(tree.CheckDifferenceCounts(true));
    }
    else
    {
      EXPECT_FALSE(tree.IsRootNode()) << c._name;
      EXPECT_EQ(tree.Get(3, 3), -7) << c._name;
    }
  }
}

} // namespace
