#include "textures/TextureSourceProc.h"

#include "core/AppFrameFunctions.h"
#include "core/AutoArray.h"
#include "core/Random.h"
#include "core/StringFunctions.h"
#include "files/RequestableObject.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace TextureSourceProcFile
{

struct NamedValue
{
  const char *_name;
  int32_t _value;
};

constexpr NamedValue TypeNames[] = {
    {"Irradiance", ProcIrradiance},   {"Color", ProcColor},
    {"Dither", ProcDither},           {"PerlinNoise", ProcPerlinNoise},
    {"WaterIrradiance", ProcWaterIrradiance}, {"FresnelGlass", ProcFresnelGlass},
    {"TreeCrown", ProcTreeCrown},     {"TreeCrownAmb", ProcTreeCrownAmb},
    {"Point", ProcPoint},             {"Fresnel", ProcFresnel},
};

constexpr NamedValue ChannelNames[] = {
    {"AI", ProcChannelsAI}, {"ARGB", ProcChannelsARGB}, {"RGB", ProcChannelsRGB}, {"A", ProcChannelsA},
    {"I", ProcChannelsI},
};

// The value of a name in a table (ASCII case ignored), or -1.
template <size_t N> int32_t FindName(const NamedValue (&table)[N], const char *name)
{
  for (const NamedValue &entry : table)
  {
    if (StrICmp(entry._name, name) == 0)
      return entry._value;
  }
  return -1;
}

bool IsPowerOfTwo(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

// v = byte(t): the nearest integer (halves to even) held within 0..255; NaN gives 0.
uint32_t Byte(double t)
{
  if (!(t > 0))
    return 0;
  if (t >= 255)
    return 255;
  return uint32_t(std::nearbyint(t));
}

// The coordinate i / (n - 1); a side of one pixel has the coordinate 0.
double Coord(int32_t i, int32_t n) { return n > 1 ? double(i) / double(n - 1) : 0.0; }

// Per-call lookup rows; up to 512 entries need no heap.
using ByteRow = AutoArray<uint8_t, MemAllocLocal<uint8_t, 512>>;

// The irradiance rows of a level of the given height: (y / (height - 1))^p as bytes.
void IrradianceRows(ByteRow &rows, int32_t height, float p)
{
  rows.Resize(height);
  for (int32_t y = 0; y < height; y++)
    rows[y] = uint8_t(Byte(std::pow(Coord(y, height), double(p)) * 255));
}

// Bytes a pixel of the formats the sources write.
int32_t PixelBytes(int32_t format) { return format == PacARGB8888 ? 4 : 2; }

// Whether the level's rows fit its buffer (height x pitch bytes) in a format written with
// bytesPerPixel bytes.
bool LevelFits(const MipmapLevel &mip, int32_t bytesPerPixel)
{
  return mip._width >= 1 && mip._height >= 1 && mip._pitch >= mip._width * bytesPerPixel;
}

// Zero-fills the buffer of a level that cannot be written, when its size is known.
void ClearLevel(void *memory, const MipmapLevel &mip)
{
  if (memory && mip._height > 0 && mip._pitch > 0)
    std::memset(memory, 0, size_t(mip._height) * size_t(mip._pitch));
}

// Checks a level written in AI88 or ARGB8888: any other destination is "Unsupported format".
// The buffer of a level that cannot be written is zero-filled when its size is known.
bool StartLevel(void *memory, const MipmapLevel &mip)
{
  bool supported = mip._dstFormat == PacAI88 || mip._dstFormat == PacARGB8888;
  if (!supported)
    LogLine("%s", "Unsupported format");
  if (memory && supported && LevelFits(mip, PixelBytes(mip._dstFormat)))
    return true;
  ClearLevel(memory, mip);
  return false;
}

// Writes pixel x, y of a level: the AI88 value or the ARGB8888 value by the destination.
void Put(void *memory, const MipmapLevel &mip, int32_t x, int32_t y, uint32_t ai88, uint32_t argb)
{
  uint8_t *p = static_cast<uint8_t *>(memory) + int64_t(y) * mip._pitch;
  if (mip._dstFormat == PacARGB8888)
  {
    p += 4 * x;
    p[0] = uint8_t(argb), p[1] = uint8_t(argb >> 8), p[2] = uint8_t(argb >> 16), p[3] = uint8_t(argb >> 24);
  }
  else
  {
    p += 2 * x;
    p[0] = uint8_t(ai88), p[1] = uint8_t(ai88 >> 8);
  }
}

// Writes pixel x, y as alpha a over grey level g (both 0..255).
void PutGrey(void *memory, const MipmapLevel &mip, int32_t x, int32_t y, uint32_t a, uint32_t g)
{
  Put(memory, mip, x, y, a << 8 | g, a << 24 | g * 0x010101u);
}

// An alpha over a grey level, both 0..255.
struct GreyTexel
{
  uint32_t _alpha, _grey;
};

// Writes every pixel from the byte of its row and the byte of its column: texel(row,
// column) gives its alpha and grey.
template <class Texel>
void PutRowsByColumns(void *memory, const MipmapLevel &mip, const ByteRow &rows, const ByteRow &columns,
                      Texel texel)
{
  for (int32_t y = 0; y < mip._height; y++)
    for (int32_t x = 0; x < mip._width; x++)
    {
      GreyTexel t = texel(uint32_t(rows[y]), uint32_t(columns[x]));
      PutGrey(memory, mip, x, y, t._alpha, t._grey);
    }
}

// Writes every row alike: the column's byte as alpha over grey 0.
void PutColumns(void *memory, const MipmapLevel &mip, const ByteRow &columns)
{
  for (int32_t y = 0; y < mip._height; y++)
    for (int32_t x = 0; x < mip._width; x++)
      PutGrey(memory, mip, x, y, columns[x], 0);
}

// a / b, where a denominator of magnitude below the smallest normal float gives 1 when the
// numerator is as small, else the largest float with the sign of a x b.
double SafeDivide(double a, double b)
{
  if (std::fabs(b) < FLT_MIN)
  {
    if (std::fabs(a) < FLT_MIN)
      return 1.0;
    return (a < 0) != (b < 0) ? -FLT_MAX : FLT_MAX;
  }
  return a / b;
}

// Ken Perlin's improved noise (2002) with its reference permutation, repeated to 512.
constexpr uint8_t PerlinPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

int32_t PerlinHash(int32_t i) { return PerlinPermutation[i & 255]; }
double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
double Lerp(double t, double a, double b) { return a + t * (b - a); }
double Grad(int32_t hash, double x, double y, double z)
{
  int32_t h = hash & 15;
  double u = h < 8 ? x : y;
  double v = h < 4 ? y : (h == 12 || h == 14) ? x : z;
  return ((h & 1) == 0 ? u : -u) + ((h & 2) == 0 ? v : -v);
}

double PerlinNoise(double x, double y, double z)
{
  // Coordinates that are not finite (scales of "1e999") count as 0.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || std::fabs(x) > 1e9 || std::fabs(y) > 1e9)
    return 0;
  double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
  int32_t X = int32_t(int64_t(fx) & 255), Y = int32_t(int64_t(fy) & 255), Z = int32_t(int64_t(fz) & 255);
  x -= fx, y -= fy, z -= fz;
  double u = Fade(x), v = Fade(y), w = Fade(z);
  int32_t A = PerlinHash(X) + Y, AA = PerlinHash(A) + Z, AB = PerlinHash(A + 1) + Z;
  int32_t B = PerlinHash(X + 1) + Y, BA = PerlinHash(B) + Z, BB = PerlinHash(B + 1) + Z;
  return Lerp(w,
              Lerp(v, Lerp(u, Grad(PerlinHash(AA), x, y, z), Grad(PerlinHash(BA), x - 1, y, z)),
                   Lerp(u, Grad(PerlinHash(AB), x, y - 1, z), Grad(PerlinHash(BB), x - 1, y - 1, z))),
              Lerp(v, Lerp(u, Grad(PerlinHash(AA + 1), x, y, z - 1), Grad(PerlinHash(BA + 1), x - 1, y, z - 1)),
                   Lerp(u, Grad(PerlinHash(AB + 1), x, y - 1, z - 1), Grad(PerlinHash(BB + 1), x - 1, y - 1, z - 1))));
}

// Reads the whole argument text as floats separated by ","; false unless exactly count
// numbers fill it.
bool ParseNumbers(const char *text, float *values, int32_t count)
{
  const char *p = text;
  for (int32_t i = 0; i < count; i++)
  {
    char end = i + 1 < count ? ',' : '\0';
    if (!ParseFloatField(p, values[i], end, end))
      return false;
  }
  return *p == 0;
}

// The kind of a colour without suffix: that of the nearest reference colour when its squared
// distance is below 0.5, else the colour-map kind.
int32_t KindOfColor(float r, float g, float b, float a)
{
  struct Reference
  {
    float _r, _g, _b, _a;
    int32_t _kind;
  };
  static constexpr Reference references[] = {
      {0.5f, 0.5f, 0.5f, 1, TextureKindDetail}, {0.5f, 0.5f, 1, 1, TextureKindNormal},
      {1, 1, 1, 1, TextureKindSky},             {0, 0, 0, 0, TextureKindMacro},
      {1, 1, 1, 0, TextureKindMacro},           {1, 0, 0, 1, TextureKindSpecular},
      {1, 0, 1, 1, TextureKindSpecular},
  };
  float best = FLT_MAX;
  int32_t kind = TextureKindColor;
  for (const Reference &ref : references)
  {
    float d = (r - ref._r) * (r - ref._r) + (g - ref._g) * (g - ref._g) + (b - ref._b) * (b - ref._b) +
              (a - ref._a) * (a - ref._a);
    if (d < best)
    {
      best = d;
      kind = ref._kind;
    }
  }
  return best < 0.5f ? kind : TextureKindColor;
}

} // namespace TextureSourceProcFile

bool ParseFloatField(const char *&p, float &value, char t1, char t2)
{
  if (*p < '0' || *p > '9')
    return false;
  char *end = nullptr;
  double v = std::strtod(p, &end);
  if (*end != t1 && *end != t2)
    return false;
  value = float(v);
  p = *end ? end + 1 : end;
  return true;
}

bool ParseIntField(const char *&p, int32_t &value, char t)
{
  if (*p < '0' || *p > '9')
    return false;
  char *end = nullptr;
  long v = std::strtol(p, &end, 10);
  if (*end != t || v > INT32_MAX)
    return false;
  value = int32_t(v);
  p = *end ? end + 1 : end;
  return true;
}

bool CopyField(const char *&p, char *buffer, char t)
{
  const char *end = std::strchr(p, t);
  if (!end || end - p >= ProcTextureParams::FieldSize)
    return false;
  std::memcpy(buffer, p, size_t(end - p));
  buffer[end - p] = 0;
  p = end + 1;
  return true;
}

int32_t ParseProcTextureName(const char *name, ProcTextureParams &params)
{
  using namespace TextureSourceProcFile;
  if (!name || name[0] == 0 || name[1] != '(')
    return ProcNoType;
  const char *p = name + 2;
  char word[ProcTextureParams::FieldSize];
  if (!CopyField(p, word, ','))
    return ProcNoType;
  int32_t channels = FindName(ChannelNames, word);
  if (channels < 0)
    return ProcNoType;
  int32_t w = 0, h = 0, m = 0;
  if (!ParseIntField(p, w, ',') || !ParseIntField(p, h, ',') || !ParseIntField(p, m, ')'))
    return ProcNoType;
  if (m < 1 || m > ProcTextureParams::MaxLevels || w > ProcTextureParams::MaxSide ||
      h > ProcTextureParams::MaxSide || !IsPowerOfTwo(w) || !IsPowerOfTwo(h) || (w > h ? w : h) < 1 << (m - 1))
    return ProcNoType;
  if (!CopyField(p, word, '('))
    return ProcNoType;
  int32_t type = FindName(TypeNames, word);
  if (type < 0)
    return ProcNoType;
  char arguments[ProcTextureParams::FieldSize];
  if (!CopyField(p, arguments, ')'))
    return ProcNoType;
  params._width = w;
  params._height = h;
  params._mipmapCount = m;
  params._format = channels == ProcChannelsARGB || channels == ProcChannelsRGB ? PacARGB8888 : PacAI88;
  params._arguments = RefString(arguments);
  return type;
}

ITextureSource *CreateProcTextureSource(int32_t type, const ProcTextureParams &params)
{
  using namespace TextureSourceProcFile;
  const int32_t w = params._width, h = params._height, m = params._mipmapCount, f = params._format;
  const char *text = params._arguments.Text() ? params._arguments.Text() : "";
  float v[4] = {};
  switch (type)
  {
  case ProcIrradiance:
  case ProcWaterIrradiance:
  case ProcTreeCrown:
  case ProcTreeCrownAmb:
    if (!ParseNumbers(text, v, 1))
      return nullptr;
    if (type == ProcIrradiance)
      return new TextureSourceIrradiance(w, h, m, f, v[0]);
    if (type == ProcWaterIrradiance)
      return new TextureSourceWaterIrradiance(w, h, m, f, v[0]);
    if (type == ProcTreeCrown)
      return new TextureSourceTreeCrown(w, h, m, f, v[0]);
    return new TextureSourceTreeCrownAmb(w, h, m, f, v[0]);
  case ProcColor:
  {
    const char *p = text;
    if (!ParseFloatField(p, v[0], ',', ',') || !ParseFloatField(p, v[1], ',', ',') ||
        !ParseFloatField(p, v[2], ',', ','))
      return nullptr;
    const char *before = p;
    if (!ParseFloatField(p, v[3], ',', '\0'))
      return nullptr;
    int32_t kind = TextureKindNotGiven;
    if (*p != 0 || (p > before && p[-1] == ','))
    {
      // A suffix word: the kind of "_" + the word + "." in lower case, 31 characters at most.
      char suffix[32] = "_";
      size_t n = 1;
      for (; *p && n < sizeof(suffix) - 2; p++)
        suffix[n++] = char(*p >= 'A' && *p <= 'Z' ? *p - 'A' + 'a' : *p);
      suffix[n++] = '.';
      suffix[n] = 0;
      kind = ClassifyTextureSuffix(suffix, suffix);
    }
    return new TextureSourceColor(1, 1, 1, f, v[0], v[1], v[2], v[3], kind);
  }
  case ProcDither:
  {
    if (!ParseNumbers(text, v, 2))
      return nullptr;
    auto rounded = [](float x) {
      double r = std::nearbyint(double(x));
      return r > 65535 ? 65535 : r < 0 ? 0 : int32_t(r);
    };
    return new TextureSourceDither(w > h ? w : h, f, rounded(v[0]), rounded(v[1]));
  }
  case ProcPerlinNoise:
    if (!ParseNumbers(text, v, 4))
      return nullptr;
    return new TextureSourcePerlin(w, h, m, f, v[2], v[3], v[0], v[1]);
  case ProcFresnelGlass:
    v[0] = 1.7f;
    if (*text && !ParseNumbers(text, v, 1))
      return nullptr;
    return new TextureSourceFresnelGlass(w, 1, 1, f, v[0]);
  case ProcPoint:
    return new TextureSourcePoint(w, h, m, f);
  case ProcFresnel:
    v[0] = 0.96977f;
    v[1] = 0.0118f;
    if (*text && !ParseNumbers(text, v, 2))
      return nullptr;
    return new TextureSourceFresnel(w, 1, 1, f, v[0], v[1]);
  default:
    LogLine("%s", "Unsupported procedural texture type");
    return nullptr;
  }
}

TextureSourcePerlin *CreatePerlinTextureSource(int32_t width, int32_t height, int32_t mipmapCount, float xScale,
                                               float yScale, float minimum, float maximum)
{
  return new TextureSourcePerlin(width, height, mipmapCount, PacAI88, minimum, maximum, xScale, yScale);
}

bool TextureSourcePoint::GetMipmapData(void *memory, const MipmapLevel &mip, int32_t) const
{
  using namespace TextureSourceProcFile;
  if (!StartLevel(memory, mip))
    return false;
  for (int32_t y = 0; y < mip._height; y++)
    for (int32_t x = 0; x < mip._width; x++)
    {
      double u = Coord(x, mip._width) - 0.5, w = Coord(y, mip._height) - 0.5;
      uint32_t v = Byte((1 - std::sqrt(4 * u * u + 4 * w * w)) * 255);
      PutGrey(memory, mip, x, y, v, 0xFF);
    }
  return true;
}

bool TextureSourcePerlin::GetMipmapData(void *memory, const MipmapLevel &mip, int32_t) const
{
  using namespace TextureSourceProcFile;
  if (!StartLevel(memory, mip))
    return false;
  for (int32_t y = 0; y < mip._height; y++)
    for (int32_t x = 0; x < mip._width; x++)
    {
      double n = PerlinNoise((x + 0.5) / mip._width * _xScale, (y + 0.5) / mip._height * _yScale, 0);
      uint32_t v = Byte((_min + (0.5 + 0.5 * n) * (double(_max) - _min)) * 255);
      PutGrey(memory, mip, x, y, v, v);
    }
  return true;
}

bool TextureSourceIrradiance::GetMipmapData(void *memory, const MipmapLevel &mip, int32_t) const
{
  using namespace TextureSourceProcFile;
  if (!StartLevel(memory, mip))
    return false;
  ByteRow rows, columns;
  IrradianceRows(rows, mip._height, _parameter);
  columns.Resize(mip._width);
  for (int32_t x = 0; x < mip._width; x++)
    columns[x] = uint8_t(Byte(Coord(x, mip._width) * 255));
  auto texel = [](uint32_t r, uint32_t q) { return GreyTexel{q ? r : 0, q}; };
  PutRowsByColumns(memory, mip, rows, columns, texel);
  return true;
}

bool TextureSourceWaterIrradiance::GetMipmapData(void *memory, const MipmapLevel &mip, int32_t) const
{
  using namespace TextureSourceProcFile;
  if (!StartLevel(memory, mip))
    return false;
  ByteRow rows, columns;
  IrradianceRows(rows, mip._height, _parameter);
  columns.Resize(mip._width);
  for (int32_t x = 0; x < mip._width; x++)
  {
    // The reflectance of a water surface seen from air at the cosine c.
    double c = Coord(x, mip._width);
    double s = std::sqrt(1 - 0.55974644 * (1 - c * c));
    double rs = (1.0002927 * c - 1.337 * s) / (1.0002927 * c + 1.337 * s);
    double rp = (1.337 * c - 1.0002927 * s) / (1.337 * c + 1.0002927 * s);
    columns[x] = uint8_t(Byte((rs * rs + rp * rp) / 2 * 255));
  }
  PutRowsByColumns(memory, mip, rows, columns, [](uint32_t r, uint32_t q) { return GreyTexel{q, r}; });
  return true;
}

bool TextureSourceTreeCrown::GetMipmapData(void *memory, const MipmapLevel &mip, int32_t) const
{
  using namespace TextureSourceProcFile;
  if (!StartLevel(memory, mip))
    return false;
  ByteRow rows, columns;
  rows.Resize(mip._height);
  columns.Resize(mip._width);
  const double p = _parameter;
  for (int32_t y = 0; y < mip._height; y++)
    rows[y] = p > 0 ? uint8_t(Byte(std::pow(p, Coord(y, mip._height)) * 255)) : 0;
  for (int32_t x = 0; x < mip._width; x++)
    columns[x] = p > 0 ? uint8_t(Byte(std::pow(p, Coord(x, mip._width)) * 255)) : 0;
  PutRowsByColumns(memory, mip, rows, columns, [](uint32_t r, uint32_t q) { return GreyTexel{r, q}; });
  return true;
}

bool TextureSourceTreeCrownAmb::GetMipmapData(void *memory, const MipmapLevel &mip, int32_t) const
{
  using namespace TextureSourceProcFile;
  if (!StartLevel(memory, mip))
    return false;
  const double p = _parameter;
  for (int32_t y = 0; y < mip._height; y++)
    for (int32_t x = 0; x < mip._width; x++)
    {
      double X = Coord(x, mip._width), Y = Coord(y, mip._height);
      double d2 = X * X + (2 * Y - 1) * (2 * Y - 1);
      uint32_t v = p > 0 ? (d2 < 1 ? Byte(std::pow(p, 1 - d2) * 255) : 255) : 0;
      PutGrey(memory, mip, x, y, v, v);
    }
  return true;
}

TextureSourceFresnelGlass::TextureSourceFresnelGlass(int32_t width, int32_t height, int32_t mipmapCount,
                                                     int32_t format, float n)
  : TextureSourceLookup(width, height, mipmapCount, format, n)
{
  if (!(n > 0))
  {
    ReportLine("Glass refraction index must be >0, given %g", double(n));
    _parameter = 0.001f;
  }
}

bool TextureSourceFresnelGlass::GetMipmapData(void *memory, const MipmapLevel &mip, int32_t) const
{
  using namespace TextureSourceProcFile;
  if (!StartLevel(memory, mip))
    return false;
  ByteRow values;
  values.Resize(mip._width);
  for (int32_t x = 0; x < mip._width; x++)
  {
    // A pane with two surfaces.
    double a = std::acos(Coord(x, mip._width)) + 0.000001;
    double b = std::asin(std::sin(a) * 1.0002927 / _parameter);
    double rs = std::sin(a - b) / std::sin(a + b);
    double rp = std::tan(a - b) / std::tan(a + b);
    double r = (rs * rs + rp * rp) / 2;
    values[x] = uint8_t(Byte(2 * r / (1 + r) * 255));
  }
  PutColumns(memory, mip, values);
  return true;
}

TextureSourceFresnel::TextureSourceFresnel(int32_t width, int32_t height, int32_t mipmapCount, int32_t format,
                                           float n, float k)
  : TextureSourceSimple(width, height, mipmapCount, format), _n(n), _k(k)
{
  if (!(_n > 0))
  {
    ReportLine("Fresnel n must be >0, given n=%g,k=%g", double(_n), double(_k));
    _n = 0.001f;
  }
  if (!(_k > 0))
  {
    ReportLine("Fresnel k must be >0, given n=%g,k=%g", double(_n), double(_k));
    _k = 0.001f;
  }
}

bool TextureSourceFresnel::GetMipmapData(void *memory, const MipmapLevel &mip, int32_t) const
{
  using namespace TextureSourceProcFile;
  if (!StartLevel(memory, mip))
    return false;
  ByteRow values;
  values.Resize(mip._width);
  const double n = _n, k = _k;
  for (int32_t x = 0; x < mip._width; x++)
  {
    double c = Coord(x, mip._width);
    double angle = std::acos(c);
    double s = std::sin(angle), c2 = std::cos(angle);
    double m = n * n - k * k - s * s;
    double q = std::sqrt(m * m + 4 * n * n * k * k);
    double A = std::sqrt((q + m) / 2), B = std::sqrt((q - m) / 2);
    double L = A * A + B * B;
    double fs = SafeDivide(L - 2 * A * c2 + c2 * c2, L + 2 * A * c2 + c2 * c2);
    double fp = fs;
    if (x > 0)
    {
      double t = std::tan(angle);
      fp = fs * SafeDivide(L - 2 * A * s * t + s * s * t * t, L + 2 * A * s * t + s * s * t * t);
    }
    values[x] = uint8_t(Byte((fs + fp) / 2 * 255));
  }
  PutColumns(memory, mip, values);
  return true;
}

bool TextureSourceRandomTest::GetMipmapData(void *memory, const MipmapLevel &mip, int32_t) const
{
  using namespace TextureSourceProcFile;
  if (!StartLevel(memory, mip))
    return false;
  RandomGenerator random(0, 0);
  for (int32_t y = 0; y < mip._height; y++)
    for (int32_t x = 0; x < mip._width; x++)
    {
      uint32_t v = Byte(random.RandomValue() * 255.0);
      PutGrey(memory, mip, x, y, v, 0);
    }
  return true;
}

TextureSourceColor::TextureSourceColor(int32_t width, int32_t height, int32_t mipmapCount, int32_t format, float r,
                                       float g, float b, float a, int32_t kind)
  : TextureSourceSimple(width, height, mipmapCount, format), _r(r), _g(g), _b(b), _a(a), _kind(kind)
{
  if (_kind == TextureKindNotGiven)
    _kind = TextureSourceProcFile::KindOfColor(r, g, b, a);
}

uint32_t TextureSourceColor::GetAverageColor() const
{
  using TextureSourceProcFile::Byte;
  return Byte(_a * 255.0) << 24 | Byte(_r * 255.0) << 16 | Byte(_g * 255.0) << 8 | Byte(_b * 255.0);
}

bool TextureSourceColor::GetMipmapData(void *memory, const MipmapLevel &mip, int32_t) const
{
  using namespace TextureSourceProcFile;
  // The nearest integer to channel x range, held within 0..range.
  auto scaled = [](float channel, int32_t range) {
    double v = std::nearbyint(double(channel) * range);
    return !(v > 0) ? 0u : v >= range ? uint32_t(range) : uint32_t(v);
  };
  uint32_t value;
  int32_t bytesPerPixel = 2;
  switch (mip._dstFormat)
  {
  case PacAI88:
    value = Byte(_a * 255.0) << 8 | Byte((0.299 * _r + 0.587 * _g + 0.114 * _b) * 255);
    break;
  case PacARGB1555:
    value = (scaled(_a, 1) ? 0x8000u : 0) | scaled(_r, 31) << 10 | scaled(_g, 31) << 5 | scaled(_b, 31);
    break;
  case PacARGB4444:
    value = scaled(_a, 15) << 12 | scaled(_r, 15) << 8 | scaled(_g, 15) << 4 | scaled(_b, 15);
    break;
  case PacARGB8888:
    value = GetAverageColor();
    bytesPerPixel = 4;
    break;
  default:
    return StartLevel(memory, mip); // logs the format and fails
  }
  if (!memory || !LevelFits(mip, bytesPerPixel))
  {
    ClearLevel(memory, mip);
    return false;
  }
  for (int32_t y = 0; y < mip._height; y++)
  {
    uint8_t *row = static_cast<uint8_t *>(memory) + int64_t(y) * mip._pitch;
    for (int32_t x = 0; x < mip._width; x++)
      for (int32_t i = 0; i < bytesPerPixel; i++)
        row[x * bytesPerPixel + i] = uint8_t(value >> (8 * i));
  }
  return true;
}

TextureSourceDither::TextureSourceDither(int32_t size, int32_t format, int32_t first, int32_t second)
  : _second(second), _first(first), _mipmapCount(0), _size(size), _format(format)
{
  for (int32_t s = size; s > 1; s >>= 1)
    _mipmapCount++;
}

bool TextureSourceDither::Init(MipmapLevel *levels, int32_t maxLevels)
{
  _mipmapCount = WriteSimpleMipmapChain(levels, maxLevels, _size, _size, INT32_MAX, _format);
  return true;
}

uint32_t TextureSourceDither::GetAverageColor() const
{
  uint32_t v = uint32_t((_first + _second) / 2) & 0xFF;
  return v * 0x01010101u;
}

float TextureSourceDither::GetKindLimit(float) const { return FLT_MAX; }

bool TextureSourceDither::GetMipmapData(void *memory, const MipmapLevel &mip, int32_t) const
{
  using namespace TextureSourceProcFile;
  const int32_t n = mip._width;
  bool fits = memory && mip._dstFormat == PacAI88 && mip._height == n && LevelFits(mip, 2);
  if (!fits)
  {
    if (mip._dstFormat != PacAI88)
      LogLine("%s", "Unsupported format");
    ClearLevel(memory, mip);
    return false;
  }
  AutoArray<uint16_t, MemAllocLocal<uint16_t, 256>> matrix;
  matrix.Resize(n * n);
  for (uint16_t &v : matrix)
    v = 0;
  int32_t hi = _second, lo = _first;
  int32_t centre = (hi - lo) / 2;
  for (int32_t e = 2; e <= n; e *= 2)
  {
    int32_t d = hi - lo, q = d / 4, t = 3 * d / 4, half = e / 2;
    int32_t add[4] = {lo, hi - d / 2, hi - q, hi - t}; // top-left, top-right, bottom-left, bottom-right
    for (int32_t y = 0; y < n; y++)
      for (int32_t x = 0; x < n; x++)
      {
        int32_t quadrant = (y % e >= half ? 2 : 0) + (x % e >= half ? 1 : 0);
        matrix[y * n + x] = uint16_t(matrix[y * n + x] + add[quadrant]);
      }
    centre = q / 2;
    hi = q;
    lo = 0;
  }
  for (int32_t y = 0; y < n; y++)
    for (int32_t x = 0; x < n; x++)
    {
      // 16-bit sums: a negative one reads as above 255.
      uint16_t sum = uint16_t(matrix[y * n + x] + centre);
      uint32_t v = sum > 255 ? 255 : sum;
      Put(memory, mip, x, y, v << 8 | v, 0);
    }
  return true;
}

bool TextureSourceProcFactory::CanOpen(const char *name)
{
  ProcTextureParams params;
  return ParseProcTextureName(name, params) != ProcNoType;
}

bool TextureSourceProcFactory::PreloadHeader(const char *, RequestableObject *owner, RequestContext *context)
{
  if (owner)
    owner->RequestDone(context, 0);
  delete context;
  return true;
}

ITextureSource *TextureSourceProcFactory::Create(const char *name, MipmapLevel *levels, int32_t maxLevels)
{
  ProcTextureParams params;
  int32_t type = ParseProcTextureName(name, params);
  if (type == ProcNoType)
    return nullptr;
  ITextureSource *source = CreateProcTextureSource(type, params);
  if (source && !source->Init(levels, maxLevels))
  {
    delete source;
    return nullptr;
  }
  return source;
}

int32_t TextureSourceProcFactory::GetTextureKind(const char *name)
{
  ITextureSource *source = Create(name, nullptr, 0);
  int32_t kind = source ? source->GetTextureKind() : TextureKindColor;
  delete source;
  return kind;
}

int32_t TextureSourceProcFactory::GetMaxFilter(const char *name)
{
  ITextureSource *source = Create(name, nullptr, 0);
  int32_t filter = source ? source->GetMaxFilter() : 1;
  delete source;
  return filter;
}

TextureSourceProcFactory &GetTextureSourceProcFactory()
{
  static TextureSourceProcFactory factory;
  return factory;
}
