#include "textures/EngineTextures.h"

Texture *GetEngineTexture(int32_t index)
{
  (void)index;
  return nullptr;
}
