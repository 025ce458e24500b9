// Shadow levels of an editable model: a shadow-volume level is closed by filling every
// edge with two triangles against the face on its other side, shadow-volume and
// shadow-buffer faces are stripped of what shadows do not need, and the shadow-buffer
// source is chosen from the "sbsource" property after the levels are read.
#include "core/AppFrameFunctions.h"
#include "shapes/LODShape.h"
#include "shapes/ModelConfig.h"

#include <algorithm>
#include <cstring>

namespace ShapeShadowVolumeFile
{

// A usable triangle of the level: its face index, its three vertices, the normal of its
// first vertex and the done mark of each edge (M, K), (K, L), (L, M).
struct VolumeTriangle
{
  int32_t face = 0;
  int32_t v[3] = {0, 0, 0};
  Vector3P normal;
  bool done[3] = {false, false, false};
};

// Edge e of a triangle (a, b): (M, K), (K, L), (L, M).
inline void VolumeEdge(const VolumeTriangle &t, int32_t e, int32_t &a, int32_t &b)
{
  a = t.v[(e + 2) % 3];
  b = t.v[e];
}

inline uint64_t VolumeEdgeKey(int32_t a, int32_t b) { return uint64_t(uint32_t(a)) << 32 | uint32_t(b); }

// An edge by its (from, to) model points: triangle * 3 + edge.
struct VolumeEdgeEntry
{
  uint64_t key = 0;
  int32_t ref = 0;
};

// One triangle added to close an edge, attached to the face after which it is placed.
struct VolumeAdded
{
  int32_t attachedTo = 0;
  uint16_t v[3] = {0, 0, 0};
};

} // namespace ShapeShadowVolumeFile

