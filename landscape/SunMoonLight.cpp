#include "landscape/SunMoonLight.h"

#include "config/ParamEntry.h"

void SunMoonLight::Load(const ParamEntry *lighting) { _hasLighting = lighting && lighting->IsClass(); }

void SunMoonLight::Recalculate(float latitude, float timeOfDay, float dayOfYear)
{
  _latitude = latitude;
  _timeOfDay = timeOfDay;
  _dayOfYear = dayOfYear;
  _recalculations++;
}
