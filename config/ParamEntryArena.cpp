#include "config/ParamEntryArena.h"

#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define PARAM_ENTRY_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PARAM_ENTRY_ARENA_ASAN 1
#endif
#endif
#ifdef PARAM_ENTRY_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace ParamEntryArenaImpl
{

// Bytes that are free, or were never handed out, are poisoned in sanitizer builds, so that
// a use after free of a node is caught as it would be on the heap.
inline void Poison(void *at, size_t size)
{
#ifdef PARAM_ENTRY_ARENA_ASAN
  ASAN_POISON_MEMORY_REGION(at, size);
#else
  (void)at;
  (void)size;
#endif
}

inline void Unpoison(void *at, size_t size)
{
#ifdef PARAM_ENTRY_ARENA_ASAN
  ASAN_UNPOISON_MEMORY_REGION(at, size);
#else
  (void)at;
  (void)size;
#endif
}

const size_t Granularity = 16;

// While a chunk is some thread's current chunk its count holds Bias less the objects freed;
// when the thread moves on it takes off Bias less the objects it cut, which leaves the
// number still alive. Whoever brings the count to 0 gives the chunk back.
const int64_t Bias = int64_t(1) << 40;

struct Chunk
{
  std::atomic<int64_t> _live; // see Bias
  uint32_t _used;             // bytes cut so far, the header included (owner thread only)
  uint32_t _cut;              // objects cut so far (owner thread only)
};

const size_t HeaderSize = (sizeof(Chunk) + Granularity - 1) / Granularity * Granularity;

// A few empty chunks are kept for the next load instead of going back to the heap at once
// (a tree dropped and loaded again would otherwise give back and take the same memory).
const int32_t SpareChunks = 16;

// The spare chunks, under a spin lock: chunks change hands once per 64 KiB of nodes, and
// the lock must work from static initialisation on.
std::atomic_flag SpareLock = ATOMIC_FLAG_INIT;
void *Spares[SpareChunks] = {};
int32_t SpareCount = 0;

class SpareGuard
{
public:
  SpareGuard()
  {
    while (SpareLock.test_and_set(std::memory_order_acquire))
      ;
  }
  ~SpareGuard() { SpareLock.clear(std::memory_order_release); }
  SpareGuard(const SpareGuard &) = delete;
  SpareGuard &operator=(const SpareGuard &) = delete;
};

void Release(Chunk *chunk)
{
  chunk->~Chunk();
  {
    SpareGuard guard;
    if (SpareCount < SpareChunks)
    {
      Spares[SpareCount++] = chunk;
      return; // stays poisoned while spare
    }
  }
  Unpoison(chunk, ParamEntryArena::ChunkSize);
  GMemFunctions->DeletePage(chunk, ParamEntryArena::ChunkSize);
}

void Retire(Chunk *chunk)
{
  if (chunk && chunk->_live.fetch_sub(Bias - int64_t(chunk->_cut), std::memory_order_acq_rel) ==
                   Bias - int64_t(chunk->_cut))
    Release(chunk);
}

Chunk *NewChunk()
{
  void *memory = nullptr;
  {
    SpareGuard guard;
    if (SpareCount > 0)
      memory = Spares[--SpareCount];
  }
  if (memory)
    Unpoison(memory, ParamEntryArena::ChunkSize);
  else
    memory = GMemFunctions->NewPage(ParamEntryArena::ChunkSize, ParamEntryArena::ChunkSize);
  if (!memory)
  {
    FatalErrorMessage("Out of memory (%zu bytes requested)", ParamEntryArena::ChunkSize);
    std::abort(); // the fatal channel may return (tests); never hand out a null block
  }
  Chunk *chunk = new (memory) Chunk{{Bias}, uint32_t(HeaderSize), 0};
  Poison(static_cast<char *>(memory) + HeaderSize, ParamEntryArena::ChunkSize - HeaderSize);
  return chunk;
}

// The calling thread's current chunk, retired when the thread ends, and the frees it has
// counted but not yet taken off a chunk: a tree goes away node after node, mostly within one
// chunk, so the frees of one chunk are taken off its count in one step instead of one atomic
// change per node.
struct ThreadChunk
{
  Chunk *_chunk = nullptr;
  Chunk *_freeing = nullptr; // the chunk of the frees counted, or null
  int64_t _freed = 0;        // frees counted in _freeing

  // Takes the counted frees off their chunk, which goes back when that leaves it empty.
  void TakeFrees()
  {
    Chunk *chunk = _freeing;
    int64_t freed = _freed;
    _freeing = nullptr;
    _freed = 0;
    if (chunk && chunk->_live.fetch_sub(freed, std::memory_order_acq_rel) == freed)
      Release(chunk);
  }
  ~ThreadChunk()
  {
    TakeFrees();
    Retire(_chunk);
    _chunk = nullptr;
  }
};

thread_local ThreadChunk CurrentChunk;

// Whether list storage is cut from the chunks on this thread now.
thread_local bool CutListsNow = false;

} // namespace ParamEntryArenaImpl

void *ParamEntryArena::Allocate(size_t size)
{
  using namespace ParamEntryArenaImpl;
  if (size > MaxArenaSize)
    return MemAllocChecked(size);
  size = size ? (size + Granularity - 1) / Granularity * Granularity : Granularity;
  ThreadChunk &current = CurrentChunk;
  Chunk *chunk = current._chunk;
  if (!chunk || chunk->_used + size > ChunkSize)
  {
    Retire(chunk);
    chunk = current._chunk = NewChunk();
  }
  char *block = reinterpret_cast<char *>(chunk) + chunk->_used;
  chunk->_used += uint32_t(size);
  chunk->_cut++;
  Unpoison(block, size);
  return block;
}

void ParamEntryArena::Free(void *block, size_t size)
{
  using namespace ParamEntryArenaImpl;
  if (!block)
    return;
  if (size > MaxArenaSize)
  {
    GMemFunctions->Delete(block);
    return;
  }
  size = size ? (size + Granularity - 1) / Granularity * Granularity : Granularity;
  Poison(block, size);
  Chunk *chunk = reinterpret_cast<Chunk *>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t(ChunkSize - 1));
  ThreadChunk &current = CurrentChunk;
  if (chunk != current._freeing)
  {
    current.TakeFrees();
    current._freeing = chunk;
  }
  current._freed++;
}

void ParamEntryArena::TakeFrees()
{
  ParamEntryArenaImpl::CurrentChunk.TakeFrees();
}

ParamEntryArena::CutLists::CutLists() : _previous(ParamEntryArenaImpl::CutListsNow)
{
  ParamEntryArenaImpl::CutListsNow = true;
}

ParamEntryArena::CutLists::~CutLists() { ParamEntryArenaImpl::CutListsNow = _previous; }

bool ParamEntryArena::CuttingLists() { return ParamEntryArenaImpl::CutListsNow; }

void ParamEntryArena::ReleaseSpares()
{
  using namespace ParamEntryArenaImpl;
  CurrentChunk.TakeFrees();
  for (;;)
  {
    void *chunk = nullptr;
    {
      SpareGuard guard;
      if (SpareCount > 0)
        chunk = Spares[--SpareCount];
    }
    if (!chunk)
      return;
    Unpoison(chunk, ChunkSize);
    GMemFunctions->DeletePage(chunk, ChunkSize);
  }
}

#undef PARAM_ENTRY_ARENA_ASAN
