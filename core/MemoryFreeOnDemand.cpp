#include "core/MemoryFreeOnDemand.h"

#include "core/AppFrameFunctions.h"
#include "core/AutoArray.h"
#include "core/HeapUsageSample.h"
#include "core/MemFunctions.h"

#include <algorithm>
#include <cmath>
#include <sys/sysinfo.h>

namespace
{

const int64_t MiB = 1 << 20;

// At most this many low-level allocators take part when the check releases an excess.
const int MaxLowLevelAllocators = 32;
// The most that the growth allowance of the low-level allocators adds to a request.
const int64_t MaxLowLevelGrowth = 0x200000;

// A list head that is usable at any time: it is zero at constant initialisation and made
// an empty list on first use, so caches built by any static constructor can register.
// At exit (after every static object of ordinary priority) the remaining members are
// unlinked.
struct FreeOnDemandList
{
  TLinkBidir<0> _head;

  TLinkBidir<0> *Head()
  {
    if (!_head.IsLinked())
      _head.InitHead();
    return &_head;
  }
  IMemoryFreeOnDemand *Member(TLinkBidir<0> *link) { return link == Head() ? nullptr : static_cast<IMemoryFreeOnDemand *>(link); }
  IMemoryFreeOnDemand *First() { return Member(Head()->Next()); }
  IMemoryFreeOnDemand *Next(IMemoryFreeOnDemand *cache) { return Member(cache->Next()); }

