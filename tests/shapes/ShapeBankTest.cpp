// The shape bank: models shared by lower-case name and flags, idle models kept and revived,
// the table's growth and shrinking, dead entries dropped once, streamed level geometry and
// managed references listed while idle, and the three groups giving memory back, oldest
// first, when the memory check asks.
#include "core/MemFunctions.h"
#include "core/MemoryFreeOnDemand.h"
#include "files/QOFStream.h"
#include "shapes/LODShape.h"
#include "shapes/ShapeBank.h"
#include "shapes/ShapeLoadSource.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ShapeBuilder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ShapeBankTestFile
{

const int64_t MiB = 1 << 20;

// A load source that counts its loads (the level keeps what it was built with).
class CountingSource : public IShapeLoadSource
{
public:
  void Load(Shape &) override { _loads++; }
  bool Request(Shape &) override { return true; }
  RefString GetDebugName() const override { return RefString("counting"); }
  Skeleton *GetSkeleton() const override { return nullptr; }

  int32_t _loads = 0;
};

// A managed reference of a chosen size whose level is "loaded" by a flag.
class SizedRef : public ShapeRefManaged
{
public:
  SizedRef(Shape *level, int32_t size) : ShapeRefManaged(level), _size(size) {}
  void Load() override { _loaded = true; }
  void Unload() override { _unloads++, _loaded = false; }
  bool IsLoaded() const override { return _loaded; }
  bool Request(bool) override { return _loaded; }
  int32_t GetMemoryUsed() const override { return _size; }

  int32_t _size;
  int32_t _unloads = 0;
  bool _loaded = true;
};

// A memory object whose bytes in use the test sets; it counts the measurements.
class FakeMemory : public MemFunctions
{
public:
  FakeMemory() : _previous(GMemFunctions) { GMemFunctions = this; }
  ~FakeMemory() override { GMemFunctions = _previous; }
  size_t TotalAllocated() override { return _queries++, _used; }
  // Runs the memory check until it has measured once (it skips frames after a release).
  void CheckUntilMeasured()
  {
    int before = _queries;
    for (int frame = 0; frame < 17 && _queries == before; frame++)
      FreeOnDemandCheckLimit();
    EXPECT_EQ(_queries, before + 1);
  }
  MemFunctions *_previous;
  size_t _used = 0;
  int _queries = 0;
};

// A streamed level of one triangle (104 bytes listed) reading through source.
Ref<Shape> StreamedTriangle(CountingSource *source)
{
  Ref<Shape> level(new Shape());
  ShapeFixtureBuild(*level, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  level->_loadSource = source;
  return level;
}

// Writes a small binarized model (one box level) under name in the working folder.
void WriteModel(const char *name)
{
  Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
  Ref<Shape> level(new Shape());
  ShapeFixtureBox(*level, Vector3P(-1, 0, -1), Vector3P(1, 2, 1));
  shape->AddLevel(level.GetRef(), 1);
  shape->FindSpecialLevels();
  ASSERT_TRUE(shape->SaveBinarized(name));
}

// An in-memory named shape entered in the bank (no file).
Ref<LODShapeWithShadow> Banked(const std::string &name, int32_t flags = 0)
{
  Ref<LODShapeWithShadow> shape(new LODShapeWithShadow(name.c_str(), false));
  shape->_remarks = flags;
  GShapeBank().AddShape(shape.GetRef());
  return shape;
}

// Every group of the bank empty and the table cleared, so a test starts from nothing.
class ShapeBankTest : public testing::Test
{
protected:
  void SetUp() override { GShapeBank().ShutDown(); }
  void TearDown() override { GShapeBank().ShutDown(); }

  static void ExpectGroupsEmpty()
  {
    ShapeBank &bank = GShapeBank();
    for (const FrameAgedList *list : {&bank.Geometries(), &bank.ShapeLevels(), &bank.LODShapes()})
    {
      EXPECT_EQ(list->Count(2), 0);
      EXPECT_EQ(list->Total(2), 0);
      EXPECT_EQ(list->Oldest(), nullptr);
    }
  }

  CaptureAppFrame _frame;
};

TEST_F(ShapeBankTest, NamesAreCaseBlindAndFlagsArePartOfTheKey)
{
  TempFolder folder;
  WriteModel("box.p3d");
  ShapeBank &bank = GShapeBank();
  Ref<LODShapeWithShadow> plain = bank.New("BOX.p3d", 0);
  ASSERT_TRUE(plain);
  EXPECT_STREQ(plain->GetName().Text(), "box.p3d");
  EXPECT_EQ(bank.New("box.p3d", 0), plain);
  EXPECT_EQ(bank.Find("box.p3d", 0), plain.GetRef());
  EXPECT_EQ(bank.Find("BOX.p3d", 0), nullptr); // Find takes the name as given

  const struct
  {
    int32_t _flags;
    bool _noShadow;  // special flag 0x20
    int32_t _animationKind;
  } cases[] = {{0, true, 0}, {1, true, 0}, {2, false, 0}, {3, false, 0}, {0x12, false, 0}, {0x20, true, 0}};
  std::vector<LODShapeWithShadow *> seen = {plain.GetRef()};
  std::vector<Ref<LODShapeWithShadow>> held;
  for (const auto &c : cases)
  {
    Ref<LODShapeWithShadow> shape = bank.New("Box.P3D", c._flags);
    ASSERT_TRUE(shape) << c._flags;
    EXPECT_EQ(shape->_bankFlags, c._flags);
    EXPECT_EQ((shape->_special & 0x20) != 0, c._noShadow) << c._flags;
    EXPECT_EQ(shape->_animationKind, c._animationKind) << c._flags;
    if (c._flags != 0)
    {
      EXPECT_EQ(std::count(seen.begin(), seen.end(), shape.GetRef()), 0) << c._flags;
      seen.push_back(shape.GetRef());
    }
    held.push_back(shape);
  }
  EXPECT_EQ(bank.Count(), 6);
}

TEST_F(ShapeBankTest, IdleShapesAreKeptRevivedAndReleased)
{
  TempFolder folder;
  WriteModel("idle.p3d");
  ShapeBank &bank = GShapeBank();
  LODShapeWithShadow *raw = bank.New("idle.p3d", 2).GetRef(); // the only reference went
  ASSERT_NE(raw, nullptr);
  LLink<LODShapeWithShadow> watch(raw);
  EXPECT_EQ(raw->RefCounter(), 0);
  EXPECT_TRUE(FrameAgedList::IsListed(raw));
  EXPECT_EQ(bank.LODShapes().Count(2), 1);
  EXPECT_EQ(bank.LODShapes().Total(0), raw->CachedMemorySize());
  EXPECT_GT(raw->CachedMemorySize(), int64_t(sizeof(LODShapeWithShadow)));

  // Find leaves it idle; New revives it.
  EXPECT_EQ(bank.Find("idle.p3d", 2), raw);
  EXPECT_TRUE(FrameAgedList::IsListed(raw));
  {
    Ref<LODShapeWithShadow> again = bank.New("IDLE.p3d", 2);
    EXPECT_EQ(again.GetRef(), raw);
    EXPECT_FALSE(FrameAgedList::IsListed(raw));
    EXPECT_EQ(bank.LODShapes().Total(2), 0);
  }
  // Idle again, aged two frames, then released by its group.
  EXPECT_TRUE(FrameAgedList::IsListed(raw));
  bank.ShapesStartFrame();
  bank.ShapesStartFrame();
  EXPECT_EQ(bank.ShapesBytesUsedRecently(), 0u);
  EXPECT_EQ(bank.ShapesBytesHeld(), uint32_t(raw->CachedMemorySize()));
  uint32_t size = uint32_t(raw->GetStoredSize());
  EXPECT_EQ(bank.ShapesReleaseOne(), size);
  EXPECT_EQ(watch.GetLink(), nullptr);
  EXPECT_EQ(bank.ShapesReleaseOne(), 0u);

  // Loaded again: the dead entry goes the first time the lookup passes it, logged once, and
  // the table does not grow with every evict-and-reload.
  _frame.Clear();
  for (int round = 0; round < 3; round++)
  {
    Ref<LODShapeWithShadow> reloaded = bank.New("idle.p3d", 2);
    ASSERT_TRUE(reloaded);
    reloaded.Free();
    EXPECT_GT(bank.ShapesReleaseOne(), 0u);
  }
  EXPECT_EQ(_frame.Logs(), (std::vector<std::string>(3, "Null shape in the hash table")));
  EXPECT_EQ(bank.Count(), 1);
}

TEST_F(ShapeBankTest, ShapesOutsideTheBankAreDeletedAtTheirLastRelease)
{
  ShapeBank &bank = GShapeBank();
  const struct
  {
    const char *_name;
    bool _addToBank;
  } cases[] = {{"", true}, {"", false}, {"named.p3d", false}};
  for (const auto &c : cases)
  {
    Ref<LODShapeWithShadow> shape(new LODShapeWithShadow(c._name, false));
    if (c._addToBank)
      bank.AddShape(shape.GetRef()); // an empty name is never entered
    LLink<LODShapeWithShadow> watch(shape.GetRef());
    shape.Free();
    EXPECT_EQ(watch.GetLink(), nullptr) << c._name;
    EXPECT_EQ(bank.LODShapes().Count(2), 0) << c._name;
  }
  EXPECT_EQ(bank.Count(), 0);
  // A shape taken out of the table is deleted at its last release, too.
  Ref<LODShapeWithShadow> shape = Banked("removed.p3d");
  LLink<LODShapeWithShadow> watch(shape.GetRef());
  EXPECT_TRUE(bank.Remove(RefString("removed.p3d"), 0));
  shape.Free();
  EXPECT_EQ(watch.GetLink(), nullptr);
  ExpectGroupsEmpty();
}

TEST_F(ShapeBankTest, TheTableGrowsAt241And497AndShrinksOnRefresh)
{
  ShapeBank &bank = GShapeBank();
  std::vector<Ref<LODShapeWithShadow>> shapes;
  std::vector<int32_t> bucketsAfter;
  for (int i = 1; i <= 497; i++)
  {
    shapes.push_back(Banked("s" + std::to_string(i) + ".p3d"));
    if (i == 240 || i == 241 || i == 496 || i == 497)
      bucketsAfter.push_back(bank.BucketCount());
  }
  EXPECT_EQ(bucketsAfter, (std::vector<int32_t>{15, 31, 31, 63}));
  EXPECT_EQ(bank.Count(), 497);
  // Entering a shape under a key already there replaces the link, the count stays.
  Ref<LODShapeWithShadow> twin = Banked("s7.p3d");
  EXPECT_EQ(bank.Count(), 497);
  EXPECT_EQ(bank.Find("s7.p3d", 0), twin.GetRef());

  // 97 left: the refresh rebuilds with 15 buckets; every shape is still found and has its
  // vertex-buffer kind.
  for (int i = 98; i <= 497; i++)
    EXPECT_TRUE(bank.Remove(RefString(("s" + std::to_string(i) + ".p3d").c_str()), 0));
  shapes[0]->_animationKind = 1;
  shapes[1]->_animationKind = 2;
  bank.RefreshShapes();
  EXPECT_EQ(bank.BucketCount(), 15);
  EXPECT_EQ(bank.Count(), 97);
  for (int i = 1; i <= 97; i++)
    EXPECT_NE(bank.Find(("s" + std::to_string(i) + ".p3d").c_str(), 0), nullptr) << i;
  EXPECT_EQ(shapes[0]->_vertexBufferKind, 1);
  EXPECT_EQ(shapes[1]->_vertexBufferKind, 5);
  EXPECT_EQ(shapes[2]->_vertexBufferKind, 3);
  int visited = 0;
  EXPECT_FALSE(bank.ForEachShape([&](LLink<LODShapeWithShadow> &) { return ++visited, false; }));
  EXPECT_EQ(visited, 97);
  EXPECT_TRUE(bank.ForEachShape([&](LLink<LODShapeWithShadow> &link) { return link.GetLink() == twin.GetRef(); }));
}

TEST_F(ShapeBankTest, AStreamedLevelIsListedAfterItsLastUnlock)
{
  ShapeBank &bank = GShapeBank();
  Ref<CountingSource> source(new CountingSource());
  Ref<Shape> level = StreamedTriangle(source.GetRef());
  int32_t size = 32 * 3 + level->Faces().StreamLength();
  bank.LockLevel(level.GetRef()); // first use of a level not listed: read from its source
  EXPECT_EQ(source->_loads, 1);
  bank.LockLevel(level.GetRef());
  bank.UnlockLevel(level.GetRef());
  EXPECT_FALSE(FrameAgedList::IsListed(level.GetRef()));
  EXPECT_TRUE(level->IsGeometryReady());
  bank.UnlockLevel(level.GetRef());
  EXPECT_TRUE(FrameAgedList::IsListed(level.GetRef()));
  EXPECT_FALSE(level->IsGeometryReady());
  EXPECT_EQ(bank.Geometries().Count(2), 1);
  EXPECT_EQ(bank.Geometries().Total(0), size);
  // A lock in a later frame takes it off again without reading.
  bank.GeometriesStartFrame();
  EXPECT_EQ(bank.GeometriesBytesUsedRecently(), uint32_t(size));
  bank.LockLevel(level.GetRef());
  EXPECT_EQ(source->_loads, 1);
  EXPECT_EQ(bank.Geometries().Total(2), 0);
  // An unlock without a use is logged and lists nothing twice.
  bank.UnlockLevel(level.GetRef());
  bank.UnlockLevel(level.GetRef());
  EXPECT_EQ(_frame.Logs(), (std::vector<std::string>{"Level geometry unlocked without a use"}));
  EXPECT_EQ(bank.Geometries().Count(2), 1);
  // Released by its group: the geometry goes, the next lock reads it again.
  EXPECT_EQ(bank.GeometriesReleaseOne(), uint32_t(size));
  EXPECT_FALSE(level->HasData());
  EXPECT_EQ(level->NFaces(), 0);
  bank.LockLevel(level.GetRef());
  EXPECT_EQ(source->_loads, 2);
  bank.UnlockLevel(level.GetRef());
  // Dropped after a vertex buffer was made: off the list; a level in use is left alone.
  bank.LockLevel(level.GetRef());
  bank.DropLevelGeometry(level.GetRef());
  EXPECT_EQ(bank.Geometries().Count(2), 0);
  bank.UnlockLevel(level.GetRef());
  bank.DropLevelGeometry(level.GetRef());
  ExpectGroupsEmpty();
}

TEST_F(ShapeBankTest, ManagedReferencesAndWhatReleasingThemDoes)
{
  ShapeBank &bank = GShapeBank();
  Ref<Shape> levelA(new Shape()), levelB(new Shape());
  Ref<SizedRef> a(new SizedRef(levelA.GetRef(), 100)), b(new SizedRef(levelB.GetRef(), 0)),
      empty(new SizedRef(nullptr, 50)), c(new SizedRef(new Shape(), 70));
  // Listed in this order; the empty reference and the zero-size one must not stop the
  // group from releasing the ones behind them.
  for (SizedRef *ref : {empty.GetRef(), b.GetRef(), a.GetRef(), c.GetRef()})
  {
    ref->Lock();
    ref->Unlock();
  }
  EXPECT_EQ(bank.ShapeLevels().Count(2), 4);
  EXPECT_EQ(bank.ShapeLevels().Total(2), 220);
  // First lock of a listed reference: off the list, nothing loaded.
  c->Lock();
  EXPECT_FALSE(FrameAgedList::IsListed(c.GetRef()));
  EXPECT_EQ(bank.ShapeLevels().Total(2), 150);
  c->_loaded = false;
  c->Unlock();
  bank.RemoveLevelRef(c.GetRef());
  EXPECT_FALSE(FrameAgedList::IsListed(c.GetRef()));
  c->Lock(); // not listed, not loaded: the bank loads it
  EXPECT_TRUE(c->IsLoaded());
  c->Unlock();
  static_cast<MHInstanceShape &>(bank).ReleaseAll();
  EXPECT_EQ(empty->_unloads, 0);
  EXPECT_EQ(b->_unloads, 1);
  EXPECT_EQ(a->_unloads, 1);
  EXPECT_EQ(c->_unloads, 1);
  ExpectGroupsEmpty();
  bank.RemoveLevelRef(a.GetRef()); // not listed: nothing
}

TEST_F(ShapeBankTest, ClearCacheEmptiesAllThreeGroups)
{
  ShapeBank &bank = GShapeBank();
  // Nothing listed: every group's release answers 0.
  EXPECT_EQ(bank.GeometriesReleaseOne(), 0u);
  EXPECT_EQ(bank.LevelsReleaseOne(), 0u);
  EXPECT_EQ(bank.ShapesReleaseOne(), 0u);
  bank.ClearCache();

  Ref<CountingSource> source(new CountingSource());
  Ref<Shape> level = StreamedTriangle(source.GetRef());
  bank.LockLevel(level.GetRef());
  bank.UnlockLevel(level.GetRef());
  Ref<SizedRef> ref(new SizedRef(new Shape(), 10));
  ref->Lock();
  ref->Unlock();
  LLink<LODShapeWithShadow> idle(Banked("idle.p3d").GetRef());
  ASSERT_TRUE(idle.GetLink());
  EXPECT_EQ(bank.Geometries().Count(2), 1);
  EXPECT_EQ(bank.ShapeLevels().Count(2), 1);
  EXPECT_EQ(bank.LODShapes().Count(2), 1);
  bank.ClearCache();
  ExpectGroupsEmpty();
  EXPECT_FALSE(level->HasData());
  EXPECT_EQ(ref->_unloads, 1);
  EXPECT_EQ(idle.GetLink(), nullptr);
}

TEST_F(ShapeBankTest, AnIdleModelTakenThroughFindIsNotDestroyedWhileHeld)
{
  ShapeBank &bank = GShapeBank();
  LLink<LODShapeWithShadow> watch(Banked("held.p3d").GetRef());
  Ref<LODShapeWithShadow> held(bank.Find("held.p3d", 0));
  ASSERT_TRUE(held);
  EXPECT_TRUE(FrameAgedList::IsListed(held.GetRef()));
  EXPECT_EQ(bank.ShapesReleaseOne(), 0u); // it leaves the list but lives on
  EXPECT_EQ(watch.GetLink(), held.GetRef());
  held.Free(); // idle again
  EXPECT_TRUE(FrameAgedList::IsListed(watch.GetLink()));
  EXPECT_GT(bank.ShapesReleaseOne(), 0u);
  EXPECT_EQ(watch.GetLink(), nullptr);
}

TEST_F(ShapeBankTest, TheMemoryCheckReleasesIdleModelsFirstThenOldestLevels)
{
  ShapeBank &bank = GShapeBank();
  // Every other cache of the process gives its memory back first, so that only the bank's
  // items take part (a low-level cache holding bytes would make the pass release more).
  for (const FreeOnDemandListInfo &list : FreeOnDemandLists)
    for (IMemoryFreeOnDemand *cache = list.first(); cache; cache = list.next(cache))
      cache->ReleaseAll();
  ASSERT_GT(InitMemoryLimit(100), 133);
  FakeMemory memory;
  memory._used = size_t(99 * MiB); // 1 % headroom: measured every frame from now on
  memory.CheckUntilMeasured();

  // ShapeLevels: two references of 1000 bytes; Geometries: one level of 104 bytes;
  // LODShapes: two idle models.
  Ref<SizedRef> first(new SizedRef(new Shape(), 1000)), second(new SizedRef(new Shape(), 1000));
  for (SizedRef *ref : {first.GetRef(), second.GetRef()})
  {
    ref->Lock();
    ref->Unlock();
  }
  Ref<CountingSource> source(new CountingSource());
  Ref<Shape> level = StreamedTriangle(source.GetRef());
  bank.LockLevel(level.GetRef());
  bank.UnlockLevel(level.GetRef());
  LLink<LODShapeWithShadow> older(Banked("older.p3d").GetRef()), newer(Banked("newer.p3d").GetRef());
  int64_t models = bank.LODShapes().Total(2);
  ASSERT_GT(models / 0.06, 2000 / 0.4); // the idle models weigh most for their priority

  // One byte over the limit: the oldest idle model goes, nothing else.
  memory._used = size_t(100 * MiB + 1);
  memory.CheckUntilMeasured();

  EXPECT_EQ(older.GetLink(), nullptr);
  EXPECT_NE(newer.GetLink(), nullptr);
  EXPECT_EQ(first->_unloads + second->_unloads, 0);

  // More than the remaining model: it goes, then the oldest level reference.
  memory._used = size_t(100 * MiB + bank.LODShapes().Total(2) + 1);
  memory.CheckUntilMeasured();
  EXPECT_EQ(newer.GetLink(), nullptr);
  EXPECT_EQ(first->_unloads, 1);
  EXPECT_EQ(second->_unloads, 0);
  EXPECT_TRUE(level->HasData());
  InitMemoryLimit(1024);
}

TEST_F(ShapeBankTest, NamesThatLeaveTheContentAreRefusedBeforeTheLoader)
{
  ShapeBank &bank = GShapeBank();
  for (const char *name : {"..\\secret.p3d", "data\\..\\..\\x.p3d", "/etc/passwd", "\\abs.p3d", "c:\\x.p3d"})
  {
    _frame.Clear();
    EXPECT_FALSE(bank.New(name, 0)) << name;
    Ref<LODShapeWithShadow> out;
    EXPECT_TRUE(bank.Preload(10, name, 0, out)) << name;
    EXPECT_FALSE(out) << name;
    std::vector<std::string> reports = _frame.Reports();
    ASSERT_EQ(reports.size(), 2u) << name;
    EXPECT_NE(reports[0].find("refused"), std::string::npos) << reports[0];
    for (const std::string &log : _frame.Logs())
      EXPECT_EQ(log.find("Cannot open object"), std::string::npos) << log;
  }
  // Empty names give no shape and no report.
  _frame.Clear();
  EXPECT_FALSE(bank.New("", 0));
  EXPECT_FALSE(bank.New(nullptr, 0));
  EXPECT_TRUE(_frame.Reports().empty());
  EXPECT_EQ(bank.Count(), 0);
}

TEST_F(ShapeBankTest, PreloadAnswersFromTheBankOrTheFile)
{
  TempFolder folder;
  WriteModel("pre.p3d");
  ShapeBank &bank = GShapeBank();
  Ref<LODShapeWithShadow> out;
  // A missing file: reported, nothing to wait for, no shape.
  EXPECT_TRUE(bank.Preload(10, "missing.p3d", 0, out));
  EXPECT_FALSE(out);
  // A present file: once read it comes through New; then straight from the bank.
  bool ready = false;
  for (int i = 0; i < 1000 && !ready; i++)
    ready = bank.Preload(10, "Pre.p3d", 2, out);
  ASSERT_TRUE(ready);
  ASSERT_TRUE(out);
  LODShapeWithShadow *loaded = out.GetRef();
  EXPECT_TRUE(bank.Preload(10, "pre.p3d", 2, out));
  EXPECT_EQ(out.GetRef(), loaded);
  EXPECT_EQ(bank.Count(), 1);
}

TEST(ShapeBank, SpecialLevelNames)
{
  EXPECT_STREQ(GetSpecialLevelName(0), "MemoryLevel");
  EXPECT_STREQ(GetSpecialLevelName(6), "ViewCommanderGeometryLevel");
  EXPECT_STREQ(GetSpecialLevelName(12), "Visual");
  EXPECT_STREQ(GetSpecialLevelName(13), "");
  EXPECT_STREQ(GetSpecialLevelName(-1), "");
}

} // namespace ShapeBankTestFile
