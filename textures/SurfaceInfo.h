// The surface properties matched to a texture by its name (sound, friction, dust of the
// ground a texture shows).
// Stand-in: holds no properties yet and reads no surface configuration; every texture gets
// the default surface.
#pragma once

#include "core/RefCount.h"

class SurfaceInfo : public RefCount
{
};

// The default surface (all values zero), shared by every texture without a match.
SurfaceInfo *GetDefaultSurface();
