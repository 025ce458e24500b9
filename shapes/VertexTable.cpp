#include "shapes/VertexTable.h"

#include "files/SerializeBinStream.h"

#include <cmath>

// --- UVSet ---

UVPair UVSet::SetUVRange(const UVPair &min, const UVPair &max)
{
  _minU = min.u, _minV = min.v, _maxU = max.u, _maxV = max.v;
  if (_maxU - _minU < 1e-6f)
    _maxU = _minU + 1e-6f;
  if (_maxV - _minV < 1e-6f)
    _maxV = _minV + 1e-6f;
  return {1.0f / (_maxU - _minU), 1.0f / (_maxV - _minV)};
}

UVPair UVSet::SetRangeRecompress(const UVPair &min, const UVPair &max)
{
  UVPair inv{1.0f / (max.u - min.u), 1.0f / (max.v - min.v)};
  if (min.u == _minU && min.v == _minV && max.u == _maxU && max.v == _maxV)
    return inv;
  auto recode = [&](uint32_t packed) {
    float u = DecodeOne(int16_t(packed & 0xffff), _minU, _maxU);
    float v = DecodeOne(int16_t(packed >> 16), _minV, _maxV);
    return uint32_t(uint16_t(int16_t(EncodeOne(u, min.u, inv.u)))) |
           uint32_t(uint16_t(int16_t(EncodeOne(v, min.v, inv.v)))) << 16;
  };
  if (_uv.IsCondensed())
    _uv.SetCondensed(recode(_uv.Value()), _uv.CondensedCount());
  else
    for (int32_t i = 0; i < _uv.DataSize(); i++)
      _uv.Set(i) = recode(_uv[i]);
  _minU = min.u, _minV = min.v, _maxU = max.u, _maxV = max.v;
  return inv;
}

void UVSet::InitConstant(const UVPair &pair, int32_t n)
{
  _minU = pair.u, _minV = pair.v;
  _maxU = pair.u + 1e-6f, _maxV = pair.v + 1e-6f;
  _uv.SetCondensed(MinCorner, n);
}

int32_t UVSet::EncodeOne(float c, float min, float invExtent)
{
  float scaled = std::round((c - min) * invExtent * 65534.0f - 32767.0f);
  // Out-of-range coordinates stay at the nearest end instead of wrapping to the other.
  if (!(scaled >= -32767.0f))
    return -32767;
  if (scaled > 32767.0f)
    return 32767;
  return int32_t(scaled);
}

bool UVSet::Serialize(SerializeBinStream &stream)
{
  stream.Transfer(_minU);
  stream.Transfer(_minV);
  stream.Transfer(_maxU);
  stream.Transfer(_maxV);
  return _uv.Serialize(stream);
}

// --- VertexTableData ---

VertexTableData::VertexTableData(const VertexTableData &source, bool withST, bool withBones)
    : RefCount(), _pos(source._pos), _norm(source._norm), _clip(source._clip), _vertexBytes(source._vertexBytes),
      _aux(source._aux)
{
  _uv[0] = source._uv[0];
  if (withST)
  {
    _st = source._st;
    _uv[1] = source._uv[1];
  }
  if (withBones)
  {
    _boneRefs = source._boneRefs;
    _neighbours = source._neighbours;
  }
}

int32_t VertexTableData::MemoryUsed() const
{
  return int32_t(sizeof(VertexTableData)) + _pos.MaxSize() * 12 + _boneRefs.MaxSize() * 12 + _st.MaxSize() * 8 +
         _norm.MaxSize() * 4 + _clip.MaxSize() * 4 + _uv[0].Pairs().MaxSize() * 4 + _uv[1].Pairs().MaxSize() * 4 +
         _vertexBytes.MaxSize() + _neighbours.MaxSize() * 32;
}

// --- VertexTable ---

VertexTable &VertexTable::operator=(const VertexTable &source)
{
  if (this != &source)
  {
    ClearData();
    Copy(source, true, true);
  }
  return *this;
}

VertexTable::~VertexTable()
{
  ClearData();
  delete _pendingClip;
  _pendingClip = nullptr;
  ReleaseVertexBuffer();
}

void VertexTable::Copy(const VertexTable &source, bool withST, bool withBones)
{
  if (source._data)
    _data = new VertexTableData(*source._data, withST, withBones);
  _orHints = source._orHints;
  _andHints = source._andHints;
  _nVertex = source._nVertex;
  _min = source._min;
  _max = source._max;
  _bCenter = source._bCenter;
  _bRadius = source._bRadius;
  _levelByte = source._levelByte;
}

float VertexTable::GetMemoryUsage() const { return _data ? float(_data->MemoryUsed()) : 0.0f; }

void VertexTable::EnsureData()
{
  if (!_data)
    _data = new VertexTableData();
}

void VertexTable::ClearData()
{
  _data.Free();
  _nVertex = 0;
}

