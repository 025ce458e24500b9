#include "objects/Object.h"

#include "animation/AnimationContext.h"
#include "animation/AnimationRT.h"
#include "config/archive/EnumName.h"
#include "config/archive/ParamArchive.h"
#include "core/AppFrameFunctions.h"
#include "core/AutoArray.h"
#include "core/InternedString.h"
#include "core/MemFunctions.h"
#include "landscape/Landscape.h"
#include "landscape/ObjectId.h"
#include "objects/CollisionInfo.h"
#include "objects/Road.h"

#include <cstdio>
#include <cstring>

namespace ObjectFile
{

// The objects that have an ObjectId, for finding dynamic objects by it. An object leaves
// in constant time: the last one takes its place.
AutoArray<Object *> &Registered()
{
  static NoDestroy<AutoArray<Object *>> objects;
  return objects._value;
}

// The words of shape properties that classify objects; properties are interned, so a word
// matches only the very same text (letter case included).
struct Words
{
  InternedString damage{"damage"}, classWord{"class"};
  InternedString no{"no"}, engine{"engine"}, wreck{"wreck"}, building{"building"}, tree{"tree"}, tent{"tent"};
  InternedString house{"house"}, road{"road"}, forest{"forest"};
  InternedString bushSoft{"bushsoft"}, bushHard{"bushhard"}, treeSoft{"treesoft"}, treeHard{"treehard"};
};

const Words &GetWords()
{
  static NoDestroy<Words> words;
  return words._value;
}

// A property of the model's geometry level (else of its first level); "" while neither is
// loaded.
const char *ModelProperty(const LODShape &shape, const InternedString &name)
{
  if (!shape.Level(shape._geometryLevel) && !shape.Level(0))
    return "";
  return shape.PropertyValueInterned(name);
}

// Whether a line about shape is said for the first time in list (shapes that went are
// forgotten, so a new shape at the same address is told again).
bool FirstReportFor(AutoArray<LLink<LODShape>> &list, LODShape *shape)
{
  for (int32_t i = list.Size() - 1; i >= 0; i--)
  {
    if (list[i].GetLink() == shape)
      return false;
    if (!list[i].GetLink())
      list.Delete(i);
  }
  list.Add(LLink<LODShape>(shape));
  return true;
}

// Shapes already told that their bones overflow the matrix buffer, and that AnimatePoint is slow.
AutoArray<LLink<LODShape>> &BoneOverflowReported()
{
  static NoDestroy<AutoArray<LLink<LODShape>>> list;
  return list._value;
}
AutoArray<LLink<LODShape>> &SlowPointReported()
{
  static NoDestroy<AutoArray<LLink<LODShape>>> list;
  return list._value;
}

// Whether a property value is the interned word itself.
bool IsWord(const char *value, const InternedString &word) { return value && value == word.Text(); }

// The object of an ObjectId made present (locked once) for the soft link that asked: a
// static one through the landscape, a dynamic one among the identified objects.
RemoveSoftLinks<NetworkSoftLinkTraits> *FindForLink(int32_t objectId)
{
  Object *found = nullptr;
  if (IsStaticObjectId(objectId))
    found = GLandscape ? GLandscape->GetObject(objectId) : nullptr;
  else if (objectId != 0)
    for (Object *object : Registered())
      if (object->GetObjectId() == objectId)
      {
        found = object;
        break;
      }
  if (!found)
  {
    char text[64];
    ObjectIdText(objectId, text, int32_t(sizeof text));
    LogLine("Id %s not found", text);
    return nullptr;
  }
  found->LockPresence();
  return found;
}

// Soft links restore objects by their ObjectId through the look-up of this unit.
const bool LinkLookupSet = (NetworkSoftLinkTraits::FindObject = FindForLink, true);

// Whether the level's normals follow a pose: never for the geometry levels, which are
// only tested against.
bool NormalsFollowPose(const LODShape &shape, int32_t level)
{
  for (int32_t geometry : {shape._geometryLevel, shape._fireGeometryLevel, shape._viewGeometryLevel,
                           shape._viewPilotGeometryLevel, shape._viewGunnerGeometryLevel,
                           shape._viewCargoGeometryLevel})
    if (geometry == level)
      return false;
  return true;
}

} // namespace ObjectFile

