// The processing of an editable level after it is read and added to its shape: the level
// as modelled becomes the level as used (two-sided foliage collapsed, proxy faces marked,
// shadow levels prepared, sections, sub-skeletons, tangents, proxies, texture areas). Also
// the model configuration's "properties" applied to the shape.
#include "config/ParamArrayValue.h"
#include "config/ParamClass.h"
#include "core/AppFrameFunctions.h"
#include "shapes/LODShape.h"
#include "shapes/ModelConfig.h"
#include "textures/TextBank.h"

#include <cmath>

namespace LODShapeLevelProcessingFile
{

// Whether a material is drawn with a foliage-through vertex shader (leaves lit from
// behind), loading its definition when needed.
bool IsFoliageThroughMaterial(TexMaterial *material)
{
  if (!material)
    return false;
  switch (material->GetVertexShaderID())
  {
  case 11: case 18: case 19: case 20: case 25: case 26: case 27: case 28: case 31: case 32:
    return true;
  default:
    return false;
  }
}

float SquareDistance(const Vector3P &a, const Vector3P &b) { return (a - b).SquareSize(); }

bool SameFaceProperties(const FaceProperties &a, const FaceProperties &b)
{
  return a._texture == b._texture && a._material == b._material && a._special == b._special;
}

} // namespace LODShapeLevelProcessingFile

void Shape::ToPolygons(AutoArray<EditPolygon> &out, bool withUV1) const
{
  out.Clear();
  const FaceData *data = _faces.GetData();
  if (!data || !HasData())
    return;
  int32_t nVertex = NVertex();
  bool byPoint = _vertexToPoint.Size() >= nVertex;
  bool uv1 = withUV1 && GetData()->_uv[1].Size() >= nVertex;
  out.Realloc(NFaces());
  for (int32_t f = 0, offset = 0; f < NFaces(); f++, offset = data->NextFace(offset))
  {
    EditPolygon &polygon = out.Append();
    polygon = EditPolygon();
    polygon.props = f < _faceProperties.Size() ? _faceProperties[f] : FaceProperties();
    int32_t n = data->FaceSize(offset);
    for (int32_t k = 0; k < n && polygon.n < EditPolygon::MaxVertices; k++)
    {
      int32_t v = data->FaceVertex(offset, k);
      if (v >= nVertex)
        continue;
      EditPolygon::Corner &c = polygon.corners[polygon.n++];
      c.pos = Pos(v);
      c.normal = UnpackNormal10(Norm(v));
      c.uv0 = {UV(0).GetU(v), UV(0).GetV(v)};
      if (uv1)
        c.uv1 = {UV(1).GetU(v), UV(1).GetV(v)};
      c.clip = Clip(v);
      c.point = uint16_t(byPoint ? _vertexToPoint[v] : v);
      c.vertex = uint16_t(v);
    }
  }
}