  ~FreeOnDemandList() { _head.ClearList(); }
};

constinit __attribute__((init_priority(9000))) FreeOnDemandList MainList;
constinit __attribute__((init_priority(9000))) FreeOnDemandList LowLevelList;

// Bytes; a sane value until the static initialiser below sets it from the machine.
int64_t MemoryLimit = 1024 * MiB;
// Frames left before the next measurement of the bytes in use.
int32_t SkipCounter = 0;
uint32_t FrameCounter = 0;

struct InitDefaultMemoryLimit
{
  InitDefaultMemoryLimit() { InitMemoryLimit(1024); }
};
__attribute__((init_priority(8000))) InitDefaultMemoryLimit DefaultMemoryLimit;

// One cache in a balancing run.
struct BalanceItem
{
  IMemoryFreeOnDemand *_cache;
  int64_t _size;    // bytes it holds, as far as this run knows
  double _priority; // its priority, above 0
  double _weight;   // 1 / its priority-weighted share of the target
  bool _active;     // still asked to release
};

// The arrays of a balancing run keep their usual sizes off the heap.
using BalanceItems = AutoArray<BalanceItem, MemAllocLocal<BalanceItem, 128>>;
using BalanceOthers = AutoArray<IMemoryFreeOnDemand *, MemAllocLocal<IMemoryFreeOnDemand *, 32>>;

bool Register(FreeOnDemandList &list, IMemoryFreeOnDemand *cache)
{
  float priority = cache->Priority();
  if (!(priority > 0))
  {
    LogLine("Releasable memory %s refused: priority %g is not above 0", cache->GetDebugName().Text(), priority);
    return false;
  }
  cache->Unlink();
  IMemoryFreeOnDemand *before = list.First();
  while (before && !(before->Priority() > priority))
    before = list.Next(before);
  cache->InsertBefore(before ? before : list.Head());
  return true;
}

void AddItem(BalanceItems &items, IMemoryFreeOnDemand *cache)
{
  BalanceItem &item = items.Append();
  item._cache = cache;
  item._size = cache->MemoryControlled();
  item._priority = cache->Priority();
  item._weight = 0;
  item._active = item._size != 0;
  // A priority that is no longer above 0 would divide by zero: leave that cache out.
  if (!(item._priority > 0))
  {
    item._size = 0;
    item._active = false;
  }
}

// Releases request bytes from items, one unit at a time from the cache that is furthest
// above its priority-weighted share of the target. Others are the low-level allocators:
// when they hold less per priority than the largest item, the request grows (by at most
// MaxLowLevelGrowth) so that they may claim memory too. Returns the bytes released.
int64_t FreeOnDemandBalance(int64_t request, BalanceItems &items, const BalanceOthers &others)
{
  if (items.Size() == 0)
    return 0;
  int64_t total = 0;
  double prioritySum = 0;
  double maxRatio = 0;
  for (const BalanceItem &item : items)
  {
    if (!(item._priority > 0))
      continue;
    total += item._size;
    prioritySum += item._priority;
    maxRatio = std::fmax(maxRatio, double(item._size) / item._priority);
  }

  if (others.Size() > 0)
  {
    int64_t base = request <= 0 ? request : 0;
    IMemoryFreeOnDemand *best = nullptr;
    double bestRatio = 0;
    for (IMemoryFreeOnDemand *other : others)
    {
      double priority = other->Priority();
      if (!(priority > 0))
        continue;
      double ratio = double(int64_t(other->MemoryControlled()) - base) / priority;
      if (ratio > bestRatio)
      {
        bestRatio = ratio;
        best = other;
      }
    }
    if (best && maxRatio > bestRatio)
    {
      double x = double(int64_t(best->MemoryControlled()) - base);
      double y = x * maxRatio / bestRatio;
      if (y > x)
        request += std::min(int64_t(std::floor(y + 0.5) - x), MaxLowLevelGrowth);
    }
  }

  if (request <= 0)
    return 0;
  int64_t target = request < total ? total - request : 1;
  if (target >= total)
    return 0;

  // A cache's score is its size relative to its share of the target,
  // size / (target * priority / prioritySum), that is size * weight.
  for (BalanceItem &item : items)
    if (item._active)
      item._weight = prioritySum / (double(target) * item._priority);
  int64_t released = 0;
  for (;;)
  {
    BalanceItem *chosen = nullptr;
    double chosenScore = 0;
    for (BalanceItem &item : items)
    {
      if (!item._active)
        continue;
      double score = double(item._size) * item._weight;
      if (!chosen || score > chosenScore)
      {
        chosen = &item;
        chosenScore = score;
      }
    }
    if (!chosen)
      break;
    uint32_t freed = chosen->_cache->Release(1);
    if (freed == 0)
    {
      chosen->_active = false;
      continue;
    }
    chosen->_size -= freed;
    total -= freed;
    released += freed;
    if (total <= target)
      break;
  }
  return released;
}

void ReleaseExcess(int64_t excess, const BalanceOthers &lowLevel)
{
  BalanceItems items;
  for (IMemoryFreeOnDemand *cache : lowLevel)
    AddItem(items, cache);
  for (IMemoryFreeOnDemand *cache = MainList.First(); cache; cache = MainList.Next(cache))
    AddItem(items, cache);
  BalanceOthers others;
  for (IMemoryFreeOnDemand *cache = LowLevelList.First(); cache; cache = LowLevelList.Next(cache))
    others.Add(cache);
  FreeOnDemandBalance(excess, items, others);
}

} // namespace

uint32_t MemoryFreeOnDemandHelper::Release(uint32_t bytes)
{
  // Summed in 64 bits: a sum past 4 GiB must not wrap and keep the loop going.
  uint64_t sum = 0;
  while (sum < bytes)
  {
    uint32_t freed = FreeOneItem();
    if (freed == 0)
      break;
    sum += freed;
  }
  return sum > UINT32_MAX ? UINT32_MAX : uint32_t(sum);
}

uint32_t MemoryFreeOnDemandHelper::ReleaseAll() { return Release(UINT32_MAX); }

bool RegisterFreeOnDemand(IMemoryFreeOnDemand *cache) { return Register(MainList, cache); }

bool RegisterFreeOnDemandLowLevel(IMemoryFreeOnDemand *cache) { return Register(LowLevelList, cache); }

IMemoryFreeOnDemand *GetFirstFreeOnDemand() { return MainList.First(); }

IMemoryFreeOnDemand *GetNextFreeOnDemand(IMemoryFreeOnDemand *cache) { return MainList.Next(cache); }

IMemoryFreeOnDemand *GetFirstFreeOnDemandLowLevel() { return LowLevelList.First(); }

