// The keyframe code's view of a model: a model's levels are held while a pose is skinned
// into them, and the model answers whether a level's normals follow the pose, whether it
// has a skeleton, and its name for messages.
#pragma once

#include "animation/AnimationContext.h"

#include <cstdint>

class LODShape;

class LODShapeSkinModel : public ISkinModel
{
public:
  // A view of shape (not owned; kept for the view's life).
  explicit LODShapeSkinModel(LODShape &shape) : _shape(&shape) {}

  // Takes one use of the level (loading a managed level when needed); null for a slot
  // without a level, and then no use is kept.
  ISkinLevel *SkinLevelAt(int32_t index) override;
  // Gives back the use SkinLevelAt took.
  void SkinLevelDone(int32_t index) override;
  // The model's answer for the level (never for its geometry levels).
  bool SkinNormalsFollow(int32_t index) const override;
  // Whether the model names a skeleton.
  bool SkinHasSkeleton() const override;
  const char *SkinModelName() const override;

private:
  LODShape *_shape;
};
