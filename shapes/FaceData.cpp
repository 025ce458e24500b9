#include "shapes/FaceData.h"

#include "core/QSort.h"

#include <cstdlib>

ScratchBuffer::~ScratchBuffer()
{
  std::free(_mem);
  _mem = nullptr;
  _size = 0;
}

namespace
{

ScratchBuffer &FaceDataScratchOf(ScratchBuffer &buffer, int32_t size)
{
  if (!buffer._mem)
  {
    buffer._mem = std::malloc(size_t(size));
    buffer._size = buffer._mem ? size : 0;
  }
  return buffer;
}

// The temporary room of a section sort that needs no heap allocation.
constexpr uint32_t FaceDataSortPointerBytes = 256 * sizeof(ShapeSection *);
constexpr uint32_t FaceDataSortSectionBytes = 256 * sizeof(ShapeSection);
constexpr uint32_t FaceDataSortStreamBytes = 32768;

} // namespace

ScratchBuffer &FaceStreamScratch()
{
  static ScratchBuffer buffer;
  return FaceDataScratchOf(buffer, 65536);
}

ScratchBuffer &SectionScratch()
{
  static ScratchBuffer buffer;
  return FaceDataScratchOf(buffer, 1024);
}

// --- FaceData ---

FaceData::~FaceData()
{
  _stream.Clear();
  _faceCount = 0;
}

void FaceData::AddFace(const uint16_t *indices, int32_t n)
{
  int32_t at = _stream.Size();
  _stream.Resize(at + 2 + 2 * n);
  uint16_t count = uint16_t(n);
  std::memcpy(_stream.Data() + at, &count, 2);
  std::memcpy(_stream.Data() + at + 2, indices, size_t(n) * 2);
  _faceCount++;
}

void FaceData::AddFaceFrom(const uint8_t *stream, int32_t offset)
{
  uint16_t n;
  std::memcpy(&n, stream + offset, 2);
  int32_t bytes = 2 + 2 * int32_t(n);
  int32_t at = _stream.Size();
  _stream.Resize(at + bytes);
  std::memcpy(_stream.Data() + at, stream + offset, size_t(bytes));
  _faceCount++;
}

// --- ShapeFaces ---

ShapeFaces::ShapeFaces(int32_t n, bool permanent)
    : _sections(std::in_place, permanent ? nullptr : &SectionScratch())
{
  if (n > 0)
    _data = new FaceData(permanent ? nullptr : &FaceStreamScratch());
  if (n > 0)
  {
    int64_t bytes = int64_t(n) * 10;
    if (bytes > INT32_MAX / 2)
      bytes = INT32_MAX / 2;
    _data->_stream.Realloc(std::max(int32_t(bytes), _data->Length()));
  }
}

ShapeFaces::ShapeFaces(const ShapeFaces &other) { Assign(other); }

void ShapeFaces::Init(int32_t n, bool permanent)
{
  if (n > 0)
    _data = new FaceData(permanent ? nullptr : &FaceStreamScratch());
  if (!permanent)
    AttachScratch(_sections, &SectionScratch());
  if (n > 0 && _data->_stream.MaxSize() < 10 * n)
    _data->_stream.Realloc(10 * n);
}

void ShapeFaces::Assign(const ShapeFaces &other)
{
  if (this == &other)
    return;
  if (other._data)
  {
    Ref<FaceData> data(new FaceData());
    data->_flag = other._data->_flag;
    data->_stream.Realloc(other._data->Length());
    data->_stream.Resize(other._data->Length());
    if (other._data->Length() > 0)
      std::memcpy(data->_stream.Data(), other._data->_stream.Data(), size_t(other._data->Length()));
    data->_faceCount = other._data->_faceCount;
    _data = data;
  }
  else
    _data.Free();
  SetSections(other._sections.Data(), other._sections.Size());
}

void ShapeFaces::AddFace(const uint16_t *indices, int32_t n)
{
  if (!_data)
    _data = new FaceData();
  _data->AddFace(indices, n);
}

void ShapeFaces::AddSection(const ShapeSection &templ, bool merge)
{
  int32_t a = _sections.Size() > 0 ? _sections[_sections.Size() - 1]._end : 0;
  int32_t b = StreamLength();
  if (a == b)
    return;
  if (merge && _sections.Size() > 0 && _sections[_sections.Size() - 1].IsSameProperties(templ))
  {
    _sections[_sections.Size() - 1]._end = b;
    return;
  }
  ShapeSection &section = _sections.Append();
  static_cast<FaceProperties &>(section) = templ;
  section._beg = a;
  section._end = b;
}

void ShapeFaces::SetSections(const ShapeSection *sections, int32_t count)
{
  if (count < 0)
    count = 0;
  _sections.Resize(count);
  for (int32_t i = 0; i < count; i++)
    _sections[i] = sections[i];
}

void ShapeFaces::SortSections(SectionCompare compare)
{
  if (!_data)
    return;
  int32_t n = _sections.Size();
  DataStackArray<const ShapeSection *, FaceDataSortPointerBytes> order;
  order.Realloc(n);
  for (int32_t i = 0; i < n; i++)
    order.Add(&_sections[i]);
  QSort(order.Data(), n, [compare](const ShapeSection *a, const ShapeSection *b) { return compare(*a, *b); });

  DataStackArray<uint8_t, FaceDataSortStreamBytes> stream;
  int32_t length = _data->Length();
  stream.Realloc(length);
  stream.Resize(length);
  if (length > 0)
    std::memcpy(stream.Data(), _data->_stream.Data(), size_t(length));

  DataStackArray<ShapeSection, FaceDataSortSectionBytes> sorted;
  sorted.Realloc(n);
  for (int32_t i = 0; i < n; i++)
    sorted.Add(*order[i]);
  _data->_stream.Resize(0);
  _data->_faceCount = 0;
  _sections.Resize(0);

  _data->_stream.Realloc(length);
  for (const ShapeSection &section : sorted)
  {
    for (int32_t offset = section._beg; offset < section._end && offset + 2 <= length;)
    {
      uint16_t size;
      std::memcpy(&size, stream.Data() + offset, 2);
      if (offset + 2 + 2 * int32_t(size) > length)
        break; // a damaged range never reads past the copied stream
      _data->AddFaceFrom(stream.Data(), offset);
      offset += 2 + 2 * int32_t(size);
    }
    AddSection(section, true);
  }
  _sections.Realloc(_sections.Size());
}

void ShapeFaces::MergeSections(int32_t k)
{
  if (k < 0)
    k = 0;
  if (k >= _sections.Size())
    return;
  AutoArray<ShapeSection> tail;
  tail.Realloc(_sections.Size() - k);
  for (int32_t i = k; i < _sections.Size(); i++)
    tail.Add(_sections[i]);
  _sections.Resize(k);
  for (const ShapeSection &section : tail)
  {
    if (_sections.Size() > k && _sections[_sections.Size() - 1].IsSameProperties(section))
      _sections[_sections.Size() - 1]._end = section._end;
    else
      _sections.Add(section);
  }
}

void ShapeFaces::Clear()
{
  _sections.Clear();
  _data.Free();
}
