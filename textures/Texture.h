// Texture, the handle of one named texture of the engine's texture bank (or of one made
// over a texture source): its name and surface, its membership in the bank's cache of
// released textures, and the queries every concrete texture answers. MipInfo names a
// texture with the mipmap level a caller may use.
#pragma once

#include "core/Color.h"
#include "core/InternedString.h"
#include "core/Lists.h"
#include "core/RefCount.h"
#include "files/RequestableObject.h"

#include <climits>
#include <cstdint>

class AnimatedTexture;
class SurfaceInfo;

// A texture. While it is referenced it lives as usual; when its last reference goes, a
// named texture moves to the released-texture cache of the engine's bank (count 0) and an
// unnamed one is deleted. The link base is its place in the cache's age lists, with the bytes
// the cache counts for it and the cache frame of its release.
class Texture : public RequestableObject, public LinkBidirWithFrameStore
{
  friend class AbstractTextBank;

  AnimatedTexture *_animation = nullptr; // the series this texture is a frame of; not owned
  SurfaceInfo *_surface;                 // never null; not owned
  InternedString _name;                  // empty for a texture made over a source
  // Values of a drawing back end, set when the name is set; nothing here reads them.
  uint8_t _drawFlags[2] = {};
  float _drawDistances[2] = {};
  int32_t _drawCounters[3] = {};
  float _drawScale = 0;

public:
  // The size every texture reports to the released-texture cache, in bytes.
  static constexpr int32_t MemoryControlledSize = 76;

  // A texture without a name, with the default surface.
  Texture();
  ~Texture() override;

  // Gives a new texture its name, the surface found for it (the default surface for an
  // empty name) and the initial values of the drawing back end.
  void SetName(const InternedString &name);
  // The animated texture whose frame this is, or null.
  AnimatedTexture *GetAnimation() const { return _animation; }
  void SetAnimation(AnimatedTexture *animation) { _animation = animation; }
  // The name (file name or procedural description).
  const InternedString &GetName() const { return _name; }
  // The surface properties matched to the name.
  SurfaceInfo *GetSurface() const { return _surface; }
  // Whether the texture sits in the released-texture cache.
  bool IsCached() const { return IsStored(); }

  // A named texture goes to the cache of the engine's bank while that bank exists;
  // otherwise the texture is deleted.
  void OnLastRelease() override;

  // Tells the texture how it is used (fonts and 2D pictures pass 3, materials 2 and 3);
  // nothing by default.
  virtual void SetUsageType(int32_t kind) { (void)kind; }
  // Hints of the material code; the server's textures do nothing in them.
  virtual void LoadHeaders() {}
  virtual void MarkUsed() {}
  virtual void SetUVIndependent(int32_t independent) { (void)independent; }
  // Whether the headers are known; the server's textures always know them.
  virtual bool HeadersLoaded() { return true; }
  // Asks for every mip level (keep: remember that all are needed); true when the loaded
  // levels reach the needed ones, which they always do on the server.
  virtual bool RequestAllLevels(bool keep) { return (void)keep, true; }
  // Asks for the detail a texture-coordinate area needs (areaFactor <= 0: every level) and
  // answers whether it is ready, lowering readiness (may be null) to 0 when the headers are
  // not known.
  virtual bool PrepareForArea(float areaFactor, float texArea, int32_t stageFlag, float *readiness)
  {
    (void)texArea, (void)stageFlag;
    if (!HeadersLoaded())
    {
      if (readiness)
        *readiness = 0;
      return false;
    }
    return areaFactor > 0 || RequestAllLevels(false);
  }
  // Limits the mipmap levels a drawing back end keeps (the core line texture: 1, 1);
  // nothing by default.
  virtual void SetMipmapRange(int32_t first, int32_t last) { (void)first, (void)last; }
  // Whether the texture can be used for drawing now.
  virtual bool IsReady() { return true; }
  // The bytes the cache counts for the texture.
  virtual int32_t GetMemoryControlled() const { return MemoryControlledSize; }

  // Pixels, width and height of the top level (the level argument names a mipmap level).
  virtual int32_t GetPixelCount() = 0;
  virtual int32_t GetWidth(int32_t level = 0) = 0;
  virtual int32_t GetHeight(int32_t level = 0) = 0;
  // Values of a drawing back end, answered with constants by the server's texture.
  virtual int32_t GetValueA() = 0;
  virtual int32_t GetValueB() = 0;
  virtual int32_t GetValueC() = 0;
  // The upper bound of a drawable level (the server's texture answers 8).
  virtual int32_t GetValueD() = 0;
  virtual void SetValue(int32_t value) = 0;
  virtual Color GetColorValue() = 0;
  // Whether the texture file gave a maximum colour other than opaque white.
  virtual bool HasMaxColor() { return false; }
  // Writes the pixels of level, width x height in format, to memory; false when it cannot.
  virtual bool LoadLevelData(int32_t level, int32_t reserved1, int32_t reserved2, int32_t width, int32_t height,
                             int32_t format, void *memory)
  {
    (void)level, (void)reserved1, (void)reserved2, (void)width, (void)height, (void)format, (void)memory;
    return false;
  }
  // Asks for the file data of level to be read ahead; true when it is there.
  virtual bool RequestLevelData(int32_t level)
  {
    (void)level;
    return true;
  }
  // The average colour, each channel 0 to 1.
  virtual Color GetAverageColor() = 0;
  // The pixel format (PacFormat).
  virtual int32_t GetFormat() = 0;
  // Alpha-tested transparency, blended alpha, blended alpha that is mostly transparent.
  virtual bool IsTransparent() = 0;
  virtual bool IsAlpha() = 0;
  virtual bool IsAlphaLowAverage() = 0;
  // The source's reserved query (0 for every source).
  virtual int32_t GetSourceValue() { return 0; }
  // The source's clamp flags, read and set.
  virtual int32_t GetSourceUserData() = 0;
  virtual void SetSourceUserData(int32_t value) = 0;
  virtual bool GetBoolValue() = 0;
  // The source's texture kind and largest texture filter.
  virtual int32_t GetSourceType() = 0;
  virtual int32_t GetSourceKind() = 0;
};

// A texture with the mipmap level a caller may use.
struct MipInfo
{
  Ref<Texture> _texture;
  int32_t _level = 0;
};
