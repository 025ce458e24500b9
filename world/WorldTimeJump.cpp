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
  // Cracks and fly-bys belong to the time before the jump: the supersonic list is made
  // anew from the fast entities, the near misses are dropped.
  RebuildSupersonicList();
  ClearNearMissList();
}