void Shape::FromPolygons(const AutoArray<EditPolygon> &polygons, bool withUV1)
{
  _faces.Clear();
  _faceProperties.Clear();
  _faceOffsets.Clear();
  _vertexToPoint.Clear();
  ClearData();
  EnsureData();
  Resize(0);
  Reserve(polygons.Size() * 5);
  Ref<FaceData> faces(new FaceData());
  faces->_stream.Realloc(polygons.Size() * 10);
  UVPair min[2] = {{1e30f, 1e30f}, {1e30f, 1e30f}}, max[2] = {{-1e30f, -1e30f}, {-1e30f, -1e30f}};
  bool any = false;
  for (const EditPolygon &polygon : polygons)
    for (int32_t k = 0; k < polygon.n; k++)
    {
      const EditPolygon::Corner &c = polygon.corners[k];
      const UVPair *pairs[2] = {&c.uv0, &c.uv1};
      for (int32_t s = 0; s < 2; s++)
      {
        min[s].u = std::min(min[s].u, pairs[s]->u), min[s].v = std::min(min[s].v, pairs[s]->v);
        max[s].u = std::max(max[s].u, pairs[s]->u), max[s].v = std::max(max[s].v, pairs[s]->v);
      }
      any = true;
    }
  if (!any)
    min[0] = min[1] = {0, 0}, max[0] = max[1] = {1, 1};
  UVPair inv0 = GetData()->SetUVRange(min[0], max[0], 0);
  UVPair inv1 = withUV1 ? GetData()->SetUVRange(min[1], max[1], 1) : UVPair();
  for (const EditPolygon &polygon : polygons)
  {
    uint16_t indices[EditPolygon::MaxVertices];
    for (int32_t k = 0; k < polygon.n; k++)
    {
      const EditPolygon::Corner &c = polygon.corners[k];
      int32_t index = FindOrAddVertex(c.pos, c.normal, c.clip, inv0, c.uv0.u, c.uv0.v, nullptr, c.point, 0.0001f,
                                      0.01f, withUV1 ? &c.uv1 : nullptr, inv1);
      if (_vertexToPoint.Size() <= index)
      {
        int32_t old = _vertexToPoint.Size();
        _vertexToPoint.Resize(index + 1);
        for (int32_t i = old; i <= index; i++)
          _vertexToPoint[i] = 0xffff;
      }
      _vertexToPoint[index] = c.point;
      indices[k] = uint16_t(index);
    }
    faces->AddFace(indices, polygon.n);
    _faceProperties.Add(polygon.props);
  }
  _faces.SetData(faces.GetRef());
  _faceProperties.Realloc(_faceProperties.Size());
  _vertexToPoint.Realloc(_vertexToPoint.Size());
  VertexTable::Compact();
  VertexTableData &d = *GetData();
  d._clip.Condense();
  d._norm.Condense();
  d._uv[0].Pairs().Condense();
  _facePlanesValid = false;
}

void Shape::MergeTwoSidedFoliage()
{
  using namespace LODShapeLevelProcessingFile;
  if (_namedSelections.Size() > 0 || NFaces() != _faceProperties.Size())
    return;
  bool anyFoliage = false;
  for (const FaceProperties &props : _faceProperties)
    if (IsFoliageThroughMaterial(props._material.GetRef()))
    {
      anyFoliage = true;
      break;
    }
  if (!anyFoliage)
    return;
  bool withUV1 = HasData() && GetData()->_uv[1].Size() >= NVertex() && NVertex() > 0;
  AutoArray<EditPolygon> polygons;
  ToPolygons(polygons, withUV1);
  int32_t count = polygons.Size();
  AutoArray<uint8_t> removed;
  removed.Resize(count);
  for (int32_t i = 0; i < count; i++)
    removed[i] = 0;
  for (int32_t k = 0; k < count; k++)
  {
    EditPolygon &p = polygons[k];
    if (removed[k] || !IsFoliageThroughMaterial(p.props._material.GetRef()))
      continue;
    int32_t n = p.n;
    bool marked = false;
    // Same-slot search: a back face with the corners in the same slots, normals opposite.
    for (int32_t s = 0; s < n; s++)
      for (int32_t m = k + 1; m < count; m++)
      {
        const EditPolygon &q = polygons[m];
        if (removed[m] || s >= q.n)
          continue;
        const EditPolygon::Corner &a = p.corners[s], &b = q.corners[s];
        if (SquareDistance(a.pos, b.pos) < 0.0001f && (a.normal + b.normal).SquareSize() < 0.0001f &&
            a.uv0.u == b.uv0.u && a.uv0.v == b.uv0.v && a.uv1.u == b.uv1.u && a.uv1.v == b.uv1.v &&
            SameFaceProperties(p.props, q.props))
        {
          removed[m] = 1;
          marked = true;
        }
      }
    // Reversed search: the same positions walked the other way round.
    for (int32_t l = k + 1; l < count; l++)
    {
      const EditPolygon &q = polygons[l];
      if (removed[l] || q.n != n)
        continue;
      for (int32_t r = 0; r < n; r++)
      {
        bool all = true;
        for (int32_t d = 0; d < n && all; d++)
          all = SquareDistance(p.corners[(r + d) % n].pos, q.corners[n - 1 - d].pos) <= 0.0001f;
        if (all)
        {
          removed[l] = 1;
          marked = true;
          break;
        }
      }
    }
    if (marked)
      p.props._special |= SpecialDoubleFace;
  }
  AutoArray<EditPolygon> kept;
  kept.Realloc(count);
  for (int32_t i = 0; i < count; i++)
    if (!removed[i])
      kept.Add(polygons[i]);
  FromPolygons(kept, withUV1);
  for (int32_t i = 0; i < _pointToVertex.Size(); i++)
    _pointToVertex[i] = 0xffff;
  for (int32_t v = 0; v < _vertexToPoint.Size(); v++)
    if (_vertexToPoint[v] < _pointToVertex.Size())
      _pointToVertex[_vertexToPoint[v]] = uint16_t(v);
}

