// Text measuring and drawing of the engine base: the choice of a font size for a text
// height, the width of a UTF-8 text and its drawing glyph by glyph through Draw2D.
#include "app/engine/Engine.h"

#include "app/engine/EngineCodePoints.h"
#include "core/AppFrameFunctions.h"
#include "textures/AbstractTextBank.h"
#include "ui/CompositeChar.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace
{

// The clip rectangle of the unclipped text operations, in UI fractions.
const Rect2DFloat TextClipNothing{-1000, -1000, 2000, 2000};

// Spacing after every glyph and the width of a space, in pixels of the chosen size.
struct TextMetrics
{
  float _spacing = 0;
  float _space = 0;
};

TextMetrics MeasureSpacing(const Font &font, const FontWithSize &size, const TextDrawAttr &attr, bool snap,
                           float scaleH)
{
  const FontChar *o = size.GetChar('o');
  float reference = (attr._fixedWidth || !o) ? float(size.GetMaxWidth()) : float(o->_width);
  TextMetrics m;
  m._spacing = scaleH * reference * font.GetSpacing();
  m._space = scaleH * reference * font.GetSpaceWidth();
  if (snap)
  {
    m._spacing = float(RoundToNearestEven(m._spacing));
    m._space = float(RoundToNearestEven(m._space));
  }
  return m;
}

bool IsSpaceCode(int32_t code) { return code == 32 || code == 160; }

// Number of bytes of the UTF-8 sequence that starts with lead (1 for a stray byte).
int32_t Utf8SequenceLength(unsigned char lead)
{
  if (lead < 0xC0)
    return 1;
  if (lead < 0xE0)
    return 2;
  if (lead < 0xF0)
    return 3;
  if (lead < 0xF8)
    return 4;
  if (lead < 0xFC)
    return 5;
  return 6;
}

} // namespace

void ToCodePoints(const char *text, CodePointBuffer &out)
{
  out.Resize(0);
  if (!text || !*text)
    return;
  int32_t n = MultiByteToWideChar(CodePageUtf8, 0, text, -1, nullptr, 0); // counts the NUL
  if (n <= 1)
    return;
  out.Resize(n);
  MultiByteToWideChar(CodePageUtf8, 0, text, -1, out.Data(), n);
  out.Resize(n - 1);
}

FontWithSize *Engine::SelectFontSize(const TextDrawAttr &attr, const char *text, bool &snap, float &scaleV,
                                     float &scaleH) const
{
  (void)text;
  snap = false;
  scaleV = 1.0f;
  scaleH = 1.0f;
  const Font *font = attr._font.GetRef();
  if (!font || font->NSizes() == 0)
    return nullptr;
  float h = float(UIAreaHeight()) * attr._size;
  float den = float(Height2D()) * _sceneSettings._fovLeft;
  float ratio = den != 0 ? float(Width2D()) * _sceneSettings._fovTop / den : 1.0f;
  float w = h * ratio;
  float lo = h < w ? h : w;
  float hi = h < w ? w : h;
  if (ratio >= 0.93f && ratio <= 1.07f)
  {
    FontWithSize *size = font->SelectSize(lo);
    if (!size)
      size = font->SelectNearestSize(hi);
    float d = lo - float(size->GetHeight());
    if (std::fabs(d) < 1.3f || (d > 0 && d < 0.1f * lo))
    {
      snap = true;
      return size;
    }
  }
  FontWithSize *size = font->SelectNearestSize(hi);
  float height = float(size->GetHeight());
  scaleV = height > 0 ? h / height : 1.0f;
  scaleH = scaleV * ratio;
  return size;
}

float Engine::GetTextWidth(const TextDrawAttr &attr, const char *text)
{
  bool snap;
  float scaleV, scaleH;
  FontWithSize *size = SelectFontSize(attr, text, snap, scaleV, scaleH);
  if (!size)
    return 0.0f;
  const Font &font = *attr._font;
  bool composite = font.GetLanguage() == Font::CompositeLanguage;
  if (composite && !_compositeTextLogged)
  {
    // Said once: the measure below is only a placeholder for such fonts.
    _compositeTextLogged = true;
    LogLine("Korean support needs to be reworked");
  }
  CodePointBuffer codes;
  ToCodePoints(text, codes);
  TextMetrics m = MeasureSpacing(font, *size, attr, snap, scaleH);
  float sum = 0;
  for (int32_t i = 0; i < codes.Size(); i++)
  {
    int32_t code = int32_t(codes[i]);
    if (composite && code > 127)
    {
      sum += m._spacing + float(RoundToNearestEven(attr._size));
      continue;
    }
    const FontChar *glyph = size->GetChar(code);
    if (!glyph || IsSpaceCode(code))
      sum += m._spacing + m._space;
    else
      sum += m._spacing + float(attr._fixedWidth ? size->GetMaxWidth() : glyph->_advance) * scaleH;
  }
  int32_t width = UIAreaWidth();
  return width > 0 ? sum / float(width) : 0.0f;
}

