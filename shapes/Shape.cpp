#include "shapes/Shape.h"

#include "animation/BoneHierarchy.h"
#include "animation/Skeleton.h"
#include "app/engine/Engine.h"
#include "core/AppFrameFunctions.h"
#include "core/ScalarMath.h"
#include "core/StringFunctions.h"
#include "shapes/ShapeBank.h"
#include "shapes/ShapeRef.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{

// Bytes the level accounts for each element, whatever the host's sizes.
constexpr int32_t ShapeFacePropertiesBytes = 20;
constexpr int32_t ShapePlaneBytes = 16;
constexpr int32_t ShapeOffsetBytes = 4;
constexpr int32_t ShapeTextureBytes = 4;
constexpr int32_t ShapeMapBytes = 2;
constexpr int32_t ShapeSelectionBytes = 88;
constexpr int32_t ShapePropertyBytes = 8;
constexpr int32_t ShapeKeyframeBytes = 16;
constexpr int32_t ShapeProxyBytes = 4;
constexpr int32_t ShapeSectionBytes = 36;

// The length of a cross product from its squared length q (0 for a degenerate one).
float ShapeCrossLength(float q) { return q > 1.1754944e-38f ? q * InvSqrtFast(q) : 0.0f; }

uint32_t ShapePackChannel(float value)
{
  float scaled = std::round(255.0f * value);
  if (!(scaled > 0))
    return 0;
  return scaled > 255 ? 255u : uint32_t(scaled);
}

uint32_t ShapePackColor(const Color &c)
{
  return ShapePackChannel(c._a) << 24 | ShapePackChannel(c._r) << 16 | ShapePackChannel(c._g) << 8 |
         ShapePackChannel(c._b);
}

} // namespace

Shape::~Shape()
{
  // A level still on the bank's release list takes its bytes out of the bank's totals.
  if (IsStored())
    GShapeBank().RemoveLevelGeometry(this);
  Clear();
}

float Shape::GetMemoryUsage() const
{
  int32_t selections = 0;
  for (const NamedSelection &selection : _namedSelections)
    selections += ShapeSelectionBytes + selection.MemoryUsed();
  return VertexTable::GetMemoryUsage() + float(_faces.StreamLength()) +
         float(_faceProperties.Size() * ShapeFacePropertiesBytes + _facePlanes.Size() * ShapePlaneBytes +
               _textures.Size() * ShapeTextureBytes + (_pointToVertex.Size() + _vertexToPoint.Size()) * ShapeMapBytes +
               4 * _faceOffsets.Size() + selections + _properties.Size() * ShapePropertyBytes +
               _keyframes.Size() * ShapeKeyframeBytes + _proxies.Size() * ShapeProxyBytes);
}

int32_t Shape::MemoryUsed(bool withFaces) const
{
  int64_t bytes = (_data ? _data->MemoryUsed() : 0) + int64_t(sizeof(Shape));
  bytes += int64_t(_faceProperties.MaxSize()) * ShapeFacePropertiesBytes;
  bytes += int64_t(_facePlanes.MaxSize()) * ShapePlaneBytes;
  bytes += int64_t(_faceOffsets.MaxSize()) * ShapeOffsetBytes;
  bytes += int64_t(_textures.MaxSize()) * ShapeTextureBytes;
  bytes += int64_t(_pointToVertex.MaxSize() + _vertexToPoint.MaxSize()) * ShapeMapBytes;
  bytes += int64_t(_namedSelections.MaxSize()) * ShapeSelectionBytes;
  for (const NamedSelection &selection : _namedSelections)
    bytes += selection.MemoryUsed();
  bytes += int64_t(_properties.MaxSize()) * ShapePropertyBytes;
  bytes += int64_t(_keyframes.MaxSize()) * ShapeKeyframeBytes;
  bytes += int64_t(_proxies.MaxSize()) * ShapeProxyBytes;
  if (withFaces)
  {
    bytes += int64_t(_faces.SectionsMaxSize()) * ShapeSectionBytes;
    if (const FaceData *data = _faces.GetData())
      bytes += data->_stream.MaxSize();
  }
  return bytes > INT32_MAX ? INT32_MAX : int32_t(bytes);
}

