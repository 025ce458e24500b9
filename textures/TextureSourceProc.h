// Procedural textures: a texture name beginning with "#" states size, mipmap count,
// channels, a generator type and its arguments, e.g. "#(argb,1,1,1)color(0.5,0.5,1,1)";
// the sources here compute the pixels of any level on request. Also the factory of
// procedural sources and the parser of their names.
#pragma once

#include "core/RefString.h"
#include "textures/TextureSource.h"

#include <cstdint>

// The generator types of procedural names.
enum ProcTextureType : int32_t
{
  ProcIrradiance = 0,
  ProcColor = 1,
  ProcDither = 2,
  ProcPerlinNoise = 3,
  ProcWaterIrradiance = 4,
  ProcFresnelGlass = 5,
  ProcTreeCrown = 6,
  ProcTreeCrownAmb = 7,
  ProcPoint = 8,
  ProcFresnel = 9,
  ProcNoType = 10, // not a valid procedural name
};

// The channel words of procedural names; "AI", "A" and "I" give AI88, "ARGB" and "RGB"
// give ARGB8888.
enum ProcChannels : int32_t
{
  ProcChannelsAI = 0,
  ProcChannelsARGB = 1,
  ProcChannelsRGB = 2,
  ProcChannelsA = 3,
  ProcChannelsI = 4,
};

// The parsed head of a procedural name.
struct ProcTextureParams
{
  // Limits of a valid name: sides 1..MaxSide pixels, at most MaxLevels levels.
  static constexpr int32_t MaxSide = 4096;
  static constexpr int32_t MaxLevels = 16;
  // Characters of a field (channel word, type word, argument text) must stay below this.
  static constexpr int32_t FieldSize = 64;

  int32_t _width = 0;
  int32_t _height = 0;
  int32_t _mipmapCount = 0;
  int32_t _format = PacARGB8888; // AI88 or ARGB8888
  RefString _arguments;          // the text inside the type's parentheses, empty when none
};

// Parses a procedural name into params: its ProcTextureType, or ProcNoType when the name is
// not valid (nothing is logged).
int32_t ParseProcTextureName(const char *name, ProcTextureParams &params);
// A new source of the type for the parameters (not yet Init), or null when the arguments do
// not fit the type; a type outside the table is logged ("Unsupported procedural texture
// type").
ITextureSource *CreateProcTextureSource(int32_t type, const ProcTextureParams &params);

// The number readers of the grammar. Each reads at p and on success moves p past the
// terminator (or leaves it on the terminator when that is the end of the text).
// A decimal number starting with a digit, ended by t1 or t2.
bool ParseFloatField(const char *&p, float &value, char t1, char t2);
// A decimal integer starting with a digit, ended by t.
bool ParseIntField(const char *&p, int32_t &value, char t);
// The text up to t (fewer than FieldSize characters) into buffer (FieldSize bytes).
bool CopyField(const char *&p, char *buffer, char t);

// White whose alpha falls from the centre.
class TextureSourcePoint : public TextureSourceSimple
{
public:
  using TextureSourceSimple::TextureSourceSimple;
  int32_t GetTextureKind() const override { return TextureKindDetail; }
  int32_t GetMaxFilter() const override { return 2; }
  bool IsAlpha() const override { return true; }
  bool IsAlphaNonOpaque() const override { return false; }
  bool GetMipmapData(void *memory, const MipmapLevel &mip, int32_t level) const override;
  uint32_t GetAverageColor() const override { return 0x80808080u; }
  int32_t GetClampFlags() const override { return 3; }
};

// Improved Perlin noise scaled into minimum..maximum.
class TextureSourcePerlin : public TextureSourceSimple
{
public:
  TextureSourcePerlin(int32_t width, int32_t height, int32_t mipmapCount, int32_t format, float minimum,
                      float maximum, float xScale, float yScale)
    : TextureSourceSimple(width, height, mipmapCount, format), _min(minimum), _max(maximum), _xScale(xScale),
      _yScale(yScale)
  {
  }
  int32_t GetTextureKind() const override { return TextureKindDetail; }
  int32_t GetMaxFilter() const override { return 2; }
  bool IsAlpha() const override { return true; }
  bool IsAlphaNonOpaque() const override { return false; }
  bool GetMipmapData(void *memory, const MipmapLevel &mip, int32_t level) const override;
  uint32_t GetAverageColor() const override { return 0x80808080u; }
  int32_t GetClampFlags() const override { return 0; }

private:
  float _min, _max, _xScale, _yScale;
};

