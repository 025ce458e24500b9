// VertexTable: the rendering vertices of one level of detail (positions, packed normals,
// compressed texture coordinates, clip flags, bone references) with the level's clip-flag
// hints and bounds. The per-vertex arrays live in VertexTableData, which a table holds by
// reference and may lack (vertices not loaded, or none).
#pragma once

#include "animation/VertexBoneRefs.h"
#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "core/Vector3P.h"
#include "shapes/CondensedArray.h"
#include "shapes/PackNormal.h"

#include <cstdint>

class SerializeBinStream;
class VertexTable;

// The clip-flag bits that are hints (land contact, decal, lighting, user value): bits 8-27.
inline constexpr uint32_t ClipHints = 0xfffff00u;

// A pair of texture coordinates, or of their inverse extents.
struct UVPair
{
  float u = 0;
  float v = 0;
};

// The tangent-space S and T vectors of a vertex, packed.
struct STPair
{
  PackedNormal s = 0;
  PackedNormal t = 0;
};

// Two (vertex index, bone references) pairs of a vertex, from the skeleton processing.
struct VertexNeighbourInfo
{
  int32_t _posA = 0;
  VertexBoneRefs _rtwA;
  int32_t _posB = 0;
  VertexBoneRefs _rtwB;
};

// Texture coordinates of one set: the range, then the pairs packed as two signed 16-bit
// values (U low, V high) from -32767 at the minimum to 32767 at the maximum.
class UVSet
{
  float _maxU = 0, _maxV = 0, _minU = 0, _minV = 0;
  CondensedArray<uint32_t> _uv;

public:
  using RelocatableTag = void;

  // The packed pair of the minimum corner (-32767, -32767).
  static constexpr uint32_t MinCorner = 0x80018001u;

  // Stores the range; an extent below 1e-6 is widened to 1e-6. Returns 1 / extent per axis.
  UVPair SetUVRange(const UVPair &min, const UVPair &max);
  // The stored range.
  UVPair Min() const { return {_minU, _minV}; }
  UVPair Max() const { return {_maxU, _maxV}; }
  // Re-encodes every pair for a new range (nothing when it equals the stored one exactly);
  // returns the new inverse extents (without the 1e-6 guard).
  UVPair SetRangeRecompress(const UVPair &min, const UVPair &max);
  // n pairs all at the minimum corner of a range of 1e-6 around pair.
  void InitConstant(const UVPair &pair, int32_t n);

  // One coordinate encoded: round((c - min) * invExtent * 65534 - 32767), held to +-32767.
  static int32_t EncodeOne(float c, float min, float invExtent);
  // The packed pair of (u, v) in this set's range.
  uint32_t Encode(const UVPair &inv, float u, float v) const
  {
    return uint32_t(uint16_t(int16_t(EncodeOne(u, _minU, inv.u)))) |
           uint32_t(uint16_t(int16_t(EncodeOne(v, _minV, inv.v)))) << 16;
  }
  // Decoded coordinates of pair i: min + (max - min) * (s + 32767) / 65534.
  float GetU(int32_t i) const { return DecodeOne(int16_t(_uv[i] & 0xffff), _minU, _maxU); }
  float GetV(int32_t i) const { return DecodeOne(int16_t(_uv[i] >> 16), _minV, _maxV); }
  static float DecodeOne(int32_t s, float min, float max) { return min + (max - min) * float(s + 32767) * (1.0f / 65534); }

  // Stores or appends an encoded pair.
  void Set(int32_t i, const UVPair &inv, float u, float v) { _uv.Set(i) = Encode(inv, u, v); }
  int32_t Add(const UVPair &inv, float u, float v) { return _uv.Add(Encode(inv, u, v)); }

  // The packed pairs.
  CondensedArray<uint32_t> &Pairs() { return _uv; }
  const CondensedArray<uint32_t> &Pairs() const { return _uv; }
  int32_t Size() const { return _uv.Size(); }

  // Loads or saves min U, min V, max U, max V, then the pairs; false when the load failed.
  bool Serialize(SerializeBinStream &stream);
};

// The per-vertex arrays of a table.
class VertexTableData : public RefCount
{
public:
  AutoArray<Vector3P> _pos;                  // positions in model space (metres)
  CondensedArray<PackedNormal> _norm;        // normals
  CondensedArray<int32_t> _clip;             // clip flags; bits 8-27 are hints
  AutoArray<STPair> _st;                     // tangents: empty or one per vertex
  AutoArray<uint8_t> _vertexBytes;           // empty or one per vertex
  AutoArray<Vector3P> _aux;                  // empty or one per vertex
  UVSet _uv[2];                              // set 0 always, set 1 when present
  AutoArray<VertexBoneRefs> _boneRefs;       // empty or one per vertex
  AutoArray<VertexNeighbourInfo> _neighbours; // empty or one per vertex

  VertexTableData() { _norm.SetCondensed(PackNormal10(Vector3P(0, 0, 0)), 0); }
  // A copy of source: the base arrays always, tangents and the second set with withST,
  // the bone data with withBones.
  VertexTableData(const VertexTableData &source, bool withST, bool withBones);

  // Stores the range of set 0 (or set); returns the inverse extents (see UVSet::SetUVRange).
  UVPair SetUVRange(const UVPair &min, const UVPair &max, int32_t set = 0) { return _uv[set].SetUVRange(min, max); }
  // Bytes of the record and its arrays (auxiliary vectors not counted).
  int32_t MemoryUsed() const;
};

// An engine vertex buffer built from a table; the server's engine never makes one.
class VertexBuffer : public RefCount
{
public:
  // Lets go of the table the buffer was made from.
  virtual void Detach(VertexTable *table) { (void)table; }
};

