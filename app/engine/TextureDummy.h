// The texture of the engine that draws nothing: it holds no image data, opens its file only
// to read the header (size, mipmap levels, format, colours, flags) when a query first needs
// it, and copies level data only when a caller asks for a level. A texture whose file could
// not be opened is opened again only after the set of open banks has changed.
#pragma once

#include "textures/MipmapLevel.h"
#include "textures/Texture.h"

#include <cstdint>

class ITextureSource;

class TextureDummy : public Texture
{
public:
  // Mipmap level records a dummy texture keeps.
  static constexpr int32_t MaxLevels = 10;

  // An unopened texture without a source.
  TextureDummy();
  // Deletes the source.
  ~TextureDummy() override;

  // Takes over the source (the current one is deleted) and has it fill the texture's level
  // records at once.
  void SetSource(ITextureSource *source);
  // Opens the texture's file or procedural source unless the texture is open (see the .cpp).
  void OpenSource();
  // Reads format and level sizes from the source; counts the levels above 1 x 1.
  void InitFromSource();
  // Whether the header was read, the usable level count and a level record.
  bool IsOpened() const { return _opened; }
  int32_t GetLevelCount() const { return _levels; }
  const MipmapLevel &GetMipmap(int32_t level) const { return _mipmaps[level]; }
  // The source, or null.
  ITextureSource *GetSource() const { return _source; }

  // Leaves the bank's list of live textures, then goes to the bank's cache or is deleted.
  void OnLastRelease() override;

  // RequestableObject: completion calls may run on any thread; none is expected.
  int32_t RequestContextIndex() override { return -1; }
  void RequestDone(RequestContext *context, int32_t notDone) override { (void)context, (void)notDone; }

  int32_t GetPixelCount() override;
  int32_t GetWidth(int32_t level = 0) override;
  int32_t GetHeight(int32_t level = 0) override;
  int32_t GetValueA() override { return 0; }
  int32_t GetValueB() override { return 0; }
  int32_t GetValueC() override { return 0; }
  int32_t GetValueD() override { return 8; }
  void SetValue(int32_t value) override { (void)value; }
  Color GetColorValue() override { return HBlack; }
  bool HasMaxColor() override;
  // Decodes level in format into memory (width x height pixels, rows without gaps) through
  // the source; false without a source, for a level the source did not describe or whose
  // size is not width x height, or when the source fails (memory is then zero-filled).
  bool LoadLevelData(int32_t level, int32_t reserved1, int32_t reserved2, int32_t width, int32_t height,
                     int32_t format, void *memory) override;
  // The source's read-ahead of the level's file data; false without a source (does not open).
  bool RequestLevelData(int32_t level) override;
  Color GetAverageColor() override;
  int32_t GetFormat() override;
  bool IsTransparent() override;
  bool IsAlpha() override;
  bool IsAlphaLowAverage() override;
  int32_t GetSourceValue() override;
  int32_t GetSourceUserData() override;
  void SetSourceUserData(int32_t value) override;
  bool GetBoolValue() override { return true; }
  int32_t GetSourceType() override;
  int32_t GetSourceKind() override;

private:
  ITextureSource *_source = nullptr; // owned
  bool _opened = false;
  bool _openFailed = false;          // the last open found no source
  uint32_t _failedBankGeneration = 0; // the bank-set generation of that failure
  int32_t _width = 0;
  int32_t _height = 0;
  int32_t _levels = 0;
  MipmapLevel _mipmaps[MaxLevels];
};