void LODShape::ProcessEditableLevel(Shape &level, int32_t index, float resolution, const ModelConfig &config,
                                    int32_t boneLimit)
{
  (void)index;
  int32_t flags = ClassifyLevelResolution(resolution);
  bool shadowVolume = IsShadowVolumeResolution(resolution);
  bool shadowBuffer = resolution > 10999.999f && resolution < 11999.001f;
  const char *name = _name.Text();

  level.MergeTwoSidedFoliage();
  if (ParamClass *modelClass = config.GetModelClass())
    level.MarkConfigSections(config.GetModelsClass(), modelClass);
  FlagProxyFaces(level, resolution);
  if (shadowVolume)
  {
    level.BuildShadowVolume(true, name);
    level.StripShadowVolumeFaces();
  }
  else if (shadowBuffer)
    level.StripShadowBufferFaces();
  level.BuildSections();
  if (_skeletonSource)
    level.BuildSubSkeletons(*_skeletonSource, shadowVolume, boneLimit, name, resolution);
  for (NamedSelection &selection : level._namedSelections)
    if (selection.NeedsSections() && selection.Faces().Size() > 0)
      selection.ComputeSections(level);
  if (shadowVolume)
  {
    TexMaterial *material = GetCoreMaterial(0);
    for (int32_t i = 0; i < level.NSections(); i++)
    {
      ShapeSection &section = level.GetSection(i);
      section._texture.Free();
      section.SetMaterial(material);
    }
    level._vertexFormatValid = false;
    level._simpleLevel = false;
  }
  if (!level._vertexFormatValid)
    level.UpdateVertexFormat();
  int32_t row = level._vertexFormatIndex >= 0 && level._vertexFormatIndex < VertexFormatMaskCount
                    ? VertexFormatMasks[level._vertexFormatIndex]
                    : 0;
  if (row & 0x20)
    level.GenerateST(name, resolution);
  if ((row & 0x08) && level.NUVSets() < 2)
    ReportLine("Warning: %s:%s: 2nd UV set needed, but not defined", name, ResolutionName(resolution).Text());
  LODShapeBinary::CheckIdentityPointIndex(level, LODShapeBinary::IsPointIndexedSpecialLevel(resolution));
  if (level._namedSelections.Size() > 0)
    CreateProxies(level, resolution);
  else
    level.Faces().SortSections(Shape::CompareSectionsForDrawing);
  if (!(flags & 2))
    level.CalculateAreaOverTex();
  else
  {
    bool second = level.NUVSets() > 1;
    for (int32_t i = 0; i < level.NSections(); i++)
    {
      level.GetSection(i)._areaOverTex[0] = 1;
      if (second)
        level.GetSection(i)._areaOverTex[1] = 1;
    }
  }
  if (level._loadWarnings)
    ReportLine("Warnings in %s:%s", name, ResolutionName(resolution).Text());
  level.UpdateTextureUsage();
}

void LODShape::ApplyConfigProperties(const ModelConfig &config)
{
  ParamClass *modelClass = config.GetModelClass();
  if (_name.IsEmpty() || !modelClass || _levelCount == 0)
    return;
  ParamEntryHandle properties = *modelClass >> "properties";
  ParamEntry *list = properties.GetEntry();
  if (!list || list->IsError() || !list->IsArray())
    return;
  Shape *level = Level(_geometryLevel >= 0 ? _geometryLevel : 0);
  if (!level)
    return;
  int32_t count = list->GetSize();
  for (int32_t i = 0; i + 1 < count; i += 2)
  {
    RefString key = (*list)[i].GetValue(), value = (*list)[i + 1].GetValue();
    level->SetProperty(InternedString(key.Text()), InternedString(value.Text()));
  }
  UpdateSpecialLevels();
}
