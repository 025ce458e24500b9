#include "shapes/LODShape.h"

#include "core/AppFrameFunctions.h"
#include "core/UnixPath.h"
#include "files/QIFStreamB.h"
#include "shapes/ShapeBank.h"
#include "textures/TextBank.h"

#include <cmath>
#include <cstring>

LODShape::LODShape() { InitEmpty(); }

LODShape::~LODShape()
{
  ClearLevels();
  _name.Free();
  _loadHandlers.Clear();
  delete _animationsHandler;
  _animationsHandler = nullptr;
  delete[] _treeCrown;
  _treeCrown = nullptr;
  delete _animations;
  _animations = nullptr;
  _skeleton.Free();
  _skeletonSource.Free();
  for (int32_t i = MaxLevels - 1; i >= 0; i--)
    _lods[i].Free();
}

Shape *LODShape::Level(int32_t index) const
{
  ShapeRef *ref = LevelRef(index);
  return ref ? ref->GetLevel() : nullptr;
}

ShapeRef *LODShape::LevelRef(int32_t index) const
{
  return index >= 0 && index < _levelCount ? _lods[index].GetRef() : nullptr;
}

void LODShape::SetPermanentLevel(int32_t index, Shape *level)
{
  if (index < 0 || index >= MaxLevels)
    return;
  _lods[index] = level ? new ShapeRefPermanent(level) : nullptr;
}

void LODShape::SetLevelRef(int32_t index, ShapeRef *ref)
{
  if (index >= 0 && index < MaxLevels)
    _lods[index] = ref;
}

int32_t LODShape::AddLevel(Shape *level, float resolution)
{
  if (_levelCount >= MaxLevels)
  {
    ReportLine("%s: too many levels, level %g refused", _name.Text(), double(resolution));
    return -1;
  }
  int32_t index = _levelCount++;
  _resolutions[index] = resolution;
  SetPermanentLevel(index, level);
  return index;
}

void LODShape::TellHandlersGone()
{
  for (int32_t h = 0; h < _loadHandlers.Size(); h++)
  {
    LODShapeLoadHandler *handler = _loadHandlers[h];
    for (int32_t i = 0; i < _levelCount; i++)
      if (_lods[i] && _lods[i]->IsLoaded())
        handler->LevelUnloaded(this, i);
    handler->ShapeUnloaded(this);
  }
}

void LODShape::ClearLevels()
{
  // The count is raised without a handle: this also runs from the destructor, where a
  // release back to 0 must not delete the shape a second time.
  IncRef();
  TellHandlersGone();
  _loadHandlers.Clear();
  DecRef();
  for (int32_t i = 0; i < _levelCount; i++)
  {
    if (_levelsManaged && _lods[i])
      if (Shape *level = _lods[i]->GetLevel())
        GShapeBank().RemoveLevelGeometry(level);
    _lods[i].Free();
  }
  _levelCount = 0;
}

void LODShape::InitEmpty()
{
  _name = RefString();
  Clear();
  _mapType = 22;
}

void LODShape::Clear()
{
  _sbSource = 0;
  _canOcclude = _canBeOccluded = false;
  _autoCenter = true;
  _forceNotAlpha = false;
  _preferShadowVolume = true;
  _animationKind = 0;
  _skeletonSource.Free();
  _throughLighting = false;
  _lockAutoCenter = false;
  _special = 0;
  _orHints = _andHints = 0;
  _levelCount = 0;
  _remarks = 0;
  _boundingCenter = _boundingCenterOriginal = _geometryCenter = _centerOfMass = _aimingCenter = Vector3P();
  _minMax[0] = _minMax[1] = Vector3P();
  _boundingSphere = _geometrySphere = 0;
  _memoryLevel = _geometryLevel = _fireGeometryLevel = _viewGeometryLevel = -1;
  _viewPilotGeometryLevel = _viewGunnerGeometryLevel = _viewCargoGeometryLevel = -1;
  _landContactLevel = _roadwayLevel = _pathsLevel = _hitpointsLevel = -1;
  _shadowVolumeLevel = _shadowBufferLevel = _wreckLevel = -1;
  _shadowVolumeCount = _shadowBufferCount = 0;
  _visualShadow = false;
  _frequent = false;
  _invInertia = _inertia = M3Identity;
  _mass = 0;
  _invMass = 1e10f;
  _geomComponents = new ConvexComponents();
  _viewComponents = new ConvexComponents();
  _fireComponents = new ConvexComponents();
  _vertexMasses.Clear();
  _viewDensity = -100;
  _color = _colorTop = 0xff000000u;
  _reserved = 0;
  _levelsManaged = false;
  _shadowLevel = 0;
  _nGraphical = 0;
  _mapType = 22;
}

