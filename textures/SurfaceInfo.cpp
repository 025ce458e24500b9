#include "textures/SurfaceInfo.h"

#include "config/GameConfig.h"
#include "config/ParamArrayValue.h"
#include "config/ParamEntry.h"
#include "config/ParamEntryHandle.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"
#include "core/UnixPath.h"

#include <cfloat>
#include <cstring>

namespace SurfaceInfoLocal
{

struct HitSoundName
{
  const char *_name;
  int32_t _kind;
};

const HitSoundName HitSounds[] = {
    {"soft_ground", 1}, {"hard_ground", 2}, {"body", 3},     {"metal", 4},          {"metal_plate", 4},
    {"iron", 5},        {"building", 6},    {"foliage", 7},  {"wood", 8},           {"glass", 9},
    {"glass_armored", 10}, {"concrete", 11}, {"plastic", 12}, {"rubber", 13},
};

// Copies text into buffer (size bytes, cut to fit) with its ASCII capitals lower-cased.
void LowerInto(char *buffer, size_t size, const char *text)
{
  size_t length = std::strlen(text);
  if (length > size - 1)
    length = size - 1;
  std::memcpy(buffer, text, length);
  buffer[length] = 0;
  StrLwr(buffer);
}

} // namespace SurfaceInfoLocal

SurfaceInfo *GetDefaultSurface()
{
  // Holds a reference of its own, so it is never deleted through its count.
  static SurfaceInfo *surface = [] {
    SurfaceInfo *s = new SurfaceInfo();
    s->AddRef();
    return s;
  }();
  return surface;
}

int32_t SurfaceHitSoundByName(const char *name)
{
  for (const SurfaceInfoLocal::HitSoundName &hit : SurfaceInfoLocal::HitSounds)
    if (StrICmp(name, hit._name) == 0)
      return hit._kind;
  return 0;
}

bool MatchFilePattern(const char *text, const char *pattern)
{
  for (;; text++, pattern++)
  {
    if (*pattern == '*')
      return true;
    if (*pattern == '?')
    {
      if (!*text)
        return false;
      continue;
    }
    if (*text != *pattern)
      return false;
    if (!*text)
      return true;
  }
}

void SurfaceInfo::Load(const char *name)
{
  _files = InternedString();
  _pattern = InternedString();
  _entryName = InternedString();
  _clutter.Clear();
  _heightMap = nullptr;
  _soundWeights.Clear();
  _name = InternedString(name);
  if (name[0] == '#')
  {
    ParamEntryHandle cls = GetGameConfig() >> "CfgSurfaces" >> (name + 1);
    LoadFromEntry(*cls);
    return;
  }
  // A surface file named by content: a refused path counts as a missing file.
  ParamFile file;
  if (IsSafeContentPath(name))
    file.Load(name);
  if (file.GetEntryCount() > 0)
  {
    LoadFromEntry(file);
    return;
  }
  ReportLine("Cannot load surface info %s", name);
  _rough = 0;
  _dust = 0;
  _bulletPenetration = 0;
  _isWater = false;
  _terrainClutterFactor = 0;
  _soundHit = 0;
}

