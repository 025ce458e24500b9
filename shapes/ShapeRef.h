// Level references: every level of a multi-level shape is reached through a ShapeRef, which
// owns the level, counts its uses and answers a few questions about it. ShapeRefPermanent
// keeps its level resident for its whole life; ShapeRefManaged lets the shape bank drop the
// level while nobody uses it and bring it back on the next use. A level points back at the
// one reference that holds it.
#pragma once

#include "core/Lists.h"
#include "core/RefCountSafe.h"
#include "shapes/Shape.h"

#include <cstdint>

class ShapeRefManaged;

class ShapeRef : public RefCountSafe
{
protected:
  Ref<Shape> _level; // the held level, or null

public:
  ShapeRef() = default;
  // Holds level (null allowed) and makes it point back at this reference.
  explicit ShapeRef(Shape *level) { SetLevel(level); }
  ShapeRef(const ShapeRef &) = delete;
  ShapeRef &operator=(const ShapeRef &) = delete;
  // Clears the level's back pointer and releases it.
  ~ShapeRef() override;

  // Questions about the held level (0 without a level).
  virtual int32_t NFaces() const { return _level ? _level->NFaces() : 0; }
  virtual int32_t Special() const { return _level ? _level->Special() : 0; }
  virtual int32_t OrHints() const { return _level ? int32_t(_level->GetOrHints()) : 0; }
  virtual uint32_t Color() const { return _level ? _level->_color : 0; }
  virtual bool HasBoneMapping() const { return _level && _level->_subSkeletonToSkeleton.Size() > 0; }
  // Takes and gives back one use of the level's data.
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  virtual bool IsLocked() const = 0;
  // Whether the level's data is present, and a request for it (true when ready).
  virtual bool IsLoaded() const = 0;
  virtual bool Request(bool loadNow) = 0;
  // The bank-managed part of the reference, null for others.
  virtual ShapeRefManaged *GetManaged() { return nullptr; }

  // Replaces the held level (the old one forgets this reference).
  void SetLevel(Shape *level);
  // The held level, or null.
  Shape *GetLevel() const { return _level.GetRef(); }
};

// A reference whose level is always resident: uses are not counted.
class ShapeRefPermanent : public ShapeRef
{
public:
  explicit ShapeRefPermanent(Shape *level) : ShapeRef(level) {}

  void Lock() override {}
  void Unlock() override {}
  bool IsLocked() const override { return true; }
  bool IsLoaded() const override { return true; }
  bool Request(bool) override { return true; }
};

// A reference whose level the shape bank may release while no use is counted: the last
// Unlock puts it on the bank's release list with its size and an age stamp, the next Lock
// takes it off again (or loads the level when the bank released it meanwhile). Uses are
// counted on the main thread only.
class ShapeRefManaged : public ShapeRef, public LinkBidirWithFrameStoreT<FrameStoreTraits>
{
protected:
  int32_t _lockCount = 0; // current uses

public:
  // Unlinked, size 0, not stored, no use.
  explicit ShapeRefManaged(Shape *level = nullptr) : ShapeRef(level) {}
  // Leaves the bank's release list (and its totals) when on it.
  ~ShapeRefManaged() override;

  // Nothing while the engine keeps every level resident; otherwise counts the use, and
  // the first use takes the level into use through the bank. An Unlock without a use is
  // logged and ignored.
  void Lock() override;
  void Unlock() override;
  bool IsLocked() const override;
  ShapeRefManaged *GetManaged() override { return this; }

  // The bank takes the level into use: off its idle list, or loaded when not listed.
  virtual void AddToBank();
  // The bank lists the idle reference with GetMemoryUsed bytes.
  virtual void ReleaseToBank();
  // Reads the level's data; drops it (the bank released the reference).
  virtual void Load() = 0;
  virtual void Unload() = 0;
  // Whether the level is read from a file on demand, and whether it may be dropped.
  virtual bool IsStreamed() const { return false; }
  virtual bool CanUnload() const { return true; }
  // Bytes the bank counts for the level while it waits on the release list.
  virtual int32_t GetMemoryUsed() const = 0;

  int32_t LockCount() const { return _lockCount; }
};
