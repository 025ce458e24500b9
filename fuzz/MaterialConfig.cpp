// Fuzz target for material definitions: the bytes are config text whose root class is read
// as a material definition. Every definition ends with a loaded material whose counts,
// indexes and enumerated values stay inside their tables.
#include "config/ParamFile.h"
#include "tests/support/ConfigText.h"
#include "tests/support/FuzzCheck.h"
#include "tests/support/SilentAppFrame.h"
#include "textures/TexMaterial.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  if (size > 8192)
    return 0;
  std::string text(reinterpret_cast<const char *>(data), size);
  ParamFile file;
  if (ParseConfigText(file, text) != 0)
    return 0;
  Ref<TexMaterial> material(new TexMaterial(static_cast<ParamEntry &>(file)));
  FuzzCheck(material->_loadState == TexMaterial::Loaded);
  FuzzCheck(material->_lastStage >= 0 && material->_lastStage < TexMaterial::MaxStages);
  FuzzCheck(material->_texGenCount >= 1 && material->_texGenCount <= TexMaterial::MaxTexGens);
  FuzzCheck(material->_pixelShaderID >= 0 && material->_pixelShaderID < PixelShaderCount);
  FuzzCheck(material->_vertexShaderID >= 0 && material->_vertexShaderID < VertexShaderCount);
  FuzzCheck(material->_mainLight >= 0 && material->_mainLight < MainLightCount);
  FuzzCheck(material->_fogMode >= 0 && material->_fogMode < FogModeCount);
  for (const TexStageInfo &stage : material->_stage)
  {
    FuzzCheck(stage._texGenIndex >= 0 && stage._texGenIndex < TexMaterial::MaxTexGens);
    FuzzCheck(stage._filter >= 0 && stage._filter < TextureFilterCount);
  }
  for (const TexGenInfo &gen : material->_texGen)
    FuzzCheck(gen._uvSource >= 0 && gen._uvSource < UVSourceCount);
  material->PrepareTextures(1, 1, 1);
  return 0;
}
