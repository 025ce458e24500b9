// Surface properties: what the ground or an object surface is made of (roughness, dust,
// water, sound environment and weights, impact, ground clutter kinds, bullet penetration,
// hit sound, height map). Read from a CfgSurfaces class of the core config or from a
// surface file; every texture is matched to one by its name.
#pragma once

#include "core/AutoArray.h"
#include "core/InternedString.h"
#include "core/RefCount.h"
#include "textures/TextureSampler.h"

#include <cstdint>

class ParamEntry;

// One ground clutter kind of a surface.
struct SurfaceClutterInfo
{
  using RelocatableTag = void;
  float _probability = 0; // cumulative over this and the earlier kinds
  InternedString _name;
  int32_t _index = -1; // -1 while not resolved
};

// Surface sound classes: the indexes of the sound weights.
enum SurfaceSoundClass : int32_t
{
  SurfaceSoundGrass,
  SurfaceSoundRock,
  SurfaceSoundSand,
  SurfaceSoundMud,
  SurfaceSoundGravel,
  SurfaceSoundAsphalt,
  SurfaceSoundClassCount
};

class SurfaceInfo : public RefCount
{
public:
  // Clutter kinds a character class may give without names of its own.
  static constexpr int32_t MaxDefaultClutter = 4;

  // An empty surface: empty names, every number zero, no clutter, no height map.
  SurfaceInfo() = default;
  SurfaceInfo(const SurfaceInfo &) = delete;
  SurfaceInfo &operator=(const SurfaceInfo &) = delete;

  // Fills the surface under a name: "#" and a CfgSurfaces class name, or a surface file.
  void Load(const char *name);
  // Reads every value of one config class.
  void LoadFromEntry(const ParamEntry &cls);
  // The sound weight of a surface sound class; 0 past the end of the weights.
  float GetSoundWeight(int32_t index) const
  {
    return index >= 0 && index < _soundWeights.Size() ? _soundWeights[index] : 0.0f;
  }

  InternedString _files;   // file-name pattern, matched against a texture's base name
  InternedString _pattern; // wildcard pattern, matched against the whole texture name
  InternedString _name;    // the name it was loaded under
  InternedString _entryName;
  float _rough = 0;
  float _dust = 0;
  float _bulletPenetration = 0; // 1000000 / "bulletPenetrability"; 0 when absent
  bool _isWater = false;
  InternedString _soundEnviron;
  InternedString _impact;
  AutoArray<SurfaceClutterInfo> _clutter;
  Ref<TextureSampler> _heightMap; // null without "heightMap"
  AutoArray<float> _soundWeights; // indexed by SurfaceSoundClass; empty in the default surface
  float _terrainClutterFactor = 0;
  int32_t _soundHit = 0; // hit sound kind, 0 when absent or unknown
};

// The default surface (all values zero), shared by every texture without a match.
SurfaceInfo *GetDefaultSurface();

// The hit sound kind of a "soundHit" name (compared without regard to case); 0 when unknown.
int32_t SurfaceHitSoundByName(const char *name);

// Case-sensitive file-name pattern match of the whole text: "?" matches one character (not
// the end), "*" matches the rest of the text whatever follows it in the pattern.
bool MatchFilePattern(const char *text, const char *pattern);
