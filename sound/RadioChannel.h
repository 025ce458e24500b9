// RadioChannel, one channel on which radio messages are transmitted and heard (the global
// channel, a side's, a group's, a vehicle's); the world links the ones its player hears.
// Stand-in: it holds no messages, senders or speech yet; only whether it is heard.
#pragma once

#include "core/Links.h"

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

private:
  bool _audible = false; // heard by the player
};
