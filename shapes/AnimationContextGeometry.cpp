// Face planes, bounds, component bounds, section copies and bone transforms of an animated
// object's level.
#include "shapes/AnimationContextGeometry.h"

#include "animation/AnimationContext.h"

#include <cmath>

void ComponentBounds::Recalculate(const ConvexComponent &component, const AnimationContextGeometry &geometry,
                                  const Shape &level)
{
  const IndexSelection &vertices = component.Vertices();
  int32_t count = geometry.PositionCount(level);
  Vector3P min, max, sum;
  int32_t used = 0;
  for (int32_t i = 0; i < vertices.Size(); i++)
  {
    if (vertices[i] >= count)
      continue;
    Vector3P p = geometry.Position(level, vertices[i]);
    if (used == 0)
      min = max = p;
    min = Vector3P(std::fmin(min.x, p.x), std::fmin(min.y, p.y), std::fmin(min.z, p.z));
    max = Vector3P(std::fmax(max.x, p.x), std::fmax(max.y, p.y), std::fmax(max.z, p.z));
    sum += p;
    used++;
  }
  _min = min, _max = max;
  _center = used > 0 ? sum * (1.0f / float(used)) : Vector3P();
  float radius2 = 0;
  for (int32_t i = 0; i < vertices.Size(); i++)
    if (vertices[i] < count)
      radius2 = std::fmax(radius2, (geometry.Position(level, vertices[i]) - _center).SquareSize());
  _radius = std::sqrt(radius2);
}

AnimationContextGeometry::AnimationContextGeometry(AnimationContext &context) : _context(&context)
{
  context.SetGeometry(this);
}

AnimationContextGeometry::~AnimationContextGeometry()
{
  if (_context->Geometry() == this)
    _context->SetGeometry(nullptr);
}

void AnimationContextGeometry::OnPositionsChanged()
{
  _planesValid = false;
  _boundsStale = true;
  _componentBoundsValid = false;
}

Vector3P AnimationContextGeometry::Position(const Shape &level, int32_t i) const
{
  return _context->VerticesCopied() ? _context->GetPos(i) : level.Pos(i);
}

int32_t AnimationContextGeometry::PositionCount(const Shape &level) const
{
  if (!level.HasData())
    return 0;
  return _context->VerticesCopied() && _context->NVertices() < level.NVertex() ? _context->NVertices()
                                                                               : level.NVertex();
}

void AnimationContextGeometry::CopySectionsFromShape(const Shape &level)
{
  if (_sectionsCopied)
    return;
  _sections.Resize(level.NSections());
  for (int32_t i = 0; i < level.NSections(); i++)
  {
    const ShapeSection &section = level.GetSection(i);
    FaceProperties &copy = _sections[i];
    copy._texture = section._texture;
    copy._material = section._material;
    copy._special = section._special;
    copy._areaOverTex[0] = section._areaOverTex[0];
    copy._areaOverTex[1] = section._areaOverTex[1];
  }
  _sectionsCopied = true;
}

void AnimationContextGeometry::InitConvexComponents(const Shape &level, ConvexComponents *list, bool prepare)
{
  BindComponents(level, list, prepare);
  CopyComponentBounds();
}

void AnimationContextGeometry::BindComponents(const Shape &level, ConvexComponents *list, bool prepare)
{
  if (_componentsBound)
    return;
  _components = list;
  if (prepare)
  {
    _min = level.Min();
    _max = level.Max();
    _center = level.BCenter();
    _radius = level.BRadius();
    // The level's box does not fit positions the context has moved.
    _boundsStale = !_context->PlanesValid();
    _hasOwnBounds = true;
    _componentsActive = true;
  }
  _componentsBound = true;
}

void AnimationContextGeometry::CopyComponentBounds()
{
  if (_componentBoundsCopied || !_componentsActive)
    return;
  if (_components)
  {
    _componentBounds.Resize(_components->Size());
    for (int32_t i = 0; i < _components->Size(); i++)
    {
      const ConvexComponent &component = (*_components)[i];
      _componentBounds[i] =
          ComponentBounds{component.Min(), component.Max(), component.Center(), component.Radius()};
    }
    _componentBoundsValid = _components->_boundsValid;
  }
  else
    _componentBoundsValid = true;
  // Positions the context moved before the copy leave the list's bounds behind.
  _componentBoundsValid = _componentBoundsValid && _context->ComponentBoundsValid();
  _componentBoundsCopied = true;
}

Vector3P AnimationContextGeometry::ComponentMin(int32_t i) const
{
  if (_componentBoundsCopied)
    return i >= 0 && i < _componentBounds.Size() ? _componentBounds[i]._min : Vector3P();
  return _components && i >= 0 && i < _components->Size() ? (*_components)[i].Min() : Vector3P();
}

Vector3P AnimationContextGeometry::ComponentMax(int32_t i) const
{
  if (_componentBoundsCopied)
    return i >= 0 && i < _componentBounds.Size() ? _componentBounds[i]._max : Vector3P();
  return _components && i >= 0 && i < _components->Size() ? (*_components)[i].Max() : Vector3P();
}

Vector3P AnimationContextGeometry::ComponentCenter(int32_t i) const
{
  if (_componentBoundsCopied)
    return i >= 0 && i < _componentBounds.Size() ? _componentBounds[i]._center : Vector3P();
  return _components && i >= 0 && i < _components->Size() ? (*_components)[i].Center() : Vector3P();
}

float AnimationContextGeometry::ComponentRadius(int32_t i) const
{
  if (_componentBoundsCopied)
    return i >= 0 && i < _componentBounds.Size() ? _componentBounds[i]._radius : 0.0f;
  return _components && i >= 0 && i < _components->Size() ? (*_components)[i].Radius() : 0.0f;
}

