// Fuzz target for procedural texture names: the bytes are a name (after a "#" when they do
// not start with one) that goes through the parser, the factory and the decoding of its
// top level into its own format and into AI88 and ARGB8888. Parsed sizes must stay within
// their limits and no level may write outside its buffer.
#include "tests/support/FuzzCheck.h"
#include "tests/support/SilentAppFrame.h"
#include "textures/TextureSourceProc.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  if (size > 512)
    return 0;
  std::string name(reinterpret_cast<const char *>(data), size);
  name = name.c_str(); // the name ends at the first NUL, as a C string does
  if (name.empty() || name[0] != '#')
    name = "#" + name;
  ProcTextureParams params;
  int32_t type = ParseProcTextureName(name.c_str(), params);
  FuzzCheck(type >= ProcIrradiance && type <= ProcNoType);
  if (type != ProcNoType)
  {
    FuzzCheck(params._width >= 1 && params._width <= ProcTextureParams::MaxSide);
    FuzzCheck(params._height >= 1 && params._height <= ProcTextureParams::MaxSide);
    FuzzCheck(params._mipmapCount >= 1 && params._mipmapCount <= ProcTextureParams::MaxLevels);
  }
  TextureSourceProcFactory &factory = GetTextureSourceProcFactory();
  factory.GetTextureKind(name.c_str());
  factory.GetMaxFilter(name.c_str());
  MipmapLevel levels[16];
  ITextureSource *source = factory.Create(name.c_str(), levels, 16);
  FuzzCheck(!source || type != ProcNoType);
  if (!source)
    return 0;
  FuzzCheck(source->GetMipmapCount() >= 0 && source->GetMipmapCount() <= 16);
  if (source->GetMipmapCount() > 0 && int32_t(levels[0]._width) * levels[0]._height <= 256 * 256)
  {
    for (int32_t format : {int32_t(levels[0]._dstFormat), int32_t(PacAI88), int32_t(PacARGB8888)})
    {
      MipmapLevel mip = levels[0];
      mip._dstFormat = uint8_t(format);
      mip._pitch = int16_t(MipmapDataSize(format, mip._width, mip._height) / uint32_t(mip._height));
      std::vector<uint8_t> pixels(size_t(mip._pitch) * size_t(mip._height));
      source->GetMipmapData(pixels.data(), mip, 0);
    }
  }
  delete source;
  return 0;
}