void SurfaceInfo::LoadFromEntry(const ParamEntry &cls)
{
  _entryName = InternedString(cls.GetName());
  _rough = (cls >> "rough")->GetFloat();
  _dust = (cls >> "dust")->GetFloat();
  _soundEnviron = InternedString((cls >> "soundEnviron")->GetValue().Text());
  _impact = InternedString((cls >> "impact")->GetValue().Text());
  _isWater = (cls >> "isWater")->GetBool();

  ParamEntryHandle factor = cls.FindEntry("terrainClutterFactor");
  _terrainClutterFactor = factor ? factor->GetFloat() : _isWater ? 1.0f : 0.0f;

  if (ParamEntryHandle character = cls.FindEntry("character"))
  {
    ParamEntryHandle charClass = GetGameConfig() >> "CfgSurfaceCharacters" >> character->GetValue().Text();
    RefString context = charClass->GetContext();
    ParamEntryHandle probability = charClass >> "probability";
    ParamEntryHandle names = charClass->FindEntry("names");
    int32_t n = probability->GetSize();
    if (!names && n > MaxDefaultClutter)
    {
      ReportLine("Too many clutter types in %s (%d>%d)", context.Text(), int(n), int(MaxDefaultClutter));
      n = MaxDefaultClutter;
    }
    _clutter.Clear();
    _clutter.Resize(n);
    float sum = 0;
    for (int32_t i = 0; i < n; i++)
    {
      sum += (*probability)[i].GetFloat();
      _clutter[i]._probability = sum;
      _clutter[i]._index = -1;
    }
    if (names)
    {
      int32_t count = names->GetSize();
      if (count != n)
        ReportLine("Clutter names value count different in %s (%d!=%d)", context.Text(), int(count), int(n));
      for (int32_t i = 0; i < n; i++)
      {
        char lower[256];
        SurfaceInfoLocal::LowerInto(lower, sizeof lower, (*names)[i].GetValue().Text());
        _clutter[i]._name = InternedString(lower);
      }
    }
    else
    {
      ReportLine("Default clutter names TypeX used for %s", context.Text());
      static const char *const typeNames[MaxDefaultClutter] = {"type1", "type2", "type3", "type4"};
      for (int32_t i = 0; i < n; i++)
        _clutter[i]._name = InternedString(typeNames[i]);
    }
  }

  if (ParamEntryHandle heightMap = cls.FindEntry("heightMap"))
  {
    // The whole name, lower-cased: a name cut short could name another file.
    RefString value = heightMap->GetValue();
    AutoArray<char> lower;
    lower.Resize(value.GetLength() + 1);
    SurfaceInfoLocal::LowerInto(lower.Data(), size_t(lower.Size()), value.Text());
    _heightMap = new TextureSampler(lower.Data());
  }

  _bulletPenetration = 0;
  if (ParamEntryHandle penetrability = cls.FindEntry("bulletPenetrability"))
  {
    float value = penetrability->GetFloat();
    if (value == 0)
    {
      // Nothing passes a surface of no penetrability: impenetrable, not a division by zero.
      ReportLine("Zero bulletPenetrability in %s", cls.GetContext("bulletPenetrability").Text());
      _bulletPenetration = FLT_MAX;
    }
    else
      _bulletPenetration = 1000000.0f / value;
  }

  _soundHit = 0;
  if (ParamEntryHandle soundHit = cls.FindEntry("soundHit"))
  {
    char lower[64];
    SurfaceInfoLocal::LowerInto(lower, sizeof lower, soundHit->GetValue().Text());
    _soundHit = SurfaceHitSoundByName(lower);
    if (_soundHit == 0)
      ReportLine("Unknown hit sound type in %s", cls.GetContext("soundHit").Text());
  }

  _soundWeights.Clear();
  _soundWeights.Resize(SurfaceSoundClassCount);
  for (int32_t i = 0; i < SurfaceSoundClassCount; i++)
    _soundWeights[i] = 0;
  const char *environ = _soundEnviron.Text();
  struct EnvironWeight
  {
    const char *_name;
    int32_t _class;
  };
  static const EnvironWeight environWeights[] = {
      {"road", SurfaceSoundAsphalt}, {"gravel", SurfaceSoundGravel}, {"rock", SurfaceSoundRock},
      {"hallway", SurfaceSoundRock}, {"sand", SurfaceSoundSand},     {"grass", SurfaceSoundGrass},
      {"drygrass", SurfaceSoundGrass}, {"forest", SurfaceSoundGrass}, {"mud", SurfaceSoundMud},
  };
  for (const EnvironWeight &weight : environWeights)
  {
    if (StrICmp(environ, weight._name) == 0)
    {
      _soundWeights[weight._class] = 1;
      break;
    }
  }
}
