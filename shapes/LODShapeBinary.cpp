// The binarized model file ("ODOL"): header, level table, shape-wide block, animations,
// level offsets with the flags that decide which levels are resident, and the level
// records in save order. One routine reads and writes it; everything read is bounded so
// that a damaged file fails its load instead of reading outside memory.
#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"
#include "core/UnixPath.h"
#include "files/LSError.h"
#include "files/QFBankPointer.h"
#include "files/QIFStreamB.h"
#include "files/QIStream.h"
#include "files/QOFStream.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"
#include "shapes/LODShape.h"
#include "shapes/LODShapeAnimations.h"
#include "shapes/ModelArrays.h"
#include "shapes/ShapeBank.h"
#include "shapes/ShapeRef.h"
#include "shapes/ShapeRefLoadable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace LODShapeBinary
{
constexpr int32_t Magic = 0x4C4F444F; // "ODOL"
constexpr int32_t MinVersion = 28;
constexpr int32_t MaxVersion = 48;
constexpr float LargestFloat = 3.4028235e38f;

bool Near(float r, float nominal) { return std::fabs(r - nominal) < nominal * 0.001f; }

bool LoadOk(SerializeBinStream &f)
{
  const QIStream *in = f.GetLoadStream();
  return f.GetError() == 0 && in && !in->Fail() && !in->Eof();
}

void TransferVector(SerializeBinStream &f, Vector3P &v)
{
  f.Transfer(v.x);
  f.Transfer(v.y);
  f.Transfer(v.z);
}

void TransferMatrix(SerializeBinStream &f, Matrix3P &m)
{
  for (int32_t i = 0; i < 9; i++)
  {
    float value = m.Get(i % 3, i / 3);
    f.Transfer(value);
    m.Set(i % 3, i / 3, value);
  }
}

template <class T> void TransferByte(SerializeBinStream &f, T &value)
{
  uint8_t byte = uint8_t(value);
  f.TransferBinary(&byte, 1);
  value = T(byte);
}

void TransferBool(SerializeBinStream &f, bool &value)
{
  uint8_t byte = value ? 1 : 0;
  f.TransferBinary(&byte, 1);
  value = byte != 0;
}

void TransferReservedFloats(SerializeBinStream &f, int32_t n)
{
  for (int32_t i = 0; i < n; i++)
  {
    float zero = 0;
    f.Transfer(zero);
  }
}

// The shadow offset a shape gets without one: by the size of its box.
float DefaultShadowOffset(const LODShape &shape)
{
  float size = (shape._minMax[1] - shape._minMax[0]).Size();
  if (size < 2.5f)
    return 0.02f;
  if (size > 10)
    return 0.1f;
  return 0.02f + (size - 2.5f) * (0.1f - 0.02f) / (10 - 2.5f);
}

// The shape-wide block.
bool SerializeShapeProperties(LODShape &shape, SerializeBinStream &f)
{
  bool saving = f.IsSaving();
  int32_t version = saving ? MaxVersion : f.GetVersion();
  f.Transfer(shape._special);
  f.Transfer(shape._boundingSphere);
  f.Transfer(shape._geometrySphere);
  f.Transfer(shape._remarks);
  f.Transfer(shape._andHints);
  f.Transfer(shape._orHints);
  TransferVector(f, shape._aimingCenter);
  f.Transfer(shape._color);
  f.Transfer(shape._colorTop);
  f.Transfer(shape._viewDensity);
  TransferVector(f, shape._minMax[0]);
  TransferVector(f, shape._minMax[1]);
  TransferVector(f, shape._boundingCenter);
  if (!saving)
    shape._boundingCenterOriginal = shape._boundingCenter;
  TransferVector(f, shape._geometryCenter);
  TransferVector(f, shape._centerOfMass);
  TransferMatrix(f, shape._invInertia);
  TransferBool(f, shape._autoCenter);
  TransferBool(f, shape._lockAutoCenter);
  TransferBool(f, shape._canOcclude);
  TransferBool(f, shape._canBeOccluded);
  if (version >= 42)
    TransferReservedFloats(f, 4);
  if (version >= 43)
    TransferReservedFloats(f, 2);
  if (version >= 33)
    TransferBool(f, shape._forceNotAlpha);
  if (version >= 37)
  {
    f.Transfer(shape._sbSource);
    TransferBool(f, shape._preferShadowVolume);
  }
  if (saving)
  {
    float offset = LargestFloat;
    Shape *geometry = shape._geometryLevel >= 0 ? shape.Level(shape._geometryLevel) : nullptr;
    const char *value = geometry ? geometry->PropertyValue("shadowoffset") : "";
    if (value && *value)
      offset = float(strtod(value, nullptr));
    f.Transfer(offset);
  }
  else if (version >= 48)
    f.Transfer(shape._shadowOffset);
  else
    shape._shadowOffset = LargestFloat;
  bool software = shape._animationKind == 1;
  TransferBool(f, software);
  RefString skeletonName = shape._skeletonSource ? shape._skeletonSource->GetName() : RefString();
  f.Transfer(skeletonName);
  if (!saving)
  {
    shape._animationKind = 0;
    if (software)
    {
      if (shape._orHints & 0x800)
        ReportLine("SW keep height animation used for %s", shape.GetName().Text());
      shape._animationKind = 1;
    }
    shape._skeletonSource = nullptr;
  }
  if (!skeletonName.IsEmpty())
  {
    if (saving)
      shape._skeletonSource->SerializeBin(f);
    else
    {
      SkeletonSource *source = GSkeletonSourceBank().NewFromStream(InternedString(skeletonName.Text()), f);
      if (!source)
        return false;
      shape._skeletonSource = source;
      shape._animationKind = 2;
    }
  }
  TransferByte(f, shape._mapType);
  f.TransferArray(shape._vertexMasses, true);
  f.Transfer(shape._mass);
  f.Transfer(shape._invMass);
  f.Transfer(shape._armor);
  f.Transfer(shape._invArmor);
  if (!saving)
  {
    shape._logArmor = shape._armor > 1e-10f ? std::log(shape._armor) : 25;
    bool zero = true;
    for (int32_t i = 0; i < 9; i++)
      zero = zero && shape._invInertia[i] == 0;
    if (shape._mass <= 0 || zero)
      shape._inertia = M3Identity;
    else
    {
      Matrix3P scaled = shape._invInertia;
      scaled *= shape._mass;
      if (!shape._inertia.SetInvertGeneral(scaled))
        shape._inertia = M3Identity;
      else
        shape._inertia *= shape._mass;
    }
  }
  int8_t *indices[] = {&shape._memoryLevel,           &shape._geometryLevel,          &shape._fireGeometryLevel,
                       &shape._viewGeometryLevel,     &shape._viewPilotGeometryLevel, &shape._viewGunnerGeometryLevel,
                       nullptr,                       &shape._viewCargoGeometryLevel, &shape._landContactLevel,
                       &shape._roadwayLevel,          &shape._pathsLevel,             &shape._hitpointsLevel};
  for (int8_t *index : indices)
  {
    uint8_t byte = index ? uint8_t(*index) : 255;
    f.TransferBinary(&byte, 1);
    if (index)
      *index = int8_t(byte);
  }
  int32_t shadowLevel = shape._shadowLevel;
  f.Transfer(shadowLevel);
  if (!saving)
    shape._shadowLevel = int8_t(std::clamp<int32_t>(shadowLevel, 0, shape._levelCount));
  if (version >= 38)
    TransferBool(f, shape._throughLighting);
  RefString className = shape.GetClassName();
  f.Transfer(className);
  f.Transfer(shape._damage);
  TransferBool(f, shape._frequent);
  if (!saving)
    shape.SetClassName(className);
  if (version >= 31)
  {
    int32_t reserved = 0;
    f.Transfer(reserved);
    if (!saving)
    {
      if (reserved < 0 || !f.CheckRemaining(uint64_t(reserved)))
        return false;
      for (int32_t i = 0; i < reserved; i++)
        f.LoadString();
    }
  }
  return saving || LoadOk(f);
}

// Levels always resident and written first.
bool IsPermanentSpecialLevel(float r)
{
  static const float nominal[] = {1e13f, 1e15f, 2e15f, 3e15f, 4e15f, 5e15f, 6e15f,
                                  7e15f, 1.3e16f, 1.5e16f, 8e15f, 1.7e16f, 2.1e16f};
  if (r <= 900)
    return false;
  for (float n : nominal)
    if (Near(r, n))
      return true;
  return false;
}

// Special levels whose point tables are kept when they are not the identity.
bool IsPointIndexedSpecialLevel(float r)
{
  static const float nominal[] = {1e13f, 4e15f, 6e15f, 7e15f, 1.3e16f, 1.5e16f, 8e15f};
  if (r <= 900)
    return false;
  for (float n : nominal)
    if (Near(r, n))
      return true;
  return false;
}

// The shadow level check after reading or writing.
void CheckShadowLevel(LODShape &shape)
{
  int32_t count = shape._levelCount;
  if (shape._shadowLevel < count)
  {
    int32_t level = shape._shadowLevel;
    if (shape.Resolution(level) >= 900)
      shape._shadowLevel = int8_t(count);
    else if (shape.LevelRef(level) && shape.LevelRef(level)->NFaces() > 999)
    {
      int32_t k = level + 1;
      for (; k < count; k++)
      {
        if (shape.Resolution(k) >= 900)
        {
          k--;
          break;
        }
        if (shape.LevelRef(k) && shape.LevelRef(k)->NFaces() <= 999)
          break;
      }
      if (k < count)
        shape._shadowLevel = int8_t(k);
    }
  }
  if (shape._shadowLevel < count)
  {
    int32_t level = shape._shadowLevel;
    int32_t faces = shape.LevelRef(level) ? shape.LevelRef(level)->NFaces() : 0;
    if (faces > 1999)
    {
      ReportLine("Too detailed shadow lod in %s (%d:%f : %d) - shadows disabled", shape.GetName().Text(), level,
                 double(shape.Resolution(level)), faces);
      shape._shadowLevel = int8_t(count);
    }
  }
}

// The point tables of a resident level: kept only for point-indexed levels whose table is
// not the identity.
void CheckIdentityPointIndex(Shape &level, bool required)
{
  if (level._pointToVertex.Size() == 0)
    return;
  if (required)
  {
    bool identity = level._pointToVertex[0] == 0;
    for (int32_t i = 1; identity && i < level._pointToVertex.Size(); i++)
      identity = level._pointToVertex[i] == i;
    if (!identity)
      return;
  }
  level._pointToVertex.Clear();
  level._vertexToPoint.Clear();
}
} // namespace LODShapeBinary