class VertexTable : public RefCount
{
protected:
  Ref<VertexBuffer> _buffer;                    // the engine's buffer; null until made
  int32_t _nVertex = 0;                         // vertex count
  Ref<VertexTableData> _data;                   // per-vertex arrays; null when none
  CondensedArray<int32_t> *_pendingClip = nullptr; // clip flags of a level not loaded yet (owned)
  uint8_t _levelByte = 0;                       // a flag stored with the level
  uint32_t _orHints = ClipHints;                // OR of the hint bits of all clip flags
  uint32_t _andHints = 0;                       // AND of the hint bits of all clip flags
  Vector3P _min, _max;                          // bounding box of the positions
  Vector3P _bCenter;                            // centre of the box
  float _bRadius = 0;                           // largest distance from the centre (metres)

public:
  VertexTable() = default;
  // A copy of source with both copy options.
  VertexTable(const VertexTable &source, bool withST = true, bool withBones = true) : RefCount()
  {
    Copy(source, withST, withBones);
  }
  // Releases the data, then copies everything of source.
  VertexTable &operator=(const VertexTable &source);
  ~VertexTable() override;

  // Copies the data (a new record: withST adds tangents and UV set 1, withBones the bone
  // data), hints, count, bounds and the level byte. Buffer and pending clip flags stay.
  void Copy(const VertexTable &source, bool withST, bool withBones);

  // The data record's memory, 0 without data.
  float GetMemoryUsage() const override;
  // Whether the vertex data may be used now.
  virtual bool IsGeometryUsable() const { return true; }
  // A hook run when the vertex data is used; nothing here.
  virtual void OnGeometryUsed() {}
  // A further readiness query; true here.
  virtual bool IsGeometryReady() const { return true; }

  // Counts and data.
  int32_t NVertex() const { return _nVertex; }
  VertexTableData *GetData() const { return _data.GetRef(); }
  bool HasData() const { return _data.NotNull(); }
  void EnsureData();
  void ClearData();
  void Resize(int32_t n);
  // Resize that only grows the storage.
  void ResizeGrow(int32_t n);
  void Reserve(int32_t n);
  AutoArray<STPair> *ReserveST(int32_t n);
  AutoArray<Vector3P> *ReserveAux(int32_t n);
  void ReserveVertexBytes(int32_t n);
  void Compact();
  // Whether the data (when present) represents the vertex count in its positions, normals,
  // clip flags and UV set 0, and the optional arrays are empty or one per vertex.
  bool CheckCounts() const;
  // The number of UV sets: 2 when set 1 covers every vertex, else 1.
  int32_t NUVSets() const;

  // Per-vertex reads (data present, index below NVertex()).
  const Vector3P &Pos(int32_t i) const { return _data->_pos[i]; }
  Vector3P &SetPos(int32_t i) { return _data->_pos[i]; }
  PackedNormal Norm(int32_t i) const { return _data->_norm[i]; }
  int32_t Clip(int32_t i) const { return _data->_clip[i]; }
  const UVSet &UV(int32_t set = 0) const { return _data->_uv[set]; }

  // Appends a vertex (normal as three floats, coordinates encoded in set 0's range with the
  // inverse extents); returns its index.
  int32_t AddVertex(const Vector3P &pos, const Vector3P &normal, int32_t clip, const UVPair &inv, float u, float v);
  // AddVertex that also appends the tangent pair and, when given, the auxiliary vector.
  int32_t AddVertexST(const Vector3P &pos, const Vector3P &normal, int32_t clip, const UVPair &inv, float u, float v,
                      const Vector3P *aux, const STPair &st);
  // The index of a vertex equal to the given one within the tolerances, or a new vertex.
  // With a vertex-to-point map (one entry per vertex, 0xffff for none) the first use of
  // a point takes the vertex slot of the same index. A tolerance at or below 0 never
  // matches. Returns -1 for a point index outside 0..65534 with a map.
  int32_t FindOrAddVertex(const Vector3P &pos, const Vector3P &normal, int32_t clip, const UVPair &inv, float u,
                          float v, AutoArray<uint16_t> *v2p, int32_t point, float posTolerance,
                          float normTolerance, const UVPair *uv1 = nullptr, const UVPair &inv1 = UVPair());

  // Hints and bounds.
  uint32_t GetOrHints() const { return _orHints; }
  uint32_t GetAndHints() const { return _andHints; }
  void SetHints(uint32_t orHints, uint32_t andHints) { _orHints = orHints, _andHints = andHints; }
  void CalculateHints();
  void AndClipFlags(int32_t mask);
  void OrClipFlags(int32_t bits);
  void CalculateMinMax();
  const Vector3P &Min() const { return _min; }
  const Vector3P &Max() const { return _max; }
  const Vector3P &BCenter() const { return _bCenter; }
  float BRadius() const { return _bRadius; }
  // Moves the box and its centre by -offset (the vertices moved by the same amount).
  void MoveBounds(const Vector3P &offset)
  {
    _min -= offset;
    _max -= offset;
    _bCenter -= offset;
  }
  uint8_t GetLevelByte() const { return _levelByte; }
  void SetLevelByte(uint8_t value) { _levelByte = value; }

  // Drops the engine buffer (telling it to detach).
  void ReleaseVertexBuffer();
  // Sets the engine buffer (engines that draw).
  void SetVertexBuffer(VertexBuffer *buffer) { _buffer = buffer; }
  VertexBuffer *GetVertexBuffer() const { return _buffer.GetRef(); }

private:
  void StoreVertex(int32_t index, const Vector3P &pos, const Vector3P &normal, int32_t clip, const UVPair &inv,
                   float u, float v, const UVPair *uv1, const UVPair &inv1);
  void ExpandBase();
};
