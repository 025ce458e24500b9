// SoundPars: what a sound is played with (its file, volume, frequency and audible distance);
// config classes describe sounds this way and the sound scene takes them.
#pragma once

#include "core/RefString.h"

struct SoundPars
{
  using RelocatableTag = void; // a counted text and numbers
  RefString name;              // the wave file; empty for no sound
  float vol = 1.0f;            // volume factor
  float freq = 1.0f;           // frequency factor
  float distance = 0;          // metres at which the sound is still heard
};
