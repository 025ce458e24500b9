// Person, the single-unit entity: a soldier or civilian with its AI brain.
// Stand-in: no activities, movement, gear or identity yet; only the brain, the network
// player driving it and the night-vision overlay (which draws nothing yet).
#pragma once

#include "objects/EntityAI.h"

class AIBrain;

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
  // The direct-speech channel the person gives for a chat channel (5): heard by those near.
  // Stand-in: the person's own channel for every chat channel.
  virtual RadioChannel *GetDirectSpeechChannel(int32_t channel) { return (void)channel, &_directSpeech; }

private:
  LLink<AIBrain> _brain;            // the brain
  int32_t _remotePlayer = NoPlayer; // network player id
  RadioChannel _directSpeech;       // direct speech, heard nearby
};
