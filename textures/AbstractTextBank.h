// The texture bank: one texture per name, shared, and a cache of released named textures
// (three age lists: released this cache frame, the last one, and earlier) that gives memory
// back when the free-on-demand balancing asks, oldest first. The engine owns one concrete
// bank; LoadTexture reaches it. Main thread only.
#pragma once

#include "core/Lists.h"
#include "core/MemoryFreeOnDemand.h"
#include "textures/AnimatedTexture.h"
#include "textures/SurfaceInfo.h"
#include "textures/Texture.h"

#include <cstdint>

class ITextureSource;
class QFBank;

// The releasable-memory side of the bank's cache: the six operations the memory
// interface is answered with.
class MHInstanceTexCache : public MemoryFreeOnDemandHelper
{
public:
  // Frees the oldest cached texture; its bytes, 0 when the cache is empty.
  virtual uint32_t CacheFreeOneItem() = 0;
  virtual float CachePriority() = 0;
  virtual RefString CacheDebugName() = 0;
  // Bytes of all cached textures.
  virtual uint32_t CacheMemoryControlled() = 0;
  // Bytes of the textures released in this or the previous cache frame.
  virtual uint32_t CacheBytesUsedRecently() = 0;
  // Ages the lists by one cache frame.
  virtual void CacheStartFrame() = 0;

  uint32_t FreeOneItem() override { return CacheFreeOneItem(); }
  float Priority() override { return CachePriority(); }
  RefString GetDebugName() override { return CacheDebugName(); }
  uint32_t MemoryControlled() override { return CacheMemoryControlled(); }
  uint32_t BytesUsedRecently() override { return CacheBytesUsedRecently(); }
  void StartFrame() override { CacheStartFrame(); }
};

// The abstract bank. A concrete bank keeps its list of live textures; a texture in the
// cache is never in that list.
class AbstractTextBank : public MHInstanceTexCache
{
public:
  // Age lists of the cache.
  static constexpr int32_t CacheAges = 3;

  // An empty bank, registered with the free-on-demand balancing.
  AbstractTextBank();
  // Clears the cache, releases the surfaces, empties the age lists, releases the animated
  // textures that are left and leaves the balancing.
  ~AbstractTextBank() override;
  AbstractTextBank(const AbstractTextBank &) = delete;
  AbstractTextBank &operator=(const AbstractTextBank &) = delete;

  // A new, unnamed texture over the source, which the texture owns from then on.
  virtual Ref<Texture> CreateTexture(ITextureSource *source) = 0;
  // Nothing is required of a bank here.
  virtual void PrepareTexture(Texture *texture) { (void)texture; }
  // The shared texture of the name: a live one, one taken from the cache, or a new one
  // named by Texture::SetName. The flag may be ignored.
  virtual Ref<Texture> Load(const InternedString &name, bool flag) = 0;
  // The texture with the level now usable, given the level asked for.
  virtual MipInfo UseMipmap(Texture *texture, int32_t level, int32_t topLevel, int32_t priority) = 0;
  // The texture with its best loaded level.
  virtual MipInfo GetLoadedMipmap(Texture *texture) = 0;
  // Told that a bank of files is released.
  virtual void OnBankReleased(QFBank *bank) { (void)bank; }
  // Drops what the bank may drop (the engine's texture flush).
  virtual void Flush(bool all, bool textures) { (void)all, (void)textures; }
  // The per-frame step; nothing by default.
  virtual void FrameStep() {}
  // Asks for the texture to be made ready ahead of its use (the config's preload lists);
  // nothing by default.
  virtual void Preload(Texture *texture) { (void)texture; }
  // Takes the texture out of the concrete bank's list of live textures (its last
  // reference went); nothing by default.
  virtual void ForgetTexture(Texture *texture) { (void)texture; }

