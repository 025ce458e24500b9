// Object lists streamed from the open world file: locks and their counts, the cache that
// takes unlocked lists, record layout (terminators, model indexes), empty ranges, the
// roadway queries that only load cells that may hold roadways, the time budget, the
// identifiers a reloaded cell gets, and a random walk of locks against a model.
#include "landscape/Landscape.h"

#include "core/MemFunctions.h"
#include "core/MemoryFreeOnDemand.h"
#include "core/Random.h"
#include "landscape/NearestObjectSearch.h"
#include "landscape/ObjectId.h"
#include "shapes/TimeBudget.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/StreamedWorldBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace ObjectListStreamingTestFile
{

// A world of 8 x 8 cells of 50 m; cells (x, z) with (x + 2 z) % 3 != 0 hold 3 to 5 objects
// each (about 140), plain IDs numbered from 0; model 0 and 1 of two names.
StreamedWorldBuilder SampleCells()
{
  StreamedWorldBuilder b(8, 50);
  int32_t id = 0;
  for (int32_t z = 0; z < 8; z++)
    for (int32_t x = 0; x < 8; x++)
      if ((x + 2 * z) % 3 != 0)
        for (int32_t i = 0; i < 3 + (x + z) % 3; i++)
          b.Add(x, z, id++, i % 2, float(i) - 2, float(i));
  return b;
}

std::string WorldBytes(const StreamedWorldBuilder &b, std::vector<int32_t> cellWords = {})
{
  WorldFileWriter w;
  w._version = 24;
  w._models = {"data3d\\house.p3d", "data3d\\tree.p3d"};
  w._cellWords = cellWords;
  b.Fill(w);
  return w.Bytes();
}

class ObjectListStreamingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    GLandscape = &_land;
    GTimeBudget.Reset(1.0f);
  }
  void TearDown() override { GLandscape = nullptr; }
  void Load(const StreamedWorldBuilder &b, std::vector<int32_t> cellWords = {})
  {
    ASSERT_TRUE(LoadStreamedWorld(_land, WorldBytes(b, cellWords)));
    ASSERT_FALSE(_land.IsWorldLoadFailed());
    ASSERT_TRUE(_land.IsStreamingObjects());
  }
  ObjectListFull *Slot(int32_t x, int32_t z) const { return _land.PeekCellList(x, z); }

  CaptureAppFrame _frame;
  Landscape _land{nullptr, nullptr};
};

TEST_F(ObjectListStreamingTest, TwoLocksAndReleasesLeaveTheListCachedAndALockTakesItBack)
{
  Load(SampleCells());
  ASSERT_EQ(Slot(1, 0), nullptr); // nothing is loaded before the first lock
  ObjectListLock a = _land.LockObjectList(1, 0, Landscape::LockLoad);
  ASSERT_NE(a.GetList(), nullptr);
  ObjectListFull *list = a.GetList();
  EXPECT_TRUE(a.IsLocked());
  EXPECT_EQ(list->Size(), 3 + 1);
  EXPECT_EQ(list->_lockCount, 1);
  ObjectListLock b = _land.LockObjectList(1, 0, Landscape::LockLoad);
  EXPECT_EQ(b.GetList(), list);
  EXPECT_EQ(list->_lockCount, 2);
  Object *first = (*list)[0].GetRef();
  a.Release();
  b.Release();
  EXPECT_EQ(Slot(1, 0), list);
  EXPECT_EQ(list->_lockCount, 1);
  EXPECT_TRUE(ObjectListCache::IsCached(list));
  EXPECT_EQ(_land.GetObjectListCache().GetEntryCount(2), 1);
  // Taken back from the cache, not read again: the same objects, the count stays 1.
  ObjectListLock c = _land.LockObjectList(1, 0, Landscape::LockLoad);
  EXPECT_EQ(c.GetList(), list);
  EXPECT_EQ((*list)[0].GetRef(), first);
  EXPECT_EQ(list->_lockCount, 1);
  EXPECT_FALSE(ObjectListCache::IsCached(list));
  EXPECT_EQ(_land.GetObjectListCache().GetEntryCount(2), 0);

  // Copies count; assigning a locked handle of the same list over a locked one does not.
  ObjectListLock d = c;
  EXPECT_EQ(list->_lockCount, 2);
  d = c;
  EXPECT_EQ(list->_lockCount, 2);
  d = ObjectListLock();
  EXPECT_EQ(list->_lockCount, 1);

  // Peek handles never count and their release frees nothing.
  {
    ObjectListLock peek = _land.LockObjectList(1, 0, Landscape::LockPeek);
    EXPECT_EQ(peek.GetList(), list);
    EXPECT_FALSE(peek.IsLocked());
    ObjectListLock copy = peek;
    EXPECT_EQ(list->_lockCount, 1);
  }
  EXPECT_EQ(list->_lockCount, 1);
  EXPECT_EQ(_land.LockObjectList(2, 0, Landscape::LockPeek).GetList(), nullptr); // not loaded by a peek
  EXPECT_EQ(Slot(2, 0), nullptr);
}

