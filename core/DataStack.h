// The data stack: a region from which deep queries take temporary blocks and give them back
// last in, first out, with the heap serving what the region cannot hold. Every thread has
// its own data stack and its own temporary scratch area (a second region of the same kind),
// so job threads never share scratch memory.
#pragma once

#include <cstddef>
#include <cstdint>

// One block taken from a DataStack: its memory and what DataStack::Release needs to give
// it back.
struct DataStackBlock
{
  void *_mem = nullptr; // 8-byte aligned; null for a block not taken (or already given back)
  uint32_t _mark = 0;   // the region's top before the block was taken
  uint32_t _end = 0;    // the region's top right after the block was taken
  bool _heap = false;   // whether the memory came from the heap instead of the region
};

// A region handed out from its bottom up: taking a block aligns the top to 8 bytes and moves
// it past the block; giving the block back restores the top it saved. Requests the region
// cannot hold come from the heap and are freed when given back. Not thread-safe: each thread
// uses its own (GetDataStack, GetTempScratchArea).
class DataStack
{
public:
  // Every block begins at a multiple of this many bytes.
  static constexpr uint32_t Alignment = 8;

  // A stack without a region: every block comes from the heap until Reserve.
  constexpr DataStack() = default;
  // A stack with a region of size bytes.
  explicit DataStack(uint32_t size);
  DataStack(const DataStack &) = delete;
  DataStack &operator=(const DataStack &) = delete;
  // Frees the region; blocks still taken from it must not be used any more.
  ~DataStack();

  // Gives a stack without a region one of size bytes (nothing when it has one already). When
  // the memory is not there, the stack stays without a region and serves from the heap.
  void Reserve(uint32_t size);

  // Takes a block of size bytes: the next aligned part of the region when it fits, else heap
  // memory (running out of heap memory is a fatal error).
  DataStackBlock Allocate(size_t size);
  // Gives back a block from Allocate and clears it: a heap block is freed, a region block
  // restores the top it saved. Blocks go back in the reverse order of taking; a region block
  // that is not the topmost one would free live blocks above it, so debug builds stop on it
  // and release builds log it (once per stack) and leave the top where it is.
  void Release(DataStackBlock &block);

  // The region's size in bytes (0 without a region).
  uint32_t Size() const { return _size; }
  // Bytes of the region in use, from its bottom.
  uint32_t Top() const { return _top; }
  // Whether mem lies inside the region.
  bool Holds(const void *mem) const;

private:
  unsigned char *_base = nullptr; // the region; null without one
  uint32_t _size = 0;             // bytes in the region
  uint32_t _top = 0;              // first byte not in use
  bool _reportedDisorder = false; // whether an out-of-order release has been logged
};

// Size of each thread's data stack: 1 MiB.
inline constexpr uint32_t DataStackSize = 1048576;
// Size of each thread's temporary scratch area: 256 KiB.
inline constexpr uint32_t TempScratchAreaSize = 262144;

// The calling thread's data stack and temporary scratch area. A thread's stacks are made on
// its first call and freed when the thread ends; the main thread's are set aside at start-up
// and stay until the process exits, so static objects may still use them while they are
// destroyed.
DataStack &GetDataStack();
DataStack &GetTempScratchArea();

// A block taken from a stack for the lifetime of this object; its owner gives blocks back
// in reverse order by letting them go out of scope in turn.
class DataStackBuffer
{
public:
  // Takes size bytes from stack (the calling thread's data stack by default).
  explicit DataStackBuffer(size_t size, DataStack &stack = GetDataStack())
      : _stack(&stack), _block(stack.Allocate(size))
  {
  }
  DataStackBuffer(const DataStackBuffer &) = delete;
  DataStackBuffer &operator=(const DataStackBuffer &) = delete;
  ~DataStackBuffer() { _stack->Release(_block); }

  // The block's memory (8-byte aligned).
  void *Data() const { return _block._mem; }
  // Whether the block came from the heap because the stack was short.
  bool FromHeap() const { return _block._heap; }

private:
  DataStack *_stack;     // where the block goes back
  DataStackBlock _block; // the block taken
};
