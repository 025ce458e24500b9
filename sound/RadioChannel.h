// RadioChannel, a channel of radio messages (global, side, command, group or vehicle) and
// the links that point at it: a channel clears them when it is destroyed.
// Stand-in: no message queue or speech yet; the channel keeps its audibility and counts
// its steps.
#pragma once

#include "core/Links.h"

#include <cstdint>

class Object;

class RadioChannel : public RemoveLinks
{
public:
  // A channel of the class channelClass of RadioChannels ("GlobalChannel", "SideChannel",
  // "CommandChannel" and the others).
  explicit RadioChannel(const char *channelClass) : _class(channelClass) {}

  // Advances the queue of messages by deltaT seconds for owner (may be null).
  void Simulate(float deltaT, Object *owner) { (void)deltaT, (void)owner, _steps++; }
  // Whether the channel is heard; switching an audible channel off ends the message being
  // transmitted.
  void SetAudible(bool audible) { _audible = audible; }
  bool IsAudible() const { return _audible; }
  // The class the channel was made from.
  const char *GetClassName() const { return _class; }
  // Steps run.
  int32_t GetSteps() const { return _steps; }

private:
  const char *_class; // the RadioChannels class (a literal)
  bool _audible = false;
  int32_t _steps = 0;
};

// A link to a radio channel: null once the channel is destroyed.
class RadioChannelLink : public BaseLink
{
public:
  RadioChannelLink() = default;
  RadioChannel *Get() const { return static_cast<RadioChannel *>(GetTarget()); }
  void Set(RadioChannel *channel) { SetTarget(channel); }
};