TEST_F(ObjectListStreamingTest, RecordsTerminatorsAndModelIndexesAreReadAsLaidOut)
{
  StreamedWorldBuilder b(8, 50);
  b.Add(2, 1, 10, 0, 1, 1);
  b.Cell(2, 1).push_back({-7, 0, 0, 0, 0}); // 56 bytes: no shape flags
  b.Add(2, 1, 11, 1, 3, 4);
  b.Add(2, 1, 12, 9); // no such model
  b.Add(2, 1, 13, -1);
  b.Add(3, 1, 14, 0);
  Load(b);
  ObjectListLock lock = _land.LockObjectList(2, 1, Landscape::LockLoad);
  ObjectListFull *list = lock.GetList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Size(), 4);
  std::map<int32_t, Object *> byId;
  for (int32_t i = 0; i < list->Size(); i++)
    byId[(*list)[i]->GetPlainId()] = (*list)[i].GetRef();
  ASSERT_EQ(byId.count(11), 1u);
  // The record after the terminator is read from its first byte: its place is exact.
  EXPECT_FLOAT_EQ(byId[11]->WorldPosition().x, 2.5f * 50 + 3);
  EXPECT_FLOAT_EQ(byId[11]->WorldPosition().z, 1.5f * 50 + 4);
  for (auto &[id, object] : byId)
  {
    EXPECT_EQ(StaticObjectIdX(object->GetObjectId()), 2) << id;
    EXPECT_EQ(StaticObjectIdZ(object->GetObjectId()), 1) << id;
    EXPECT_EQ(object->GetKind(), 1) << id;
  }
  std::vector<std::string> logs = _frame.Logs();
  EXPECT_NE(std::find(logs.begin(), logs.end(), "Terminator (-7) reached on (2,1)"), logs.end());
  int32_t modelReports = 0;
  for (const std::string &line : _frame.Reports())
    modelReports += line.find("Model index") == 0;
  EXPECT_EQ(modelReports, 1); // one per cell
  // Models without a file make shapeless objects that keep their identifiers; each such
  // model is reported once.
  EXPECT_EQ(byId[10]->GetShape(), nullptr);
  auto missing = [this]()
  {
    int32_t n = 0;
    for (const std::string &line : _frame.Reports())
      n += line.find("Cannot load model") == 0;
    return n;
  };
  EXPECT_EQ(missing(), 2);
  // The next cell starts where this one ended.
  ObjectListLock next = _land.LockObjectList(3, 1, Landscape::LockLoad);
  ASSERT_NE(next.GetList(), nullptr);
  ASSERT_EQ(next.GetList()->Size(), 1);
  EXPECT_EQ((*next.GetList())[0]->GetPlainId(), 14);
  EXPECT_EQ(missing(), 2);
}

TEST_F(ObjectListStreamingTest, AnEmptyRangeIsNeverReadAndAnUnlockedEmptyListIsFreed)
{
  Load(SampleCells());
  // Cell (0, 0) has no records: nothing is loaded and the handle holds no lock.
  ObjectListLock none = _land.LockObjectList(0, 0, Landscape::LockLoad);
  EXPECT_EQ(none.GetList(), nullptr);
  EXPECT_FALSE(none.IsLocked());
  EXPECT_FALSE(_land.LoadObjectList(0, 0, false));
  EXPECT_FALSE(_land.IsCellListLoaded(0, 0));
  EXPECT_EQ(_land.PreloadObjectList(1, 0, 0), 1);
  // A dynamic object in that cell gets a list of its own; once it leaves, the release of an
  // unlocked handle frees the list and empties the slot.
  Ref<Object> vehicle(new Object(100));
  vehicle->SetPosition(Vector3P(10, 0, 10));
  _land.AddObject(vehicle.GetRef());
  ObjectListLock handle = _land.LockObjectList(0, 0, Landscape::LockLoad);
  ASSERT_NE(handle.GetList(), nullptr);
  EXPECT_FALSE(handle.IsLocked());
  ObjectListLock copy = handle;
  handle.GetList()->Remove(0);
  handle.Release();
  EXPECT_EQ(Slot(0, 0), nullptr);
  copy.Release(); // a copy of the freed list must not touch it
  EXPECT_EQ(Slot(0, 0), nullptr);
}

