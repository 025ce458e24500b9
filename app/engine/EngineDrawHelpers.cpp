// The engine's composite 2D drawing helpers: quads through the 2D polygon operation,
// mirrored frames, thick lines, texts as glyph quads, rectangle outlines and 3D arrows.
#include "app/engine/Engine.h"

#include "app/engine/EngineCodePoints.h"
#include "textures/AbstractTextBank.h"
#include "textures/EngineTextures.h"
#include "textures/TexMaterial.h"

#include <cmath>

namespace
{

// The texel size of mirrored frames is kept as at this screen size.
constexpr float FrameReferenceWidth = 1600.0f;
constexpr float FrameReferenceHeight = 1200.0f;

// Sets the corners of params to the texture rectangle (u0, v0)-(u1, v1).
void SetCornerUV(Sprite2DParamsCorners &params, float u0, float v0, float u1, float v1)
{
  params._u[Draw2DTopLeft] = u0;
  params._v[Draw2DTopLeft] = v0;
  params._u[Draw2DTopRight] = u1;
  params._v[Draw2DTopRight] = v0;
  params._u[Draw2DBottomLeft] = u0;
  params._v[Draw2DBottomLeft] = v1;
  params._u[Draw2DBottomRight] = u1;
  params._v[Draw2DBottomRight] = v1;
}

// A quarter of a mirrored frame: where it is drawn, and the texture coordinates at its left,
// top, right and bottom edges.
struct FrameQuarter
{
  Rect2DFloat _rect;
  float _u0, _v0, _u1, _v1;
};

// The quarters of a mirrored frame over rect, each showing the texture from the frame's
// corner to its middle, for a texture of w x h texels as drawn (0 without a texture): the
// texel size stays as at the reference screen size.
void MirroredFrameQuarters(const Rect2DFloat &rect, float w, float h, FrameQuarter (&quarters)[4])
{
  float su = w > 0 ? FrameReferenceWidth / w : 1.0f;
  float sv = h > 0 ? FrameReferenceHeight / h : 1.0f;
  float hw = rect.w / 2;
  float hh = rect.h / 2;
  float uMax = su * hw;
  float vMax = sv * hh;
  quarters[0] = {Rect2DFloat{rect.x, rect.y, hw, hh}, 0, 0, uMax, vMax};
  quarters[1] = {Rect2DFloat{rect.x + hw, rect.y, hw, hh}, uMax, 0, 0, vMax};
  quarters[2] = {Rect2DFloat{rect.x, rect.y + hh, hw, hh}, 0, vMax, uMax, 0};
  quarters[3] = {Rect2DFloat{rect.x + hw, rect.y + hh, hw, hh}, uMax, vMax, 0, 0};
}

// The texture size at level 0, or 1 x 1 without a texture (or for an empty one).
void TextureSize(Texture *texture, float &tw, float &th)
{
  tw = texture ? float(texture->GetWidth(0)) : 1.0f;
  th = texture ? float(texture->GetHeight(0)) : 1.0f;
  tw = tw > 0 ? tw : 1.0f;
  th = th > 0 ? th : 1.0f;
}

// The metrics of a text drawn as glyph quads: the size, the scales from glyph pixels to UI
// fractions, and the space advance and letter spacing in UI fractions.
struct GlyphLayout
{
  FontWithSize *_size = nullptr;
  float _space = 0;
  float _spacing = 0;
};

GlyphLayout LayoutGlyphs(const Font &font, FontWithSize *size, const TextDrawAttr &attr, bool snap, float sx)
{
  GlyphLayout layout;
  layout._size = size;
  const FontChar *o = size->GetChar('o');
  float reference = (attr._fixedWidth || !o) ? float(size->GetMaxWidth()) : float(o->_width);
  layout._space = reference * font.GetSpaceWidth();
  layout._spacing = reference * font.GetSpacing();
  if (snap)
  {
    layout._space = float(RoundToNearestEven(layout._space));
    layout._spacing = float(RoundToNearestEven(layout._spacing));
  }
  layout._space *= sx;
  layout._spacing *= sx;
  return layout;
}

// Walks the codes along a line from pen: calls draw(glyph, pen) for each glyph drawn and
// moves the pen on by its advance (glyph pixels times scale) and the layout's spacing; a
// space, a code without a glyph, and a code above 127 of a composite font only move it.
template <class Draw>
void WalkGlyphs(const Font &font, const FontWithSize &size, const TextDrawAttr &attr,
                const GlyphLayout &layout, const CodePointBuffer &codes, float pen, float scale, Draw draw)
{
  for (int32_t i = 0; i < codes.Size(); i++)
  {
    int32_t code = int32_t(codes[i]);
    if (font.GetLanguage() == Font::CompositeLanguage && code >= 128)
    {
      pen += layout._spacing;
      continue;
    }
    const FontChar *glyph = size.GetChar(code);
    if (!glyph || code == 32 || code == 160)
    {
      pen += layout._space + layout._spacing;
      continue;
    }
    draw(*glyph, pen);
    pen += float(attr._fixedWidth ? size.GetMaxWidth() : glyph->_advance) * scale + layout._spacing;
  }
}

} // namespace

