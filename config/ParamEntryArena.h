// The storage of the config tree's nodes (entries and array items): small objects are cut
// one after the other from 64 KiB chunks instead of coming from the heap one by one, so a
// tree loads with a heap call per chunk and goes away with one per chunk. A chunk counts
// the objects that live in it and goes back to the heap once the last one is freed; the
// space of a freed object is not used again before that, which suits trees that are loaded
// and dropped as wholes (files, or unloaded classes with everything in them). A few empty
// chunks are kept for the next load.
#pragma once

#include <cstddef>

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

} // namespace ParamEntryArena
