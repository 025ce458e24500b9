#include "textures/TextureSource.h"

#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"
#include "textures/TextureSourcePac.h"
#include "textures/TextureSourceProc.h"

#include <cfloat>
#include <cstring>

namespace TextureSourceNames
{

// The suffixes in the order they are compared, with their kinds.
struct SuffixKind
{
  const char *_suffix;
  int32_t _kind;
};

constexpr SuffixKind SuffixKinds[] = {
    {"_co.", TextureKindColor},     {"_ca.", TextureKindColor},        {"_detail.", TextureKindDetail},
    {"_cdt.", TextureKindDetail},   {"_dt.", TextureKindDetail},       {"_mco.", TextureKindDetail},
    {"_no.", TextureKindNormal},    {"_non.", TextureKindNormal},      {"_nopx.", TextureKindNormal},
    {"_noex.", TextureKindNormal},  {"_nohq.", TextureKindNormal},     {"_novhq.", TextureKindNormal},
    {"_nofhq.", TextureKindNormal}, {"_nof.", TextureKindNormal},      {"_nofex.", TextureKindNormal},
    {"_ns.", TextureKindNormal},    {"_nsex.", TextureKindNormal},     {"_nshq.", TextureKindNormal},
    {"_normalmap.", TextureKindNormal}, {"_mask.", TextureKindMask},   {"_mc.", TextureKindMacro},
    {"_as.", TextureKindAmbientShadow}, {"_sm.", TextureKindSpecular}, {"_smdi.", TextureKindSpecular},
    {"_dtsmdi.", TextureKindDetailSpecular}, {"_sky.", TextureKindSky}, {"_lco.", TextureKindSky},
};

// The extension of a file part: from its last '.', or its end when it has none.
const char *ExtensionOf(const char *filePart)
{
  const char *dot = std::strrchr(filePart, '.');
  return dot ? dot : filePart + std::strlen(filePart);
}

} // namespace TextureSourceNames

const char *TextureFilePart(const char *name)
{
  if (const char *slash = std::strrchr(name, '\\'))
    return slash + 1;
  if (name[0] != 0 && name[1] == ':')
    return name + 2;
  return name;
}

ITextureSourceFactory *SelectTextureSourceFactory(const char *name)
{
  if (!name)
    return nullptr;
  if (name[0] == '#')
    return &GetTextureSourceProcFactory();
  const char *extension = TextureSourceNames::ExtensionOf(TextureFilePart(name));
  if (StrICmp(extension, ".pac") == 0 || StrICmp(extension, ".paa") == 0)
    return &GetTextureSourcePacFactory();
  ReportLine("Unrecognized texture type '%s': '%s'", extension, name);
  return nullptr;
}

int32_t ClassifyTextureName(const char *name)
{
  const char *filePart = TextureFilePart(name);
  const char *dot = TextureSourceNames::ExtensionOf(filePart);
  if (dot == filePart)
    return TextureKindColor;
  for (const char *p = dot - 1; p >= filePart; p--)
  {
    if (*p == '_')
      return ClassifyTextureSuffix(p, filePart);
  }
  return TextureKindColor;
}

int32_t ClassifyTextureSuffix(const char *suffix, const char *filePart)
{
  for (const TextureSourceNames::SuffixKind &entry : TextureSourceNames::SuffixKinds)
  {
    if (std::strncmp(suffix, entry._suffix, std::strlen(entry._suffix)) != 0)
      continue;
    // Terrain segment textures (s_012_034_lco.paa) are colour maps.
    if (std::strcmp(entry._suffix, "_lco.") == 0 && suffix - filePart == 9 && std::strncmp(filePart, "s_", 2) == 0)
      return TextureKindColor;
    return entry._kind;
  }
  return TextureKindColor;
}

bool IsInternetAddress(const char *text)
{
  if (!text)
    return false;
  for (const char *prefix : {"http:", "https:", "ftp:", "gopher:"})
  {
    if (std::strncmp(text, prefix, std::strlen(prefix)) == 0)
      return true;
  }
  return false;
}

int32_t WriteSimpleMipmapChain(MipmapLevel *levels, int32_t maxLevels, int32_t width, int32_t height,
                               int32_t mipmapCount, int32_t format)
{
  if (!levels)
    return 0;
  int32_t i = 0;
  while (i < mipmapCount && i < maxLevels && i < 31)
  {
    MipmapLevel &mip = levels[i];
    mip._width = int16_t(width >> i);
    mip._height = int16_t(height >> i);
    mip._pitch = 0;
    mip._srcFormat = uint8_t(format);
    mip._dstFormat = uint8_t(format);
    mip._start = -1;
    i++;
    if (mip._width <= 1 || mip._height <= 1)
      break;
    if (IsDxtFormat(format) && (mip._width < 5 || mip._height < 5))
      break;
  }
  return i;
}

bool TextureSourceSimple::Init(MipmapLevel *levels, int32_t maxLevels)
{
  _mipmapCount = WriteSimpleMipmapChain(levels, maxLevels, _width, _height, _mipmapCount, _format);
  return true;
}

float TextureSourceSimple::GetKindLimit(float) const { return FLT_MAX; }
