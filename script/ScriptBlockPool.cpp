#include "script/ScriptBlockPool.h"

#include "core/MemFunctions.h"

#if defined(__SANITIZE_ADDRESS__)
#define SCRIPT_BLOCK_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCRIPT_BLOCK_POOL_ASAN 1
#endif
#endif

#if defined(SCRIPT_BLOCK_POOL_ASAN)
#include <sanitizer/asan_interface.h>
#define SCRIPT_BLOCK_POOL_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define SCRIPT_BLOCK_POOL_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define SCRIPT_BLOCK_POOL_POISON(block, size) ((void)(block), (void)(size))
#define SCRIPT_BLOCK_POOL_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace
{

// Every block starts with a header that names its size class, so Free needs no size.
constexpr size_t ScriptPoolHeader = 16;
constexpr size_t ScriptPoolGranule = 16;
constexpr int32_t ScriptPoolClassCount = int32_t(ScriptBlockPool::MaxPooledSize / ScriptPoolGranule);
constexpr uint32_t ScriptPoolUnpooled = 0xffffffffu; // the class of a block too large to keep

struct ScriptPoolFreeBlock
{
  ScriptPoolFreeBlock *_next;
};

// Set when the thread's lists are gone: blocks freed later (by static objects destroyed at
// exit) go straight back to the heap.
thread_local bool ScriptPoolThreadEnded = false;

// The free blocks of one thread, by size class.
struct ScriptPoolLists
{
  ScriptPoolFreeBlock *_heads[ScriptPoolClassCount] = {};
  int32_t _counts[ScriptPoolClassCount] = {};

  ~ScriptPoolLists()
  {
    ScriptPoolThreadEnded = true;
    for (int32_t c = 0; c < ScriptPoolClassCount; c++)
      while (ScriptPoolFreeBlock *block = _heads[c])
      {
        SCRIPT_BLOCK_POOL_UNPOISON(block, sizeof(ScriptPoolFreeBlock));
        _heads[c] = block->_next;
        GMemFunctions->Delete(block);
      }
  }
};

thread_local ScriptPoolLists ScriptPoolThreadLists;

} // namespace

void *ScriptBlockPool::Allocate(size_t size)
{
  if (size == 0)
    size = 1;
  uint32_t sizeClass = ScriptPoolUnpooled;
  size_t total = size + ScriptPoolHeader;
  if (size <= MaxPooledSize && !ScriptPoolThreadEnded)
  {
    sizeClass = uint32_t((size - 1) / ScriptPoolGranule);
    total = (size_t(sizeClass) + 1) * ScriptPoolGranule + ScriptPoolHeader;
    ScriptPoolLists &lists = ScriptPoolThreadLists;
    if (ScriptPoolFreeBlock *block = lists._heads[sizeClass])
    {
      SCRIPT_BLOCK_POOL_UNPOISON(block, total);
      lists._heads[sizeClass] = block->_next;
      lists._counts[sizeClass]--;
      *reinterpret_cast<uint32_t *>(block) = sizeClass;
      return reinterpret_cast<char *>(block) + ScriptPoolHeader;
    }
  }
  else if (size > SIZE_MAX - ScriptPoolHeader)
    total = SIZE_MAX; // reported as out of memory
  char *block = static_cast<char *>(MemAllocChecked(total));
  *reinterpret_cast<uint32_t *>(block) = sizeClass;
  return block + ScriptPoolHeader;
}

void ScriptBlockPool::Free(void *mem)
{
  if (!mem)
    return;
  char *block = static_cast<char *>(mem) - ScriptPoolHeader;
  uint32_t sizeClass = *reinterpret_cast<uint32_t *>(block);
  if (sizeClass >= uint32_t(ScriptPoolClassCount) || ScriptPoolThreadEnded)
  {
    GMemFunctions->Delete(block);
    return;
  }
  ScriptPoolLists &lists = ScriptPoolThreadLists;
  if (lists._counts[sizeClass] >= MaxKeptPerClass)
  {
    GMemFunctions->Delete(block);
    return;
  }
  ScriptPoolFreeBlock *free = reinterpret_cast<ScriptPoolFreeBlock *>(block);
  free->_next = lists._heads[sizeClass];
  lists._heads[sizeClass] = free;
  lists._counts[sizeClass]++;
  // A kept block is out of bounds for the address sanitizer until it is handed out again.
  SCRIPT_BLOCK_POOL_POISON(block, (size_t(sizeClass) + 1) * ScriptPoolGranule + ScriptPoolHeader);
}

#undef SCRIPT_BLOCK_POOL_ASAN
#undef SCRIPT_BLOCK_POOL_POISON
#undef SCRIPT_BLOCK_POOL_UNPOISON
