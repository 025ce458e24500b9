#include "shapes/ShapeBank.h"

#include "app/engine/Engine.h"
#include "core/AppFrameFunctions.h"
#include "core/GlobalAliveInterface.h"
#include "core/Progress.h"
#include "core/StringFunctions.h"
#include "core/UnixPath.h"
#include "shapes/LODShape.h"
#include "shapes/ShapeModelView.h"

#include <cstring>

namespace ShapeBankFile
{

// Whether the engine keeps every level's geometry itself, so that no use is counted.
bool EngineKeepsGeometry() { return GEngine && GEngine->KeepsLevelsResident(); }

// The bytes the Geometries group counts for an idle streamed level.
int32_t GeometrySize(const Shape &level)
{
  int64_t size = 32 * int64_t(level.NVertex()) + int64_t(level.Faces().StreamLength());
  return size > INT32_MAX ? INT32_MAX : int32_t(size);
}

// A released item is reported with at least one byte: a zero would tell the release loop
// that the group is empty while items remain.
uint32_t Released(int32_t size) { return size > 0 ? uint32_t(size) : 1u; }

struct SpecialLevelName
{
  int32_t _kind;
  const char *_name;
};

const SpecialLevelName SpecialLevelNames[] = {
    {0, "MemoryLevel"},
    {1, "GeometryLevel"},
    {2, "FireGeometryLevel"},
    {3, "ViewGeometryLevel"},
    {4, "ViewPilotGeometryLevel"},
    {5, "ViewGunnerGeometryLevel"},
    {6, "ViewCommanderGeometryLevel"},
    {7, "ViewCargoGeometryLevel"},
    {8, "LandContactLevel"},
    {9, "RoadwayLevel"},
    {10, "Paths"},
    {11, "Hitpoints"},
    {12, "Visual"},
    {-1, nullptr},
};

} // namespace ShapeBankFile

const char *GetSpecialLevelName(int32_t kind)
{
  for (const ShapeBankFile::SpecialLevelName *entry = ShapeBankFile::SpecialLevelNames; entry->_name; entry++)
    if (entry->_kind == kind)
      return entry->_name;
  return "";
}

ShapeBank::ShapeBank()
{
  RegisterFreeOnDemand(static_cast<MHInstanceGeom *>(this));
  RegisterFreeOnDemand(static_cast<MHInstanceShape *>(this));
  RegisterFreeOnDemand(static_cast<MHInstanceLODShape *>(this));
}

ShapeBank::~ShapeBank()
{
  _lodShapes.UnlinkAll();
  _geometries.UnlinkAll();
  _shapeLevels.UnlinkAll();
  static_cast<MHInstanceLODShape *>(this)->Unlink();
  static_cast<MHInstanceShape *>(this)->Unlink();
  static_cast<MHInstanceGeom *>(this)->Unlink();
  ClearTable();
}

// --- Lookup and creation ---

bool ShapeBank::BankName(const char *name, InternedString &out)
{
  if (!name || !*name)
    return false;
  if (!IsSafeContentPath(name))
  {
    // Names come from configs, missions, scripts and peers.
    ReportLine("Model '%s' refused: not a path inside the content", name);
    return false;
  }
  if (IsLowerCaseText(name))
  {
    out = name;
    return true;
  }
  RefString lower = RefString::FromChars(name, int32_t(std::strlen(name)));
  StrLwr(lower.GetBlock()->Data());
  out.Assign(lower);
  return true;
}

ShapeBankKey ShapeBank::KeyOf(LODShapeWithShadow *shape)
{
  return ShapeBankKey{shape->_bankName.GetString().GetBlock(), shape->_bankName.Text(), shape->_bankFlags};
}

