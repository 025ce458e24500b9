// The storage of config nodes: blocks cut from chunks, large ones from the heap, and chunks
// that go back to the heap once every block in them is freed, whichever thread frees it.
#include "config/ParamEntryArena.h"
#include "core/AutoArray.h"
#include "core/MemFunctions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace
{

// Counts heap blocks and pages (chunks) while installed, passing every call on.
class ArenaCountingMemory : public MemFunctions
{
public:
  ArenaCountingMemory() : _previous(GMemFunctions) { GMemFunctions = this; }
  ~ArenaCountingMemory() override { GMemFunctions = _previous; }
  ArenaCountingMemory(const ArenaCountingMemory &) = delete;
  ArenaCountingMemory &operator=(const ArenaCountingMemory &) = delete;

  void *New(size_t size) override
  {
    _blocks++;
    return _previous->New(size);
  }
  void Delete(void *mem) override
  {
    if (mem)
      _blocks--;
    _previous->Delete(mem);
  }
  void *NewPage(size_t size, size_t alignment) override
  {
    _pages++;
    return _previous->NewPage(size, alignment);
  }
  void DeletePage(void *page, size_t size) override
  {
    _pages--;
    _previous->DeletePage(page, size);
  }

  MemFunctions *_previous;
  std::atomic<int> _blocks{0}; // heap blocks alive
  std::atomic<int> _pages{0};  // chunks alive
};

TEST(ParamEntryArena, BlocksAreAlignedDistinctAndLargeOnesComeFromTheHeap)
{
  ArenaCountingMemory memory;
  const size_t sizes[] = {1, 16, 17, 100, 200, 511, ParamEntryArena::MaxArenaSize, ParamEntryArena::MaxArenaSize + 1,
                          4096};
  std::vector<std::pair<char *, size_t>> blocks;
  for (int round = 0; round < 50; round++)
    for (size_t size : sizes)
    {
      char *block = static_cast<char *>(ParamEntryArena::Allocate(size));
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
      std::memset(block, int(blocks.size() & 0xFF), size);
      blocks.push_back({block, size});
    }
  EXPECT_EQ(memory._blocks, 2 * 50); // the two sizes above the arena's limit
  for (size_t i = 0; i < blocks.size(); i++)
    for (size_t k = 0; k < blocks[i].second; k++)
      ASSERT_EQ(uint8_t(blocks[i].first[k]), uint8_t(i & 0xFF)) << "block " << i << " overwritten";
  for (auto &[block, size] : blocks)
    ParamEntryArena::Free(block, size);
  ParamEntryArena::Free(nullptr, 16);
  EXPECT_EQ(memory._blocks, 0);
}

TEST(ParamEntryArena, ChunksGoBackWhenTheirLastBlockIsFreedOnAnyThread)
{
  ParamEntryArena::ReleaseSpares(); // chunks of earlier tests do not count
  ArenaCountingMemory memory;
  const size_t size = 64;
  const size_t perChunk = ParamEntryArena::ChunkSize / size;
  std::vector<void *> blocks;
  // A thread cuts about three chunks' worth and ends: nothing is given back while the
  // blocks live.
  std::thread([&] {
    for (size_t i = 0; i < 3 * perChunk; i++)
      blocks.push_back(ParamEntryArena::Allocate(size));
  }).join();
  int chunks = memory._pages;
  EXPECT_GE(chunks, 3);
  EXPECT_LE(chunks, 4);
  // Freed from two other threads, in an order that is not the order of cutting.
  std::vector<void *> odd, even;
  for (size_t i = 0; i < blocks.size(); i++)
    (i % 2 ? odd : even).push_back(blocks[i]);
  std::thread first([&] {
    for (auto it = odd.rbegin(); it != odd.rend(); ++it)
      ParamEntryArena::Free(*it, size);
  });
  std::thread second([&] {
    for (void *block : even)
      ParamEntryArena::Free(block, size);
  });
  first.join();
  second.join();
  // Empty chunks wait as spares for the next load, and the next chunks come from them.
  EXPECT_EQ(memory._pages, chunks);
  std::thread([&] {
    void *reused = ParamEntryArena::Allocate(size);
    ParamEntryArena::Free(reused, size);
  }).join();
  EXPECT_EQ(memory._pages, chunks);
  ParamEntryArena::ReleaseSpares();
  EXPECT_EQ(memory._pages, 0);
  // The calling thread's current chunk stays while it cuts from it, and goes once the thread
  // has moved on to another chunk and the blocks in it are freed.
  std::vector<void *> mine;
  for (size_t i = 0; i < 2 * perChunk; i++)
    mine.push_back(ParamEntryArena::Allocate(size));
  for (void *block : mine)
    ParamEntryArena::Free(block, size);
  ParamEntryArena::ReleaseSpares();
  EXPECT_LE(memory._pages, 1);
}

// Lists asked for under CutLists are cut from the chunks at exactly their length; anything
// else, a list too large to cut, a list that outgrows its cut storage, a copy or a moved list,
// takes heap storage, keeping its elements, and every kind of storage goes back.
TEST(ParamEntryArena, ListsAreCutOnlyAtTheLengthAReaderAsksFor)
{
  ArenaCountingMemory memory;
  using List = AutoArray<int64_t, ParamNodeListAlloc>;
  const int32_t largest = int32_t(ParamEntryArena::MaxArenaSize / sizeof(int64_t));
  {
    List plain, cut, large;
    plain.Realloc(5);
    EXPECT_EQ(memory._blocks, 1);
    {
      ParamEntryArena::CutLists cutting;
      cut.Realloc(5);
      large.Realloc(largest + 1);
    }
    EXPECT_EQ(memory._blocks, 2); // plain and large
    EXPECT_EQ(cut.MaxSize(), 5);
    for (int64_t i = 0; i < 5; i++)
      cut.Add(i * 7);
    cut.Add(35); // outgrows the cut storage
    EXPECT_EQ(memory._blocks, 3);
    EXPECT_EQ(cut.Size(), 6);
    for (int32_t i = 0; i < cut.Size(); i++)
      EXPECT_EQ(cut[i], i * 7);
  }
  EXPECT_EQ(memory._blocks, 0);
  {
    List cut;
    {
      ParamEntryArena::CutLists cutting;
      cut.Realloc(3);
    }
    cut.Add(1);
    cut.Add(2);
    List copy(cut);
    List moved(std::move(cut));
    EXPECT_EQ(memory._blocks, 2);
    EXPECT_EQ(cut.Size(), 0);
    ASSERT_EQ(moved.Size(), 2);
    ASSERT_EQ(copy.Size(), 2);
    EXPECT_EQ(moved[1], 2);
    EXPECT_EQ(copy[1], 2);
  }
  EXPECT_EQ(memory._blocks, 0);
  EXPECT_FALSE(ParamEntryArena::CuttingLists());
}

} // namespace
