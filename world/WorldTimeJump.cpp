// What the world resets when its time does not flow on continuously: after a start weather
// and date, a camera switch with refresh, a mission start or a jump of the script camera.
#include "world/World.h"

#include "app/engine/Engine.h"

void World::OnTimeJump()
{
  _resetAccommodation = true;
  _measuredBrightness = 0;
  if (_engine)
    _engine->ResetAccommodation();
}
