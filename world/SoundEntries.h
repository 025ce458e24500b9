// The world's lists of registered fast entities whose flights are heard at the camera:
// near misses (fly-by sounds) and supersonic flights (sonic cracks).
#pragma once

#include "objects/Entity.h"
#include "objects/LockedSoftLink.h"
#include "sound/AbstractWave.h"

#include <cstdint>

// A shot that will pass close to the camera.
struct NearMissEntry
{
  using RelocatableTag = void;   // handles only
  Ref<AbstractWave> sound;       // the fly-by wave, once started
  int32_t time = 0;              // game time in ms from which the fly-by may start
  LockedSoftLink<Entity> entity; // the shot
};

// A supersonic flight that may pass the camera.
struct SupersonicEntry
{
  using RelocatableTag = void;   // handles only
  Ref<AbstractWave> nearCrack;   // the near crack, once started
  Ref<AbstractWave> farCrack;    // the far crack, once started
  LockedSoftLink<Entity> entity; // the fast entity
};
