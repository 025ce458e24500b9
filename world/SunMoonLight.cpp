#include "world/SunMoonLight.h"

#include "config/ParamEntry.h"

void SunMoonLight::Load(const ParamEntry *lighting) { _hasLighting = lighting && lighting->IsClass(); }