void LODShape::OrSpecial(int32_t bits)
{
  MakeLevelsResident(false);
  _special |= bits;
  for (int32_t i = 0; i < _levelCount; i++)
    if (Shape *level = Level(i))
      level->OrSpecial(bits);
}

void LODShape::AndSpecial(int32_t mask)
{
  MakeLevelsResident(false);
  _special &= mask;
  for (int32_t i = 0; i < _levelCount; i++)
    if (Shape *level = Level(i))
      level->AndSpecial(mask);
}

Skeleton *LODShape::LoadSkeleton()
{
  if (_skeletonUses++ == 0 && !_skeleton && _skeletonSource && !_skeletonSource->GetName().IsEmpty())
    _skeleton = GSkeletonBank().New(_skeletonSource->GetName().Text());
  return _skeleton.GetRef();
}

RefString LODShape::GetSkeletonName() const
{
  return _skeletonSource ? _skeletonSource->GetName().GetString() : RefString();
}

int32_t LODShape::FindBone(const InternedString &name) const { return _skeleton ? _skeleton->FindBone(name) : -1; }

const char *LODShape::PropertyValue(const char *name) const
{
  Shape *geometry = _geometryLevel >= 0 ? Level(_geometryLevel) : nullptr;
  if (geometry && _lods[_geometryLevel]->IsLoaded())
    return geometry->PropertyValue(name);
  Shape *first = _levelCount > 0 && _lods[0] && _lods[0]->IsLoaded() ? Level(0) : nullptr;
  if (first)
    return first->PropertyValue(name);
  LogLine("%s", "No geometry and no shape");
  return "";
}

float LODShape::GetMemoryUsage() const
{
  float sum = 0;
  for (int32_t i = 0; i < _levelCount; i++)
    if (Shape *level = Level(i))
      sum += level->GetMemoryUsage();
  return sum;
}

float LODShape::LevelsRadius() const
{
  float radius2 = 0;
  for (int32_t i = 0; i < _levelCount; i++)
  {
    Shape *level = Level(i);
    if (!level)
      continue;
    if (VertexTableData *data = level->GetData())
      for (const Vector3P &p : data->_pos)
        radius2 = std::max(radius2, p.SquareSize());
    for (const KeyframePhase &phase : level->_keyframes)
      for (const Vector3P &p : phase._points)
        radius2 = std::max(radius2, p.SquareSize());
  }
  return std::sqrt(radius2);
}

void LODShape::CalculateMinMax(bool recalculateLevels)
{
  _minMax[0] = Vector3P(1e10f, 1e10f, 1e10f);
  _minMax[1] = Vector3P(-1e10f, -1e10f, -1e10f);
  for (int32_t i = 0; i < _levelCount; i++)
  {
    Shape *level = Level(i);
    if (!level)
      continue;
    if (recalculateLevels)
      level->CalculateMinMax();
    _minMax[0].SetMin(level->Min());
    _minMax[1].SetMax(level->Max());
  }
  // Centring: the shift c that moves the model.
  Vector3P c;
  if (!_lockAutoCenter)
  {
    if (_autoCenter && _levelCount > 0)
    {
      c = (_minMax[0] + _minMax[1]) * 0.5f;
      Shape *first = Level(0);
      if (first && (first->GetAndHints() & 0x100) && (first->Special() & 2))
        c.y = 0;
    }
    else
      c = -_boundingCenter;
  }
  if (c.SquareSize() < 1e-10f && _boundingSphere > 0)
  {
    _boundingSphere = LevelsRadius();
    return;
  }
  _boundingCenter += c;
  _minMax[0] -= c;
  _minMax[1] -= c;
  _aimingCenter -= c;
  for (int32_t i = 0; i < _levelCount; i++)
  {
    MoveLevelVertices(i, c);
    MoveLevelProxies(i, c);
  }
  _boundingSphere = LevelsRadius();
}

// --- Load handlers ---

void LODShape::AddLoadHandler(LODShapeLoadHandler *handler)
{
  if (!handler || HasLoadHandler(handler))
    return;
  handler->ShapeLoaded(this);
  for (int32_t i = 0; i < _levelCount; i++)
    if (_lods[i] && _lods[i]->IsLoaded())
      handler->LevelLoaded(this, i);
  _loadHandlers.Add(handler);
}

