// Copies of levels and of whole shapes: a level copy owns its vertex data, face stream,
// sections and proxy records; a shape copy holds every level resident under permanent
// references and shares only banked objects (textures, materials, components, skeleton).
#include "shapes/LODShape.h"
#include "shapes/ShapeBank.h"
#include "shapes/ShapeRef.h"

Shape::Shape(const Shape &source, bool keyframes, bool selections, bool tangents)
    : VertexTable(source, tangents, selections), LinkBidirWithFrameStoreT<FrameStoreTraits>(), IComponentLevel(), ISkinLevel()
{
  _faces = source._faces;
  _vertexFormatIndex = source._vertexFormatIndex;
  _textureFlags = source._textureFlags;
  _vertexFormatValid = source._vertexFormatValid;
  _materialsSupported = source._materialsSupported;
  _simpleLevel = source._simpleLevel;
  _texturesReady = source._texturesReady;
  _faceProperties = source._faceProperties;
  _facePlanes = source._facePlanes;
  _textures = source._textures;
  _pointToVertex = source._pointToVertex;
  _vertexToPoint = source._vertexToPoint;
  _properties = source._properties;
  _color = source._color;
  _colorTop = source._colorTop;
  _special = source._special;
  _facePlanesValid = source._facePlanesValid;
  if (selections)
  {
    _namedSelections = source._namedSelections;
    // The sub-skeleton maps belong to the bone data the vertices carry.
    _subSkeletonToSkeleton = source._subSkeletonToSkeleton;
    _skeletonToSubSkeleton = source._skeletonToSubSkeleton;
    _boneTreeChildCounts = source._boneTreeChildCounts;
    _boneTreeOrder = source._boneTreeOrder;
  }
  if (keyframes)
    _keyframes = source._keyframes;
  _proxies.Realloc(source._proxies.Size());
  for (const Ref<ProxyObject> &from : source._proxies)
  {
    Ref<ProxyObject> proxy(new ProxyObject());
    proxy->_name = from->_name;
    proxy->_transform = from->_transform;
    proxy->_invTransform = from->_invTransform;
    proxy->_id = from->_id;
    proxy->_selection = from->_selection;
    proxy->_section = from->_section;
    proxy->_boneIndex = from->_boneIndex;
    _proxies.Add(proxy);
  }
}

LODShape::LODShape(const LODShape &source, bool components, bool levels, bool selections, bool tangents)
    : RemoveLLinks(), LinkBidirWithFrameStoreT<FrameStoreTraits>(), EngineShapeProperties()
{
  CopyLevels(source, components, levels, selections, tangents);
  _armor = source._armor;
  _invArmor = source._invArmor;
  _logArmor = source._logArmor;
}

void LODShape::CopyFrom(const LODShape &source)
{
  ClearLevels();
  CopyLevels(source, true, true, true, true);
}

void LODShape::CopyLevels(const LODShape &source, bool components, bool levels, bool selections, bool tangents)
{
  if (levels)
    for (int32_t i = 0; i < source._levelCount; i++)
    {
      Ref<ShapeRef> ref(source.LevelRef(i));
      if (!ref)
      {
        _lods[i] = nullptr;
        continue;
      }
      // A streamed level is read in for the copy and handed back to the bank after it.
      ref->Lock();
      Ref<Shape> from(ref->GetLevel());
      bool streamed = from && from->_loadSource.NotNull();
      if (streamed)
        GShapeBank().LockLevel(from.GetRef());
      if (from)
      {
        Ref<Shape> level(new Shape(*from, components, selections, tangents));
        SetPermanentLevel(i, level.GetRef());
      }
      else
        _lods[i] = nullptr;
      if (streamed)
        GShapeBank().UnlockLevel(from.GetRef());
      ref->Unlock();
    }
  for (int32_t i = 0; i < MaxLevels; i++)
    _resolutions[i] = source._resolutions[i];
  _levelCount = source._levelCount;

  _special = source._special;
  _boundingSphere = source._boundingSphere;
  _remarks = source._remarks;
  _andHints = source._andHints;
  _orHints = source._orHints;
  _aimingCenter = source._aimingCenter;
  _minMax[0] = source._minMax[0];
  _minMax[1] = source._minMax[1];
  _boundingCenter = source._boundingCenter;
  _centerOfMass = source._centerOfMass;
  _invInertia = source._invInertia;
  _inertia = source._inertia;
  _mass = source._mass;
  _invMass = source._invMass;
  _memoryLevel = source._memoryLevel;
  _geometryLevel = source._geometryLevel;
  _fireGeometryLevel = source._fireGeometryLevel;
  _viewGeometryLevel = source._viewGeometryLevel;
  _viewPilotGeometryLevel = source._viewPilotGeometryLevel;
  _viewGunnerGeometryLevel = source._viewGunnerGeometryLevel;
  _viewCargoGeometryLevel = source._viewCargoGeometryLevel;
  _landContactLevel = source._landContactLevel;
  _roadwayLevel = source._roadwayLevel;
  _pathsLevel = source._pathsLevel;
  _hitpointsLevel = source._hitpointsLevel;
  _shadowVolumeLevel = source._shadowVolumeLevel;
  _shadowVolumeCount = source._shadowVolumeCount;
  _shadowBufferLevel = source._shadowBufferLevel;
  _shadowBufferCount = source._shadowBufferCount;
  _wreckLevel = source._wreckLevel;
  _shadowLevel = source._shadowLevel;
  _nGraphical = source._nGraphical;
  _visualShadow = source._visualShadow;
  _autoCenter = source._autoCenter;
  _lockAutoCenter = source._lockAutoCenter;
  _forceNotAlpha = source._forceNotAlpha;
  _sbSource = source._sbSource;
  _preferShadowVolume = source._preferShadowVolume;
  _animationKind = source._animationKind;
  _throughLighting = source._throughLighting;
  _frequent = source._frequent;
  _mapType = source._mapType;
  _skeletonSource = source._skeletonSource;

  _name = RefString();
  _levelsManaged = false;
  _reserved = 0;

  // Component lists: separate lists (also where the source shares one) holding the same
  // components.
  auto copyList = [components](const Ref<ConvexComponents> &from) {
    Ref<ConvexComponents> list(new ConvexComponents());
    if (components && from)
    {
      for (int32_t i = 0; i < from->Size(); i++)
        list->Add(from->Get(i));
      list->_boundsValid = from->_boundsValid;
    }
    return list;
  };
  _geomComponents = copyList(source._geomComponents);
  _viewComponents = copyList(source._viewComponents);
  _fireComponents = copyList(source._fireComponents);

  ShapeRef *geometry = LevelRef(_geometryLevel);
  if (components && source._vertexMasses.Size() > 0 && geometry && geometry->IsLoaded())
    _vertexMasses = source._vertexMasses;
  else
    _vertexMasses.Clear();
}
