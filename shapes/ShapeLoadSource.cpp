// Streamed geometry: the level operations that read a level's vertex block and face block
// from parts of its binarized model file, drop them again, and ask the file server to read
// them ahead; and the source that holds the two parts.
#include "shapes/ShapeLoadSource.h"

#include "core/AppFrameFunctions.h"
#include "files/QFBankPointer.h"
#include "files/QIFStreamB.h"
#include "files/SerializeBinStream.h"
#include "shapes/LODShape.h"
#include "shapes/ModelArrays.h"
#include "shapes/Shape.h"

namespace ShapeLoadSourceFile
{

// The read-ahead priority of level data.
constexpr int32_t RequestPriority = 10;

// Whether the stream read its data without error and without running past the end.
bool StreamOk(SerializeBinStream &f, const QIStream &in) { return f.GetError() == 0 && !in.Fail(); }

} // namespace ShapeLoadSourceFile

// --- ShapeLoadSourceQFStreamB ---

ShapeLoadSourceQFStreamB::ShapeLoadSourceQFStreamB(QFBankPointer *vertexPart, QFBankPointer *facePart,
                                                   LODShape *shape, int32_t version, bool lzo)
    : _vertexPart(vertexPart), _facePart(facePart), _shape(shape), _version(version), _lzo(lzo)
{
}

ShapeLoadSourceQFStreamB::~ShapeLoadSourceQFStreamB()
{
  _facePart.Free();
  _vertexPart.Free();
}

void ShapeLoadSourceQFStreamB::Load(Shape &level)
{
  // The level may drop this source when a block is damaged: keep it alive meanwhile, and
  // keep what the face block needs.
  Ref<IShapeLoadSource> self(this);
  Ref<QFBankPointer> facePart = _facePart;
  LODShape *shape = _shape;
  int32_t version = _version;
  bool lzo = _lzo;
  level.LoadVertexBlock(_vertexPart.GetRef(), shape, version, lzo);
  if (level._loadSource.GetRef() == this)
    level.LoadFaceBlock(facePart.GetRef(), shape, version, lzo);
}

bool ShapeLoadSourceQFStreamB::Request(Shape &level)
{
  if (!level.RequestFilePart(_vertexPart.GetRef()))
    return false;
  return level.RequestFilePartAlways(_facePart.GetRef());
}

RefString ShapeLoadSourceQFStreamB::GetDebugName() const
{
  return _vertexPart ? _vertexPart->GetName() : RefString("<null>");
}

Skeleton *ShapeLoadSourceQFStreamB::GetSkeleton() const { return _shape ? _shape->_skeleton.GetRef() : nullptr; }

// --- Level operations ---

void Shape::SetLoadSource(QFBankPointer *vertexPart, QFBankPointer *facePart, LODShape *shape, int32_t version,
                          bool lzo)
{
  if (_nVertex == 0)
  {
    DropLoadSource();
    return;
  }
  _loadSource = new ShapeLoadSourceQFStreamB(vertexPart, facePart, shape, version, lzo);
}

void Shape::DropLoadSource()
{
  _loadSource.Free();
  _loadSourceUses = 0;
}

void Shape::CloseLoadSource()
{
  if (_loadSource.IsNull())
    return;
  LoadFromSource();
  DropLoadSource();
}

void Shape::LoadFromSource()
{
  // Held here: a damaged block drops the level's source while it reads.
  Ref<IShapeLoadSource> source = _loadSource;
  if (source)
    source->Load(*this);
}

bool Shape::RequestGeometry()
{
  Ref<IShapeLoadSource> source = _loadSource;
  if (source)
    return source->Request(*this);
  ReportLine("Cannot request geometry - no source (%d vertices, %d loaded)", int(_nVertex),
             int(_data ? _data->_pos.Size() : 0));
  LogLine("%s", "Cannot request geometry");
  return true;
}

bool Shape::RequestFilePart(QFBankPointer *part)
{
  if (_data)
  {
    LogLine("%s", "Geometry already loaded");
    return true;
  }
  return RequestFilePartAlways(part);
}

bool Shape::RequestFilePartAlways(QFBankPointer *part)
{
  QIFStreamB in;
  in.OpenFromPointer(part);
  if (in.Fail())
    return true; // nothing to wait for: the read that follows fails and is reported
  return in.PreRead(nullptr, nullptr, ShapeLoadSourceFile::RequestPriority, 0, in.GetDataSize());
}

