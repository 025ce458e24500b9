#include "textures/TexMaterialType.h"

#include "core/AppFrameFunctions.h"
#include "textures/AbstractTextBank.h"
#include "textures/TexMaterial.h"

namespace TexMaterialTypeLocal
{

// Sets a stage to a procedural one-pixel colour texture with trilinear filtering and its
// own generator, and that generator to plain coordinates.
void SetColourStage(TexMaterial &material, int32_t index, const char *texture)
{
  TexStageInfo &stage = material._stage[index];
  stage._texture = LoadTexture(InternedString(texture), false);
  stage._filter = TFTrilinear;
  stage._texGenIndex = index;
  material._texGen[index]._uvSource = UVTex;
  material._texGen[index]._uvTransform = M4Identity;
}

const char *const RoadNormalTexture = "#(argb,1,1,1)color(0.5,0.5,1,1)";
const char *const RoadDetailTexture = "#(argb,1,1,1)color(0.5,0.5,0.5,1)";
const char *const RoadSpecularTexture = "#(argb,1,1,1)color(1,1,1,1)";

} // namespace TexMaterialTypeLocal

bool TexMaterialTypeDerived::BasesEqual(const TexMaterialTypeDerived &other) const
{
  if (!_base || !other._base)
    return !_base && !other._base;
  return _base->IsEqual(*other._base);
}

bool TexMaterialTypeRoad::IsSameRoad(const TexMaterialType &asking) const
{
  // Only a road type asks this.
  return BasesEqual(static_cast<const TexMaterialTypeDerived &>(asking));
}

void TexMaterialTypeRoad::Convert(TexMaterial &material) const
{
  using TexMaterialTypeLocal::RoadDetailTexture, TexMaterialTypeLocal::RoadNormalTexture,
      TexMaterialTypeLocal::RoadSpecularTexture, TexMaterialTypeLocal::SetColourStage;
  if (material._loadState < TexMaterial::Loaded)
    material.Load();
  switch (material._pixelShaderID)
  {
  case PSNormal:
    SetColourStage(material, 1, RoadNormalTexture);
    [[fallthrough]];
  case PSNormalMap:
    SetColourStage(material, 2, RoadDetailTexture);
    SetColourStage(material, 3, RoadSpecularTexture);
    material._lastStage = 3;
    material._texGenCount = 4;
    material._pixelShaderID = PSRoad;
    break;
  case PSNormalMapSpecularMap:
  {
    TexStageInfo &specular = material._stage[3];
    const TexStageInfo &detail = material._stage[2];
    specular._texture = detail._texture;
    specular._filter = detail._filter;
    specular._texGenIndex = 3;
    material._texGen[3]._uvSource = material._texGen[2]._uvSource;
    material._texGen[3]._uvTransform = material._texGen[2]._uvTransform;
    SetColourStage(material, 2, RoadDetailTexture);
    material._lastStage = 3;
    material._texGenCount = 4;
    material._pixelShaderID = PSRoad;
    break;
  }
  case PSNormalMapDetailSpecularMap:
    material._pixelShaderID = PSRoad;
    break;
  case PSAlphaShadow:
  case PSAlphaNoShadow:
    material._pixelShaderID = PSRoad2Pass;
    break;
  default:
    ReportLine("Warning: Pixel shader %s not supported for roads.", PixelShaderName(material._pixelShaderID));
    material._pixelShaderID = PSRoad;
    break;
  }
  material._vertexShaderID = VSTerrain;
}

bool TexMaterialTypeModelSpace::SameOffsetAndBase(const TexMaterialType &asking) const
{
  // Only a type of the receiver's own kind asks its same-kind question.
  const TexMaterialTypeModelSpace &other = static_cast<const TexMaterialTypeModelSpace &>(asking);
  return _offset.x == other._offset.x && _offset.y == other._offset.y && _offset.z == other._offset.z &&
         BasesEqual(other);
}

bool TexMaterialTypeModelSpace::IsSameModelSpace(const TexMaterialType &asking) const
{
  return SameOffsetAndBase(asking);
}

void TexMaterialTypeModelSpace::Convert(TexMaterial &material) const
{
  for (int32_t j = 0; j < material._texGenCount && j < TexMaterial::MaxTexGens; j++)
  {
    TexGenInfo &gen = material._texGen[j];
    if (gen._uvSource != UVWorldPos)
      continue;
    const Matrix3P &o = gen._uvTransform.Orientation();
    const Vector3P &p = gen._uvTransform.Position();
    Vector3P moved(_offset.x * o.Aside().x + _offset.y * o.Up().x + _offset.z * o.Direction().x + p.x,
                   _offset.x * o.Aside().y + _offset.y * o.Up().y + _offset.z * o.Direction().y + p.y,
                   _offset.x * o.Aside().z + _offset.y * o.Up().z + _offset.z * o.Direction().z + p.z);
    gen._uvTransform.SetPosition(moved);
    gen._uvSource = UVPos;
  }
}

void TexMaterialTypeGrassTerrain::Convert(TexMaterial &material) const
{
  TexMaterialTypeModelSpace::Convert(material);
  if (material._loadState < TexMaterial::Loaded)
    material.Load();
  int32_t &ps = material._pixelShaderID;
  if (ps == PSTerrainX || ps == PSTerrainSimpleX)
    ps = PSTerrainGrassX;
  else if (ps >= PSTerrain1 && ps <= PSTerrain15)
    ps += PSTerrainGrass1 - PSTerrain1;
  else if (ps >= PSTerrainSimple1 && ps <= PSTerrainSimple15)
    ps += PSTerrainGrass1 - PSTerrainSimple1;
  else
    LogLine("%s", "Unknown terrain pixel shader during conversion to grass");
  if (material._vertexShaderID == VSTerrain)
    material._vertexShaderID = VSTerrainGrass;
  else
    LogLine("%s", "Unknown terrain vertex shader during conversion to grass");
}

TexMaterialType *GetNormalMaterialType()
{
  // Kept until exit by a reference of its own.
  static TexMaterialType *normal = [] {
    TexMaterialType *type = new TexMaterialTypeNormal();
    type->AddRef();
    return type;
  }();
  return normal;
}

TexMaterialType *GetRoadMaterialType()
{
  static TexMaterialType *road = [] {
    TexMaterialType *type = new TexMaterialTypeRoad(GetNormalMaterialType());
    type->AddRef();
    return type;
  }();
  return road;
}