TEST_F(ObjectListStreamingTest, ACellWhoseRecordsMadeNoObjectIsFreedWhenTheCacheLetsItGo)
{
  StreamedWorldBuilder b(8, 50);
  b.Cell(6, 2).push_back({-1, 0, 0, 0, 0});
  b.Add(6, 2, 3, 0);
  b.Cell(6, 2).back()._y = std::numeric_limits<float>::quiet_NaN();
  Load(b);
  {
    ObjectListLock lock = _land.LockObjectList(6, 2, Landscape::LockLoad);
    ASSERT_NE(lock.GetList(), nullptr);
    EXPECT_EQ(lock.GetList()->Size(), 0);
  }
  EXPECT_NE(Slot(6, 2), nullptr); // parked: the cell has records
  _land.GetObjectListCache().FreeOneItem();
  EXPECT_EQ(Slot(6, 2), nullptr);
}

TEST_F(ObjectListStreamingTest, TheLastReleaseOfACellWithoutRecordsKeepsOnlyDynamicObjects)
{
  Load(SampleCells());
  ObjectListLock lock = _land.LockObjectList(1, 0, Landscape::LockLoad);
  ObjectListFull *list = lock.GetList();
  ASSERT_NE(list, nullptr);
  Ref<Object> vehicle(new Object(200));
  vehicle->SetPosition(Vector3P(60, 0, 10));
  _land.AddObject(vehicle.GetRef());
  EXPECT_EQ(list->Size(), 5);
  lock.Release();
  // The cache lets it go: the static objects leave, the dynamic one keeps the list.
  _land.GetObjectListCache().FreeOneItem();
  EXPECT_EQ(Slot(1, 0), list);
  EXPECT_EQ(list->Size(), 1);
  EXPECT_EQ(list->_lockCount, 0);
  EXPECT_FALSE(_land.IsCellListLoaded(1, 0));
  // A new lock loads the static objects into it again.
  ObjectListLock again = _land.LockObjectList(1, 0, Landscape::LockLoad);
  EXPECT_EQ(again.GetList(), list);
  EXPECT_EQ(list->Size(), 5);
}

TEST_F(ObjectListStreamingTest, ADroppedCellReloadsWithTheSameIdentifiers)
{
  StreamedWorldBuilder b(8, 50);
  for (int32_t i = 0; i < 40; i++)
    b.Add(5, 6, 5000 + 2048 * (i % 4) + i / 4, 0); // colliding low bits
  Load(b);
  std::vector<int32_t> before, after;
  {
    ObjectListLock lock = _land.LockObjectList(5, 6, Landscape::LockLoad);
    for (int32_t i = 0; i < lock.GetList()->Size(); i++)
      before.push_back((*lock.GetList())[i]->GetObjectId());
  }
  EXPECT_EQ(_land.GetObjectListCache().FreeOneItem() > 0, true);
  EXPECT_EQ(Slot(5, 6), nullptr);
  {
    ObjectListLock lock = _land.LockObjectList(5, 6, Landscape::LockLoad);
    for (int32_t i = 0; i < lock.GetList()->Size(); i++)
      after.push_back((*lock.GetList())[i]->GetObjectId());
  }
  EXPECT_EQ(before.size(), 40u);
  EXPECT_EQ(before, after);
  // The identifier finds its object again, loading the cell.
  _land.GetObjectListCache().FreeOneItem();
  Object *found = _land.GetObject(before[7]);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetObjectId(), before[7]);
}