Ref<LODShapeWithShadow> ShapeBank::New(const char *name, int32_t flags)
{
  InternedString key;
  if (!BankName(name, key))
    return Ref<LODShapeWithShadow>();
  if (LLink<LODShapeWithShadow> *link = Lookup(ShapeBankKey{key.GetString().GetBlock(), key.Text(), flags}))
  {
    LODShapeWithShadow *shape = link->GetLink();
    _lodShapes.Remove(shape); // revived (nothing when it is in use)
    return Ref<LODShapeWithShadow>(shape);
  }
  Ref<LODShapeWithShadow> shape(new LODShapeWithShadow(key.Text(), (flags & FlagReversed) != 0));
  if (!shape->LoadFromFile(key.Text(), (flags & FlagReversed) != 0))
  {
    // The loader reported it; the caller sees a missing model. Deleted at once: not banked.
    return Ref<LODShapeWithShadow>();
  }
  shape->_remarks = flags;
  if (!(flags & FlagShadow))
    shape->MarkSpecial20();
  if (flags & FlagNoAnimation)
    shape->_animationKind = 0;
  shape->_bankName = key;
  shape->_bankFlags = flags;
  Insert(shape.GetRef(), KeyOf(shape.GetRef()));
  // Each loaded level (and its streamed geometry, when the load read it) goes on its list
  // as idle, with its size. Geometry still in the file stays there: reading it here would
  // undo the streaming.
  for (int32_t i = 0; i < shape->NLevels(); i++)
  {
    Ref<ShapeRef> ref(shape->LevelRef(i));
    if (!ref || !ref->IsLoaded())
      continue;
    ref->Lock();
    Shape *level = ref->GetLevel();
    bool streamed = level && level->_loadSource.NotNull() && level->HasData();
    if (streamed)
    {
      LockLevel(level);
      UnlockLevel(level);
    }
    ref->Unlock();
  }
  return shape;
}

LODShapeWithShadow *ShapeBank::Find(const char *name, int32_t flags)
{
  if (!name || !*name)
    return nullptr;
  InternedString key(name);
  LLink<LODShapeWithShadow> *link = Lookup(ShapeBankKey{key.GetString().GetBlock(), key.Text(), flags});
  return link ? link->GetLink() : nullptr;
}

bool ShapeBank::Preload(int32_t priority, const char *name, int32_t flags, Ref<LODShapeWithShadow> &out)
{
  out.Free();
  InternedString key;
  if (!BankName(name, key))
    return true; // nothing to wait for: there is no such model
  if (LLink<LODShapeWithShadow> *link = Lookup(ShapeBankKey{key.GetString().GetBlock(), key.Text(), flags}))
  {
    out = link->GetLink();
    return true;
  }
  if (!LODShape::Preload(priority, key.Text()))
    return false;
  out = New(key.Text(), flags);
  return true;
}

void ShapeBank::AddShape(LODShapeWithShadow *shape)
{
  if (!shape || shape->GetName().IsEmpty())
    return;
  shape->_bankName.Assign(shape->GetName());
  shape->_bankFlags = shape->_remarks;
  Insert(shape, KeyOf(shape));
}

bool ShapeBank::Remove(const RefString &name, int32_t flags)
{
  if (name.IsEmpty())
    return false;
  InternedString key(name.Text());
  ShapeBankKey wanted{key.GetString().GetBlock(), key.Text(), flags};
  LLink<LODShapeWithShadow> *link = Lookup(wanted);
  if (!link)
    return false;
  Bucket &bucket = _buckets[int32_t(StringHash(wanted._text, _bucketCount))];
  LODShapeWithShadow *shape = link->GetLink();
  shape->_bankName.Release();
  bucket.Delete(int32_t(link - bucket.Data()));
  _count--;
  // An idle shape nobody can revive any more goes now.
  if (FrameAgedList::IsListed(shape))
  {
    _lodShapes.Remove(shape);
    delete shape;
  }
  return true;
}

int32_t ShapeBank::DropDeadLinks(Bucket &bucket)
{
  int32_t dropped = 0;
  for (int32_t i = 0; i < bucket.Size();)
  {
    if (bucket[i].GetLink())
    {
      i++;
      continue;
    }
    // Its shape was destroyed: the entry goes the first time a walk passes it.
    LogLine("%s", "Null shape in the hash table");
    bucket.Delete(i);
    dropped++;
  }
  return dropped;
}

