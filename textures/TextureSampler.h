// A texture decoded into memory so that the program itself can read texel colours from it,
// without any drawing engine: the height map of a surface. All levels (at most six) are
// decoded once, when the sampler is made; sampling reads one texel and allocates nothing.
#pragma once

#include "core/Color.h"
#include "core/RefCount.h"
#include "textures/MipmapLevel.h"

#include <cstdint>

class ITextureSource;

class TextureSampler : public RefCount
{
public:
  // Levels a sampler keeps, whatever the texture file holds.
  static constexpr int32_t MaxLevels = 6;

  // Opens the texture through the texture-source factories and decodes its levels. A name
  // no factory accepts, or a texture that cannot be opened, gives one warning and an empty
  // sampler.
  explicit TextureSampler(const char *name);
  // Frees the level data and deletes the source.
  ~TextureSampler() override;
  TextureSampler(const TextureSampler &) = delete;
  TextureSampler &operator=(const TextureSampler &) = delete;

  // The colour of the texel nearest to u, v (wrapping around) in level, each channel 0 to
  // 1; (0, 0, 0, 0) for a level the sampler does not hold.
  Color Sample(float u, float v, int32_t level) const;
  // The levels decoded (0 for an empty sampler).
  int32_t GetLevelCount() const { return _levelCount; }
  // The record of a level.
  const MipmapLevel &GetLevel(int32_t level) const { return _levels[level]; }

private:
  ITextureSource *_source = nullptr; // owned; null when the texture cannot be opened
  MipmapLevel _levels[MaxLevels];
  uint8_t *_data[MaxLevels] = {};    // owned; null for a level the source does not have
  int32_t _levelCount = 0;
};
