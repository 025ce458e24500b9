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
// The TextureKind of a suffix ("_co." and so on, the dot included) that begins inside the
// file part starting at filePart.
int32_t ClassifyTextureSuffix(const char *suffix, const char *filePart);
