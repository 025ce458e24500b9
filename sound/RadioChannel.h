// RadioChannel, one channel on which radio messages are transmitted and heard (the global
// channel, a side's, a group's, a vehicle's); the world links the ones its player hears,
// and those links read null once the channel is gone.
// Stand-in: it holds no messages, senders or speech yet; it keeps whether it is heard and
// counts its steps.
#pragma once

#include "core/Links.h"

#include <cstdint>

class Object;

class RadioChannel : public RemoveLLinks
{
public:
  RadioChannel() = default;
  RadioChannel(const RadioChannel &) = delete;
  RadioChannel &operator=(const RadioChannel &) = delete;

  // Makes the channel heard or not (an inaudible channel will drop the message it is
  // transmitting once channels carry messages).
  void SetAudible(bool audible) { _audible = audible; }
  // Whether the channel is heard.
  bool IsAudible() const { return _audible; }
  // Advances the queue of messages by deltaT seconds for owner (may be null).
  void Simulate(float deltaT, Object *owner) { (void)deltaT, (void)owner, _steps++; }
  // Steps run.
  int32_t GetSteps() const { return _steps; }

private:
  bool _audible = false; // heard by the player
  int32_t _steps = 0;    // steps run
};
