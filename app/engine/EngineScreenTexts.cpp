// The engine's screen texts: short texts keyed by (identifier, tag) shown in the top left
// corner until they expire.
#include "app/engine/Engine.h"

#include "core/TimeFunctions.h"

#include <cstdarg>
#include <cstdio>

namespace
{

// Whether the tick now has reached or passed expiry (wrap-safe).
bool HasExpired(uint32_t now, uint32_t expiry) { return int32_t(now - expiry) >= 0; }

bool ScreenTextBefore(const Engine::ScreenText &a, const Engine::ScreenText &b)
{
  return a._identifier != b._identifier ? a._identifier < b._identifier : a._tag < b._tag;
}

} // namespace

int32_t Engine::SetScreenText(int32_t identifier, int32_t tag, int32_t duration, const char *text)
{
  // The list is drawn (and emptied of expired entries) only by a drawing engine. Dropping
  // what expired by the last frame here keeps it short on the server too; a drawing engine
  // removed those entries at that frame's drawing already.
  if (_lastFrameStart != 0)
  {
    for (int32_t i = _screenTexts.Size() - 1; i >= 0; i--)
    {
      if (HasExpired(_lastFrameStart, _screenTexts[i]._expiry))
        _screenTexts.Delete(i);
    }
  }
  if (identifier < 0)
    identifier = _nextScreenTextId++;
  uint32_t expiry = GetTickCountMs() + uint32_t(duration);
  RefString value = text && *text ? RefString(text) : RefString();
  int32_t index = FindScreenText(identifier, tag);
  if (index >= 0)
  {
    _screenTexts[index]._text = value;
    _screenTexts[index]._expiry = expiry;
    return identifier;
  }
  ScreenText entry;
  entry._identifier = identifier;
  entry._tag = tag;
  entry._expiry = expiry;
  entry._text = value;
  _screenTexts.Add(entry);
  return identifier;
}

int32_t Engine::AddScreenText(int32_t duration, const char *text) { return SetScreenText(-1, 0, duration, text); }

int32_t Engine::AddScreenTextF(int32_t duration, const char *format, ...)
{
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return AddScreenText(duration, text);
}

int32_t Engine::FindScreenText(int32_t identifier, int32_t tag) const
{
  for (int32_t i = 0; i < _screenTexts.Size(); i++)
  {
    if (_screenTexts[i]._identifier == identifier && _screenTexts[i]._tag == tag)
      return i;
  }
  return -1;
}

void Engine::RemoveScreenText(int32_t identifier)
{
  if (identifier < 0)
    return;
  for (int32_t i = 0; i < _screenTexts.Size(); i++)
  {
    if (_screenTexts[i]._identifier == identifier)
    {
      _screenTexts.Delete(i);
      return;
    }
  }
}

void Engine::DrawScreenTexts()
{
  TextDrawAttr attr(_textSize, _defaultFont.GetRef(), PackedColor(0xFFFFFFFF));
  // Insertion sort: the list is short and mostly in order already.
  for (int32_t i = 1; i < _screenTexts.Size(); i++)
  {
    for (int32_t j = i; j > 0 && ScreenTextBefore(_screenTexts[j], _screenTexts[j - 1]); j--)
    {
      ScreenText moved = _screenTexts[j];
      _screenTexts[j] = _screenTexts[j - 1];
      _screenTexts[j - 1] = moved;
    }
  }
  if (_screenTexts.Size() == 0)
    return;
  float widest = 0;
  for (const ScreenText &entry : _screenTexts)
  {
    float width = GetTextWidth(attr, entry._text.Text());
    widest = width > widest ? width : widest;
  }
  if (widest == 0)
    return;
  float w = float(UIAreaWidth());
  float h = float(UIAreaHeight());
  Rect2DFloat box, clip;
  PixelRectToScreen(box, Rect2DFloat{w / 32, h * 0.0025f, w * widest, _textSize * h * float(_screenTexts.Size())});
  PixelRectToScreen(clip, Rect2DClipNothing);
  Sprite2DParams params;
  for (PackedColor &corner : params._colors)
    corner = PackedColor(0xCC000000);
  params.Init();
  Draw2D(params, box, clip);

  float y = 0.0025f;
  for (int32_t i = 0; i < _screenTexts.Size();)
  {
    DrawShadowedText(Point2DFloat{1.0f / 32, y}, _textSize, _defaultFont.GetRef(), PackedColor(0xFFFFFFFF),
                     _screenTexts[i]._text.Text());
    if (HasExpired(_lastFrameStart, _screenTexts[i]._expiry))
      _screenTexts.Delete(i);
    else
      i++;
    y += _textSize;
  }
}

Point2DFloat Engine::ShadowOffset() const
{
  int32_t x = RoundToNearestEven(float(UIAreaWidth()) * 0.001f);
  int32_t y = RoundToNearestEven(float(UIAreaHeight()) * 0.001f);
  return Point2DFloat{float(x > 1 ? x : 1), float(y > 1 ? y : 1)};
}
