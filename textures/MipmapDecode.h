// Decoding of one mipmap level of a texture file into the pixel format and pitch its record
// asks for (plain and LZO-packed DXT blocks, LZW-packed 16-bit and palette data, run-length
// palette data), the DXT block decoders, and the reading of single texels on the processor.
// Every reader is told the byte size of its destination and never writes past it.
#pragma once

#include "textures/MipmapLevel.h"

#include <cstddef>
#include <cstdint>

class QIStream;
struct PacFileInfo;

// Results of the level readers.
constexpr int32_t MipmapReadOk = 0;
constexpr int32_t MipmapReadEnd = 1; // the end header (width and height 0) was met
constexpr int32_t MipmapReadFailed = -1;

// A level of a ".paa" file: AI88, ARGB1555 and ARGB4444 go to LoadMipmap16, DXT1..DXT5 to
// LoadMipmapDxt; any other source format is "Bad texture format." and a failure. in stands
// at the level header; memory holds size bytes (the record's height x pitch).
int32_t LoadMipmapPaa(const MipmapLevel &mip, QIStream &in, void *memory, size_t size);
// A level of a ".pac" file: P8 to RGB565 or ARGB1555 through the file's palette, DXT1..DXT5
// through LoadMipmapDxt; anything else fails with its log line.
int32_t LoadMipmapPac(const MipmapLevel &mip, QIStream &in, void *memory, size_t size, const PacFileInfo &info);

// A DXT level, plain or LZO-packed, delivered as it is stored or converted (DXT1 to
// ARGB1555, DXT2..DXT5 to ARGB4444). The header's size must match the record's.
int32_t LoadMipmapDxt(const MipmapLevel &mip, QIStream &in, void *memory, size_t size);
// An LZW-packed 16-bit level, delivered as stored, as ARGB8888 (from AI88 or ARGB1555) or
// as ARGB4444 from AI88.
int32_t LoadMipmap16(const MipmapLevel &mip, QIStream &in, void *memory, size_t size);
// A palette level (run-length or LZW-packed indices) delivered as ARGB1555 (the transparent
// index gets alpha 0) or RGB565.
int32_t LoadMipmapP8To1555(const MipmapLevel &mip, QIStream &in, void *memory, size_t size, const PacFileInfo &info);
int32_t LoadMipmapP8To565(const MipmapLevel &mip, QIStream &in, void *memory, size_t size, const PacFileInfo &info);

// Unpacks symbols LZW-coded bytes (a 4096-byte sliding window with a 32-bit checksum of the
// signed bytes after the data) into destination, rowBytes bytes a row with rows pitch bytes
// apart; with a palette every byte is delivered as its 16-bit entry (256 entries). 0 on
// success, -1 with its log line on a failed stream, a wrong checksum, or rows that do not
// fit the destination's size bytes.
int32_t LzwUnpack(QIStream &in, uint8_t *destination, size_t size, int32_t symbols, int32_t rowBytes, int32_t pitch,
                  const uint16_t *palette);

// Reads packedSize bytes of LZO-packed DXT blocks of a width x height level and delivers
// them as 16-bit pixels (DXT1 as ARGB1555, the others as ARGB4444) in rows pitch bytes
// apart; false with its log line on failure.
bool UnpackLzoDxt(QIStream &in, uint8_t *destination, size_t size, int32_t width, int32_t height, int32_t pitch,
                  int32_t srcFormat, uint32_t packedSize);

// Block decoders: one block into a 4 x 4 square of 16-bit pixels, stride pixels a row.
void DecodeDxt1Block1555(const uint8_t *block, uint16_t *pixels, int32_t stride);
void DecodeDxtColorBlock4444(const uint8_t *colorBlock, uint16_t *pixels, int32_t stride);
void MergeDxt3Alpha4444(const uint8_t *alphaBlock, uint16_t *pixels, int32_t stride);
void MergeDxt5Alpha4444(const uint8_t *alphaBlock, uint16_t *pixels, int32_t stride);
void DecodeDxt3Block4444(const uint8_t *block, uint16_t *pixels, int32_t stride);
void DecodeDxt5Block4444(const uint8_t *block, uint16_t *pixels, int32_t stride);

// Image decoders: the blocks of a width x height level (dataSize bytes, rows of blocks left
// to right) into 16-bit pixels, rows pitch bytes apart. Only whole blocks inside the data
// are decoded, and only pixels inside the level are written; the pixels no block covers
// are 0.
void DecodeDxt1Image1555(const uint8_t *data, size_t dataSize, int32_t width, int32_t height, uint8_t *pixels,
                         int32_t pitch);
void DecodeDxt3Image4444(const uint8_t *data, size_t dataSize, int32_t width, int32_t height, uint8_t *pixels,
                         int32_t pitch);
void DecodeDxt5Image4444(const uint8_t *data, size_t dataSize, int32_t width, int32_t height, uint8_t *pixels,
                         int32_t pitch);

// Texel decoders, to packed ARGB8888. alphaMode: the DXT1 rules for c0 <= c1 (a transparent
// fourth colour) apply.
uint32_t DecodeDxt1Texel(const uint8_t *colorBlock, int32_t x, int32_t y, bool alphaMode);
uint32_t Dxt3AlphaTexel(const uint8_t *alphaBlock, int32_t x, int32_t y);
uint32_t DecodeDxt5AlphaTexel(const uint8_t *alphaBlock, int32_t x, int32_t y);
uint32_t ReadDxt3Texel(const uint8_t *block, int32_t x, int32_t y);
uint32_t ReadDxt5Texel(const uint8_t *block, int32_t x, int32_t y);

// The texel at x, y of a level whose data (MipmapDataSize of the record's destination
// format and size) is in that format, as packed ARGB8888; 0 for a texel outside the level
// or a block outside the data, and for P8 and unknown formats (with their log lines).
uint32_t GetPixel(const MipmapLevel &mip, const void *data, int32_t x, int32_t y);
// The texel nearest to the texture coordinates u, v (0 to 1 across the level).
uint32_t SampleTexel(const MipmapLevel &mip, const void *data, float u, float v);

// Fills the level (rows of the record's width, the record's pitch, size bytes) with a
// packed ARGB8888 colour in the record's destination format; false for a format that
// cannot be filled ("Unsupported fill format") or rows that do not fit.
bool FillMipmap(const MipmapLevel &mip, void *memory, size_t size, uint32_t color);
// Blends the other level (same destination format, at least the level's size, rows of its
// own pitch) into the level in memory (size bytes) by factor: 0 keeps memory, 1 takes
// other. Formats: AI88, RGB565, ARGB1555, ARGB4444, ARGB8888.
void InterpolateMipmap(const MipmapLevel &mip, void *memory, size_t size, const void *other,
                       const MipmapLevel &otherMip, float factor);
