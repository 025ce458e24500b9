// Bit masks: window placement cases, the index-range and window caps, a differential run
// against a set of integers, the multi-thread storage and the flag word tests.
#include "core/BitMask.h"
#include "core/FlagWord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{

std::vector<int32_t> Members(const BitMask &mask)
{
  std::vector<int32_t> members;
  for (int32_t i = mask.FirstSetBit(); i != BitMask::NoIndex; i = mask.NextSetBit(i))
    members.push_back(i);
  return members;
}

struct WindowCase
{
  const char *name;
  std::function<void(BitMask &)> steps;
  int32_t first, end;           // window afterwards
  std::vector<int32_t> members; // set indices afterwards
};

std::vector<int32_t> Range(int32_t from, int32_t to)
{
  std::vector<int32_t> v;
  for (int32_t i = from; i <= to; i++)
    v.push_back(i);
  return v;
}

TEST(BitMaskTest, WindowFollowsTheIndices)
{
  const WindowCase cases[] = {
      {"set on empty mask takes one word", [](BitMask &m) { m.SetBit(100); }, 96, 128, {100}},
      {"set below prepends words",
       [](BitMask &m)
       {
         m.SetBit(100);
         m.SetBit(10);
       },
       0,
       128,
       {10, 100}},
      {"negative index", [](BitMask &m) { m.SetBit(-1); }, -32, 0, {-1}},
      {"negative index rounds down", [](BitMask &m) { m.SetBit(-33); }, -64, -32, {-33}},
      {"clear outside the window does nothing",
       [](BitMask &m)
       {
         m.SetBit(40);
         m.ClearBit(500);
         m.ClearBit(-500);
       },
       32,
       64,
       {40}},
      {"set range on empty mask", [](BitMask &m) { m.SetRange(5, 100, true); }, 0, 128, Range(5, 104)},
      {"clear range is clipped to the window",
       [](BitMask &m)
       {
         m.SetRange(0, 64, true);
         m.SetRange(-1000, 1010, false);
       },
       0, 64, Range(10, 63)},
      {"realign at front moves the free words up",
       [](BitMask &m)
       {
         m.SetBit(127);
         m.SetBit(0);
         m.ClearBit(0);
         m.SetBit(70);
         m.Realign(true, 0);
       },
       64,
       192,
       {70, 127}},
      {"compact keeps the words of the set indices",
       [](BitMask &m)
       {
         m.SetBit(255);
         m.SetBit(0);
         m.ClearBit(0);
         m.ClearBit(255);
         m.SetBit(40);
         m.SetBit(90);
         m.Compact();
       },
       32,
       96,
       {40, 90}},
      {"compact without set index empties",
       [](BitMask &m)
       {
         m.SetBit(3);
         m.ClearBit(3);
         m.Compact();
       },
       0,
       0,
       {}},
      {"reset window at front keeps the size",
       [](BitMask &m)
       {
         m.SetRange(0, 128, true);
         m.ResetWindow(true, 1000);
       },
       992,
       1120,
       {}},
      {"reset window at end keeps the size",
       [](BitMask &m)
       {
         m.SetRange(0, 128, true);
         m.ResetWindow(false, 1000);
       },
       896,
       1024,
       {}},
      {"reset window of one word only clears",
       [](BitMask &m)
       {
         m.SetBit(3);
         m.ResetWindow(true, 1000);
       },
       0,
       32,
       {}},
  };
  for (const WindowCase &c : cases)
  {
    SCOPED_TRACE(c.name);
    BitMask mask;
    c.steps(mask);
    int32_t first, end;
    mask.GetWindow(first, end);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(Members(mask), c.members);
  }
}

