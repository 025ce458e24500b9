#include "textures/TextBank.h"

#include "config/GameConfig.h"
#include "config/ParamEntry.h"
#include "config/ParamEntryHandle.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "core/CheckedFormat.h"
#include "files/ModFolders.h"
#include "textures/AbstractTextBank.h"

namespace TextBankLocal
{

// Where an entry of the table comes from: up to two class names, then the value's key, and
// whether the value is a file name (default extension, lower case) or used as written.
struct CoreTextureSource
{
  int32_t _index;
  const char *_class;
  const char *_subclass; // null for a value of the class itself
  const char *_key;
  bool _fileName;
};

// The entries loaded always, in loading order.
const CoreTextureSource BasicTextures[] = {
    {4, "CfgCoreData", nullptr, "textureDefault", false}, {1, "CfgCoreData", nullptr, "textureHalf", false},
    {2, "CfgCoreData", nullptr, "textureBlack", false},   {3, "CfgCoreData", nullptr, "textureZero", false},
    {5, "CfgCoreData", nullptr, "textureLine", false},    {6, "CfgCoreData", nullptr, "textureLine3D", false},
};

// The user-interface entries of the full preload, in loading order.
const CoreTextureSource InterfaceTextures[] = {
    {26, "CfgCoreData", nullptr, "textureTrack", false},
    {27, "CfgCoreData", nullptr, "textureTrackFour", false},
    {22, "CfgInGameUI", nullptr, "imageCornerElement", true},
    {23, "CfgWrapperUI", "Background", "texture", true},
    {24, "CfgWrapperUI", "TitleBar", "texture", true},
    {25, "CfgWrapperUI", "GroupBox2", "texture", true},
    {19, "CfgInGameUI", "Cursor", "lock_target", true},
    {18, "CfgInGameUI", "Cursor", "select_target", true},
    {20, "CfgInGameUI", "Cursor", "gunner_lock", true},
    {16, "CfgInGameUI", "Cursor", "aim", true},
    {17, "CfgInGameUI", "Cursor", "weapon", true},
    {7, "CfgInGameUI", "Cursor", "tactical", true},
    {9, "CfgInGameUI", "Cursor", "move", true},
    {8, "CfgInGameUI", "Cursor", "attack", true},
    {11, "CfgInGameUI", "Cursor", "getin", true},
    {13, "CfgInGameUI", "Cursor", "iconBoardOut", true},
    {10, "CfgInGameUI", "Cursor", "selectOver", true},
    {12, "CfgInGameUI", "Cursor", "watch", true},
    {15, "CfgInGameUI", "Cursor", "iconComplex", true},
    {14, "CfgInGameUI", "Cursor", "unitUnconscious", true},
    {21, "CfgInGameUI", "Cursor", "outArrow", true},
    {34, "CfgInGameUI", "Compass", "texture0", false},
    {35, "CfgInGameUI", "Compass", "texture90", false},
    {36, "CfgInGameUI", "Compass", "texture180", false},
    {37, "CfgInGameUI", "Compass", "texture270", false},
};

// The side signs and flags.
const CoreTextureSource SideTextures[] = {
    {28, "CfgWorlds", nullptr, "eastSign", true},     {29, "CfgWorlds", nullptr, "westSign", true},
    {30, "CfgWorlds", nullptr, "guerrilaSign", true}, {31, "CfgWorlds", nullptr, "eastFlag", true},
    {32, "CfgWorlds", nullptr, "westFlag", true},     {33, "CfgWorlds", nullptr, "guerrilaFlag", true},
};

// The config value of an entry (missing entries are reported by the config lookup).
RefString ConfigValue(const char *cls, const char *subclass, const char *key)
{
  ParamEntryHandle entry = GetGameConfig() >> cls;
  if (subclass)
    entry = entry >> subclass;
  return (entry >> key)->GetValue();
}

void LoadEntry(RefArray<Texture> &textures, const CoreTextureSource &source)
{
  RefString value = ConfigValue(source._class, source._subclass, source._key);
  RefString name = source._fileName ? GetTextureFileName(value.Text()) : value;
  textures[source._index] = LoadTexture(InternedString(name.Text()));
}

// Whether a flare pattern holds exactly one integer conversion (flags and width allowed,
// "%%" kept), so that formatting it with one number shows that number.
bool FlarePatternFits(const char *pattern)
{
  char probe[1024];
  CheckedFormatArg arg(int32_t(0));
  return FormatCheckedExactly(probe, sizeof probe, pattern, &arg, 1);
}

void LoadFlares(RefArray<Texture> &textures)
{
  RefString pattern = ConfigValue("CfgCoreData", nullptr, "maskTextureFlare");
  if (pattern.IsEmpty())
    return;
  // Content is never a format: the pattern is filled by the checked formatter, and only
  // when it takes exactly the one number.
  if (!FlarePatternFits(pattern.Text()))
  {
    ReportLine("CfgCoreData.maskTextureFlare: '%s' is not a pattern with one number", pattern.Text());
    return;
  }
  for (int32_t i = 0; i < CoreTextureFlareCount; i++)
  {
    CheckedFormatArg arg(i);
    RefString name = FormatCheckedString(pattern.Text(), &arg, 1);
    textures[CoreTextureFlareFirst + i] = LoadTexture(InternedString(name.Text()));
  }
}

// Sets the shader and enumeration values of one core material.
void SetCoreMaterial(TexMaterial &material, const char *vertexShader, const char *pixelShader, int32_t mainLight,
                     int32_t fogMode)
{
  material.SetVertexShaderName(vertexShader);
  material.SetPixelShaderName(pixelShader);
  if (mainLight >= 0)
    material._mainLight = mainLight;
  material._fogMode = fogMode;
}

} // namespace TextBankLocal

