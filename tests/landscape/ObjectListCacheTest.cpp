// The object-list cache: generations and their counters, refresh within and across
// frames, dropping least recently used first, the release rule of a parked list and a
// random walk of locks, releases and frees checked against a model.
#include "landscape/objects/ObjectListCache.h"

#include "core/Random.h"
#include "landscape/Landscape.h"
#include "landscape/ObjectId.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace ObjectListCacheTestFile
{

// A list standing alone (no grid) with one static object of cell (x, z) and some bytes.
std::unique_ptr<ObjectListFull> StandAloneList(int32_t memory, int32_t x = 1, int32_t z = 1)
{
  auto list = std::make_unique<ObjectListFull>();
  Ref<Object> object(new Object(MakeStaticObjectId(x, z, 0)));
  object->SetKind(1);
  list->Add(object);
  list->_objectMemory = memory;
  return list;
}

class ObjectListCacheTest : public ::testing::Test
{
protected:
  void SetUp() override { _cache = new ObjectListCache(); }
  void Park(ObjectListFull *list) { _cache->Add(list, list->GetMemoryUsage()); }

  CaptureAppFrame _frame;
  Ref<ObjectListCache> _cache;
};

TEST_F(ObjectListCacheTest, AnEntryAgesThroughTheGenerationsAndIsCountedRecentlyForTwoFrames)
{
  auto list = StandAloneList(1000);
  list->_lockCount = 0;
  Park(list.get());
  int32_t size = list->GetMemoryUsage();
  EXPECT_EQ(list->_lockCount, 1);
  EXPECT_EQ(list->_cacheSize, size);
  struct
  {
    int32_t _count[3];
    uint32_t _recent;
  } frames[] = {{{1, 1, 1}, uint32_t(size)}, {{0, 1, 1}, uint32_t(size)}, {{0, 0, 1}, 0}, {{0, 0, 1}, 0}};
  for (const auto &f : frames)
  {
    for (int32_t g = 0; g < 3; g++)
      EXPECT_EQ(_cache->GetEntryCount(g), f._count[g]) << g;
    EXPECT_EQ(_cache->BytesUsedRecently(), f._recent);
    EXPECT_EQ(_cache->MemoryControlled(), uint32_t(size));
    _cache->StartFrame();
  }
  _cache->Remove(list.get());
  EXPECT_EQ(_cache->MemoryControlled(), 0u);
  EXPECT_EQ(_cache->GetEntryCount(2), 0);
  EXPECT_EQ(list->_cacheFrame, CacheEntryState::NoFrame);
  EXPECT_EQ(list->_cacheSize, 0);
  EXPECT_EQ(list->_lockCount, 1); // the cache's reference is the caller's to release
  EXPECT_EQ(_cache->GetDebugName(), RefString("Object lists"));
  EXPECT_FLOAT_EQ(_cache->Priority(), 0.25f);
}

TEST_F(ObjectListCacheTest, RefreshMovesWithinAFrameAndRecountsAcrossFrames)
{
  auto a = StandAloneList(100), b = StandAloneList(200);
  Park(a.get());
  Park(b.get());
  int32_t before = _cache->GetEntryBytes(2);
  _cache->Refresh(a.get());
  _cache->Refresh(a.get());
  EXPECT_EQ(_cache->GetEntryBytes(2), before);
  EXPECT_EQ(_cache->GetEntryBytes(0), before);
  // a is now the most recent: b goes first.
  EXPECT_EQ(_cache->FreeOneItem(), uint32_t(b->GetMemoryUsage()));
  // In a later frame a refresh counts the grown list afresh and makes it recent again.
  _cache->StartFrame();
  a->_objectMemory = 5000;
  _cache->Refresh(a.get());
  EXPECT_EQ(_cache->GetEntryBytes(2), a->GetMemoryUsage());
  EXPECT_EQ(_cache->GetEntryBytes(0), a->GetMemoryUsage());
  EXPECT_EQ(_cache->GetEntryCount(2), 1);
  EXPECT_EQ(a->_lockCount, 1);
}

TEST_F(ObjectListCacheTest, FreeingDropsOldestFirstAndAListStillHeldOnlyCountsDown)
{
  auto old = StandAloneList(10), held = StandAloneList(20), fresh = StandAloneList(30);
  Park(old.get());
  _cache->StartFrame();
  _cache->StartFrame();
  held->_lockCount = 2;
  Park(held.get());
  _cache->StartFrame();
  Park(fresh.get());
  EXPECT_EQ(_cache->Release(1), uint32_t(old->GetMemoryUsage()));
  EXPECT_EQ(old->Size(), 0); // its static object released; no grid cell to free it from
  // The held list goes down to 2 and stays loaded; its counted size is still returned.
  EXPECT_EQ(_cache->FreeOneItem(), uint32_t(held->GetMemoryUsage()));
  EXPECT_EQ(held->_lockCount, 2);
  EXPECT_EQ(held->Size(), 1);
  EXPECT_FALSE(ObjectListCache::IsCached(held.get()));
  uint32_t total = _cache->MemoryControlled();
  EXPECT_EQ(_cache->Release(1u << 30), total);
  EXPECT_EQ(_cache->FreeOneItem(), 0u);
}

TEST_F(ObjectListCacheTest, AParkedCellListIsFreedFromTheGridWhenNothingIsLeftInIt)
{
  Landscape land(nullptr, nullptr);
  Landscape *previous = GLandscape;
  GLandscape = &land;
  // Cell (2, 3): one static object and one added later, which stays.
  Ref<Object> placed(new Object(MakeStaticObjectId(2, 3, 0)));
  placed->SetKind(1);
  placed->SetPosition(Vector3P(2 * 50 + 1, 0, 3 * 50 + 1));
  Ref<Object> dropped(new Object(MakeStaticObjectId(4, 4, 0)));
  dropped->SetKind(2);
  dropped->SetPosition(Vector3P(4 * 50 + 1, 0, 4 * 50 + 1));
  Ref<Object> added(new Object());
  added->SetPosition(placed->WorldPosition());
  land.AddObject(placed.GetRef());
  land.AddObject(added.GetRef());
  land.AddObject(dropped.GetRef());
  ObjectListFull *kept = land.LockObjectList(2, 3, 0).GetList();
  ObjectListFull *freed = land.LockObjectList(4, 4, 0).GetList();
  ASSERT_TRUE(kept && freed);
  Park(kept);
  Park(freed);
  _cache->Release(1u << 30);
  EXPECT_EQ(land.LockObjectList(2, 3, 0).GetList(), kept);
  EXPECT_EQ(kept->Size(), 1);
  EXPECT_EQ(land.LockObjectList(4, 4, 0).GetList(), nullptr);
  // A list the slot no longer holds is not freed through the slot.
  land.FreeObjectList(2, 3, freed);
  EXPECT_EQ(land.LockObjectList(2, 3, 0).GetList(), kept);
  GLandscape = previous;
}

TEST_F(ObjectListCacheTest, DestroyingTheCacheReleasesEveryEntryLikeFreeing)
{
  auto a = StandAloneList(10), b = StandAloneList(20);
  b->_lockCount = 3;
  Park(a.get());
  Park(b.get());
  _cache = nullptr;
  EXPECT_EQ(a->Size(), 0);
  EXPECT_EQ(b->_lockCount, 3);
  EXPECT_FALSE(ObjectListCache::IsCached(a.get()) || ObjectListCache::IsCached(b.get()));
}

TEST_F(ObjectListCacheTest, RandomLocksReleasesFramesAndFreesMatchAModel)
{
  // The model: per list, whether it is parked and the frame it was last used in.
  constexpr int32_t Lists = 24;
  std::vector<std::unique_ptr<ObjectListFull>> lists;
  for (int32_t i = 0; i < Lists; i++)
  {
    lists.push_back(StandAloneList(8 * (i + 1)));
    lists.back()->_lockCount = 1; // locked by a reader until parked
  }
  struct Model
  {
    bool _parked = false;
    int32_t _frame = 0;
    int64_t _order = 0; // higher: used later
  };
  std::vector<Model> model(Lists);
  RandomGenerator random(3, 5);
  int32_t frame = 0;
  int64_t order = 0;
  for (int32_t step = 0; step < 10000; step++)
  {
    int32_t i = int32_t(random.RandomValue() * Lists) % Lists;
    ObjectListFull *list = lists[size_t(i)].get();
    float action = random.RandomValue();
    if (action < 0.35f && !model[size_t(i)]._parked)
    {
      Park(list);
      list->_lockCount--; // the lock that was released became the cache's reference
      model[size_t(i)] = {true, frame, ++order};
    }
    else if (action < 0.55f && model[size_t(i)]._parked)
    {
      _cache->Remove(list); // locked again: the cache's reference becomes the lock's
      model[size_t(i)]._parked = false;
    }
    else if (action < 0.7f && model[size_t(i)]._parked)
    {
      _cache->Refresh(list);
      model[size_t(i)]._frame = frame;
      model[size_t(i)]._order = ++order;
    }
    else if (action < 0.8f)
    {
      _cache->StartFrame();
      frame++;
    }
    else if (action < 0.9f)
    {
      // The model's choice: oldest generation first, least recently used within it.
      int32_t pick = -1;
      for (int32_t j = 0; j < Lists; j++)
      {
        if (!model[size_t(j)]._parked)
          continue;
        auto key = [&](int32_t k)
        { return std::make_pair(-std::min(frame - model[size_t(k)]._frame, 2), model[size_t(k)]._order); };
        if (pick < 0 || key(j) < key(pick))
          pick = j;
      }
      ObjectListFull *expected = pick >= 0 ? lists[size_t(pick)].get() : nullptr;
      int32_t lockBefore = expected ? expected->_lockCount : 0;
      if (expected)
        expected->_lockCount++; // held by someone too: stays loaded, only counts down
      uint32_t freed = _cache->FreeOneItem();
      if (expected)
      {
        ASSERT_EQ(freed, uint32_t(expected->GetMemoryUsage())) << step;
        ASSERT_FALSE(ObjectListCache::IsCached(expected)) << step;
        ASSERT_EQ(expected->_lockCount, lockBefore) << step;
        model[size_t(pick)]._parked = false;
      }
      else
        ASSERT_EQ(freed, 0u);
    }
    int32_t count[3] = {}, bytes[3] = {};
    for (int32_t j = 0; j < Lists; j++)
      if (model[size_t(j)]._parked)
        for (int32_t g = std::min(frame - model[size_t(j)]._frame, 2); g < 3; g++)
          count[g]++, bytes[g] += lists[size_t(j)]->GetMemoryUsage();
    for (int32_t g = 0; g < 3; g++)
    {
      ASSERT_EQ(_cache->GetEntryCount(g), count[g]) << step << " " << g;
      ASSERT_EQ(_cache->GetEntryBytes(g), bytes[g]) << step << " " << g;
    }
  }
  _cache = nullptr;
}

} // namespace ObjectListCacheTestFile