bool SerializeShapeBinary(LODShape &shape, SerializeBinStream &f)
{
  using namespace LODShapeBinary;
  bool saving = f.IsSaving();
  // Every level is written from memory: levels the bank manages are made resident first.
  if (saving)
    for (int32_t k = 0; k < shape._levelCount; k++)
      if (ShapeRef *ref = shape.LevelRef(k); ref && (ref->GetManaged() || (ref->GetLevel() && ref->GetLevel()->_loadSource)))
        shape.MakeLevelResident(k, false);
  if (!f.CheckMagicRange(Magic, Magic))
  {
    f.SetError(1);
    return false;
  }
  if (!f.CheckMagicRange(MinVersion, MaxVersion))
  {
    f.SetError(3);
    return false;
  }
  int32_t version = f.GetVersion();
  if (version >= 44 || saving)
    f.SetUseLZO(true);
  int32_t n = shape._levelCount;
  f.Transfer(n);
  if (!saving)
  {
    if (!LoadOk(f) || n < 1 || n > LODShape::MaxLevels)
    {
      f.SetError(LSUnsupportedFormat);
      return false;
    }
    shape._levelCount = uint8_t(n);
    shape._levelsManaged = true;
  }
  for (int32_t i = 0; i < n; i++)
    f.Transfer(shape._resolutions[i]);
  if (!SerializeShapeProperties(shape, f))
  {
    f.SetError(LSUnsupportedFormat);
    return false;
  }
  if (!saving)
    shape.FindSpecialLevels();
  if (version >= 30)
  {
    bool hasAnimations = shape._animations != nullptr;
    TransferBool(f, hasAnimations);
    if (!saving && hasAnimations)
    {
      shape.DropAnimationsHandler();
      delete shape._animations;
      shape._animations = new AnimationHolder();
    }
    if (hasAnimations)
    {
      // A read is bounded by the model's levels and its skeleton's bones.
      AnimationHolderLimits limits;
      limits._levels = n;
      limits._bones = shape._skeletonSource ? shape._skeletonSource->NBones() : 0;
      bool ok = shape._animations->SerializeBin(f, limits);
      for (int32_t i = 0; ok && i < n; i++)
        ok = shape._animations->SerializeLevelBin(f, i);
      if (!ok)
      {
        f.SetError(LSUnsupportedFormat);
        return false;
      }
    }
  }
  // Save order: the permanent special levels first, then the rest, each by resolution
  // from the largest down.
  int32_t order[LODShape::MaxLevels];
  for (int32_t i = 0; i < n; i++)
    order[i] = i;
  uint32_t starts[LODShape::MaxLevels] = {}, ends[LODShape::MaxLevels] = {};
  uint8_t resident[LODShape::MaxLevels] = {};
  if (saving)
  {
    std::stable_sort(order, order + n, [&](int32_t a, int32_t b) {
      bool pa = IsPermanentSpecialLevel(shape.Resolution(a)), pb = IsPermanentSpecialLevel(shape.Resolution(b));
      if (pa != pb)
        return pa;
      return shape.Resolution(a) > shape.Resolution(b);
    });
    uint32_t startAt[LODShape::MaxLevels], endAt[LODShape::MaxLevels];
    for (int32_t i = 0; i < n; i++)
      startAt[i] = f.ReserveInt();
    for (int32_t i = 0; i < n; i++)
      endAt[i] = f.ReserveInt();
    for (int32_t k = 0; k < n; k++)
    {
      Shape *level = shape.Level(k);
      resident[k] = IsPermanentSpecialLevel(shape.Resolution(k)) ||
                    (k + 1 == shape._nGraphical && (shape._nGraphical > 1 || (level && level->NFaces() < 100)));
    }
    f.TransferBinary(resident, uint32_t(n));
    for (int32_t k = 0; k < n; k++)
      if (!resident[k])
      {
        Shape *level = shape.Level(k);
        if (!level)
        {
          LogLine("Level %d of %s is not loaded and cannot be saved", int(k), shape.GetName().Text());
          f.SetError(LSUnsupportedFormat);
          return false;
        }
        f.SaveInt(level->NFaces());
        f.SaveInt(int32_t(level->_color));
        f.SaveInt(level->Special());
        f.SaveInt(int32_t(level->GetOrHints()));
        uint8_t bones = level->_subSkeletonToSkeleton.Size() > 0 ? 1 : 0;
        f.TransferBinary(&bones, 1);
      }
    for (int32_t i = 0; i < n; i++)
    {
      int32_t k = order[i];
      Shape *level = shape.Level(k);
      int64_t vs, ve, fs, fe;
      starts[k] = f.TellP();
      if (!level || !level->SerializeBinary(f, true, vs, ve, fs, fe, &shape))
      {
        f.SetError(LSUnsupportedFormat);
        return false;
      }
      ends[k] = f.TellP();
    }
    for (int32_t k = 0; k < n; k++)
    {
      f.PatchInt(startAt[k], int32_t(starts[k]));
      f.PatchInt(endAt[k], int32_t(ends[k]));
    }
    CheckShadowLevel(shape);
    return f.GetError() == 0;
  }
  int64_t size = f.GetLoadStream()->GetDataSize();
  for (int32_t i = 0; i < n; i++)
    f.Transfer(starts[i]);
  for (int32_t i = 0; i < n; i++)
    f.Transfer(ends[i]);
  f.TransferBinary(resident, uint32_t(n));
  if (!LoadOk(f))
  {
    f.SetError(LSUnsupportedFormat);
    return false;
  }
  for (int32_t i = 0; i < n; i++)
    if (starts[i] > ends[i] || int64_t(ends[i]) > size)
    {
      LogLine("Level %d of %s lies outside the file", int(i), shape.GetName().Text());
      f.SetError(LSUnsupportedFormat);
      return false;
    }
  // Levels that stay on disk: a reference over the level's part of the file, with the
  // summary read here.
  for (int32_t k = 0; k < n; k++)
    if (!resident[k])
    {
      Ref<QFBankPointer> part = GetFilePointer(shape.GetName().Text(), starts[k], ends[k] - starts[k]);
      Ref<ShapeRefLoadable> ref(new ShapeRefLoadable(part.GetRef(), &shape, k, f, version, f.GetUseLZO(),
                                                     shape._skeletonSource.NotNull()));
      if (!ref->SummaryRead())
      {
        f.SetError(LSUnsupportedFormat);
        return false;
      }
      shape.SetLevelRef(k, ref.GetRef());
    }
  std::stable_sort(order, order + n, [&](int32_t a, int32_t b) { return starts[a] < starts[b]; });
  for (int32_t i = 0; i < n; i++)
  {
    int32_t k = order[i];
    if (!resident[k])
      continue;
    f.SeekG(starts[k]);
    Ref<Shape> level(new Shape());
    int64_t vs, ve, fs, fe;
    if (!level->SerializeBinary(f, true, vs, ve, fs, fe, &shape) || f.TellG() != int64_t(ends[k]))
    {
      f.SetError(LSUnsupportedFormat);
      return false;
    }
    CheckIdentityPointIndex(*level, IsPointIndexedSpecialLevel(shape.Resolution(k)));
    shape.SetPermanentLevel(k, level.GetRef());
  }
  f.SeekG(ends[order[n - 1]]);
  CheckShadowLevel(shape);
  return true;
}

