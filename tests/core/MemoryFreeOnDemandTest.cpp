// Releasable memory: registration order, the memory limit, the measuring rhythm of the
// per-frame check and the balancing of a release over fake caches.
#include "core/MemFunctions.h"
#include "core/MemoryFreeOnDemand.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

const int64_t MiB = 1 << 20;

// The caches' releases in order, by name.
std::vector<std::string> ReleaseLog;
std::vector<std::string> FrameLog;

// A cache of equal units; it can be made to refuse releasing while it claims its size.
class FakeCache : public MemoryFreeOnDemandHelper
{
public:
  FakeCache(const char *name, float priority, int units, uint32_t unitSize)
      : _name(name), _priority(priority), _units(units), _unitSize(unitSize)
  {
  }
  uint32_t FreeOneItem() override
  {
    if (_units == 0 || _stuck)
      return 0;
    _units--;
    ReleaseLog.push_back(_name);
    return _unitSize;
  }
  float Priority() override { return _priority; }
  RefString GetDebugName() override { return RefString(_name); }
  uint32_t MemoryControlled() override { return uint32_t(_units) * _unitSize; }
  void StartFrame() override { FrameLog.push_back(_name); }

  const char *_name;
  float _priority;
  int _units;
  uint32_t _unitSize;
  bool _stuck = false; // claims its size but releases nothing
};

// The test's own caches in a list, by name: caches the linked libraries register at
// start-up (the file cache) are passed over.
std::vector<std::string> Names(const FreeOnDemandListInfo &list)
{
  std::vector<std::string> names;
  for (IMemoryFreeOnDemand *cache = list.first(); cache; cache = list.next(cache))
    if (dynamic_cast<FakeCache *>(cache))
      names.push_back(cache->GetDebugName().Text());
  return names;
}

// A memory object whose bytes in use the test sets; it counts the measurements.
class FakeMemory : public MemFunctions
{
public:
  FakeMemory() : _previous(GMemFunctions) { GMemFunctions = this; }
  ~FakeMemory() override { GMemFunctions = _previous; }
  size_t TotalAllocated() override
  {
    _queries++;
    return _used;
  }
  MemFunctions *_previous;
  size_t _used = 0;
  int _queries = 0;
};

// Runs the check with the given usage and limit until it measures, so that the next call
// starts from a known rhythm (it measures again right away when usage is near the limit).
class CheckLimitTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_GT(InitMemoryLimit(100), 133); // this machine's limit is then exactly 100 MiB
    ASSERT_EQ(GetMemoryLimit(), 100 * MiB);
    _memory._used = size_t(99 * MiB); // 1 % headroom: measure every frame
    _memory._queries = 0;
    for (int i = 0; i < 17 && _memory._queries == 0; i++)
      FreeOnDemandCheckLimit();
    ASSERT_EQ(_memory._queries, 1);
    _memory._queries = 0;
  }
  void TearDown() override { InitMemoryLimit(1024); }

  // The frames (1-based) at which n checks measured.
  std::vector<int> MeasuringFrames(int n)
  {
    std::vector<int> frames;
    for (int frame = 1; frame <= n; frame++)
    {
      int before = _memory._queries;
      FreeOnDemandCheckLimit();
      if (_memory._queries != before)
        frames.push_back(frame);
    }
    return frames;
  }

  FakeMemory _memory;
};

