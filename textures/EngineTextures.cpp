#include "textures/EngineTextures.h"

#include "textures/TextBank.h"

Texture *GetEngineTexture(int32_t index) { return GetPreloadedTexture(index); }
