// AbstractWave, one playing sound of the sound system, held by a counted handle.
// Stand-in: no sound is played yet; the handle only exists.
#pragma once

#include "core/RefCount.h"

class AbstractWave : public RefCount
{
};
