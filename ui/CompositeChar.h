// Composite characters of fonts whose glyphs are assembled from parts: two text bytes
// decode into up to three component glyph codes (first, middle and last part).
// Stand-in: no composition table is loaded yet, so every part comes back absent.
#pragma once

#include <cstdint>

// The code of an absent part.
constexpr int32_t CompositeCharNone = 128;

// Decodes the character of the two bytes into parts[0..2] (CompositeCharNone when a part is
// absent); always succeeds.
bool DecodeCompositeChar(char first, char second, int32_t parts[3]);
