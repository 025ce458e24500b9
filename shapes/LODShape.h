// A model with its levels of detail, shared by file name through the shape bank, and the
// permanent reference each level keeps.
// Stand-in: holds its levels, their resolutions, the view-geometry levels, convex
// components and "class" property that the caller sets; no file is read, no selections yet.
#pragma once

#include "core/AutoArray.h"
#include "core/InternedString.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "shapes/ConvexComponent.h"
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
  // Appends a level of the resolution (the number that tells levels apart).
  void AddLevel(Shape *level, float resolution = 0);
  // The level's permanent reference, made on first use.
  ShapeLevelRef *GetPermanentRef(int32_t level);
  // The model file name the shape was loaded from.
  const RefString &GetName() const { return _name; }
  void SetName(const RefString &name) { _name = name; }
  // Radius in metres of the sphere around the model's centre that holds every level.
  float BoundingSphere() const { return _boundingSphere; }
  void SetBoundingSphere(float radius) { _boundingSphere = radius; }
  // The model's "class" property (empty when absent).
  const InternedString &GetPropertyClass() const { return _propertyClass; }
  void SetPropertyClass(const InternedString &name) { _propertyClass = name; }

  // Level numbers of special levels: none.
  static constexpr int32_t NoLevel = 127;
  // The resolution of a level.
  float Resolution(int32_t level) const { return _resolutions[level]; }
  // The view-geometry level kept for the inside-view resolution (1000, 1100 or 1200),
  // NoLevel when there is none.
  int32_t FindViewGeometryLevel(float resolution) const;
  void SetViewGeometryLevel(float resolution, int32_t level);
  // The convex components of a special level, or null.
  const ConvexComponents *GetConvexComponents(int32_t level) const;
  void SetConvexComponents(int32_t level, ConvexComponents *components);
  // Keeps a level loaded until the matching unlock; the count of locks held.
  void LockLevel(int32_t level);
  void UnlockLevel(int32_t level);
  int32_t GetLevelLocks(int32_t level) const;

private:
  // A view-geometry level for an inside-view resolution.
  struct ViewGeometry
  {
    float resolution;
    int32_t level;
  };

  AutoArray<Ref<Shape>> _levels;
  AutoArray<float> _resolutions;                // by level
  AutoArray<Ref<ConvexComponents>> _components; // by level; null for none
  AutoArray<int32_t> _levelLocks;               // by level
  AutoArray<ViewGeometry> _viewGeometry;        // inside-view resolutions with their levels
  AutoArray<Ref<ShapeLevelRef>> _permanentRefs; // by level; null until asked for
  RefString _name;                               // model file name
  float _boundingSphere = 0;                     // metres
  InternedString _propertyClass;                 // the "class" property
};