void LODShape::RemoveLoadHandler(LODShapeLoadHandler *handler)
{
  int32_t index = _loadHandlers.Find(handler);
  if (index < 0)
  {
    LogLine("%s", "Handler not present");
    return;
  }
  _loadHandlers.Delete(index);
  // A handler may drop the last outside reference: the shape goes only after the calls.
  Ref<LODShape> hold(this);
  for (int32_t i = 0; i < _levelCount; i++)
    if (_lods[i] && _lods[i]->IsLoaded())
      handler->LevelUnloaded(this, i);
  handler->ShapeUnloaded(this);
}

bool LODShape::HasLoadHandler(LODShapeLoadHandler *handler) const { return _loadHandlers.Find(handler) >= 0; }

void LODShape::NotifyLevelUnloaded(int32_t level)
{
  for (int32_t h = 0; h < _loadHandlers.Size(); h++)
    _loadHandlers[h]->LevelUnloaded(this, level);
}

void LODShape::OnLevelLoaded(int32_t index)
{
  Ref<ShapeRef> ref(LevelRef(index));
  if (!ref)
    return;
  ref->Lock();
  Ref<Shape> level(ref->GetLevel());
  if (!level)
  {
    ref->Unlock();
    return;
  }
  if (_skeletonSource && _skeletonSource->NBones() > 0 && level->_subSkeletonToSkeleton.Size() == 0 &&
      level->_skeletonToSubSkeleton.Size() == 0)
    LogLine("Obsolete skeletonSource %s for %s", _skeletonSource->GetName().Text(), _name.Text());
  if (IsShadowVolumeResolution(_resolutions[index]))
  {
    // Shadow volumes are drawn with the shadow-volume material alone.
    TexMaterial *shadowMaterial = GetCoreMaterial(0);
    for (int32_t i = 0; i < level->NSections(); i++)
    {
      ShapeSection &section = level->GetSection(i);
      section.SetMaterial(shadowMaterial);
      section._texture.Free();
    }
    level->_vertexFormatValid = false;
    level->_simpleLevel = false;
  }
  level->UpdateTextureFlags();
  if (!_treeCrown && (level->_textureFlags & 1))
    BuildTreeCrown();
  for (int32_t h = 0; h < _loadHandlers.Size(); h++)
    _loadHandlers[h]->LevelLoaded(this, index);
  level->GetPermanentRef()->Unlock();
}

bool LODShape::Preload(int32_t priority, const char *name)
{
  // Names come from configs and missions: one that is not a safe content path is missing.
  QIFStreamB in;
  bool safe = name && IsSafeContentPath(name);
  if (safe)
    in.AutoOpen(name);
  if (!safe || in.Fail())
  {
    ReportLine("LODShape::Preload: shape '%s' not found", name ? name : "");
    return true;
  }
  return in.PreRead(nullptr, nullptr, priority, 0, QIFStreamB::SizeToEnd);
}

// --- Tree crown ---

void LODShape::BuildTreeCrown()
{
  Vector3P min = _minMax[0], max = _minMax[1];
  if (_viewGeometryLevel >= 0)
  {
    // Components carry no surface properties yet, so the view-geometry level's own box
    // stands for the crown.
    Shape *view = Level(_viewGeometryLevel);
    if (view && _lods[_viewGeometryLevel]->IsLoaded())
      min = view->Min(), max = view->Max();
  }
  delete[] _treeCrown;
  _treeCrown = new float[6]{min.x, min.y, min.z, max.x, max.y, max.z};
}

void LODShape::GetTreeCrown(float box[6])
{
  if (!_treeCrown)
  {
    LogLine("%s", "Tree crown?");
    BuildTreeCrown();
  }
  // The box is copied out also on the request that built it.
  std::memcpy(box, _treeCrown, 6 * sizeof(float));
}

// --- LODShapeWithShadow ---

LODShapeWithShadow::LODShapeWithShadow(const char *name, bool reversed)
{
  RefString lower = RefString::FromChars(name ? name : "", name ? int32_t(std::strlen(name)) : 0);
  if (RefStringData *block = lower.GetBlock())
    for (char *c = block->Data(); *c; c++)
      if (*c >= 'A' && *c <= 'Z')
        *c = char(*c - 'A' + 'a');
  _name = lower;
  _remarks = reversed ? 1 : 0;
}

LODShapeWithShadow::LODShapeWithShadow(const LODShapeWithShadow &source, bool components)
    : LODShape(source, components, true, true, true)
{
  _shadowShape = source._shadowShape;
}

LODShapeWithShadow::~LODShapeWithShadow()
{
  // The bank's entry reads empty from now on and goes the next time a lookup passes it.
  _shadowShape.Free();
}

void LODShapeWithShadow::OnLastRelease()
{
  if (!_bankName.IsEmpty())
    GShapeBank().AddIdleShape(this);
  else
    delete this;
}
