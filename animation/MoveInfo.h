// The run-time definition of one move of a moves type, and the bank through which moves
// and other users share one keyframe animation per file and skeleton.
#pragma once

#include "animation/AnimationRT.h"
#include "animation/MotionType.h"
#include "config/ParamEntryHandle.h"
#include "core/AutoArray.h"
#include "core/Links.h"
#include "core/RefCount.h"
#include "core/RefString.h"

#include <cstdint>

class MoveInfoBase : public RefCount
{
public:
  Ref<AnimationRT> _animation; // null when the move's "file" is empty
  Ref<ActionMap> _actions;     // never null after construction
  float _speed = 0;            // phase units per second
  float _relSpeedMin = 0;
  float _relSpeedMax = 0;
  float _interpolationSpeed = 0; // blend rise per second
  float _walkcycles = 0;
  bool _terminal = false;
  bool _soundEnabled = false;
  int32_t _interpolationRestart = 0;
  RefString _soundOverride;
  AutoArray<float> _soundEdge;
  MoveId _equivalentTo = -1;

  // Reads the move's keys from its class; the type gives names, skeleton and action maps.
  MoveInfoBase(MotionType &type, const ParamEntryHandle &cls);
  ~MoveInfoBase() override;

  float GetInterpolationSpeed() const { return _interpolationSpeed; }
};

// One slot of a bank of weak links, kept on the heap because the target's list of links
// points at it.
class BankLinkSlot : public RefCount
{
public:
  BaseLink _link;
};

// Weak links to the shared animations; an animation clears its link when it dies.
class AnimationRTBank
{
  AutoArray<Ref<BankLinkSlot>> _links;

public:
  // The animation of that file and skeleton, made when absent.
  Ref<AnimationRT> New(const AnimationRTName &key);
  // The first live animation of that file (any case) on the same skeleton object; the
  // reversed and streaming flags are not compared, so the first creator's stay.
  AnimationRT *Find(const AnimationRTName &key) const;
  // Makes the animation (it reads its file now) and links it in the first empty slot.
  Ref<AnimationRT> Create(const AnimationRTName &key);
  void Clear();
  int32_t Size() const { return _links.Size(); }
};

AnimationRTBank &GAnimationRTBank();
