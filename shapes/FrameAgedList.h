// FrameAgedList: the releasable items of one cache in the order in which they became idle,
// sorted into three generations by the frame in which that happened (this frame, the last
// one, earlier), with running counts and byte totals, so that a free-on-demand cache can
// answer what it holds and always give its oldest item back first.
#pragma once

#include "core/Lists.h"

#include <cstdint>

class FrameAgedList
{
public:
  // Generation 0: idle since this frame; 1: since the previous frame; 2: earlier.
  static constexpr int32_t Generations = 3;
  using Item = LinkBidirWithFrameStore;

  // Empty, its frame counter at the global free-on-demand frame counter.
  FrameAgedList();
  // Empty, its frame counter at frame (a list that joins a running counter).
  explicit FrameAgedList(int32_t frame);
  FrameAgedList(const FrameAgedList &) = delete;
  FrameAgedList &operator=(const FrameAgedList &) = delete;
  // Unlinks every item (the items survive; the list never owns them).
  ~FrameAgedList();

  // Whether an item is in a list (its next link is set).
  static bool IsListed(const Item *item) { return item->Next() != nullptr; }
  // Appends an unlisted item at the tail of generation 0, stamped with the list's frame and
  // counted with size bytes. An item that is listed already is left as it is.
  void Add(Item *item, int32_t size);
  // Takes a listed item out: its size leaves the totals of its generation and the older
  // ones, its stamp becomes NotStored and its size 0. Nothing for an unlisted item.
  void Remove(Item *item);
  // Ages every item by one frame: generation 1 joins the tail of generation 2, generation 0
  // becomes generation 1, and the frame counter advances. Constant time.
  void StartFrame();
  // The item to release first: the head of the oldest non-empty generation; null when the
  // list is empty.
  Item *Oldest() const;
  // Unlinks every item without touching counts, totals or the items' stamps (owners that
  // go away while their items live on).
  void UnlinkAll();

  // The generation an item stamped in frame stamp belongs to now: the wrap-safe number of
  // frames since the stamp, at most 2.
  int32_t Generation(int32_t stamp) const;
  // Items (bytes) in generations 0 to generation, cumulative: Count(2) is everything listed.
  int32_t Count(int32_t generation) const { return _count[generation]; }
  int64_t Total(int32_t generation) const { return _total[generation]; }
  // Every listed byte, and the bytes listed this frame or the previous one, saturated to
  // 32 bits for the free-on-demand interface.
  uint32_t BytesHeld() const { return Saturated(_total[2]); }
  uint32_t BytesUsedRecently() const { return Saturated(_total[1]); }
  // The list's frame counter.
  int32_t Frame() const { return _frame; }

private:
  static uint32_t Saturated(int64_t bytes) { return bytes <= 0 ? 0 : bytes >= UINT32_MAX ? UINT32_MAX : uint32_t(bytes); }

  TLinkBidir<FrameStoreTraits::LinkIndex> _heads[Generations]; // sentinels; oldest at the head
  int32_t _count[Generations] = {};                            // cumulative item counts
  int64_t _total[Generations] = {};                            // cumulative bytes (64-bit: no wrap)
  int32_t _frame;                                              // advanced by StartFrame
};