void LODShape::EnterFailureState()
{
  ClearLevels();
  Clear();
  Ref<Shape> empty(new Shape());
  SetPermanentLevel(0, empty.GetRef());
  _resolutions[0] = 0;
  _levelCount = 1;
  FindSpecialLevels();
}

void LODShape::UpdateVisualShadowFlag()
{
  _visualShadow = false;
  if ((_special & 2) || _shadowLevel >= _nGraphical)
    return;
  if (_shadowVolumeLevel == -1)
  {
    _visualShadow = true;
    return;
  }
  if (_geometryLevel >= 0)
  {
    static const InternedString shadowName("shadow");
    const char *value = PropertyValueInterned(shadowName);
    _visualShadow = value && strcmp(value, "hybrid") == 0;
  }
}

void LODShape::ScanLevels()
{
  if (!_levelsManaged)
  {
    int32_t kept = 0;
    for (int32_t i = 0; i < _levelCount; i++)
    {
      Shape *level = Level(i);
      float r = _resolutions[i];
      const char *notl = level ? level->PropertyValue("notl") : nullptr;
      bool drop = !level || (i > 0 && (level->GetOrHints() & 0x3000) && level->NVertex() > 0) ||
                  (notl && strtol(notl, nullptr, 10) > 0) || (r >= 20000 && r < 20999);
      if (drop)
      {
        _lods[i] = nullptr;
        continue;
      }
      if (kept != i)
      {
        _lods[kept] = _lods[i];
        _lods[i] = nullptr;
        _resolutions[kept] = r;
      }
      kept++;
    }
    _levelCount = uint8_t(kept);
    FindSpecialLevels();
    int32_t candidate = 0;
    if (_levelCount > 0 && _resolutions[0] < 900)
    {
      int32_t k = 0;
      while (k < _levelCount && _resolutions[k] < 900 && LevelRef(k) && LevelRef(k)->NFaces() > 1023)
        k++;
      candidate = k >= _levelCount || _resolutions[k] >= 900 ? k - 1 : k;
    }
    _shadowLevel = int8_t(candidate);
    for (int32_t i = candidate; i < _levelCount && _resolutions[i] <= 900; i++)
    {
      Shape *level = Level(i);
      const char *value = level ? level->PropertyValue("lodnoshadow") : nullptr;
      if (value && strtol(value, nullptr, 10) > 0)
        _shadowLevel = int8_t(i + 1 < _levelCount && _resolutions[i + 1] <= 900 ? i + 1 : _levelCount);
    }
    if (_shadowLevel < _levelCount && LevelRef(_shadowLevel) && LevelRef(_shadowLevel)->NFaces() > 1999)
    {
      ReportLine("Too detailed shadow lod in %s (%d:%f : %d) - shadows disabled", _name.Text(), int(_shadowLevel),
                 double(_resolutions[_shadowLevel]), LevelRef(_shadowLevel)->NFaces());
      _shadowLevel = int8_t(_levelCount);
    }
  }
  UpdateSpecialLevels();
}

