// The pixel formats of textures (PacFormat) and the description of one mipmap level
// (MipmapLevel) that a texture source fills for its users, with the byte size of a level.
#pragma once

#include <cstdint>

// The pixel format of a texture source or of one mipmap level.
enum PacFormat : int32_t
{
  PacP8 = 0,       // 8-bit palette indices, delivered as 16-bit pixels
  PacAI88 = 1,     // 8-bit intensity and alpha
  PacRGB565 = 2,
  PacARGB1555 = 3,
  PacARGB4444 = 4,
  PacARGB8888 = 5,
  PacDXT1 = 6,
  PacDXT2 = 7,
  PacDXT3 = 8,
  PacDXT4 = 9,
  PacDXT5 = 10,
  PacUnknown = 11,
  PacNoFormatWord = 12, // only from PacFormatFromMagic: the file has no format word
};

// Whether the format is one of the block-compressed formats DXT1 to DXT5.
inline bool IsDxtFormat(int32_t format) { return format >= PacDXT1 && format <= PacDXT5; }

// The byte size of a level of width x height pixels in the format: ARGB8888 4 bytes a
// pixel, DXT1 half a byte, DXT2 to DXT5 one byte, every other format 2 bytes. Negative
// sizes count as 0.
uint32_t MipmapDataSize(int32_t format, int32_t width, int32_t height);

// The long name of a format ("P8", "AI88", ... "DXT5", "Unknown"), for messages; "Unknown"
// for any value outside 0..11.
const char *PacFormatName(int32_t format);
// The four-character short name of a format ("P8", "88", "o565", "1555", "4444", "8888",
// "DXT1" .. "DXT5"), "xxxx" for any value above 10.
const char *FormatShortName(int32_t format);

// One mipmap level. Callers own arrays of it and hand them to ITextureSource::Init.
struct MipmapLevel
{
  int16_t _width = 0;                   // pixels
  int16_t _height = 0;                  // pixels
  int16_t _pitch = 0;                   // bytes from one destination row to the next
  uint8_t _srcFormat = 0;               // PacFormat of the stored data
  uint8_t _dstFormat = PacARGB1555;     // PacFormat the caller wants delivered
  int32_t _start = -1;                  // file offset of the level's header, -1 for none
};
