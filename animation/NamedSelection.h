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

// The first named selection of level whose name equals name ignoring case; -1 when none
// (or for a null or empty name).
int32_t FindSelectionIgnoringCase(const ISelectionLevel &level, const char *name);

// Ascending 16-bit indices, each with a weight byte (255 when no weights are stored: the
// weights are kept only while some index has less than full weight).
class IndexSelection
{
  AutoArray<uint16_t> _indices;
  AutoArray<uint8_t> _weights;

public:
  using RelocatableTag = void;

  // One weighted entry as models hand them over: a 16-bit index and a weight byte (4 bytes
  // with the padding, which is not read).
  struct WeightedEntry
  {
    int16_t _index;
    uint8_t _weight;
  };

  IndexSelection() = default;
  // Copies count indices; no weights. A count of 0 or less gives the empty set.
  IndexSelection(const int16_t *indices, int32_t count);
  // Copies count weighted entries; the weights are kept only when one is below 254.
  IndexSelection(const WeightedEntry *entries, int32_t count);

  int32_t Size() const { return _indices.Size(); }
  bool HasWeights() const { return _weights.Size() > 0; }
  int32_t operator[](int32_t i) const { return _indices[i]; }
  uint8_t Weight(int32_t i) const { return i < _weights.Size() ? _weights[i] : 255; }
  // The position of the first element equal to index, -1 when absent.
  int32_t Find(int32_t index) const;
  bool Contains(int32_t index) const { return Find(index) >= 0; }
  // True when every element of other (ascending, like this set) is found here; each match
  // uses up one element of this set, so (2, 2) is not included in (1, 2, 3).
  bool Includes(const IndexSelection &other) const;
  // Inserts index after every element less than or equal to it; the weight goes to the same
  // place when the set has weights, else it is dropped.
  void Insert(int32_t index, uint8_t weight);
  // Adds index with weight in sorted place (an index already present takes the weight).
  void Add(int32_t index, uint8_t weight);
  void Clear()
  {
    _indices.Clear();
    _weights.Clear();
  }
  // Forgets the weights: every index has full weight.
  void DropWeights() { _weights.Clear(); }
  // Bytes of the two buffers.
  int32_t MemoryUsed() const { return _indices.MaxSize() * 2 + _weights.MaxSize(); }
  // Loads or saves the indices and weights as two counted compressed arrays; false when a
  // load fails or the weight count is neither 0 nor the index count.
  bool SerializeBin(SerializeBinStream &stream);
};

class NamedSelection
{
  RefString _name;             // lower case
  IndexSelection _points;      // vertices with weights
  IndexSelection _faces;       // faces
  AutoArray<int32_t> _sections; // sections holding the faces
  bool _needsSections = false;  // sections kept: the model keeps the list up to date from the faces

public:
  using RelocatableTag = void;

  // One vertex of a selection being built: its index and weight.
  using PointEntry = IndexSelection::WeightedEntry;

  NamedSelection() = default;
  // A selection named name (lower-cased on a private copy) of the vertices and faces given;
  // the vertex weights are kept only when one is below 254.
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
  // Rebuilds the sections list: the level's sections whose faces all belong to the
  // selection, in order (a section without faces counts as wholly covered); a section only
  // partly covered, or not at all, is left out.
  void ComputeSections(const ISelectionLevel &level);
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
  // Checks the record against a level of the given counts: every vertex below nVertex,
  // every face below nFaces, every section below nSections. Null when it fits, else what
  // is out of range ("vertex", "face" or "section").
  const char *CheckIndices(int32_t nVertex, int32_t nFaces, int32_t nSections) const;
  // The sections list becomes empty and is no longer kept up to date.
  void ClearSections()
  {
    _sections.Clear();
    _needsSections = false;
  }
  // Loads or saves the record: name, faces, (records before version 13: an older list,
  // skipped), the sections-kept byte, sections, vertices. Only the current form is written.
  // False when a load fails; the selection is then empty.
  bool SerializeBin(SerializeBinStream &stream);
};
