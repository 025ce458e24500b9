#include "textures/MaterialNames.h"

#include "config/archive/ParamArchive.h"
#include "core/AppFrameFunctions.h"

#include <cstdio>

namespace MaterialNamesLocal
{

const char *const VertexShaders[VertexShaderCount] = {
    "Basic", "NormalMap", "NormalMapDiffuse", "Grass", "Dummy1", "Dummy2", "ShadowVolume", "Water", "WaterSimple",
    "Sprite", "Point", "NormalMapThrough", "Dummy3", "Terrain", "BasicAS", "NormalMapAS", "NormalMapDiffuseAS",
    "Glass", "NormalMapSpecularThrough", "NormalMapThroughNoFade", "NormalMapSpecularThroughNoFade", "Shore",
    "TerrainGrass", "Super", "Multi", "Tree", "TreeNoFade", "TreePRT", "TreePRTNoFade", "Skin", "CalmWater",
    "TreeAdv", "TreeAdvTrunk"};

// The pixel shaders before the first numbered run (0..25), between the runs (56..68) and
// after the craters (98..120).
const char *const PixelShadersHead[26] = {
    "Normal", "NormalDXTA", "NormalMap", "NormalMapThrough", "NormalMapGrass", "NormalMapDiffuse", "Detail",
    "Interpolation", "Water", "WaterSimple", "White", "WhiteAlpha", "AlphaShadow", "AlphaNoShadow", "Dummy0",
    "DetailMacroAS", "NormalMapMacroAS", "NormalMapDiffuseMacroAS", "NormalMapSpecularMap",
    "NormalMapDetailSpecularMap", "NormalMapMacroASSpecularMap", "NormalMapDetailMacroASSpecularMap",
    "NormalMapSpecularDIMap", "NormalMapDetailSpecularDIMap", "NormalMapMacroASSpecularDIMap",
    "NormalMapDetailMacroASSpecularDIMap"};
const char *const PixelShadersMiddle[13] = {
    "Glass", "NonTL", "NormalMapSpecularThrough", "Grass", "NormalMapThroughSimple", "NormalMapSpecularThroughSimple",
    "Road", "Shore", "ShoreWet", "Road2Pass", "ShoreFoam", "NonTLFlare", "NormalMapThroughLowEnd"};
const char *const PixelShadersTail[23] = {
    "Sprite", "SpriteSimple", "Cloud", "Horizon", "Super", "Multi", "TerrainX", "TerrainSimpleX", "TerrainGrassX",
    "Tree", "TreePRT", "TreeSimple", "Skin", "CalmWater", "TreeAToC", "GrassAToC", "TreeAdv", "TreeAdvSimple",
    "TreeAdvTrunk", "TreeAdvTrunkSimple", "TreeAdvAToC", "TreeAdvSimpleAToC", "TreeSN"};

const char *const UVSources[UVSourceCount] = {"None", "Tex", "TexWaterAnim", "Pos", "Norm",
                                              "Tex1", "WorldPos", "WorldNorm", "TexShoreAnim"};
const char *const TextureFilters[TextureFilterCount] = {"Point", "Linear", "Trilinear", "Anizotropic",
                                                        "Anizotropic2", "Anizotropic4", "Anizotropic8", "Anizotropic16"};
const char *const RenderFlags[RenderFlagCount] = {"AlwaysInShadow", "NoZWrite", "LandShadow", "Dummy0",
                                                  "NoColorWrite", "NoAlphaWrite", "AddBlend", "AlphaTest32",
                                                  "AlphaTest64", "AlphaTest128", "Road"};
const char *const MainLights[MainLightCount] = {"None", "Sun", "Sky", "Horizon", "Stars",
                                                "SunObject", "SunHaloObject", "MoonObject", "MoonHaloObject"};
const char *const FogModes[FogModeCount] = {"None", "Fog", "Alpha", "FogAlpha"};

// Fills table (count + 1 rows) from names; the last row keeps value -1 and an empty name.
void FillTable(EnumName *table, const char *const *names, int32_t count)
{
  for (int32_t i = 0; i < count; i++)
  {
    table[i].value = i;
    table[i].name = names[i];
  }
}

// An owned array entry handle of the archive's class database, deleted at the end of scope.
struct MaterialNamesEntry
{
  ClassEntry *_entry;
  ~MaterialNamesEntry() { delete _entry; }
};

} // namespace MaterialNamesLocal