const EnumName *GetSideNames()
{
  static NoDestroy<EnumName[11]> names;
  static bool built = [] {
    const int32_t values[10] = {1, 0, 2, 3, 4, 5, 6, 7, 8, 9};
    const char *texts[10] = {"WEST", "EAST", "GUER", "CIV", "UNKNOWN", "ENEMY", "FRIENDLY", "LOGIC", "EMPTY", "AMBIENT LIFE"};
    for (int32_t i = 0; i < 10; i++)
    {
      names._value[i].value = values[i];
      names._value[i].name = texts[i];
    }
    names._value[10].value = -1;
    return true;
  }();
  (void)built;
  return names._value;
}

Object::Object(LODShape *shape, const ObjectIdPair &ids, bool createVisualState)
{
  if (createVisualState)
    _visualState = new ObjectVisualState();
  _shape = shape;
  _id = ids.id;
  _objectId = ids.objectId;
  _destrType = DestructBuilding;
  _destroyPhase = 0;
  _flags = FlagDamageNotRecorded | FlagStatic;
  ClassifyFromShape();
  UpdateRegistration();
}

Object::Object(const Object &source)
    : NetworkObject(source), _networkId(source._networkId), _shape(source._shape), _id(source._id),
      _objectId(source._objectId), _objectType(source._objectType), _destrType(source._destrType),
      _destroyPhase(source._destroyPhase), _flags(source._flags), _typeBits(source._typeBits)
{
  if (source._visualState)
    _visualState = new ObjectVisualState(*source._visualState);
}

void Object::ClassifyFromShape()
{
  LODShape *shape = _shape.GetRef();
  _objectType = shape && !shape->GetName().IsEmpty() ? TypePrimary : TypeTemporary;
  if (_objectType != TypePrimary)
  {
    _destrType = DestructNo;
    return;
  }
  const ObjectFile::Words &words = ObjectFile::GetWords();
  const char *damage = ObjectFile::ModelProperty(*shape, words.damage);
  if (ObjectFile::IsWord(damage, words.no))
    _destrType = DestructNo;
  else if (ObjectFile::IsWord(damage, words.engine))
    _destrType = DestructEngine;
  else if (ObjectFile::IsWord(damage, words.wreck))
    _destrType = DestructWreck;
  else if (ObjectFile::IsWord(damage, words.building))
    _destrType = DestructBuilding;
  else if (ObjectFile::IsWord(damage, words.tree))
    _destrType = DestructTree;
  else if (ObjectFile::IsWord(damage, words.tent))
    _destrType = DestructTent;
  else
    _destrType = shape->_mass < 10000.0f ? DestructTree : DestructBuilding; // kilograms
}

Object::~Object()
{
  if (_shadowSplits)
  {
    if (ReleaseShadowSplits)
      ReleaseShadowSplits(this, _shadowSplits);
    delete[] _shadowSplits;
    _shadowSplits = nullptr;
  }
  delete _damageRecord;
  _damageRecord = nullptr;
  _shape = nullptr;
  _savedVisualState = nullptr;
  _visualState = nullptr;
  _objectId = 0;
  UpdateRegistration();
  // The tracker forgets the object in the base destructor: its links read empty.
}

RefString Object::GetDebugName() const
{
  // The file name after its last folder separator or a leading drive.
  const char *shape = "<no shape>";
  if (LODShape *lod = _shape.GetRef(); lod && lod->GetName().Text())
  {
    shape = lod->GetName().Text();
    if (shape[0] && shape[1] == ':')
      shape += 2;
    for (const char *c = shape; *c; c++)
      if (*c == '\\' || *c == '/')
        shape = c + 1;
  }
  // A fixed text of 256 characters: a longer name is cut at 255.
  char text[256];
  if (_id < 0)
    std::snprintf(text, sizeof text, "NOID %s", shape);
  else
    std::snprintf(text, sizeof text, "%d: %s", int(_id), shape);
  return RefString(text);
}

void Object::SetNetworkId(const NetworkId &id)
{
  (void)id;
  LogLine("Cannot set network id");
}

NetworkId Object::GetNetworkId() const
{
  // Entities keep the identity the network manager gave them.
  if (_networkId.creator != 0)
    return _networkId;
  if (_objectType != TypePrimary && _objectType != TypeRoad)
    LogLine("Type is not primary for object %s", GetDebugName().Text());
  return NetworkId{1, _objectId};
}

void Object::SetLocal(bool local)
{
  (void)local;
  LogLine("Object is always local");
}

void Object::DestroyObject() { LogLine("Cannot remove primary object"); }

