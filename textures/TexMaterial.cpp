#include "textures/TexMaterial.h"

#include "core/StringFunctions.h"

#include <cstring>

namespace
{

const char *const TexMaterialVertexShaderNames[VertexShaderCount] = {
    "Basic", "NormalMap", "NormalMapDiffuse", "Grass", "Dummy1", "Dummy2", "ShadowVolume", "Water", "WaterSimple",
    "Sprite", "Point", "NormalMapThrough", "Dummy3", "Terrain", "BasicAS", "NormalMapAS", "NormalMapDiffuseAS",
    "Glass", "NormalMapSpecularThrough", "NormalMapThroughNoFade", "NormalMapSpecularThroughNoFade", "Shore",
    "TerrainGrass", "Super", "Multi", "Tree", "TreeNoFade", "TreePRT", "TreePRTNoFade", "Skin", "CalmWater",
    "TreeAdv", "TreeAdvTrunk"};

// The vertex components of each vertex shader, by value.
const int32_t TexMaterialVertexComponents[VertexShaderCount] = {
    7,    // Basic
    39,   // NormalMap
    39,   // NormalMapDiffuse
    7,    // Grass
    0,    // Dummy1
    0,    // Dummy2
    64,   // ShadowVolume
    39,   // Water
    39,   // WaterSimple
    4,    // Sprite
    261,  // Point
    39,   // NormalMapThrough
    0,    // Dummy3
    1063, // Terrain
    7,    // BasicAS
    39,   // NormalMapAS
    39,   // NormalMapDiffuseAS
    7,    // Glass
    39,   // NormalMapSpecularThrough
    39,   // NormalMapThroughNoFade
    39,   // NormalMapSpecularThroughNoFade
    1063, // Shore
    1063, // TerrainGrass
    39,   // Super
    39,   // Multi
    39,   // Tree
    39,   // TreeNoFade
    7,    // TreePRT
    7,    // TreePRTNoFade
    39,   // Skin
    39,   // CalmWater
    39,   // TreeAdv
    39,   // TreeAdvTrunk
};

// The pixel shader names with their values; the numbered runs are spelled out by
// PixelShaderByName.
struct TexMaterialPixelName
{
  const char *_name;
  int32_t _value;
};
const TexMaterialPixelName TexMaterialPixelShaderNames[] = {
    {"Normal", 0}, {"NormalDXTA", 1}, {"NormalMap", 2}, {"NormalMapThrough", 3}, {"NormalMapGrass", 4},
    {"NormalMapDiffuse", 5}, {"Detail", 6}, {"Interpolation", 7}, {"Water", 8}, {"WaterSimple", 9}, {"White", 10},
    {"WhiteAlpha", 11}, {"AlphaShadow", 12}, {"AlphaNoShadow", 13}, {"Dummy0", 14}, {"DetailMacroAS", 15},
    {"NormalMapMacroAS", 16}, {"NormalMapDiffuseMacroAS", 17}, {"NormalMapSpecularMap", 18},
    {"NormalMapDetailSpecularMap", 19}, {"NormalMapMacroASSpecularMap", 20},
    {"NormalMapDetailMacroASSpecularMap", 21}, {"NormalMapSpecularDIMap", 22}, {"NormalMapDetailSpecularDIMap", 23},
    {"NormalMapMacroASSpecularDIMap", 24}, {"NormalMapDetailMacroASSpecularDIMap", 25}, {"Glass", 56},
    {"NonTL", 57}, {"NormalMapSpecularThrough", 58}, {"Grass", 59}, {"NormalMapThroughSimple", 60},
    {"NormalMapSpecularThroughSimple", 61}, {"Road", 62}, {"Shore", 63}, {"ShoreWet", 64}, {"Road2Pass", 65},
    {"ShoreFoam", 66}, {"NonTLFlare", 67}, {"NormalMapThroughLowEnd", 68}, {"Sprite", 98}, {"SpriteSimple", 99},
    {"Cloud", 100}, {"Horizon", 101}, {"Super", 102}, {"Multi", 103}, {"TerrainX", 104}, {"TerrainSimpleX", 105},
    {"TerrainGrassX", 106}, {"Tree", 107}, {"TreePRT", 108}, {"TreeSimple", 109}, {"Skin", 110}, {"CalmWater", 111},
    {"TreeAToC", 112}, {"GrassAToC", 113}, {"TreeAdv", 114}, {"TreeAdvSimple", 115}, {"TreeAdvTrunk", 116},
    {"TreeAdvTrunkSimple", 117}, {"TreeAdvAToC", 118}, {"TreeAdvSimpleAToC", 119}, {"TreeSN", 120}};

// The numbered runs of pixel shaders: prefix, first value, count.
const struct TexMaterialPixelRun
{
  const char *_prefix;
  int32_t _first;
  int32_t _count;
} TexMaterialPixelRuns[] = {{"TerrainSimple", 41, 15}, {"TerrainGrass", 69, 15}, {"Terrain", 26, 15}, {"Crater", 84, 14}};

} // namespace

