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

const char *PacFormatName(int32_t format)
{
  static const char *const names[] = {"P8",   "AI88", "RGB565", "ARGB1555", "ARGB4444", "ARGB8888",
                                      "DXT1", "DXT2", "DXT3",   "DXT4",     "DXT5",     "Unknown"};
  return format >= 0 && format <= PacUnknown ? names[format] : "Unknown";
}

const char *FormatShortName(int32_t format)
{
  static const char *const names[] = {"P8",   "88",   "o565", "1555", "4444", "8888",
                                      "DXT1", "DXT2", "DXT3", "DXT4", "DXT5"};
  return format >= 0 && format <= PacDXT5 ? names[format] : "xxxx";
}