bool LODShape::LoadBinarized(QIStream &in)
{
  SerializeBinStream f(&in);
  bool ok = SerializeShapeBinary(*this, f);
  int32_t error = f.GetError();
  if (error == 1)
    return false;
  if (!ok || error != 0)
  {
    char text[1200];
    if (error == 3)
      snprintf(text, sizeof(text), "Bad version %d in p3d file '%s'", int(f.GetVersion()), _name.Text());
    else
      snprintf(text, sizeof(text), "Bad file format in p3d file '%s'.", _name.Text());
    ReportBadModel(text);
    EnterFailureState();
    return true;
  }
  UpdateVisualShadowFlag();
  ScanLevels();
  // The components and the aiming centre are built from the special levels: a level the
  // file keeps on disk is read, with its geometry, for the time it takes.
  const int32_t used[] = {_geometryLevel,          _fireGeometryLevel,      _viewGeometryLevel,
                          _viewPilotGeometryLevel, _viewGunnerGeometryLevel, _viewCargoGeometryLevel,
                          _roadwayLevel,           _memoryLevel};
  Ref<ShapeRef> held[sizeof(used) / sizeof(used[0])];
  for (size_t i = 0; i < sizeof(used) / sizeof(used[0]); i++)
    if (ShapeRef *ref = LevelRef(used[i]); ref && ref->GetManaged())
    {
      held[i] = ref;
      ref->Lock();
      GShapeBank().LockLevel(ref->GetLevel());
    }
  InitConvexComponents();
  for (Ref<ShapeRef> &ref : held)
    if (ref)
    {
      GShapeBank().UnlockLevel(ref->GetLevel());
      ref->Unlock();
    }
  float x = 1 - 1.5f * float(_color >> 24) / 255;
  _viewDensity = x >= 0.99f ? 0 : x > 0.01f ? 4 * std::log(x) : -100;
  Shape *geometry = _geometryLevel >= 0 ? Level(_geometryLevel) : nullptr;
  if (f.GetVersion() < 37 && geometry && strcmp(geometry->PropertyValue("shadow"), "hybrid") == 0)
    _preferShadowVolume = false;
  if (f.GetVersion() < 48 && geometry)
  {
    const char *value = geometry->PropertyValue("shadowoffset");
    if (value && *value)
      _shadowOffset = float(strtod(value, nullptr));
  }
  if (_shadowOffset == LODShapeBinary::LargestFloat)
    _shadowOffset = LODShapeBinary::DefaultShadowOffset(*this);
  int32_t count = 0;
  _shadowVolumeLevel = int8_t(FindLevelsInRange(10000, 10999, count));
  _shadowVolumeCount = int8_t(count);
  _shadowBufferLevel = int8_t(FindLevelsInRange(11000, 11999, count));
  _shadowBufferCount = int8_t(count);
  for (int32_t i = 0; i < _levelCount; i++)
    if (LevelRef(i) && LevelRef(i)->IsLoaded())
      OnLevelLoaded(i);
  return true;
}