TEST_F(ObjectListStreamingTest, RoadwayQueriesLoadOnlyCellsThatMayHoldRoadways)
{
  StreamedWorldBuilder b(8, 50);
  b.Add(3, 3, 1, 0);
  b.Add(4, 3, 2, 0);
  std::vector<int32_t> words(64, 0);
  words[4 + 3 * 8] = CellInfoHasRoadway;
  Load(b, words);
  // The point lies in cell (3, 3); the 25 m margin reaches cell (4, 3).
  float y = _land.RoadSurfaceY(3 * 50 + 40, 3 * 50 + 25);
  EXPECT_FLOAT_EQ(y, _land.SurfaceY(3 * 50 + 40, 3 * 50 + 25));
  EXPECT_EQ(Slot(3, 3), nullptr); // no bit 14: never loaded
  ASSERT_NE(Slot(4, 3), nullptr);  // loaded, released into the cache
  EXPECT_TRUE(ObjectListCache::IsCached(Slot(4, 3)));
  // Once loaded, the list's own counter answers: no roadway objects, no lock.
  _land.RoadSurfaceYAtPoint(Vector3P(3 * 50 + 40, 10, 3 * 50 + 25));
  EXPECT_TRUE(ObjectListCache::IsCached(Slot(4, 3)));
}

TEST_F(ObjectListStreamingTest, ASegmentQueryLoadsTheCellsItCrossesAndGivesThemBack)
{
  Load(SampleCells());
  AutoArray<Landscape::ObjectHit> hits;
  const Landscape &land = _land;
  land.ObjectCollisionLine(hits, Vector3P(75, 5, 25), Vector3P(76, 5, 26), nullptr);
  // The cells within 25 m of the segment, (1..2, 0..1): those with records are loaded and
  // parked again; column 0 lies out of reach and stays unloaded.
  for (int32_t z = 0; z <= 1; z++)
    for (int32_t x = 0; x <= 2; x++)
    {
      int64_t start = -1, end = -1;
      _land.GetCellRecordRange(x, z, start, end);
      ObjectListFull *list = Slot(x, z);
      EXPECT_EQ(list != nullptr, x >= 1 && start < end) << x << "," << z;
      if (list)
        EXPECT_TRUE(ObjectListCache::IsCached(list)) << x << "," << z;
    }
  // The nearest-object search loads what it looks at too.
  Object *nearest = NearestObjectSearch(land, Vector3P(5 * 50 + 20, 0, 3 * 50 + 25), 10, nullptr);
  ASSERT_NE(nearest, nullptr);
  EXPECT_EQ(StaticObjectIdX(nearest->GetObjectId()), 5);
  EXPECT_EQ(StaticObjectIdZ(nearest->GetObjectId()), 3);
}

TEST_F(ObjectListStreamingTest, LoadsAreChargedToCategoryThreeAndRefusedWithoutTime)
{
  Load(SampleCells());
  GTimeBudget.Reset(0.0f);
  EXPECT_EQ(_land.PreloadObjectList(10, 1, 0), 0);
  EXPECT_EQ(Slot(1, 0), nullptr);
  GTimeBudget.Reset(1.0f);
  float before = GTimeBudget.Budget(Landscape::ObjectListBudgetCategory);
  EXPECT_EQ(_land.PreloadObjectList(10, 1, 0), 2);
  ASSERT_NE(Slot(1, 0), nullptr);
  EXPECT_TRUE(ObjectListCache::IsCached(Slot(1, 0)));
  EXPECT_LT(GTimeBudget.Budget(Landscape::ObjectListBudgetCategory), before);
  EXPECT_EQ(_land.PreloadObjectList(10, 1, 0), 1); // cached (the cache's reference): nothing to do
  {
    ObjectListLock lock = _land.LockObjectList(1, 0, Landscape::LockLoad);
    EXPECT_EQ(_land.PreloadObjectList(10, 1, 0), 1); // locked: nothing to do
  }
  // A load inside an enclosing measurement is charged by that one alone.
  float outerBefore = GTimeBudget.Budget(Landscape::ObjectListBudgetCategory);
  {
    TimeBudgetScope outer(TimeBudget::NoCategory);
    ObjectListLock lock = _land.LockObjectList(2, 0, Landscape::LockIfReady);
    EXPECT_TRUE(lock.IsLocked());
  }
  EXPECT_EQ(GTimeBudget.Budget(Landscape::ObjectListBudgetCategory), outerBefore);
}