IMemoryFreeOnDemand *GetNextFreeOnDemandLowLevel(IMemoryFreeOnDemand *cache) { return LowLevelList.Next(cache); }

const FreeOnDemandListInfo FreeOnDemandLists[2] = {
    {GetFirstFreeOnDemand, GetNextFreeOnDemand, "Heap"},
    {GetFirstFreeOnDemandLowLevel, GetNextFreeOnDemandLowLevel, "LL"},
};

int64_t ComputeMemoryLimit(int64_t physicalBytes, int64_t maxMiB, int &physicalMiB)
{
  int64_t base;
  if (physicalBytes <= 0)
  {
    base = 0x18000000;
    physicalMiB = 512;
  }
  else if (physicalBytes > INT32_MAX)
  {
    base = 0x60000000;
    physicalMiB = 2047;
  }
  else
  {
    physicalMiB = int(physicalBytes / MiB);
    base = physicalBytes - std::max(physicalBytes / 4, 32 * MiB);
  }
  // In 64 bits, so that a maximum of 2048 MiB or more cannot wrap negative.
  const int64_t maxUsefulMiB = int64_t(1) << 31;
  int64_t max = std::min(maxMiB, maxUsefulMiB) * MiB;
  return std::min(base, max);
}

int InitMemoryLimit(int64_t maxMiB)
{
  struct sysinfo info;
  int64_t physical = 0;
  if (sysinfo(&info) == 0)
    physical = int64_t(info.totalram) * int64_t(info.mem_unit);
  int physicalMiB = 0;
  int64_t limit = ComputeMemoryLimit(physical, maxMiB > 0 ? maxMiB : 1, physicalMiB);
  if (maxMiB <= 0)
  {
    LogLine("Memory limit of %lld MiB refused, keeping %lld MiB", (long long)maxMiB, (long long)(MemoryLimit / MiB));
    return physicalMiB;
  }
  MemoryLimit = limit;
  return physicalMiB;
}

int64_t GetMemoryLimit() { return MemoryLimit; }

void FreeOnDemandCheckLimit()
{
  int64_t used = SkipCounter == 0 ? int64_t(GMemFunctions->TotalAllocated()) : 0;
  SkipCounter--;
  int64_t excess = used - MemoryLimit;
  if (excess > 0)
  {
    BalanceOthers lowLevel;
    for (IMemoryFreeOnDemand *cache = LowLevelList.First(); cache; cache = LowLevelList.Next(cache))
    {
      if (lowLevel.Size() >= MaxLowLevelAllocators)
      {
        LogLine("%s", "Too many low-level allocators");
        break;
      }
      lowLevel.Add(cache);
    }
    ReleaseExcess(excess, lowLevel);
    ForgetTotalAllocatedSample(); // the next measurement sees what was released
    return;
  }
  if (SkipCounter >= 0)
    return;
  // Headroom in percent of the limit: measure every frame at 5 % or less, then wait
  // longer the more room there is, up to 15 frames.
  int64_t headroom = (MemoryLimit - used) * 100 / MemoryLimit;
  SkipCounter = headroom <= 5 ? 0 : headroom < 20 ? int32_t(headroom - 5) : 15;
}

size_t FreeOnDemandLowLevel(size_t bytes)
{
  BalanceItems items;
  for (IMemoryFreeOnDemand *cache = LowLevelList.First(); cache; cache = LowLevelList.Next(cache))
    AddItem(items, cache);
  int64_t request = bytes > size_t(INT64_MAX) ? INT64_MAX : int64_t(bytes);
  return size_t(FreeOnDemandBalance(request, items, BalanceOthers()));
}

void FreeOnDemandFrame()
{
  for (const FreeOnDemandListInfo &list : FreeOnDemandLists)
  {
    // The next member is taken first, so a cache may leave its list in StartFrame.
    for (IMemoryFreeOnDemand *cache = list.first(); cache;)
    {
      IMemoryFreeOnDemand *next = list.next(cache);
      cache->StartFrame();
      cache = next;
    }
  }
  FrameCounter++;
}

uint32_t GlobalFrameNumber() { return FrameCounter; }
