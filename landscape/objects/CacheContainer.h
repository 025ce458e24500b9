// CacheContainer: the cache of per-cell lists that nobody locks any more. Entries are filed
// in three age generations (used this cache frame, the previous one, older), their bytes
// are counted per generation, and under memory pressure the least recently used entry of
// the oldest generation is dropped first by the entry type's release rule (CacheTraits).
#pragma once

#include "core/Lists.h"
#include "core/MemoryFreeOnDemand.h"

#include <cstdint>

// The cache link of an entry: threaded through one of the three generation lists.
using CacheLink = TLinkBidir<1>;

// The fields every cached entry carries beside its link.
struct CacheEntryState
{
  // The stamp of an entry outside the cache.
  static constexpr int32_t NoFrame = int32_t(0x80000000u);

  int32_t _cacheSize = 0;         // bytes counted when added or last recounted; 0 outside
  int32_t _cacheFrame = NoFrame;  // cache frame of the last use; NoFrame outside
  int32_t _lockCount = 0;          // holders: every lock, and the cache while it holds it
};

// What the cache asks of an entry type: its counted size and what dropping the cache's
// reference does. Specialised per entry type.
template <class T> struct CacheTraits;

template <class T, class Traits> class CacheContainer : public MemoryFreeOnDemandHelper
{
public:
  CacheContainer()
  {
    for (CacheLink &head : _lists)
      head.InitHead();
    _frame = int32_t(GlobalFrameNumber());
  }
  CacheContainer(const CacheContainer &) = delete;
  CacheContainer &operator=(const CacheContainer &) = delete;
  // Drops every entry as FreeOneItem does, oldest first.
  ~CacheContainer() override
  {
    while (!_lists[0].IsEmptyList() || !_lists[1].IsEmptyList() || !_lists[2].IsEmptyList())
      FreeOneItem();
  }

  // Links entry (not in the cache) at the end of generation 0 with size counted bytes and
  // takes one reference on it.
  void Add(T *entry, int32_t size)
  {
    entry->CacheLink::InsertBefore(&_lists[0]);
    entry->_cacheSize = size;
    entry->_cacheFrame = _frame;
    for (int32_t i = 0; i < 3; i++)
    {
      _entryCount[i]++;
      _entryBytes[i] += size;
    }
    entry->_lockCount++;
  }
  // Takes entry out of the cache; the cache's reference is left to the caller.
  void Remove(T *entry)
  {
    int32_t k = Generation(entry);
    for (int32_t i = k; i < 3; i++)
    {
      _entryCount[i]--;
      _entryBytes[i] -= entry->_cacheSize;
    }
    entry->CacheLink::Unlink();
    entry->_cacheSize = 0;
    entry->_cacheFrame = CacheEntryState::NoFrame;
  }
  // Marks entry (in the cache) as used now: moved to the end of generation 0, its size
  // recounted when it was last used in an earlier frame.
  void Refresh(T *entry)
  {
    if (entry->_cacheFrame == _frame)
    {
      entry->CacheLink::Unlink();
      entry->CacheLink::InsertBefore(&_lists[0]);
      return;
    }
    int32_t references = entry->_lockCount;
    Remove(entry);
    Add(entry, Traits::Size(*entry));
    entry->_lockCount = references;
  }
  // Whether entry is filed in the cache.
  static bool IsCached(const T *entry) { return entry->CacheLink::IsLinked(); }

  // Drops the least recently used entry of the oldest non-empty generation by the entry
  // type's release rule; its counted bytes, 0 when the cache is empty.
  uint32_t FreeOneItem() override
  {
    for (int32_t k = 2; k >= 0; k--)
    {
      if (_lists[k].IsEmptyList())
        continue;
      T *entry = static_cast<T *>(static_cast<CacheLink *>(_lists[k].Next()));
      int32_t size = entry->_cacheSize;
      Remove(entry);
      Traits::Release(entry);
      return uint32_t(size);
    }
    return 0;
  }
  float Priority() override { return Traits::Priority(); }
  RefString GetDebugName() override { return RefString(Traits::DebugName()); }
  uint32_t MemoryControlled() override { return uint32_t(_entryBytes[2]); }
  uint32_t BytesUsedRecently() override { return uint32_t(_entryBytes[1]); }
  // Ages the generations: previous into older, current into previous.
  void StartFrame() override
  {
    _lists[1].MoveListBefore(&_lists[2]);
    _lists[0].MoveListBefore(&_lists[1]);
    _entryCount[1] = _entryCount[0];
    _entryBytes[1] = _entryBytes[0];
    _entryCount[0] = 0;
    _entryBytes[0] = 0;
    _frame++;
  }

  // Cumulative entry counts and bytes: [0] generation 0, [1] generations 0 and 1, [2] all.
  int32_t GetEntryCount(int32_t generation) const { return _entryCount[generation]; }
  int32_t GetEntryBytes(int32_t generation) const { return _entryBytes[generation]; }
  int32_t GetFrame() const { return _frame; }

private:
  // The generation of a cached entry from its stamp (0, 1 or 2).
  int32_t Generation(const T *entry) const
  {
    int64_t age = int64_t(_frame) - int64_t(entry->_cacheFrame);
    return age < 0 ? 0 : (age > 2 ? 2 : int32_t(age));
  }

  CacheLink _lists[3];          // generation heads, least recently used first
  int32_t _entryCount[3] = {};  // cumulative entry counts
  int32_t _entryBytes[3] = {};  // cumulative counted bytes
  int32_t _frame = 0;           // the cache frame: the global frame number, one up per StartFrame
};
