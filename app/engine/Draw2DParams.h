// The 2D types of the user interface (points, rectangles, lines), the parameter blocks the
// engine's 2D drawing takes, and the three shared clip rectangles. All coordinates are
// floats; the space (screen pixels, UI-area pixels, UI-area fractions) is the caller's.
#pragma once

#include "core/Color.h"
#include "textures/Texture.h"

#include <cstdint>

struct Point2DFloat
{
  float x = 0;
  float y = 0;
};

// A rectangle: the top-left corner and the size.
struct Rect2DFloat
{
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
};

struct Line2DFloat
{
  float x0 = 0;
  float y0 = 0;
  float x1 = 0;
  float y1 = 0;
};

// A line with its start and end colours.
struct Line2DInfo
{
  Line2DFloat _line;
  PackedColor _colorStart;
  PackedColor _colorEnd;
};

// One vertex of the 2D polygon operation (Engine::Draw2DPoly): screen position, depth and
// reciprocal w (always 0.5 and 1.0), texture coordinates and colour.
struct Vertex2DPoly
{
  float x = 0;
  float y = 0;
  float z = 0.5f;
  float rhw = 1.0f;
  float u = 0;
  float v = 0;
  PackedColor color;
};

// The drawing flags of the default 2D block, of a full-screen colour, and the bits added
// for thick lines and for font glyphs. Their bits mean something to a drawing engine only.
constexpr uint32_t Draw2DDefaultFlags = 0x8C108;
constexpr uint32_t Draw2DFullScreenFlags = 0x82108;
constexpr uint32_t Draw2DThickLineFlags = 0x8C110;
constexpr uint32_t Draw2DGlyphFlags = 0x108C108;

// The corners of a quad, in the order top-left, top-right, bottom-left, bottom-right.
enum Draw2DCorner : int32_t
{
  Draw2DTopLeft = 0,
  Draw2DTopRight = 1,
  Draw2DBottomLeft = 2,
  Draw2DBottomRight = 3,
};

// The untextured block of Draw2DPixel: a colour per corner and the flags.
struct Draw2DParamsNoTex
{
  PackedColor _colors[4];
  uint32_t _flags = Draw2DDefaultFlags;
};

// The block of Draw2D: colours, flags, the texture with its level, and the texture
// rectangle.
struct Sprite2DParams
{
  PackedColor _colors[4];
  uint32_t _flags = 0;
  MipInfo _mip;
  float _uLeft = 0;
  float _vTop = 0;
  float _uRight = 1;
  float _vBottom = 1;

  // Sets the default flags and the whole-texture rectangle; colours and texture stay.
  void Init();
};

// The block of Draw2DPixelUV: colours, flags, texture, and the texture coordinates of the
// four corners.
struct Sprite2DParamsCorners
{
  PackedColor _colors[4];
  uint32_t _flags = 0;
  MipInfo _mip;
  float _u[4] = {0, 1, 0, 1};
  float _v[4] = {0, 0, 1, 1};

  // Sets the default flags and the corners (0, 0), (1, 0), (0, 1), (1, 1).
  void Init();
};

// The clip rectangle that clips nothing (screen pixels), the whole screen, and the small
// one that clips nothing for texts.
extern const Rect2DFloat Rect2DClipNothing;
extern const Rect2DFloat Rect2DClipScreen;
extern const Rect2DFloat Rect2DClipNothingSmall;