void VertexTable::Resize(int32_t n)
{
  // As ResizeGrow, with the positions held in exactly n places.
  if (n > 0)
  {
    EnsureData();
    _data->_pos.Realloc(n);
  }
  ResizeGrow(n);
}

void VertexTable::ResizeGrow(int32_t n)
{
  if (n > 0)
  {
    EnsureData();
    VertexTableData &d = *_data;
    d._pos.Resize(n);
    d._norm.Resize(n);
    d._uv[0].Pairs().Resize(n);
    d._clip.Resize(n);
  }
  _nVertex = n > 0 ? n : 0;
}

void VertexTable::Reserve(int32_t n)
{
  if (n <= 0)
    return;
  EnsureData();
  VertexTableData &d = *_data;
  if (d._pos.MaxSize() < n)
    d._pos.Realloc(n);
  d._norm.Reserve(n);
  d._uv[0].Pairs().Reserve(n);
  d._clip.Reserve(n);
  if (d._st.Size() > 0 && d._st.MaxSize() < n)
    d._st.Realloc(n);
  if (d._vertexBytes.Size() > 0 && d._vertexBytes.MaxSize() < n)
    d._vertexBytes.Realloc(n);
  if (d._aux.Size() > 0 && d._aux.MaxSize() < n)
    d._aux.Realloc(n);
}

AutoArray<STPair> *VertexTable::ReserveST(int32_t n)
{
  if (!_data)
    return nullptr;
  if (_data->_st.MaxSize() < n)
    _data->_st.Realloc(n);
  return &_data->_st;
}

AutoArray<Vector3P> *VertexTable::ReserveAux(int32_t n)
{
  if (!_data)
    return nullptr;
  if (_data->_aux.MaxSize() < n)
    _data->_aux.Realloc(n);
  return &_data->_aux;
}

void VertexTable::ReserveVertexBytes(int32_t n)
{
  if (_data && _data->_vertexBytes.MaxSize() < n)
    _data->_vertexBytes.Realloc(n);
}

void VertexTable::Compact()
{
  if (!_data)
    return;
  VertexTableData &d = *_data;
  d._pos.Realloc(d._pos.Size());
  d._norm.Compact();
  d._clip.Compact();
  d._st.Realloc(d._st.Size());
  d._vertexBytes.Realloc(d._vertexBytes.Size());
  d._aux.Realloc(d._aux.Size());
  d._uv[0].Pairs().Compact();
  if (NUVSets() == 2)
    d._uv[1].Pairs().Compact();
  d._boneRefs.Realloc(d._boneRefs.Size());
  d._neighbours.Realloc(d._neighbours.Size());
}

int32_t VertexTable::NUVSets() const
{
  return _data && _nVertex > 0 && _nVertex == _data->_uv[1].Size() ? 2 : 1;
}

void VertexTable::ExpandBase()
{
  EnsureData();
  _data->_clip.Expand();
  _data->_norm.Expand();
  _data->_uv[0].Pairs().Expand();
}

int32_t VertexTable::AddVertex(const Vector3P &pos, const Vector3P &normal, int32_t clip, const UVPair &inv, float u,
                               float v)
{
  ExpandBase();
  VertexTableData &d = *_data;
  d._clip.Add(clip);
  d._norm.Add(PackNormal10(normal));
  d._uv[0].Add(inv, u, v);
  int32_t index = d._pos.Add(pos);
  _nVertex = d._pos.Size();
  return index;
}

int32_t VertexTable::AddVertexST(const Vector3P &pos, const Vector3P &normal, int32_t clip, const UVPair &inv,
                                 float u, float v, const Vector3P *aux, const STPair &st)
{
  int32_t index = _nVertex;
  AddVertex(pos, normal, clip, inv, u, v);
  _data->_st.Add(st);
  if (aux)
    _data->_aux.Add(*aux);
  return index;
}

void VertexTable::StoreVertex(int32_t index, const Vector3P &pos, const Vector3P &normal, int32_t clip,
                              const UVPair &inv, float u, float v, const UVPair *uv1, const UVPair &inv1)
{
  VertexTableData &d = *_data;
  d._pos[index] = pos;
  d._norm.Set(index) = PackNormal10(normal);
  d._clip.Set(index) = clip;
  d._uv[0].Set(index, inv, u, v);
  if (uv1)
  {
    d._uv[1].Pairs().Resize(_nVertex);
    d._uv[1].Pairs().Expand();
    d._uv[1].Set(index, inv1, uv1->u, uv1->v);
  }
}

