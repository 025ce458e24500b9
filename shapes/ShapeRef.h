// Level references: every level of a multi-level shape is reached through a ShapeRef, which
// owns the level and answers a few questions about it. ShapeRefPermanent keeps its level
// resident for its whole life; a level points back at the one reference that holds it.
#pragma once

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

  // Questions about the held level (which must be present).
  virtual int32_t NFaces() const { return _level->NFaces(); }
  virtual int32_t Special() const { return _level->Special(); }
  virtual int32_t OrHints() const { return int32_t(_level->GetOrHints()); }
  virtual uint32_t Color() const { return _level->_color; }
  virtual bool HasBoneMapping() const { return _level->_subSkeletonToSkeleton.Size() > 0; }
  // Uses of the level's data.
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

// A reference whose level is always resident.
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