TEST(BitMaskTest, RealignKeepsEverySetIndex)
{
  // Window 0 to 128; the last set index at the start of its word, and the first set index at
  // the end of its word, are the cases where a word too many is easily dropped.
  struct Case
  {
    bool atFront;
    int32_t set;
    int32_t first, end; // window afterwards
  };
  const Case cases[] = {
      {false, 96, 0, 128},  {false, 97, 0, 128},  {false, 95, -32, 96}, {false, 0, -96, 32},
      {false, 127, 0, 128}, {true, 70, 64, 192},  {true, 31, 0, 128},   {true, 32, 32, 160},
      {true, 127, 96, 224}, {false, 63, -64, 64},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::string(c.atFront ? "front " : "end ") + std::to_string(c.set));
    BitMask mask;
    mask.EnsureBit(0);
    mask.EnsureBit(127);
    mask.SetBit(c.set);
    mask.Realign(c.atFront, 0);
    int32_t first, end;
    mask.GetWindow(first, end);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(Members(mask), std::vector<int32_t>{c.set});
  }
}

TEST(BitMaskTest, RealignOfAnEmptyWindowPlacesIt)
{
  BitMask mask;
  mask.EnsureBit(0);
  mask.EnsureBit(63);
  int32_t first, end;
  mask.Realign(true, 100);
  mask.GetWindow(first, end);
  EXPECT_EQ(first, 96);
  EXPECT_EQ(end, 160);
  mask.Realign(false, 100);
  mask.GetWindow(first, end);
  EXPECT_EQ(first, 64);
  EXPECT_EQ(end, 128);
  mask.Realign(false, BitMask::NoIndex);
  mask.GetWindow(first, end);
  EXPECT_EQ(first, 64);
}

TEST(BitMaskTest, IndicesAndWindowsStayInRange)
{
  BitMask mask;
  // The window is capped: indices of a remote peer far apart are refused, not allocated.
  ASSERT_TRUE(mask.SetBit(0));
  EXPECT_FALSE(mask.SetBit(BitMask::MaxWindowBits));
  EXPECT_FALSE(mask.SetRange(10, BitMask::MaxWindowBits, true));
  EXPECT_FALSE(mask.SetBit(BitMask::MaxIndex + 1));
  EXPECT_FALSE(mask.SetBit(INT32_MAX));
  EXPECT_TRUE(mask.SetBit(BitMask::MaxWindowBits - 1));
  EXPECT_EQ(Members(mask), (std::vector<int32_t>{0, BitMask::MaxWindowBits - 1}));

  // The extreme indices work, and searches from any index stay inside the words.
  BitMask high;
  ASSERT_TRUE(high.SetBit(BitMask::MaxIndex));
  ASSERT_TRUE(high.SetBit(BitMask::MaxIndex - 200));
  EXPECT_EQ(high.NextSetBit(INT32_MIN), BitMask::MaxIndex - 200);
  EXPECT_EQ(high.NextSetBit(BitMask::MaxIndex), BitMask::NoIndex);
  EXPECT_EQ(high.NextSetBit(INT32_MAX), BitMask::NoIndex);
  high.ClearBit(BitMask::MaxIndex - 200);
  high.Realign(true, 0); // may not move the window past the largest index
  high.ResetWindow(true, INT32_MAX - 5);
  int32_t first, end;
  high.GetWindow(first, end);
  EXPECT_EQ(end, BitMask::MaxIndex + 1);
  high.Realign(true, INT32_MAX - 5);
  EXPECT_EQ(high.FirstSetBit(), BitMask::NoIndex);

  BitMask low;
  ASSERT_TRUE(low.SetBit(INT32_MIN));
  ASSERT_TRUE(low.SetBit(INT32_MIN + 100));
  ASSERT_TRUE(low.EnsureBit(INT32_MIN + 300));
  low.Realign(false, 0); // may not move the window below the smallest index
  low.GetWindow(first, end);
  EXPECT_EQ(first, INT32_MIN);
  EXPECT_EQ(Members(low), (std::vector<int32_t>{INT32_MIN, INT32_MIN + 100}));
  EXPECT_EQ(low.NextSetBit(INT32_MIN), INT32_MIN + 100);
}

