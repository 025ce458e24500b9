// The ground clutter around the camera (grass and small stones drawn near the ground): what
// the landscape's data preload asks of it.
#pragma once

#include "core/Vector3P.h"

// Requests the clutter models and textures within radius metres of position (flag: the
// caller's clutter flag); true when they are ready. Stand-in: the server draws no clutter,
// so nothing is ever missing; the clutter caches join when the clutter is drawn.
bool PreloadGroundClutter(const Vector3P &position, float radius, bool flag);
