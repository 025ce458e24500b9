// Person, the single-unit entity: a soldier or civilian with its AI brain.
// Stand-in: no activities, movement, gear or identity yet; only the brain, the network
// player driving it and the night-vision overlay (which draws nothing yet).
#pragma once

#include "animation/AnimationRT.h"
#include "objects/EntityAI.h"

class AIBrain;
class ManType;

class Person : public EntityAI
{
public:
  // The id that means no network player drives the person.
  static constexpr int32_t NoPlayer = 1;

  Person() = default;
  ~Person() override = default;

  Person *AsPerson() override { return this; }
  // The night-vision overlay.
  virtual void DrawNightVisionOverlay() {}

  // The person's brain, or null (a person without brain, such as a dead body).
  AIBrain *Brain() const;
  void SetBrain(AIBrain *brain);
  // The network player id driving the person (NoPlayer for none).
  int32_t GetRemotePlayer() const { return _remotePlayer; }
  void SetRemotePlayer(int32_t player) { _remotePlayer = player; }
  // Whether a player controls the person: a network player, or the world's own player.
  bool IsPlayer() const;
  // The direct-speech channel the person gives for a chat channel (5): heard by those near.
  // Stand-in: the person's own channel for every chat channel.
  virtual RadioChannel *GetDirectSpeechChannel(int32_t channel) { return (void)channel, &_directSpeech; }

  // Bends the arms of type in a level's pose (one matrix per palette entry of level) so that
  // the wrists land where the hand animation puts them relative to the reference bone that
  // carries the weapon, and poses the hands: nothing when both factors are 0 or less, or
  // without hand animation or reference bone; else the left arm when its factor is above 0,
  // then the right. Stand-in: no animate step calls it yet; it waits for the soldier's moves
  // (the hand IK curves of the current and gesture moves give the factors), its weapons
  // (the weapon in hand and its hand animation for the skeleton) and the type's reference
  // bone for each weapon kind.
  void ApplyArmIK(const ManType &type, BoneMatrices &pose, const SkinnedLevelBones &level, float leftFactor,
                  float rightFactor, AnimationRT *handAnimation, int32_t referenceBone) const;

private:
  LLink<AIBrain> _brain;            // the brain
  int32_t _remotePlayer = NoPlayer; // network player id
  RadioChannel _directSpeech;       // direct speech, heard nearby
};
