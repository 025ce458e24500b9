#include "landscape/Landscape.h"

float Landscape::RoadSurfaceYAboveWaterXZ(float x, float z) const { return SurfaceYAboveWater(x, z); }

float Landscape::GetEnvironmentValue(int32_t, float, float) const { return 0; }

float Landscape::GetForestValue(float, float) const { return 0; }
