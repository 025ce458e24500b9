// Named selections of a level: a name with a sorted list of vertices (each with a weight
// byte), a list of faces and the sections those faces lie in. What a selection needs of its
// level goes through ISelectionLevel, which the level implements.
// Stand-in: only what the shape code uses (lookups, additions, section lists, the binary
// record); no animation works on selections yet.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"
#include "core/Vector3P.h"

#include <cstdint>

class NamedSelection;
class SerializeBinStream;

// What a selection reads of the level it belongs to, and what the skeleton and capsule code
// read of a model's level (its named selections and their vertices).
class ISelectionLevel
{
public:
  virtual ~ISelectionLevel() = default;
  // Number of sections of the level.
  virtual int32_t SelectionSectionCount() const = 0;
  // Fills sectionOfFace with the section index of every face, in face order (-1 for a face
  // outside every section).
  virtual void SelectionFaceSections(AutoArray<int32_t> &sectionOfFace) const = 0;
  // Number of named selections of the level, and selection i of them.
  virtual int32_t SelectionCount() const { return 0; }
  virtual const NamedSelection *SelectionAt(int32_t i) const
  {
    (void)i;
    return nullptr;
  }
  // Number of vertices, and the position of vertex i (below that number).
  virtual int32_t SelectionVertexCount() const { return 0; }
  virtual Vector3P SelectionVertexPosition(int32_t i) const
  {
    (void)i;
    return Vector3P();
  }
  // The first vertex of the named selection; -1 when absent or empty.
  virtual int32_t FindSelectionPoint(const char *name) const
  {
    (void)name;
    return -1;
  }
};

// Sorted 16-bit indices, each with a weight byte (255 when no weights are stored).
class IndexSelection
{
  AutoArray<uint16_t> _indices;
  AutoArray<uint8_t> _weights;

public:
  using RelocatableTag = void;

  int32_t Size() const { return _indices.Size(); }
  int32_t operator[](int32_t i) const { return _indices[i]; }
  uint8_t Weight(int32_t i) const { return i < _weights.Size() ? _weights[i] : 255; }
  // The position of index, -1 when absent.
  int32_t Find(int32_t index) const;
  // Adds index with weight in sorted place (an index already present takes the weight).
  void Add(int32_t index, uint8_t weight);
  void Clear()
  {
    _indices.Clear();
    _weights.Clear();
  }
  // Bytes of the two buffers.
  int32_t MemoryUsed() const { return _indices.MaxSize() * 2 + _weights.MaxSize(); }
  // Loads or saves the indices and weights as two compressed arrays; false when a load
  // fails or the weights do not match the indices.
  bool SerializeBinary(SerializeBinStream &stream);
};

class NamedSelection
{
  RefString _name;             // lower case
  IndexSelection _points;      // vertices with weights
  IndexSelection _faces;       // faces
  AutoArray<int32_t> _sections; // sections holding the faces
  bool _needsSections = false;  // the section list must be drawn separately

public:
  using RelocatableTag = void;

  // One vertex of a selection being built: its index and weight.
  struct PointEntry
  {
    int16_t _index;
    uint8_t _weight;
  };

  NamedSelection() = default;
  // A selection named name (lower-cased on a private copy) of the vertices and faces given.
  NamedSelection(const char *name, const PointEntry *points, int32_t nPoints, const int16_t *faces, int32_t nFaces);

  const RefString &GetName() const { return _name; }
  const IndexSelection &Points() const { return _points; }
  const IndexSelection &Faces() const { return _faces; }
  const AutoArray<int32_t> &Sections() const { return _sections; }
  bool NeedsSections() const { return _needsSections; }
  void SetNeedsSections(bool needs) { _needsSections = needs; }

  // The position of vertex in the selection, -1 when absent.
  int32_t FindPoint(int32_t vertex) const { return _points.Find(vertex); }
  // Adds a vertex with its weight.
  void AddPoint(int32_t vertex, uint8_t weight) { _points.Add(vertex, weight); }
  // Recomputes the sections that hold the selection's faces.
  void RecalculateSections(const ISelectionLevel &level);
  // Renumbers the faces through newIndex (indexed by the old face; faces outside it are
  // dropped), used when a level reorders its face stream.
  void RemapFaces(const AutoArray<int32_t> &newIndex);
  // Renumbers the vertices through newIndex (indexed by the old vertex; vertices outside
  // it are dropped), used when a level reorders its vertices.
  void RemapPoints(const AutoArray<int32_t> &newIndex);
  // Empties the selection (the name stays).
  void Clear();
  // Bytes of the selection's own buffers.
  int32_t MemoryUsed() const { return _points.MemoryUsed() + _faces.MemoryUsed() + _sections.MaxSize() * 4; }
  // Loads or saves the record: name, vertices, section list (records before version 13
  // hold an older list, skipped), faces. False when a load fails.
  bool SerializeBinary(SerializeBinStream &stream);
};
