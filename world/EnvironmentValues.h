// The ten environment values measured at a point (rain, night, meadow ...), the variables of
// the environment-sound and ambient-life expressions; and the program-wide environment
// switch and environment-sound override that scripts and triggers set.
#pragma once

#include "core/AutoArray.h"
#include "core/Vector3P.h"
#include "sound/SoundPars.h"

#include <cstdint>

// The values by index, the variable numbers of the expressions.
enum EnvValueIndex : int32_t
{
  EnvRain,
  EnvNight,
  EnvMeadow,
  EnvTrees,
  EnvHills,
  EnvHouses,
  EnvWindy,
  EnvForest,
  EnvDeadBody,
  EnvSea,
  EnvValueCount
};

// The variable names by index: "Rain", "Night", "Meadow", "Trees", "Hills", "Houses",
// "Windy", "Forest", "DeadBody", "Sea".
extern const char *const EnvValueNames[EnvValueCount];

// A getter: the value at a position in the world.
using EnvValueGetter = float (*)(const Vector3P &position);
// The getters by index, over the world's landscape and scene (0 without them).
extern const EnvValueGetter EnvValueGetters[EnvValueCount];
// Measures values[index] at position for every index listed in used.
void MeasureEnvValues(float *values, const AutoArray<int32_t> &used, const Vector3P &position);
// Adds each index of from to to, unless already there (order of first use kept).
void AddUsedEnvValues(AutoArray<int32_t> &to, const AutoArray<int32_t> &from);

// The environment-sound override that triggers and waypoints set; played while its file
// name is not empty.
extern SoundPars GEnvSoundOverride;
// The environment switch ("enableEnvironment" false sets it): silences the environment
// sounds and stops ambient life.
extern bool GEnvironmentDisabled;
// The override back to an empty name, volume 1.0 and frequency 1.0, and the switch cleared
// (mission start, "finishMissionInit", network game preparation).
void ResetEnvironment();
