// Vertex editing of a level (splitting an edge, duplicating and unsharing vertices,
// reordering them by hints, neighbour records) and its keyframe phases.
#include "shapes/Shape.h"

#include "animation/AnimationContext.h"
#include "core/AppFrameFunctions.h"
#include "core/QSort.h"
#include "shapes/AnimationContextGeometry.h"
#include "shapes/LODShape.h"

#include <cmath>

namespace ShapeVertexEditFile
{

// Tolerances of a vertex between two others that may reuse an existing vertex.
constexpr float BetweenPosTolerance = 1e-4f;
constexpr float BetweenNormTolerance = 0.01f;

// The inverse extents of a UV set's range (extents below 1e-6 count as 1e-6).
UVPair InverseExtents(const UVSet &set)
{
  float du = set.Max().u - set.Min().u, dv = set.Max().v - set.Min().v;
  return {1.0f / (du < 1e-6f ? 1e-6f : du), 1.0f / (dv < 1e-6f ? 1e-6f : dv)};
}

// Grows an optional per-vertex array that held one entry per vertex before a vertex was
// appended; arrays the level does not keep stay empty.
template <class T> void KeepPerVertex(AutoArray<T> &array, int32_t before, int32_t after)
{
  if (array.Size() == before && before > 0)
    array.Resize(after);
}

// Whether two positions differ (a coordinate that is not a number makes them differ).
bool PositionsDiffer(const Vector3P &a, const Vector3P &b)
{
  return !(a.x == b.x && a.y == b.y && a.z == b.z);
}

// The sort key of a vertex that takes part in the reordering by hints.
struct HintKey
{
  int32_t _hints;
  int32_t _point;
  int32_t _vertex;
};

// Moves the first n entries of a per-vertex array into the order (new slot i takes old
// entry order[i]).
template <class T> void ReorderFirst(AutoArray<T> &array, const AutoArray<int32_t> &order)
{
  int32_t n = order.Size();
  if (array.Size() < n)
    return;
  AutoArray<T> old;
  old.Realloc(n);
  for (int32_t i = 0; i < n; i++)
    old.Add(array[i]);
  for (int32_t i = 0; i < n; i++)
    array[i] = old[order[i]];
}

template <class T> void ReorderCondensed(CondensedArray<T> &array, const AutoArray<int32_t> &order)
{
  if (array.Size() < order.Size() || order.Size() == 0)
    return;
  bool condensed = array.IsCondensed();
  if (condensed)
    return; // every element is the same: nothing moves
  AutoArray<T> old;
  old.Realloc(order.Size());
  for (int32_t i = 0; i < order.Size(); i++)
    old.Add(array[i]);
  for (int32_t i = 0; i < order.Size(); i++)
    array.Set(i) = old[order[i]];
  array.Condense();
}

} // namespace ShapeVertexEditFile

int32_t Shape::AddVertexBetween(int32_t a, int32_t b, float t, bool alwaysNew)
{
  using namespace ShapeVertexEditFile;
  int32_t before = NVertex();
  if (a < 0 || b < 0 || a >= before || b >= before)
    return -1;
  VertexTableData &d = *GetData();
  float s = 1 - t;
  Vector3P pos = Pos(a) * s + Pos(b) * t;
  Vector3P normal = UnpackNormal10(Norm(a)) * s + UnpackNormal10(Norm(b)) * t;
  normal.Normalize();
  const UVSet &uv = UV(0);
  float u = uv.GetU(a) * s + uv.GetU(b) * t;
  float v = uv.GetV(a) * s + uv.GetV(b) * t;
  int32_t clip = (Clip(a) & Clip(b) & int32_t(ClipHints)) | 0x3f;
  bool tangents = d._st.Size() == before;
  bool bytes = d._vertexBytes.Size() == before;
  float tolPos = alwaysNew ? -1.0f : BetweenPosTolerance;
  float tolNorm = alwaysNew ? -1.0f : BetweenNormTolerance;
  int32_t index = FindOrAddVertex(pos, normal, clip, InverseExtents(uv), u, v, nullptr, -1, tolPos, tolNorm);
  if (index < before)
    return index;
  if (tangents)
  {
    STPair pair;
    pair.s = PackNormal10(UnpackNormal10(d._st[a].s) * s + UnpackNormal10(d._st[b].s) * t);
    pair.t = PackNormal10(UnpackNormal10(d._st[a].t) * s + UnpackNormal10(d._st[b].t) * t);
    d._st.Resize(index + 1);
    d._st[index] = pair;
  }
  if (bytes)
  {
    float value = std::nearbyint(float(d._vertexBytes[a]) * s + float(d._vertexBytes[b]) * t);
    d._vertexBytes.Resize(index + 1);
    d._vertexBytes[index] = uint8_t(value > 255 ? 255 : value >= 0 ? value : 0);
  }
  KeepPerVertex(d._aux, before, NVertex());
  KeepPerVertex(d._boneRefs, before, NVertex());
  KeepPerVertex(d._neighbours, before, NVertex());
  return index;
}

