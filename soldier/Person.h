// Person, the single-unit entity: a soldier or civilian with its AI brain.
// Stand-in: no activities, movement, gear or identity yet; only the brain.
#pragma once

#include "objects/EntityAI.h"

class AIBrain;

class Person : public EntityAI
{
public:
  Person() = default;
  ~Person() override = default;

  // The person's brain, or null (a person without brain, such as a dead body).
  AIBrain *Brain() const;
  void SetBrain(AIBrain *brain);

private:
  LLink<AIBrain> _brain; // the brain
};