void Object::LockPresence()
{
  _presenceLocks++;
  if (IsStaticObjectId(_objectId) && GLandscape)
    GLandscape->LockCellList(StaticObjectIdX(_objectId), StaticObjectIdZ(_objectId));
}

void Object::UnlockPresence()
{
  if (_presenceLocks <= 0)
    return;
  _presenceLocks--;
  if (IsStaticObjectId(_objectId) && GLandscape)
    GLandscape->UnlockCellList(StaticObjectIdX(_objectId), StaticObjectIdZ(_objectId));
}

void Object::SnapshotVisualState()
{
  if (!_visualState)
    return;
  if (!_savedVisualState)
    _savedVisualState = new ObjectVisualState(*_visualState);
  else
    static_cast<FrameBase &>(*_savedVisualState) = *_visualState;
}

void Object::AttachTo(Object *target, const Vector3P &position, int32_t memoryIndex, int32_t flags)
{
  (void)position, (void)memoryIndex, (void)flags;
  if (!target)
    return;
  ReportLine("%s: Cannot attach to object %s - entity needed", target->GetDebugName().Text(), GetDebugName().Text());
}

void Object::GetLightingCoefs(float coefs[4]) const
{
  coefs[0] = 0.006f;
  coefs[1] = 0.005f;
  coefs[2] = 0.0025f;
  coefs[3] = 1.0f;
}

bool Object::GetBoneMatrices(Matrix4P *matrices, int32_t &count, LODShape *shape, int32_t level) const
{
  (void)level;
  // The buffer is prepared as the identity pose of the level's bones.
  Shape *data = shape ? shape->Level(level) : nullptr;
  int32_t bones = data ? data->_subSkeletonToSkeleton.Size() : 0;
  if (bones > ObjectMaxBoneMatrices)
  {
    if (ObjectFile::FirstReportFor(ObjectFile::BoneOverflowReported(), shape))
      LogLine("%s: %d bones do not fit the bone matrices of one pass (%d), pose skipped",
              shape->GetName().Text(), int(bones), int(ObjectMaxBoneMatrices));
    count = 0;
    return false;
  }
  count = bones;
  for (int32_t i = 0; i < bones; i++)
    matrices[i] = M4Identity;
  if (!shape || !GetDestroyAnimation())
    return false;
  float phase = float(_destroyPhase) * (1.0f / 255);
  if (phase <= 0)
    return true;
  // Stand-in: the destruction pose itself comes from the destruction animations of the
  // object's type, which are not read yet; the prepared pose is answered.
  Vector3P c = shape->_boundingCenter;
  if (c.SquareSize() > 1e-8f)
    for (int32_t i = 0; i < bones; i++)
    {
      Matrix4P shift(M3Identity, c), back(M3Identity, -c);
      matrices[i] = back * matrices[i] * shift;
    }
  return true;
}

int32_t Object::IsLevelAnimated(int32_t level) const
{
  LODShape *shape = _shape.GetRef();
  Shape *data = shape ? shape->Level(level) : nullptr;
  if (!data || data->NFaces() <= 0)
    return 0;
  if (IsDestroyAnimating())
    return 2;
  if (shape->_animationKind == 2 && data->_subSkeletonToSkeleton.Size() > 0)
    return 2;
  if (shape->_animationKind == 1 && (data->GetOrHints() & (ClipOnSurfaceFlag | ClipKeepHeightFlag)))
    return 2;
  return 0;
}

void Object::Animate(AnimationContext &context, int32_t level, bool skipMatrices, const Object *parent)
{
  LODShape *shape = _shape.GetRef();
  Shape *data = shape ? shape->Level(level) : nullptr;
  if (!data)
    return;
  if (!skipMatrices && IsDestroyAnimating())
  {
    Matrix4P matrices[ObjectMaxBoneMatrices];
    int32_t count = 0;
    if ((parent ? parent : this)->GetBoneMatrices(matrices, count, shape, level) && count > 0)
    {
      BoneMatrices pose;
      pose.Resize(count);
      for (int32_t i = 0; i < count; i++)
        pose[i] = matrices[i];
      context.SkinLevel(*data, pose, ObjectFile::NormalsFollowPose(*shape, level));
    }
  }
  if ((data->Special() & 0x0F00) == 0x0100 || skipMatrices || !GLandscape || shape->_animationKind != 1)
    return;
  uint32_t hints = data->GetOrHints();
  if (!(hints & (ClipOnSurfaceFlag | ClipKeepHeightFlag)))
    return;
  const Matrix4P &frame = GetFrame();
  Matrix4P inverse = GetInvTransform();
  float h0 = 0, originY = 0;
  if (hints & ClipKeepHeightFlag)
  {
    Vector3P origin = frame * (-shape->_boundingCenter);
    originY = origin.y;
    h0 = origin.y - GLandscape->SurfaceY(origin.x, origin.z);
  }
  context.CopyVerticesFromShape(*data);
  int32_t count = context.NVertices();
  for (int32_t i = 0; i < count; i++)
  {
    int32_t clip = data->Clip(i);
    float height;
    Vector3P world = frame * data->Pos(i);
    if (clip & ClipKeepHeightFlag)
      height = GLandscape->SurfaceY(world.x, world.z) + (world.y - originY + h0);
    else if (clip & ClipOnSurfaceFlag)
      height = GLandscape->SurfaceY(world.x, world.z);
    else
      continue;
    context.SetPos(i, inverse * Vector3P(world.x, height, world.z));
  }
  // Face planes and component bounds are computed again when next needed.
  context.InvalidatePlanes();
}