bool Shape::LoadVertexBlock(QFBankPointer *part, LODShape *shape, int32_t version, bool lzo)
{
  if (_data)
    return false;
  QIFStreamB in;
  in.OpenFromPointer(part);
  SerializeBinStream f(&in);
  f.SetVersion(version);
  f.SetUseLZO(lzo);
  f.LoadInt(); // the block's size: the part ends with the block
  int32_t expected = _nVertex;
  EnsureData();
  VertexTableData &d = *_data;
  if (_pendingClip)
    d._clip = *_pendingClip;
  else
    d._clip.SetCondensed(int32_t(_andHints), _nVertex);
  // The record said how many vertices the level has; its faces, selections and keyframes
  // were checked against that count, so a block of another count is damaged.
  if (!ShapeLoadSourceFile::StreamOk(f, in) || !TransferVertexBlock(f) || d._pos.Size() != expected ||
      f.TellG() != in.GetDataSize() || !CheckLoadedVertices(f))
  {
    EmptyDamagedLevel(shape);
    return true;
  }
  if (_nVertex == 0)
  {
    ClearData();
    OnGeometryUsed();
    return true;
  }
  if (shape && (shape->_remarks & 1))
    ReverseVertices();
  Vector3P offset = shape ? shape->_boundingCenter - shape->_boundingCenterOriginal : Vector3P();
  if (offset.SquareSize() > 0)
    for (Vector3P &p : d._pos)
      p -= offset;
  OnGeometryUsed();
  return true;
}

void Shape::LoadFaceBlock(QFBankPointer *part, LODShape *shape, int32_t version, bool lzo)
{
  if (_faces.GetData())
    return;
  QIFStreamB in;
  in.OpenFromPointer(part);
  SerializeBinStream f(&in);
  f.SetVersion(version);
  f.SetUseLZO(lzo);
  // The sections read with the record partition the stream they were checked against: the
  // faces read now must fill the same number of bytes.
  int32_t expected = NSections() > 0 ? GetSection(NSections() - 1)._end : -1;
  bool ok = ShapeLoadSourceFile::StreamOk(f, in) && TransferFaceBlock(f) && f.TellG() == in.GetDataSize() &&
            (expected < 0 || _faces.StreamLength() == expected);
  if (!ok)
    EmptyDamagedLevel(shape);
}

void Shape::ReleaseGeometry()
{
  if (!CanReleaseGeometry())
    return;
  // The vertex count stays: the record's faces, selections and the next read rely on it.
  int32_t count = _nVertex;
  ClearData();
  _nVertex = count;
  _faces.SetData(nullptr);
}

void Shape::ReverseVertices()
{
  VertexTableData *data = GetData();
  if (!data)
    return;
  for (Vector3P &p : data->_pos)
    p.x = -p.x, p.z = -p.z;
  CondensedArray<PackedNormal> &norm = data->_norm;
  if (norm.IsCondensed())
    norm.SetCondensed(RotatePackedNormal180(norm.Value()), norm.CondensedCount());
  else
    for (int32_t i = 0; i < norm.DataSize(); i++)
      norm.Set(i) = RotatePackedNormal180(norm.Set(i));
  if (data->_st.Size() == _nVertex)
    for (STPair &pair : data->_st)
      pair = STPair{RotatePackedNormal180(pair.s), RotatePackedNormal180(pair.t)};
}

void Shape::EmptyDamagedLevel(LODShape *shape)
{
  if (shape)
    shape->ReportBadFileFormat();
  else
    ReportLine("%s", "Bad file format in a streamed level");
  DropLoadSource();
  ClearData();
  delete _pendingClip;
  _pendingClip = nullptr;
  _nVertex = 0;
  _faces.SetData(nullptr);
  AutoArray<ShapeSection> none;
  _faces.SetSections(none.Data(), 0);
  _faceProperties.Clear();
  _facePlanes.Clear();
  _faceOffsets.Clear();
  _pointToVertex.Clear();
  _vertexToPoint.Clear();
  _namedSelections.Clear();
  _keyframes.Clear();
  _proxies.Clear();
}