bool Shape::IsGeometryUsable() const
{
  // The server's engine never draws, so only counted uses keep streamed data usable.
  return _loadSource.IsNull() || _loadSourceUses > 0;
}

Ref<ShapeRef> Shape::GetPermanentRef()
{
  if (_levelRef)
    return Ref<ShapeRef>(_levelRef);
  return Ref<ShapeRef>(new ShapeRefPermanent(this));
}

void Shape::SetSections(const ShapeSection *sections, int32_t count)
{
  _faces.SetSections(sections, count);
  _faceOffsets.Clear();
}

void Shape::SetSpecial(int32_t flags)
{
  _special = flags;
  for (int32_t i = 0; i < NSections(); i++)
    GetSection(i)._special = flags;
}

void Shape::OrSpecial(int32_t bits)
{
  _special |= bits;
  for (int32_t i = 0; i < NSections(); i++)
    GetSection(i)._special |= bits;
}

void Shape::AndSpecial(int32_t mask)
{
  _special &= mask;
  for (int32_t i = 0; i < NSections(); i++)
    GetSection(i)._special &= mask;
}

Texture *Shape::FindTexture(const char *name) const
{
  for (const Ref<Texture> &texture : _textures)
    if (texture && std::strcmp(texture->GetName().Text(), name) == 0)
      return texture.GetRef();
  return nullptr;
}

int32_t Shape::FindNamedSel(const char *name) const
{
  if (!name || !*name)
    return -1;
  for (int32_t i = 0; i < _namedSelections.Size(); i++)
    if (StrCmpI(_namedSelections[i].GetName().Text(), name) == 0)
      return i;
  return -1;
}

int32_t Shape::FindSelectionPoint(const char *name) const
{
  int32_t index = FindNamedSel(name);
  if (index < 0)
    return -1;
  const NamedSelection &selection = _namedSelections[index];
  if (selection.Points().Size() == 0)
  {
    LogLine("No point in selection %s.", name);
    return -1;
  }
  return selection.Points()[0];
}

int32_t Shape::FindProperty(const char *name) const
{
  for (int32_t i = 0; i < _properties.Size(); i++)
    if (std::strcmp(_properties[i]._name.Text(), name) == 0)
      return i;
  return -1;
}

const char *Shape::PropertyValue(const char *name) const
{
  int32_t index = FindProperty(name);
  return index >= 0 ? _properties[index]._value.Text() : "";
}

const char *Shape::PropertyValueInterned(const InternedString &name) const
{
  for (const ShapeProperty &property : _properties)
    if (property._name == name)
      return property._value.Text();
  return "";
}

namespace
{
// text interned in lower case (a private copy is lowered when it holds capitals).
InternedString ShapePropertyLower(const InternedString &text)
{
  if (IsLowerCaseText(text.Text()))
    return text;
  RefString lower = RefString::FromChars(text.Text(), int32_t(std::strlen(text.Text())));
  if (RefStringData *block = lower.GetBlock())
    StrLwr(block->Data());
  return InternedString(lower.Text());
}
} // namespace

void Shape::SetProperty(const InternedString &name, const InternedString &value)
{
  // Stored names are lower case: the lookup takes the lowered name too, so that a name
  // given with capitals replaces its pair instead of appending one on every call.
  InternedString lowerName = ShapePropertyLower(name);
  InternedString lowerValue = ShapePropertyLower(value);
  int32_t index = FindProperty(lowerName.Text());
  if (index >= 0)
  {
    _properties[index]._name = lowerName;
    _properties[index]._value = lowerValue;
    return;
  }
  AddProperty(lowerName, lowerValue);
}

int32_t Shape::AddProperty(const InternedString &name, const InternedString &value)
{
  return _properties.Add(ShapeProperty{name, value});
}

bool Shape::FaceValid(int32_t offset) const
{
  const FaceData *data = _faces.GetData();
  if (!data || !_data || offset < 0 || offset + 2 > data->Length())
    return false;
  int32_t n = data->FaceSize(offset);
  if (offset + 2 + 2 * n > data->Length())
    return false;
  for (int32_t i = 0; i < n; i++)
    if (data->FaceVertex(offset, i) >= _nVertex || data->FaceVertex(offset, i) >= _data->_pos.Size())
      return false;
  return true;
}

