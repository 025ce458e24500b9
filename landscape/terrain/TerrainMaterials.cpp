// Terrain materials beyond their table: the material of the terrain outside the map, the
// simple material of each segment when the satellite tiles line up with the segments, the
// segment-relative copies of a mesh's materials and the merging of terrain layers.
#include "landscape/terrain/TerrainMaterials.h"

#include "config/ParamEntry.h"
#include "core/AppFrameFunctions.h"
#include "landscape/Landscape.h"
#include "landscape/terrain/LandCache.h"
#include "shapes/Shape.h"
#include "textures/AbstractTextBank.h"
#include "textures/MaterialNames.h"
#include "textures/TexMaterial.h"
#include "textures/TexMaterialBank.h"
#include "textures/TexMaterialType.h"
#include "textures/TextBank.h"

#include <cctype>

namespace terrain_materials
{

// The first stage of each layer pair; layer i uses stages 3 + 2i and 4 + 2i.
constexpr int32_t FirstLayerStage = 3;
constexpr int32_t LayerCount = 6;

// A string entry of cls (reported by the config system when missing), lower-cased.
RefString LowerValue(const ParamEntry &cls, const char *name)
{
  RefString value = (cls >> name)->GetValue();
  AutoArray<char> lower;
  for (const char *c = value.Text(); *c; c++)
    lower.Add(char(std::tolower(static_cast<unsigned char>(*c))));
  lower.Add(0);
  return RefString(lower.Data());
}

// The texture of a material-file name after the texture-name conversion; null for "".
Ref<Texture> LoadConvertedTexture(const RefString &name)
{
  if (name.IsEmpty())
    return Ref<Texture>();
  AutoArray<char> converted;
  ConvertTextureName(name.Text(), converted);
  return LoadTexture(InternedString(converted.Data()));
}

void SetStage(TexMaterial &material, int32_t stage, Texture *texture, int32_t filter, int32_t texGen)
{
  material._stage[stage]._texture = texture;
  material._stage[stage]._filter = filter;
  material._stage[stage]._texGenIndex = texGen;
}

} // namespace terrain_materials

Ref<TexMaterial> Landscape::BuildOutsideMaterial(const ParamEntry *worldClass, TexMaterial *templ, bool &outsideTerrain)
{
  using namespace terrain_materials;
  outsideTerrain = false;
  if (!worldClass || !worldClass->IsClass())
    return Ref<TexMaterial>();
  ParamEntryHandle found = worldClass->FindEntryNoInheritance("OutsideTerrain");
  if (!found.GetEntry() || !found.GetEntry()->IsClass())
    return Ref<TexMaterial>();
  const ParamEntry &outside = *found.GetEntry();
  outsideTerrain = (outside >> "enableTerrainSynth")->GetBool();
  const RefString satellite = LowerValue(outside, "satellite");

  Ref<TexMaterial> material(new TexMaterial());
  material->_renderFlags |= 4u; // "LandShadow"
  material->_pixelShaderID = PSTerrainX;
  material->_vertexShaderID = VSTerrain;
  material->_fogMode = 1;
  material->_lastStage = 4;
  SetStage(*material, 0, LoadConvertedTexture(satellite).GetRef(), TFAnizotropic, 3);
  SetStage(*material, 1, LoadTexture(InternedString("#(argb,1,1,1)color(0,0,0,1)")).GetRef(), TFPoint, 4);
  Texture *midDetail = _midDetailTexture ? _midDetailTexture.GetRef() : GetPreloadedTexture(1);
  SetStage(*material, 2, midDetail, TFAnizotropic, 0);
  if (templ)
  {
    TexMaterial::LoadIfNeeded(templ);
    material->_ambient = templ->_ambient;
    material->_diffuse = templ->_diffuse;
    material->_forcedDiffuse = templ->_forcedDiffuse;
    material->_specular = templ->_specular;
    material->_specularPower = templ->_specularPower;
  }
  ParamEntryHandle layer = (outside >> "Layers");
  ParamEntryHandle layer0 = (*layer >> "Layer0");
  SetStage(*material, 3, LoadConvertedTexture(LowerValue(*layer0, "nopx")).GetRef(), TFAnizotropic, 1);
  SetStage(*material, 4, LoadConvertedTexture(LowerValue(*layer0, "texture")).GetRef(), TFAnizotropic, 2);
  const int32_t sources[5] = {UVTex, UVTex, UVTex, UVWorldPos, UVWorldPos};
  const int32_t matrices[5] = {0, 1, 1, 3, 3};
  for (int32_t i = 0; i < 5; i++)
  {
    material->_texGen[i]._uvSource = sources[i];
    material->_texGen[i]._uvTransform = templ ? templ->_texGen[matrices[i]]._uvTransform : M4Identity;
  }
  material->_texGenCount = 5;
  material->_terrainLayerMask = 1;
  return material;
}