  // The surface of a texture name: the first whose wildcard pattern matches the whole name
  // (case ignored), else the first whose file-name pattern matches the base name, else the
  // one matching "default", else the default surface. Never null.
  SurfaceInfo *FindSurface(const char *name);
  // The surface of a name ("#" and a CfgSurfaces class, or a surface file; case ignored),
  // loaded and added to the list when not there.
  SurfaceInfo *NewSurfaceInfo(const char *name);
  // Reads every class of CfgSurfaces of the core config into the surface list; nothing
  // while the core config is empty.
  virtual void LoadSurfaces();
  // The surfaces in list order.
  int32_t NSurfaces() const { return _surfaces.Size(); }
  SurfaceInfo *GetSurface(int32_t index) const { return _surfaces[index].GetRef(); }

  // The animated texture of a numbered name: the one whose first frame has that name, else
  // the one of the same series, else a new one made from the series' files. Kept by the bank.
  AnimatedTexture *LoadAnimated(const InternedString &name);
  // The entries of the list of animated textures (freed ones included).
  int32_t NAnimated() const { return _animated.Size(); }
  AnimatedTexture *GetAnimated(int32_t index) const { return _animated[index].GetRef(); }

  // Stores the mip bias and sets the texel-area factor to 4 to the power of -bias.
  void SetMipBias(float bias);
  float GetMipBias() const { return _mipBias; }
  // The base mip bias that the working bias is scaled from.
  float GetBaseMipBias() const { return _baseMipBias; }
  void SetBaseMipBias(float bias) { _baseMipBias = bias; }
  float GetTexelAreaFactor() const { return _texelAreaFactor; }

  // Puts a texture whose last reference went at the end of the newest age list.
  void AddToCache(Texture *texture);
  // The cached texture of the name (compared by handle) with one new reference, or null.
  Ref<Texture> TakeFromCache(const InternedString &name);
  // Frees every cached texture, then releases the animated textures that nobody else uses
  // (neither the texture nor any of its frames referenced elsewhere).
  void ClearCache();
  // Cached textures in lists 0 to age, and their bytes.
  int32_t CachedCount(int32_t age) const { return _cacheCount[age]; }
  int32_t CachedBytes(int32_t age) const { return _cacheBytes[age]; }

  uint32_t CacheFreeOneItem() override;
  float CachePriority() override { return 0.005f; }
  RefString CacheDebugName() override;
  uint32_t CacheMemoryControlled() override { return uint32_t(_cacheBytes[2]); }
  uint32_t CacheBytesUsedRecently() override { return uint32_t(_cacheBytes[1]); }
  void CacheStartFrame() override;

protected:
  // Releases every animated texture (the concrete bank's cleanup).
  void ReleaseAnimated();

private:
  // Takes a cached texture out of its age list and out of the counts.
  void RemoveFromCache(Texture *texture);

  RefArray<SurfaceInfo> _surfaces;      // kept until the bank is gone: textures point at them
  RefArray<AnimatedTexture> _animated;  // a null entry is a freed slot, reused first
  TLinkBidir<0> _ageLists[CacheAges]; // oldest first in each list
  int32_t _cacheCount[CacheAges] = {};  // cumulative over lists 0..k
  int32_t _cacheBytes[CacheAges] = {};  // cumulative over lists 0..k
  int32_t _cacheFrame;
  float _mipBias = 0;
  float _baseMipBias = 0;
  float _texelAreaFactor = 1;
};

// The engine's texture bank, or null when no engine or no bank exists (the engine layer
// answers it).
AbstractTextBank *EngineTextBank();

// The texture of the name from the engine's bank; null for an empty name or without a
// bank. A name with a frame number gives the first frame of its animated texture.
Ref<Texture> LoadTexture(const InternedString &name, bool flag = false);

// The texture name a model's source file means: an extension ".tga" or ".png" (exactly, in
// lower case, after the last dot of the file part) becomes ".paa"; other names stay.
void ConvertTextureName(const char *name, AutoArray<char> &out);
