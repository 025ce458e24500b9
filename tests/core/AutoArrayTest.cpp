// The growable arrays: growth and shrinking rules, checked deletes, the in-place and
// caller-buffer allocators, reference handling of RefArray and lookup by key.
#include "core/AutoArray.h"
#include "core/Links.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

namespace AutoArrayTestFile
{

int Released = 0;

struct Counted : RefCount
{
  int _id;
  explicit Counted(int id) : _id(id) {}
  ~Counted() override { Released++; }
};

std::vector<int> Ids(const RefArray<Counted> &array)
{
  std::vector<int> ids;
  for (const Ref<Counted> &item : array)
    ids.push_back(item->_id);
  return ids;
}

RefArray<Counted> MakeArray(int n)
{
  RefArray<Counted> array;
  for (int i = 0; i < n; i++)
    array.Add(new Counted(i));
  return array;
}

TEST(AutoArray, AppendsGrowBy32BelowCapacity64ThenByHalf)
{
  const struct
  {
    int appends;
    int capacity;
  } cases[] = {{1, 32}, {32, 32}, {33, 64}, {64, 64}, {65, 96}, {96, 96}, {97, 144}, {145, 216}};
  for (const auto &c : cases)
  {
    AutoArray<int> array;
    for (int i = 0; i < c.appends; i++)
      EXPECT_EQ(array.Add(i), i);
    EXPECT_EQ(array.MaxSize(), c.capacity) << c.appends << " appends";
    EXPECT_EQ(array.Size(), c.appends);
    EXPECT_EQ(array[c.appends - 1], c.appends - 1);
  }
}

TEST(AutoArray, ReserveReallocatesOnlyOutsideTheRange)
{
  const struct
  {
    int minimum, wanted, capacity;
  } cases[] = {{5, 10, 10}, {50, 60, 60}, {10, 50, 40}, {40, 40, 40}};
  for (const auto &c : cases)
  {
    AutoArray<int> array;
    array.Realloc(40);
    array.Reserve(c.minimum, c.wanted);
    EXPECT_EQ(array.MaxSize(), c.capacity) << "Reserve(" << c.minimum << ", " << c.wanted << ")";
  }
}

TEST(AutoArray, ShrinkingBelowTheCountReleasesTheCutElements)
{
  RefArray<Counted> array = MakeArray(5);
  Released = 0;
  array.Reserve(1, 2);
  EXPECT_EQ(array.MaxSize(), 2);
  EXPECT_EQ(Ids(array), (std::vector<int>{0, 1}));
  EXPECT_EQ(Released, 3);
  array.Realloc(0);
  EXPECT_EQ(array.Data(), nullptr);
  EXPECT_EQ(Released, 5);
}

TEST(AutoArray, DeleteChecksTheRange)
{
  const struct
  {
    int index, n;
    bool refused;
    std::vector<int> left;
  } cases[] = {
      {2, 3, true, {0, 1, 2, 3}},      {-1, 1, true, {0, 1, 2, 3}}, {1, -1, true, {0, 1, 2, 3}},
      {INT_MAX, 2, true, {0, 1, 2, 3}}, {4, 1, true, {0, 1, 2, 3}},  {1, 2, false, {0, 3}},
      {3, 1, false, {0, 1, 2}},        {4, 0, false, {0, 1, 2, 3}}, {0, 4, false, {}},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(testing::Message() << "Delete(" << c.index << ", " << c.n << ")");
    CaptureAppFrame capture;
    RefArray<Counted> array = MakeArray(4);
    Released = 0;
    array.Delete(c.index, c.n);
    EXPECT_EQ(Ids(array), c.left);
    EXPECT_EQ(Released, 4 - int(c.left.size()));
    EXPECT_EQ(capture.Logs().size(), c.refused ? 1u : 0u);
    if (c.refused)
    {
      EXPECT_EQ(capture.Logs()[0], "Array index out of range");
    }
  }
}

TEST(AutoArray, AddAndInsertAcceptAnElementOfTheSameArray)
{
  // The appended element is read after the storage moved: ASan reports a stale read.
  RefArray<Counted> array = MakeArray(32);
  ASSERT_EQ(array.Size(), array.MaxSize());
  array.Add(array[0]);
  array.Add(std::move(array[1]));
  EXPECT_EQ(array[32]->_id, 0);
  EXPECT_EQ(array[33]->_id, 1);
  EXPECT_TRUE(array[1].IsNull());

  RefArray<Counted> small = MakeArray(3);
  small.Insert(1, small[2]);
  small.Insert(0, small[3]);
  small.Insert(5, small[0]);
  EXPECT_EQ(Ids(small), (std::vector<int>{2, 0, 2, 1, 2, 2}));
  EXPECT_EQ(small[0]->RefCounter(), 4);

  CaptureAppFrame capture;
  EXPECT_EQ(small.Insert(7, small[0]), -1);
  EXPECT_EQ(small.Size(), 6);
  EXPECT_EQ(capture.Logs().size(), 1u);
}

TEST(AutoArray, RefArrayCountsEveryHolder)
{
  Released = 0;
  Ref<Counted> kept = new Counted(7);
  {
    RefArray<Counted> array;
    array.Add(kept);
    array.Add(kept.GetRef());
    array.Add(new Counted(8));
    EXPECT_EQ(kept->RefCounter(), 3);
    EXPECT_EQ(array.GetOrNull(2)->_id, 8);
    EXPECT_EQ(array.GetOrNull(3), nullptr);
    EXPECT_EQ(array.GetOrNull(-1), nullptr);

    RefArray<Counted> copy = array;
    EXPECT_EQ(kept->RefCounter(), 5);
    RefArray<Counted> moved = std::move(copy);
    EXPECT_EQ(kept->RefCounter(), 5);
    EXPECT_EQ(copy.Size(), 0);

    array.DeleteRange(1, 2);
    EXPECT_EQ(kept->RefCounter(), 4);
    EXPECT_EQ(Released, 0); // the copy still holds 8
    moved.Clear();
    EXPECT_EQ(Released, 1);
  }
  EXPECT_EQ(kept->RefCounter(), 1);
}

using LocalArray = AutoArray<Ref<Counted>, MemAllocLocal<Ref<Counted>, 128>>;

bool InObject(const LocalArray &array)
{
  auto p = reinterpret_cast<const char *>(array.Data());
  auto o = reinterpret_cast<const char *>(&array);
  return p >= o && p < o + sizeof array;
}

TEST(AutoArray, MemAllocLocalUsesItsRoomWhileItFits)
{
  Released = 0;
  LocalArray array;
  array.Realloc(10);
  EXPECT_EQ(array.MaxSize(), 128);
  EXPECT_TRUE(InObject(array));
  for (int i = 0; i < 100; i++)
    array.Add(new Counted(i));
  EXPECT_TRUE(InObject(array));

  array.Realloc(129);
  EXPECT_EQ(array.MaxSize(), 129);
  EXPECT_FALSE(InObject(array));
  EXPECT_EQ(array[99]->_id, 99);

  array.Resize(5); // the room is free again: a later Realloc that fits takes it
  array.Realloc(20);
  EXPECT_EQ(array.MaxSize(), 128);
  EXPECT_TRUE(InObject(array));
  EXPECT_EQ(Released, 95);

  // Moving an array kept in its room moves the elements, not the storage.
  LocalArray moved = std::move(array);
  EXPECT_TRUE(InObject(moved));
  EXPECT_EQ(array.Size(), 0);
  EXPECT_EQ(moved[4]->_id, 4);
  LocalArray copy = moved;
  EXPECT_TRUE(InObject(copy));
  EXPECT_EQ(copy[4]->RefCounter(), 2);
  EXPECT_EQ(Released, 95);
}

TEST(AutoArray, MemAllocSATakesTheCallersBufferWhileItFits)
{
  alignas(8) unsigned char buffer[256];
  using BufferArray = AutoArray<int64_t, MemAllocSA>;
  BufferArray array(std::in_place, buffer, sizeof(buffer));
  auto inBuffer = [&](const BufferArray &a) { return static_cast<const void *>(a.Data()) == buffer; };

  // Each step: an operation, then the capacity and whether the elements are in the buffer.
  struct Step
  {
    const char *_what;
    int32_t _count;    // Resize to this count first (-1: leave it)
    int32_t _realloc;  // then Realloc to this capacity (-1: leave it)
    int32_t _capacity; // expected capacity
    bool _inBuffer;    // expected place of the elements
  };
  const Step steps[] = {
      {"first append takes the buffer whole", 1, -1, 32, true},
      {"a full buffer grows by 32 on the heap", 33, -1, 64, false},
      {"from 64 on growth is half", 65, -1, 96, false},
      {"a capacity that fits takes the free buffer", 20, 24, 32, true},
      {"the buffer in use: heap of exactly the capacity", -1, 16, 16, false},
      {"too small a buffer: heap of exactly the capacity", -1, 40, 40, false},
      {"capacity 0 frees everything", 0, 0, 0, false},
  };
  for (const Step &step : steps)
  {
    if (step._count >= 0)
    {
      int32_t before = array.Size();
      array.Resize(step._count);
      for (int32_t i = before; i < step._count; i++)
        array[i] = i * 3;
    }
    if (step._realloc >= 0)
      array.Realloc(step._realloc);
    EXPECT_EQ(array.MaxSize(), step._capacity) << step._what;
    EXPECT_EQ(inBuffer(array), step._inBuffer) << step._what;
    for (int32_t i = 0; i < array.Size(); i++)
      ASSERT_EQ(array[i], i * 3) << step._what;
  }

  // A copy never shares the buffer, and a move leaves it with its owner.
  array.Resize(10);
  for (int32_t i = 0; i < 10; i++)
    array[i] = i * 3;
  ASSERT_TRUE(inBuffer(array));
  BufferArray copy = array;
  EXPECT_FALSE(inBuffer(copy));
  EXPECT_EQ(copy[9], 27);
  BufferArray moved = std::move(array);
  EXPECT_FALSE(inBuffer(moved));
  EXPECT_EQ(moved[9], 27);
  array.Add(1); // the buffer is free again
  EXPECT_TRUE(inBuffer(array));

  // A buffer not aligned for the elements is not used.
  BufferArray misaligned(std::in_place, buffer + 4, sizeof(buffer) - 4);
  misaligned.Add(7);
  EXPECT_FALSE(static_cast<const void *>(misaligned.Data()) == buffer + 4);
  EXPECT_EQ(misaligned.MaxSize(), 32);
}

TEST(AutoArray, RelocatableWhenTheStorageIsOutsideTheObject)
{
  static_assert(IsRelocatableV<AutoArray<int>>);
  static_assert(IsRelocatableV<RefArray<Counted>>);
  static_assert(!IsRelocatableV<AutoArray<int, MemAllocLocal<int, 16>>>);
  static_assert(!IsRelocatableV<MemAllocLocal<int, 16>>);
  static_assert(IsRelocatableV<AutoArray<int, MemAllocSA>>);
  static_assert(!IsRelocatableV<DataStackArray8704<int>>);
}

struct Tracked : RemoveLLinks
{
};

TEST(AutoArray, ResizeAddsDefaultElements)
{
  LLinkArray<Tracked> links;
  Ref<Tracked> object = new Tracked;
  links.Add(object.GetRef());
  links.Resize(40);
  EXPECT_EQ(links.Size(), 40);
  EXPECT_EQ(links[0].GetLink(), object.GetRef());
  EXPECT_EQ(links[39].GetTracker(), GetNullTracker());
  links.Resize(1);
  EXPECT_EQ(links.MaxSize(), 64);
  EXPECT_EQ(links.Size(), 1);
}

struct Named
{
  const char *name;
  int value;
};

struct NamedTraits
{
  using KeyType = const char *;
  static bool IsEqual(const char *a, const char *b) { return std::strcmp(a, b) == 0; }
  static const char *GetKey(const Named &item) { return item.name; }
};

TEST(AutoArray, FindByElementAndByKey)
{
  AutoArray<int> numbers;
  for (int n : {4, 8, 4})
    numbers.Add(n);
  EXPECT_EQ(numbers.Find(4), 0);
  EXPECT_EQ(numbers.Find(5), -1);

  FindArrayKey<Named, NamedTraits> named;
  named.Add({"alpha", 1});
  named.Add({"beta", 2});
  EXPECT_EQ(named.Find("beta"), 1);
  EXPECT_EQ(named.Find("gamma"), -1);
}

} // namespace AutoArrayTestFile
