#include "textures/TextBank.h"

void SetupTextureBanks() {}

void ReleaseTextureBanks() {}
