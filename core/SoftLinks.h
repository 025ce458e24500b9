// Soft links: weak references to objects through a shared, reference-counted tracker. All
// links to one object share its tracker; when the object is destroyed the tracker forgets
// it and every link reads as none, while the tracker lives on as long as links hold it.
// A locked soft link keeps its target present while it holds it; a target that can be
// unloaded and restored by its identifier (a static map object) is remembered by that
// identifier and found again whenever the link locks.
//
// Traits gives the identifier type (Id), the holder of an identifier (Holder, built from an
// Id, never copied) and the look-up that restores an object by identifier (FindObject, a
// hook that the object layer sets; none finds nothing).
#pragma once

#include <atomic>
#include <cstdint>

template <class Traits> class RemoveSoftLinks;

template <class IdType, class HolderType> struct SoftLinkIdTraits
{
  using Id = IdType;
  using Holder = HolderType;
  // The object with identifier id, made present; none when it cannot be found.
  static inline RemoveSoftLinks<SoftLinkIdTraits> *(*FindObject)(IdType id) = nullptr;
};

// The shared record behind the links to one object.
template <class Traits> class SoftLinkTracker
{
public:
  SoftLinkTracker(RemoveSoftLinks<Traits> *object, typename Traits::Id id) : _object(object), _id(id) {}
  SoftLinkTracker(const SoftLinkTracker &) = delete;
  SoftLinkTracker &operator=(const SoftLinkTracker &) = delete;

  RemoveSoftLinks<Traits> *GetObject() const { return _object; }
  typename Traits::Id GetId() const { return _id.GetId(); }
  const typename Traits::Holder &GetHolder() const { return _id; }
  int32_t GetRefCount() const { return _count.load(std::memory_order_relaxed); }

  void AddRef() { _count.fetch_add(1, std::memory_order_relaxed); }
  // Drops one reference; the last one empties the object's slot and frees the record (its
  // id holder leaves the landscape's list).
  void Release()
  {
    if (_count.fetch_sub(1, std::memory_order_acq_rel) != 1)
      return;
    if (_object)
      _object->_softLinkTracker = nullptr;
    delete this;
  }

  // The tracker of every link to no object: no object, identifier 0; never freed.
  static SoftLinkTracker *Empty()
  {
    static SoftLinkTracker *empty = [] {
      SoftLinkTracker *tracker = new SoftLinkTracker(nullptr, typename Traits::Id());
      tracker->AddRef();
      return tracker;
    }();
    return empty;
  }

private:
  friend class RemoveSoftLinks<Traits>;
  std::atomic<int32_t> _count{0};
  RemoveSoftLinks<Traits> *_object; // none once the object is destroyed
  typename Traits::Holder _id;      // the identifier reported when the tracker was made
};

// The base of every object that soft links designate: its tracker slot and what the links
// ask of it.
template <class Traits> class RemoveSoftLinks
{
public:
  using SoftLinkTraits = Traits;

  RemoveSoftLinks() = default;
  RemoveSoftLinks(const RemoveSoftLinks &) {}
  RemoveSoftLinks &operator=(const RemoveSoftLinks &) { return *this; }
  // Detaches the own tracker: its links read none from now on; the tracker lives on.
  virtual ~RemoveSoftLinks()
  {
    if (_softLinkTracker)
    {
      _softLinkTracker->_object = nullptr;
      _softLinkTracker = nullptr;
    }
  }

  // The identifier the object is restored by (0 for none).
  virtual typename Traits::Id GetSoftLinkId() const { return typename Traits::Id(); }
  // Whether the object may be unloaded and restored by its identifier.
  virtual bool IsRestorableById() const { return false; }
  // A locked link starts or stops keeping the object present.
  virtual void LockPresence() {}
  virtual void UnlockPresence() {}

  // The own tracker, made when missing.
  SoftLinkTracker<Traits> *GetOwnTracker()
  {
    if (!_softLinkTracker)
      _softLinkTracker = new SoftLinkTracker<Traits>(this, GetSoftLinkId());
    return _softLinkTracker;
  }
  // A new tracker that remembers only the identifier.
  SoftLinkTracker<Traits> *NewIdOnlyTracker() { return new SoftLinkTracker<Traits>(nullptr, GetSoftLinkId()); }
  // The own tracker, or none.
  SoftLinkTracker<Traits> *PeekOwnTracker() const { return _softLinkTracker; }

private:
  friend class SoftLinkTracker<Traits>;
  SoftLinkTracker<Traits> *_softLinkTracker = nullptr;
};

// The pointer to a tracker that every soft link holds.
template <class Traits> class SoftLinkHandle
{
public:
  SoftLinkHandle() : _tracker(SoftLinkTracker<Traits>::Empty()) { _tracker->AddRef(); }
  SoftLinkHandle(const SoftLinkHandle &other) : _tracker(other._tracker) { _tracker->AddRef(); }
  ~SoftLinkHandle() { _tracker->Release(); }
  SoftLinkHandle &operator=(const SoftLinkHandle &other)
  {
    Take(other._tracker);
    return *this;
  }
  // Points at tracker; the previous tracker is released after the new one is held.
  void Take(SoftLinkTracker<Traits> *tracker)
  {
    tracker->AddRef();
    SoftLinkTracker<Traits> *previous = _tracker;
    _tracker = tracker;
    previous->Release();
  }
  SoftLinkTracker<Traits> *GetTracker() const { return _tracker; }

private:
  SoftLinkTracker<Traits> *_tracker;
};

