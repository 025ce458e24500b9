// How a text is drawn: its size as a fraction of the UI area's height, the font family,
// the colour and the fixed-width switch, with the material and extra flags that the glyph
// helpers hand on to the 2D polygon operation.
#pragma once

#include "app/engine/Font.h"
#include "core/Color.h"
#include "textures/TexMaterial.h"

#include <cstdint>

struct TextDrawAttr
{
  float _size = 0.02f;        // text height, fraction of the UI area's height
  Ref<Font> _font;            // the family
  PackedColor _color;         // colour of the glyphs
  bool _fixedWidth = false;   // every glyph advances by the size's maxWidth
  Ref<TexMaterial> _material; // the glyph helpers' material; null: the shared 2D default
  uint32_t _extraFlags = 0;   // further drawing flags of the glyph helpers

  TextDrawAttr() = default;
  TextDrawAttr(float size, Font *font, PackedColor color, bool fixedWidth = false)
      : _size(size), _font(font), _color(color), _fixedWidth(fixedWidth)
  {
  }
};
