#include "textures/TextureSampler.h"

#include "core/AppFrameFunctions.h"
#include "textures/MipmapDecode.h"
#include "textures/TextureSource.h"

#include <cmath>
#include <cstring>

TextureSampler::TextureSampler(const char *name)
{
  ITextureSourceFactory *factory = SelectTextureSourceFactory(name);
  if (!factory || !factory->CanOpen(name))
  {
    WarningMessage("Unknown sampler texture type %s.", name);
    return;
  }
  _source = factory->Create(name, _levels, MaxLevels);
  if (!_source)
  {
    WarningMessage("Cannot load sampler texture %s.", name);
    return;
  }
  int32_t count = _source->GetMipmapCount();
  if (count > MaxLevels)
    count = MaxLevels;
  for (int32_t i = 0; i < count; i++)
  {
    MipmapLevel &mip = _levels[i];
    if (mip._width <= 0 || mip._height <= 0)
      break;
    uint32_t size = MipmapDataSize(mip._srcFormat, mip._width, mip._height);
    uint32_t pitch = size / uint32_t(mip._height);
    if (size == 0 || pitch > 0x7FFF)
      break;
    _data[i] = new uint8_t[size];
    mip._pitch = int16_t(pitch);
    mip._dstFormat = mip._srcFormat;
    if (!_source->GetMipmapData(_data[i], mip, i))
      std::memset(_data[i], 0, size); // a level that cannot be decoded reads as transparent black
    _levelCount = i + 1;
  }
}

TextureSampler::~TextureSampler()
{
  for (uint8_t *&data : _data)
  {
    delete[] data;
    data = nullptr;
  }
  delete _source;
}

Color TextureSampler::Sample(float u, float v, int32_t level) const
{
  if (level < 0 || level >= _levelCount || !_data[level])
    return Color(0, 0, 0, 0);
  const MipmapLevel &mip = _levels[level];
  // Nearest texel, halves rounded to even; the sizes are powers of two, so AND wraps.
  float fx = std::nearbyint(u * float(mip._width) - 0.5f);
  float fy = std::nearbyint(v * float(mip._height) - 0.5f);
  // Saturate before the integer conversion: content coordinates may be anything.
  auto toInt = [](float f) -> int32_t {
    if (!(f == f))
      return 0;
    if (f >= 2147483520.0f)
      return INT32_MAX;
    if (f <= -2147483648.0f)
      return INT32_MIN;
    return int32_t(f);
  };
  int32_t x = toInt(fx) & (mip._width - 1);
  int32_t y = toInt(fy) & (mip._height - 1);
  uint32_t texel = GetPixel(mip, _data[level], x, y);
  return Color(float((texel >> 16) & 0xFF) / 255.0f, float((texel >> 8) & 0xFF) / 255.0f,
               float(texel & 0xFF) / 255.0f, float((texel >> 24) & 0xFF) / 255.0f);
}