template <class T, class Traits> class LockedSoftLinkT;

// A weak link to an object of class T (derived from RemoveSoftLinks<Traits>).
template <class T, class Traits> class SoftLinkT
{
public:
  // A locked link (lock count 1) to the object of identifier id, looked up at once: the
  // null link for 0 or when nothing is found.
  static LockedSoftLinkT<T, Traits> FromObjectId(typename Traits::Id id);

  using RelocatableTag = void; // one tracker pointer; nothing points at the link
  SoftLinkT() = default;
  SoftLinkT(T *object) { *this = object; }
  SoftLinkT &operator=(T *object)
  {
    _handle.Take(object ? object->GetOwnTracker() : SoftLinkTracker<Traits>::Empty());
    return *this;
  }
  T *GetLink() const { return static_cast<T *>(_handle.GetTracker()->GetObject()); }
  T *operator->() const { return GetLink(); }
  explicit operator bool() const { return GetLink() != nullptr; }
  SoftLinkTracker<Traits> *GetTracker() const { return _handle.GetTracker(); }

private:
  SoftLinkHandle<Traits> _handle;
};

// A soft link that keeps its target present while it holds it, with a lock count that is
// 1 after construction and after every assignment.
template <class T, class Traits> class LockedSoftLinkT
{
public:
  using RelocatableTag = void; // a tracker pointer and a count; nothing points at the link
  explicit LockedSoftLinkT(T *object = nullptr)
  {
    if (object)
      _handle.Take(object->IsRestorableById() ? object->NewIdOnlyTracker() : object->GetOwnTracker());
    _locks = 1;
    PresenceStep();
  }
  ~LockedSoftLinkT() { UnlockStep(); }
  LockedSoftLinkT(const LockedSoftLinkT &) = delete;
  LockedSoftLinkT &operator=(const LockedSoftLinkT &source)
  {
    if (&source == this)
      return *this;
    UnlockStep();
    RemoveSoftLinks<Traits> *target = source._handle.GetTracker()->GetObject();
    if (target && target->IsRestorableById())
      _handle.Take(target->NewIdOnlyTracker());
    else
      _handle.Take(source._handle.GetTracker());
    _locks = 1;
    PresenceStep();
    return *this;
  }

  T *GetLink() const { return static_cast<T *>(_handle.GetTracker()->GetObject()); }
  T *operator->() const { return GetLink(); }
  SoftLinkTracker<Traits> *GetTracker() const { return _handle.GetTracker(); }
  int32_t GetLockCount() const { return _locks; }

  // Marks the construction from an identifier.
  struct FromIdTag
  {
  };
  // A link that starts as a tracker holding only id (none for 0), then is looked up.
  LockedSoftLinkT(FromIdTag, typename Traits::Id id)
  {
    if (!(id == typename Traits::Id()))
      _handle.Take(new SoftLinkTracker<Traits>(nullptr, id));
    _locks = 1;
    PresenceStep();
  }
  // One more lock on the held target (made present once more).
  void Lock()
  {
    _locks++;
    PresenceStep();
  }

private:
  // Makes the target present: an object is asked to lock; a remembered identifier is
  // looked up (the look-up makes it present) and the link takes the found object's own
  // tracker, or the empty tracker when nothing is found.
  void PresenceStep()
  {
    SoftLinkTracker<Traits> *tracker = _handle.GetTracker();
    if (RemoveSoftLinks<Traits> *object = tracker->GetObject())
    {
      object->LockPresence();
      return;
    }
    if (tracker->GetId() == typename Traits::Id())
      return;
    RemoveSoftLinks<Traits> *found = Traits::FindObject ? Traits::FindObject(tracker->GetId()) : nullptr;
    _handle.Take(found ? found->GetOwnTracker() : SoftLinkTracker<Traits>::Empty());
  }
  // Gives up one lock: at the last one a restorable target is remembered by identifier
  // only, so it may be unloaded; the target is asked to unlock in any case.
  void UnlockStep()
  {
    _locks--;
    RemoveSoftLinks<Traits> *object = _handle.GetTracker()->GetObject();
    if (!object)
      return;
    if (_locks == 0 && object->IsRestorableById())
      _handle.Take(object->NewIdOnlyTracker());
    object->UnlockPresence();
  }

  SoftLinkHandle<Traits> _handle;
  int32_t _locks = 0;
};

template <class T, class Traits>
LockedSoftLinkT<T, Traits> SoftLinkT<T, Traits>::FromObjectId(typename Traits::Id id)
{
  return LockedSoftLinkT<T, Traits>(typename LockedSoftLinkT<T, Traits>::FromIdTag(), id);
}