const EnumName *PixelShaderIDNames()
{
  static EnumName table[PixelShaderCount + 1];
  if (table[0].IsEnd())
  {
    const char *names[PixelShaderCount];
    int32_t n = 0;
    for (const char *name : MaterialNamesLocal::PixelShadersHead)
      names[n++] = name;
    char numbered[4][15][24];
    const struct
    {
      const char *_prefix;
      int32_t _count;
    } runs[4] = {{"Terrain", 15}, {"TerrainSimple", 15}, {"TerrainGrass", 15}, {"Crater", 14}};
    for (int32_t r = 0; r < 4; r++)
    {
      for (int32_t i = 0; i < runs[r]._count; i++)
      {
        std::snprintf(numbered[r][i], sizeof numbered[r][i], "%s%d", runs[r]._prefix, int(i + 1));
        names[n++] = numbered[r][i];
      }
      if (r == 1)
        for (const char *name : MaterialNamesLocal::PixelShadersMiddle)
          names[n++] = name;
    }
    for (const char *name : MaterialNamesLocal::PixelShadersTail)
      names[n++] = name;
    MaterialNamesLocal::FillTable(table, names, n);
  }
  return table;
}

#define MATERIAL_NAMES_TABLE(Function, Names, Count)                                                                   \
  const EnumName *Function()                                                                                           \
  {                                                                                                                    \
    static EnumName table[Count + 1];                                                                                  \
    if (table[0].IsEnd())                                                                                              \
      MaterialNamesLocal::FillTable(table, MaterialNamesLocal::Names, Count);                                          \
    return table;                                                                                                      \
  }
MATERIAL_NAMES_TABLE(VertexShaderIDNames, VertexShaders, VertexShaderCount)
MATERIAL_NAMES_TABLE(UVSourceNames, UVSources, UVSourceCount)
MATERIAL_NAMES_TABLE(TextureFilterNames, TextureFilters, TextureFilterCount)
MATERIAL_NAMES_TABLE(RenderFlagNames, RenderFlags, RenderFlagCount)
MATERIAL_NAMES_TABLE(MainLightNames, MainLights, MainLightCount)
MATERIAL_NAMES_TABLE(FogModeNames, FogModes, FogModeCount)
#undef MATERIAL_NAMES_TABLE

const char *PixelShaderName(int32_t value) { return FindEnumName(PixelShaderIDNames(), value).Text(); }

const char *RenderFlagName(int32_t value) { return FindEnumName(RenderFlagNames(), value).Text(); }

int32_t VertexShaderByName(const char *name)
{
  int32_t value = name ? FindEnumValue(VertexShaderIDNames(), name) : EnumValueNotFound;
  return value == EnumValueNotFound ? -1 : value;
}

int32_t PixelShaderByName(const char *name)
{
  int32_t value = name ? FindEnumValue(PixelShaderIDNames(), name) : EnumValueNotFound;
  return value == EnumValueNotFound ? -1 : value;
}

int32_t SerializeRenderFlags(ParamArchive &archive, const char *key, uint32_t &mask)
{
  if (archive.GetArVersion() < 0)
    return 0;
  if (archive.IsSaving())
  {
    // A bit without a name would be written as an empty name that no load reads back.
    for (int32_t v = RenderFlagCount; v < 32; v++)
      if (mask & (1u << v))
        ReportLine("Render flag %d has no name, not saved", int(v));
    const uint32_t named = mask & ((1u << RenderFlagCount) - 1);
    if (named == 0)
      return 0;
    MaterialNamesLocal::MaterialNamesEntry array{archive.OpenArray(key)};
    if (!array._entry)
      return 0;
    for (int32_t v = 0; v < RenderFlagCount; v++)
      if (named & (1u << v))
        array._entry->AddStringValue(RenderFlagName(v));
    archive.CloseArray(array._entry);
    return 0;
  }
  if (archive.GetPass() != 1 || !archive.GetEntry())
    return 0;
  MaterialNamesLocal::MaterialNamesEntry array{archive.GetEntry()->FindEntry(key)};
  if (!array._entry)
    return 0;
  int32_t size = array._entry->GetSize();
  for (int32_t i = 0; i < size; i++)
  {
    ClassArrayItem *item = array._entry->GetItem(i);
    RefString name = item ? item->GetValue() : RefString();
    delete item;
    int32_t value = FindEnumValue(RenderFlagNames(), name.Text());
    if (value < 0 || value >= RenderFlagCount)
    {
      ReportLine("Unknown flag %s", name.Text());
      continue;
    }
    mask |= 1u << value;
  }
  return 0;
}