TEST_F(ObjectListStreamingTest, KeptCellsStayLoadedUntilLetGo)
{
  Load(SampleCells());
  _land.KeepCellListLoaded(1, 0);
  ObjectListFull *list = Slot(1, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->_lockCount, 1);
  EXPECT_FALSE(ObjectListCache::IsCached(list));
  EXPECT_TRUE(_land.IsCellListLoaded(1, 0));
  _land.ReleaseKeptCellList(1, 0);
  EXPECT_TRUE(ObjectListCache::IsCached(list));
  _land.KeepCellListLoaded(0, 0); // no records: nothing kept
  EXPECT_EQ(Slot(0, 0), nullptr);
}

// Bytes in use as the test sets them, for the per-frame memory check.
class ObjectListStreamingMemory : public MemFunctions
{
public:
  ObjectListStreamingMemory() : _previous(GMemFunctions) { GMemFunctions = this; }
  ~ObjectListStreamingMemory() override { GMemFunctions = _previous; }
  size_t TotalAllocated() override { return _used; }
  MemFunctions *_previous;
  size_t _used = 0;
};

TEST_F(ObjectListStreamingTest, TheMemoryCheckDropsTheLeastRecentListsFirst)
{
  Load(SampleCells());
  const int32_t cells[][2] = {{1, 0}, {2, 0}, {4, 0}};
  for (const auto &c : cells)
    _land.LockObjectList(c[0], c[1], Landscape::LockLoad).Release();
  ASSERT_EQ(_land.GetObjectListCache().GetEntryCount(2), 3);
  ASSERT_GT(InitMemoryLimit(100), 133);
  {
    ObjectListStreamingMemory memory;
    // Just over the limit: only the oldest list goes.
    memory._used = size_t(GetMemoryLimit()) + 1;
    FreeOnDemandCheckLimit();
    memory._used = 0;
    for (int32_t i = 0; i < 20; i++)
      FreeOnDemandCheckLimit(); // back to a known rhythm with room to spare
  }
  InitMemoryLimit(1024);
  EXPECT_EQ(Slot(1, 0), nullptr);
  EXPECT_NE(Slot(2, 0), nullptr);
  EXPECT_NE(Slot(4, 0), nullptr);
  EXPECT_EQ(_land.GetObjectListCache().GetEntryCount(2), 2);
}

TEST_F(ObjectListStreamingTest, RandomLocksReleasesAndFreesMatchAModel)
{
  Load(SampleCells());
  RandomGenerator random(77, 91);
  std::vector<ObjectListLock> held;
  for (int32_t step = 0; step < 10000; step++)
  {
    int32_t action = int32_t(random.RandomValue() * 4) % 4;
    int32_t x = int32_t(random.RandomValue() * 8) % 8, z = int32_t(random.RandomValue() * 8) % 8;
    int64_t start = -1, end = -1;
    _land.GetCellRecordRange(x, z, start, end);
    if (action <= 1)
    {
      ObjectListLock lock = _land.LockObjectList(x, z, Landscape::LockLoad);
      ASSERT_EQ(lock.IsLocked(), start < end) << step;
      if (lock.IsLocked())
      {
        held.push_back(lock);
      }
    }
    else if (action == 2 && !held.empty())
    {
      size_t i = size_t(random.RandomValue() * float(held.size())) % held.size();
      held.erase(held.begin() + std::ptrdiff_t(i));
    }
    else if (action == 3)
    {
      if (random.RandomValue() < 0.5f)
        _land.GetObjectListCache().FreeOneItem();
      else
        _land.GetObjectListCache().StartFrame();
    }
    // Every held handle's list is locked by exactly the handles on it.
    std::map<ObjectListFull *, int32_t> expected;
    for (const ObjectListLock &lock : held)
      expected[lock.GetList()]++;
    for (auto &[list, count] : expected)
    {
      ASSERT_EQ(list->_lockCount, count) << step;
      ASSERT_FALSE(ObjectListCache::IsCached(list)) << step;
    }
  }
  held.clear();
  // Every list left is parked with the cache's one reference.
  for (int32_t z = 0; z < 8; z++)
    for (int32_t x = 0; x < 8; x++)
      if (ObjectListFull *list = Slot(x, z))
      {
        EXPECT_EQ(list->_lockCount, 1) << x << "," << z;
        EXPECT_TRUE(ObjectListCache::IsCached(list)) << x << "," << z;
      }
}

} // namespace ObjectListStreamingTestFile
