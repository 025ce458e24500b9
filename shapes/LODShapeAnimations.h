// The model animations' view of a model (IAnimationModel over a LODShape: levels held
// through their references and the shape bank while they are read), and the load handler
// that keeps an animation holder bound to a model's levels as they load and go.
#pragma once

#include "animation/AnimatedSections.h"
#include "animation/AnimationHolder.h"
#include "animation/AnimationModel.h"
#include "shapes/AnimationContextGeometry.h"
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
  Texture *AnimSectionTexture(int32_t level, int32_t section) const override;
  TexMaterial *AnimSectionMaterial(int32_t level, int32_t section) const override;
  void AnimSetSectionMaterial(int32_t level, int32_t section, TexMaterial *material) override;
  bool AnimIsShadowLevel(int32_t level) const override { return _shape.IsShadowVolumeLevel(level); }
  bool AnimIsLevelLoaded(int32_t level) const override;
  float AnimSectionPreloadValue(int32_t level, int32_t section) const override;
  void AnimSectionFaceUVs(int32_t level, int32_t section, AutoArray<float> &u, AutoArray<float> &v) const override;
};

// An object's copies of the sections of one level, as the section animations change them.
class ContextSectionCopies : public IAnimationSectionCopies
{
  AnimationContextGeometry &_geometry;
  const Shape &_level;

public:
  ContextSectionCopies(AnimationContextGeometry &geometry, const Shape &level) : _geometry(geometry), _level(level) {}
  void CopySections() override { _geometry.CopySectionsFromShape(_level); }
  int32_t CopyCount() const override { return _geometry.NSections(); }
  int32_t GetCopySpecial(int32_t section) const override { return _geometry.Section(section)._special; }
  void SetCopySpecial(int32_t section, int32_t flags) override { _geometry.Section(section)._special = flags; }
  Texture *GetCopyTexture(int32_t section) const override { return _geometry.Section(section)._texture.GetRef(); }
  void SetCopyTexture(int32_t section, Texture *texture) override { _geometry.Section(section)._texture = texture; }
  TexMaterial *GetCopyMaterial(int32_t section) const override { return _geometry.Section(section).GetMaterial(); }
  void SetCopyMaterial(int32_t section, TexMaterial *material) override
  {
    _geometry.Section(section).SetMaterial(material);
  }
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