ShapePlane Shape::FacePlane(int32_t offset) const
{
  ShapePlane plane;
  if (!FaceValid(offset) || _faces.GetData()->FaceSize(offset) < 3)
    return plane;
  const FaceData &data = *_faces.GetData();
  const Vector3P &p = Pos(data.FaceVertex(offset, 0));
  const Vector3P &q = Pos(data.FaceVertex(offset, 1));
  const Vector3P &r = Pos(data.FaceVertex(offset, 2));
  return PlaneOfPoints(p, q, r);
}

ShapePlane Shape::PlaneOfPoints(const Vector3P &p, const Vector3P &q, const Vector3P &r)
{
  ShapePlane plane;
  plane._normal = (r - p).CrossProduct(q - p).Normalized();
  plane._d = -plane._normal.DotProduct(p);
  return plane;
}

void Shape::CalculateFacePlanes(bool full)
{
  if (!full && !_facePlanesValid)
    return;
  const FaceData *data = _faces.GetData();
  if (_facePlanes.Size() > 0 && data)
  {
    int32_t face = 0;
    for (int32_t offset = 0; offset < data->Length() && face < _facePlanes.Size(); offset = data->NextFace(offset), face++)
    {
      if (full)
        _facePlanes[face] = FacePlane(offset);
      else if (FaceValid(offset) && data->FaceSize(offset) > 0)
        _facePlanes[face]._d = -_facePlanes[face]._normal.DotProduct(Pos(data->FaceVertex(offset, 0)));
    }
  }
  _facePlanesValid = true;
}

void Shape::InitFacePlanes()
{
  if (_facePlanes.Size() > 0)
    return;
  _facePlanes.Realloc(NFaces());
  _facePlanes.Resize(NFaces());
  CalculateFacePlanes(true);
}

void Shape::EnsureFacePlanes()
{
  if (_facePlanes.Size() != NFaces())
  {
    _facePlanes.Clear();
    InitFacePlanes();
  }
  else if (!_facePlanesValid)
    CalculateFacePlanes(true);
}

float Shape::FaceArea(int32_t offset) const
{
  if (!FaceValid(offset))
    return 0;
  const FaceData &data = *_faces.GetData();
  int32_t n = data.FaceSize(offset);
  float sum = 0;
  const Vector3P &p0 = Pos(data.FaceVertex(offset, 0));
  for (int32_t i = 2; i < n; i++)
  {
    Vector3P a = Pos(data.FaceVertex(offset, i - 1)) - p0;
    Vector3P b = Pos(data.FaceVertex(offset, i)) - p0;
    sum += ShapeCrossLength(a.CrossProduct(b).SquareSize());
  }
  return sum * 0.5f;
}

float Shape::FaceTopArea(int32_t offset) const
{
  if (!FaceValid(offset))
    return 0;
  const FaceData &data = *_faces.GetData();
  int32_t n = data.FaceSize(offset);
  if (n < 3)
    return 0;
  float sum = 0;
  const Vector3P &p0 = Pos(data.FaceVertex(offset, 0));
  for (int32_t i = 2; i < n; i++)
  {
    const Vector3P &a = Pos(data.FaceVertex(offset, i - 1));
    const Vector3P &b = Pos(data.FaceVertex(offset, i));
    float value = (a.z - p0.z) * (b.x - p0.x) - (a.x - p0.x) * (b.z - p0.z);
    if (value > 0)
      sum += value;
  }
  return sum * 0.5f;
}