LLink<LODShapeWithShadow> *ShapeBank::Lookup(const ShapeBankKey &key)
{
  if (_count <= 0 || _buckets.Size() == 0)
    return nullptr;
  Bucket &bucket = _buckets[int32_t(StringHash(key._text, _bucketCount))];
  for (int32_t i = 0; i < bucket.Size();)
  {
    LODShapeWithShadow *shape = bucket[i].GetLink();
    if (!shape)
    {
      LogLine("%s", "Null shape in the hash table");
      bucket.Delete(i);
      _count--;
      continue;
    }
    if (KeyOf(shape) == key)
      return &bucket[i];
    i++;
  }
  return nullptr;
}

void ShapeBank::AppendToBucket(Bucket &bucket, LODShapeWithShadow *shape)
{
  if (bucket.Size() + 1 > bucket.MaxSize())
  {
    int32_t capacity = bucket.MaxSize() > 0 ? bucket.MaxSize() : 1;
    while (capacity < bucket.Size() + 1)
      capacity *= 2;
    bucket.Realloc(capacity);
  }
  bucket.Add(LLink<LODShapeWithShadow>(shape));
}

void ShapeBank::Insert(LODShapeWithShadow *shape, const ShapeBankKey &key)
{
  if (LLink<LODShapeWithShadow> *link = Lookup(key))
  {
    LODShapeWithShadow *old = link->GetLink();
    if (old != shape)
    {
      old->_bankName.Release(); // replaced: it leaves the bank
      *link = LLink<LODShapeWithShadow>(shape);
    }
    return;
  }
  if (int64_t(_bucketCount) * LinksPerBucket < int64_t(_count) + 1)
  {
    int64_t n = 2 * (int64_t(_bucketCount) + 1);
    while ((n - 1) * LinksPerBucket < int64_t(_count) + 1)
      n *= 2;
    Rebuild(int32_t(n - 1));
  }
  if (_buckets.Size() == 0)
    _buckets.Resize(_bucketCount);
  AppendToBucket(_buckets[int32_t(StringHash(key._text, _bucketCount))], shape);
  _count++;
}

void ShapeBank::Rebuild(int32_t buckets)
{
  if (_buckets.Size() > 0)
  {
    AutoArray<Bucket> table;
    table.Resize(buckets);
    for (Bucket &bucket : _buckets)
    {
      _count -= DropDeadLinks(bucket);
      for (LLink<LODShapeWithShadow> &link : bucket)
        AppendToBucket(table[int32_t(StringHash(link.GetLink()->_bankName.Text(), buckets))], link.GetLink());
    }
    _buckets = std::move(table);
  }
  _bucketCount = buckets;
}

void ShapeBank::Shrink()
{
  int32_t x = _count / LinksPerBucket + 1;
  int32_t p = 1;
  while (p < x)
    p *= 2;
  int32_t target = p - 1 > DefaultBucketCount ? p - 1 : DefaultBucketCount;
  if (target < _bucketCount)
    Rebuild(target);
}

void ShapeBank::ClearTable()
{
  for (Bucket &bucket : _buckets)
    for (LLink<LODShapeWithShadow> &link : bucket)
      if (LODShapeWithShadow *shape = link.GetLink())
        shape->_bankName.Release();
  _buckets.Clear();
  _count = 0;
  _bucketCount = DefaultBucketCount;
}

// --- Level geometry ---

void ShapeBank::LockLevel(Shape *level)
{
  if (!level || level->_loadSource.IsNull() || ShapeBankFile::EngineKeepsGeometry())
    return;
  if (level->_loadSourceUses++ > 0)
    return;
  if (FrameAgedList::IsListed(level))
    _geometries.Remove(level);
  else
    level->LoadFromSource();
}

void ShapeBank::UnlockLevel(Shape *level)
{
  if (!level || level->_loadSource.IsNull() || ShapeBankFile::EngineKeepsGeometry())
    return;
  if (level->_loadSourceUses <= 0)
  {
    LogLine("%s", "Level geometry unlocked without a use");
    return;
  }
  if (--level->_loadSourceUses > 0)
    return;
  _geometries.Add(level, ShapeBankFile::GeometrySize(*level));
}

void ShapeBank::DropLevelGeometry(Shape *level)
{
  if (!level || !FrameAgedList::IsListed(level))
    return;
  _geometries.Remove(level);
  if (level->CanReleaseGeometry())
    level->ReleaseGeometry();
}

