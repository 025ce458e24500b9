#include "app/engine/Font.h"

#include "app/engine/Engine.h"
#include "config/GameConfig.h"
#include "config/ParamArrayValue.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "files/QIFStreamB.h"
#include "files/QIStreamLittleEndian.h"
#include "script/LowerCaseName.h"
#include "textures/AbstractTextBank.h"

#include <cmath>
#include <cstdio>

namespace
{

// The usage kind that fonts and 2D pictures give their textures.
constexpr int32_t TextureUsageUI = 3;
// Texture names are formatted into a buffer of this many characters.
constexpr int32_t ShortTextSize = 256;
// The magic of a font file's header.
constexpr uint32_t FontMagic = 0x6F46514Au; // "JQFo"
// Codes per glyph page.
constexpr int32_t CodesPerPage = 128;

} // namespace

void FontWithSize::Load(const char *name)
{
  _name = LowerCaseString(RefString(name));
  char fileName[ShortTextSize];
  std::snprintf(fileName, sizeof(fileName), "%s.fxy", _name.Text());

  QIFStreamB in;
  in.AutoOpen(fileName);
  LoadFromStream(in, name);
}

void FontWithSize::LoadFromStream(QIStream &in, const char *name)
{
  if (_name.IsEmpty())
    _name = LowerCaseString(RefString(name));
  _version = 0;
  _height = 0;
  _maxWidth = 0;
  if (in.Fail() || in.GetDataSize() <= in.TellG())
  {
    ReportLine("Cannot load font %s", name);
    return;
  }

  uint32_t magic = 0;
  ReadUInt32LE(in, magic);
  if (magic == FontMagic)
  {
    uint32_t version = 0;
    ReadUInt32LE(in, version);
    if (version > MaxVersion)
    {
      // A newer file drops this size only: fonts load while the server runs, and one bad
      // data file must not end it.
      ReportLine("%s: Too new font (version %x)", name, version);
      return;
    }
    _version = int32_t(version);
  }
  else
    in.SeekG(0);

  const int32_t fields = uint32_t(_version) > AdvanceVersion ? 7 : 6;
  int32_t maxWidth = 0;
  while (in.TellG() < in.GetDataSize())
  {
    uint16_t values[7] = {};
    bool whole = true;
    for (int32_t i = 0; i < fields && whole; i++)
      whole = ReadUInt16LE(in, values[i]);
    if (!whole)
    {
      LogLine("%s: font record cut short at the end of the file, dropped", name);
      break;
    }
    int32_t code = int32_t(values[0]) + 32;
    int32_t page = values[1];
    int32_t width = values[4];
    int32_t height = values[5];
    int32_t advance = fields == 7 ? values[6] : width;

    FontChar &record = AddChar(code);
    if (_textures.Size() < page + 1)
      _textures.Resize(page + 1);
    if (_textures[page].IsNull())
    {
      char textureName[ShortTextSize];
      std::snprintf(textureName, sizeof(textureName), "%s-%02d.paa", _name.Text(), page);
      _textures[page] = LoadTexture(InternedString(textureName), false);
      if (_textures[page])
        _textures[page]->SetUsageType(TextureUsageUI);
    }
    record._texture = _textures[page];
    record._x = values[2];
    record._y = values[3];
    record._width = uint8_t(width);
    record._height = uint8_t(height);
    record._advance = uint8_t(advance);
    if (height > _height)
      _height = height;
    if (width - 1 > maxWidth)
      maxWidth = width - 1;
  }
  _maxWidth = maxWidth;

  // The space takes the width and advance of "o".
  const FontChar *o = GetChar('o');
  uint8_t spaceWidth = o ? o->_width : uint8_t(_maxWidth);
  uint8_t spaceAdvance = o ? o->_advance : uint8_t(_maxWidth);
  FontChar &space = AddChar(' ');
  space._width = spaceWidth;
  space._advance = spaceAdvance;
}

const FontChar *FontWithSize::GetChar(int32_t code) const
{
  if (code < 0)
    return nullptr;
  int32_t page = code / CodesPerPage;
  if (page >= _pages.Size())
    return nullptr;
  const FontCharPage &p = _pages[page];
  int32_t i = code % CodesPerPage - p._first;
  if (p._first < 0 || i < 0 || i >= p._chars.Size())
    return nullptr;
  return &p._chars[i];
}

FontChar &FontWithSize::AddChar(int32_t code)
{
  int32_t page = code / CodesPerPage;
  int32_t i = code % CodesPerPage;
  if (_pages.Size() < page + 1)
    _pages.Resize(page + 1);
  FontCharPage &p = _pages[page];
  if (p._first < 0)
  {
    p._first = i;
    p._chars.Resize(1);
    return p._chars[0];
  }
  if (i >= p._first)
  {
    if (p._chars.Size() < i - p._first + 1)
      p._chars.Resize(i - p._first + 1);
    return p._chars[i - p._first];
  }
  for (int32_t k = p._first - i; k > 0; k--)
    p._chars.Insert(0, FontChar());
  p._first = i;
  return p._chars[0];
}

bool FontWithSize::PreloadTextures()
{
  bool ready = true;
  AbstractTextBank *bank = GEngine ? GEngine->TextBank() : nullptr;
  for (Ref<Texture> &texture : _textures)
  {
    if (texture.IsNull())
      continue;
    texture->SetUsageType(TextureUsageUI);
    if (!texture->IsReady())
      ready = false;
    else if (bank && bank->UseMipmap(texture.GetRef(), 1, 0, 300)._level != 0)
      ready = false;
  }
  return ready;
}

void Font::Load(const char *name)
{
  _name = RefString(name);
  ParamEntryHandle family = GetGameConfig() >> "CfgFontFamilies" >> name;
  ParamEntryHandle fonts = family >> "fonts";
  int32_t count = fonts->GetSize();
  _sizes.Clear();
  _sizes.Realloc(count);
  for (int32_t i = 0; i < count; i++)
  {
    RefString text = (*fonts)[i].GetValue();
    const char *path = text.Text();
    if (path[0] == '\\')
      path++;
    Ref<FontWithSize> size(new FontWithSize());
    size->Load(path);
    if (size->GetHeight() < 1)
    {
      ReportLine("Fonts file %s not found", text.Text());
      continue;
    }
    _sizes.Add(size);
  }
  if (ParamEntryHandle entry = family->FindEntry("spaceWidth"))
    _spaceWidth = entry->GetFloat();
  if (ParamEntryHandle entry = family->FindEntry("spacing"))
    _spacing = entry->GetFloat();
}

FontWithSize *Font::SelectSize(float s) const
{
  FontWithSize *best = nullptr;
  float bestDistance = 0;
  for (const Ref<FontWithSize> &size : _sizes)
  {
    float d = s - float(size->GetHeight());
    if (d < -1.3f || d > 0.2f * s)
      continue;
    if (!best || std::fabs(d) < bestDistance)
    {
      best = size.GetRef();
      bestDistance = std::fabs(d);
    }
  }
  return best;
}

FontWithSize *Font::SelectNearestSize(float s) const
{
  FontWithSize *best = nullptr;
  float bestDistance = 0;
  for (const Ref<FontWithSize> &size : _sizes)
  {
    float h = float(size->GetHeight());
    float d = std::fabs(s * s - h * h);
    if (!best || d < bestDistance)
    {
      best = size.GetRef();
      bestDistance = d;
    }
  }
  return best;
}