int32_t Shape::DuplicateVertex(int32_t v)
{
  using namespace ShapeVertexEditFile;
  int32_t before = NVertex();
  if (v < 0 || v >= before)
    return -1;
  VertexTableData &d = *GetData();
  const UVSet &uv = UV(0);
  int32_t w = AddVertex(Pos(v), UnpackNormal10(Norm(v)), Clip(v), InverseExtents(uv), uv.GetU(v), uv.GetV(v));
  // The packed values themselves, so that the copy matches v exactly.
  d._norm.Set(w) = d._norm[v];
  d._uv[0].Pairs().Set(w) = d._uv[0].Pairs()[v];
  if (d._uv[1].Size() > 0)
  {
    CondensedArray<uint32_t> &second = d._uv[1].Pairs();
    uint32_t pair = second[v];
    second.Resize(NVertex());
    second.Expand();
    second.Set(w) = pair;
  }
  KeepPerVertex(d._st, before, NVertex());
  KeepPerVertex(d._vertexBytes, before, NVertex());
  KeepPerVertex(d._aux, before, NVertex());
  KeepPerVertex(d._boneRefs, before, NVertex());
  KeepPerVertex(d._neighbours, before, NVertex());
  CopyVertexMembership(v, w);
  return w;
}

void Shape::CopyVertexMembership(int32_t v, int32_t w)
{
  for (NamedSelection &selection : _namedSelections)
  {
    int32_t at = selection.FindPoint(v);
    if (at >= 0)
      selection.AddPoint(w, selection.Points().Weight(at));
  }
  if (_vertexToPoint.Size() > 0)
  {
    uint16_t point = v < _vertexToPoint.Size() ? _vertexToPoint[v] : uint16_t(0xffff);
    int32_t old = _vertexToPoint.Size();
    if (w >= old)
    {
      _vertexToPoint.Resize(w + 1);
      for (int32_t i = old; i < w; i++)
        _vertexToPoint[i] = 0xffff;
    }
    _vertexToPoint[w] = point;
  }
  for (KeyframePhase &phase : _keyframes)
  {
    Vector3P pos = v < phase._points.Size() ? phase._points[v] : Vector3P();
    if (w >= phase._points.Size())
      phase._points.Resize(w + 1);
    phase._points[w] = pos;
  }
}

void Shape::UnshareVertices()
{
  FaceData *data = Faces().GetData();
  if (!data)
    return;
  int32_t n = NVertex();
  AutoArray<uint8_t> used;
  used.Resize(n);
  for (int32_t i = 0; i < n; i++)
    used[i] = 0;
  for (int32_t offset = 0, f = 0; f < NFaces(); f++, offset = data->NextFace(offset))
    for (int32_t k = 0; k < data->FaceSize(offset); k++)
    {
      int32_t v = data->FaceVertex(offset, k);
      if (v >= n)
        continue; // not a vertex of the table
      if (!used[v])
      {
        used[v] = 1;
        continue;
      }
      int32_t w = DuplicateVertex(v);
      if (w >= 0 && w <= 0xffff)
        data->SetFaceVertex(offset, k, w);
    }
}

void Shape::SortVerticesByHints()
{
  using namespace ShapeVertexEditFile;
  int32_t n = _vertexToPoint.Size() < NVertex() ? _vertexToPoint.Size() : NVertex();
  if (n <= 0)
    return;
  AutoArray<HintKey> keys;
  keys.Realloc(n);
  for (int32_t i = 0; i < n; i++)
    keys.Add(HintKey{Clip(i) & 0xfff0000, _vertexToPoint[i], i});
  QSort(keys.Data(), n,
        [](const HintKey &a, const HintKey &b)
        {
          if (a._hints != b._hints)
            return a._hints < b._hints ? -1 : 1;
          return a._point < b._point ? -1 : a._point > b._point ? 1 : 0;
        });
  AutoArray<int32_t> order, newIndex;
  order.Resize(n);
  newIndex.Resize(NVertex());
  for (int32_t i = 0; i < NVertex(); i++)
    newIndex[i] = i;
  for (int32_t i = 0; i < n; i++)
  {
    order[i] = keys[i]._vertex;
    newIndex[keys[i]._vertex] = i;
  }

  VertexTableData &d = *GetData();
  ReorderFirst(d._pos, order);
  ReorderCondensed(d._norm, order);
  ReorderCondensed(d._uv[0].Pairs(), order);
  ReorderCondensed(d._clip, order);
  if (d._uv[1].Size() >= n)
    ReorderCondensed(d._uv[1].Pairs(), order);
  ReorderFirst(d._st, order);
  ReorderFirst(d._vertexBytes, order);
  ReorderFirst(d._aux, order);
  ReorderFirst(d._boneRefs, order);
  ReorderFirst(d._neighbours, order);
  ReorderFirst(_vertexToPoint, order);
  for (KeyframePhase &phase : _keyframes)
    ReorderFirst(phase._points, order);

  for (VertexNeighbourInfo &info : d._neighbours)
  {
    if (info._posA >= 0 && info._posA < n)
      info._posA = newIndex[info._posA];
    if (info._posB >= 0 && info._posB < n)
      info._posB = newIndex[info._posB];
  }
  for (uint16_t &vertex : _pointToVertex)
    if (vertex < n)
      vertex = uint16_t(newIndex[vertex]);
  if (FaceData *data = Faces().GetData())
    for (int32_t offset = 0, f = 0; f < NFaces(); f++, offset = data->NextFace(offset))
      for (int32_t k = 0; k < data->FaceSize(offset); k++)
      {
        int32_t v = data->FaceVertex(offset, k);
        if (v < n)
          data->SetFaceVertex(offset, k, newIndex[v]);
      }
  for (NamedSelection &selection : _namedSelections)
    selection.RemapPoints(newIndex);
}

