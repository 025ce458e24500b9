// Reading one level of an editable model file: the level header ("P3DM", "SP3X", "SP3D"),
// points, normals and faces, which become the level's vertices, face stream and per-face
// properties, then the tagged sections (selections, properties, masses, keyframes, the second
// coordinate set, colours) and the resolution. Every count and index of the file is checked
// against the bytes and tables it refers to; a level that cannot be read answers -1.
#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"
#include "core/UnixPath.h"
#include "files/QIStream.h"
#include "shapes/LODShape.h"
#include "shapes/Shape.h"
#include "textures/AbstractTextBank.h"
#include "textures/AnimatedTexture.h"
#include "textures/TexMaterialBank.h"
#include "textures/TextBank.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace ShapeEditableFile
{

// Most characters kept of a NUL-terminated name of a face, and of a long tag name.
constexpr int32_t MaxFaceName = 4095;
constexpr int32_t MaxTagName = 1023;

int32_t ReadI32(const uint8_t *p)
{
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
float ReadF32(const uint8_t *p)
{
  uint32_t bits = uint32_t(ReadI32(p));
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}
bool GetI32(QIStream &in, int32_t &value)
{
  uint8_t b[4];
  if (in.Read(b, 4) != 4)
    return false;
  value = ReadI32(b);
  return true;
}
bool GetF32(QIStream &in, float &value)
{
  uint8_t b[4];
  if (in.Read(b, 4) != 4)
    return false;
  value = ReadF32(b);
  return true;
}
int64_t BytesLeft(const QIStream &in) { return in.GetDataSize() - in.TellG(); }

// A NUL-terminated name of at most limit characters; the rest is skipped and reported once.
// A stream that ends inside the name cuts it there.
void ReadName(QIStream &in, AutoArray<char> &text, int32_t limit, const char *overflowFormat, bool &ended)
{
  text.Resize(0);
  bool overflow = false;
  ended = false;
  for (;;)
  {
    int c = in.Get();
    if (c < 0)
    {
      ended = true;
      break;
    }
    if (c == 0)
      break;
    if (text.Size() < limit)
      text.Add(char(c));
    else
      overflow = true;
  }
  text.Add(0);
  if (overflow)
    ReportLine(overflowFormat, text.Data());
}

// Lower-cases a name that holds a capital letter.
void LowerName(AutoArray<char> &text)
{
  if (text.Size() > 0)
    StrLwr(text.Data());
}

// Clip flags of a point's flags (invalid flags were reported already and give 0x3f).
int32_t PointClipFlags(uint32_t flags)
{
  if ((flags & 0x0fff33ffu) == 0)
    return 0x3f;
  int32_t clip = 0x3f;
  if (flags & 0x1)
    clip |= 0x100;
  else if (flags & 0x2)
    clip |= 0x200;
  else if (flags & 0x4)
    clip |= 0x400;
  else if (flags & 0x8)
    clip |= 0x800;
  if (flags & 0x100)
    clip |= 0x1000;
  else if (flags & 0x200)
    clip |= 0x2000;
  if (flags & 0x10)
    clip |= 0xc8 << 20;
  else if (flags & 0x40)
    clip |= 0xcb << 20;
  else if (flags & 0x80)
    clip |= 0xca << 20;
  else if (flags & 0x20)
    clip |= 0xc9 << 20;
  if (flags & 0x1000)
    clip |= 0x4000;
  else if (flags & 0x2000)
    clip |= 0x8000;
  clip |= int32_t((flags & 0xff0000u) << 4);
  return clip;
}

// User value and special flags of a face's flags (invalid flags count as 0).
void FaceFlags(uint32_t flags, int32_t &user, int32_t &special)
{
  user = 0;
  special = 0;
  if ((flags & 0xff3ff3bfu) == 0)
    return;
  if (flags & 0x1)
    user = 0xc8;
  else if (flags & 0x2)
    user = 0xc9;
  else if (flags & 0x4)
    user = 0xcb;
  if (flags & 0x8)
    special |= 0x40;
  if (flags & 0x10)
    special |= 0x20;
  if (flags >> 25)
    user = int32_t(flags >> 25);
  if (flags & 0x100)
    special |= 0x4000000;
  if (flags & 0x200)
    special |= 0x8000000;
}

// Whether a texture's file name asks for the modelled drawing order: a ".paa" file whose
// name does not end in "_co" and a name without "\000".
bool OrderedByName(const char *name)
{
  if (std::strstr(name, "\\000"))
    return false;
  const char *file = std::strrchr(name, '\\');
  file = file ? file + 1 : name;
  if (((file[0] >= 'a' && file[0] <= 'z') || (file[0] >= 'A' && file[0] <= 'Z')) && file[1] == ':')
    file += 2;
  const char *dot = std::strrchr(file, '.');
  if (!dot || strcasecmp(dot, ".paa") != 0)
    return false;
  size_t stem = size_t(dot - file);
  return stem < 3 || strncasecmp(dot - 3, "_co", 3) != 0;
}

// A texture name of the file as the texture bank opens it: ".tga" and ".png" files are
// read in their converted ".paa" form. Empty when the name could leave the content folders.
void TextureFileName(const char *name, AutoArray<char> &out)
{
  ConvertTextureName(name, out);
  if (!IsSafeContentPath(out.Data()))
  {
    out.Resize(0);
    out.Add(0);
  }
}

// Adds texture to the level's list unless it is there already.
void AddTextureOnce(RefArray<Texture> &list, Texture *texture)
{
  for (const Ref<Texture> &entry : list)
    if (entry.GetRef() == texture)
      return;
  list.Add(Ref<Texture>(texture));
}

struct PointRecord
{
  using RelocatableTag = void;
  Vector3P pos;
  int32_t clip = 0x3f;
  bool special = false;
};

struct SlotRecord
{
  int32_t point = 0, normal = 0;
  float u = 0, v = 0;
};

struct FaceRecord
{
  using RelocatableTag = void;
  int32_t count = 0;
  SlotRecord slots[4];
  uint32_t flags = 0;
  RefString texture, material;
};

// The reader's counter of repetitive messages: five per level.
struct MessageLimit
{
  int32_t left = 5;
  bool Take() { return --left >= 0; }
};

} // namespace ShapeEditableFile

float Shape::LoadEditable(QIStream &in, bool reversed, int32_t version, int32_t specialFlags,
                          AutoArray<float> &masses, LODShape *shape, int32_t levelIndex)
{
  using namespace ShapeEditableFile;
  const char *modelName = shape ? shape->GetName().Text() : "";
  _faces.Clear();
  _faceProperties.Clear();
  _loadWarnings = false;

  // Level header.
  int64_t start = in.TellG();
  uint8_t header[28] = {};
  size_t got = in.Read(header, 28);
  bool p3dm = got == 28 && std::memcmp(header, "P3DM", 4) == 0;
  bool sp3x = got == 28 && std::memcmp(header, "SP3X", 4) == 0;
  bool sp3d = false;
  int32_t nPoints = 0, nNormals = 0, nFaces = 0;
  if (p3dm || sp3x)
  {
    int32_t headerSize = ReadI32(header + 4);
    nPoints = ReadI32(header + 12);
    nNormals = ReadI32(header + 16);
    nFaces = ReadI32(header + 20);
    // A longer header is skipped; a shorter one cannot hold the fields just read.
    in.SeekG(start + (headerSize > 28 ? headerSize : 28));
    if (p3dm && ReadI32(header + 8) != 0x100)
    {
      ReportLine("Unsupported version %x", uint32_t(ReadI32(header + 8)));
      _loadWarnings = true;
    }
  }
  else
  {
    in.SeekG(start);
    uint8_t small[16] = {};
    if (in.Read(small, 16) == 16 && std::memcmp(small, "SP3D", 4) == 0)
    {
      sp3d = true;
      nPoints = ReadI32(small + 4);
      nNormals = ReadI32(small + 8);
      nFaces = ReadI32(small + 12);
    }
    else
    {
      char magic[5] = {};
      for (int i = 0; i < 4; i++)
        magic[i] = header[i] >= 32 && header[i] < 127 ? char(header[i]) : '?';
      WarningMessage("Bad file format (%s).", magic);
      return -1;
    }
  }
  // Counts larger than the bytes left could hold are damage, not a level.
  int32_t pointBytes = sp3d ? 12 : 16;
  int32_t faceBytes = p3dm ? 74 : (sp3x ? 104 : 100);
  int64_t left = BytesLeft(in);
  if (nPoints < 0 || nNormals < 0 || nFaces < 0 || int64_t(nPoints) * pointBytes > left ||
      int64_t(nNormals) * 12 > left || int64_t(nFaces) * faceBytes > left || nPoints > 65534)
  {
    WarningMessage("Bad object.");
    return -1;
  }

  if (nFaces > 0)
    _faces.Init(nFaces, true);
  EnsureData();
  Reserve(nPoints);
  Resize(0);
  _pointToVertex.Resize(nPoints);
  for (uint16_t &entry : _pointToVertex)
    entry = 0xffff;
  _vertexToPoint.Resize(0);
  _vertexToPoint.Realloc(nPoints);

  MessageLimit limit;
  AutoArray<PointRecord> points;
  points.Resize(nPoints);
  for (int32_t i = 0; i < nPoints; i++)
  {
    uint8_t b[16];
    if (in.Read(b, size_t(pointBytes)) != size_t(pointBytes))
      break;
    PointRecord &p = points[i];
    p.pos = Vector3P(ReadF32(b), ReadF32(b + 4), ReadF32(b + 8));
    if (reversed)
      p.pos = Vector3P(-p.pos.x, p.pos.y, -p.pos.z);
    if (sp3d)
      continue;
    uint32_t flags = uint32_t(ReadI32(b + 12));
    if (flags & 0xf000cc00u)
    {
      if (limit.Take())
        ReportLine("Point %d: Invalid point flags %x.", int(i), flags);
      _loadWarnings = true;
      continue;
    }
    p.clip = PointClipFlags(flags);
    p.special = (flags & 0x1000000) != 0;
  }
  AutoArray<Vector3P> normals;
  normals.Resize(nNormals);
  for (int32_t i = 0; i < nNormals; i++)
  {
    uint8_t b[12];
    if (in.Read(b, 12) != 12)
      break;
    Vector3P n(ReadF32(b), ReadF32(b + 4), ReadF32(b + 8));
    if (reversed)
      n = Vector3P(-n.x, n.y, -n.z);
    if (specialFlags & 1)
      n = Vector3P(0, 1, 0);
    normals[i] = n;
  }

  // Faces as the file holds them.
  _faceProperties.Resize(nFaces);
  AutoArray<FaceRecord> faces;
  faces.Resize(nFaces);
  AutoArray<char> name;
  bool badFace = false, shortRead = false;
  for (int32_t k = 0; k < nFaces; k++)
  {
    FaceRecord &f = faces[k];
    uint8_t b[104] = {};
    bool ended = false;
    if (!p3dm)
    {
      if (in.Read(b, 32) != 32)
      {
        shortRead = true;
        break;
      }
      char field[33] = {};
      std::memcpy(field, b, 32);
      f.texture = RefString(field);
    }
    if (in.Read(b, 68) != 68)
    {
      shortRead = true;
      if (!p3dm)
        break;
    }
    f.count = ReadI32(b);
    for (int s = 0; s < 4; s++)
    {
      f.slots[s].point = ReadI32(b + 4 + 16 * s);
      f.slots[s].normal = ReadI32(b + 8 + 16 * s);
      f.slots[s].u = ReadF32(b + 12 + 16 * s);
      f.slots[s].v = ReadF32(b + 16 + 16 * s);
    }
    if (!sp3d)
    {
      int32_t flags = 0;
      if (!GetI32(in, flags))
      {
        shortRead = true;
        if (!p3dm)
          break;
      }
      f.flags = uint32_t(flags);
    }
    if (p3dm)
    {
      ReadName(in, name, MaxFaceName, "String overflow: %s", ended);
      if (ended)
      {
        LogLine("File read error");
        shortRead = true;
      }
      f.texture = RefString(name.Data());
      ReadName(in, name, MaxFaceName, "String overflow: %s", ended);
      if (ended)
      {
        LogLine("File read error");
        shortRead = true;
      }
      f.material = RefString(name.Data());
    }
    // A vertex count outside 0..4 or an index outside the points or normals read makes the
    // face, and so the level, unreadable.
    if (f.count < 0 || f.count > 4)
      badFace = true;
    for (int s = 0; s < f.count && s < 4; s++)
      if (f.slots[s].point < 0 || f.slots[s].point >= nPoints || f.slots[s].normal < 0 ||
          f.slots[s].normal >= nNormals)
        badFace = true;
    if (f.flags & 0xc00c40u)
    {
      if (limit.Take())
        ReportLine("Face %d, Invalid face flags %x", int(k), f.flags);
      _loadWarnings = true;
      f.flags = 0;
    }
    for (int s = 0; s < f.count && s < 4; s++)
    {
      SlotRecord &slot = f.slots[s];
      if (specialFlags & 2)
        slot.u = slot.v = 0;
      if (!(std::fabs(slot.u) < 100000) || !(std::fabs(slot.v) < 100000))
      {
        if (limit.Take())
          ReportLine("Face %d, point %d, face points %d,%d,%d - invalid uv %g,%g", int(k), int(slot.point),
                     int(f.slots[0].point), int(f.slots[1].point), int(f.slots[2].point), double(slot.u),
                     double(slot.v));
        _loadWarnings = true;
        slot.u = slot.v = 0;
      }
      if (std::fabs(slot.u) > 100 || std::fabs(slot.v) > 100)
      {
        ReportLine("Warning: UV coordinate on point %d is too big UV(%f, %f) - the UV compression may produce "
                   "inaccurate results",
                   int(slot.point), double(slot.u), double(slot.v));
        _loadWarnings = true;
      }
    }
  }
  if (badFace || shortRead || in.Fail())
  {
    WarningMessage("Bad object.");
    return -1;
  }

  // Range of coordinate set 0.
  UVPair uvMin{1e30f, 1e30f}, uvMax{-1e30f, -1e30f};
  for (const FaceRecord &f : faces)
    for (int s = 0; s < f.count; s++)
    {
      uvMin.u = std::fmin(uvMin.u, f.slots[s].u);
      uvMin.v = std::fmin(uvMin.v, f.slots[s].v);
      uvMax.u = std::fmax(uvMax.u, f.slots[s].u);
      uvMax.v = std::fmax(uvMax.v, f.slots[s].v);
    }
  if (uvMin.u > uvMax.u)
    uvMin.u = 0, uvMax.u = 1;
  if (uvMin.v > uvMax.v)
    uvMin.v = 0, uvMax.v = 1;
  UVPair inv = GetData()->SetUVRange(uvMin, uvMax);

  // Faces into vertices, face stream and face properties.
  struct NamedTexture
  {
    using RelocatableTag = void;
    RefString name;
    Ref<Texture> texture;
  };
  AutoArray<NamedTexture> textureTable;
  AutoArray<int32_t> fileFace; // per face of the level: its face in the file
  fileFace.Realloc(nFaces);
  int32_t orSpecial = 0, andSpecial = ~0;
  for (int32_t k = 0; k < nFaces; k++)
  {
    FaceRecord &f = faces[k];
    FaceProperties &props = _faceProperties[k];
    props = FaceProperties();
    props._areaOverTex[0] = props._areaOverTex[1] = -1000;
    AutoArray<char> lower;
    if (f.texture.GetLength() > 0)
    {
      for (const NamedTexture &entry : textureTable)
        if (entry.name == f.texture)
          props._texture = entry.texture;
      if (!props._texture)
      {
        TextureFileName(f.texture.Text(), lower);
        LowerName(lower);
        Ref<Texture> texture = lower[0] ? LoadTexture(InternedString(lower.Data())) : Ref<Texture>();
        textureTable.Add(NamedTexture{f.texture, texture});
        if (texture)
          AddTextureOnce(_textures, texture.GetRef());
        props._texture = texture;
      }
    }
    else if (f.material.GetLength() == 0)
    {
      Texture *texture = DefaultTextureLink().GetLink();
      props._texture = texture;
      if (texture)
        AddTextureOnce(_textures, texture);
    }
    if (f.material.GetLength() > 0)
    {
      TextureFileName(f.material.Text(), lower);
      LowerName(lower);
      if (lower[0])
      {
        Ref<TexMaterial> material(GTexMaterialBank().Find(lower.Data()));
        if (!material)
          material = GTexMaterialBank().New(lower.Data());
        props.SetMaterial(material.GetRef());
      }
    }
    int32_t user = 0, special = 0;
    FaceFlags(f.flags, user, special);
    uint16_t polygon[4];
    bool whollySpecial = f.count > 0;
    bool onSurface = false;
    int32_t smallestUser = 0x7fffffff;
    for (int s = 0; s < f.count; s++)
    {
      SlotRecord &slot = f.slots[s];
      const PointRecord &point = points[slot.point];
      int32_t clip = point.clip;
      if (user != 0)
      {
        int32_t pointUser = (clip >> 20) & 0xff;
        if (pointUser == 0)
          clip |= user << 20;
        else
        {
          int32_t value = user + (pointUser == 0xc8 ? 20 : pointUser == 0xc9 ? 40 : 0);
          clip = (clip & ~(0xff << 20)) | ((value & 0xff) << 20);
        }
      }
      if ((clip & 0xc000) == 0x4000 || (clip & 0xc000) == 0x8000)
        clip &= ~0x2;
      whollySpecial = whollySpecial && point.special;
      onSurface = onSurface || (point.clip & 0xf00) == 0x100;
      Vector3P &normal = normals[slot.normal];
      bool finite = std::isfinite(normal.x) && std::isfinite(normal.y) && std::isfinite(normal.z);
      if (!finite || !(std::fabs(normal.x) < 1.5f) || !(std::fabs(normal.y) < 1.5f) || !(std::fabs(normal.z) < 1.5f))
      {
        if (limit.Take())
          ReportLine("Face %d, point %d, face points %d,%d,%d - invalid normal %g,%g,%g", int(k), int(slot.point),
                     int(f.slots[0].point), int(f.slots[1].point), int(f.slots[2].point), double(normal.x),
                     double(normal.y), double(normal.z));
        _loadWarnings = true;
        normal = Vector3P(0, 1, 0);
      }
      else if (normal.SquareSize() < 0.01f)
      {
        if (limit.Take())
          ReportLine("Warning: %s:%s Face %d, point %d, face points %d,%d,%d - very small normal %g,%g,%g", modelName,
                     shape ? ResolutionName(shape->_resolutions[levelIndex & 31]).Text() : "", int(k),
                     int(slot.point), int(f.slots[0].point), int(f.slots[1].point), int(f.slots[2].point),
                     double(normal.x), double(normal.y), double(normal.z));
        _loadWarnings = true;
      }
      int32_t index = FindOrAddVertex(point.pos, normal, clip, inv, slot.u, slot.v, &_vertexToPoint, slot.point,
                                      0.0001f, 0.01f);
      if (index < 0 || index > 32766)
      {
        WarningMessage("Error: %s: Too many vertices", modelName);
        return -1;
      }
      if (_vertexToPoint.Size() < NVertex())
      {
        int32_t old = _vertexToPoint.Size();
        _vertexToPoint.Resize(NVertex());
        for (int32_t i = old; i < NVertex(); i++)
          _vertexToPoint[i] = 0xffff;
      }
      _vertexToPoint[index] = uint16_t(slot.point);
      _pointToVertex[slot.point] = uint16_t(index);
      polygon[s] = uint16_t(index);
      int32_t vertexUser = (clip >> 20) & 0xff;
      smallestUser = vertexUser < smallestUser ? vertexUser : smallestUser;
    }
    if (f.count > 0 && smallestUser != 0)
      ReportLine("Old style material flags used - %d (with texture %s)", int(smallestUser),
                 props._texture ? props._texture->GetName().Text() : "<null>");
    // The file winds faces the other way round.
    if (f.count == 3)
      std::swap(polygon[0], polygon[1]);
    else if (f.count == 4)
    {
      std::swap(polygon[0], polygon[1]);
      std::swap(polygon[2], polygon[3]);
    }
    else
      for (int s = 0; s < f.count / 2; s++)
        std::swap(polygon[s], polygon[f.count - 1 - s]);
    if (onSurface)
      special |= 0x12;
    if (props._material && props._material->InShaderSet())
      special |= 0x200;
    else if (Texture *texture = props._texture.GetRef())
    {
      if (texture->IsAlpha())
        special |= 0x20100;
      else if (texture->IsTransparent())
        special |= 0x200;
      if (texture->GetAnimation())
        special |= 0x10000;
      if (OrderedByName(texture->GetName().Text()))
        special |= 0x20000;
    }
    if (whollySpecial)
      special |= 0x400000;
    if (specialFlags & 2)
      special = (special & ~0xc000) | 0x2000;
    props._special = special;
    orSpecial |= special;
    andSpecial &= special;
    _faces.AddFace(polygon, f.count);
    fileFace.Add(k);
  }

  // Faces of multi-pass materials are repeated once per further pass.
  for (int32_t k = 0, n = fileFace.Size(); k < n; k++)
  {
    TexMaterial *material = _faceProperties[k].GetMaterial();
    if (!material)
      continue;
    int32_t passes = 1;
    TexMaterial *last = material;
    for (TexMaterial *pass = material->_nextPass.GetRef(); pass && passes < 8; pass = pass->_nextPass.GetRef())
    {
      passes++;
      last = pass;
      FaceProperties copy = _faceProperties[k];
      copy.SetMaterial(pass);
      _faceProperties.Add(copy);
      const FaceRecord &f = faces[fileFace[k]];
      uint16_t polygon[4];
      int32_t offset = 0;
      for (int32_t j = 0; j < k; j++)
        offset = _faces.GetData()->NextFace(offset);
      for (int s = 0; s < f.count; s++)
        polygon[s] = uint16_t(_faces.GetData()->FaceVertex(offset, s));
      _faces.AddFace(polygon, f.count);
      fileFace.Add(fileFace[k]);
    }
    if (passes > 2)
      ReportLine("More than 2-pass material used - %s (%d passes)", last->GetName().Text(), int(passes));
  }
  _faceProperties.Realloc(_faceProperties.Size());

  // Points that no face uses still get a vertex.
  for (int32_t i = 0; i < nPoints; i++)
  {
    if (_pointToVertex[i] != 0xffff)
      continue;
    int32_t index = FindOrAddVertex(points[i].pos, Vector3P(0, 0, 0), points[i].clip, inv, 0, 0, &_vertexToPoint, i,
                                    0.0001f, 0.01f);
    if (index < 0 || index > 32766)
    {
      WarningMessage("Error: %s: Too many vertices", modelName);
      return -1;
    }
    if (_vertexToPoint.Size() < NVertex())
    {
      int32_t old = _vertexToPoint.Size();
      _vertexToPoint.Resize(NVertex());
      for (int32_t v = old; v < NVertex(); v++)
        _vertexToPoint[v] = 0xffff;
    }
    _vertexToPoint[index] = uint16_t(i);
    _pointToVertex[i] = uint16_t(index);
  }
  _vertexToPoint.Resize(NVertex());
  VertexTable::Compact();
  _special = (orSpecial & 0x10302) | (nFaces > 0 ? (andSpecial & 0xc000020) : 0);
  CalculateHints();
  _vertexToPoint.Realloc(_vertexToPoint.Size());
  _pointToVertex.Realloc(_pointToVertex.Size());
  CalculateFacePlanes(true);
  CalculateMinMax();
  CalculateColor();

  // Tagged sections.
  uint8_t tagg[4];
  if (in.Read(tagg, 4) != 4)
  {
    WarningMessage("Error loading tag");
    return -1;
  }
  if (std::memcmp(tagg, "TAGG", 4) != 0)
  {
    WarningMessage("Bad format");
    return -1;
  }
  _namedSelections.Clear();
  AutoArray<char> tagName;
  for (;;)
  {
    int first = in.Get();
    if (first < 0)
      break;
    bool ended = false;
    if (first == 1)
      ReadName(in, tagName, MaxTagName, "Too long tag (selection) name %s", ended);
    else
    {
      char field[65] = {};
      field[0] = char(first);
      if (in.Read(field + 1, 63) != 63)
        break;
      tagName.Resize(0);
      for (int i = 0; i < 64 && field[i]; i++)
        tagName.Add(field[i]);
      tagName.Add(0);
    }
    int32_t size = 0;
    if (ended || !GetI32(in, size))
      break;
    const char *tag = tagName.Data();
    if (strcasecmp(tag, "#EndOfFile#") == 0)
      break;
    int64_t dataStart = in.TellG();
    if (size < 0 || size > BytesLeft(in))
      break;
    if (strcasecmp(tag, "#Mass#") == 0)
    {
      if (version != 0)
      {
        masses.Resize(nPoints);
        for (int32_t i = 0; i < nPoints; i++)
          masses[i] = 0;
        for (int32_t i = 0; i < nPoints && (i + 1) * 4 <= size; i++)
          GetF32(in, masses[i]);
      }
    }
    else if (strcasecmp(tag, "#Animation#") == 0)
    {
      float time = 0;
      if (int64_t(size) >= 4 + int64_t(nPoints) * 12 && GetF32(in, time))
      {
        AutoArray<Vector3P> pointPos;
        pointPos.Resize(nPoints);
        for (int32_t i = 0; i < nPoints; i++)
        {
          float xyz[3] = {};
          for (float &c : xyz)
            GetF32(in, c);
          pointPos[i] = reversed ? Vector3P(-xyz[0], xyz[1], -xyz[2]) : Vector3P(xyz[0], xyz[1], xyz[2]);
        }
        KeyframePhase phase;
        phase._time = time;
        phase._points.Resize(NVertex());
        for (int32_t v = 0; v < NVertex(); v++)
        {
          int32_t point = _vertexToPoint[v];
          phase._points[v] = point < nPoints ? pointPos[point] : Pos(v);
        }
        InsertKeyframe(phase);
      }
    }
    else if (strcasecmp(tag, "#UVSet#") == 0)
    {
      int32_t index = 0;
      if (size >= 4 && GetI32(in, index) && index > 1)
        ReportLine("Warning: Unsupported UVSet %d", int(index));
      else if (index == 1)
      {
        AutoArray<int32_t> counts; // vertex count of every file face, in stream order
        counts.Realloc(nFaces);
        for (int32_t k = 0; k < fileFace.Size() && counts.Size() < nFaces; k++)
          counts.Add(faces[fileFace[k]].count);
        if (!ReadSecondUVSet(in, size - 4, counts, specialFlags, limit.left))
          _loadWarnings = true;
      }
    }
    else if (strcasecmp(tag, "#Property#") == 0)
    {
      char fields[128] = {};
      if (size >= 128 && in.Read(fields, 128) == 128)
      {
        char key[65] = {}, value[65] = {};
        std::memcpy(key, fields, 64);
        std::memcpy(value, fields + 64, 64);
        StrLwr(key);
        StrLwr(value);
        AddProperty(InternedString(key), InternedString(value));
      }
    }
    else if (strcasecmp(tag, "#MaterialIndex#") == 0)
    {
      int32_t colours[4];
      if (size >= 16 && GetI32(in, colours[0]) && GetI32(in, colours[1]) && GetI32(in, colours[2]) &&
          GetI32(in, colours[3]))
      {
        const char *names[4] = {"__ambient", "__diffuse", "__specular", "__emissive"};
        for (int i = 0; i < 4; i++)
        {
          char text[16];
          std::snprintf(text, sizeof text, "%08x", uint32_t(colours[i]));
          AddProperty(InternedString(names[i]), InternedString(text));
        }
      }
    }
    else if (tag[0] != '#' && tag[0] != '-' && tag[0] != '.')
    {
      if (int64_t(size) != int64_t(nPoints) + nFaces)
        ReportLine("Invalid named selection %s", tag);
      else
      {
        AutoArray<uint8_t> bytes;
        bytes.Resize(size);
        if (size > 0 && in.Read(bytes.Data(), size_t(size)) == size_t(size))
        {
          AutoArray<NamedSelection::PointEntry> selected;
          for (int32_t v = 0; v < NVertex(); v++)
          {
            int32_t point = _vertexToPoint[v];
            if (point < nPoints && bytes[point] != 0)
              selected.Add(NamedSelection::PointEntry{int16_t(v), uint8_t(256 - bytes[point])});
          }
          AutoArray<int16_t> selectedFaces;
          for (int32_t k = 0; k < fileFace.Size(); k++)
            if (bytes[nPoints + fileFace[k]] != 0)
              selectedFaces.Add(int16_t(k));
          AddNamedSel(NamedSelection(tag, selected.Data(), selected.Size(), selectedFaces.Data(),
                                     selectedFaces.Size()));
        }
      }
    }
    in.SeekG(dataStart + size);
  }
  if (_keyframes.Size() > 0)
  {
    const char *keyframe = PropertyValue("keyframe");
    if (!keyframe || std::strtol(keyframe, nullptr, 10) == 0)
    {
      ReportLine("Key frame animation, no 'keyframe' property");
      _loadWarnings = true;
    }
  }
  // Plain levels keep vertices of equal hints and points together.
  if (specialFlags == 0)
    SortVerticesByHints();
  Compact();

  float resolution = 0;
  if (!GetF32(in, resolution))
    return 0;
  return resolution;
}