void LODShape::ReportBadFileFormat()
{
  char text[1200];
  snprintf(text, sizeof(text), "Bad file format in p3d file '%s'.", _name.Text());
  ReportBadModel(text);
}

void LODShape::MakeLevelResident(int32_t index, bool keepAsIs)
{
  Ref<ShapeRef> ref(LevelRef(index));
  if (!ref)
    return;
  ShapeRefManaged *managed = ref->GetManaged();
  Ref<Shape> level(ref->GetLevel());
  if (managed)
  {
    ref->Lock();
    level = ref->GetLevel();
    ref->Unlock();
  }
  else if (keepAsIs)
    return;
  if (level && !keepAsIs)
  {
    level->LoadFromSource();
    level->CloseLoadSource();
    GShapeBank().RemoveLevelGeometry(level.GetRef());
  }
  if (managed)
  {
    GShapeBank().RemoveLevelRef(managed);
    SetPermanentLevel(index, level.GetRef());
  }
}

void LODShape::ReportBadModel(const char *text)
{
  // While the server starts a bad model is fatal; later it fails only this load.
  if (IsFrameReady())
    ReportLine("%s", text);
  else
    FatalErrorMessage("%s", text);
}

bool LODShape::SerializeBinarizedOut(QOStream &out)
{
  SerializeBinStream f(&out);
  return SerializeShapeBinary(*this, f);
}

