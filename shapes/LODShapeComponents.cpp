// The convex components of a shape's geometry-type levels: which levels serve as view and
// fire geometry, building the component lists from "component" selections, and the ground
// and occluder preparation that works on the settled components.
#include "core/AppFrameFunctions.h"
#include "core/QSort.h"
#include "shapes/LODShape.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace LODShapeComponentsFile
{

// Bits every geometry-type level and its sections carry.
constexpr int32_t GeometrySpecial = 0x280100;
// Plane normals whose y lies this close to 0 are neither upward nor downward.
constexpr float HorizontalTolerance = 0.001f;
// How far below the ground line resting top vertices are put (metres).
constexpr float GroundDrop = 0.5f;
// Occluder edges of this weight or less are dropped.
constexpr float MinOccluderWeight = 1.0f;

// The number written after "component", read as "%d" reads it: leading blanks, a sign,
// then digits up to the first other character; 0 when there are none. Saturates.
int32_t ComponentNumber(const char *text)
{
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v')
    text++;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+')
    text++;
  int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; text++)
  {
    value = value * 10 + (*text - '0');
    if (value > int64_t(INT32_MAX) + 1)
      value = int64_t(INT32_MAX) + 1;
  }
  if (negative)
    return int32_t(-value);
  return value > INT32_MAX ? INT32_MAX : int32_t(value);
}

bool IsComponentName(const char *name)
{
  static const char prefix[] = "component";
  for (int32_t i = 0; i < 9; i++)
    if (!name[i] || std::tolower(static_cast<unsigned char>(name[i])) != prefix[i])
      return false;
  return true;
}

// The y of a face's plane normal; 0 for a face without a plane.
float FaceNormalY(const Shape &level, int32_t face)
{
  return face >= 0 && face < level._facePlanes.Size() ? level._facePlanes[face]._normal.y : 0.0f;
}

// Calls visit(vertex) for every vertex of face; false when the face is not in the stream.
template <class Visit> bool ForFaceVertices(const Shape &level, int32_t face, Visit visit)
{
  const FaceData *data = level.Faces().GetData();
  if (!data || face < 0 || face >= level._faceOffsets.Size())
    return false;
  int32_t offset = level._faceOffsets[face];
  if (offset < 0 || offset + 2 > data->Length())
    return false;
  int32_t n = data->FaceSize(offset);
  if (offset + 2 + 2 * n > data->Length())
    return false;
  for (int32_t i = 0; i < n; i++)
    visit(data->FaceVertex(offset, i));
  return true;
}

bool VertexValid(const Shape &level, int32_t v) { return level.GetData() && v < level.GetData()->_pos.Size(); }

// Whether face points up and has a vertex at or above the ground line.
bool UpwardAboveGround(const Shape &level, int32_t face, float ground)
{
  if (!(FaceNormalY(level, face) > HorizontalTolerance))
    return false;
  bool above = false;
  ForFaceVertices(level, face, [&](int32_t v) {
    if (VertexValid(level, v) && level.Pos(v).y >= ground)
      above = true;
  });
  return above;
}

// The settling passes shared by the ground and occluder preparation: a component with no
// upward face above the ground settles as it is; one whose top vertices all lie inside one
// settled component settles after settle(component, its top vertices); the others wait for
// the next pass. Passes repeat until one settles nothing.
template <class Settle> void SettleComponents(Shape &level, ConvexComponents &components, float ground, Settle settle)
{
  int32_t n = components.Size();
  AutoArray<uint8_t> settled;
  settled.Resize(n);
  for (uint8_t &flag : settled)
    flag = 0;
  AutoArray<int32_t> settledOrder;
  AutoArray<int32_t> top;
  for (bool progress = true; progress;)
  {
    progress = false;
    for (int32_t i = 0; i < n; i++)
    {
      if (settled[i])
        continue;
      ConvexComponent *component = components.Get(i);
      top.Resize(0);
      for (int32_t face : component->Faces())
        if (UpwardAboveGround(level, face, ground))
          ForFaceVertices(level, face, [&](int32_t v) {
            if (VertexValid(level, v) && top.Find(v) < 0)
              top.Add(v);
          });
      bool settles = top.Size() == 0;
      for (int32_t s = 0; !settles && s < settledOrder.Size(); s++)
      {
        const ConvexComponent *base = components.Get(settledOrder[s]);
        bool inside = true;
        for (int32_t k = 0; k < top.Size() && inside; k++)
          inside = base->IsInside(level, level.Pos(top[k]));
        settles = inside;
      }
      if (!settles)
        continue;
      settle(*component, top);
      settled[i] = 1;
      settledOrder.Add(i);
      progress = true;
    }
  }
}