void Shape::FaceBox(int32_t offset, Vector3P &min, Vector3P &max) const
{
  min = Vector3P(FLT_MAX, FLT_MAX, FLT_MAX);
  max = Vector3P(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  if (!FaceValid(offset))
    return;
  const FaceData &data = *_faces.GetData();
  for (int32_t i = 0; i < data.FaceSize(offset); i++)
  {
    min.SetMin(Pos(data.FaceVertex(offset, i)));
    max.SetMax(Pos(data.FaceVertex(offset, i)));
  }
}

void Shape::BuildFaceIndex(AutoArray<int32_t> &table) const
{
  int32_t n = NFaces();
  if (table.Size() != n)
  {
    table.Clear();
    table.Realloc(n);
    table.Resize(n);
  }
  const FaceData *data = _faces.GetData();
  int32_t offset = 0;
  for (int32_t i = 0; i < n && data; i++)
  {
    table[i] = offset;
    if (offset + 2 > data->Length())
      break; // a damaged stream leaves the remaining entries at the end
    offset = data->NextFace(offset);
  }
}

void Shape::EnsureFaceIndex()
{
  if (_faceOffsets.Size() != NFaces())
    BuildFaceIndex(_faceOffsets);
}

void Shape::UpdateVertexFormat()
{
  _vertexFormatValid = true;
  int32_t bits = 0;
  for (int32_t i = 0; i < NSections(); i++)
  {
    TexMaterial *material = GetSection(i).GetMaterial();
    bits |= material ? material->GetVertexComponents() : VertexFormatMasks[2];
  }
  _vertexFormatIndex = 2;
  if (bits == 0)
    return;
  for (int32_t j = 0; j < VertexFormatMaskCount; j++)
    if ((VertexFormatMasks[j] & bits) == bits)
    {
      _vertexFormatIndex = j;
      return;
    }
}

void Shape::UpdateTextureFlags()
{
  int32_t flags = 0;
  if (GEngine)
    for (int32_t i = 0; i < NSections(); i++)
      if (const Texture *texture = GetSection(i)._texture.GetRef())
        flags |= GEngine->GetTextureFlags(texture);
  _textureFlags = flags;
}

void Shape::UpdateSimpleFlag()
{
  if (NSections() > 16)
    for (int32_t i = 0; i < NSections(); i++)
    {
      TexMaterial *material = GetSection(i).GetMaterial();
      TexMaterial::LoadIfNeeded(material);
      if (material && material->_passCount > 1)
      {
        _simpleLevel = false;
        return;
      }
    }
  for (const NamedSelection &selection : _namedSelections)
    if (selection.NeedsSections())
    {
      _simpleLevel = false;
      return;
    }
}

void Shape::CalculateColor()
{
  const FaceData *data = _faces.GetData();
  Color sum(0, 0, 0, 0), sumTop(0, 0, 0, 0);
  float sumW = 0, sumWTop = 0, sumA = 0, sumATop = 0;
  bool perFace = _faceProperties.Size() == NFaces();
  int32_t face = 0;
  auto addFace = [&](int32_t offset, const FaceProperties &props) {
    float area = FaceArea(offset), top = FaceTopArea(offset);
    Color texture(1, 1, 1, 1);
    bool alpha = false;
    if (Texture *tex = props._texture.GetRef())
    {
      texture = tex->GetAverageColor();
      alpha = tex->IsAlpha();
    }
    Color material(1, 1, 1, 1);
    if (TexMaterial *m = props._material.GetRef())
    {
      TexMaterial::LoadIfNeeded(m);
      material._r = m->_emmisive._r + 0.75f * m->_ambient._r + 0.25f * (m->_diffuse._r + m->_forcedDiffuse._r);
      material._g = m->_emmisive._g + 0.75f * m->_ambient._g + 0.25f * (m->_diffuse._g + m->_forcedDiffuse._g);
      material._b = m->_emmisive._b + 0.75f * m->_ambient._b + 0.25f * (m->_diffuse._b + m->_forcedDiffuse._b);
    }
    if (!alpha)
    {
      area *= texture._a;
      top *= texture._a;
      texture._a = 1;
    }
    float w = area * texture._a, wTop = top * texture._a;
    sum._r += w * material._r * texture._r, sum._g += w * material._g * texture._g;
    sum._b += w * material._b * texture._b, sum._a += w * texture._a;
    sumW += w, sumA += area;
    sumTop._r += wTop * material._r * texture._r, sumTop._g += wTop * material._g * texture._g;
    sumTop._b += wTop * material._b * texture._b, sumTop._a += wTop * texture._a;
    sumWTop += wTop, sumATop += top;
  };
  if (data)
    for (int32_t s = 0; s < NSections(); s++)
    {
      const ShapeSection &section = GetSection(s);
      for (int32_t offset = section._beg; offset < section._end && offset + 2 <= data->Length();
           offset = data->NextFace(offset), face++)
        addFace(offset, perFace && face < _faceProperties.Size() ? _faceProperties[face]
                                                                  : static_cast<const FaceProperties &>(section));
    }
  auto finish = [](Color c, float w, float a) {
    if (w > 0)
      c._r /= w, c._g /= w, c._b /= w;
    c._a = a > 0 ? w / a : 1;
    return c;
  };
  if (face == 0)
  {
    _color = _colorTop = 0xff000000u;
    return;
  }
  _color = ShapePackColor(finish(sum, sumW, sumA));
  _colorTop = ShapePackColor(finish(sumTop, sumWTop, sumATop));
}

void Shape::BuildBoneTree(const Skeleton &skeleton)
{
  int32_t n = skeleton.NBones();
  AutoArray<int32_t> parents;
  AutoArray<uint8_t> marks;
  parents.Resize(n);
  marks.Resize(n);
  for (int32_t i = 0; i < n; i++)
  {
    parents[i] = skeleton.GetParent(i);
    marks[i] = 0;
  }
  for (int32_t bone : _subSkeletonToSkeleton)
    // Marking before stepping up stops the walk on a cycle of parent links.
    for (int32_t b = bone; b >= 0 && b < n && !marks[b]; b = parents[b])
      marks[b] = 1;
  _boneTreeOrder.Realloc(_subSkeletonToSkeleton.Size());
  EncodeMarkedHierarchy(_boneTreeChildCounts, BoneParents{parents.Data(), n}, -1, marks.Data(), _boneTreeOrder);
  _boneTreeChildCounts.Realloc(_boneTreeChildCounts.Size());
  _boneTreeOrder.Realloc(_boneTreeOrder.Size());
}

VertexBoneRefs Shape::MapWeightsToSubSkeleton(const VertexBoneRefs &weights, int32_t minBone, int32_t maxBone) const
{
  VertexBoneRefs result = weights;
  int32_t count = weights._count < 0 ? 0 : weights._count > VertexBoneRefs::MaxRefs ? VertexBoneRefs::MaxRefs : weights._count;
  for (int32_t i = 0; i < count; i++)
  {
    int32_t bone = weights._refs[i]._bone;
    if (bone == VertexBoneRefs::NoBone || bone >= _skeletonToSubSkeleton.Size())
      continue;
    for (int32_t sub : _skeletonToSubSkeleton[bone])
    {
      if (sub < minBone || sub > maxBone)
        continue;
      if (sub < -1 || sub > 254)
      {
        ReportLine("SubSkeletonIndex: %d", int(sub));
        LogLine("%s", "Error: SubSkeletonIndex out of bounds");
      }
      // A bone that a byte cannot hold is stored as no bone rather than as its low byte.
      result._refs[i]._bone = sub < 0 || sub > 254 ? VertexBoneRefs::NoBone : uint8_t(sub);
      break;
    }
  }
  return result;
}

void Shape::SelectionFaceSections(AutoArray<int32_t> &sectionOfFace) const
{
  sectionOfFace.Clear();
  const FaceData *data = _faces.GetData();
  if (!data)
    return;
  sectionOfFace.Realloc(NFaces());
  int32_t section = 0;
  for (int32_t offset = 0; offset + 2 <= data->Length() && sectionOfFace.Size() < NFaces();
       offset = data->NextFace(offset))
  {
    while (section < NSections() && offset >= GetSection(section)._end)
      section++;
    sectionOfFace.Add(section < NSections() && offset >= GetSection(section)._beg ? section : -1);
  }
}

void Shape::CheckMaterialsSupported()
{
  // The engine that draws nothing supports every vertex shader but these.
  static const int32_t shapeUnsupportedVertexShaders[] = {7, 8, 10, 21, 30};
  _materialsSupported = true;
  for (int32_t i = 0; i < NSections() && _materialsSupported; i++)
  {
    TexMaterial *material = GetSection(i).GetMaterial();
    int32_t id = material ? material->GetVertexShaderID() : 0;
    for (int32_t unsupported : shapeUnsupportedVertexShaders)
      if (id == unsupported)
        _materialsSupported = false;
  }
}
