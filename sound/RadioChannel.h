// RadioChannel, one channel on which radio messages are transmitted and heard (the global
// channel, a side's, a group's, a vehicle's); the world links the ones its player hears,
// and those links read null once the channel is gone.
// Stand-in: it holds no messages, senders or speech yet; it keeps whether it is heard and
// counts its steps.
#pragma once

#include "core/Links.h"
#include "core/RefString.h"

#include <cstdint>

class Object;
class ParamEntry;

class RadioChannel : public RemoveLLinks
{
public:
  RadioChannel() = default;
  RadioChannel(const RadioChannel &) = delete;
  RadioChannel &operator=(const RadioChannel &) = delete;

  // Takes the channel's settings from its class of RadioChannels ("GlobalChannel" and the
  // others; stand-in: only its name is kept).
  void Init(const ParamEntry &channelClass);
  // The name of the channel class; empty before Init.
  const RefString &GetClassName() const { return _className; }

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
  RefString _className;  // the channel class of Init
  int32_t _steps = 0;    // steps run
};
