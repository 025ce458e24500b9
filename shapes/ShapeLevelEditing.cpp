// Level editing outside loading: merging one level into another through a transform,
// clearing and compacting a level, and making a shape's bank-managed levels resident
// before its special flags change.
#include "core/AppFrameFunctions.h"
#include "shapes/LODShape.h"
#include "shapes/ShapeBank.h"

#include <algorithm>

bool Shape::Merge(const Shape &source, const Matrix4P &transform, const Vector3P *clipMin, const Vector3P *clipMax)
{
  int32_t nSource = source.NVertex();
  // The merged table must stay addressable by 16-bit indices (0xffff means none).
  if (NVertex() + nSource > 0xffff)
  {
    LogLine("Merge refused: %d + %d vertices pass the vertex index limit", int(NVertex()), int(nSource));
    return false;
  }
  EnsureData();
  VertexTableData &d = *GetData();
  UVPair min = d._uv[0].Min(), max = d._uv[0].Max();
  if (source.HasData())
  {
    UVPair sMin = source.UV(0).Min(), sMax = source.UV(0).Max();
    if (NVertex() == 0)
      min = sMin, max = sMax;
    else
    {
      min.u = std::min(min.u, sMin.u), min.v = std::min(min.v, sMin.v);
      max.u = std::max(max.u, sMax.u), max.v = std::max(max.v, sMax.v);
    }
  }
  d._uv[0].SetRangeRecompress(min, max);
  UVPair inv{1.0f / std::max(max.u - min.u, 1e-6f), 1.0f / std::max(max.v - min.v, 1e-6f)};
  if (d._clip.IsCondensed())
    d._clip.Expand();

  AutoArray<int32_t> index;
  index.Resize(nSource);
  Reserve(NVertex() + nSource);
  bool hasMap = _vertexToPoint.Size() > 0;
  Matrix3P rotation = transform.Orientation();
  for (int32_t i = 0; i < nSource; i++)
  {
    Vector3P pos = transform * source.Pos(i);
    Vector3P normal = rotation * UnpackNormal10(source.Norm(i));
    int32_t v = FindOrAddVertex(pos, normal, source.Clip(i), inv, source.UV(0).GetU(i), source.UV(0).GetV(i), nullptr,
                                0, 0.0001f, 0.01f);
    if (hasMap)
    {
      int32_t old = _vertexToPoint.Size();
      if (old <= v)
        _vertexToPoint.Resize(v + 1);
      for (int32_t k = old; k < _vertexToPoint.Size(); k++)
        _vertexToPoint[k] = 0xffff;
      _vertexToPoint[v] = 0xffff;
    }
    index[i] = v;
  }

  const FaceData *from = source.Faces().GetData();
  bool selections = _namedSelections.Size() > 0 || source._namedSelections.Size() > 0;
  if (from)
  {
    if (!_faces.GetData())
      _faces.SetData(new FaceData());
    _faces.GetData()->_stream.Realloc(_faces.StreamLength() + from->Length());
    for (int32_t s = 0; s < source.NSections(); s++)
    {
      const ShapeSection &section = source.GetSection(s);
      for (int32_t offset = section._beg; offset < section._end; offset = from->NextFace(offset))
      {
        uint16_t indices[32];
        int32_t n = std::min(from->FaceSize(offset), int32_t(32));
        for (int32_t k = 0; k < n; k++)
        {
          int32_t v = from->FaceVertex(offset, k);
          indices[k] = uint16_t(v < nSource ? index[v] : 0);
        }
        if (clipMin && clipMax && n > 0 && NVertex() > 0)
        {
          Vector3P lo = Pos(indices[0]), hi = lo;
          for (int32_t k = 1; k < n; k++)
          {
            const Vector3P &p = Pos(indices[k]);
            lo = Vector3P(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vector3P(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
          }
          if (hi.x < clipMin->x || hi.y < clipMin->y || hi.z < clipMin->z || lo.x > clipMax->x ||
              lo.y > clipMax->y || lo.z > clipMax->z)
            continue;
        }
        _faces.AddFace(indices, n);
      }
      // Selections do not follow merged faces; the faces still get their section.
      if (selections)
        LogLine("%s", "AddSection no longer supports selections");
      ShapeSection closing = section;
      closing._minBoneIndex = 0;
      closing._bonesCount = 0;
      _faces.AddSectionNoMerge(closing);
    }
  }
  d._clip.Condense();
  d._uv[0].Pairs().Condense();
  d._norm.Condense();
  _faceOffsets.Clear();
  _facePlanesValid = false;
  _vertexFormatValid = false;
  for (const Ref<Texture> &texture : source._textures)
    if (_textures.Find(texture) < 0)
      _textures.Add(texture);
  _special |= source._special;
  return true;
}

void Shape::Clear()
{
  ReleaseVertexBuffer();
  _facePlanes.Clear();
  _textures.Clear();
  _namedSelections.Clear();
  _properties.Clear();
  _keyframes.Clear();
  _faces.Clear();
  _faceOffsets.Clear();
  _textureAreas.Clear();
  ClearData();
}

void Shape::Compact()
{
  VertexTable::Compact();
  if (FaceData *data = _faces.GetData())
    data->_stream.Realloc(data->_stream.Size());
  _namedSelections.Realloc(_namedSelections.Size());
  _properties.Realloc(_properties.Size());
  _keyframes.Realloc(_keyframes.Size());
  _textures.Realloc(_textures.Size());
}

void Shape::AddSection(const ShapeSection &section)
{
  if (_namedSelections.Size() > 0)
  {
    LogLine("%s", "AddSection no longer supports selections");
    return;
  }
  AutoArray<ShapeSection> sections;
  sections.Realloc(NSections() + 1);
  for (int32_t i = 0; i < NSections(); i++)
    sections.Add(GetSection(i));
  sections.Add(section);
  SetSections(sections.Data(), sections.Size());
}

void LODShape::MakeLevelsResident(bool keepAsIs)
{
  if (!_levelsManaged)
    return;
  for (int32_t i = 0; i < _levelCount; i++)
    MakeLevelResident(i, keepAsIs);
  _levelsManaged = false;
}

void LODShape::SetSpecial(int32_t flags)
{
  MakeLevelsResident(false);
  _special = flags;
  for (int32_t i = 0; i < _levelCount; i++)
    if (Shape *level = Level(i))
      level->SetSpecial(flags);
}