// A new AI88 Perlin source (without Init), for code that makes one without a name.
TextureSourcePerlin *CreatePerlinTextureSource(int32_t width, int32_t height, int32_t mipmapCount, float xScale,
                                               float yScale, float minimum, float maximum);

// The common answers of the lighting and tree-crown lookup tables, with one parameter.
class TextureSourceLookup : public TextureSourceSimple
{
public:
  TextureSourceLookup(int32_t width, int32_t height, int32_t mipmapCount, int32_t format, float parameter)
    : TextureSourceSimple(width, height, mipmapCount, format), _parameter(parameter)
  {
  }
  int32_t GetMaxFilter() const override { return 1; }
  bool IsAlpha() const override { return true; }
  bool IsAlphaNonOpaque() const override { return false; }
  uint32_t GetAverageColor() const override { return 0xFFFFFFFFu; }
  int32_t GetClampFlags() const override { return 3; }
  float GetParameter() const { return _parameter; }

protected:
  float _parameter;
};

// Irradiance lookup: rows (y / (H - 1))^p, columns x / (W - 1).
class TextureSourceIrradiance : public TextureSourceLookup
{
public:
  using TextureSourceLookup::TextureSourceLookup;
  int32_t GetTextureKind() const override { return TextureKindLighting; }
  bool GetMipmapData(void *memory, const MipmapLevel &mip, int32_t level) const override;
};

// Water irradiance lookup: the reflectance of water per column, rows as Irradiance.
class TextureSourceWaterIrradiance : public TextureSourceLookup
{
public:
  using TextureSourceLookup::TextureSourceLookup;
  int32_t GetTextureKind() const override { return TextureKindLighting; }
  bool GetMipmapData(void *memory, const MipmapLevel &mip, int32_t level) const override;
};

// Tree-crown lookup: p to the power of the row and the column coordinate.
class TextureSourceTreeCrown : public TextureSourceLookup
{
public:
  using TextureSourceLookup::TextureSourceLookup;
  int32_t GetTextureKind() const override { return TextureKindTreeCrown; }
  bool GetMipmapData(void *memory, const MipmapLevel &mip, int32_t level) const override;
};

// Ambient tree-crown lookup: p to the power of one minus the squared distance.
class TextureSourceTreeCrownAmb : public TextureSourceLookup
{
public:
  using TextureSourceLookup::TextureSourceLookup;
  int32_t GetTextureKind() const override { return TextureKindTreeCrown; }
  bool GetMipmapData(void *memory, const MipmapLevel &mip, int32_t level) const override;
};

// Reflectance of a glass pane of refraction index n per column (one row).
class TextureSourceFresnelGlass : public TextureSourceLookup
{
public:
  // An index not above 0 is reported and replaced by 0.001.
  TextureSourceFresnelGlass(int32_t width, int32_t height, int32_t mipmapCount, int32_t format, float n);
  int32_t GetTextureKind() const override { return TextureKindLighting; }
  bool GetMipmapData(void *memory, const MipmapLevel &mip, int32_t level) const override;
};

// Reflectance of a conductor with the complex index n + ik per column (one row).
class TextureSourceFresnel : public TextureSourceSimple
{
public:
  // n or k not above 0 is reported and replaced by 0.001.
  TextureSourceFresnel(int32_t width, int32_t height, int32_t mipmapCount, int32_t format, float n, float k);
  int32_t GetTextureKind() const override { return TextureKindLighting; }
  int32_t GetMaxFilter() const override { return 1; }
  bool IsAlpha() const override { return true; }
  bool IsAlphaNonOpaque() const override { return false; }
  bool GetMipmapData(void *memory, const MipmapLevel &mip, int32_t level) const override;
  uint32_t GetAverageColor() const override { return 0xFFFFFFFFu; }
  int32_t GetClampFlags() const override { return 3; }
  float GetN() const { return _n; }
  float GetK() const { return _k; }

private:
  float _n, _k;
};