void Engine::DrawText(const Point2DFloat &pos, const Rect2DFloat &clipIn, const TextDrawAttr &attr, const char *text)
{
  if (!text || !*text)
    return;
  bool snap;
  float scaleV, scaleH;
  FontWithSize *size = SelectFontSize(attr, text, snap, scaleV, scaleH);
  if (!size)
    return;
  const Font &font = *attr._font;
  CodePointBuffer codes;
  ToCodePoints(text, codes);
  float x = pos.x;
  float y = pos.y;
  Rect2DFloat clip = clipIn;
  bool widened = snap && size->GetVersion() > 255;
  if (snap)
  {
    x = float(RoundToNearestEven(x + 0.5f));
    y = float(RoundToNearestEven(y + 0.5f));
    float left = float(RoundToNearestEven(clip.x + 0.5f));
    float top = float(RoundToNearestEven(clip.y + 0.5f));
    clip.w += clip.x - left; // the right and bottom edges stay
    clip.h += clip.y - top;
    clip.x = left;
    clip.y = top;
    if (widened)
      clip = Rect2DFloat{clip.x - 1, clip.y - 1, clip.w + 2, clip.h + 2};
  }
  TextMetrics m = MeasureSpacing(font, *size, attr, snap, scaleH);
  Sprite2DParams params;
  for (PackedColor &corner : params._colors)
    corner = attr._color;
  params._mip._level = -1;
  params._flags = Draw2DGlyphFlags;
  AbstractTextBank *bank = TextBank();
  bool composite = font.GetLanguage() == Font::CompositeLanguage;
  const char *bytes = text; // the source position of the current code point
  for (int32_t i = 0; i < codes.Size(); i++)
  {
    int32_t code = int32_t(codes[i]);
    const char *at = bytes;
    bytes += *bytes ? Utf8SequenceLength((unsigned char)*bytes) : 0;
    if (composite && code > 127)
    {
      // Up to three component glyphs drawn over each other at the size nearest to the
      // attribute's size value, then one advance.
      int32_t parts[3];
      DecodeCompositeChar(at[0], at[0] ? at[1] : 0, parts);
      FontWithSize *partSize = font.SelectNearestSize(attr._size);
      for (int32_t part : parts)
      {
        const FontChar *glyph = part != CompositeCharNone && partSize ? partSize->GetChar(part) : nullptr;
        if (!glyph || !bank)
          continue;
        params._mip = bank->UseMipmap(glyph->_texture.GetRef(), 0, 0, 100);
        if (params._mip._level < 0)
          continue;
        Texture *texture = params._mip._texture.GetRef();
        float tw = texture ? float(texture->GetWidth(0)) : 1.0f;
        float th = texture ? float(texture->GetHeight(0)) : 1.0f;
        tw = tw > 0 ? tw : 1.0f;
        th = th > 0 ? th : 1.0f;
        params._uLeft = glyph->_x / tw;
        params._vTop = glyph->_y / th;
        params._uRight = (glyph->_x + glyph->_width) / tw;
        params._vBottom = (glyph->_y + glyph->_height) / th;
        Draw2D(params, Rect2DFloat{x, y, glyph->_width * scaleH, glyph->_height * scaleV}, clip);
      }
      x += attr._size + m._spacing;
      continue;
    }
    const FontChar *glyph = size->GetChar(code);
    if (!glyph || IsSpaceCode(code))
    {
      x += m._spacing + m._space;
      continue;
    }
    params._mip = bank ? bank->UseMipmap(glyph->_texture.GetRef(), 0, 0, 100) : MipInfo{Ref<Texture>(), -1};
    if (params._mip._level < 0)
      continue; // the bank cannot supply the page: neither drawn nor advanced
    Texture *texture = params._mip._texture.GetRef();
    float tw = texture ? float(texture->GetWidth(0)) : 1.0f;
    float th = texture ? float(texture->GetHeight(0)) : 1.0f;
    tw = tw > 0 ? tw : 1.0f;
    th = th > 0 ? th : 1.0f;
    float gx = glyph->_x;
    float gy = glyph->_y;
    float gw = glyph->_width;
    float gh = glyph->_height;
    params._uRight = (gx + gw) / tw;
    params._vBottom = (gy + gh) / th;
    Rect2DFloat rect{x, y, gw * scaleH, gh * scaleV};
    if (widened)
    {
      gx -= 1;
      gy -= 1;
      rect = Rect2DFloat{x - 1, y - 1, rect.w + 1, rect.h + 1};
    }
    params._uLeft = gx / tw;
    params._vTop = gy / th;
    Draw2D(params, rect, clip);
    x += m._spacing + float(attr._fixedWidth ? size->GetMaxWidth() : glyph->_advance) * scaleH;
  }
}