void Shape::BuildShadowVolume(bool ownVertices, const char *shapeName)
{
  using namespace ShapeShadowVolumeFile;
  for (const NamedSelection &selection : _namedSelections)
    if (selection.NeedsSections())
      ReportLine("Warning: %s: Selection %s needs a section. The shadow volume may not work well.", shapeName,
                 selection.GetName().Text());
  if (HasData() && GetData()->_uv[1].Size() > 0)
  {
    ReportLine("Warning: %s: Shadow volume LOD contains 2nd UV set.", shapeName);
    GetData()->_uv[1] = UVSet();
  }
  FaceData *data = _faces.GetData();
  if (!data || NFaces() == 0 || !HasData())
    return;
  if (ownVertices)
    UnshareVertices();
  int32_t nFaces = NFaces();
  int32_t nVertex = NVertex();
  bool byPoint = _vertexToPoint.Size() >= nVertex && nVertex > 0;
  auto pointOf = [&](int32_t v) { return byPoint ? int32_t(_vertexToPoint[v]) : v; };

  // The usable triangles; skipped faces are reported once each.
  AutoArray<VolumeTriangle> triangles;
  triangles.Realloc(nFaces);
  for (int32_t f = 0, offset = 0; f < nFaces; f++, offset = data->NextFace(offset))
  {
    int32_t special = f < _faceProperties.Size() ? _faceProperties[f]._special : 0;
    if (special & 0x10400020)
    {
      if (!(special & SpecialProxyFace) && (special & SpecialNoShadow))
        ReportLine("Warning: %s: Some non proxy polygons doesn't have the 'Enable shadow' checked. The geometry might "
                   "not be closed therefore.",
                   shapeName);
      continue;
    }
    if (data->FaceSize(offset) != 3)
    {
      ReportLine("Error: %s: Shadow polygon doesn't have 3 vertices - it has not been considered.", shapeName);
      continue;
    }
    VolumeTriangle t;
    t.face = f;
    bool inside = true;
    for (int32_t i = 0; i < 3; i++)
    {
      t.v[i] = data->FaceVertex(offset, i);
      inside &= t.v[i] < nVertex;
    }
    if (!inside)
      continue;
    t.normal = UnpackNormal10(Norm(t.v[0]));
    const Vector3P &k = Pos(t.v[0]), &l = Pos(t.v[1]), &m = Pos(t.v[2]);
    auto same = [](const Vector3P &p, const Vector3P &q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
    if (same(k, l) || same(l, m) || same(k, m))
      ReportLine("Warning: %s: Degenerated triangle found on source triangles (%d,%d,%d)", shapeName,
                 pointOf(t.v[0]), pointOf(t.v[1]), pointOf(t.v[2]));
    triangles.Add(t);
  }

  // Edges sorted by their (from, to) model points, in triangle order within a key.
  AutoArray<VolumeEdgeEntry> edges;
  edges.Realloc(triangles.Size() * 3);
  for (int32_t i = 0; i < triangles.Size(); i++)
    for (int32_t e = 0; e < 3; e++)
    {
      int32_t a, b;
      VolumeEdge(triangles[i], e, a, b);
      edges.Add(VolumeEdgeEntry{VolumeEdgeKey(pointOf(a), pointOf(b)), i * 3 + e});
    }
  auto byKey = [](const VolumeEdgeEntry &x, const VolumeEdgeEntry &y) { return x.key < y.key; };
  std::stable_sort(edges.begin(), edges.end(), byKey);

  AutoArray<VolumeAdded> added;
  for (VolumeTriangle &t : triangles)
    for (int32_t e = 0; e < 3; e++)
    {
      if (t.done[e])
        continue;
      int32_t a, b;
      VolumeEdge(t, e, a, b);
      VolumeEdgeEntry wanted{VolumeEdgeKey(pointOf(b), pointOf(a)), 0};
      const VolumeEdgeEntry *from = std::lower_bound(edges.begin(), edges.end(), wanted, byKey);
      int32_t best = -1;
      float bestDot = 0;
      for (const VolumeEdgeEntry *entry = from; entry != edges.end() && entry->key == wanted.key; entry++)
      {
        int32_t candidate = entry->ref;
        const VolumeTriangle &other = triangles[candidate / 3];
        if (other.done[candidate % 3])
          continue;
        float dot = other.normal.DotProduct(t.normal);
        if (best < 0 || dot > bestDot)
          best = candidate, bestDot = dot;
      }
      if (best < 0)
      {
        ReportLine("Error: %s: Opposite edge to P(%d, %d) was not found - shadow geometry is not closed.", shapeName,
                   pointOf(a), pointOf(b));
        continue;
      }
      VolumeTriangle &other = triangles[best / 3];
      int32_t n, o;
      VolumeEdge(other, best % 3, n, o);
      t.done[e] = true;
      other.done[best % 3] = true;
      added.Add(VolumeAdded{t.face, {uint16_t(a), uint16_t(o), uint16_t(b)}});
      added.Add(VolumeAdded{other.face, {uint16_t(n), uint16_t(b), uint16_t(o)}});
    }
  if (added.Size() == 0)
    return;

  // Each face is followed by the triangles attached to it (in the order they were added):
  // the added triangles grouped by face, then the stream rebuilt.
  AutoArray<int32_t> firstAttached, order;
  firstAttached.Resize(nFaces + 1);
  for (int32_t &n : firstAttached)
    n = 0;
  for (const VolumeAdded &triangle : added)
    firstAttached[triangle.attachedTo + 1]++;
  for (int32_t f = 0; f < nFaces; f++)
    firstAttached[f + 1] += firstAttached[f];
  order.Resize(added.Size());
  {
    AutoArray<int32_t> next;
    next.Resize(nFaces);
    for (int32_t f = 0; f < nFaces; f++)
      next[f] = firstAttached[f];
    for (int32_t i = 0; i < added.Size(); i++)
      order[next[added[i].attachedTo]++] = i;
  }
  Ref<FaceData> rebuilt(new FaceData());
  rebuilt->_stream.Realloc(data->Length() + added.Size() * 8);
  AutoArray<FaceProperties> props;
  props.Realloc(nFaces + added.Size());
  FaceProperties closing;
  closing._areaOverTex[0] = closing._areaOverTex[1] = -1000;
  AutoArray<int32_t> newIndex; // the new index of each face; its triangles follow it
  newIndex.Resize(nFaces);
  for (int32_t f = 0, offset = 0; f < nFaces; f++, offset = data->NextFace(offset))
  {
    newIndex[f] = rebuilt->_faceCount;
    rebuilt->AddFaceFrom(data->_stream.Data(), offset);
    props.Add(f < _faceProperties.Size() ? _faceProperties[f] : FaceProperties());
    for (int32_t k = firstAttached[f]; k < firstAttached[f + 1]; k++)
    {
      rebuilt->AddFace(added[order[k]].v, 3);
      props.Add(closing);
    }
  }
  rebuilt->_flag = data->_flag;
  _faces.SetData(rebuilt.GetRef());
  _faceProperties = props;
  _faceOffsets.Clear();
  _facePlanesValid = false;
  for (NamedSelection &selection : _namedSelections)
  {
    AutoArray<int16_t> faces;
    const IndexSelection &old = selection.Faces();
    for (int32_t i = 0; i < old.Size(); i++)
      if (old[i] >= 0 && old[i] < nFaces)
        for (int32_t k = 0; k <= firstAttached[old[i] + 1] - firstAttached[old[i]]; k++)
          faces.Add(int16_t(newIndex[old[i]] + k));
    AutoArray<NamedSelection::PointEntry> points;
    points.Realloc(selection.Points().Size());
    for (int32_t i = 0; i < selection.Points().Size(); i++)
      points.Add(NamedSelection::PointEntry{int16_t(selection.Points()[i]), selection.Points().Weight(i)});
    bool needs = selection.NeedsSections();
    NamedSelection rewritten(selection.GetName().Text(), points.Data(), points.Size(), faces.Data(), faces.Size());
    rewritten.SetNeedsSections(needs);
    selection = rewritten;
  }
}

void Shape::StripShadowVolumeFaces()
{
  for (FaceProperties &props : _faceProperties)
  {
    props._texture.Free();
    props._material.Free();
    props._special &= 0x10000020;
  }
}

void Shape::StripShadowBufferFaces()
{
  for (FaceProperties &props : _faceProperties)
  {
    bool transparent = props._texture && (props._texture->IsAlpha() || props._texture->IsTransparent());
    if (!transparent)
      props._texture.Free();
    props._material.Free();
    bool marked = transparent || (props._special & SpecialShadowTransparent);
    props._special = (props._special & 0x10000020) | (marked ? SpecialShadowTransparent : 0);
  }
}

void LODShape::ChooseShadowBufferSource(const AutoArray<Ref<Shape>> &volumeCopies, const ModelConfig &config,
                                        int32_t boneLimit)
{
  static const InternedString sbsourceName("sbsource"), shadowName("shadow");
  UpdateVisualShadowFlag();
  const char *source = PropertyValueInterned(sbsourceName);
  const char *shadow = PropertyValueInterned(shadowName);
  bool makeLevels = false;
  if (source && std::strcmp(source, "visual") == 0)
  {
    _sbSource = 0;
    if (!_visualShadow)
    {
      ReportLine("Error: %s: Shadows cannot be drawn for this model, but 'visual' source is specified (in sbsource "
                 "property)",
                 _name.Text());
      _sbSource = 3;
    }
  }
  else if (source && std::strcmp(source, "explicit") == 0)
  {
    if (_shadowBufferCount == 0)
    {
      ReportLine("Error: %s: Explicit shadow buffer levels are required (in sbsource property), but no one is present "
                 "- forcing 'none'",
                 _name.Text());
      _sbSource = 3;
    }
    else
      _sbSource = 2;
  }
  else if (source && std::strcmp(source, "shadowvolume") == 0)
  {
    if (volumeCopies.Size() == 0)
    {
      ReportLine("Error: %s: Shadow volume lod is required for shadow buffer (in sbsource property), but no shadow "
                 "volume lod is present",
                 _name.Text());
      _sbSource = 3;
    }
    else
      makeLevels = true;
  }
  else if (source && std::strcmp(source, "none") == 0)
    _sbSource = 3;
  else if (shadow && std::strcmp(shadow, "hybrid") == 0)
  {
    _preferShadowVolume = false;
    _sbSource = _visualShadow ? 0 : 3;
  }
  else if (volumeCopies.Size() == 0)
    _sbSource = _visualShadow ? 0 : 3;
  else
    makeLevels = true;

  if (makeLevels)
    for (int32_t k = 0; k < volumeCopies.Size(); k++)
    {
      if (_levelCount >= MaxLevels)
      {
        ReportLine("%s: no room for the shadow buffer level made from shadow volume %d", _name.Text(), int(k));
        continue;
      }
      Shape *copy = volumeCopies[k].GetRef();
      int32_t index = AddLevel(copy, 11000.0f + 10.0f * float(k));
      UpdateSpecialLevels();
      // The copies were made before the other levels were centred.
      MoveLevelVertices(index, _boundingCenter);
      copy->MoveBounds(_boundingCenter);
      ProcessEditableLevel(*copy, index, 11000, config, boneLimit);
      _shadowBufferLevel = int8_t(index);
      _shadowBufferCount = 1;
      _sbSource = 1;
    }
  const char *prefer = PropertyValue("prefershadowvolume");
  if (prefer && *prefer)
    _preferShadowVolume = std::strtol(prefer, nullptr, 10) != 0;
}
