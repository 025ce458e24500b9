#include "world/EnvSoundManager.h"

#include "config/ParamArrayValue.h"
#include "config/ParamClass.h"
#include "config/ParamEntry.h"
#include "core/AppFrameFunctions.h"
#include "core/Random.h"
#include "core/TimeFunctions.h"
#include "ui/ConfigValueHelpers.h"
#include "world/World.h"

#include <cmath>

int32_t GameTimeAfterDelay(float minDelay, float midDelay, float maxDelay)
{
  float seconds = GlobalRandom.Gauss(minDelay, midDelay, maxDelay);
  int32_t ms = int32_t(std::floor(seconds * 1000.0f + 0.5f));
  return int32_t(uint32_t(GGameClockMs) + uint32_t(ms));
}

EnvSoundManager::EnvSoundManager(const ParamEntry &cls)
{
  const ParamClass *paramClass = cls.GetClassInterfaceConst();
  if (paramClass)
    for (ParamClass::Iterator<> it(*paramClass); it; ++it)
    {
      if (!it->IsClass() || !it->FindEntry("volume"))
        continue;
      EnvSoundEntry &entry = _sounds.Append();
      ReadSound(entry, **it);
      AddUsedEnvValues(_usedVariables, entry.volume.GetUsedInputs());
    }
  _sounds.Realloc(_sounds.Size());
  _usedVariables.Realloc(_usedVariables.Size());
}

void EnvSoundManager::ReadSound(EnvSoundEntry &entry, const ParamEntry &cls)
{
  GetSoundPars(entry.pars, *(cls >> "sound"));
  ParamEntryHandle volume = cls >> "volume";
  if (!entry.volume.Compile(volume->GetValue(), EnvValueNames, EnvValueCount))
    ReportLine("Bad expression in %s", volume->GetContext().Text());
  ParamEntryHandle random = cls.FindEntry("random");
  if (!random)
    return;
  entry.nextRandomTime = GameTimeAfterDelay(8.0f, 14.0f, 20.0f);
  int32_t count = random->IsArray() ? random->GetSize() : 0;
  for (int32_t i = 0; i < count; i++)
  {
    ParamEntryHandle item = cls >> (*random)[i].GetValue().Text();
    EnvSoundPars &pars = entry.random.Append();
    GetSoundPars(pars, *item);
    if (item->IsArray() && item->GetSize() == 8)
    {
      pars.probability = (*item)[4].GetFloat();
      pars.minDelay = (*item)[5].GetFloat();
      pars.midDelay = (*item)[6].GetFloat();
      pars.maxDelay = (*item)[7].GetFloat();
    }
  }
  entry.random.Realloc(entry.random.Size());
}

int32_t EnvSoundManager::UpdateVariables(const Vector3P &camera)
{
  MeasureEnvValues(_values, _usedVariables, camera);
  return _sounds.Size();
}

const SoundPars &EnvSoundManager::GetSound(int32_t index, float &volume)
{
  EnvSoundEntry &entry = _sounds[index];
  if (!entry.volume.Evaluate(volume, _values, EnvValueCount) && !std::isfinite(volume))
    volume = 0;
  return entry.pars;
}

bool EnvSoundManager::SelectRandomSound(int32_t index, SoundPars &pars)
{
  EnvSoundEntry &entry = _sounds[index];
  int32_t count = entry.random.Size();
  // Wrap-safe: only a game time later than the stored one lets a sound start.
  if (count == 0 || TickDifference(uint32_t(GGameClockMs), uint32_t(entry.nextRandomTime)) <= 0)
    return false;
  float r = GlobalRandom.RandomValue();
  int32_t chosen = count - 1;
  for (int32_t i = 0; i < count - 1; i++)
  {
    r -= entry.random[i].probability;
    if (r <= 0)
    {
      chosen = i;
      break;
    }
  }
  const EnvSoundPars &sound = entry.random[chosen];
  entry.nextRandomTime = GameTimeAfterDelay(sound.minDelay, sound.midDelay, sound.maxDelay);
  pars.name = sound.name;
  pars.vol = sound.vol;
  pars.freq = sound.freq;
  pars.distance = sound.distance;
  return true;
}