bool LODShape::SaveBinarized(const char *name)
{
  QOFStream out;
  out.Open(name);
  bool ok = SerializeBinarizedOut(out);
  out.Close();
  return ok && !out.Fail();
}

bool LODShape::LoadFromFile(const char *name, bool reversed, int32_t boneLimit)
{
  size_t length = name ? strlen(name) : 0;
  if (length > 1023)
  {
    WarningMessage("Name '%s' too long.", name);
    return false;
  }
  char lower[1024];
  memcpy(lower, name ? name : "", length + 1);
  StrLwr(lower);
  QIFStreamB in;
  // Model names come from configs, missions and peers: one that could leave the content
  // folders is a missing model.
  if (IsSafeContentPath(lower))
    in.AutoOpen(lower);
  if (!IsSafeContentPath(lower) || in.Fail())
  {
    _name = RefString(lower);
    WarningMessageLevel(1, "Cannot open object %s", lower);
    return false;
  }
  return LoadFromStream(in, RefString(lower), reversed, boneLimit, nullptr);
}

bool LODShape::LoadFromStream(QIStream &in, const RefString &name, bool reversed, int32_t boneLimit,
                              SkeletonSource *skeleton)
{
  _name = name;
  Clear();
  int64_t start = in.TellG();
  if (LoadBinarized(in))
  {
    if (reversed)
    {
      Reverse();
      _remarks |= 1;
    }
    return true;
  }
  in.SeekG(start);
  return LoadEditableModel(in, reversed, boneLimit, skeleton);
}

