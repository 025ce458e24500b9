#include "landscape/Landscape.h"

float Landscape::GetEnvironmentValue(int32_t, float, float) const { return 0; }

float Landscape::GetForestValue(float, float) const { return 0; }
