// The landscape's table of terrain materials, filled one entry at a time from the material
// file names of the world file, and the readiness of the water's textures.
#include "landscape/Landscape.h"

#include "core/AppFrameFunctions.h"
#include "core/UnixPath.h"
#include "textures/EngineTextures.h"
#include "textures/TexMaterialBank.h"

#include <cstring>

namespace TerrainMaterialSlotsDetail
{
// The extension of a material file, compared in lower case.
constexpr const char *MaterialExtension = ".qzmat";
// The render flag "LandShadow": terrain materials cast the landscape's shadow.
constexpr uint32_t LandShadowFlag = 1u << 2;
// The engine texture a terrain material shows at mid detail when the world gives none.
constexpr int32_t DefaultMidDetailTexture = 1;
// The stage of a terrain material that holds the mid-detail texture.
constexpr int32_t MidDetailStage = 2;

// The file name part of a name: after the last backslash, or after a drive prefix "X:".
const char *FileNamePart(const char *name)
{
  const char *part = name;
  if (name[0] && name[1] == ':')
    part = name + 2;
  if (const char *slash = std::strrchr(part, '\\'))
    part = slash + 1;
  return part;
}
} // namespace TerrainMaterialSlotsDetail

TexMaterial *Landscape::GetTerrainMaterial(int32_t index) const
{
  return index >= 0 && index < _terrainMaterials.Size() ? _terrainMaterials[index].GetRef() : nullptr;
}

void Landscape::SetTerrainMaterial(int32_t index, const char *name)
{
  using namespace TerrainMaterialSlotsDetail;
  if (index < 0)
    return;
  if (index == 0)
  {
    if (_terrainMaterials.Size() < 1)
      _terrainMaterials.Resize(1);
    return;
  }
  char lower[MaxMaterialNameLength + 1];
  size_t length = name ? strnlen(name, MaxMaterialNameLength) : 0;
  for (size_t i = 0; i < length; i++)
    lower[i] = name[i] >= 'A' && name[i] <= 'Z' ? char(name[i] - 'A' + 'a') : name[i];
  lower[length] = 0;
  if (_terrainMaterials.Size() < index + 1)
    _terrainMaterials.Resize(index + 1);
  const char *extension = std::strrchr(FileNamePart(lower), '.');
  if (length > 0 && !extension)
  {
    // A name without an extension: the entry stays empty, without a message.
    _terrainMaterials[index] = nullptr;
    return;
  }
  Ref<TexMaterial> material;
  // The name is a content path: one that leaves the content folders counts as missing.
  if (extension && std::strcmp(extension, MaterialExtension) == 0 && IsSafeContentPath(lower))
    material = GTexMaterialBank().New(lower);
  if (!material)
  {
    ReportLine("bimpas no longer expected on terrain - reexport %s", _worldName.Text());
    _terrainMaterials[index] = nullptr;
    return;
  }
  TexMaterial::LoadIfNeeded(material.GetRef());
  material->_renderFlags |= LandShadowFlag;
  // No world sets a mid-detail texture yet: the engine's default one.
  material->_stage[MidDetailStage]._texture = GetEngineTexture(DefaultMidDetailTexture);
  // Telling the stage textures of their terrain use changes nothing in this system's
  // textures.
  _terrainMaterials[index] = material;
}

void Landscape::SetTerrainMaterialAndPrepare(int32_t index, const char *name)
{
  SetTerrainMaterial(index, name);
  if (index != 0)
    if (TexMaterial *material = GetTerrainMaterial(index))
      material->PrepareTextures(0, 0, 0); // every level
}

bool Landscape::AreSeaTexturesReady(float distance, float size)
{
  // Asking for the detail also requests the missing levels.
  if (_seaTexture)
  {
    float area = distance > 0 ? size * size / (distance * distance) : 1.0f;
    if (!_seaTexture->PrepareForArea(1.0f, area, 0, nullptr) || !_seaTexture->IsReady())
      return false;
  }
  for (TexMaterial *material : {_seaMaterial.GetRef(), _shoreMaterial.GetRef(), _shoreFoamMaterial.GetRef(),
                                _shoreWetMaterial.GetRef()})
    if (material && !material->PreloadForDistance(size, -1000.0f, distance))
      return false;
  return true;
}
