#include "textures/TextureSourcePac.h"

#include "core/AppFrameFunctions.h"
#include "core/UnixPath.h"
#include "files/BankList.h"
#include "files/QIFStreamB.h"
#include "files/QIStreamLittleEndian.h"
#include "files/RequestableObject.h"
#include "textures/MipmapDecode.h"

#include <cfloat>
#include <cstring>

namespace TextureSourcePacFile
{

// The chunk signature "GGAT" and the tags as they read as 32-bit numbers.
constexpr uint32_t ChunkSignature = 0x54414747u;
constexpr uint32_t TagAverageColor = 0x41564743u;
constexpr uint32_t TagMaxColor = 0x4D415843u;
constexpr uint32_t TagFlags = 0x464C4147u;
constexpr uint32_t TagOffsets = 0x4F464653u;

// The pair of words that marks an LZW-packed palette level; the real size follows.
constexpr uint16_t LzwMarkerWidth = 1234;
constexpr uint16_t LzwMarkerHeight = 8765;

// Bytes left in the stream after its position.
int64_t Remaining(const QIStream &in)
{
  int64_t left = in.GetDataSize() - in.TellG();
  return left > 0 ? left : 0;
}

// Moves the stream forward by n bytes, at most to the end of the data.
void SkipInside(QIStream &in, uint32_t n)
{
  int64_t left = Remaining(in);
  in.SeekG(in.TellG() + (int64_t(n) < left ? int64_t(n) : left));
}

// Deletes a stream of OpenStream after telling its source.
void DropStream(TextureSourcePacBase &source, QIStream *stream)
{
  source.CloseStream(stream);
  delete stream;
}

} // namespace TextureSourcePacFile

int32_t PacFormatFromMagic(uint32_t word)
{
  switch (word)
  {
  case 0xFF01:
    return PacDXT1;
  case 0xFF02:
    return PacDXT2;
  case 0xFF03:
    return PacDXT3;
  case 0xFF04:
    return PacDXT4;
  case 0xFF05:
    return PacDXT5;
  case 0x4444:
    return PacARGB4444;
  case 0x1555:
    return PacARGB1555;
  case 0x8080:
    return PacAI88;
  default:
    return PacNoFormatWord;
  }
}

void TextureSourcePacBase::SetName(const char *name)
{
  _name = name;
  _kind = ClassifyTextureName(_name.Text());
}

bool TextureSourcePacBase::Init(MipmapLevel *levels, int32_t maxLevels)
{
  QIStream *in = OpenStream();
  if (!in)
    return false;

  uint16_t word = 0;
  ReadUInt16LE(*in, word);
  const char *dot = std::strrchr(_name.Text(), '.');
  _isPaa = dot && std::strcmp(dot, ".paa") == 0;
  int32_t format = _isPaa ? PacARGB4444 : PacP8;
  int32_t magic = PacFormatFromMagic(word);
  if (magic == PacNoFormatWord)
    in->SeekG(0);
  else
    format = magic;
  _valid = true;
  _format = format;

  int32_t offsets[MaxOffsets];
  for (int32_t &offset : offsets)
    offset = -1;
  if (ReadTaggs(*in, _info, offsets, format, _name.Text()) != 0)
  {
    TextureSourcePacFile::DropStream(*this, in);
    return false;
  }

  auto offsetOf = [&](int32_t i) { return i < MaxOffsets ? offsets[i] : -1; };
  int32_t count = 0;
  for (int32_t i = 0; levels && i < maxLevels;)
  {
    MipmapLevel &mip = levels[i];
    int32_t offset = offsetOf(i);
    mip._start = offset;
    if (i > 0 && offset > 0)
    {
      // The offsets chunk lists the level: its size follows from the top level's.
      mip._width = int16_t(levels[0]._width >> i);
      mip._height = int16_t(levels[0]._height >> i);
    }
    else
    {
      mip._width = 0;
      mip._height = 0;
    }
    int32_t result = ReadMipmapHeader(mip, *in, format);
    if (result < 0)
    {
      for (int32_t j = 0; j <= i; j++)
      {
        levels[j]._width = 0;
        levels[j]._height = 0;
        levels[j]._start = offsetOf(j);
      }
      TextureSourcePacFile::DropStream(*this, in);
      return false;
    }
    if (result == 1)
      break;
    count = ++i;
    if (offsets[0] > 0 && offsetOf(i) <= 0)
      break;
    if (IsDxtFormat(format) && (mip._width <= 4 || mip._height <= 4))
      break;
  }
  _mipmapCount = count;
  TextureSourcePacFile::DropStream(*this, in);
  return true;
}

