#include "animation/NamedSelection.h"

#include "core/AppFrameFunctions.h"
#include "files/QIStream.h"
#include "files/SerializeBinStream.h"

#include <cstring>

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

bool IndexSelection::SerializeBinary(SerializeBinStream &stream)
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
  for (int32_t i = 0; i < nPoints; i++)
    _points.Add(uint16_t(points[i]._index), points[i]._weight);
  for (int32_t i = 0; i < nFaces; i++)
    _faces.Add(uint16_t(faces[i]), 255);
}

void NamedSelection::RecalculateSections(const ISelectionLevel &level)
{
  AutoArray<int32_t> sectionOfFace;
  level.SelectionFaceSections(sectionOfFace);
  int32_t nSections = level.SelectionSectionCount();
  AutoArray<uint8_t> used;
  used.Resize(nSections > 0 ? nSections : 0);
  for (uint8_t &flag : used)
    flag = 0;
  for (int32_t i = 0; i < _faces.Size(); i++)
  {
    int32_t face = _faces[i];
    int32_t section = face < sectionOfFace.Size() ? sectionOfFace[face] : -1;
    if (section >= 0 && section < nSections)
      used[section] = 1;
  }
  _sections.Clear();
  for (int32_t s = 0; s < used.Size(); s++)
    if (used[s])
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

bool NamedSelection::SerializeBinary(SerializeBinStream &stream)
{
  stream.Transfer(_name);
  bool ok = _points.SerializeBinary(stream);
  if (ok && stream.IsLoading() && stream.GetVersion() >= 0 && stream.GetVersion() < 13)
  {
    AutoArray<int32_t> older;
    stream.TransferArray(older, true);
    _sections.Clear();
  }
  else if (ok)
    stream.TransferArray(_sections, true);
  ok = ok && NamedSelectionLoadOk(stream) && _faces.SerializeBinary(stream);
  if (!ok)
  {
    Clear();
    if (stream.GetError() == 0)
      stream.SetError(4);
  }
  return ok;
}
