// DynSoundSource, an entity placed in the world that plays one dynamic sound (a stream, a
// generator, a bell tower); the world's config places them through the landscape.
// Stand-in: the sound is named but not played yet; the entity steps at its precision.
#pragma once

#include "core/RefString.h"
#include "objects/Entity.h"

class DynSoundSource : public Entity
{
public:
  // Seconds between the simulation steps of a sound source.
  static constexpr float DefaultSimulationPrecision = 1.0f;

  // A source of the dynamic sound of that name.
  explicit DynSoundSource(const RefString &soundName) : _soundName(soundName)
  {
    _simPrecision = DefaultSimulationPrecision;
  }
  // The name of the dynamic sound it plays.
  const RefString &GetSoundName() const { return _soundName; }
  // The time between its simulation steps in seconds; above 10 s it joins the world's list
  // of rarely simulated entities.
  float GetSimulationPrecision() const { return _simPrecision; }

private:
  RefString _soundName;
};