void Landscape::EnsureOutsideMaterial()
{
  if (!_outsideMaterial)
    _outsideMaterial = CellMaterial(0, 0);
}

void Landscape::ConfigureLandCache(bool force)
{
  if (_landCache)
    _landCache->Configure(*this, force);
  EnsureOutsideMaterial();
}

void MergeTerrainLayers(TexMaterial &target, TexMaterial &source)
{
  using namespace terrain_materials;
  if (source.GetPixelShaderID() != PSTerrainX)
    return;
  if (target.GetPixelShaderID() == PSTerrainX)
    for (int32_t layer = 0; layer < LayerCount; layer++)
    {
      const int32_t first = FirstLayerStage + 2 * layer;
      // A pair the source lacks as well adds nothing: it leaves the used stages as they are.
      if (target._stage[first]._texture || !source._stage[first]._texture)
        continue;
      for (int32_t stage = first; stage <= first + 1; stage++)
        SetStage(target, stage, source._stage[stage]._texture.GetRef(), source._stage[stage]._filter,
                 source._stage[stage]._texGenIndex);
      if (target._lastStage < first + 1)
        target._lastStage = first + 1;
    }
  target._terrainLayerMask |= source._terrainLayerMask;
}

void LandCache::ClearSegmentMaterials()
{
  _segmentMaterials.Clear();
  _segmentMaterialWidth = 0;
  _segmentMaterialHeight = 0;
  _segmentMaterialZ0 = 0;
}

void LandCache::BuildSegmentMaterials(Landscape &land)
{
  const int32_t n = land.GetLandRange();
  const int32_t mask = n - 1;
  const float g = land.GetLandGrid();
  const int32_t s = _segmentSize;
  const int32_t o = _segmentOffset;
  const int32_t z0 = o - s <= -s ? o : o - s;
  ClearSegmentMaterials();
  _segmentMaterialZ0 = z0;
  _segmentMaterialWidth = (n + s - 1) / s;
  _segmentMaterialHeight = (n + s - 1 - z0) / s;
  _segmentMaterials.Resize(_segmentMaterialWidth * _segmentMaterialHeight);
  TexMaterialBank &bank = GTexMaterialBank();
  TexMaterial *outside = land.GetOutsideMaterial();
  for (int32_t row = 0, z = z0; z < n && row < _segmentMaterialHeight; row++, z += s)
    for (int32_t column = 0, x = 0; x < n && column < _segmentMaterialWidth; column++, x += s)
    {
      const Vector3P offset(float(2 * x + s) * 0.5f * g, 0, float(2 * z + s) * 0.5f * g);
      Ref<TexMaterialType> type(new TexMaterialTypeSimpleTerrain(GetNormalMaterialType(), offset));
      Ref<TexMaterial> result;
      if (((x | z) & ~mask) != 0 || (((x + s - 1) | (z + s - 1)) & ~mask) != 0)
      {
        if (outside)
          result = bank.NewDerived(*outside, type.GetRef());
      }
      else
        for (int32_t zz = z; zz < z + s; zz++)
          for (int32_t xx = x; xx < x + s; xx++)
          {
            if (((xx | zz) & ~mask) != 0)
              continue;
            TexMaterial *material = land.CellMaterial(zz, xx);
            if (!material || material->GetPixelShaderID() != PSTerrainX)
              continue;
            if (!result)
              result = bank.NewDerived(*material, type.GetRef());
            else
              MergeTerrainLayers(*result, *material);
          }
      _segmentMaterials[row * _segmentMaterialWidth + column] = result;
    }
}

TexMaterial *LandCache::SegmentMaterial(int32_t x0, int32_t z0) const
{
  if (_segmentSize <= 0)
    return nullptr;
  const int32_t column = x0 / _segmentSize;
  const int32_t row = (z0 - _segmentMaterialZ0) / _segmentSize;
  if (column < 0 || row < 0 || column >= _segmentMaterialWidth || row >= _segmentMaterialHeight)
    return nullptr;
  return _segmentMaterials[row * _segmentMaterialWidth + column].GetRef();
}

void Landscape::ConvertSegmentMaterials(const LandSegment &segment, Shape &mesh, int32_t first, int32_t end)
{
  Ref<TexMaterialType> type(new TexMaterialTypeModelSpace(GetNormalMaterialType(), segment._origin));
  TexMaterialBank &bank = GTexMaterialBank();
  for (int32_t i = first < 0 ? 0 : first; i < end && i < mesh.NSections(); i++)
  {
    ShapeSection &section = mesh.GetSection(i);
    TexMaterial *material = section._material.GetRef();
    if (!material)
      continue;
    if (material->GetVertexShaderID() == VSTerrain)
      section._material = bank.NewDerived(*material, type.GetRef());
    else
      LogLine("Unknown terrain material");
  }
}
