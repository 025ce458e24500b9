#include "animation/NamedSelection.h"

#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"
#include "files/QIStream.h"
#include "files/SerializeBinStream.h"

#include <cstring>

int32_t FindSelectionIgnoringCase(const ISelectionLevel &level, const char *name)
{
  if (!name || !*name)
    return -1;
  for (int32_t i = 0; i < level.SelectionCount(); i++)
    if (const NamedSelection *selection = level.SelectionAt(i); selection && StrCmpI(selection->GetName().Text(), name) == 0)
      return i;
  return -1;
}

namespace
{

bool NamedSelectionLoadOk(SerializeBinStream &stream)
{
  if (stream.IsSaving())
    return true;
  const QIStream *in = stream.GetLoadStream();
  return stream.GetError() == 0 && in && !in->Fail() && !in->Eof();
}

// The first place of the sorted indices that holds index or a larger one.
int32_t NamedSelectionLowerBound(const AutoArray<uint16_t> &indices, int32_t index)
{
  int32_t lo = 0, hi = indices.Size();
  while (lo < hi)
  {
    int32_t mid = (lo + hi) / 2;
    if (indices[mid] < index)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

} // namespace

IndexSelection::IndexSelection(const int16_t *indices, int32_t count)
{
  if (!indices || count <= 0)
    return;
  _indices.Resize(count);
  for (int32_t i = 0; i < count; i++)
    _indices[i] = uint16_t(indices[i]);
}

IndexSelection::IndexSelection(const WeightedEntry *entries, int32_t count)
{
  if (!entries || count <= 0)
    return;
  _indices.Resize(count);
  bool weighted = false;
  for (int32_t i = 0; i < count; i++)
  {
    _indices[i] = uint16_t(entries[i]._index);
    weighted |= entries[i]._weight < 254;
  }
  if (!weighted)
    return;
  _weights.Resize(count);
  for (int32_t i = 0; i < count; i++)
    _weights[i] = entries[i]._weight;
}

bool IndexSelection::Includes(const IndexSelection &other) const
{
  int32_t here = 0;
  for (int32_t i = 0; i < other.Size(); i++)
  {
    while (here < Size() && _indices[here] < other._indices[i])
      here++;
    if (here >= Size() || _indices[here] != other._indices[i])
      return false;
    here++;
  }
  return true;
}

void IndexSelection::Insert(int32_t index, uint8_t weight)
{
  if (index < 0 || index > 0xffff)
    return;
  int32_t at = 0;
  while (at < _indices.Size() && _indices[at] <= index)
    at++;
  bool weighted = _weights.Size() == _indices.Size() && _weights.Size() > 0;
  _indices.Insert(at, uint16_t(index));
  if (weighted)
    _weights.Insert(at, weight);
}

int32_t IndexSelection::Find(int32_t index) const
{
  int32_t lo = NamedSelectionLowerBound(_indices, index);
  return lo < _indices.Size() && _indices[lo] == index ? lo : -1;
}

void IndexSelection::Add(int32_t index, uint8_t weight)
{
  if (index < 0 || index > 0xffff)
    return;
  int32_t lo = NamedSelectionLowerBound(_indices, index);
  if (_weights.Size() < _indices.Size())
  {
    int32_t old = _weights.Size();
    _weights.Resize(_indices.Size());
    for (int32_t i = old; i < _weights.Size(); i++)
      _weights[i] = 255;
  }
  if (lo < _indices.Size() && _indices[lo] == index)
  {
    _weights[lo] = weight;
    return;
  }
  _indices.Insert(lo, uint16_t(index));
  _weights.Insert(lo, weight);
}

bool IndexSelection::SerializeBin(SerializeBinStream &stream)
{
  stream.TransferArray(_indices, true);
  stream.TransferArray(_weights, true);
  if (!NamedSelectionLoadOk(stream) || (_weights.Size() != 0 && _weights.Size() != _indices.Size()))
  {
    Clear();
    if (stream.GetError() == 0)
      stream.SetError(4);
    return false;
  }
  return true;
}

NamedSelection::NamedSelection(const char *name, const PointEntry *points, int32_t nPoints, const int16_t *faces,
                               int32_t nFaces)
{
  RefString lower = RefString::FromChars(name ? name : "", name ? int32_t(std::strlen(name)) : 0);
  if (RefStringData *block = lower.GetBlock())
    for (char *c = block->Data(); *c; c++)
      if (*c >= 'A' && *c <= 'Z')
        *c = char(*c - 'A' + 'a');
  _name = lower;
  // Sorted through Add (lookups search the lists), then the weights are dropped when
  // every vertex has (nearly) full weight.
  bool weighted = false;
  for (int32_t i = 0; i < nPoints; i++)
  {
    _points.Add(uint16_t(points[i]._index), points[i]._weight);
    weighted |= points[i]._weight < 254;
  }
  if (!weighted)
    _points.DropWeights();
  for (int32_t i = 0; i < nFaces; i++)
    _faces.Add(uint16_t(faces[i]), 255);
  _faces.DropWeights();
}

void NamedSelection::ComputeSections(const ISelectionLevel &level)
{
  AutoArray<int32_t> sectionOfFace;
  level.SelectionFaceSections(sectionOfFace);
  int32_t nSections = level.SelectionSectionCount();
  // Per section: its faces, and how many of them the selection holds.
  AutoArray<int32_t> faces, held;
  faces.Resize(nSections > 0 ? nSections : 0);
  held.Resize(faces.Size());
  for (int32_t s = 0; s < faces.Size(); s++)
    faces[s] = held[s] = 0;
  for (int32_t section : sectionOfFace)
    if (section >= 0 && section < nSections)
      faces[section]++;
  int32_t last = -1;
  for (int32_t i = 0; i < _faces.Size(); i++)
  {
    int32_t face = _faces[i];
    if (face == last)
      continue; // a face listed twice counts once
    last = face;
    int32_t section = face < sectionOfFace.Size() ? sectionOfFace[face] : -1;
    if (section >= 0 && section < nSections)
      held[section]++;
  }
  // Only wholly covered sections are listed; a section without faces counts as covered.
  _sections.Clear();
  for (int32_t s = 0; s < faces.Size(); s++)
    if (held[s] == faces[s])
      _sections.Add(s);
}

void NamedSelection::Clear()
{
  _points.Clear();
  _faces.Clear();
  _sections.Clear();
  _needsSections = false;
}

void NamedSelection::RemapFaces(const AutoArray<int32_t> &newIndex)
{
  IndexSelection old = _faces;
  _faces.Clear();
  for (int32_t i = 0; i < old.Size(); i++)
  {
    int32_t face = old[i];
    if (face < newIndex.Size() && newIndex[face] >= 0)
      _faces.Add(newIndex[face], old.Weight(i));
  }
}

void NamedSelection::RemapPoints(const AutoArray<int32_t> &newIndex)
{
  IndexSelection old = _points;
  _points.Clear();
  for (int32_t i = 0; i < old.Size(); i++)
  {
    int32_t vertex = old[i];
    if (vertex < newIndex.Size() && newIndex[vertex] >= 0)
      _points.Add(newIndex[vertex], old.Weight(i));
  }
}

bool NamedSelection::SerializeBin(SerializeBinStream &stream)
{
  stream.Transfer(_name);
  bool ok = _faces.SerializeBin(stream);
  if (ok && stream.IsLoading() && stream.GetVersion() >= 0 && stream.GetVersion() < 13)
  {
    // Older records hold a list nothing reads any more: read past it and drop it.
    AutoArray<int32_t> older;
    stream.TransferArray(older, true);
    ok = NamedSelectionLoadOk(stream);
  }
  if (ok)
  {
    uint8_t kept = _needsSections ? 1 : 0;
    stream.TransferBinary(&kept, 1);
    _needsSections = kept != 0;
    stream.TransferArray(_sections, true);
    ok = NamedSelectionLoadOk(stream) && _points.SerializeBin(stream);
  }
  if (!ok)
  {
    Clear();
    if (stream.GetError() == 0)
      stream.SetError(4);
  }
  return ok;
}

const char *NamedSelection::CheckIndices(int32_t nVertex, int32_t nFaces, int32_t nSections) const
{
  for (int32_t i = 0; i < _points.Size(); i++)
    if (_points[i] >= nVertex)
      return "vertex";
  for (int32_t i = 0; i < _faces.Size(); i++)
    if (_faces[i] >= nFaces)
      return "face";
  for (int32_t section : _sections)
    if (section < 0 || section >= nSections)
      return "section";
  return nullptr;
}
