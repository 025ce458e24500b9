// The fixed sound sources a world's config class places on the map ("Sounds"), standing on
// the ground or on the roadways of objects such as bridges.
#include "landscape/Landscape.h"

#include "config/ParamArrayValue.h"
#include "config/ParamEntry.h"
#include "core/AppFrameFunctions.h"
#include "sound/DynSoundSource.h"
#include "world/World.h"

#include <cmath>

namespace WorldSoundSourcesFile
{
// Sources stepped less often than this (seconds) join the world's list of rarely simulated
// entities.
constexpr float RareSimulationPrecision = 10.0f;
} // namespace WorldSoundSourcesFile

void Landscape::CreateWorldSoundSources(const ParamEntry *sounds)
{
  using namespace WorldSoundSourcesFile;
  World *world = _world ? _world : GWorld;
  if (!sounds || !sounds->IsClass() || !world)
    return;
  ParamEntryHandle names = *sounds >> "sounds";
  if (!names || !names->IsArray())
    return;
  for (int32_t i = 0; i < names->GetSize(); i++)
  {
    ParamEntryHandle source = *sounds >> (*names)[i].GetValue().Text();
    if (!source || !source->IsClass())
      continue;
    ParamEntryHandle simulation = *source >> "simulation";
    ParamEntryHandle position = *source >> "position";
    RefString soundName = simulation && !simulation->IsError() ? simulation->GetValue() : RefString();
    float x = 0, z = 0;
    if (position && position->IsArray() && position->GetSize() >= 2)
      x = (*position)[0].GetFloat(), z = (*position)[1].GetFloat();
    if (!std::isfinite(x) || !std::isfinite(z))
    {
      ReportLine("Sound source %s has a position that is not a number", source->GetContext().Text());
      continue;
    }
    float y = RoadSurfaceY(x, z);
    Ref<DynSoundSource> entity(new DynSoundSource(soundName));
    entity->SetPosition(Vector3P(x, y, z));
    if (entity->GetSimulationPrecision() > RareSimulationPrecision)
      world->AddVerySlowVehicle(entity.GetRef());
    else
      world->AddSlowVehicle(entity.GetRef());
  }
}
