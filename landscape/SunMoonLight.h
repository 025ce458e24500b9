// The sun and moon lighting: the world's "Lighting" class and the sun and moon positions
// for the clock's date and time at the world's latitude.
// Stand-in: keeps the lighting class and the inputs of the last recalculation; computes no
// directions or light colours yet.
#pragma once

#include "config/ParamEntryHandle.h"

#include <cstdint>

class ParamEntry;

class SunMoonLight
{
public:
  // Takes a world class's "Lighting" class (null for none).
  void Load(const ParamEntry *lighting);
  // The lighting class of the last Load, or null.
  const ParamEntry *GetLightingClass() const { return _lighting.GetEntry(); }
  // Recomputes the sun and moon for the latitude (radians) and the time of day and day of
  // year (fractions of a year).
  void Recalculate(float latitude, float timeOfDay, float dayOfYear);
  // Number of recalculations since construction.
  int32_t GetRecalculations() const { return _recalculations; }

private:
  ParamEntryHandle _lighting; // the "Lighting" class, or null
  float _latitude = 0;        // radians
  float _timeOfDay = 0;       // fraction of a year
  float _dayOfYear = 0;       // fraction of a year
  int32_t _recalculations = 0;
};