// A random walk over every operation; after each step the mask must hold exactly the indices
// of the model, and its window must be consistent.
class DifferentialRun
{
public:
  explicit DifferentialRun(uint32_t seed) : _random(seed) {}

  void Step()
  {
    int op = Pick(0, 13);
    int32_t i = Index();
    switch (op)
    {
    case 0:
    case 1:
      ASSERT_TRUE(_mask.SetBit(i));
      _model.insert(i);
      break;
    case 2:
      _mask.ClearBit(i);
      _model.erase(i);
      break;
    case 3:
    case 4:
    {
      int32_t n = Pick(-3, 150);
      bool value = op == 3;
      ASSERT_TRUE(_mask.SetRange(i, n, value));
      for (int32_t k = 0; k < n; k++)
        value ? (void)_model.insert(i + k) : (void)_model.erase(i + k);
      break;
    }
    case 5:
      _mask.Realign(Pick(0, 1) == 0, Pick(0, 3) == 0 ? BitMask::NoIndex : i);
      break;
    case 6:
      if (Pick(0, 5) == 0)
      {
        _mask.ResetWindow(Pick(0, 1) == 0, Pick(0, 3) == 0 ? BitMask::NoIndex : i);
        _model.clear();
      }
      break;
    case 7:
      _mask.Compact();
      break;
    default:
      Combine(op);
      break;
    }
    Check();
  }

private:
  void Combine(int op)
  {
    BitMask other;
    std::set<int32_t> otherModel;
    int32_t count = Pick(0, 40);
    for (int32_t k = 0; k < count; k++)
    {
      int32_t i = Index();
      other.SetBit(i);
      otherModel.insert(i);
    }
    std::set<int32_t> result;
    switch (op)
    {
    case 8:
      ASSERT_TRUE(_mask.Or(other));
      std::set_union(_model.begin(), _model.end(), otherModel.begin(), otherModel.end(),
                     std::inserter(result, result.end()));
      break;
    case 9:
    case 10:
      ASSERT_TRUE(_mask.And(other));
      std::set_intersection(_model.begin(), _model.end(), otherModel.begin(), otherModel.end(),
                            std::inserter(result, result.end()));
      break;
    case 11:
      ASSERT_TRUE(_mask.AndNot(other));
      std::set_difference(_model.begin(), _model.end(), otherModel.begin(), otherModel.end(),
                          std::inserter(result, result.end()));
      break;
    default:
      ASSERT_TRUE(_mask.Xor(other));
      std::set_symmetric_difference(_model.begin(), _model.end(), otherModel.begin(), otherModel.end(),
                                    std::inserter(result, result.end()));
      break;
    }
    _model = result;
  }

  void Check()
  {
    ASSERT_EQ(Members(_mask), std::vector<int32_t>(_model.begin(), _model.end()));
    ASSERT_EQ(_mask.CountSetBits(), int32_t(_model.size()));
    ASSERT_EQ(_mask.LastSetBit(), _model.empty() ? BitMask::NoIndex : *_model.rbegin());
    int32_t first, end;
    _mask.GetWindow(first, end);
    ASSERT_EQ(first % 32, 0);
    ASSERT_EQ(end - first, 32 * _mask.GetWordCount());
    if (!_model.empty())
    {
      ASSERT_GE(*_model.begin(), first);
      ASSERT_LT(*_model.rbegin(), end);
    }
    // Searches from anywhere, inside or far outside the window, and membership tests.
    for (int k = 0; k < 4; k++)
    {
      int32_t i = Pick(0, 7) == 0 ? Pick(INT32_MIN, INT32_MAX) : Index();
      auto above = _model.upper_bound(i);
      ASSERT_EQ(_mask.NextSetBit(i), above == _model.end() ? BitMask::NoIndex : *above) << i;
      ASSERT_EQ(_mask.Contains(i), _model.count(i) == 1) << i;
    }
  }

