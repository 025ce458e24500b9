// A collision capsule: a separate collision model that a move of a person names. It keeps
// the positions of the model's points named in its skeleton's vertex pattern and which of
// the pattern's convex components the model has, and writes them into the animated copy
// of the person's geometry level.
#pragma once

#include "core/AutoArray.h"
#include "core/Links.h"
#include "core/RefString.h"
#include "core/Vector3P.h"

#include <cstdint>

class AnimationContext;
class ISelectionLevel;

class CollisionCapsule : public RemoveLinks
{
  RefString _name; // file name of the capsule's model
  bool _initialised = false;
  bool _loadFailed = false; // the model had no geometry: not read again
  bool _notInitialisedReported = false;
  AutoArray<uint8_t> _componentFlags; // per component-pattern entry: 1 when the model has it
  AutoArray<Vector3P> _points;        // per vertex-pattern entry, model coordinates

public:
  explicit CollisionCapsule(const RefString &name) : _name(name) {}

  // Reads the capsule's model once: the points of the vertex pattern's names (one-vertex
  // selections of its geometry level) and the flags of the component pattern. False when
  // the model has no geometry; that failure is warned about once and remembered.
  bool Init(const AutoArray<RefString> &vertexPattern, const AutoArray<int32_t> &componentPattern);
  // Writes the capsule into context: vertexMap[i] is the level vertex that point i replaces,
  // componentMap[j] the component that flag j switches (-1: none). Entries past either
  // array, or naming a vertex or component the level lacks, are ignored.
  void Apply(AnimationContext &context, const ISelectionLevel &level, const AutoArray<int32_t> &vertexMap,
             const AutoArray<int32_t> &componentMap);

  const RefString &GetName() const { return _name; }
  bool IsInitialised() const { return _initialised; }
  int32_t NPoints() const { return _points.Size(); }
  const Vector3P &GetPoint(int32_t i) const { return _points[i]; }
  int32_t NComponentFlags() const { return _componentFlags.Size(); }
  bool GetComponentFlag(int32_t j) const { return _componentFlags[j] != 0; }
};
