// Building a level face by face in code (terrain segments, water surfaces): closing the
// faces appended so far into sections, merging equal neighbouring sections, and finishing
// the mesh once every part is in.
#include "shapes/Shape.h"

void Shape::CloseSection(const ShapeSection &templ, bool force)
{
  // Sections copied over earlier faces (the same faces with other materials) do not move
  // the point where the new faces begin: it is the furthest end of any section.
  int32_t start = 0;
  for (int32_t i = 0; i < NSections(); i++)
    start = GetSection(i)._end > start ? GetSection(i)._end : start;
  const int32_t end = _faces.StreamLength();
  if (start >= end)
    return;
  if (!force && NSections() > 0)
  {
    ShapeSection &last = GetSection(NSections() - 1);
    if (last._end == start && last.IsSameProperties(templ))
    {
      last._end = end;
      return;
    }
  }
  ShapeSection section;
  static_cast<FaceProperties &>(section) = templ;
  section._beg = start;
  section._end = end;
  _faces.AppendSection(section);
}

void Shape::MergeSectionsFrom(int32_t first)
{
  first = first < 0 ? 0 : first;
  const int32_t n = NSections();
  if (first + 1 >= n)
    return;
  AutoArray<ShapeSection> merged;
  merged.Realloc(n);
  for (int32_t i = 0; i < n; i++)
  {
    const ShapeSection &section = GetSection(i);
    if (i > first && merged[merged.Size() - 1]._end == section._beg &&
        merged[merged.Size() - 1].IsSameProperties(section))
      merged[merged.Size() - 1]._end = section._end;
    else
      merged.Add(section);
  }
  if (merged.Size() != n)
    _faces.SetSections(merged.Data(), merged.Size());
}

void Shape::FinishMesh(int32_t clip)
{
  CalculateMinMax();
  Compact();
  if (HasData())
    GetData()->_clip.SetCondensed(clip, NVertex());
  CalculateHints();
  _faceOffsets.Clear();
  _facePlanesValid = false;
}
