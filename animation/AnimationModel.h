// What the model animations read of a model while they bind to its levels: its level count
// and names, its memory level, its animation kind and skeleton, and its levels' named
// selections. The shapes subsystem implements it over its models, so this folder never
// includes the model code.
#pragma once

#include "animation/NamedSelection.h"
#include "core/AutoArray.h"
#include "core/RefString.h"

#include <cstdint>

class Skeleton;
class Texture;
class TexMaterial;

// How a model's levels are animated.
enum AnimType : int32_t
{
  AnimTypeNone = 0,     // rigid: nothing is bound to bones
  AnimTypeSoftware = 1, // vertices moved one by one
  AnimTypeHardware = 2, // skinned with a skeleton
};

// One model as the animation types see it.
class IAnimationModel
{
public:
  virtual ~IAnimationModel() = default;
  // Number of levels (at most 32).
  virtual int32_t AnimLevelCount() const = 0;
  // Index of the memory level; negative when the model has none.
  virtual int32_t AnimMemoryLevel() const = 0;
  // The model's AnimType.
  virtual int32_t AnimKind() const = 0;
  // The model's skeleton; null when it has none.
  virtual const Skeleton *AnimSkeleton() const = 0;
  // The model's name, for messages.
  virtual const char *AnimModelName() const = 0;
  // The level's name for messages ("memory", ... or the resolution printed with "%g").
  virtual RefString AnimLevelName(int32_t level) const = 0;
  // The level's resolution.
  virtual float AnimResolution(int32_t level) const = 0;
  // The level held for reading (its reference locked, and kept off the shape bank's list of
  // releasable levels) until AnimUnlockLevel; null when the level has no data.
  virtual const ISelectionLevel *AnimLockLevel(int32_t level) = 0;
  virtual void AnimUnlockLevel(int32_t level) = 0;
  // The memory level, read without locking; null when there is none.
  virtual const ISelectionLevel *AnimMemoryLevelView() const = 0;
  // The texture and material of a section of a held level, as the model holds them (null
  // when none); the model's material of a section replaced (the section animations that
  // scroll texture coordinates).
  virtual Texture *AnimSectionTexture(int32_t level, int32_t section) const
  {
    (void)level, (void)section;
    return nullptr;
  }
  virtual TexMaterial *AnimSectionMaterial(int32_t level, int32_t section) const
  {
    (void)level, (void)section;
    return nullptr;
  }
  virtual void AnimSetSectionMaterial(int32_t level, int32_t section, TexMaterial *material)
  {
    (void)level, (void)section, (void)material;
  }
  // Whether the level is a shadow volume.
  virtual bool AnimIsShadowLevel(int32_t level) const
  {
    (void)level;
    return false;
  }
  // Whether the level's data are loaded now (a level without data is not).
  virtual bool AnimIsLevelLoaded(int32_t level) const
  {
    (void)level;
    return false;
  }
  // The value a section of a held level passes when its textures are asked to preload (its
  // surface area over texture area).
  virtual float AnimSectionPreloadValue(int32_t level, int32_t section) const
  {
    (void)level, (void)section;
    return 0;
  }
  // Appends the texture coordinates of every vertex of every face of a section of a held
  // level, faces in order and each face's vertices in order (0 for a vertex outside the
  // level's table).
  virtual void AnimSectionFaceUVs(int32_t level, int32_t section, AutoArray<float> &u, AutoArray<float> &v) const
  {
    (void)level, (void)section, (void)u, (void)v;
  }
};

// Holds one level of a model for reading for as long as it lives, so that no early return
// leaves the level locked.
class AnimationLevelLock
{
  IAnimationModel &_model;
  int32_t _level;
  const ISelectionLevel *_view;

public:
  AnimationLevelLock(IAnimationModel &model, int32_t level)
      : _model(model), _level(level), _view(model.AnimLockLevel(level))
  {
  }
  ~AnimationLevelLock() { _model.AnimUnlockLevel(_level); }
  AnimationLevelLock(const AnimationLevelLock &) = delete;
  AnimationLevelLock &operator=(const AnimationLevelLock &) = delete;
  // The level, null when it has no data.
  const ISelectionLevel *View() const { return _view; }
};
