#include "shapes/ModelArrays.h"

#include "core/AppFrameFunctions.h"
#include "files/LSError.h"
#include "files/QIStream.h"
#include "files/SerializeBinStream.h"

#include <bit>
#include <cfloat>
#include <cstring>

namespace ModelArrays
{
// Whether the loading stream is still sound after a read.
bool LoadOk(SerializeBinStream &stream)
{
  const QIStream *in = stream.GetLoadStream();
  return stream.GetError() == 0 && in && !in->Fail() && !in->Eof();
}

// Reads the condensed form of elements of any size: count, flag byte, then one value or
// count elements. A missing flag byte is the end of the data, not the condensed form.
template <class T> bool LoadCondensedAny(SerializeBinStream &stream, AutoArray<T> &elements, T &value, int32_t &count)
{
  elements.Clear();
  count = -1;
  uint8_t condensed = 0;
  stream.Transfer(count);
  stream.TransferBinary(&condensed, 1);
  if (!LoadOk(stream) || count < 0 || count > MaxCondensedElements)
  {
    LogLine("Bad condensed array of %d elements", int(count));
    stream.SetError(LSUnsupportedFormat);
    count = 0;
    return false;
  }
  if (condensed)
  {
    stream.TransferBinary(&value, sizeof(T));
    return LoadOk(stream) || (stream.SetError(LSUnsupportedFormat), false);
  }
  elements.Realloc(count);
  elements.Resize(count);
  stream.TransferBinary(elements.Data(), uint32_t(count) * uint32_t(sizeof(T)), true);
  if (!LoadOk(stream))
  {
    stream.SetError(LSUnsupportedFormat);
    elements.Clear();
    return false;
  }
  count = 0; // count now lives in the elements
  return true;
}
} // namespace ModelArrays

bool LoadLegacyUVSet(SerializeBinStream &stream, UVSet &set)
{
  AutoArray<UVPair> pairs;
  UVPair value;
  int32_t condensed = 0;
  if (!ModelArrays::LoadCondensedAny(stream, pairs, value, condensed))
  {
    set.InitConstant(UVPair(), 0);
    return false;
  }
  int32_t n = pairs.Size() + condensed;
  if (n == 0)
  {
    set.InitConstant(UVPair(), 0);
    return true;
  }
  if (pairs.Size() == 0)
  {
    set.InitConstant(value, n);
    return true;
  }
  UVPair min{FLT_MAX, FLT_MAX}, max{-FLT_MAX, -FLT_MAX};
  for (const UVPair &p : pairs)
  {
    min.u = p.u < min.u ? p.u : min.u;
    min.v = p.v < min.v ? p.v : min.v;
    max.u = p.u > max.u ? p.u : max.u;
    max.v = p.v > max.v ? p.v : max.v;
  }
  CondensedArray<uint32_t> &packed = set.Pairs();
  packed.Clear();
  packed.Realloc(n);
  for (int32_t i = 0; i < n; i++)
    packed.Add(0);
  UVPair inv = set.SetUVRange(min, max);
  for (int32_t i = 0; i < n; i++)
    set.Set(i, inv, pairs[i].u, pairs[i].v);
  return true;
}

bool LoadLegacyNormals(SerializeBinStream &stream, CondensedArray<PackedNormal> &normals)
{
  AutoArray<Vector3P> vectors;
  Vector3P value;
  int32_t condensed = 0;
  bool ok = ModelArrays::LoadCondensedAny(stream, vectors, value, condensed);
  normals.Clear();
  if (!ok)
    return false;
  if (vectors.Size() == 0)
  {
    normals.SetCondensed(PackNormal10(value), condensed);
    return true;
  }
  normals.Realloc(vectors.Size());
  for (const Vector3P &v : vectors)
    normals.Add(PackNormal10(v));
  return true;
}

bool LoadLegacyTangents(SerializeBinStream &stream, AutoArray<STPair> &tangents)
{
  struct LegacyTangent
  {
    Vector3P s, t;
  };
  static_assert(sizeof(LegacyTangent) == 24);
  AutoArray<LegacyTangent> legacy;
  stream.TransferArray(legacy, true);
  tangents.Clear();
  if (!ModelArrays::LoadOk(stream))
  {
    stream.SetError(LSUnsupportedFormat);
    return false;
  }
  tangents.Realloc(legacy.Size());
  for (const LegacyTangent &pair : legacy)
    tangents.Add(STPair{PackNormal10(pair.s), PackNormal10(pair.t)});
  return true;
}

bool SkipIntArray(SerializeBinStream &stream, bool compressed)
{
  if (stream.IsSaving())
  {
    LogLine("Skip canout be used when saving");
    return false;
  }
  int32_t count = -1;
  stream.Transfer(count);
  if (!ModelArrays::LoadOk(stream) || count < 0 || count > int32_t(SerializeBinStream::MaxBlockSize / 4))
  {
    stream.SetError(LSUnsupportedFormat);
    return false;
  }
  stream.SkipBinary(uint32_t(count) * 4u, compressed);
  return stream.GetError() == 0 && !stream.GetLoadStream()->Fail();
}

PackedNormal RotatePackedNormal180(PackedNormal packed)
{
  Vector3P v = UnpackNormal10(packed);
  // Flipping the sign bits keeps 0 as -0, which packs back to 0.
  v.x = std::bit_cast<float>(std::bit_cast<uint32_t>(v.x) ^ 0x80000000u);
  v.z = std::bit_cast<float>(std::bit_cast<uint32_t>(v.z) ^ 0x80000000u);
  return PackNormal10(v);
}

PackedNormal NegatePackedNormal(PackedNormal packed)
{
  Vector3P v = UnpackNormal10(packed);
  return PackNormal10(Vector3P(-v.x, -v.y, -v.z));
}

void NegateNormalsAndTangents(VertexTableData &data)
{
  CondensedArray<PackedNormal> &norm = data._norm;
  if (norm.IsCondensed())
    norm.SetCondensed(NegatePackedNormal(norm.Value()), norm.CondensedCount());
  else
    for (int32_t i = 0; i < norm.DataSize(); i++)
      norm.Set(i) = NegatePackedNormal(norm.Set(i));
  for (STPair &pair : data._st)
  {
    pair.s = NegatePackedNormal(pair.s);
    pair.t = NegatePackedNormal(pair.t);
  }
}
