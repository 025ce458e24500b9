// Weak references: LLink, a link through a shared tracking record that the tracked object
// clears when it dies, and BaseLink, a node in the intrusive list of the RemoveLinks object
// it points to, cleared by that object's destructor.
#pragma once

#include "core/AutoArray.h"
#include "core/Lists.h"
#include "core/RefCount.h"

class RemoveLLinks;

// The shared record between a tracked object and the links to it: the object, or null
// once the object has died. It lives as long as the object or a link refers to it.
class TrackLLinks : public RefCount
{
  RemoveLLinks *_target;

public:
  // A record for target; count is the references it starts with.
  constexpr explicit TrackLLinks(RemoveLLinks *target, int32_t count = 0) : RefCount(count), _target(target) {}
  // The tracked object, or null after it died.
  RemoveLLinks *GetTarget() const { return _target; }
  // Forgets the object (called by its destructor).
  void ClearTarget() { _target = nullptr; }
};

// The record of every empty link: its target is always null. It is built before any static
// constructor runs and is never deleted (it starts with one reference of its own).
extern NoDestroy<TrackLLinks> NullTrackerStorage;
// The tracking record of empty links.
inline TrackLLinks *GetNullTracker() { return &NullTrackerStorage._value; }

// A counted object that weak links (LLink) may refer to. Its tracking record is made in
// the constructor, so it exists for the object's whole life.
class RemoveLLinks : public RefCount
{
  Ref<TrackLLinks> _track;

public:
  RemoveLLinks();
  // A copy is a new object with its own record: links to the original do not follow it.
  RemoveLLinks(const RemoveLLinks &other);
  RemoveLLinks &operator=(const RemoveLLinks &) { return *this; }
  // Clears the record, so every link to the object reads null from now on.
  ~RemoveLLinks() override;

  // The object's tracking record.
  TrackLLinks *GetTracker() const { return _track.GetRef(); }
};

// How an LLink turns the tracked object into T; the default is a static cast.
template <class T> struct DefLLinkTraits
{
  // The T that the tracked object is.
  static T *FromTracked(RemoveLLinks *object) { return static_cast<T *>(object); }
  // The tracked object of a T.
  static RemoveLLinks *ToTracked(T *object) { return object; }
};

// A weak link to a T (derived from RemoveLLinks): reads the object while it lives and
// null after it died. The handle is never null: an empty link holds the null tracker.
template <class T, class Traits = DefLLinkTraits<T>> class LLink
{
  Ref<TrackLLinks> _track;

  static TrackLLinks *TrackerOf(T *object)
  {
    return object ? Traits::ToTracked(object)->GetTracker() : GetNullTracker();
  }

public:
  using RelocatableTag = void; // one handle, nothing points at the link

  LLink() : _track(GetNullTracker()) {}
  // A link to object (null gives an empty link).
  LLink(T *object) : _track(TrackerOf(object)) {}
  LLink(const LLink &other) : _track(other._track) {}
  LLink &operator=(const LLink &other)
  {
    _track = other._track;
    return *this;
  }
  // Links to object, releasing the record held before.
  LLink &operator=(T *object)
  {
    _track = TrackerOf(object);
    return *this;
  }

  // The object while it lives, null after it died or for an empty link.
  T *GetLink() const
  {
    RemoveLLinks *object = _track->GetTarget();
    return object ? Traits::FromTracked(object) : nullptr;
  }
  T *operator->() const { return GetLink(); }
  // Whether the link reads null.
  bool IsNull() const { return _track->GetTarget() == nullptr; }
  // Whether the link reads an object.
  bool NotNull() const { return _track->GetTarget() != nullptr; }
  // The tracking record the link holds (the null tracker for an empty link).
  TrackLLinks *GetTracker() const { return _track.GetRef(); }
};

// A growable array of weak links; elements that an enlargement adds are empty links.
template <class T, class Traits = DefLLinkTraits<T>> using LLinkArray = AutoArray<LLink<T, Traits>>;

class RemoveLinks;

// A node of the intrusive list of the RemoveLinks object it points to: the next node, then
// the target. The target clears every node when it dies, so a link never dangles. Nodes
// are never moved bit by bit: the list points at them.
class BaseLink : public TLink<0>
{
  RemoveLinks *_target = nullptr;

public:
  BaseLink() = default;
  // A node pointing at target (null allowed).
  explicit BaseLink(RemoveLinks *target);
  BaseLink(const BaseLink &other);
  BaseLink &operator=(const BaseLink &other);
  ~BaseLink();

  // Leaves the old target's list and joins the new one's (null leaves the link empty).
  void SetTarget(RemoveLinks *target);
  // The target, or null.
  RemoveLinks *GetTarget() const { return _target; }
  // Forgets the target without touching any list (called by the dying target).
  void ClearTarget() { _target = nullptr; }
};

// A counted object that keeps the list of the BaseLink nodes pointing at it and clears
// them when it is destroyed.
class RemoveLinks : public RefCount
{
  SList<BaseLink, TLink<0>> _links;

  friend class BaseLink;

public:
  RemoveLinks() = default;
  // A copy starts with no links: the links point at the original.
  RemoveLinks(const RemoveLinks &) : RefCount() {}
  RemoveLinks &operator=(const RemoveLinks &) { return *this; }
  // Clears the next and target fields of every node pointing at the object.
  ~RemoveLinks() override;

  // The first node pointing at the object, or null.
  BaseLink *FirstLink() const { return _links.First(); }
};