void Engine::DrawQuad(const DrawParameters *context, const Sprite2DParamsCorners &params, const Rect2DFloat &rect,
                      const Rect2DFloat &clip, bool last)
{
  const Draw2DCorner order[4] = {Draw2DTopLeft, Draw2DTopRight, Draw2DBottomRight, Draw2DBottomLeft};
  const float xs[4] = {rect.x, rect.x + rect.w, rect.x + rect.w, rect.x};
  const float ys[4] = {rect.y, rect.y, rect.y + rect.h, rect.y + rect.h};
  Vertex2DPoly v[4];
  for (int32_t i = 0; i < 4; i++)
  {
    v[i].x = xs[i];
    v[i].y = ys[i];
    v[i].u = params._u[order[i]];
    v[i].v = params._v[order[i]];
    v[i].color = params._colors[order[i]];
  }
  Draw2DPoly(context, params._mip, v, 4, clip, params._flags, GetDefault2DMaterial(), last);
}

void Engine::DrawMirroredFrame(Texture *texture, PackedColor color, const Rect2DFloat &rect, const Rect2DFloat &clip)
{
  Sprite2DParams params;
  if (AbstractTextBank *bank = TextBank())
    params._mip = bank->UseMipmap(texture, 0, 0, 100);
  // The texture's texels as drawn on the UI area.
  float w = texture ? float(UIAreaWidth()) * float(texture->GetWidth(0)) : 0.0f;
  float h = texture ? float(UIAreaHeight()) * float(texture->GetHeight(0)) : 0.0f;
  FrameQuarter quarters[4];
  MirroredFrameQuarters(rect, w, h, quarters);
  for (PackedColor &corner : params._colors)
    corner = color;
  params._flags = Draw2DDefaultFlags;
  for (const FrameQuarter &q : quarters)
  {
    params._uLeft = q._u0;
    params._vTop = q._v0;
    params._uRight = q._u1;
    params._vBottom = q._v1;
    Draw2DUI(params, q._rect, clip);
  }
}

void Engine::DrawMirroredFrameScreen(const DrawParameters *context, Texture *texture, PackedColor color,
                                     const Rect2DFloat &rect, const Rect2DFloat &clip, bool last)
{
  Sprite2DParamsCorners params;
  if (AbstractTextBank *bank = TextBank())
    params._mip = bank->UseMipmap(texture, 0, 0, 100);
  float w = texture ? float(texture->GetWidth(0)) : 0.0f;
  float h = texture ? float(texture->GetHeight(0)) : 0.0f;
  FrameQuarter quarters[4];
  MirroredFrameQuarters(rect, w, h, quarters);
  for (PackedColor &corner : params._colors)
    corner = color;
  params._flags = Draw2DDefaultFlags;
  for (int32_t i = 0; i < 4; i++)
  {
    const FrameQuarter &q = quarters[i];
    SetCornerUV(params, q._u0, q._v0, q._u1, q._v1);
    DrawQuad(context, params, q._rect, clip, last && i == 3);
  }
}

void Engine::DrawMirroredFrameFromScreen(Texture *texture, PackedColor color, const Rect2DFloat &rect,
                                         const Rect2DFloat &clip)
{
  Rect2DFloat pixelRect, pixelClip;
  ScreenRectToPixel(pixelRect, rect);
  ScreenRectToPixel(pixelClip, clip);
  DrawMirroredFrame(texture, color, pixelRect, pixelClip);
}

void Engine::DrawThickLine(const DrawParameters *context, const Line2DFloat &line, PackedColor c0, PackedColor c1,
                           const Rect2DFloat &clip, float width, uint32_t flags, TexMaterial *material, bool last)
{
  Line2DInfo info{line, c0, c1};
  DrawThickLines(context, &info, 1, clip, width, flags, material, last);
}

