// Grouping of a level's faces into sections, the section orders, and the single-section
// form of levels built by hand.
#include "shapes/Shape.h"

#include "core/QSort.h"
#include "textures/TexMaterialBank.h"

#include <cstdint>

namespace ShapeSectionsFile
{

constexpr int32_t ModelledOrder = 0x20000; // faces kept in modelled order, drawn last
constexpr int32_t KeepModelledOrder = 0x100; // keeps ModelledOrder alive

bool SameProperties(const FaceProperties &a, const FaceProperties &b)
{
  return a._texture == b._texture && a._material == b._material && a._special == b._special;
}

template <class T> int CompareIdentity(const T *a, const T *b)
{
  uintptr_t x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

// Orders two different materials by their shaders and stage textures; 0 when they draw alike.
int CompareMaterialContent(TexMaterial &a, TexMaterial &b)
{
  int32_t va = a.GetVertexShaderID(), vb = b.GetVertexShaderID();
  if (va != vb)
    return va < vb ? -1 : 1;
  int32_t pa = a.GetPixelShaderID(), pb = b.GetPixelShaderID();
  if (pa != pb)
    return pa < pb ? -1 : 1;
  for (int32_t i = 0; i < TexMaterial::MaxStages; i++)
    if (int d = CompareIdentity(a.GetStageTexture(i), b.GetStageTexture(i)))
      return d;
  return 0;
}

int CompareMaterials(TexMaterial *a, TexMaterial *b)
{
  if (a == b)
    return 0;
  if (a && b)
    if (int d = CompareMaterialContent(*a, *b))
      return d;
  return CompareIdentity(a, b);
}

// One run of consecutive faces of one group.
struct Item
{
  int32_t _group;
  int32_t _beg, _end;            // byte offsets
  int32_t _firstFace, _endFace;  // face indices
};

} // namespace ShapeSectionsFile

int Shape::CompareSectionsByMaterial(const FaceProperties &a, const FaceProperties &b)
{
  using namespace ShapeSectionsFile;
  if (int d = CompareMaterials(a._material.GetRef(), b._material.GetRef()))
    return d;
  if (a._special != b._special)
    return a._special < b._special ? -1 : 1;
  return CompareIdentity(a._texture.GetRef(), b._texture.GetRef());
}

int Shape::CompareSectionsForDrawing(const ShapeSection &a, const ShapeSection &b)
{
  using namespace ShapeSectionsFile;
  bool lastA = (a._special & ModelledOrder) != 0, lastB = (b._special & ModelledOrder) != 0;
  if (lastA != lastB)
    return lastA ? 1 : -1;
  if (lastA)
    return a._beg < b._beg ? -1 : a._beg > b._beg ? 1 : 0; // present order
  auto category = [](int32_t special) {
    if (special & 0x100000)
      return 0;
    if (special & 0x80)
      return 2;
    if (special & 0x40000)
      return 3;
    if (special & 0x10)
      return 4;
    return 1;
  };
  int ca = category(a._special), cb = category(b._special);
  if (ca != cb)
    return ca < cb ? -1 : 1;
  return CompareSectionsByMaterial(a, b);
}

void Shape::SetSingleSection(const FaceProperties &props)
{
  ShapeSection section;
  static_cast<FaceProperties &>(section) = props;
  section._beg = 0;
  section._end = _faces.StreamLength();
  SetSections(&section, 1);
  _vertexFormatValid = false;
}

void Shape::BuildSections()
{
  using namespace ShapeSectionsFile;
  int32_t nFaces = NFaces();
  FaceData *data = _faces.GetData();
  if (_faceProperties.Size() != nFaces)
    return; // the per-face properties do not describe this stream

  // Preparation: modelled order only lives while some face keeps it.
  bool anyKeep = false;
  for (const FaceProperties &props : _faceProperties)
    anyKeep |= (props._special & KeepModelledOrder) != 0;
  if (!anyKeep)
    for (FaceProperties &props : _faceProperties)
      props._special &= ~ModelledOrder;

  bool anySelection = false;
  for (const NamedSelection &selection : _namedSelections)
    anySelection |= selection.NeedsSections();

  bool done = false;
  if (!anySelection)
  {
    // Fast path: sections in stream order, stream untouched, while no properties come back.
    AutoArray<ShapeSection> sections;
    bool fast = true;
    int32_t offset = 0;
    for (int32_t i = 0; i < nFaces && fast; i++, offset = data->NextFace(offset))
    {
      const FaceProperties &props = _faceProperties[i];
      if (props._special & ModelledOrder)
        fast = false;
      else if (sections.Size() == 0 || !SameProperties(sections[sections.Size() - 1], props))
      {
        // Properties that come back after another section need the general path.
        for (int32_t s = 0; s + 1 < sections.Size() && fast; s++)
          fast = !SameProperties(sections[s], props);
        if (!fast)
          break;
        if (sections.Size() > 0)
          sections[sections.Size() - 1]._end = offset;
        ShapeSection section;
        static_cast<FaceProperties &>(section) = props;
        section._beg = offset;
        sections.Add(section);
      }
    }
    if (fast)
    {
      if (sections.Size() > 0)
        sections[sections.Size() - 1]._end = _faces.StreamLength();
      SetSections(sections.Data(), sections.Size());
      done = true;
    }
  }

  if (!done)
  {
    // General path: groups of equal properties, one group index per face.
    AutoArray<int32_t> offsets;
    offsets.Realloc(nFaces + 1);
    for (int32_t i = 0, offset = 0; i < nFaces; i++, offset = data->NextFace(offset))
      offsets.Add(offset);
    offsets.Add(_faces.StreamLength());

    AutoArray<FaceProperties> groups;
    AutoArray<int32_t> groupSize;
    AutoArray<int32_t> faceGroup;
    faceGroup.Resize(nFaces);
    for (int32_t i = 0; i < nFaces; i++)
    {
      int32_t g = 0;
      while (g < groups.Size() && !SameProperties(groups[g], _faceProperties[i]))
        g++;
      if (g == groups.Size())
      {
        groups.Add(_faceProperties[i]);
        groupSize.Add(0);
      }
      faceGroup[i] = g;
      groupSize[g]++;
    }

    // Faces of selections that need sections leave their groups for groups of their own.
    AutoArray<int32_t> moved;
    for (const NamedSelection &selection : _namedSelections)
    {
      if (!selection.NeedsSections() || selection.Faces().Size() == 0)
        continue;
      int32_t existing = groups.Size();
      for (int32_t g = 0; g < existing; g++)
      {
        moved.Resize(0);
        for (int32_t k = 0; k < selection.Faces().Size(); k++)
        {
          int32_t face = selection.Faces()[k];
          if (face < nFaces && faceGroup[face] == g)
            moved.Add(face);
        }
        if (moved.Size() == 0 || moved.Size() == groupSize[g])
          continue; // nothing to split off, or the new group would replace the old one as it is
        int32_t added = groups.Size();
        FaceProperties props = groups[g];
        groups.Add(props);
        groupSize.Add(moved.Size());
        groupSize[g] -= moved.Size();
        for (int32_t face : moved)
          faceGroup[face] = added;
      }
    }

    // Runs of consecutive faces of one group, sorted into drawing order.
    AutoArray<Item> items;
    for (int32_t i = 0; i < nFaces;)
    {
      int32_t end = i + 1;
      while (end < nFaces && faceGroup[end] == faceGroup[i])
        end++;
      items.Add(Item{faceGroup[i], offsets[i], offsets[end], i, end});
      i = end;
    }
    auto groupOrder = [&groups](int32_t a, int32_t b) {
      if (a == b)
        return 0;
      if (int d = CompareSectionsByMaterial(groups[a], groups[b]))
        return d;
      return a < b ? -1 : 1;
    };
    QSort(items.Data(), items.Size(), [&](const Item &a, const Item &b) {
      bool lastA = (groups[a._group]._special & ModelledOrder) != 0;
      bool lastB = (groups[b._group]._special & ModelledOrder) != 0;
      if (lastA != lastB)
        return lastA ? 1 : -1;
      if (lastA)
        return a._beg < b._beg ? -1 : a._beg > b._beg ? 1 : 0;
      if (int d = groupOrder(a._group, b._group))
        return d;
      return a._beg < b._beg ? -1 : a._beg > b._beg ? 1 : 0; // a group's runs in modelled order
    });
    if (anyKeep)
    {
      auto loose = [&groups](const Item &item) {
        int32_t special = groups[item._group]._special;
        return (special & ModelledOrder) != 0 && (special & KeepModelledOrder) == 0;
      };
      for (int32_t i = 0; i < items.Size();)
      {
        int32_t end = i;
        while (end < items.Size() && loose(items[end]))
          end++;
        if (end - i > 1)
          QSort(items.Data() + i, end - i,
                [&](const Item &a, const Item &b) { return groupOrder(a._group, b._group); });
        i = end > i ? end : i + 1;
      }
    }

    // New face numbers, selections renumbered, the stream and properties rebuilt.
    AutoArray<int32_t> newIndex;
    newIndex.Resize(nFaces);
    AutoArray<FaceProperties> newProps;
    newProps.Realloc(nFaces);
    int32_t next = 0;
    for (const Item &item : items)
      for (int32_t face = item._firstFace; face < item._endFace; face++)
      {
        newIndex[face] = next++;
        newProps.Add(_faceProperties[face]);
      }
    for (NamedSelection &selection : _namedSelections)
      selection.RemapFaces(newIndex);

    Ref<FaceData> stream = new FaceData();
    stream->_flag = data->_flag;
    stream->_stream.Realloc(_faces.StreamLength());
    AutoArray<ShapeSection> sections;
    for (int32_t k = 0; k < items.Size(); k++)
    {
      const Item &item = items[k];
      if (k == 0 || items[k - 1]._group != item._group)
      {
        if (sections.Size() > 0)
          sections[sections.Size() - 1]._end = stream->Length();
        ShapeSection section;
        static_cast<FaceProperties &>(section) = groups[item._group];
        section._beg = stream->Length();
        sections.Add(section);
      }
      for (int32_t face = item._firstFace; face < item._endFace; face++)
        stream->AddFaceFrom(data->_stream.Data(), offsets[face]);
    }
    if (sections.Size() > 0)
      sections[sections.Size() - 1]._end = stream->Length();
    _faces.SetData(stream.GetRef());
    SetSections(sections.Data(), sections.Size());
    _faceProperties = newProps;
  }

  for (int32_t s = 0; s < NSections(); s++)
  {
    ShapeSection &section = GetSection(s);
    if (!section._material && section._texture)
      section._material = GTexMaterialBank().FindForTexture(section._texture.GetRef());
  }
  _texturesReady = false;
  _vertexFormatValid = false;
  CheckMaterialsSupported();
}
