#include "core/DataStack.h"

#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"

#include <cassert>
#include <unistd.h>

DataStack::DataStack(uint32_t size) { Reserve(size); }

DataStack::~DataStack()
{
  // Leaves an empty stack behind: a late user on an ending thread then gets heap blocks.
  if (_base)
    GMemFunctions->Delete(_base);
  _base = nullptr;
  _size = 0;
  _top = 0;
}

void DataStack::Reserve(uint32_t size)
{
  if (_base || size == 0)
    return;
  _base = static_cast<unsigned char *>(GMemFunctions->New(size));
  _size = _base ? size : 0;
  _top = 0;
}

DataStackBlock DataStack::Allocate(size_t size)
{
  DataStackBlock block;
  uint64_t start = (uint64_t(_top) + (Alignment - 1)) & ~uint64_t(Alignment - 1);
  if (_base && start <= _size && size <= _size - start)
  {
    block._mem = _base + start;
    block._mark = _top;
    block._end = uint32_t(start + size);
    _top = block._end;
    return block;
  }
  // The heap's blocks are aligned for every fundamental type, 8 bytes included.
  block._mem = MemAllocChecked(size > 0 ? size : 1);
  block._heap = true;
  return block;
}

void DataStack::Release(DataStackBlock &block)
{
  if (!block._mem)
    return;
  if (block._heap)
    GMemFunctions->Delete(block._mem);
  else if (block._end == _top)
    _top = block._mark;
  else
  {
    // Restoring this mark would hand out again the blocks taken after this one (or move
    // the top up over blocks already given back).
    assert(!"data stack blocks released out of order");
    if (!_reportedDisorder)
    {
      _reportedDisorder = true;
      LogLine("Data stack: block released out of order (mark %u, end %u, top %u)", block._mark, block._end, _top);
    }
  }
  block = DataStackBlock();
}

bool DataStack::Holds(const void *mem) const
{
  const unsigned char *p = static_cast<const unsigned char *>(mem);
  return _base && p >= _base && p < _base + _size;
}

namespace DataStackThreads
{

// The two stacks of one thread.
struct ThreadStacks
{
  DataStack _dataStack;
  DataStack _tempScratchArea;
};

// The main thread's stacks are never destroyed: static destructors, which run after the
// main thread's thread-local objects are gone, may still release arrays into them.
constinit NoDestroy<ThreadStacks> MainStacks;
// Any other thread's stacks, freed when the thread ends.
thread_local ThreadStacks OwnStacks;
// The calling thread's stacks once it has asked for them.
constinit thread_local ThreadStacks *CurrentStacks = nullptr;

ThreadStacks &Stacks()
{
  if (ThreadStacks *stacks = CurrentStacks)
    return *stacks;
  // The main thread is the one whose thread id is the process id.
  ThreadStacks *stacks = gettid() == getpid() ? &MainStacks._value : &OwnStacks;
  stacks->_dataStack.Reserve(DataStackSize);
  stacks->_tempScratchArea.Reserve(TempScratchAreaSize);
  CurrentStacks = stacks;
  return *stacks;
}

// Sets the main thread's stacks aside during the static initialisation.
struct MainStacksAtStartUp
{
  MainStacksAtStartUp() { Stacks(); }
} StartUp __attribute__((init_priority(9000)));

} // namespace DataStackThreads

DataStack &GetDataStack() { return DataStackThreads::Stacks()._dataStack; }

DataStack &GetTempScratchArea() { return DataStackThreads::Stacks()._tempScratchArea; }