void AnimationContextGeometry::RecalculateComponentBounds(const Shape &level, const ConvexComponents *list)
{
  if (!list)
    return;
  for (int32_t i = 0; i < _componentBounds.Size() && i < list->Size(); i++)
    if (ComponentEnabled(i))
      _componentBounds[i].Recalculate((*list)[i], *this, level);
  _componentBoundsValid = true;
  _context->SetComponentBoundsValid();
}

void AnimationContextGeometry::InitPlanes(const Shape &level)
{
  if (_planesInitialized || !_componentsActive)
    return;
  if (level._facePlanes.Size() == 0)
  {
    _facePlanes.Resize(level.NFaces());
    _planesValid = false;
  }
  else
  {
    _facePlanes.Resize(level._facePlanes.Size());
    for (int32_t i = 0; i < level._facePlanes.Size(); i++)
      _facePlanes[i] = level._facePlanes[i];
    // The level's planes do not fit positions the context has moved.
    _planesValid = level._facePlanesValid && _context->PlanesValid();
  }
  _planesInitialized = true;
}

void AnimationContextGeometry::InvalidatePlanes(const Shape &level)
{
  InitPlanes(level);
  _planesValid = false;
  _boundsStale = true;
}

void AnimationContextGeometry::RecalculatePlaneArray(const Shape &level)
{
  InitPlanes(level);
  const FaceData *data = level.Faces().GetData();
  if (_facePlanes.Size() == 0 || !data || level.NFaces() == 0)
    return;
  int32_t count = PositionCount(level);
  int32_t face = 0;
  for (int32_t offset = 0; offset + 2 <= data->Length() && face < _facePlanes.Size() && face < level.NFaces();
       offset = data->NextFace(offset), face++)
  {
    ShapePlane plane;
    int32_t size = data->FaceSize(offset);
    if (size >= 3 && offset + 2 + 2 * size <= data->Length())
    {
      int32_t a = data->FaceVertex(offset, 0), b = data->FaceVertex(offset, 1),
              c = data->FaceVertex(offset, 2);
      if (a < count && b < count && c < count)
        plane = Shape::PlaneOfPoints(Position(level, a), Position(level, b), Position(level, c));
    }
    _facePlanes[face] = plane;
  }
  _planesValid = true;
  _context->SetFacePlanesValid();
}

void AnimationContextGeometry::RecalculatePlanes(const Shape &level, const ConvexComponents *list)
{
  RecalculatePlaneArray(level);
  if (_boundsStale)
    BoundsFromComponents(level, list);
}

void AnimationContextGeometry::RecalculatePlanesAndBox(const Shape &level)
{
  RecalculatePlaneArray(level);
  if (!_boundsStale)
    return;
  int32_t count = PositionCount(level);
  if (level.NVertex() == 0 || count == 0)
  {
    _min = _max = _center = Vector3P();
    _radius = 0;
  }
  else
  {
    _min = _max = Position(level, 0);
    for (int32_t i = 1; i < count; i++)
    {
      Vector3P p = Position(level, i);
      _min = Vector3P(std::fmin(_min.x, p.x), std::fmin(_min.y, p.y), std::fmin(_min.z, p.z));
      _max = Vector3P(std::fmax(_max.x, p.x), std::fmax(_max.y, p.y), std::fmax(_max.z, p.z));
    }
    _center = (_min + _max) * 0.5f;
    float radius2 = 0;
    for (int32_t i = 0; i < count; i++)
      radius2 = std::fmax(radius2, (Position(level, i) - _center).SquareSize());
    _radius = std::sqrt(radius2);
  }
  _boundsStale = false;
}

void AnimationContextGeometry::BoundsFromComponents(const Shape &level, const ConvexComponents *list)
{
  _min = _max = _center = Vector3P();
  _radius = 0;
  _boundsStale = false;
  int32_t count = PositionCount(level);
  if (level.NVertex() == 0 || !list)
    return;
  bool any = false;
  for (int32_t c = 0; c < list->Size(); c++)
  {
    if (!ComponentEnabled(c))
      continue;
    const IndexSelection &vertices = (*list)[c].Vertices();
    for (int32_t i = 0; i < vertices.Size(); i++)
    {
      if (vertices[i] >= count)
        continue;
      Vector3P p = Position(level, vertices[i]);
      if (!any)
        _min = _max = p;
      _min = Vector3P(std::fmin(_min.x, p.x), std::fmin(_min.y, p.y), std::fmin(_min.z, p.z));
      _max = Vector3P(std::fmax(_max.x, p.x), std::fmax(_max.y, p.y), std::fmax(_max.z, p.z));
      any = true;
    }
  }
  _center = (_min + _max) * 0.5f;
  float radius2 = 0;
  for (int32_t c = 0; c < list->Size(); c++)
  {
    if (!ComponentEnabled(c))
      continue;
    const IndexSelection &vertices = (*list)[c].Vertices();
    for (int32_t i = 0; i < vertices.Size(); i++)
      if (vertices[i] < count)
        radius2 = std::fmax(radius2, (Position(level, vertices[i]) - _center).SquareSize());
  }
  _radius = std::sqrt(radius2);
}

void AnimationContextGeometry::ResetBoneMatrices(const Shape &level)
{
  _boneTransforms.Resize(level._subSkeletonToSkeleton.Size());
  for (Matrix4P &transform : _boneTransforms)
    transform = Matrix4P(M3Identity, Vector3P());
}

bool AnimationContextGeometry::ComponentEnabled(int32_t i) const
{
  return i >= _context->NComponents() || _context->IsComponentEnabled(i);
}
