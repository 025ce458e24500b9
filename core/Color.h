// Colours of drawing and textures: Color, four floats (red, green, blue, alpha, nominally
// 0 to 1), and PackedColor, one 32-bit ARGB word (alpha in the top byte, then red, green,
// blue), with the conversions between them.
#pragma once

#include <cstdint>

// A colour as four floats in the order red, green, blue, alpha.
struct Color
{
  float _r = 0;
  float _g = 0;
  float _b = 0;
  float _a = 1;

  constexpr Color() = default;
  constexpr Color(float r, float g, float b, float a = 1) : _r(r), _g(g), _b(b), _a(a) {}

  friend constexpr bool operator==(const Color &x, const Color &y)
  {
    return x._r == y._r && x._g == y._g && x._b == y._b && x._a == y._a;
  }
};

// Opaque black (0, 0, 0, 1) and opaque white (1, 1, 1, 1).
inline constexpr Color HBlack(0, 0, 0, 1);
inline constexpr Color HWhite(1, 1, 1, 1);

// A colour packed into one ARGB word.
class PackedColor
{
  uint32_t _value = 0xFFFFFFFFu;

public:
  constexpr PackedColor() = default;
  constexpr explicit PackedColor(uint32_t argb) : _value(argb) {}
  // Packs the bytes (each 0 to 255).
  static constexpr PackedColor FromBytes(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
  {
    return PackedColor((a & 0xFF) << 24 | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF));
  }

  // The ARGB word.
  constexpr uint32_t Value() const { return _value; }
  // The channel bytes.
  constexpr uint32_t A8() const { return _value >> 24; }
  constexpr uint32_t R8() const { return (_value >> 16) & 0xFF; }
  constexpr uint32_t G8() const { return (_value >> 8) & 0xFF; }
  constexpr uint32_t B8() const { return _value & 0xFF; }
  // The colour with the alpha byte replaced.
  constexpr PackedColor WithAlpha(uint32_t a) const { return PackedColor((_value & 0x00FFFFFFu) | (a & 0xFF) << 24); }
  // Each byte divided by 255.
  constexpr Color ToColor() const { return Color(R8() / 255.0f, G8() / 255.0f, B8() / 255.0f, A8() / 255.0f); }

  friend constexpr bool operator==(PackedColor x, PackedColor y) { return x._value == y._value; }
};
