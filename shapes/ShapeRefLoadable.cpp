#include "shapes/ShapeRefLoadable.h"

#include "core/AppFrameFunctions.h"
#include "files/QFBankPointer.h"
#include "files/QIFStreamB.h"
#include "files/SerializeBinStream.h"
#include "shapes/LODShape.h"

namespace ShapeRefLoadableFile
{

// The read-ahead priority of level data.
constexpr int32_t RequestPriority = 10;
// Files before this version have no proxy records to offer.
constexpr int32_t FirstVersionWithProxies = 17;
// Files before this version keep no bone-mapping byte in the summary.
constexpr int32_t FirstVersionWithBoneByte = 39;

} // namespace ShapeRefLoadableFile

ShapeRefLoadable::ShapeRefLoadable(QFBankPointer *levelPart, LODShape *shape, int32_t levelIndex,
                                   int32_t version, bool lzo)
    : _levelPart(levelPart), _version(version), _lzo(lzo), _shape(shape), _levelIndex(levelIndex)
{
}

ShapeRefLoadable::ShapeRefLoadable(QFBankPointer *levelPart, LODShape *shape, int32_t levelIndex,
                                   SerializeBinStream &f, int32_t version, bool lzo, bool hasSkeleton)
    : ShapeRefLoadable(levelPart, shape, levelIndex, version, lzo)
{
  f.Transfer(_summary._faceCount);
  f.Transfer(_summary._color);
  f.Transfer(_summary._special);
  f.Transfer(_summary._orHints);
  const QIStream *in = f.GetLoadStream();
  _summaryRead = f.GetError() == 0 && in && !in->Fail() && !in->Eof();
  if (version < ShapeRefLoadableFile::FirstVersionWithBoneByte)
  {
    _summary._hasBoneMapping = hasSkeleton;
    return;
  }
  // A byte missing at the end of the data reads as a mapping.
  uint8_t bones = 1;
  if (_summaryRead && f.CheckRemaining(1))
    f.TransferBinary(&bones, 1);
  else
    _summaryRead = false;
  _summary._hasBoneMapping = bones != 0;
}

Ref<ShapeRefLoadable> ShapeRefLoadable::FromLevel(QFBankPointer *levelPart, LODShape *shape,
                                                  int32_t levelIndex, Shape *level, int32_t version, bool lzo)
{
  Ref<ShapeRefLoadable> ref(new ShapeRefLoadable(levelPart, shape, levelIndex, version, lzo));
  if (level)
  {
    ref->SetLevel(level);
    ref->_summary._faceCount = level->NFaces();
    ref->_summary._color = int32_t(level->_color);
    ref->_summary._special = level->Special();
    ref->_summary._orHints = int32_t(level->GetOrHints());
    ref->_summary._hasBoneMapping = level->_subSkeletonToSkeleton.Size() > 0;
  }
  return ref;
}

ShapeRefLoadable::~ShapeRefLoadable() { _levelPart.Free(); }

bool ShapeRefLoadable::Request(bool loadNow)
{
  QIFStreamB in;
  in.OpenFromPointer(_levelPart.GetRef());
  // A part that cannot be opened has nothing to wait for: its load reports the file.
  if (!in.Fail() && !in.PreRead(nullptr, nullptr, ShapeRefLoadableFile::RequestPriority, 0, in.GetDataSize()))
    return false;
  if (_version >= ShapeRefLoadableFile::FirstVersionWithProxies && !in.Fail() && _shape)
  {
    // The handlers see the level's proxies before the level is built; any of them may
    // refuse it, but every one is asked.
    SerializeBinStream f(&in);
    f.SetVersion(_version);
    f.SetUseLZO(_lzo);
    Ref<Shape> records(new Shape());
    if (records->SerializeProxies(f))
    {
      bool accepted = true;
      for (int32_t i = 0; i < _shape->NLoadHandlers(); i++)
        accepted = _shape->GetLoadHandler(i)->AcceptLevelData(_shape, _levelIndex, records->_proxies.Data(),
                                                               records->_proxies.Size(), true) &&
                   accepted;
      if (!accepted)
        return false;
    }
  }
  if (loadNow && !IsLocked())
  {
    AddToBank();
    ReleaseToBank();
  }
  return true;
}

void ShapeRefLoadable::Load()
{
  if (_level || !_shape)
    return;
  Ref<Shape> level(new Shape());
  QIFStreamB in;
  in.OpenFromPointer(_levelPart.GetRef());
  SerializeBinStream f(&in);
  f.SetVersion(_version);
  f.SetUseLZO(_lzo);
  int64_t vertexStart = 0, vertexEnd = 0, faceStart = 0, faceEnd = 0;
  bool ok = !in.Fail() && level->SerializeBinary(f, false, vertexStart, vertexEnd, faceStart, faceEnd, _shape) &&
            f.GetError() == 0 && f.TellG() == in.GetDataSize();
  if (ok)
  {
    Ref<QFBankPointer> faces = _levelPart->SubPointer(uint32_t(faceStart), uint32_t(faceEnd - faceStart));
    Ref<QFBankPointer> vertices = _levelPart->SubPointer(uint32_t(vertexStart), uint32_t(vertexEnd - vertexStart));
    level->SetLoadSource(vertices.GetRef(), faces.GetRef(), _shape, _version, _lzo);
  }
  else
  {
    // A damaged record leaves an empty level: the shape and its other levels go on.
    _shape->ReportBadFileFormat();
    level = new Shape();
  }
  SetLevel(level.GetRef());
  // The extra use keeps the level from the bank while it is finished.
  _lockCount++;
  if (_shape->_remarks & 1)
    level->Reverse();
  Vector3P offset = _shape->_boundingCenter - _shape->_boundingCenterOriginal;
  level->MoveBounds(offset);
  for (const Ref<ProxyObject> &proxy : level->_proxies)
  {
    proxy->_transform.SetPosition(proxy->_transform.Position() - offset);
    proxy->_invTransform.SetInvertScaled(proxy->_transform);
  }
  _shape->OnLevelLoaded(_levelIndex);
  _lockCount--;
  if (_version < ShapeRefLoadableFile::FirstVersionWithBoneByte)
    _summary._hasBoneMapping = level->_subSkeletonToSkeleton.Size() > 0;
}

void ShapeRefLoadable::Unload()
{
  if (!_level)
    return;
  _lockCount++;
  if (_shape)
    _shape->NotifyLevelUnloaded(_levelIndex);
  _lockCount--;
  SetLevel(nullptr);
}

int32_t ShapeRefLoadable::GetMemoryUsed() const { return _level ? _level->MemoryUsed(false) : 0; }