float Object::GetLevelBoundingSphere(int32_t level, Vector3P &center) const
{
  LODShape *shape = _shape.GetRef();
  Shape *data = shape ? shape->Level(level) : nullptr;
  if (!data)
  {
    center = ZeroVector;
    return shape ? shape->_boundingSphere : 0.0f;
  }
  center = (data->Min() + data->Max()) * 0.5f;
  return (data->Max() - center).Size();
}

float Object::GetBoundingBox(Vector3P minMax[2]) const
{
  LODShape *shape = _shape.GetRef();
  minMax[0] = shape ? shape->_minMax[0] : ZeroVector;
  minMax[1] = shape ? shape->_minMax[1] : ZeroVector;
  return shape ? shape->_boundingSphere : 0.0f;
}

float Object::GetBoundingSphere(Vector3P &center) const
{
  Vector3P minMax[2];
  GetBoundingBox(minMax);
  center = (minMax[0] + minMax[1]) * 0.5f;
  return (minMax[1] - center).Size();
}

bool Object::CanBeInstanced(int32_t level, float distance2) const
{
  (void)level, (void)distance2;
  return true;
}

bool Object::CanShadowBeInstanced(int32_t level, float distance2) const
{
  (void)level, (void)distance2;
  return true;
}

void Object::MoveTransform(const Matrix4P &transform)
{
  if (GLandscape)
    GLandscape->MoveObject(this, transform);
  else
    SetTransform(transform);
}

void Object::MovePosition(const Vector3P &position)
{
  if (GLandscape)
    GLandscape->MoveObjectTo(this, position);
  else
    SetPosition(position);
}

float Object::GetViewDensity() const { return _shape ? _shape->_viewDensity : -100.0f; }

int32_t Object::GetSpecialFlags() const { return _shape ? _shape->_special : 0; }

Object *Object::GetProxyObject(LODShape *&shape, int32_t level, Matrix4P &transform, const Matrix4P &parent,
                               int32_t index) const
{
  (void)level, (void)index;
  ReportLine("Proxy not supported when no type exists - %s", GetDebugName().Text());
  shape = nullptr;
  transform = parent;
  return nullptr;
}

Matrix4P Object::GetProxyTransform(int32_t level, int32_t index, const Matrix4P &proxy, const Matrix4P &parent) const
{
  (void)level, (void)index;
  ReportLine("Proxy not supported when no type exists - %s", GetDebugName().Text());
  return parent * proxy;
}

int32_t Object::GetComplexity(int32_t level, const Matrix4P &transform) const
{
  LODShape *shape = _shape.GetRef();
  Shape *data = shape ? shape->Level(level) : nullptr;
  int32_t faces = data ? data->NFaces() : 0;
  return faces + GetProxiesComplexity(level, transform, 0.0f);
}

Vector3P Object::GetCenterOfMass() const
{
  return GetFrame() * (_shape ? _shape->_centerOfMass : ZeroVector);
}

void Object::SetConstantColor(const Color &color)
{
  (void)color;
  LogLine("SetConstantColor not supported on %s", GetDebugName().Text());
}

float Object::GetCollisionRadius() const { return _shape ? _shape->_geometrySphere * GetScale() : 0.0f; }

Vector3P Object::GeometryPosition() const { return GetFrame() * (_shape ? _shape->_geometryCenter : ZeroVector); }

