// The name tables of the material enumerations (pixel and vertex shaders, texture-coordinate
// sources, texture filters, render flags, main lights and fog modes), the values the
// material code tests, and the archive form of the render-flag set (a list of flag names).
#pragma once

#include "config/archive/EnumName.h"

#include <cstdint>

class ParamArchive;

// Numbers of values of the tables.
inline constexpr int32_t PixelShaderCount = 121;
inline constexpr int32_t VertexShaderCount = 33;
inline constexpr int32_t UVSourceCount = 9;
inline constexpr int32_t TextureFilterCount = 8;
inline constexpr int32_t RenderFlagCount = 11;
inline constexpr int32_t MainLightCount = 9;
inline constexpr int32_t FogModeCount = 4;

// Pixel shader values the material code tests; the numbered runs count from 1 in their names
// (Terrain1 is PSTerrain1, Terrain15 is PSTerrain1 + 14).
enum PixelShaderValue : int32_t
{
  PSNormal = 0,
  PSNormalDXTA = 1,
  PSNormalMap = 2,
  PSNormalMapThrough = 3,
  PSDetail = 6,
  PSWhite = 10,
  PSAlphaShadow = 12,
  PSAlphaNoShadow = 13,
  PSNormalMapSpecularMap = 18,
  PSNormalMapDetailSpecularMap = 19,
  PSTerrain1 = 26,
  PSTerrain15 = 40,
  PSTerrainSimple1 = 41,
  PSTerrainSimple15 = 55,
  PSNormalMapSpecularThrough = 58,
  PSGrass = 59,
  PSNormalMapThroughSimple = 60,
  PSNormalMapSpecularThroughSimple = 61,
  PSRoad = 62,
  PSRoad2Pass = 65,
  PSTerrainGrass1 = 69,
  PSTerrainGrass15 = 83,
  PSSuper = 102,
  PSMulti = 103,
  PSTerrainX = 104,
  PSTerrainSimpleX = 105,
  PSTerrainGrassX = 106,
  PSTree = 107,
  PSTreeSimple = 109,
  PSSkin = 110,
  PSCalmWater = 111,
  PSTreeAdv = 114,
  PSTreeAdvTrunkSimple = 117,
  PSTreeSN = 120,
};

// Vertex shader values the material code tests.
enum VertexShaderValue : int32_t
{
  VSBasic = 0,
  VSTerrain = 13,
  VSTerrainGrass = 22,
};

// Texture-coordinate sources of a generator.
enum UVSourceValue : int32_t
{
  UVNone = 0,
  UVTex = 1,
  UVTexWaterAnim = 2,
  UVPos = 3,
  UVNorm = 4,
  UVTex1 = 5,
  UVWorldPos = 6,
  UVWorldNorm = 7,
  UVTexShoreAnim = 8,
};

// Texture filters of a stage (spelled with z in the tables).
enum TextureFilterValue : int32_t
{
  TFPoint = 0,
  TFLinear = 1,
  TFTrilinear = 2,
  TFAnizotropic = 3,
  TFAnizotropic2 = 4,
  TFAnizotropic4 = 5,
  TFAnizotropic8 = 6,
  TFAnizotropic16 = 7,
};

// The tables, each in value order and ended by a row with an empty name. Built on first use
// (on the main thread, before any material loads) and read-only afterwards.
const EnumName *PixelShaderIDNames();
const EnumName *VertexShaderIDNames();
const EnumName *UVSourceNames();
const EnumName *TextureFilterNames();
const EnumName *RenderFlagNames();
const EnumName *MainLightNames();
const EnumName *FogModeNames();

// The name of a pixel shader value and of a render flag; empty outside the table.
const char *PixelShaderName(int32_t value);
const char *RenderFlagName(int32_t value);

// Vertex shader and pixel shader values of a name (ASCII case ignored); -1 outside the table.
int32_t VertexShaderByName(const char *name);
int32_t PixelShaderByName(const char *name);

// Saves or loads a render-flag mask as the array of flag names under key. Saving writes the
// names of the set bits (nothing when no bit is set; bits without a name are skipped with a
// report); loading sets the bits of the names listed ("Unknown flag %s" for a name outside
// the table) and never clears a bit. Answers 0.
int32_t SerializeRenderFlags(ParamArchive &archive, const char *key, uint32_t &mask);
