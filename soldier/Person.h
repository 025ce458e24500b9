// Person, the single-unit entity: a soldier or another human.
// Stand-in: only the night-vision overlay that the world's user-interface drawing asks
// for (drawing nothing yet).
#pragma once

#include "objects/EntityAI.h"

class Person : public EntityAI
{
public:
  Person *AsPerson() override { return this; }
  // The night-vision overlay.
  virtual void DrawNightVisionOverlay() {}
};