Vector3P Object::AimingPosition() const { return GetFrame() * (_shape ? _shape->_aimingCenter : ZeroVector); }

float Object::GetHorizontalRadius() const
{
  if (!_shape)
    return 0.0f;
  Vector3P size = _shape->_minMax[1] - _shape->_minMax[0];
  return 0.5f * std::sqrt(size.x * size.x + size.z * size.z) * GetScale();
}

float Object::GetBoundingRadius() const { return _shape ? _shape->_boundingSphere * GetScale() : 0.0f; }

float Object::GetTotalDamageClamped() const
{
  float damage = GetTotalDamage();
  return damage > 1.0f ? 1.0f : damage;
}

void Object::SetDamage(float damage)
{
  if (damage == 0 && !_damageRecord)
    return;
  AccessDamageRecord().totalDamage = damage;
}

void Object::Destroy(Object *killer, float overkill) { (void)killer, (void)overkill; }

bool Object::IsStillStanding() const
{
  return !(IsDamageDestroyed() && (_destrType == DestructTree || _destrType == DestructTent));
}

void Object::ResetStatus()
{
  if (_damageRecord)
    _damageRecord->totalDamage = 0;
  _destroyPhase = 0;
}

int32_t Object::GetViewGeometryLevel(int32_t cameraType) const
{
  LODShape *shape = _shape.GetRef();
  int32_t level = GetInsideLevel(cameraType);
  if (!shape || level < 0 || level >= shape->NLevels())
    return LODShape::NoLevel;
  float resolution = shape->Resolution(level);
  if (resolution != 1000.0f && resolution != 1100.0f && resolution != 1200.0f)
    return LODShape::NoLevel;
  return shape->FindViewGeometryLevel(resolution);
}

Vector3P Object::AnimatePoint(int32_t level, int32_t index) const
{
  LODShape *shape = _shape.GetRef();
  Shape *data = shape ? shape->Level(level) : nullptr;
  if (!data || index < 0 || index >= data->NVertex())
    return ZeroVector;
  uint32_t hints = data->GetOrHints();
  if (shape->_animationKind != 1 || !(hints & (ClipOnSurfaceFlag | ClipKeepHeightFlag)) || !GLandscape)
    return data->Pos(index);
  // The slow path says so once per shape.
  if (ObjectFile::FirstReportFor(ObjectFile::SlowPointReported(), shape))
    LogLine("Object::AnimatePoint %s - KeepHeight: Function is quite slow", shape->GetName().Text());
  const Vector3P &vertex = data->Pos(index);
  Vector3P world = GetFrame() * vertex;
  int32_t clip = data->Clip(index);
  float height = world.y;
  if (clip & ClipKeepHeightFlag)
    height = GLandscape->SurfaceY(world.x, world.z) + vertex.y + shape->_boundingCenter.y;
  else if (clip & ClipOnSurfaceFlag)
    height = GLandscape->SurfaceY(world.x, world.z);
  Matrix4P inverse;
  inverse.SetInvertGeneral(GetFrame());
  return inverse * Vector3P(world.x, height, world.z);
}

bool Object::PlaceOnSurface(Landscape *landscape, Matrix4P &transform) const
{
  // Stand-in: follows the ground with the model's origin only.
  if (!landscape)
    return false;
  Vector3P position = transform.Position();
  position.y = landscape->SurfaceY(position.x, position.z);
  transform.SetPosition(position);
  return true;
}

bool Object::PlaceOnSurfaceSelf(Landscape *landscape)
{
  Matrix4P transform = GetFrame();
  if (!PlaceOnSurface(landscape, transform))
    return false;
  SetTransformPossiblySkewed(transform);
  return true;
}

bool Object::PlaceOnSurfaceInLandscape(Matrix4P &transform) const { return PlaceOnSurface(GLandscape, transform); }

Vector3P Object::ShapeCenterOffset() const { return _shape ? -_shape->_boundingCenter : ZeroVector; }

void Object::SetID(int32_t id)
{
  _id = id;
  _objectId = id + 1;
  UpdateRegistration();
}

void Object::SetIds(const ObjectIdPair &ids)
{
  _id = ids.id;
  _objectId = ids.objectId;
  UpdateRegistration();
}