void Shape::BuildVertexNeighbours(const AutoArray<VertexBoneRefs> &refs, AutoArray<VertexNeighbourInfo> &out,
                                  const char *modelName, float resolution) const
{
  using namespace ShapeVertexEditFile;
  out.Resize(refs.Size());
  for (VertexNeighbourInfo &info : out)
    info = VertexNeighbourInfo{-1, VertexBoneRefs(), -1, VertexBoneRefs()};
  const FaceData *data = Faces().GetData();
  int32_t n = NVertex() < refs.Size() ? NVertex() : refs.Size();
  if (data && !(_special & SpecialProxyFace))
    for (int32_t s = 0; s < NSections(); s++)
    {
      const ShapeSection &section = GetSection(s);
      for (int32_t offset = section._beg; offset < section._end && offset < data->Length();
           offset = data->NextFace(offset))
      {
        int32_t size = data->FaceSize(offset);
        for (int32_t j = 0; j < size; j++)
        {
          int32_t v = data->FaceVertex(offset, j);
          int32_t next = data->FaceVertex(offset, j + 1 < size ? j + 1 : 0);
          int32_t prev = data->FaceVertex(offset, j > 0 ? j - 1 : size - 1);
          if (v >= n || next >= n || prev >= n)
            continue;
          if (PositionsDiffer(Pos(v), Pos(next)) && PositionsDiffer(Pos(next), Pos(prev)) &&
              PositionsDiffer(Pos(v), Pos(prev)))
            out[v] = VertexNeighbourInfo{next, refs[next], prev, refs[prev]};
        }
      }
    }
  bool degenerate = false;
  for (VertexNeighbourInfo &info : out)
    if (info._posA < 0 || info._posB < 0)
    {
      info._posA = info._posB = 0;
      degenerate = true;
    }
  if (degenerate)
    ReportLine("Warning: Degenerated faces found in model %s:%s ", modelName ? modelName : "",
               ResolutionName(resolution).Text());
}

Shape::KeyframePair Shape::FindKeyframes(float x, float w) const
{
  KeyframePair result;
  int32_t n = _keyframes.Size();
  if (n == 0)
    return result;
  result._before = result._after = 0;
  if (n < 2)
    return result;
  int32_t first = 0, end = n;
  if (w >= 0)
  {
    first = 0;
    while (first < n && !(_keyframes[first]._time > w - 0.1f))
      first++;
    if (first == n)
      return result;
    end = first;
    while (end < n && !(_keyframes[end]._time >= w + 1))
      end++;
    result._before = n - 1;
    result._after = first;
  }
  else
  {
    result._before = 0;
    result._after = n - 1;
  }
  float below = -1e10f, above = 1e10f;
  for (int32_t i = first; i < end; i++)
  {
    float m = _keyframes[i]._time;
    if (x >= m && m > below)
      result._before = i, below = m;
    if (x < m && m < above)
      result._after = i, above = m;
  }
  if (result._before == result._after)
    return result;
  float d = x - _keyframes[result._before]._time;
  float e = _keyframes[result._after]._time - _keyframes[result._before]._time;
  float factor = w >= 0 ? (d < 0 ? d + 1 : d) / (e <= 0 ? e + 1 : e) : d / e;
  // Two phases of one time (or a time that is not a number) take the earlier phase.
  result._factor = std::isfinite(factor) ? factor : 0.0f;
  return result;
}

void Shape::AnimateKeyframes(AnimationContext &context, float x, float w,
                             AnimationContextGeometry *geometry) const
{
  if (_keyframes.Size() < 2)
    return;
  KeyframePair pair = FindKeyframes(x, w);
  context.CopyVerticesFromShape(*this);
  const AutoArray<Vector3P> &before = _keyframes[pair._before]._points;
  const AutoArray<Vector3P> &after = _keyframes[pair._after]._points;
  int32_t n = context.NVertices();
  if (before.Size() < n)
    n = before.Size();
  if (after.Size() < n)
    n = after.Size();
  float f = pair._factor;
  for (int32_t i = 0; i < n; i++)
    context.SetPos(i, before[i] + (after[i] - before[i]) * f);
  if (geometry)
    geometry->InvalidatePlanes(*this);
}

void Shape::InsertKeyframe(const KeyframePhase &phase)
{
  int32_t at = 0;
  if (_keyframes.Size() > 0 && !(_keyframes[0]._time > phase._time))
  {
    at = _keyframes.Size();
    while (at > 0 && !(_keyframes[at - 1]._time <= phase._time))
      at--;
  }
  _keyframes.Insert(at, phase);
}