void TexMaterial::Load()
{
  // No definition file is read yet: the material keeps the values it was given.
  _loadState = Loaded;
}

bool TexMaterial::SetVertexShaderName(const char *name)
{
  int32_t id = VertexShaderByName(name);
  if (id < 0)
    return false;
  _vertexShaderID = id;
  return true;
}

bool TexMaterial::SetPixelShaderName(const char *name)
{
  int32_t id = PixelShaderByName(name);
  if (id < 0)
    return false;
  _pixelShaderID = id;
  return true;
}

bool TexMaterial::InShaderSet()
{
  switch (GetPixelShaderID())
  {
  case 3: case 58: case 60: case 61: case 107: case 108: case 109: case 114: case 115: case 116: case 117: case 120:
    return true;
  default:
    return false;
  }
}

int32_t TexMaterial::GetVertexComponents()
{
  int32_t id = GetVertexShaderID();
  int32_t components = id >= 0 && id < VertexShaderCount ? TexMaterialVertexComponents[id] : TexMaterialVertexComponents[0];
  for (int32_t i = 0; i < _texGenCount; i++)
    if (_texGen[i]._uvSource == TexGenInfo::UVTex1)
      components |= 8;
  return components;
}

bool TexMaterial::AddStage(Texture *texture, int32_t texGenIndex)
{
  if (_stageCount >= MaxStages)
    return false;
  _stage[_stageCount]._texture = texture;
  _stage[_stageCount]._texGenIndex = texGenIndex < 0 ? 0 : texGenIndex >= MaxTexGens ? MaxTexGens - 1 : texGenIndex;
  _stageCount++;
  return true;
}

int32_t VertexShaderByName(const char *name)
{
  for (int32_t i = 0; name && i < VertexShaderCount; i++)
    if (StrCmpI(name, TexMaterialVertexShaderNames[i]) == 0)
      return i;
  return -1;
}

int32_t PixelShaderByName(const char *name)
{
  if (!name)
    return -1;
  for (const TexMaterialPixelName &entry : TexMaterialPixelShaderNames)
    if (StrCmpI(name, entry._name) == 0)
      return entry._value;
  for (const TexMaterialPixelRun &run : TexMaterialPixelRuns)
  {
    size_t length = std::strlen(run._prefix);
    if (StrNICmp(name, run._prefix, length) != 0)
      continue;
    const char *digits = name + length;
    int32_t number = 0;
    int32_t count = 0;
    for (; *digits >= '0' && *digits <= '9' && count < 3; digits++, count++)
      number = number * 10 + (*digits - '0');
    if (*digits == 0 && count > 0 && digits[-count] != '0' && number >= 1 && number <= run._count)
      return run._first + number - 1;
  }
  return -1;
}

TexMaterial *TexMaterialBank::Find(const char *name, int32_t type)
{
  (void)type;
  for (const Ref<TexMaterial> &material : _materials)
    if (material->GetName() == name)
      return material->IsLoaded() ? material.GetRef() : nullptr;
  return nullptr;
}

TexMaterial *TexMaterialBank::New(const char *name, int32_t type)
{
  (void)type;
  for (const Ref<TexMaterial> &material : _materials)
    if (material->GetName() == name)
      return material.GetRef();
  Ref<TexMaterial> material(new TexMaterial(RefString(name)));
  material->Load();
  _materials.Add(material);
  return material.GetRef();
}

void TexMaterialBank::ReleaseIdle()
{
  for (int32_t i = _materials.Size() - 1; i >= 0; i--)
    if (_materials[i]->RefCounter() <= 1)
      _materials.Delete(i);
}

TexMaterialBank &GTexMaterialBank()
{
  static TexMaterialBank bank;
  return bank;
}

TexMaterial *GetDefault2DMaterial()
{
  // Held by one reference of its own that is never released, so no caller's release can
  // delete it.
  static TexMaterial *material = [] {
    TexMaterial *created = new TexMaterial(RefString("#default2d"));
    created->AddRef();
    return created;
  }();
  return material;
}
