#include "app/engine/TextureDummy.h"

#include "files/BankList.h"
#include "textures/AbstractTextBank.h"
#include "textures/TextureSource.h"

TextureDummy::TextureDummy() = default;

TextureDummy::~TextureDummy() { delete _source; }

void TextureDummy::SetSource(ITextureSource *source)
{
  if (source != _source)
    delete _source;
  _source = source;
  // The source filled its creator's level records: it fills the texture's own now.
  if (_source && _source->Init(_mipmaps, MaxLevels))
    InitFromSource();
}

void TextureDummy::OpenSource()
{
  if (_opened)
    return;
  // A file that was missing is looked for again only once the open banks changed: every
  // query of a missing texture would otherwise search the banks and the disk.
  if (_openFailed && _failedBankGeneration == GBankList.Generation())
    return;
  if (ITextureSourceFactory *factory = SelectTextureSourceFactory(GetName().Text()))
  {
    if (ITextureSource *source = factory->Create(GetName().Text(), _mipmaps, MaxLevels))
    {
      delete _source;
      _source = source;
    }
  }
  if (!_source)
  {
    _openFailed = true;
    _failedBankGeneration = GBankList.Generation();
    return;
  }
  _openFailed = false;
  InitFromSource();
}

void TextureDummy::InitFromSource()
{
  int32_t format = _source->GetFormat();
  if ((format == PacAI88 || format == PacARGB4444 || format == PacARGB8888) && !_source->IsAlpha())
    _source->AssumeAlpha();
  if (format == PacP8)
    format = PacARGB1555;
  int32_t count = _source->GetMipmapCount();
  int32_t i = 0;
  for (; i < count && i < MaxLevels; i++)
  {
    _mipmaps[i]._dstFormat = uint8_t(format);
    if (_mipmaps[i]._width <= 1 || _mipmaps[i]._height <= 1)
      break;
  }
  _levels = i;
  _opened = true;
  _width = _mipmaps[0]._width;
  _height = _mipmaps[0]._height;
}

void TextureDummy::OnLastRelease()
{
  AbstractTextBank *bank = EngineTextBank();
  if (!GetName().IsEmpty() && bank)
    bank->ForgetTexture(this);
  Texture::OnLastRelease();
}

int32_t TextureDummy::GetPixelCount()
{
  OpenSource();
  return _width * _height;
}

int32_t TextureDummy::GetWidth(int32_t)
{
  OpenSource();
  return _width;
}

int32_t TextureDummy::GetHeight(int32_t)
{
  OpenSource();
  return _height;
}

bool TextureDummy::HasMaxColor()
{
  OpenSource();
  return _source && _source->GetMaxColor() != 0xFFFFFFFFu;
}

bool TextureDummy::LoadLevelData(int32_t level, int32_t, int32_t, int32_t width, int32_t height, int32_t format,
                                 void *memory)
{
  // The level must be one the source described, with the size the caller's buffer was
  // made for: the source writes by the level's record.
  int32_t count = _source ? _source->GetMipmapCount() : 0;
  if (!_source || !memory || level < 0 || level >= MaxLevels || level >= count || height <= 0)
    return false;
  if (width != _mipmaps[level]._width || height != _mipmaps[level]._height)
    return false;
  uint32_t pitch = MipmapDataSize(format, width, height) / uint32_t(height);
  if (pitch > 0x7FFF)
    return false;
  MipmapLevel mip = _mipmaps[level];
  mip._dstFormat = uint8_t(format);
  mip._pitch = int16_t(pitch);
  return _source->GetMipmapData(memory, mip, level);
}

bool TextureDummy::RequestLevelData(int32_t level)
{
  if (!_source || level < 0 || level >= MaxLevels)
    return false;
  return _source->RequestMipmapData(_mipmaps, level, level, 10);
}

Color TextureDummy::GetAverageColor()
{
  OpenSource();
  if (!_source)
    return HBlack;
  PackedColor average(_source->GetAverageColor());
  PackedColor maximum(_source->GetMaxColor());
  auto channel = [](uint32_t a, uint32_t m) { return (float(a) / 255.0f) * (float(m) / 255.0f); };
  return Color(channel(average.R8(), maximum.R8()), channel(average.G8(), maximum.G8()),
               channel(average.B8(), maximum.B8()), channel(average.A8(), maximum.A8()));
}

int32_t TextureDummy::GetFormat()
{
  OpenSource();
  return _source ? _source->GetFormat() : PacUnknown;
}

bool TextureDummy::IsTransparent()
{
  OpenSource();
  return _source && _source->IsTransparent();
}

bool TextureDummy::IsAlpha()
{
  OpenSource();
  return _source && _source->IsAlpha();
}

bool TextureDummy::IsAlphaLowAverage()
{
  OpenSource();
  return _source && _source->IsAlphaNonOpaque();
}

int32_t TextureDummy::GetSourceValue()
{
  OpenSource();
  return _source ? int32_t(_source->ReservedQuery()) : 0;
}

int32_t TextureDummy::GetSourceUserData()
{
  OpenSource();
  return _source ? _source->GetClampFlags() : 0;
}

void TextureDummy::SetSourceUserData(int32_t value)
{
  OpenSource();
  if (_source)
    _source->SetClampFlags(value);
}

int32_t TextureDummy::GetSourceType()
{
  OpenSource();
  return _source ? _source->GetTextureKind() : 0;
}

int32_t TextureDummy::GetSourceKind()
{
  OpenSource();
  return _source ? _source->GetMaxFilter() : TextureFilterMax;
}
