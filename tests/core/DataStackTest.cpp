// The data stack: blocks from the region and from the heap, alignment, last-in first-out
// release, the arrays whose first storage is a data-stack block, and each thread's own
// stacks.
#include "core/AutoArray.h"
#include "core/DataStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace
{

bool DataStackTestAligned8(const void *mem) { return reinterpret_cast<uintptr_t>(mem) % 8 == 0; }

TEST(DataStack, BlocksComeFromTheRegionOrTheHeapAndGoBackInReverse)
{
  DataStack &stack = GetDataStack();
  ASSERT_EQ(stack.Size(), DataStackSize);
  const uint32_t start = stack.Top();

  // One odd-sized block first, so that every later block needs the alignment step.
  struct Row
  {
    size_t _size;
    bool _heap;
  };
  const Row rows[] = {{3, false}, {112908, false}, {112908, false}, {112908, false}, {2097152, true}, {0, false}};
  std::vector<DataStackBlock> blocks;
  std::vector<uint32_t> topsBefore;
  for (const Row &row : rows)
  {
    topsBefore.push_back(stack.Top());
    DataStackBlock block = stack.Allocate(row._size);
    ASSERT_NE(block._mem, nullptr);
    EXPECT_TRUE(DataStackTestAligned8(block._mem)) << row._size;
    EXPECT_EQ(block._heap, row._heap) << row._size;
    EXPECT_EQ(stack.Holds(block._mem), !row._heap) << row._size;
    if (row._heap)
      EXPECT_EQ(stack.Top(), topsBefore.back()); // a heap block leaves the region alone
    else
      EXPECT_GE(stack.Top(), topsBefore.back() + row._size);
    std::memset(block._mem, 0x5A, row._size); // the whole block is usable (ASan checks)
    blocks.push_back(block);
  }
  // Three work arrays of 112,908 bytes each sit in the region one after the other.
  EXPECT_LE(static_cast<unsigned char *>(blocks[1]._mem) + 112908, static_cast<unsigned char *>(blocks[2]._mem));
  EXPECT_LE(static_cast<unsigned char *>(blocks[2]._mem) + 112908, static_cast<unsigned char *>(blocks[3]._mem));

  for (size_t i = blocks.size(); i-- > 0;)
  {
    stack.Release(blocks[i]);
    EXPECT_EQ(stack.Top(), topsBefore[i]) << i;
    EXPECT_EQ(blocks[i]._mem, nullptr);
  }
  EXPECT_EQ(stack.Top(), start);
}

TEST(DataStack, ShortOrMissingRegionServesFromTheHeap)
{
  DataStack small(64);
  DataStackBlock fits = small.Allocate(60);
  DataStackBlock over = small.Allocate(8); // 60 rounds up to 64: nothing is left
  EXPECT_FALSE(fits._heap);
  EXPECT_TRUE(over._heap);
  EXPECT_TRUE(DataStackTestAligned8(over._mem));
  small.Release(over);
  small.Release(fits);
  EXPECT_EQ(small.Top(), 0u);

  DataStack none;
  DataStackBlock block = none.Allocate(16);
  EXPECT_TRUE(block._heap);
  none.Release(block);
  none.Release(block); // a block given back is cleared: a second release does nothing
}

TEST(DataStack, BufferGivesItsBlockBackAtTheEndOfItsScope)
{
  DataStack &stack = GetDataStack();
  const uint32_t start = stack.Top();
  {
    DataStackBuffer outer(100);
    {
      DataStackBuffer inner(5000);
      EXPECT_FALSE(inner.FromHeap());
      EXPECT_GE(stack.Top(), start + 5100);
    }
    EXPECT_LT(stack.Top(), start + 5000);
  }
  EXPECT_EQ(stack.Top(), start);
}

TEST(DataStackDeathTest, ReleaseOutOfOrderKeepsLiveBlocks)
{
  DataStack stack(1024);
  DataStackBlock first = stack.Allocate(100);
  DataStackBlock second = stack.Allocate(100);
  const uint32_t top = stack.Top();
#ifdef NDEBUG
  stack.Release(first); // would free second: logged and ignored
  EXPECT_EQ(stack.Top(), top);
#else
  EXPECT_DEATH(stack.Release(first), "out of order");
  (void)top;
#endif
  stack.Release(second);
  EXPECT_EQ(stack.Top(), first._end);
}

TEST(DataStack, ArrayTakesItsBlockAndGivesItBackAtTheEndOfItsScope)
{
  DataStack &stack = GetDataStack();
  const uint32_t start = stack.Top();
  {
    DataStackArray8704<int64_t> contacts;
    EXPECT_GE(stack.Top(), start + 8704);
    EXPECT_LT(stack.Top(), start + 8704 + DataStack::Alignment);
    contacts.Add(1);
    EXPECT_TRUE(stack.Holds(contacts.Data()));
    EXPECT_EQ(contacts.MaxSize(), 8704 / 8); // the whole block
    for (int64_t i = 2; i <= 1088; i++)
      contacts.Add(i);
    EXPECT_TRUE(stack.Holds(contacts.Data()));
    contacts.Add(1089); // growth moves the elements to the heap; the block stays taken
    EXPECT_FALSE(stack.Holds(contacts.Data()));
    EXPECT_EQ(contacts.MaxSize(), 1088 + 544);
    for (int64_t i = 0; i < contacts.Size(); i++)
      ASSERT_EQ(contacts[int32_t(i)], i + 1);
    EXPECT_GE(stack.Top(), start + 8704);
  }
  EXPECT_EQ(stack.Top(), start);
}

TEST(DataStack, TempScratchAreaIsASecondRegion)
{
  DataStack &scratch = GetTempScratchArea();
  EXPECT_NE(&scratch, &GetDataStack());
  EXPECT_EQ(scratch.Size(), TempScratchAreaSize);
  const uint32_t dataTop = GetDataStack().Top();
  {
    DataStackBuffer buffer(1000, scratch);
    EXPECT_TRUE(scratch.Holds(buffer.Data()));
    EXPECT_FALSE(GetDataStack().Holds(buffer.Data()));
    EXPECT_EQ(GetDataStack().Top(), dataTop);
  }
}

// Job threads take blocks at the same time; each must get memory of its own (the
// ThreadSanitizer pass reports any byte two threads touch).
TEST(DataStack, EveryThreadHasItsOwnStacks)
{
  const int threads = 4;
  std::barrier sync(threads);
  std::vector<const DataStack *> stacks(threads), scratches(threads);
  std::vector<const void *> blocks(threads);
  std::vector<int> bad(threads, 0);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; t++)
    workers.emplace_back([&, t] {
      DataStack &stack = GetDataStack();
      stacks[t] = &stack;
      scratches[t] = &GetTempScratchArea();
      const uint32_t start = stack.Top();
      {
        DataStackBuffer buffer(112908);
        DataStackArray8704<int32_t> contacts;
        blocks[t] = buffer.Data();
        sync.arrive_and_wait(); // every thread holds its blocks now
        std::memset(buffer.Data(), t + 1, 112908);
        for (int32_t i = 0; i < 2000; i++)
          contacts.Add(i * threads + t);
        sync.arrive_and_wait();
        const unsigned char *bytes = static_cast<const unsigned char *>(buffer.Data());
        for (int32_t i = 0; i < 112908; i++)
          bad[t] += bytes[i] != t + 1;
        for (int32_t i = 0; i < contacts.Size(); i++)
          bad[t] += contacts[i] != i * threads + t;
      }
      bad[t] += stack.Top() != start;
    });
  for (std::thread &worker : workers)
    worker.join();
  for (int t = 0; t < threads; t++)
  {
    EXPECT_EQ(bad[t], 0) << t;
    EXPECT_NE(stacks[t], &GetDataStack());
    EXPECT_NE(scratches[t], stacks[t]);
    for (int u = 0; u < t; u++)
    {
      EXPECT_NE(stacks[t], stacks[u]);
      EXPECT_NE(blocks[t], blocks[u]);
    }
  }
}

} // namespace
