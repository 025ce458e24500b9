#include "animation/ConvexComponent.h"

#include <algorithm>
#include <cmath>

namespace ConvexComponentFile
{

// Bytes a list accounts for its own record and for each element pointer.
constexpr int32_t ListRecordBytes = 24;
constexpr int32_t ListPointerBytes = 4;

// The section whose texture and surface a component takes: the selection's first own
// section; else the level's only section; else the first section holding all of its
// faces, or failing that the one holding most of them (the later one on a tie, the last
// section when none holds any). -1 for a level without sections.
int32_t ComponentSection(const IComponentLevel &level, const NamedSelection &selection)
{
  int32_t sections = level.SelectionSectionCount();
  if (selection.Sections().Size() > 0)
    return selection.Sections()[0];
  if (sections == 1)
    return 0;
  if (sections <= 0)
    return -1;
  AutoArray<int32_t> sectionOfFace;
  level.SelectionFaceSections(sectionOfFace);
  AutoArray<int32_t> counts;
  counts.Resize(sections);
  for (int32_t &count : counts)
    count = 0;
  for (int32_t i = 0; i < selection.Faces().Size(); i++)
  {
    int32_t face = selection.Faces()[i];
    if (face < sectionOfFace.Size() && sectionOfFace[face] >= 0 && sectionOfFace[face] < sections)
      counts[sectionOfFace[face]]++;
  }
  int32_t best = -1;
  for (int32_t s = 0; s < counts.Size(); s++)
  {
    if (counts[s] == selection.Faces().Size() && counts[s] > 0)
      return s;
    if (counts[s] > 0 && (best < 0 || counts[s] >= counts[best]))
      best = s;
  }
  return best >= 0 ? best : sections - 1;
}

} // namespace ConvexComponentFile

ConvexComponent::~ConvexComponent()
{
  _surface.Free();
  _texture.Free();
  _vertices.Clear();
  _faces.Clear();
  _name = RefString();
}

void ConvexComponent::Init(IComponentLevel &level, const NamedSelection &selection, int32_t number)
{
  _vertices = selection.Points();
  _faces.Clear();
  _faces.Realloc(selection.Faces().Size());
  for (int32_t i = 0; i < selection.Faces().Size(); i++)
    _faces.Add(selection.Faces()[i]);
  _name = selection.GetName();
  _number = number;
  Recalculate(level);
  int32_t section = ConvexComponentFile::ComponentSection(level, selection);
  if (section >= 0 && section < level.SelectionSectionCount())
  {
    _texture = level.ComponentSectionTexture(section);
    _surface.Free();
    if (TexMaterial *material = level.ComponentSectionMaterial(section))
    {
      TexMaterial::LoadIfNeeded(material);
      _surface = material->_surfaceInfo;
    }
  }
  level.PrepareComponentFaces();
  TakePlanes(level);
}

void ConvexComponent::Recalculate(const IComponentLevel &level)
{
  int32_t count = level.SelectionVertexCount();
  Vector3P min(1e10f, 1e10f, 1e10f), max(-1e10f, -1e10f, -1e10f), sum;
  int32_t n = 0;
  for (int32_t i = 0; i < _vertices.Size(); i++)
  {
    int32_t v = _vertices[i];
    if (v >= count)
      continue;
    Vector3P p = level.SelectionVertexPosition(v);
    min.SetMin(p);
    max.SetMax(p);
    sum += p;
    n++;
  }
  if (n == 0)
  {
    _min = _max = _center = Vector3P();
    _radius = 0;
  }
  else
  {
    _min = min;
    _max = max;
    _center = sum * (1.0f / float(n));
    float radius2 = 0;
    for (int32_t i = 0; i < _vertices.Size(); i++)
      if (_vertices[i] < count)
        radius2 = std::max(radius2, (level.SelectionVertexPosition(_vertices[i]) - _center).SquareSize());
    _radius = std::sqrt(radius2);
  }
  TakePlanes(level);
}

void ConvexComponent::TakePlanes(const IComponentLevel &level)
{
  _planes.Clear();
  int32_t planes = level.ComponentPlaneCount();
  if (planes == 0)
    return;
  _planes.Realloc(_faces.Size());
  for (int32_t face : _faces)
    if (face >= 0 && face < planes)
    {
      // A level's face normals point into the solid; the bounding planes point out.
      ComponentFacePlane plane = level.ComponentPlane(face);
      AddPlane(-plane._normal, -plane._d);
    }
}

bool ConvexComponent::IsInside(const IComponentLevel &level, const Vector3P &point) const
{
  int32_t planes = level.ComponentPlaneCount();
  for (int32_t face : _faces)
  {
    if (face < 0 || face >= planes)
      continue;
    // Face normals point into the solid.
    ComponentFacePlane plane = level.ComponentPlane(face);
    if (plane._normal.DotProduct(point) + plane._d < 0)
      return false;
  }
  return true;
}

void ConvexComponent::AddPlane(const Vector3P &normal, float d)
{
  ConvexPlane &plane = _planes.Append();
  plane.normal = normal;
  plane.d = d;
}

bool ConvexComponent::IntersectSegment(const Vector3P &a, const Vector3P &b, float &t) const
{
  if (!((b - a).SquareSize() > 0) || _planes.Size() == 0)
    return false;
  float enter = 0, leave = 1;
  for (const ConvexPlane &plane : _planes)
  {
    float da = plane.normal.DotProduct(a) + plane.d;
    float db = plane.normal.DotProduct(b) + plane.d;
    if (da > 0 && db > 0)
      return false; // wholly outside this plane
    if (da > 0)
      enter = std::max(enter, da / (da - db)); // da > 0 >= db: da - db > 0
    else if (db > 0)
      leave = std::min(leave, da / (da - db)); // da <= 0 < db: da - db < 0
    if (enter > leave)
      return false;
  }
  t = enter;
  return true;
}

float ConvexComponent::GetMemoryUsage() const { return float(4 * _faces.MaxSize()); }

int32_t ConvexComponent::MemoryUsed() const { return 2 * _vertices.Size() + 4 * _faces.MaxSize(); }

int32_t ConvexComponents::FindByNumber(int32_t number) const
{
  for (int32_t i = 0; i < _components.Size(); i++)
    if (_components[i] && _components[i]->GetNumber() == number)
      return i;
  return -1;
}

void ConvexComponents::Recalculate(const IComponentLevel &level)
{
  for (const Ref<ConvexComponent> &component : _components)
    if (component)
      component->Recalculate(level);
  _boundsValid = true;
}

void ConvexComponents::RecalculateIfNeeded(const IComponentLevel &level)
{
  if (!_boundsValid)
    Recalculate(level);
}

int32_t ConvexComponents::MemoryUsed() const
{
  int64_t bytes = ConvexComponentFile::ListRecordBytes + int64_t(ConvexComponentFile::ListPointerBytes) * _components.MaxSize();
  for (const Ref<ConvexComponent> &component : _components)
    if (component)
      bytes += component->MemoryUsed();
  return bytes > INT32_MAX ? INT32_MAX : int32_t(bytes);
}
