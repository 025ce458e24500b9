// A model with its levels of detail, shared by file name through the shape bank, and the
// permanent reference each level keeps.
// Stand-in: holds its levels only; no file is read, no special levels or selections yet.
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "shapes/Shape.h"

#include <cstdint>

// A level's permanent reference; its preload does nothing.
class ShapeLevelRef : public RefCount
{
public:
  void Preload() {}
};

class LODShape : public RefCount
{
public:
  LODShape() = default;

  // Number of levels, and the level at index (0 .. NLevels() - 1).
  int32_t NLevels() const { return _levels.Size(); }
  Shape *Level(int32_t index) const { return _levels[index].GetRef(); }
  // Appends a level.
  void AddLevel(Shape *level);
  // The level's permanent reference, made on first use.
  ShapeLevelRef *GetPermanentRef(int32_t level);
  // The model file name the shape was loaded from.
  const RefString &GetName() const { return _name; }
  void SetName(const RefString &name) { _name = name; }

private:
  AutoArray<Ref<Shape>> _levels;
  AutoArray<Ref<ShapeLevelRef>> _permanentRefs; // by level; null until asked for
  RefString _name;                               // model file name
};