// Reproducible noise from the program's random generator, restarted at every call.
class TextureSourceRandomTest : public TextureSourceSimple
{
public:
  using TextureSourceSimple::TextureSourceSimple;
  int32_t GetTextureKind() const override { return TextureKindRandom; }
  int32_t GetMaxFilter() const override { return 2; }
  bool IsAlpha() const override { return true; }
  bool IsAlphaNonOpaque() const override { return false; }
  bool GetMipmapData(void *memory, const MipmapLevel &mip, int32_t level) const override;
  uint32_t GetAverageColor() const override { return 0xFF000000u; }
  int32_t GetClampFlags() const override { return 0; }
};

// One constant colour; its kind is given or found from the colour.
class TextureSourceColor : public TextureSourceSimple
{
public:
  // kind TextureKindNotGiven: the kind of the nearest reference colour (see the .cpp).
  TextureSourceColor(int32_t width, int32_t height, int32_t mipmapCount, int32_t format, float r, float g, float b,
                     float a, int32_t kind);
  int32_t GetTextureKind() const override { return _kind; }
  int32_t GetMaxFilter() const override { return 0; }
  bool IsAlpha() const override { return _a < 1; }
  bool IsAlphaNonOpaque() const override { return _a < 0.05f; }
  bool GetMipmapData(void *memory, const MipmapLevel &mip, int32_t level) const override;
  uint32_t GetAverageColor() const override;
  int32_t GetClampFlags() const override { return 0; }

private:
  float _r, _g, _b, _a;
  int32_t _kind;
};

// An ordered-dither pattern between two values, square, AI88.
class TextureSourceDither : public ITextureSource
{
public:
  TextureSourceDither(int32_t size, int32_t format, int32_t first, int32_t second);

  // The chain of the size, bounded by maxLevels alone.
  bool Init(MipmapLevel *levels, int32_t maxLevels) override;
  int32_t GetMipmapCount() const override { return _mipmapCount; }
  int32_t GetFormat() const override { return _format; }
  int32_t GetTextureKind() const override { return TextureKindDither; }
  int32_t GetMaxFilter() const override { return 1; }
  bool IsAlpha() const override { return true; }
  bool IsAlphaNonOpaque() const override { return false; }
  bool IsTransparent() const override { return false; }
  bool IsValid() const override { return true; }
  bool GetMipmapData(void *memory, const MipmapLevel &mip, int32_t level) const override;
  bool RequestMipmapData(const MipmapLevel *, int32_t, int32_t, int32_t) const override { return true; }
  // All four bytes (first + second) / 2.
  uint32_t GetAverageColor() const override;
  uint32_t GetMaxColor() const override { return 0xFFFFFFFFu; }
  float GetKindLimit(float limit) const override;
  void AssumeAlpha() override {}
  bool ReservedQuery() const override { return false; }
  void ReservedNotify() override {}
  int32_t GetClampFlags() const override { return 0; }
  void SetClampFlags(int32_t flags) override { (void)flags; }

private:
  int32_t _second;
  int32_t _first;
  int32_t _mipmapCount;
  int32_t _size;
  int32_t _format;
};

// The factory of procedural sources.
class TextureSourceProcFactory : public ITextureSourceFactory
{
public:
  // Whether the name parses.
  bool CanOpen(const char *name) override;
  // Nothing to read: tells the handler at once and answers true.
  bool PreloadHeader(const char *name, RequestableObject *owner, RequestContext *context) override;
  // Parses, creates and initialises the source; null when any step fails.
  ITextureSource *Create(const char *name, MipmapLevel *levels, int32_t maxLevels) override;
  // The kind and filter of the name's source; kind 0 and filter 1 for a name that does not
  // parse or create.
  int32_t GetTextureKind(const char *name) override;
  int32_t GetMaxFilter(const char *name) override;
};

// The one factory of procedural sources.
TextureSourceProcFactory &GetTextureSourceProcFactory();