uint8_t Object::GetCellClassFlags() const
{
  if (dynamic_cast<const Road *>(this))
    return 4;
  if (!_shape)
    return 0;
  const ObjectFile::Words &words = ObjectFile::GetWords();
  const char *value = ObjectFile::ModelProperty(*_shape, words.classWord);
  if (!value || !*value)
    return 0;
  if (ObjectFile::IsWord(value, words.house))
    return 16;
  if (ObjectFile::IsWord(value, words.forest))
    return 8;
  if (ObjectFile::IsWord(value, words.road))
  {
    LogLine("Late road detection");
    return 0;
  }
  if (ObjectFile::IsWord(value, words.treeHard) || ObjectFile::IsWord(value, words.treeSoft) ||
      ObjectFile::IsWord(value, words.bushHard) || ObjectFile::IsWord(value, words.bushSoft))
    return 0;
  return 3;
}

Object::DamageRecord &Object::AccessDamageRecord()
{
  if (!_damageRecord)
    _damageRecord = new DamageRecord();
  return *_damageRecord;
}

RememberSplit **Object::AccessShadowSplits()
{
  if (!_shadowSplits)
    _shadowSplits = new RememberSplit *[ShadowSplitCount]();
  return _shadowSplits;
}

void Object::Move(const Matrix4P &transform)
{
  // Stand-in: a remote object's owner is not asked yet; only local objects move.
  if (IsLocal())
    MoveTransform(transform);
}

int32_t Object::SaveRef(ParamArchive &archive) { return archive.SerializeIntDefVal("oid", _objectId, 1, 0); }

Object *Object::LoadRef(ParamArchive &archive)
{
  int32_t id = 0;
  if (archive.SerializeIntDefVal("oid", id, 1, 0) != 0 || id == 0)
    return nullptr;
  LockedSoftLink<Object> link = FindById(id);
  // The link's lock goes with it: a static object's cell is unlocked again and the object
  // answered as it is now.
  return link.GetLink();
}

LockedSoftLink<Object> Object::FindById(int32_t objectId)
{
  if (objectId == 0)
    return LockedSoftLink<Object>();
  // The link starts with the id alone and finds its object through the look-up.
  return LockedSoftLink<Object>(LockedSoftLink<Object>::FromIdTag(), objectId);
}

void Object::InstallLinkLookup() { NetworkSoftLinkTraits::FindObject = ObjectFile::FindForLink; }

void Object::OwnSegmentTest(AutoArray<SegmentHit> &hits, const Vector3P &begin, const Vector3P &end,
                            const ConvexComponents &components) const
{
  Matrix4P inverse;
  if (!inverse.SetInvertGeneral(GetFrame()))
    return;
  Vector3P a = inverse * begin;
  Vector3P b = inverse * end;
  for (int32_t i = 0; i < components.Size(); i++)
  {
    float t;
    if (components[i].IntersectSegment(a, b, t))
    {
      SegmentHit &hit = hits.Append();
      hit.object = const_cast<Object *>(this);
      hit.t = t;
    }
  }
}

void Object::IntersectLine(const FrameBase &state, CollisionBuffer &buffer, const Vector3P &begin,
                           const Vector3P &end, float radius, int32_t kind, int32_t hierLevel)
{
  (void)radius;
  if (kind < FireLine || kind >= LineNone || !(state.Scale() > 0))
    return;
  float t = 0;
  if (!IntersectSegment(begin, end, t))
    return;
  CollisionInfo &contact = buffer.Append();
  contact.pos = begin + (end - begin) * t;
  contact.hierLevel = hierLevel;
  contact.object = this;
  contact.under = t;
  contact.component = -1;
  contact.level = -1;
}

void Object::UpdateRegistration()
{
  AutoArray<Object *> &objects = ObjectFile::Registered();
  bool listed = _registryIndex >= 0;
  if (_objectId != 0 && !listed)
  {
    _registryIndex = objects.Size();
    objects.Add(this);
  }
  else if (_objectId == 0 && listed)
  {
    // The last listed object takes the leaving one's place.
    int32_t last = objects.Size() - 1;
    if (_registryIndex != last)
    {
      objects[_registryIndex] = objects[last];
      objects[_registryIndex]->_registryIndex = _registryIndex;
    }
    objects.Delete(last);
    _registryIndex = -1;
  }
}

ObjectColored::ObjectColored(LODShape *shape, const ObjectIdPair &ids) : Object(shape, ids, true)
{
  if (!shape)
    return;
  for (int32_t i = 0; i < shape->NLevels(); i++)
    shape->MakeLevelResident(i, false);
}

int32_t ObjectColored::GetSpecialFlags() const { return Object::GetSpecialFlags() | _specialFlags; }
