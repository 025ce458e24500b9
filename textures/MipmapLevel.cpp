#include "textures/MipmapLevel.h"

uint32_t MipmapDataSize(int32_t format, int32_t width, int32_t height)
{
  if (width <= 0 || height <= 0)
    return 0;
  uint64_t pixels = uint64_t(width) * uint64_t(height);
  uint64_t size;
  switch (format)
  {
  case PacARGB8888:
    size = pixels * 4;
    break;
  case PacDXT1:
    size = pixels / 2;
    break;
  case PacDXT2:
  case PacDXT3:
  case PacDXT4:
  case PacDXT5:
    size = pixels;
    break;
  default:
    size = pixels * 2;
    break;
  }
  return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(size);
}
