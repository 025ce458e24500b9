// Fuzz target for texture files: the bytes are read as a ".paa" and as a ".pac" file, every
// level is decoded into every destination format, and single texels are read from each
// decoded level. No level may write outside its buffer, and a failed level must come back
// zero-filled.
#include "tests/support/FuzzCheck.h"
#include "tests/support/SilentAppFrame.h"
#include "tests/support/TextureFileBuilder.h"
#include "textures/MipmapDecode.h"
#include "textures/TextureSourcePac.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace TextureLevelsFuzz
{

// Levels above this many pixels are described but not decoded, to keep runs short.
constexpr int32_t MaxDecodedPixels = 256 * 256;

void ReadEveryLevel(const std::string &bytes, const char *name)
{
  TextureSourcePacMem source(new TextureBytesSupplier(bytes), name);
  MipmapLevel levels[16];
  if (!source.Init(levels, 16))
    return;
  FuzzCheck(source.GetMipmapCount() >= 0 && source.GetMipmapCount() <= 16);
  FuzzCheck(source.GetFileInfo()._palette.Size() <= TextureSourcePacBase::MaxPaletteEntries);
  for (int32_t i = 0; i < source.GetMipmapCount(); i++)
  {
    const MipmapLevel &level = levels[i];
    FuzzCheck(level._width >= 0 && level._width <= TextureSourcePacBase::MaxLevelSize);
    FuzzCheck(level._height >= 0 && level._height <= TextureSourcePacBase::MaxLevelSize);
    if (level._width <= 0 || level._height <= 0 || int32_t(level._width) * level._height > MaxDecodedPixels)
      continue;
    for (int32_t format = 0; format <= PacUnknown; format++)
    {
      MipmapLevel mip = level;
      mip._dstFormat = uint8_t(format);
      uint32_t pitch = MipmapDataSize(format, mip._width, mip._height) / uint32_t(mip._height);
      if (pitch == 0 || pitch > 0x7FFF)
        continue;
      mip._pitch = int16_t(pitch);
      // An exact-size buffer: the sanitizer catches any write past the level.
      std::vector<uint8_t> data(size_t(pitch) * size_t(mip._height), 0xA5);
      bool ok = source.GetMipmapData(data.data(), mip, i);
      if (!ok)
      {
        FuzzCheck(std::all_of(data.begin(), data.end(), [](uint8_t b) { return b == 0; }));
        continue;
      }
      for (int32_t y = -1; y <= mip._height; y += std::max(1, mip._height / 8))
        for (int32_t x = -1; x <= mip._width; x += std::max(1, mip._width / 8))
          GetPixel(mip, data.data(), x, y);
      SampleTexel(mip, data.data(), 0.5f, 0.5f);
    }
  }
}

} // namespace TextureLevelsFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  std::string bytes(reinterpret_cast<const char *>(data), size);
  TextureLevelsFuzz::ReadEveryLevel(bytes, "fuzz.paa");
  TextureLevelsFuzz::ReadEveryLevel(bytes, "fuzz.pac");
  return 0;
}