TEST(MemoryFreeOnDemand, RegistrationOrder)
{
  CaptureAppFrame capture;
  {
    FakeCache a("a", 0.5f, 0, 1), b("b", 0.2f, 0, 1), c("c", 0.5f, 0, 1), d("d", 0.25f, 0, 1);
    for (FakeCache *cache : {&a, &b, &c, &d})
      EXPECT_TRUE(RegisterFreeOnDemand(cache));
    EXPECT_EQ(Names(FreeOnDemandLists[0]), (std::vector<std::string>{"b", "d", "a", "c"}));
    EXPECT_STREQ(FreeOnDemandLists[0].name, "Heap");
    EXPECT_STREQ(FreeOnDemandLists[1].name, "LL");

    // Registering again moves the cache instead of linking it twice.
    d._priority = 0.6f;
    EXPECT_TRUE(RegisterFreeOnDemand(&d));
    EXPECT_EQ(Names(FreeOnDemandLists[0]), (std::vector<std::string>{"b", "a", "c", "d"}));
    EXPECT_TRUE(RegisterFreeOnDemandLowLevel(&a));
    EXPECT_EQ(Names(FreeOnDemandLists[0]), (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(Names(FreeOnDemandLists[1]), (std::vector<std::string>{"a"}));

    // A priority that is not above 0 would divide the balancing by zero.
    FakeCache zero("zero", 0, 1, 1), negative("negative", -1, 1, 1), nan("nan", NAN, 1, 1);
    for (FakeCache *cache : {&zero, &negative, &nan})
    {
      EXPECT_FALSE(RegisterFreeOnDemand(cache)) << cache->_name;
      EXPECT_FALSE(cache->IsLinked()) << cache->_name;
    }
    EXPECT_EQ(capture.Logs().size(), 3u);
  }
  // Destroyed caches left their lists.
  EXPECT_TRUE(Names(FreeOnDemandLists[0]).empty());
  EXPECT_TRUE(Names(FreeOnDemandLists[1]).empty());
}

TEST(MemoryFreeOnDemand, HelperReleasesWholeUnits)
{
  FakeCache cache("c", 1, 10, 300);
  EXPECT_EQ(cache.Release(1), 300u);
  EXPECT_EQ(cache.Release(700), 900u); // three units reach 700
  EXPECT_EQ(cache.ReleaseAll(), 1800u);
  EXPECT_EQ(cache.Release(1), 0u);
}

TEST(MemoryFreeOnDemand, MemoryLimitTable)
{
  const int64_t GiB = 1024 * MiB;
  const struct
  {
    int64_t physical;
    int64_t maxMiB;
    int64_t limit;
    int physicalMiB;
  } cases[] = {
      {4 * GiB, 1024, 1 * GiB, 2047},
      {4 * GiB, 2000, 0x60000000, 2047},
      {4 * GiB, 4096, 0x60000000, 2047},    // 4096 MiB must not wrap negative
      {4 * GiB, INT64_MAX, 0x60000000, 2047},
      {2 * GiB, 1024, 1 * GiB, 2047},       // 2 GiB no longer fits the signed 32-bit count
      {1 * GiB, 1024, 768 * MiB, 1024},
      {100 * MiB, 1024, 68 * MiB, 100},
      {100 * MiB, 10, 10 * MiB, 100},
      {0, 1024, 0x18000000, 512},           // the system does not tell
  };
  for (const auto &c : cases)
  {
    int physicalMiB = 0;
    EXPECT_EQ(ComputeMemoryLimit(c.physical, c.maxMiB, physicalMiB), c.limit) << c.physical << " " << c.maxMiB;
    EXPECT_EQ(physicalMiB, c.physicalMiB) << c.physical << " " << c.maxMiB;
  }

  CaptureAppFrame capture;
  InitMemoryLimit(200);
  ASSERT_EQ(GetMemoryLimit(), 200 * MiB);
  InitMemoryLimit(0); // "maxmem=0" would make the headroom divide by zero
  InitMemoryLimit(-5);
  EXPECT_EQ(GetMemoryLimit(), 200 * MiB);
  EXPECT_EQ(capture.Logs().size(), 2u);
  InitMemoryLimit(1024);
}

TEST_F(CheckLimitTest, MeasuringRhythmFollowsHeadroom)
{
  const struct
  {
    int64_t used;
    std::vector<int> frames; // of the next 20 checks, those that measured
  } cases[] = {
      {90 * MiB, {6, 12, 18}},       // 10 % headroom: counter 5
      {96 * MiB, {1, 2, 3, 4, 5, 6}}, // 4 % headroom: every frame
      {50 * MiB, {16}},               // plenty of room: every 16th frame
  };
  for (const auto &c : cases)
  {
    SetUp();
    _memory._used = size_t(c.used);
    // The first check measures (the counter is at 0 after the set-up) and sets the rhythm.
    FreeOnDemandCheckLimit();
    _memory._queries = 0;
    std::vector<int> frames = MeasuringFrames(20);
    frames.resize(std::min(frames.size(), c.frames.size()));
    EXPECT_EQ(frames, c.frames) << c.used / MiB;
  }
}

TEST_F(CheckLimitTest, ReleasePassAndLowLevelGrowth)
{
  // The file cache holds less per priority than the other cache, so the release grows by
  // up to 2 MiB to make room for it: 1 MiB excess releases 3 MiB, all from "main".
  FakeCache main("main", 1, 160, 64 * 1024);
  FakeCache file("file", 1, 16, 64 * 1024);
  RegisterFreeOnDemand(&main);
  RegisterFreeOnDemandLowLevel(&file);
  ReleaseLog.clear();
  _memory._used = size_t(101 * MiB);
  FreeOnDemandCheckLimit();
  EXPECT_EQ(ReleaseLog, std::vector<std::string>(48, "main"));

  // The call after a release pass takes the usage as 0 and waits 15 frames.
  _memory._queries = 0;
  EXPECT_EQ(MeasuringFrames(17), (std::vector<int>{17}));
}

// The real heap figure (sampled, not walked every frame) still drives the release: with a
// 4 MiB block held over a 1 MiB limit, a check within 17 frames empties the cache.
TEST(MemoryFreeOnDemand, HeapOverTheLimitTriggersTheRelease)
{
  ASSERT_GT(InitMemoryLimit(1), 133);
  ASSERT_EQ(GetMemoryLimit(), 1 * MiB);
  void *block = GMemFunctions->New(4 * MiB);
  ASSERT_NE(block, nullptr);
  std::memset(block, 1, 4 * MiB);
  FakeCache cache("heap", 1, 10, 1024);
  RegisterFreeOnDemand(&cache);
  for (int frame = 0; frame < 17 && cache._units > 0; frame++)
    FreeOnDemandCheckLimit();
  EXPECT_EQ(cache._units, 0);
  GMemFunctions->Delete(block);
  InitMemoryLimit(1024);
}

TEST_F(CheckLimitTest, TooManyLowLevelAllocators)
{
  CaptureAppFrame capture;
  std::vector<std::unique_ptr<FakeCache>> caches;
  for (int i = 0; i < 33; i++)
  {
    caches.push_back(std::make_unique<FakeCache>("ll", 1, 1, 1024));
    RegisterFreeOnDemandLowLevel(caches.back().get());
  }
  _memory._used = size_t(101 * MiB);
  FreeOnDemandCheckLimit();
  EXPECT_EQ(capture.Logs(), std::vector<std::string>{"Too many low-level allocators"});
}

struct CacheSpec
{
  const char *name; // "stuck" claims its size but releases nothing
  float priority;
  int units;
};

struct BalanceCase
{
  const char *name;
  std::vector<CacheSpec> caches; // registered in the low-level list, units of 100000 bytes
  size_t request;
  size_t released;
  std::vector<int> unitsLeft;
};

TEST(MemoryFreeOnDemand, BalancingSharesByPriority)
{
  const BalanceCase cases[] = {
      // Target 12 MB; fair shares 3 MB and 9 MB.
      {"two caches, priorities 1 and 3", {{"p1", 1, 100}, {"p3", 3, 100}}, 8000000, 8000000, {30, 90}},
      {"request above the total empties all", {{"a", 1, 5}, {"b", 2, 7}}, 100000000, 1200000, {0, 0}},
      {"stuck cache is skipped", {{"stuck", 1, 50}, {"ok", 1, 10}}, 2000000, 1000000, {50, 0}},
      {"empty list of caches", {}, 1000, 0, {}},
      {"nothing to release", {{"a", 1, 0}}, 1000, 0, {0}},
  };
  for (const BalanceCase &c : cases)
  {
    std::vector<std::unique_ptr<FakeCache>> caches;
    for (const CacheSpec &spec : c.caches)
    {
      caches.push_back(std::make_unique<FakeCache>(spec.name, spec.priority, spec.units, 100000));
      caches.back()->_stuck = std::string(spec.name) == "stuck";
      RegisterFreeOnDemandLowLevel(caches.back().get());
    }
    ReleaseLog.clear();
    EXPECT_EQ(FreeOnDemandLowLevel(c.request), c.released) << c.name;
    std::vector<int> left;
    for (const auto &cache : caches)
      left.push_back(cache->_units);
    EXPECT_EQ(left, c.unitsLeft) << c.name;
  }
}

TEST(MemoryFreeOnDemand, BalancingReleasesFromMostOversizedFirst)
{
  // Priorities 1 and 3 of 10 MB each: the first cache (score 10/3) gives units until its
  // score falls below the second's (10/9), that is until it holds 3.3 MB.
  FakeCache p1("p1", 1, 100, 100000), p3("p3", 3, 100, 100000);
  RegisterFreeOnDemandLowLevel(&p1);
  RegisterFreeOnDemandLowLevel(&p3);
  ReleaseLog.clear();
  FreeOnDemandLowLevel(8000000);
  ASSERT_GE(ReleaseLog.size(), 68u);
  EXPECT_EQ(std::vector<std::string>(ReleaseLog.begin(), ReleaseLog.begin() + 67), std::vector<std::string>(67, "p1"));
  EXPECT_EQ(ReleaseLog[67], "p3");
}

TEST(MemoryFreeOnDemand, FrameCallsMainListThenLowLevel)
{
  FakeCache low("low", 1, 0, 1), main2("main2", 2, 0, 1), main1("main1", 1, 0, 1);
  RegisterFreeOnDemandLowLevel(&low);
  RegisterFreeOnDemand(&main2);
  RegisterFreeOnDemand(&main1);
  FrameLog.clear();
  uint32_t frame = GlobalFrameNumber();
  FreeOnDemandFrame();
  EXPECT_EQ(FrameLog, (std::vector<std::string>{"main1", "main2", "low"}));
  EXPECT_EQ(GlobalFrameNumber(), frame + 1);
}

} // namespace