RefArray<Texture> &PreloadedTextures()
{
  static RefArray<Texture> textures;
  return textures;
}

RefArray<TexMaterial> &CoreMaterials()
{
  static RefArray<TexMaterial> materials;
  return materials;
}

LLink<Texture> &DefaultTextureLink()
{
  static LLink<Texture> link;
  return link;
}

void PreloadCoreData(bool full)
{
  CreateCoreMaterials();
  PreloadCoreTextures(PreloadedTextures(), full);
}

void PreloadCoreTextures(RefArray<Texture> &textures, bool full)
{
  if (textures.Size() > CoreTextureCount - 1)
    return;
  textures.Clear();
  textures.Resize(CoreTextureCount);
  for (const TextBankLocal::CoreTextureSource &source : TextBankLocal::BasicTextures)
  {
    TextBankLocal::LoadEntry(textures, source);
    if (source._index == CoreTextureDefault)
    {
      DefaultTextureLink() = textures[CoreTextureDefault].GetRef();
      textures[0] = nullptr;
    }
  }
  if (Texture *line = textures[5].GetRef())
  {
    line->SetMipmapRange(1, 1);
    if (AbstractTextBank *bank = EngineTextBank())
      bank->PrepareTexture(line);
  }
  if (!full)
    return;
  for (const TextBankLocal::CoreTextureSource &source : TextBankLocal::InterfaceTextures)
    TextBankLocal::LoadEntry(textures, source);
  for (int32_t i = 34; i <= 37; i++)
    if (textures[i])
      textures[i]->SetUsageType(3);
  for (const TextBankLocal::CoreTextureSource &source : TextBankLocal::SideTextures)
    TextBankLocal::LoadEntry(textures, source);
  TextBankLocal::LoadFlares(textures);
  TextBankLocal::LoadEntry(textures, {38, "CfgCoreData", nullptr, "eyeFlare", false});
}

void CreateCoreMaterials()
{
  // The material bank exists from start-up on, registered for release on demand.
  GTexMaterialBank();
  RefArray<TexMaterial> &materials = CoreMaterials();
  materials.Resize(CoreMaterialCount);
  for (int32_t i = 0; i < CoreMaterialCount; i++)
    materials[i] = new TexMaterial();
  using TextBankLocal::SetCoreMaterial;
  SetCoreMaterial(*materials[0], "ShadowVolume", "White", -1, MaterialFogNone);
  for (int32_t i = 1; i <= 2; i++)
  {
    SetCoreMaterial(*materials[i], "Sprite", "Sprite", -1, MaterialFogAlpha);
    materials[i]->_diffuse = Color(0.15f, 0.15f, 0.15f, 1);
    materials[i]->_forcedDiffuse = Color(0.45f, 0.45f, 0.45f, 1);
  }
  materials[2]->_emmisive = Color(0.5f, 0.5f, 0.5f, 0);
  materials[2]->_renderFlags |= MaterialRenderAddBlend;
  SetCoreMaterial(*materials[3], "Basic", "NonTL", MaterialMainLightNone, MaterialFogNone);
  SetCoreMaterial(*materials[4], "Basic", "NonTLFlare", -1, MaterialFogNone);
  materials[4]->_renderFlags |= MaterialRenderAddBlend;
  SetCoreMaterial(*materials[5], "Basic", "White", MaterialMainLightNone, MaterialFogNone);
}

TexMaterial *GetCoreMaterial(int32_t index) { return CoreMaterials().GetOrNull(index); }

Texture *GetPreloadedTexture(int32_t index) { return PreloadedTextures().GetOrNull(index); }

Texture *FindOrLoadPreloadedTexture(const InternedString &name)
{
  RefArray<Texture> &textures = PreloadedTextures();
  for (const Ref<Texture> &texture : textures)
    if (texture && texture->GetName() == name)
      return texture.GetRef();
  Ref<Texture> texture = LoadTexture(name);
  textures.Add(texture);
  return texture.GetRef();
}

void ReleaseCoreData()
{
  CoreMaterials().Clear();
  PreloadedTextures().Clear();
  GTexMaterialBank().ReleaseIdle();
}