int32_t VertexTable::FindOrAddVertex(const Vector3P &pos, const Vector3P &normal, int32_t clip, const UVPair &inv,
                                     float u, float v, AutoArray<uint16_t> *v2p, int32_t point, float posTolerance,
                                     float normTolerance, const UVPair *uv1, const UVPair &inv1)
{
  EnsureData();
  VertexTableData &d = *_data;
  if (v2p)
  {
    if (point < 0 || point >= 0xffff)
      return -1;
    if (point >= _nVertex)
    {
      int32_t n = point + 1;
      d._pos.Resize(n);
      d._norm.Resize(n);
      d._uv[0].Pairs().Resize(n);
      d._clip.Resize(n);
      _nVertex = n;
      ExpandBase();
      int32_t old = v2p->Size();
      v2p->Resize(n);
      for (int32_t i = old; i < n; i++)
        (*v2p)[i] = 0xffff;
      StoreVertex(point, pos, normal, clip, inv, u, v, uv1, inv1);
      return point;
    }
    if (point >= v2p->Size() || (*v2p)[point] == 0xffff)
    {
      ExpandBase();
      StoreVertex(point, pos, normal, clip, inv, u, v, uv1, inv1);
      return point;
    }
  }
  if (posTolerance > 0 && normTolerance > 0)
  {
    float pos2 = posTolerance * posTolerance;
    float norm2 = normTolerance * normTolerance;
    uint32_t packedUV = d._uv[0].Encode(inv, u, v);
    uint32_t packedUV1 = uv1 ? d._uv[1].Encode(inv1, uv1->u, uv1->v) : 0;
    // A point's vertices never lie below its own slot (its first use takes that slot, later
    // ones append), so with a map the scan starts there.
    for (int32_t i = v2p ? point : 0; i < _nVertex; i++)
    {
      if (v2p && (i >= v2p->Size() || (*v2p)[i] != point))
        continue;
      if (d._clip[i] != clip)
        continue;
      if ((d._pos[i] - pos).SquareSize() > pos2)
        continue;
      if ((UnpackNormal10(d._norm[i]) - normal).SquareSize() > norm2)
        continue;
      if (d._uv[0].Pairs()[i] != packedUV)
        continue;
      if (uv1 && d._uv[1].Pairs()[i] != packedUV1)
        continue;
      return i;
    }
  }
  int32_t index = AddVertex(pos, normal, clip, inv, u, v);
  if (uv1)
  {
    d._uv[1].Pairs().Resize(_nVertex);
    d._uv[1].Pairs().Expand();
    d._uv[1].Set(index, inv1, uv1->u, uv1->v);
  }
  return index;
}

void VertexTable::CalculateHints()
{
  if (!_data || _data->_clip.Size() == 0)
  {
    _orHints = 0;
    _andHints = ClipHints;
    return;
  }
  const CondensedArray<int32_t> &clip = _data->_clip;
  if (clip.IsCondensed())
  {
    _orHints = _andHints = uint32_t(clip.Value()) & ClipHints;
    return;
  }
  uint32_t orHints = 0, andHints = ~0u;
  for (int32_t i = 0; i < clip.DataSize(); i++)
  {
    orHints |= uint32_t(clip[i]);
    andHints &= uint32_t(clip[i]);
  }
  _orHints = orHints & ClipHints;
  _andHints = andHints & ClipHints;
}

void VertexTable::AndClipFlags(int32_t mask)
{
  uint32_t orHints = _orHints & uint32_t(mask), andHints = _andHints & uint32_t(mask);
  if (orHints == _orHints && andHints == _andHints)
    return;
  _orHints = orHints & ClipHints;
  _andHints = andHints & ClipHints;
  if (!_data)
    return;
  CondensedArray<int32_t> &clip = _data->_clip;
  if (clip.IsCondensed())
    clip.SetCondensed(clip.Value() & mask, clip.CondensedCount());
  else
    for (int32_t i = 0; i < clip.DataSize(); i++)
      clip.Set(i) &= mask;
}

void VertexTable::OrClipFlags(int32_t bits)
{
  uint32_t orHints = _orHints | uint32_t(bits), andHints = _andHints | uint32_t(bits);
  if (orHints == _orHints && andHints == _andHints)
    return;
  _orHints = orHints & ClipHints;
  _andHints = andHints & ClipHints;
  if (!_data)
    return;
  CondensedArray<int32_t> &clip = _data->_clip;
  if (clip.IsCondensed())
    clip.SetCondensed(clip.Value() | bits, clip.CondensedCount());
  else
    for (int32_t i = 0; i < clip.DataSize(); i++)
      clip.Set(i) |= bits;
}

void VertexTable::CalculateMinMax()
{
  if (!_data || _nVertex <= 0 || _data->_pos.Size() == 0)
  {
    _min = _max = _bCenter = Vector3P(0, 0, 0);
    _bRadius = 0;
    return;
  }
  const AutoArray<Vector3P> &pos = _data->_pos;
  Vector3P min = pos[0], max = pos[0];
  for (const Vector3P &p : pos)
  {
    min.SetMin(p);
    max.SetMax(p);
  }
  _min = min;
  _max = max;
  _bCenter = (min + max) * 0.5f;
  float radius2 = 0;
  for (const Vector3P &p : pos)
    radius2 = std::max(radius2, (p - _bCenter).SquareSize());
  _bRadius = std::sqrt(radius2);
}

void VertexTable::ReleaseVertexBuffer()
{
  if (_buffer)
    _buffer->Detach(this);
  _buffer.Free();
}
