// The shape side of an object's animation context: its own copies of a level's sections,
// face planes, box and radius, the bounds of the level's convex components, and the bone
// transforms of a skinned level. Positions come from the AnimationContext's vertex copies
// once they exist, else from the level; which components are enabled is the context's, and
// the context tells this side when skinning moved the positions.
#pragma once

#include "core/AutoArray.h"
#include "core/Matrix4P.h"
#include "core/RefCount.h"
#include "core/Vector3P.h"
#include "animation/AnimationContext.h"
#include "animation/ConvexComponent.h"
#include "shapes/Shape.h"

#include <cstdint>

// The bounds of one convex component as an animated object sees them.
struct ComponentBounds
{
  using RelocatableTag = void;
  Vector3P _min, _max;
  Vector3P _center;  // mean of the component's vertices
  float _radius = 0; // largest distance from the centre (metres)

  // Box, mean and radius of the component's vertices at the positions of geometry (none:
  // zeros).
  void Recalculate(const ConvexComponent &component, const class AnimationContextGeometry &geometry,
                   const Shape &level);
};

class AnimationContextGeometry : public IContextGeometry
{
public:
  // The geometry of the object whose vertex copies context holds (kept for its life); the
  // context tells it from now on when its positions changed.
  explicit AnimationContextGeometry(AnimationContext &context);
  // The context stops telling it.
  ~AnimationContextGeometry() override;
  AnimationContextGeometry(const AnimationContextGeometry &) = delete;
  AnimationContextGeometry &operator=(const AnimationContextGeometry &) = delete;

  // The context's positions changed (skinning): face planes, the box and the component
  // bounds are computed again when next needed.
  void OnPositionsChanged() override;

  // The position of vertex i: the context's copy once it exists, else the level's.
  Vector3P Position(const Shape &level, int32_t i) const;
  // The number of vertices positions are read for.
  int32_t PositionCount(const Shape &level) const;

  // --- Sections ---
  // Copies texture, material, flags and areas of every section of level on first use.
  void CopySectionsFromShape(const Shape &level);
  bool SectionsCopied() const { return _sectionsCopied; }
  FaceProperties &Section(int32_t i) { return _sections[i]; }
  int32_t NSections() const { return _sections.Size(); }

  // --- Components and bounds ---
  // BindComponents, then CopyComponentBounds.
  void InitConvexComponents(const Shape &level, ConvexComponents *list, bool prepare);
  // Binds the component list once; with prepare the context takes over the level's box,
  // centre and radius and its components become active.
  void BindComponents(const Shape &level, ConvexComponents *list, bool prepare);
  // Copies the bound list's component bounds once (only for active components).
  void CopyComponentBounds();
  // Component i's bounds: the context's copies once made, else the bound list's (zero for
  // a component that is not there).
  Vector3P ComponentMin(int32_t i) const;
  Vector3P ComponentMax(int32_t i) const;
  Vector3P ComponentCenter(int32_t i) const;
  float ComponentRadius(int32_t i) const;
  // Recomputes every copied component's bounds from the current positions.
  void RecalculateComponentBounds(const Shape &level, const ConvexComponents *list);

  // --- Face planes ---
  // Takes the level's face planes once (only for active components), or room for them.
  void InitPlanes(const Shape &level);
  // The positions changed: planes and bounds are to be recomputed.
  void InvalidatePlanes(const Shape &level);
  // Recomputes the planes, then (when stale) the box from the enabled components.
  void RecalculatePlanes(const Shape &level, const ConvexComponents *list);
  // Recomputes the planes, then (when stale) the box from every vertex.
  void RecalculatePlanesAndBox(const Shape &level);
  // Box, centre and radius over the vertices of the enabled components.
  void BoundsFromComponents(const Shape &level, const ConvexComponents *list);

  // --- Bones ---
  // One identity transform per sub-skeleton bone of level.
  void ResetBoneMatrices(const Shape &level);

  AutoArray<ShapePlane> _facePlanes;
  bool _planesInitialized = false;
  bool _planesValid = false;
  Vector3P _min, _max, _center;
  float _radius = 0;
  bool _boundsStale = false;
  bool _hasOwnBounds = false;
  Ref<ConvexComponents> _components;
  bool _componentsBound = false;
  bool _componentsActive = false;
  bool _componentBoundsCopied = false;
  bool _componentBoundsValid = false;
  AutoArray<ComponentBounds> _componentBounds;
  AutoArray<Matrix4P> _boneTransforms;

private:
  // Whether component i takes part in the bounds (the context's enabled flag).
  bool ComponentEnabled(int32_t i) const;
  void RecalculatePlaneArray(const Shape &level);

  AnimationContext *_context;
  AutoArray<FaceProperties> _sections;
  bool _sectionsCopied = false;
};