void ShapeBank::RemoveLevelGeometry(Shape *level)
{
  if (level && FrameAgedList::IsListed(level))
    _geometries.Remove(level);
}

uint32_t ShapeBank::GeometriesReleaseOne()
{
  Shape *level = static_cast<Shape *>(_geometries.Oldest());
  if (!level)
    return 0;
  int32_t size = level->GetStoredSize();
  _geometries.Remove(level);
  if (level->CanReleaseGeometry())
    level->ReleaseGeometry();
  return ShapeBankFile::Released(size);
}

// --- Managed level references ---

bool ShapeBank::UseLevelRef(ShapeRefManaged *ref)
{
  if (!ref)
    return false;
  if (FrameAgedList::IsListed(ref))
  {
    _shapeLevels.Remove(ref);
    return true;
  }
  if (!ref->IsLoaded())
    ref->Load();
  return ref->IsLoaded();
}

void ShapeBank::AddLevelRef(ShapeRefManaged *ref)
{
  if (!ref || FrameAgedList::IsListed(ref))
    return;
  int32_t size = ref->GetMemoryUsed();
  _shapeLevels.Add(ref, size > 0 ? size : 0);
}

void ShapeBank::RemoveLevelRef(ShapeRefManaged *ref)
{
  if (ref && FrameAgedList::IsListed(ref))
    _shapeLevels.Remove(ref);
}

uint32_t ShapeBank::LevelsReleaseOne()
{
  while (ShapeRefManaged *ref = static_cast<ShapeRefManaged *>(_shapeLevels.Oldest()))
  {
    int32_t size = ref->GetStoredSize();
    Shape *level = ref->GetLevel();
    _shapeLevels.Remove(ref);
    // A reference without a level has nothing to give; it must not stop the group from
    // releasing the ones behind it.
    if (!level)
      continue;
    RemoveLevelGeometry(level);
    ref->Unload();
    return ShapeBankFile::Released(size);
  }
  return 0;
}

// --- Idle models ---

void ShapeBank::AddIdleShape(LODShapeWithShadow *shape)
{
  if (!shape || FrameAgedList::IsListed(shape))
    return;
  int64_t size = shape->CachedMemorySize();
  _lodShapes.Add(shape, size > INT32_MAX ? INT32_MAX : int32_t(size));
}

uint32_t ShapeBank::ShapesReleaseOne()
{
  while (LODShapeWithShadow *shape = static_cast<LODShapeWithShadow *>(static_cast<LODShape *>(_lodShapes.Oldest())))
  {
    int32_t size = shape->GetStoredSize();
    _lodShapes.Remove(shape);
    // Taken again through Find meanwhile: it comes back at its last release.
    if (shape->RefCounter() > 0)
      continue;
    delete shape;
    return ShapeBankFile::Released(size);
  }
  return 0;
}

// --- Whole bank ---

void ShapeBank::ClearCache()
{
  static_cast<MHInstanceGeom *>(this)->ReleaseAll();
  static_cast<MHInstanceShape *>(this)->ReleaseAll();
  static_cast<MHInstanceLODShape *>(this)->ReleaseAll();
}

void ShapeBank::RefreshShapes()
{
  Shrink();
  ForEachShape([](LLink<LODShapeWithShadow> &link) {
    GlobalAlive();
    RefreshCurrentProgress();
    link.GetLink()->UpdateVertexBufferKind();
    return false;
  });
}

void ShapeBank::ShutDown()
{
  ClearTable();
  ClearCache();
}

int64_t ShapeBank::MemoryStatistics(int64_t sums[14])
{
  for (int32_t i = 0; i < 14; i++)
    sums[i] = 0;
  int64_t streamed = 0;
  ForEachShape([&](LLink<LODShapeWithShadow> &link) {
    LODShapeWithShadow *shape = link.GetLink();
    (void)shape->GetMemoryUsage();
    streamed += shape->MemoryByLevelKind(sums);
    return false;
  });
  return streamed;
}

