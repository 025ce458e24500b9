#include "soldier/Person.h"

#include "ai/AIBrain.h"

AIBrain *Person::Brain() const { return _brain.GetLink(); }

void Person::SetBrain(AIBrain *brain) { _brain = brain; }
