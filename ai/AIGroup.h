// AIGroup, a group of AI units of one center that thinks as one.
// Stand-in: no units or waypoints yet; it answers a set priority, counts its thinking and
// has its radio channel.
#pragma once

#include "core/Links.h"
#include "sound/RadioChannel.h"

#include <cstdint>

class AIGroup : public RemoveLLinks
{
public:
  // Thinking priority from 0 to 1: 1 thinks even when the frame's budget is spent.
  virtual float GetThinkPriority() const { return _priority; }
  void SetThinkPriority(float priority) { _priority = priority; }
  // Thinks for at most budget seconds of real time.
  virtual void Think(float budget) { (void)budget; _thinks++; }
  // The number of thinking steps run.
  int32_t GetThinks() const { return _thinks; }
  // The group's radio channel.
  RadioChannel &GetRadio() { return _radio; }

private:
  float _priority = 0;  // the priority answered
  int32_t _thinks = 0;  // thinking steps run
  RadioChannel _radio;  // the group channel
};
