// The storage of the config tree's nodes (entries and array items): small objects are cut
// one after the other from 64 KiB chunks instead of coming from the heap one by one, so a
// tree loads with a heap call per chunk and goes away with one per chunk. A chunk counts
// the objects that live in it and goes back to the heap once the last one is freed; the
// space of a freed object is not used again before that, which suits trees that are loaded
// and dropped as wholes (files, or unloaded classes with everything in them). A few empty
// chunks are kept for the next load.
#pragma once

#include "core/AutoArray.h"

#include <cstddef>
#include <cstdint>

namespace ParamEntryArena
{

// Objects up to this many bytes come from chunks; larger ones from the heap.
inline constexpr size_t MaxArenaSize = 512;
// The bytes of a chunk (also its alignment, so that an object finds its chunk).
inline constexpr size_t ChunkSize = 65536;

// A block of at least size bytes (16-byte aligned). Each thread cuts from a chunk of its
// own; running out of memory is fatal.
void *Allocate(size_t size);
// Gives back a block from Allocate with the same size (null is accepted); any thread may.
// The thread counts its frees of one chunk and takes them off the chunk when it frees in
// another chunk, calls TakeFrees or ReleaseSpares, or ends; so a chunk whose last block was
// freed goes back at the latest then.
void Free(void *block, size_t size);
// Takes the frees the calling thread has counted off their chunk (after a whole tree went).
void TakeFrees();

// Gives the empty chunks kept for reuse (at most 16) back to the heap.
void ReleaseSpares();

// While an object of this class lives, list storage that ParamNodeListAlloc arrays of the
// calling thread ask for is cut from the chunks when it fits in MaxArenaSize: for a reader
// that knows a list's final length, so that the list is allocated once at that length.
class CutLists
{
  bool _previous; // whether lists were cut before

public:
  CutLists();
  ~CutLists();
  CutLists(const CutLists &) = delete;
  CutLists &operator=(const CutLists &) = delete;
};

// Whether list storage is cut from the chunks on the calling thread now (see CutLists).
bool CuttingLists();

} // namespace ParamEntryArena

// The storage policy of the entry lists of classes and the item lists of arrays: storage from
// the heap, except storage asked for under ParamEntryArena::CutLists, which is cut from the
// node chunks at exactly the length asked (when it fits). Cut storage is never resized in
// place; a list that outgrows it moves to the heap, and the cut block waits, as a freed node
// does, for its chunk to empty.
class ParamNodeListAlloc
{
  void *_cut = nullptr; // the storage when it was cut from a chunk, else null

public:
  using RelocatableTag = void; // the storage lies outside the policy

  ParamNodeListAlloc() = default;
  // A copy has storage of its own.
  ParamNodeListAlloc(const ParamNodeListAlloc &) {}
  ParamNodeListAlloc &operator=(const ParamNodeListAlloc &) { return *this; }

  // Storage for n (> 0) elements: cut when lists are cut now, no storage of this array is
  // cut already and the n elements fit; else from the heap.
  template <class T> T *Allocate(int32_t &n)
  {
    size_t bytes = size_t(n) * sizeof(T);
    if (!_cut && bytes <= ParamEntryArena::MaxArenaSize && ParamEntryArena::CuttingLists())
    {
      _cut = ParamEntryArena::Allocate(bytes);
      return static_cast<T *>(_cut);
    }
    return MemAllocD().Allocate<T>(n);
  }
  // Returns storage of capacity elements from Allocate.
  template <class T> void FreeSized(T *mem, int32_t capacity)
  {
    if (mem && mem == _cut)
    {
      _cut = nullptr;
      ParamEntryArena::Free(mem, size_t(capacity) * sizeof(T));
      return;
    }
    MemAllocD().Free(mem);
  }
  // Heap storage may be resized in place, cut storage not.
  template <class T> bool ResizeInPlace(T *mem, int32_t n) { return mem != _cut && MemAllocD().ResizeInPlace(mem, n); }
  // Cut storage is not handed from one array to another (a moved array copies it).
  bool IsInPlace(const void *mem) const { return mem && mem == _cut; }
};
