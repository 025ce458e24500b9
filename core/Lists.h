// Intrusive lists: the one-way link TLink with its list SList, the circular two-way link
// TLinkBidir, and LinkBidirWithFrameStoreT, the two-way link with the stored size and frame
// stamp of an object that a cache keeps in age lists. An object derives from one link per
// list it can be in; nothing allocates.
#pragma once

#include "core/AppFrameFunctions.h"

#include <cstdint>

// A one-way link: the next node of the list, null at the end. N tells apart the lists of
// an object that is in several.
template <int N> class TLink
{
  TLink *_next = nullptr;

public:
  // The next node, or null.
  TLink *Next() const { return _next; }
  // Sets the next node.
  void SetNext(TLink *next) { _next = next; }
};

// A one-way list of T, which derives from Link: one pointer to the first node. The owner
// of the nodes inserts and removes them; the list never allocates.
template <class T, class Link> class SList
{
  T *_first = nullptr;

public:
  SList() = default;
  SList(const SList &) = delete;
  SList &operator=(const SList &) = delete;

  // The first node, or null.
  T *First() const { return _first; }
  // The node after item, or null.
  static T *Next(const T *item) { return static_cast<T *>(item->Link::Next()); }
  // Whether the list has no node.
  bool IsEmpty() const { return _first == nullptr; }
  // Puts item at the front of the list.
  void Insert(T *item)
  {
    item->Link::SetNext(_first);
    _first = item;
  }
  // Takes item out of the list and clears its next pointer; logs "Item not in list" and
  // answers false when it is not there.
  bool Delete(T *item)
  {
    Link *prev = nullptr;
    for (T *node = _first; node; prev = node, node = Next(node))
    {
      if (node != item)
        continue;
      T *next = Next(node);
      if (prev)
        prev->SetNext(next);
      else
        _first = next;
      item->Link::SetNext(nullptr);
      return true;
    }
    LogLine("Item not in list");
    return false;
  }
};

// A link of a circular two-way list. A link in no list holds two null pointers; a list
// head is a link used as a sentinel, pointing at itself both ways while the list is empty.
// Links are never copied or moved: other links point at them.
template <int N> class TLinkBidir
{
  TLinkBidir *_next = nullptr;
  TLinkBidir *_prev = nullptr;

public:
  TLinkBidir() = default;
  TLinkBidir(const TLinkBidir &) = delete;
  TLinkBidir &operator=(const TLinkBidir &) = delete;
  // A linked object leaves its list when it is destroyed.
  ~TLinkBidir() { Unlink(); }

  // The next link (the head at the end of a list), or null when not linked.
  TLinkBidir *Next() const { return _next; }
  // The previous link, or null when not linked.
  TLinkBidir *Prev() const { return _prev; }
  // Whether the link is in a list (or is a head).
  bool IsLinked() const { return _next != nullptr || _prev != nullptr; }

  // Makes this link the head of an empty list.
  void InitHead()
  {
    _next = this;
    _prev = this;
  }
  // Whether this head's list has no member.
  bool IsEmptyList() const { return _next == this || _next == nullptr; }
  // Links this (unlinked) link into a list right after the given link.
  void InsertAfter(TLinkBidir *after)
  {
    _prev = after;
    _next = after->_next;
    after->_next->_prev = this;
    after->_next = this;
  }
  // Links this (unlinked) link into a list right before the given link (at the end of a
  // list when given its head).
  void InsertBefore(TLinkBidir *before) { InsertAfter(before->_prev); }
  // Leaves the list: the neighbours are joined and both pointers become null.
  void Unlink()
  {
    if (_next || _prev)
    {
      _prev->_next = _next;
      _next->_prev = _prev;
      _next = nullptr;
      _prev = nullptr;
    }
  }
  // Moves every member of this head's list, in order, to just before the given link (to
  // the end of another list when given that list's head); this list is left empty. The
  // cost does not depend on the number of members.
  void MoveListBefore(TLinkBidir *before)
  {
    if (IsEmptyList())
      return;
    TLinkBidir *first = _next;
    TLinkBidir *last = _prev;
    TLinkBidir *after = before->_prev;
    after->_next = first;
    first->_prev = after;
    last->_next = before;
    before->_prev = last;
    _next = this;
    _prev = this;
  }
  // Unlinks every member of this head's list, last first; the head stays an empty list.
  void ClearList()
  {
    while (_prev && _prev != this)
      _prev->Unlink();
  }
};

// What a frame-store link is made of: the index of the two-way link it extends.
struct FrameStoreTraits
{
  static constexpr int LinkIndex = 0;
};

// The link of an object that a cache keeps in age lists: a two-way link (both pointers null
// while the object is in no list; destroying a linked object takes it out), the size the
// cache stored for the object and the frame in which it was stored. A new link is unlinked,
// with size 0 and the stamp NotStored.
template <class Traits> class LinkBidirWithFrameStoreT : public TLinkBidir<Traits::LinkIndex>
{
  int32_t _storedSize = 0;         // bytes the cache counts for the object; 0 when not stored
  int32_t _frameStamp = NotStored; // the cache's frame when it stored the object

public:
  // The stamp of an object that no cache holds.
  static constexpr int32_t NotStored = INT32_MIN;

  // The size the cache stored (bytes), 0 when not stored.
  int32_t GetStoredSize() const { return _storedSize; }
  // The frame of the store, NotStored when not stored.
  int32_t GetFrameStamp() const { return _frameStamp; }
  // Whether a cache holds the object (its stamp is set).
  bool IsStored() const { return _frameStamp != NotStored; }
  // Records that a cache holds the object since frame, counting size bytes for it.
  void SetStored(int32_t size, int32_t frame)
  {
    _storedSize = size;
    _frameStamp = frame;
  }
  // Records that no cache holds the object any more (size 0, stamp NotStored).
  void ClearStored()
  {
    _storedSize = 0;
    _frameStamp = NotStored;
  }
  // Frames from the stamp to frame: the unsigned wrap-around difference, right across the
  // wrap of a 32-bit frame counter.
  uint32_t FramesSinceStamp(int32_t frame) const { return uint32_t(frame) - uint32_t(_frameStamp); }
};

// The frame-store link of the caches.
using LinkBidirWithFrameStore = LinkBidirWithFrameStoreT<FrameStoreTraits>;