void Engine::DrawThickLines(const DrawParameters *context, const Line2DInfo *lines, int32_t count,
                            const Rect2DFloat &clip, float width, uint32_t flags, TexMaterial *material, bool last)
{
  if (count <= 0)
    return;
  float areaWidth = float(UIAreaWidth());
  float d = width > 0 ? (areaWidth > 0 ? width / areaWidth : width) : -width;
  MipInfo mip;
  if (AbstractTextBank *bank = TextBank())
    mip = bank->UseMipmap(GetEngineTexture(EngineTextureThickLine), 1, 1, 100);
  TexMaterial *used = material ? material : GetDefault2DMaterial();
  for (int32_t i = 0; i < count; i++)
  {
    const Line2DFloat &l = lines[i]._line;
    float dx = l.x1 - l.x0;
    float dy = l.y1 - l.y0;
    float length2 = dx * dx + dy * dy;
    float ox = d;
    float oy = -d;
    if (length2 > 0)
    {
      float k = 1.0f / std::sqrt(length2);
      ox = k * dy * d;
      oy = -k * dx * d;
    }
    Vertex2DPoly v[4];
    v[0].x = l.x0 - ox, v[0].y = l.y0 - oy, v[0].u = 0, v[0].v = 0, v[0].color = lines[i]._colorStart;
    v[1].x = l.x0 + ox, v[1].y = l.y0 + oy, v[1].u = 0, v[1].v = 1, v[1].color = lines[i]._colorStart;
    v[2].x = l.x1 + ox, v[2].y = l.y1 + oy, v[2].u = 1, v[2].v = 1, v[2].color = lines[i]._colorEnd;
    v[3].x = l.x1 - ox, v[3].y = l.y1 - oy, v[3].u = 1, v[3].v = 0, v[3].color = lines[i]._colorEnd;
    Draw2DPoly(context, mip, v, 4, clip, flags | Draw2DThickLineFlags, used, last && i == count - 1);
  }
}

void Engine::DrawGlyphQuad(const DrawParameters *context, const FontChar &glyph, const Point2DFloat (&corners)[4],
                           const TextDrawAttr &attr, TexMaterial *material, const Rect2DFloat &clip, bool last)
{
  AbstractTextBank *bank = TextBank();
  MipInfo mip = bank ? bank->UseMipmap(glyph._texture.GetRef(), 0, 0, 100) : MipInfo{Ref<Texture>(), -1};
  if (mip._level < 0)
    return;
  float tw, th;
  TextureSize(mip._texture.GetRef(), tw, th);
  float u0 = glyph._x / tw, v0 = glyph._y / th;
  float u1 = (glyph._x + glyph._width) / tw, v1 = (glyph._y + glyph._height) / th;
  const float us[4] = {u0, u1, u1, u0};
  const float vs[4] = {v0, v0, v1, v1};
  // The quad comes in UI fractions and is handed on in screen pixels.
  Vertex2DPoly v[4];
  for (int32_t k = 0; k < 4; k++)
  {
    Point2DFloat screen;
    RelativePointToScreen(screen, corners[k]);
    v[k].x = screen.x, v[k].y = screen.y, v[k].u = us[k], v[k].v = vs[k], v[k].color = attr._color;
  }
  Draw2DPoly(context, mip, v, 4, clip, attr._extraFlags | Draw2DGlyphFlags, material, last);
}

void Engine::DrawTextQuads(const DrawParameters *context, const Point2DFloat &pos, const TextDrawAttr &attr,
                           const char *text, const Rect2DFloat &clip, bool last)
{
  const Font *font = attr._font.GetRef();
  if (!text || !*text || !font || font->NSizes() == 0)
    return;
  CodePointBuffer codes;
  ToCodePoints(text, codes);
  bool snap;
  float scaleV, scaleH;
  FontWithSize *size = SelectFontSize(attr, text, snap, scaleV, scaleH);
  float sx, sy;
  if (snap)
  {
    int32_t areaWidth = UIAreaWidth();
    sx = areaWidth > 0 ? 1.0f / float(areaWidth) : 0.0f;
    sy = sx * 1.3333334f;
  }
  else
  {
    sy = size->GetHeight() > 0 ? attr._size / float(size->GetHeight()) : 0.0f;
    sx = sy * 0.75f;
  }
  GlyphLayout layout = LayoutGlyphs(*font, size, attr, snap, sx);
  TexMaterial *material = attr._material ? attr._material.GetRef() : GetDefault2DMaterial();
  auto draw = [&](const FontChar &glyph, float penX)
  {
    // The quad in UI fractions.
    const Point2DFloat corners[4] = {{penX, pos.y},
                                     {penX + glyph._width * sx, pos.y},
                                     {penX + glyph._width * sx, pos.y + glyph._height * sy},
                                     {penX, pos.y + glyph._height * sy}};
    DrawGlyphQuad(context, glyph, corners, attr, material, clip, last);
  };
  WalkGlyphs(*font, *size, attr, layout, codes, pos.x, sx, draw);
}

