// TitleEffect, a text, resource or object shown over the game for a while (title and cut
// effects that script commands set).
// Stand-in: no kinds, timing or drawing yet.
#pragma once

#include "core/RefCount.h"

class TitleEffect : public RefCount
{
public:
  // Whether the effect is still shown.
  virtual bool IsActive() const { return true; }
  // Draws the effect over the game.
  virtual void Draw() {}
};
