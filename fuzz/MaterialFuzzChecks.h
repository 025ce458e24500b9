// Fuzz helper for the material targets: the invariants every material keeps after any read,
// whatever its input: loaded, counts within the member arrays, indexes and enumerated values
// inside their tables.
#pragma once

#include "tests/support/FuzzCheck.h"
#include "textures/TexMaterial.h"

inline void CheckMaterialInvariants(TexMaterial &material)
{
  FuzzCheck(material._loadState == TexMaterial::Loaded);
  FuzzCheck(material._lastStage >= 0 && material._lastStage < TexMaterial::MaxStages);
  FuzzCheck(material._texGenCount >= 1 && material._texGenCount <= TexMaterial::MaxTexGens);
  FuzzCheck(material._pixelShaderID >= 0 && material._pixelShaderID < PixelShaderCount);
  FuzzCheck(material._vertexShaderID >= 0 && material._vertexShaderID < VertexShaderCount);
  FuzzCheck(material._mainLight >= 0 && material._mainLight < MainLightCount);
  FuzzCheck(material._fogMode >= 0 && material._fogMode < FogModeCount);
  for (const TexStageInfo &stage : material._stage)
  {
    FuzzCheck(stage._texGenIndex >= 0 && stage._texGenIndex < TexMaterial::MaxTexGens);
    FuzzCheck(stage._filter >= 0 && stage._filter < TextureFilterCount);
  }
  for (const TexGenInfo &gen : material._texGen)
    FuzzCheck(gen._uvSource >= 0 && gen._uvSource < UVSourceCount);
  // The queries index tables by these values.
  material.GetVertexComponents();
  material.IsAlphaTested();
  material.PrepareTextures(1, 1, 1);
}
