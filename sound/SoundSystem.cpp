#include "sound/SoundSystem.h"

void DestroySoundSystem() {}