void Engine::DrawTextDirected(const DrawParameters *context, const Point2DFloat &pos, const Point2DFloat &xAxis,
                              const Point2DFloat &yAxis, const TextDrawAttr &attr, const char *text,
                              const Rect2DFloat &clip, bool last)
{
  const Font *font = attr._font.GetRef();
  if (!text || !*text || !font || font->NSizes() == 0)
    return;
  FontWithSize *size = font->SelectNearestSize(48.0f);
  if (size->GetHeight() <= 0)
    return;
  CodePointBuffer codes;
  ToCodePoints(text, codes);
  float m = 1.0f / float(size->GetHeight());
  Point2DFloat ux{xAxis.x * m, xAxis.y * m}; // one glyph pixel along the line
  Point2DFloat uy{yAxis.x * m, yAxis.y * m}; // one glyph pixel up the glyph
  GlyphLayout layout = LayoutGlyphs(*font, size, attr, false, 1.0f);
  TexMaterial *material = attr._material ? attr._material.GetRef() : GetDefault2DMaterial();
  auto draw = [&](const FontChar &glyph, float pen) // pen: glyph pixels along the line
  {
    float gw = glyph._width;
    float gh = glyph._height;
    Point2DFloat origin{pos.x + ux.x * pen, pos.y + ux.y * pen};
    const Point2DFloat corners[4] = {origin,
                                     {origin.x + ux.x * gw, origin.y + ux.y * gw},
                                     {origin.x + ux.x * gw + uy.x * gh, origin.y + ux.y * gw + uy.y * gh},
                                     {origin.x + uy.x * gh, origin.y + uy.y * gh}};
    DrawGlyphQuad(context, glyph, corners, attr, material, clip, last);
  };
  WalkGlyphs(*font, *size, attr, layout, codes, 0.0f, 1.0f, draw);
}

void Engine::DrawRectOutline(PackedColor color, const Rect2DFloat &rect)
{
  float x1 = rect.x + rect.w;
  float y1 = rect.y + rect.h;
  DrawLineUI(Line2DFloat{rect.x, rect.y, x1, rect.y}, color, color, Rect2DClipNothing);
  DrawLineUI(Line2DFloat{x1, rect.y, x1, y1}, color, color, Rect2DClipNothing);
  DrawLineUI(Line2DFloat{x1, y1, rect.x, y1}, color, color, Rect2DClipNothing);
  DrawLineUI(Line2DFloat{rect.x, y1, rect.x, rect.y}, color, color, Rect2DClipNothing);
}

void Engine::DrawRectOutlineFromScreen(PackedColor color, const Rect2DFloat &rect)
{
  Rect2DFloat pixels;
  ScreenRectToPixel(pixels, rect);
  DrawRectOutline(color, pixels);
}

namespace
{

// The four strokes of an arrow whose head lies across side.
void DrawArrowStrokes(const Vector3P &from, const Vector3P &to, const Vector3P &dir, const Vector3P &side,
                      PackedColor color, float size)
{
  if (!GEngine)
    return;
  Vector3P back = to - dir * (0.3f * size);
  Vector3P head1 = back - side * (0.2f * size);
  Vector3P head2 = back + side * (0.2f * size);
  GEngine->DrawObjectLine(from, to, color);
  GEngine->DrawObjectLine(to, head1, color);
  GEngine->DrawObjectLine(to, head2, color);
  GEngine->DrawObjectLine(head1, head2, color);
}

const Vector3P ArrowUp(0, 1, 0);

} // namespace

void DrawArrow3D(const DrawParameters *context, const Vector3P &from, const Vector3P &to, PackedColor color,
                 float value, float size)
{
  (void)context, (void)value;
  Vector3P dir = (to - from).Normalized();
  Vector3P side = dir.CrossProduct(ArrowUp).Normalized();
  DrawArrowStrokes(from, to, dir, side, color, size);
}

void DrawArrow3DUpright(const DrawParameters *context, const Vector3P &from, const Vector3P &to, PackedColor color,
                        float value, float size)
{
  (void)context, (void)value;
  Vector3P dir = (to - from).Normalized();
  Vector3P side = dir.CrossProduct(ArrowUp).Normalized().CrossProduct(dir).Normalized();
  DrawArrowStrokes(from, to, dir, side, color, size);
}