int32_t TextureSourcePacBase::ReadTaggs(QIStream &in, PacFileInfo &info, int32_t *offsets, int32_t format,
                                        const char *name)
{
  info._maxColor = 0xFFFFFFFFu;
  info._clampFlags = 0;
  info._hasMaxColor = false;
  bool alphaFormat = format == PacAI88 || format == PacARGB4444 || format == PacARGB8888;
  info._averageColorPacked = alphaFormat ? 0x80C02020u : 0xFF802020u;

  auto failed = [&info]() {
    info._palette.Clear();
    info._transparentIndex = -1;
    return -1;
  };

  uint32_t signature = 0;
  bool ok = ReadUInt32LE(in, signature);
  while (ok && signature == TextureSourcePacFile::ChunkSignature)
  {
    uint32_t tag = 0;
    uint32_t length = 0;
    if (!ReadUInt32LE(in, tag) || !ReadUInt32LE(in, length))
      return failed();
    uint32_t value = 0;
    switch (tag)
    {
    case TextureSourcePacFile::TagFlags:
      ok = ReadUInt32LE(in, value);
      if (value & 1)
        info._alpha = true;
      if (value & 2)
        info._transparent = true;
      break;
    case TextureSourcePacFile::TagAverageColor:
      ok = ReadUInt32LE(in, info._averageColorPacked);
      break;
    case TextureSourcePacFile::TagMaxColor:
      ok = ReadUInt32LE(in, info._maxColor);
      info._hasMaxColor = true;
      break;
    case TextureSourcePacFile::TagOffsets:
      // The count comes from the file: it must fit the bytes that remain.
      if (int64_t(length) > TextureSourcePacFile::Remaining(in))
      {
        LogLine("%s: offsets chunk of %u bytes runs past the end of the file", name, length);
        return failed();
      }
      for (uint32_t k = 0; ok && k < length / 4; k++)
      {
        ok = ReadUInt32LE(in, value);
        if (k < uint32_t(MaxOffsets))
          offsets[k] = int32_t(value);
      }
      break;
    default:
      TextureSourcePacFile::SkipInside(in, length);
      break;
    }
    if (!ok)
      return failed();
    ok = ReadUInt32LE(in, signature);
  }
  if (!ok)
    return failed();
  // The last four bytes were no signature: they belong to the palette.
  in.SeekG(in.TellG() - 4);

  uint32_t avg = info._averageColorPacked;
  info._averageColor[0] = float((avg >> 16) & 0xFF) / 255.0f;
  info._averageColor[1] = float((avg >> 8) & 0xFF) / 255.0f;
  info._averageColor[2] = float(avg & 0xFF) / 255.0f;
  info._averageColor[3] = float(avg >> 24) / 255.0f;
  if (info._alpha && (avg >> 24) <= 127)
    info._alphaNonOpaque = true;

  uint16_t count = 0;
  if (!ReadUInt16LE(in, count))
    return failed();
  if (count > MaxPaletteEntries)
    return 1;
  info._palette.Clear();
  info._palette.Realloc(count);
  info._transparentIndex = -1;
  for (int32_t i = 0; i < count; i++)
  {
    uint32_t bgr = 0;
    if (!ReadUInt24LE(in, bgr))
      return failed();
    info._palette.Add(bgr);
  }
  for (int32_t i = count - 1; i >= 0; i--)
  {
    if (info._palette[i] == 0xFF00FFu || info._palette[i] == 0x00FFFFu)
    {
      info._transparentIndex = i;
      info._palette[i] = avg & 0xFFFFFFu;
      info._transparent = true;
      break;
    }
  }
  return 0;
}