void Engine::DrawTextClipped(const Point2DFloat &pos, const Rect2DFloat &clip, const TextDrawAttr &attr,
                             const char *text)
{
  if (!text || !*text)
    return;
  Point2DFloat screenPos;
  Rect2DFloat screenClip;
  RelativePointToScreen(screenPos, pos);
  RelativeRectToScreen(screenClip, clip);
  DrawText(screenPos, screenClip, attr, text);
}

void Engine::DrawTextUnclipped(const Point2DFloat &pos, const TextDrawAttr &attr, const char *text)
{
  DrawTextClipped(pos, TextClipNothing, attr, text);
}

void Engine::DrawTextScreenClip(const Point2DFloat &pos, const TextDrawAttr &attr, const char *text)
{
  DrawText(pos, Rect2DClipScreen, attr, text);
}

bool Engine::IsFontReady(Font *font)
{
  FontWithSize *size = font ? font->SelectNearestSize(48.0f) : nullptr;
  return size && size->PreloadTextures();
}

void Engine::DrawTextObsolete(const Point2DFloat &pos, const TextDrawAttr &style, const Rect2DFloat &clip,
                              const char *text)
{
  (void)pos, (void)style, (void)clip, (void)text;
  LogLine("Obsolete, sizeH and sizeW calculation missing");
}

void Engine::DrawTextObsoleteUnclipped(const Point2DFloat &pos, const TextDrawAttr &style, const char *text)
{
  DrawTextObsolete(pos, style, TextClipNothing, text);
}

namespace
{

// The formatted text of a variant, cut to Engine::MaxFormattedText characters.
struct FormattedText
{
  char _text[Engine::MaxFormattedText + 1];

  void Format(const char *format, va_list args) { std::vsnprintf(_text, sizeof _text, format, args); }
};

} // namespace

float Engine::GetTextWidthF(float size, Font *font, const char *format, ...)
{
  FormattedText text;
  va_list args;
  va_start(args, format);
  text.Format(format, args);
  va_end(args);
  return GetTextWidth(TextDrawAttr(size, font, PackedColor(0xFF000000)), text._text);
}

void Engine::DrawTextUnclippedF(const Point2DFloat &pos, float size, Font *font, PackedColor color,
                                const char *format, ...)
{
  FormattedText text;
  va_list args;
  va_start(args, format);
  text.Format(format, args);
  va_end(args);
  DrawTextUnclipped(pos, TextDrawAttr(size, font, color), text._text);
}

void Engine::DrawTextClippedF(const Point2DFloat &pos, float size, const Rect2DFloat &clip, Font *font,
                              PackedColor color, const char *format, ...)
{
  FormattedText text;
  va_list args;
  va_start(args, format);
  text.Format(format, args);
  va_end(args);
  DrawTextClipped(pos, clip, TextDrawAttr(size, font, color), text._text);
}

void Engine::DrawTextScreenClipF(const Point2DFloat &pos, float size, Font *font, PackedColor color,
                                 const char *format, ...)
{
  FormattedText text;
  va_list args;
  va_start(args, format);
  text.Format(format, args);
  va_end(args);
  DrawTextScreenClip(pos, TextDrawAttr(size, font, color), text._text);
}