struct OccluderEdge
{
  using RelocatableTag = void;
  int32_t _a = 0, _b = 0; // vertex indices, _a < _b
  float _weight = 0;
};

} // namespace LODShapeComponentsFile

void LODShape::UpdateSpecialLevels()
{
  using namespace LODShapeComponentsFile;
  FindSpecialLevels();
  for (int32_t index : {int32_t(_geometryLevel), int32_t(_viewGeometryLevel), int32_t(_fireGeometryLevel)})
  {
    ShapeRef *ref = LevelRef(index);
    if (ref && ref->GetLevel() && ref->IsLoaded())
      ref->GetLevel()->OrSpecial(GeometrySpecial);
  }
  if (_viewGeometryLevel < 0)
    _viewGeometryLevel = _geometryLevel;
  if (_fireGeometryLevel < 0)
    _fireGeometryLevel = _viewGeometryLevel;
  Ref<ShapeRef> geometry(LevelRef(_geometryLevel));
  if (!geometry)
    return;
  geometry->Lock();
  if (Shape *level = geometry->GetLevel())
  {
    if (std::strtol(level->PropertyValue("firegeometry"), nullptr, 10) > 0)
      _fireGeometryLevel = _geometryLevel;
    if (std::strtol(level->PropertyValue("viewgeometry"), nullptr, 10) > 0)
      _viewGeometryLevel = _geometryLevel;
  }
  geometry->Unlock();
}

void LODShape::BuildConvexComponents(ConvexComponents &list, Shape &level)
{
  using namespace LODShapeComponentsFile;
  level.EnsureFacePlanes();
  for (int32_t i = 0; i < level._namedSelections.Size();)
  {
    const NamedSelection &selection = level._namedSelections[i];
    const char *name = selection.GetName().Text();
    if (!IsComponentName(name))
    {
      i++;
      continue;
    }
    int32_t faces = selection.Faces().Size();
    if (faces > 3)
    {
      Ref<ConvexComponent> component(new ConvexComponent());
      list.Add(component.GetRef());
      component->Init(level, selection, ComponentNumber(name + 9));
      if (_levelsManaged)
      {
        // Bank-managed levels keep no component selections: the next one moves here.
        level._namedSelections.Delete(i);
        continue;
      }
    }
    else if (faces > 0)
      ReportLine("Strange convex component %s in %s:%s", name, _name.Text(), LevelName(&level).Text());
    i++;
  }
  level._namedSelections.Realloc(level._namedSelections.Size());
  list._boundsValid = true;
}

void LODShape::NewConvexComponents(Ref<ConvexComponents> &slot, Shape *level)
{
  if (!level)
    return;
  slot = new ConvexComponents();
  BuildConvexComponents(*slot, *level);
}

