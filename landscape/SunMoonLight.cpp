#include "landscape/SunMoonLight.h"

#include "config/ParamClass.h"
#include "config/ParamEntry.h"

void SunMoonLight::Load(const ParamEntry *lighting)
{
  ParamClass *cls = lighting ? const_cast<ParamEntry *>(lighting)->GetClassInterface() : nullptr;
  _lighting = cls ? ParamEntryHandle(cls, cls) : ParamEntryHandle();
}

void SunMoonLight::Recalculate(float latitude, float timeOfDay, float dayOfYear)
{
  _latitude = latitude;
  _timeOfDay = timeOfDay;
  _dayOfYear = dayOfYear;
  _recalculations++;
}
