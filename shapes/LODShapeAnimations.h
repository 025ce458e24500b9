// The model animations' view of a model (IAnimationModel over a LODShape: levels held
// through their references and the shape bank while they are read), and the load handler
// that keeps an animation holder bound to a model's levels as they load and go.
#pragma once

#include "animation/AnimationHolder.h"
#include "animation/AnimationModel.h"
#include "shapes/LODShape.h"

class LODShapeAnimationModel : public IAnimationModel
{
  LODShape &_shape;

public:
  explicit LODShapeAnimationModel(LODShape &shape) : _shape(shape) {}

  int32_t AnimLevelCount() const override { return _shape.NLevels(); }
  int32_t AnimMemoryLevel() const override { return _shape._memoryLevel; }
  int32_t AnimKind() const override { return _shape._animationKind; }
  const Skeleton *AnimSkeleton() const override { return _shape._skeleton.GetRef(); }
  const char *AnimModelName() const override { return _shape.GetName().Text(); }
  RefString AnimLevelName(int32_t level) const override;
  float AnimResolution(int32_t level) const override;
  const ISelectionLevel *AnimLockLevel(int32_t level) override;
  void AnimUnlockLevel(int32_t level) override;
  const ISelectionLevel *AnimMemoryLevelView() const override;
};

// Passes a model's level events to an animation holder (not owned; it must outlive the
// handler's registration).
class AnimationHolderLoadHandler : public LODShapeLoadHandler
{
  AnimationHolder &_holder;

public:
  explicit AnimationHolderLoadHandler(AnimationHolder &holder) : _holder(holder) {}
  void LevelLoaded(LODShape *shape, int32_t level) override;
  void LevelUnloaded(LODShape *shape, int32_t level) override;
};

// Turns the model's own animations with it (after the model was turned by 180 degrees).
void MirrorShapeAnimations(LODShape &shape);
