// Memory released on demand: caches that can drop content register in one of two lists
// ordered by priority, and a per-frame check keeps the process under its memory limit by
// asking them to release, in proportion to their sizes and priorities.
#pragma once

#include "core/Lists.h"
#include "core/RefString.h"

#include <cstddef>
#include <cstdint>

// A cache that gives memory back when asked. It registers with RegisterFreeOnDemand (or
// RegisterFreeOnDemandLowLevel) once its priority is known and leaves its list when it is
// destroyed or unlinked. The balancing calls it on the main thread; a cache that is also
// used by worker threads guards its own content.
class IMemoryFreeOnDemand : public TLinkBidir<0>
{
public:
  IMemoryFreeOnDemand() = default;
  // Leaves the list (through the link's destructor).
  virtual ~IMemoryFreeOnDemand() = default;

  // Releases at least bytes if possible; returns the bytes released.
  virtual uint32_t Release(uint32_t bytes) = 0;
  // Releases everything; returns the bytes released.
  virtual uint32_t ReleaseAll() = 0;
  // The cache's weight, above 0: a higher value allows it a larger share of memory.
  virtual float Priority() = 0;
  // The name of the cache in diagnostics.
  virtual RefString GetDebugName() = 0;
  // The bytes the cache holds now.
  virtual uint32_t MemoryControlled() = 0;
  // The unit in which the cache releases, in bytes.
  virtual uint32_t ReleaseGranularity() { return 1; }
  // The bytes the cache used recently.
  virtual uint32_t BytesUsedRecently() { return 0; }
  // Called once per frame by FreeOnDemandFrame.
  virtual void StartFrame() {}
};

// The usual base of caches: releasing is dropping one unit after another.
class MemoryFreeOnDemandHelper : public IMemoryFreeOnDemand
{
public:
  // Drops one unit of content; returns its size in bytes, 0 when nothing is left.
  virtual uint32_t FreeOneItem() = 0;
  // Calls FreeOneItem until it answers 0 or the sum reaches bytes; returns the sum.
  uint32_t Release(uint32_t bytes) override;
  // Release with the largest request.
  uint32_t ReleaseAll() override;
};

// Inserts a cache into the main list after every member whose priority is not greater
// than its own. A cache already in a list moves. Refused (false, logged) when its
// priority is not above 0, since the balancing divides by it.
bool RegisterFreeOnDemand(IMemoryFreeOnDemand *cache);
// The same for the low-level list, the allocators underneath the caches (the file cache).
bool RegisterFreeOnDemandLowLevel(IMemoryFreeOnDemand *cache);

// One of the two lists: walks its members in priority order, lowest first.
struct FreeOnDemandListInfo
{
  IMemoryFreeOnDemand *(*first)();                         // the first member, or null
  IMemoryFreeOnDemand *(*next)(IMemoryFreeOnDemand *cache); // the member after cache, or null
  const char *name;                                        // "Heap" or "LL"
};
// The main list, then the low-level list.
extern const FreeOnDemandListInfo FreeOnDemandLists[2];
// The first member of the main list, or null.
IMemoryFreeOnDemand *GetFirstFreeOnDemand();
// The member of the main list after cache, or null.
IMemoryFreeOnDemand *GetNextFreeOnDemand(IMemoryFreeOnDemand *cache);
// The first member of the low-level list, or null.
IMemoryFreeOnDemand *GetFirstFreeOnDemandLowLevel();
// The member of the low-level list after cache, or null.
IMemoryFreeOnDemand *GetNextFreeOnDemandLowLevel(IMemoryFreeOnDemand *cache);

// Sets the memory limit from the machine's physical memory and a maximum in MiB (1024
// from static initialisation, or the "maxmem=" option); returns the physical memory in
// MiB (512 when the system does not tell, 2047 when 2 GiB or more). A maximum of 0 or
// below is refused with a log line and leaves the limit as it was.
int InitMemoryLimit(int64_t maxMiB);
// The limit that InitMemoryLimit sets for a machine with physicalBytes of memory (0 or
// below: unknown) and a maximum of maxMiB (above 0); physicalMiB receives the answer of
// InitMemoryLimit.
int64_t ComputeMemoryLimit(int64_t physicalBytes, int64_t maxMiB, int &physicalMiB);
// The memory limit in bytes.
int64_t GetMemoryLimit();

// The per-frame check: measures the bytes in use at most every 16th frame while there is
// room (every frame near the limit) and, above the limit, releases the excess from the
// caches of both lists.
void FreeOnDemandCheckLimit();
// Releases bytes from the low-level list alone, balanced over its members; returns the
// bytes released.
size_t FreeOnDemandLowLevel(size_t bytes);
// Calls StartFrame on every member of the main list, then of the low-level list, and
// advances the frame counter.
void FreeOnDemandFrame();
// The frame counter advanced by FreeOnDemandFrame.
uint32_t GlobalFrameNumber();