void LODShape::InitConvexComponents()
{
  Shape *geometry = Level(_geometryLevel);
  Shape *fire = Level(_fireGeometryLevel);
  Shape *view = Level(_viewGeometryLevel);
  if (!_geomComponents)
    _geomComponents = new ConvexComponents();
  if (!_fireComponents)
    _fireComponents = new ConvexComponents();
  if (!_viewComponents)
    _viewComponents = new ConvexComponents();
  if (geometry)
  {
    BuildConvexComponents(*_geomComponents, *geometry);
    PrepareGroundComponents();
  }
  if (fire)
  {
    if (fire == geometry)
      _fireComponents = _geomComponents;
    else
      BuildConvexComponents(*_fireComponents, *fire);
  }
  if (view)
  {
    if (view == geometry)
      _viewComponents = _geomComponents;
    else if (view == fire)
      _viewComponents = _fireComponents;
    else
      BuildConvexComponents(*_viewComponents, *view);
    if (_canOcclude)
      PrepareOccluderComponents();
  }
  if (geometry)
  {
    _geometryCenter = (geometry->Min() + geometry->Max()) * 0.5f;
    _geometrySphere = (geometry->Max() - geometry->Min()).Size() * 0.5f;
  }
  else
  {
    _geometrySphere = _boundingSphere;
    _geometryCenter = _boundingCenter;
  }
  _aimingCenter = _geometryCenter;
  if (HasMemoryPoint("zamerny"))
    _aimingCenter = MemoryPoint("zamerny");
  NewConvexComponents(_viewPilotComponents, Level(_viewPilotGeometryLevel));
  NewConvexComponents(_viewGunnerComponents, Level(_viewGunnerGeometryLevel));
  NewConvexComponents(_viewCargoComponents, Level(_viewCargoGeometryLevel));
  if (Shape *roadway = Level(_roadwayLevel))
    roadway->InitFacePlanes();
}

void LODShape::PrepareGroundComponents()
{
  using namespace LODShapeComponentsFile;
  Shape *level = Level(_geometryLevel);
  if (!level || !_geomComponents || !level->GetData())
    return;
  level->EnsureFacePlanes();
  level->EnsureFaceIndex();
  float ground = -_boundingCenter.y;
  SettleComponents(*level, *_geomComponents, ground, [&](ConvexComponent &component, const AutoArray<int32_t> &top) {
    if (top.Size() == 0)
      return;
    for (int32_t v : top)
      level->SetPos(v).y = ground - GroundDrop;
    component.Recalculate(*level);
  });
}

void LODShape::PrepareOccluderComponents()
{
  using namespace LODShapeComponentsFile;
  Shape *level = Level(_viewGeometryLevel);
  if (!level || !_viewComponents || !level->GetData())
    return;
  level->EnsureFacePlanes();
  level->EnsureFaceIndex();
  float ground = -_boundingCenter.y;
  AutoArray<OccluderEdge> edges;
  SettleComponents(*level, *_viewComponents, ground, [&](ConvexComponent &component, const AutoArray<int32_t> &) {
    for (int32_t face : component.Faces())
    {
      if (!(FaceNormalY(*level, face) < -HorizontalTolerance))
        continue;
      int32_t first = -1, previous = -1;
      auto addEdge = [&](int32_t a, int32_t b) {
        OccluderEdge edge;
        edge._a = a < b ? a : b;
        edge._b = a < b ? b : a;
        for (const OccluderEdge &known : edges)
          if (known._a == edge._a && known._b == edge._b)
            return;
        edges.Add(edge);
      };
      ForFaceVertices(*level, face, [&](int32_t v) {
        if (first < 0)
          first = v;
        else
          addEdge(previous, v);
        previous = v;
      });
      if (first >= 0 && previous != first)
        addEdge(previous, first);
    }
  });
  AutoArray<OccluderEdge> kept;
  for (OccluderEdge edge : edges)
  {
    if (!VertexValid(*level, edge._a) || !VertexValid(*level, edge._b))
      continue;
    const Vector3P &a = level->Pos(edge._a), &b = level->Pos(edge._b);
    float dx = b.x - a.x, dz = b.z - a.z;
    float height = ((a.y - ground) + (b.y - ground)) * 0.5f;
    edge._weight = (dx * dx + dz * dz) * height;
    if (edge._weight > MinOccluderWeight)
      kept.Add(edge);
  }
  QSort(kept.Data(), kept.Size(), [](const OccluderEdge &x, const OccluderEdge &y) {
    return x._weight > y._weight ? -1 : x._weight < y._weight ? 1 : 0;
  });
  _occluderEdges.Clear();
  _occluderEdges.Realloc(2 * kept.Size());
  for (const OccluderEdge &edge : kept)
  {
    _occluderEdges.Add(edge._a);
    _occluderEdges.Add(edge._b);
  }
  if (kept.Size() == 0)
    _canOcclude = false;
}