  int32_t Pick(int32_t low, int32_t high)
  {
    return std::uniform_int_distribution<int32_t>(low, high)(_random);
  }
  int32_t Index() { return Pick(-300, 600); }

  std::mt19937 _random;
  BitMask _mask;
  std::set<int32_t> _model;
};

TEST(BitMaskTest, AgreesWithASetOfIntegers)
{
  for (uint32_t seed = 1; seed <= 20; seed++)
  {
    SCOPED_TRACE(seed);
    DifferentialRun run(seed);
    for (int step = 0; step < 1500; step++)
    {
      run.Step();
      if (testing::Test::HasFatalFailure())
        return;
    }
  }
}

TEST(BitMaskTest, CombiningWithItselfAndCopies)
{
  BitMask mask;
  mask.SetRange(10, 50, true);
  BitMask copy(mask);
  EXPECT_EQ(Members(copy), Members(mask));
  copy = copy;
  EXPECT_EQ(Members(copy), Range(10, 59));
  mask.Or(mask);
  mask.And(mask);
  EXPECT_EQ(Members(mask), Range(10, 59));
  mask.Xor(mask);
  EXPECT_EQ(mask.FirstSetBit(), BitMask::NoIndex);
  BitMask empty;
  EXPECT_TRUE(empty.And(copy));
  int32_t first, end;
  empty.GetWindow(first, end);
  EXPECT_EQ(end, 0);
  copy.And(empty);
  EXPECT_EQ(copy.GetWordCount(), 0);
}

// Counts the blocks that pass through it, over the default heap.
class CountingMemFunctions : public MemFunctions
{
public:
  void *New(size_t size) override
  {
    _live++;
    return MemFunctions::New(size);
  }
  void Delete(void *mem) override
  {
    if (mem)
      _live--;
    MemFunctions::Delete(mem);
  }
  int _live = 0;
};

TEST(BitMaskTest, MultiThreadMaskUsesTheMultiThreadMemory)
{
  CountingMemFunctions single, multi;
  MemFunctions *oldSingle = GMemFunctions, *oldMulti = GSafeMemFunctions;
  GMemFunctions = &single;
  GSafeMemFunctions = &multi;
  {
    BitMaskMTS mts;
    BitMask plain;
    mts.SetBit(5);
    mts.SetBit(500);
    plain.SetBit(7);
    BitMaskMTS copy(plain);
    EXPECT_EQ(multi._live, 2);
    EXPECT_EQ(single._live, 1);
    EXPECT_EQ(Members(copy), std::vector<int32_t>{7});
  }
  GMemFunctions = oldSingle;
  GSafeMemFunctions = oldMulti;
  EXPECT_EQ(multi._live, 0);
  EXPECT_EQ(single._live, 0);
}

TEST(FlagWordTest, TestsOnlyIndicesOfTheWord)
{
  struct Case
  {
    uint32_t word;
    int index;
    uint32_t test;
    int bit;
  };
  const Case cases[] = {
      {0x00000001u, 0, 1, 1},  {0x80000000u, 31, 0x80000000u, 1}, {0xFFFFFFFFu, 32, 0, 0},
      {0xFFFFFFFFu, 40, 0, 0}, {0xFFFFFFFFu, -1, 0, 0},           {0xFFFFFFFFu, -40, 0, 0},
      {0x00000010u, 3, 0, 0},  {0x00000010u, 4, 0x10, 1},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.index);
    FlagWord flags(c.word);
    EXPECT_EQ(flags.Test(c.index), c.test);
    EXPECT_EQ(flags.TestBit(c.index), c.bit);
  }
  EXPECT_TRUE(FlagWord().IsEmpty());
  EXPECT_FALSE(FlagWord(4).IsEmpty());
  EXPECT_EQ(FlagWord(4).GetWord(), 4u);
}

} // namespace
