#include "world/EnvironmentValues.h"

#include "core/ScalarMath.h"
#include "landscape/Landscape.h"
#include "shapes/Scene.h"
#include "world/World.h"

const char *const EnvValueNames[EnvValueCount] = {"Rain",   "Night", "Meadow", "Trees",    "Hills",
                                                   "Houses", "Windy", "Forest", "DeadBody", "Sea"};

SoundPars GEnvSoundOverride;
bool GEnvironmentDisabled = false;

namespace
{

Landscape *WorldLandscape() { return GWorld ? GWorld->GetLandscape() : nullptr; }

float EnvironmentKind(int32_t kind, const Vector3P &p)
{
  Landscape *landscape = WorldLandscape();
  return landscape ? landscape->GetEnvironmentValue(kind, p.x, p.z) : 0.0f;
}

float Rain(const Vector3P &)
{
  Landscape *landscape = WorldLandscape();
  return landscape ? landscape->GetRainDensity() : 0.0f;
}

float Night(const Vector3P &) { return GWorld ? GWorld->GetScene().GetNight() : 0.0f; }

float Meadow(const Vector3P &p) { return EnvironmentKind(2, p); }

float Trees(const Vector3P &p) { return EnvironmentKind(1, p); }

float Hills(const Vector3P &p)
{
  Landscape *landscape = WorldLandscape();
  float height = landscape ? landscape->SurfaceY(p.x, p.z) : 0.0f;
  return InterpolateClamped(height, 160.0f, 400.0f, 0.0f, 1.0f);
}

float Houses(const Vector3P &p) { return EnvironmentKind(3, p); }

float Windy(const Vector3P &)
{
  Landscape *landscape = WorldLandscape();
  if (!landscape)
    return 0;
  float size = landscape->GetWind().Size();
  return size > 0 ? std::min(size / 20.0f, 1.0f) : 0.0f;
}

float Forest(const Vector3P &p)
{
  Landscape *landscape = WorldLandscape();
  return landscape ? landscape->GetForestValue(p.x, p.z) : 0.0f;
}

float DeadBody(const Vector3P &p) { return GetDeadBodyEnvValue(p); }

float Sea(const Vector3P &p) { return EnvironmentKind(0, p); }

} // namespace

const EnvValueGetter EnvValueGetters[EnvValueCount] = {Rain,   Night, Meadow, Trees,    Hills,
                                                        Houses, Windy, Forest, DeadBody, Sea};

void MeasureEnvValues(float *values, const AutoArray<int32_t> &used, const Vector3P &position)
{
  for (int32_t index : used)
    if (index >= 0 && index < EnvValueCount)
      values[index] = EnvValueGetters[index](position);
}

void AddUsedEnvValues(AutoArray<int32_t> &to, const AutoArray<int32_t> &from)
{
  for (int32_t index : from)
    if (to.Find(index) < 0)
      to.Add(index);
}

void ResetEnvironment()
{
  GEnvSoundOverride = SoundPars();
  GEnvironmentDisabled = false;
}