int32_t TextureSourcePacBase::ReadMipmapHeader(MipmapLevel &mip, QIStream &in, int32_t format)
{
  mip._srcFormat = uint8_t(format);
  if (mip._width > 0 && mip._height > 0)
    return 0;
  int64_t position = in.TellG();
  uint16_t width = 0;
  uint16_t height = 0;
  ReadUInt16LE(in, width);
  ReadUInt16LE(in, height);
  if (width == 0 && height == 0)
    return 1;
  mip._start = int32_t(position);
  if (width == TextureSourcePacFile::LzwMarkerWidth && height == TextureSourcePacFile::LzwMarkerHeight)
  {
    ReadUInt16LE(in, width);
    ReadUInt16LE(in, height);
  }
  uint32_t size = 0;
  ReadUInt24LE(in, size);
  int32_t w = width & 0x7FFF;
  int32_t h = height;
  if (w < MinLevelSize || w > MaxLevelSize || h < MinLevelSize || h > MaxLevelSize)
  {
    LogLine("Extreme texture size (%dx%d)", w, h);
    LogLine("Texture init failed.");
    mip._width = 0;
    mip._height = 0;
    return -1;
  }
  mip._width = int16_t(w);
  mip._height = int16_t(h);
  TextureSourcePacFile::SkipInside(in, size);
  return 0;
}

bool TextureSourcePacBase::GetMipmapData(void *memory, const MipmapLevel &mip, int32_t level) const
{
  (void)level;
  if (!memory || mip._height <= 0 || mip._pitch <= 0)
    return false;
  size_t size = size_t(mip._height) * size_t(mip._pitch);
  int32_t result = MipmapReadFailed;
  auto *self = const_cast<TextureSourcePacBase *>(this);
  if (QIStream *in = self->OpenStream())
  {
    in->SeekG(mip._start > 0 ? mip._start : 0);
    result = _isPaa ? LoadMipmapPaa(mip, *in, memory, size) : LoadMipmapPac(mip, *in, memory, size, _info);
    TextureSourcePacFile::DropStream(*self, in);
  }
  // A failed level never hands out what a reader left half-written.
  if (result != MipmapReadOk)
    std::memset(memory, 0, size);
  return result == MipmapReadOk;
}

bool TextureSourcePacBase::RequestMipmapData(const MipmapLevel *levels, int32_t first, int32_t last,
                                             int32_t priority) const
{
  (void)last;
  QIStream *in = const_cast<TextureSourcePacBase *>(this)->OpenStream();
  if (!in)
    return false;
  int64_t start = levels && levels[first]._start > 0 ? levels[first]._start : 0;
  bool ready = in->PreRead(nullptr, nullptr, priority, start, in->GetDataSize() - start);
  TextureSourcePacFile::DropStream(*const_cast<TextureSourcePacBase *>(this), in);
  return ready;
}

float TextureSourcePacBase::GetKindLimit(float limit) const
{
  return _kind == TextureKindColor || _kind == TextureKindSky ? limit : FLT_MAX;
}

void TextureSourcePacBase::AssumeAlpha()
{
  if (!_info._alpha && !_info._hasMaxColor)
    _info._alpha = true;
}

QIStream *TextureSourcePac::OpenStream()
{
  // Texture names come from models and configs: a name that could leave the content
  // folders counts as a missing file.
  if (!IsSafeContentPath(_name.Text()))
    return nullptr;
  QIFStreamB *in = new QIFStreamB();
  in->AutoOpen(_name.Text());
  if (in->Fail() || in->TellG() >= in->GetDataSize())
  {
    delete in;
    return nullptr;
  }
  return in;
}

TextureSourcePacMem::TextureSourcePacMem(ITextureStreamSupplier *supplier, const char *name) : _supplier(supplier)
{
  SetName(name);
}

TextureSourcePacMem::~TextureSourcePacMem() { delete _supplier; }

QIStream *TextureSourcePacMem::OpenStream() { return _supplier ? _supplier->NewStream() : nullptr; }

bool TextureSourcePacFactory::CanOpen(const char *name) { return name && IsSafeContentPath(name) && FileExists(name); }

bool TextureSourcePacFactory::PreloadHeader(const char *name, RequestableObject *owner, RequestContext *context)
{
  if (!name || !IsSafeContentPath(name))
  {
    delete context; // as for a missing file: nothing to wait for
    return false;
  }
  QIFStreamB in;
  in.AutoOpen(name);
  in.PreRead(owner, context, 5000, 0, 512);
  return false;
}

ITextureSource *TextureSourcePacFactory::Create(const char *name, MipmapLevel *levels, int32_t maxLevels)
{
  TextureSourcePac *source = new TextureSourcePac();
  source->SetName(name);
  if (!source->Init(levels, maxLevels))
  {
    delete source;
    return nullptr;
  }
  return source;
}

TextureSourcePacFactory &GetTextureSourcePacFactory()
{
  static TextureSourcePacFactory factory;
  return factory;
}
