// Texture files (.paa and .pac): what a file source learns from the file head (PacFileInfo),
// the file source that reads the head and every level header into mipmap records and
// decodes levels on request (TextureSourcePacBase over a stream, TextureSourcePac over a
// content file, TextureSourcePacMem over streams of a supplier), and the factory of file
// sources. Counts and sizes read from a file are checked against the bytes that remain
// before they are used.
#pragma once

#include "core/AutoArray.h"
#include "core/InternedString.h"
#include "textures/TextureSource.h"

#include <cstdint>

class QIStream;

// Summary data of a texture file's chunks and palette.
struct PacFileInfo
{
  AutoArray<uint32_t> _palette;            // blue | green << 8 | red << 16
  float _averageColor[4] = {0, 0, 0, 1};   // red, green, blue, alpha, each 0 to 1
  uint32_t _averageColorPacked = 0xFF000000u;
  uint32_t _maxColor = 0xFFFFFFFFu;
  int32_t _clampFlags = 0;
  int32_t _transparentIndex = -1;          // palette index, -1 for none
  bool _hasMaxColor = false;               // the file gave a maximum colour
  bool _alpha = false;                     // blended alpha
  bool _transparent = false;               // alpha-tested transparency
  bool _alphaNonOpaque = false;            // blended alpha, mostly transparent
};

// The format of a file's first 16-bit word, or PacNoFormatWord.
int32_t PacFormatFromMagic(uint32_t word);

// A texture-file source over a stream that a subclass opens anew for every operation; no
// stream stays open between calls.
class TextureSourcePacBase : public ITextureSource
{
public:
  // Level offsets the offsets chunk can describe.
  static constexpr int32_t MaxOffsets = 16;
  // Palette entries a file may hold.
  static constexpr int32_t MaxPaletteEntries = 256;
  // Valid level width and height when the head is read.
  static constexpr int32_t MinLevelSize = 2;
  static constexpr int32_t MaxLevelSize = 4096;

  TextureSourcePacBase() = default;

  // Stores the name (interned) and the texture kind its suffix gives.
  void SetName(const char *name);
  // The texture name.
  const InternedString &GetName() const { return _name; }
  // The file-head summary.
  const PacFileInfo &GetFileInfo() const { return _info; }

  // A new stream over the file's bytes (the caller deletes it), or null.
  virtual QIStream *OpenStream() = 0;
  // Called before the caller deletes a stream of OpenStream.
  virtual void CloseStream(QIStream *stream) { (void)stream; }

  // Reads the file head and every level header (see the .cpp); true on success.
  bool Init(MipmapLevel *levels, int32_t maxLevels) override;
  int32_t GetMipmapCount() const override { return _mipmapCount; }
  int32_t GetFormat() const override { return _format; }
  int32_t GetTextureKind() const override { return _kind; }
  int32_t GetMaxFilter() const override { return TextureFilterMax; }
  bool IsAlpha() const override { return _info._alpha; }
  bool IsAlphaNonOpaque() const override { return _info._alphaNonOpaque; }
  bool IsTransparent() const override { return _info._transparent; }
  bool IsValid() const override { return _valid; }
  // Decodes the level that mip describes into memory, which holds mip's height x pitch
  // bytes, in mip's destination format and pitch. On failure (logged) memory is zero-filled
  // and the answer is false.
  bool GetMipmapData(void *memory, const MipmapLevel &mip, int32_t level) const override;
  // Asks the stream to read ahead from the first level's header to the end of the file.
  bool RequestMipmapData(const MipmapLevel *levels, int32_t first, int32_t last, int32_t priority) const override;
  uint32_t GetAverageColor() const override { return _info._averageColorPacked; }
  uint32_t GetMaxColor() const override { return _info._maxColor; }
  // The given limit for colour and sky maps, the largest float for every other kind.
  float GetKindLimit(float limit) const override;
  // Sets the alpha flag unless the file set it or gave a maximum colour.
  void AssumeAlpha() override;
  bool ReservedQuery() const override { return false; }
  void ReservedNotify() override {}
  int32_t GetClampFlags() const override { return _info._clampFlags; }
  void SetClampFlags(int32_t flags) override { _info._clampFlags = flags; }

  // Reads the chunks and the palette into info and the level offsets (MaxOffsets entries)
  // for a file of the format: 0 on success, 1 for a palette above 256 entries, -1 when
  // the stream failed or a chunk claims more bytes than the file holds. name is for
  // messages.
  static int32_t ReadTaggs(QIStream &in, PacFileInfo &info, int32_t *offsets, int32_t format, const char *name);
  // Reads one level header into mip: 0 for a level, 1 for the end header, -1 for a level
  // of a size outside 2..4096 (logged).
  static int32_t ReadMipmapHeader(MipmapLevel &mip, QIStream &in, int32_t format);

protected:
  PacFileInfo _info;
  int32_t _mipmapCount = 0;
  int32_t _format = PacP8;
  bool _valid = false;   // set once the format word has been read
  bool _isPaa = false;   // the name ends in ".paa"
  InternedString _name;
  int32_t _kind = TextureKindColor;
};

// A texture-file source over the content file named like the texture.
class TextureSourcePac : public TextureSourcePacBase
{
public:
  // A content-file stream over the whole file; null when it cannot be opened or is empty,
  // and for a name that is no safe content path.
  QIStream *OpenStream() override;
};

// Hands out streams over the bytes of one texture that is not read from a content file.
class ITextureStreamSupplier
{
public:
  virtual ~ITextureStreamSupplier() = default;
  // A new stream over the texture's bytes (the caller deletes it), or null.
  virtual QIStream *NewStream() = 0;
};

// A texture-file source over the streams of a supplier. Its creator calls Init.
class TextureSourcePacMem : public TextureSourcePacBase
{
public:
  // Takes over the supplier (may be null) and names the source (the name gives the kind and
  // whether the bytes are read as ".paa").
  TextureSourcePacMem(ITextureStreamSupplier *supplier, const char *name);
  // Deletes the supplier.
  ~TextureSourcePacMem() override;
  TextureSourcePacMem(const TextureSourcePacMem &) = delete;
  TextureSourcePacMem &operator=(const TextureSourcePacMem &) = delete;

  // The supplier's new stream; null without a supplier.
  QIStream *OpenStream() override;

private:
  ITextureStreamSupplier *_supplier; // owned
};

// The factory of texture-file sources.
class TextureSourcePacFactory : public ITextureSourceFactory
{
public:
  // Whether the content file exists (never for a name that is no safe content path).
  bool CanOpen(const char *name) override;
  // Asks for the first 512 bytes of the file to be read ahead; false.
  bool PreloadHeader(const char *name, RequestableObject *owner, RequestContext *context) override;
  // A TextureSourcePac named name and initialised with the records; null when Init fails.
  ITextureSource *Create(const char *name, MipmapLevel *levels, int32_t maxLevels) override;
  int32_t GetTextureKind(const char *name) override { return ClassifyTextureName(name); }
  int32_t GetMaxFilter(const char *) override { return TextureFilterMax; }
};

// The one factory of texture-file sources.
TextureSourcePacFactory &GetTextureSourcePacFactory();