void Shape::Reverse()
{
  ReverseVertices();
  Vector3P min = _min, max = _max;
  _min = Vector3P(-max.x, min.y, -max.z);
  _max = Vector3P(-min.x, max.y, -min.z);
  _bCenter.x = -_bCenter.x;
  _bCenter.z = -_bCenter.z;
  auto turn = [](Matrix4P &m) {
    Matrix3P o = m.Orientation();
    for (int32_t c = 0; c < 3; c++)
    {
      o.Set(0, c, -o.Get(0, c));
      o.Set(2, c, -o.Get(2, c));
    }
    Vector3P p = m.Position();
    m = Matrix4P(o, Vector3P(-p.x, p.y, -p.z));
  };
  for (const Ref<ProxyObject> &proxy : _proxies)
  {
    turn(proxy->_transform);
    turn(proxy->_invTransform);
  }
}

void LODShape::Reverse()
{
  _aimingCenter.x = -_aimingCenter.x;
  _aimingCenter.z = -_aimingCenter.z;
  // A level built already whose geometry stays in the file (one the load itself used) is
  // turned with its geometry held; the levels still on disk turn when they arrive.
  for (int32_t i = 0; i < _levelCount; i++)
  {
    Ref<Shape> level(Level(i));
    if (!level)
      continue;
    bool streamed = level->_loadSource.NotNull();
    if (streamed)
      GShapeBank().LockLevel(level.GetRef());
    if (level->HasData() || level->NVertex() == 0)
      level->Reverse();
    if (streamed)
      GShapeBank().UnlockLevel(level.GetRef());
  }
  Vector3P min = _minMax[0], max = _minMax[1];
  _minMax[0] = Vector3P(-max.x, min.y, -max.z);
  _minMax[1] = Vector3P(-min.x, max.y, -min.z);
  for (Vector3P *v : {&_boundingCenter, &_boundingCenterOriginal, &_geometryCenter, &_centerOfMass})
    v->x = -v->x, v->z = -v->z;
  for (Matrix3P *m : {&_invInertia, &_inertia})
  {
    m->Set(0, 1, -m->Get(0, 1));
    m->Set(1, 0, -m->Get(1, 0));
    m->Set(1, 2, -m->Get(1, 2));
    m->Set(2, 1, -m->Get(2, 1));
  }
  // The model's own animations turn with it: their centres and axes are model space.
  MirrorShapeAnimations(*this);
}
