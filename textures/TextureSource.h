// Texture sources: the object that knows one texture's pixel format and mipmap chain and
// produces the pixels of a level on request (ITextureSource), the factory that makes one
// from a texture name (ITextureSourceFactory), the choice of factory by name, and the
// texture kind that a file name's suffix gives.
#pragma once

#include "core/MemFunctions.h"
#include "textures/MipmapLevel.h"

#include <cstddef>
#include <cstdint>

class RequestableObject;
class RequestContext;

// What a texture is used for; taken from the file name's suffix (ClassifyTextureName).
enum TextureKind : int32_t
{
  TextureKindColor = 0,
  TextureKindSky = 1,
  TextureKindDetail = 2,
  TextureKindNormal = 3,
  TextureKindLighting = 4,
  TextureKindRandom = 5,
  TextureKindTreeCrown = 6,
  TextureKindMacro = 7,
  TextureKindAmbientShadow = 8,
  TextureKindSpecular = 9,
  TextureKindDither = 10,
  TextureKindDetailSpecular = 11,
  TextureKindMask = 12,
  TextureKindNotGiven = 13,
};

// The largest texture filter value (the anisotropic 16 filter), which file sources answer.
constexpr int32_t TextureFilterMax = 7;

// One texture's pixel data. Sources are not counted: their creator owns and deletes them.
class ITextureSource
{
public:
  virtual ~ITextureSource() = default;

  // Fills up to maxLevels records of levels and fixes the level count; true on success.
  virtual bool Init(MipmapLevel *levels, int32_t maxLevels) = 0;
  // The number of levels Init found.
  virtual int32_t GetMipmapCount() const = 0;
  // The pixel format (PacFormat).
  virtual int32_t GetFormat() const = 0;
  // The TextureKind.
  virtual int32_t GetTextureKind() const = 0;
  // The largest texture filter the texture may use.
  virtual int32_t GetMaxFilter() const = 0;
  // Blended alpha.
  virtual bool IsAlpha() const = 0;
  // Blended alpha that is mostly transparent.
  virtual bool IsAlphaNonOpaque() const = 0;
  // On/off (alpha-tested) transparency.
  virtual bool IsTransparent() const = 0;
  virtual bool IsValid() const = 0;
  // Writes the pixels of level (described by its record, whose destination format and
  // pitch the caller set) to memory; true on success.
  virtual bool GetMipmapData(void *memory, const MipmapLevel &mip, int32_t level) const = 0;
  // Asks for the data of the levels first..last to be read ahead; true when it is there now.
  virtual bool RequestMipmapData(const MipmapLevel *levels, int32_t first, int32_t last, int32_t priority) const = 0;
  // The average and the per-channel maximum colour, packed ARGB.
  virtual uint32_t GetAverageColor() const = 0;
  virtual uint32_t GetMaxColor() const = 0;
  // The detail limit for the texture kind, from the given limit.
  virtual float GetKindLimit(float limit) const = 0;
  // Told that the texture's format has an alpha channel (AI88, ARGB4444, ARGB8888).
  virtual void AssumeAlpha() = 0;
  // False in every source.
  virtual bool ReservedQuery() const = 0;
  // Nothing in every source.
  virtual void ReservedNotify() = 0;
  // Texture-address clamping: 3 clamped in both directions, 0 wrapped in both.
  virtual int32_t GetClampFlags() const = 0;
  virtual void SetClampFlags(int32_t flags) = 0;

  static void *operator new(size_t size) { return MemAllocChecked(size); }
  static void operator delete(void *mem) { GMemFunctions->Delete(mem); }
};

// The base of the procedural sources: a size, a format and a mipmap chain that halves the
// size from level to level. Init writes the chain; the pixels are each class's own.
class TextureSourceSimple : public ITextureSource
{
public:
  // A source of width x height pixels in format with up to mipmapCount levels.
  TextureSourceSimple(int32_t width, int32_t height, int32_t mipmapCount, int32_t format)
    : _mipmapCount(mipmapCount), _width(width), _height(height), _format(format)
  {
  }

  // Writes the records of the chain (see the .cpp) and stores their count; true.
  bool Init(MipmapLevel *levels, int32_t maxLevels) override;
  int32_t GetMipmapCount() const override { return _mipmapCount; }
  int32_t GetFormat() const override { return _format; }
  bool IsTransparent() const override { return false; }
  bool IsValid() const override { return true; }
  // Nothing is read: the pixels are computed on request.
  bool RequestMipmapData(const MipmapLevel *, int32_t, int32_t, int32_t) const override { return true; }
  uint32_t GetMaxColor() const override { return 0xFFFFFFFFu; }
  // The largest float, whatever the limit.
  float GetKindLimit(float limit) const override;
  void AssumeAlpha() override {}
  bool ReservedQuery() const override { return false; }
  void ReservedNotify() override {}
  // Clamp flags are fixed per class: setting them does nothing.
  void SetClampFlags(int32_t flags) override { (void)flags; }

  int32_t GetWidth() const { return _width; }
  int32_t GetHeight() const { return _height; }

protected:
  int32_t _mipmapCount; // the wanted count until Init, the real count after it
  int32_t _width;
  int32_t _height;
  int32_t _format;      // PacFormat
};

// Writes the mipmap chain of a width x height source in format: level i is the size shifted
// right by i, with pitch 0, both formats the source's and file offset -1; the chain ends
// after a level with a side of 1 or less, after a DXT level with a side below 5, or at
// mipmapCount or maxLevels levels. Answers the number of records written.
int32_t WriteSimpleMipmapChain(MipmapLevel *levels, int32_t maxLevels, int32_t width, int32_t height,
                               int32_t mipmapCount, int32_t format);

// Makes the sources of one family of texture names. Each factory exists once.
class ITextureSourceFactory
{
public:
  virtual ~ITextureSourceFactory() = default;

  // Whether a source can be made for the name.
  virtual bool CanOpen(const char *name) = 0;
  // Asks for the head of the texture to be read ahead; the handler (owner, context) is
  // told when it is there. True when nothing has to be waited for.
  virtual bool PreloadHeader(const char *name, RequestableObject *owner, RequestContext *context) = 0;
  // A new source for the name with up to maxLevels records filled, owned by the caller;
  // null when it cannot be made.
  virtual ITextureSource *Create(const char *name, MipmapLevel *levels, int32_t maxLevels) = 0;
  // The TextureKind of the name.
  virtual int32_t GetTextureKind(const char *name) = 0;
  // The largest texture filter of the name.
  virtual int32_t GetMaxFilter(const char *name) = 0;
};

// The factory for a texture name: "#..." is procedural, ".paa" and ".pac" (any case) are
// files; any other extension is reported ("Unrecognized texture type '%s': '%s'") and
// gives null, as does a null name.
ITextureSourceFactory *SelectTextureSourceFactory(const char *name);

// The file part of a name: what follows its last backslash; without one, a name whose
// second character is ':' loses its first two characters.
const char *TextureFilePart(const char *name);
// The TextureKind of a file name, from the suffix before its extension.
int32_t ClassifyTextureName(const char *name);
// Whether text begins with "http:", "https:", "ftp:" or "gopher:" (case-sensitive).
bool IsInternetAddress(const char *text);
// The TextureKind of a suffix ("_co." and so on, the dot included) that begins inside the
// file part starting at filePart.
int32_t ClassifyTextureSuffix(const char *suffix, const char *filePart);
