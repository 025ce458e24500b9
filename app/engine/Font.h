// Bitmap fonts: a family (Font) is a named list of sizes declared in CfgFontFamilies; a
// size (FontWithSize) is one .fxy glyph table with the texture pages that hold the glyph
// images. Families load on first use through the engine, which keeps every family it
// loaded. Main thread only.
//
// The .fxy file: an optional header (the magic "JQFo" and a 32-bit version up to 0x101;
// without the magic the file is read from byte 0 as version 0), then glyph records up to
// the end of the file, each of 16-bit little-endian numbers: code - 32, texture page, x, y,
// width, height, and from version 0x101 on the advance. Page n of a file N is the texture
// "N-nn.paa".
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "textures/Texture.h"

#include <cstdint>

class QIStream;

// The record of one character.
struct FontChar
{
  using RelocatableTag = void; // handles only

  Ref<Texture> _texture; // the page that holds the image
  uint16_t _x = 0;       // left edge in the texture, texels
  uint16_t _y = 0;       // top edge in the texture, texels
  uint8_t _width = 0;    // image width, texels
  uint8_t _height = 0;   // image height, texels
  uint8_t _advance = 0;  // horizontal advance in pixels at the file's size
};

// The records of one page of 128 character codes, from its first stored code on.
struct FontCharPage
{
  using RelocatableTag = void; // handles only

  int32_t _first = -1;         // first stored code within the page (0 to 127), -1 for none
  AutoArray<FontChar> _chars;  // codes _first, _first + 1, ...
};

// One size of a family: the glyphs of one .fxy file.
class FontWithSize : public RefCount
{
public:
  // The highest file version the reader knows.
  static constexpr uint32_t MaxVersion = 0x101;
  // The file version from which records carry an advance.
  static constexpr uint32_t AdvanceVersion = 0x100;

  FontWithSize() = default;

  // Reads "name.fxy" (name lower-cased) and loads its texture pages. A file that cannot be
  // read, or one of a newer version, leaves height 0 (see the .cpp for the log lines).
  void Load(const char *name);
  // Reads the glyphs from an open stream (Load's work after the open); name is for
  // messages and, when the size has none yet, becomes its name.
  void LoadFromStream(QIStream &in, const char *name);
  // The record of a code, or null when the file has none.
  const FontChar *GetChar(int32_t code) const;
  // The record of a code, created (zeroed) as needed; used while loading.
  FontChar &AddChar(int32_t code);
  // Whether all texture pages are ready for drawing (every page is asked, even after a
  // false).
  bool PreloadTextures();

  // The largest glyph height (the size in pixels).
  int32_t GetHeight() const { return _height; }
  // The largest glyph width minus 1 (0 for a file without glyphs).
  int32_t GetMaxWidth() const { return _maxWidth; }
  // The file name without extension, lower case.
  const RefString &GetName() const { return _name; }
  // The version read from the file (0 without a header).
  int32_t GetVersion() const { return _version; }
  // The texture pages, indexed by page number (unused numbers are null).
  int32_t NTextures() const { return _textures.Size(); }
  Texture *GetTexture(int32_t index) const { return _textures[index].GetRef(); }

private:
  AutoArray<FontCharPage> _pages;
  AutoArray<Ref<Texture>> _textures;
  int32_t _height = 0;
  int32_t _maxWidth = 0;
  RefString _name;
  int32_t _version = 0;
};

// A font family.
class Font : public RefCount
{
public:
  // The language of a family before its first request (English).
  static constexpr int32_t DefaultLanguage = 9;
  // The family language whose characters from 128 on are composite glyphs.
  static constexpr int32_t CompositeLanguage = 18;

  Font() = default;

  // Fills an empty family from CfgFontFamilies >> name: each file of its "fonts" array is
  // loaded, and those that yield no glyph are left out with "Fonts file %s not found";
  // "spaceWidth" and "spacing" are read when present.
  void Load(const char *name);
  // The size for a requested pixel size s: among the sizes at most 1.3 pixels larger or at
  // most 20 % smaller, the nearest (the earlier on a tie); null when none fits.
  FontWithSize *SelectSize(float s) const;
  // The size whose height squared is nearest to s squared (the earlier on a tie); null
  // only for a family without sizes.
  FontWithSize *SelectNearestSize(float s) const;
  // Drops every size (the engine that draws nothing does so before its texture bank goes).
  void ClearSizes() { _sizes.Clear(); }

  // The sizes, in the order of the family's "fonts" array.
  int32_t NSizes() const { return _sizes.Size(); }
  FontWithSize *GetSize(int32_t index) const { return _sizes[index].GetRef(); }
  // The family name, lower case.
  const RefString &GetName() const { return _name; }
  // The language of the family's first request.
  int32_t GetLanguage() const { return _language; }
  void SetLanguage(int32_t language) { _language = language; }
  // Width of a space and of a missing character, and extra advance after every character,
  // as multiples of the reference width.
  float GetSpaceWidth() const { return _spaceWidth; }
  float GetSpacing() const { return _spacing; }

private:
  AutoArray<Ref<FontWithSize>> _sizes;
  RefString _name;
  int32_t _language = DefaultLanguage;
  float _spaceWidth = 1.0f;
  float _spacing = 0.0f;
};