ShapeBank &GShapeBank()
{
  // Never destroyed: shapes released during exit still find their bank.
  static NoDestroy<ShapeBank> bank;
  // The animation code reads pivots and capsule models through the bank's loader.
  static const bool viewsRegistered = (RegisterShapeModelViews(), true);
  (void)viewsRegistered;
  return bank._value;
}

void ShapeBankCleanUnused() { static_cast<MHInstanceLODShape &>(GShapeBank()).ReleaseAll(); }

void ReleaseCoreShapes() { GShapeBank().ShutDown(); }

// --- Model and level operations the bank relies on ---

int64_t LODShapeWithShadow::CachedMemorySize() const
{
  int64_t bytes = int64_t(sizeof(LODShapeWithShadow));
  for (int32_t i = 0; i < NLevels(); i++)
  {
    ShapeRef *ref = LevelRef(i);
    // Managed levels are counted by the ShapeLevels group.
    if (ref && !ref->GetManaged() && ref->GetLevel())
      bytes += ref->GetLevel()->MemoryUsed(true);
  }
  // A component list shared by several roles is counted once.
  const ConvexComponents *counted[6] = {};
  int32_t n = 0;
  for (const Ref<ConvexComponents> *list : {&_geomComponents, &_viewComponents, &_fireComponents,
                                             &_viewPilotComponents, &_viewGunnerComponents, &_viewCargoComponents})
  {
    const ConvexComponents *components = list->GetRef();
    bool seen = !components;
    for (int32_t k = 0; k < n && !seen; k++)
      seen = counted[k] == components;
    if (seen)
      continue;
    counted[n++] = components;
    bytes += components->MemoryUsed();
  }
  return bytes;
}

void LODShapeWithShadow::UpdateVertexBufferKind()
{
  _vertexBufferKind = _animationKind == 1 ? 1 : _animationKind == 2 ? 5 : 3;
}

int64_t LODShape::MemoryByLevelKind(int64_t sums[14]) const
{
  int64_t streamed = 0;
  const int32_t kinds[][2] = {{_memoryLevel, 0},
                              {_geometryLevel, 1},
                              {_fireGeometryLevel, 2},
                              {_viewGeometryLevel, 3},
                              {_viewPilotGeometryLevel, 4},
                              {_viewGunnerGeometryLevel, 5},
                              {_viewCargoGeometryLevel, 7},
                              {_landContactLevel, 8},
                              {_roadwayLevel, 9},
                              {_pathsLevel, 10},
                              {_hitpointsLevel, 11}};
  for (int32_t i = 0; i < NLevels(); i++)
  {
    ShapeRef *ref = LevelRef(i);
    Shape *level = ref ? ref->GetLevel() : nullptr;
    if (!level)
      continue;
    int64_t bytes = level->MemoryUsed(true);
    if (level->_loadSource.NotNull())
    {
      streamed += bytes;
      continue;
    }
    int32_t kind = i < _nGraphical ? 12 : -1;
    for (const auto &entry : kinds)
      if (entry[0] == i && kind < 0)
        kind = entry[1];
    if (kind >= 0)
      sums[kind] += bytes;
    sums[13] += bytes;
  }
  return streamed;
}

bool Shape::IsGeometryReady() const
{
  return _loadSource.IsNull() || ShapeBankFile::EngineKeepsGeometry() || _loadSourceUses > 0;
}

bool Shape::KeepsUserClipFlags() const
{
  return _nVertex == 0 || (_andHints & 0x80000) || ((_special & 2) && (_andHints & 0xf00) != 0x100);
}

void Shape::UpdateTextureUsage()
{
  for (int32_t i = 0; i < NSections(); i++)
  {
    const ShapeSection &section = GetSection(i);
    TexMaterial *material = section.GetMaterial();
    if (!material)
      continue;
    int32_t usage = 0;
    switch (material->GetPixelShaderID())
    {
    case 3: case 58: case 60: case 61: case 107: case 108: case 114: case 115: case 116: case 117: case 120:
      usage = 100;
      break;
    case 59:
      usage = 200;
      break;
    default:
      continue;
    }
    if (section._texture)
      section._texture->SetUsageType(usage);
    for (int32_t s = 0; s < material->NStages(); s++)
      if (Texture *texture = material->GetStageTexture(s))
        texture->SetUsageType(usage);
  }
}
