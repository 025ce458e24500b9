// RandomHorizontalOffset, a random offset in the horizontal plane whose lengths spread
// around a distance: half of them lie within it.
#pragma once

#include "core/Vector3P.h"

// An offset with a direction uniform over a half turn and a signed length of
// tan((u - 0.5) x pi) x distance, u uniform in [0, 1) (from the global generator). The
// length is unbounded: callers clamp the point to where they use it.
Vector3P RandomHorizontalOffset(float distance);
