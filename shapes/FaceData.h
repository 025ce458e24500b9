// The faces of a level: FaceData, one contiguous stream of polygons (an int16 vertex count,
// then that many vertex indices, read as unsigned 16-bit), and ShapeFaces, the stream with
// the array of sections that cut it into byte ranges of common drawing properties.
// Temporary builders borrow two process-wide scratch buffers instead of the heap.
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "shapes/ShapeSection.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

// A block allocated once per process that one array at a time may borrow.
class ScratchBuffer
{
public:
  void *_mem = nullptr; // the block; null until first use
  int32_t _size = 0;    // bytes
  bool _inUse = false;  // an array holds the block

  ScratchBuffer() = default;
  ScratchBuffer(const ScratchBuffer &) = delete;
  ScratchBuffer &operator=(const ScratchBuffer &) = delete;
  ~ScratchBuffer();
};

// The 65536-byte buffer of face streams and the 1024-byte buffer of section arrays, made on
// first use and freed at exit.
ScratchBuffer &FaceStreamScratch();
ScratchBuffer &SectionScratch();

// An allocation policy that takes a scratch buffer when the capacity fits and the buffer is
// free (the capacity becomes what the buffer holds) and the heap otherwise; giving the
// buffer back clears its in-use byte. A copy has no buffer.
class MemAllocScratch
{
  ScratchBuffer *_scratch = nullptr;

public:
  using RelocatableTag = void;

  MemAllocScratch() = default;
  // A policy that may borrow scratch (null: heap only).
  explicit MemAllocScratch(ScratchBuffer *scratch) : _scratch(scratch) {}
  MemAllocScratch(const MemAllocScratch &) {}
  MemAllocScratch &operator=(const MemAllocScratch &) { return *this; }

  template <class T> T *Allocate(int32_t &n)
  {
    if (_scratch && !_scratch->_inUse && n > 0 && _scratch->_mem && size_t(n) <= size_t(_scratch->_size) / sizeof(T))
    {
      _scratch->_inUse = true;
      n = int32_t(size_t(_scratch->_size) / sizeof(T));
      return static_cast<T *>(_scratch->_mem);
    }
    return MemAllocD().Allocate<T>(n);
  }
  template <class T> void Free(T *mem)
  {
    if (IsInPlace(mem))
      _scratch->_inUse = false;
    else
      MemAllocD().Free(mem);
  }
  template <class T> bool ResizeInPlace(T *, int32_t) { return false; }
  bool IsInPlace(const void *mem) const { return mem && _scratch && mem == _scratch->_mem; }
};

// Makes array one that may borrow scratch, keeping its elements.
template <class T> void AttachScratch(AutoArray<T, MemAllocScratch> &array, ScratchBuffer *scratch)
{
  AutoArray<T> kept;
  kept.Realloc(array.Size());
  for (const T &item : array)
    kept.Add(item);
  array.~AutoArray();
  new (&array) AutoArray<T, MemAllocScratch>(std::in_place, scratch);
  array.Realloc(kept.Size());
  for (const T &item : kept)
    array.Add(item);
}

// The polygon stream of a level.
class FaceData : public RefCount
{
public:
  uint8_t _flag = 0;                          // carried over by copies
  AutoArray<uint8_t, MemAllocScratch> _stream; // polygons, back to back
  int32_t _faceCount = 0;                     // polygons in the stream

  // An empty stream; with scratch it may borrow that buffer.
  explicit FaceData(ScratchBuffer *scratch = nullptr) : _stream(std::in_place, scratch) {}
  ~FaceData() override;

  // Stream length in bytes.
  int32_t Length() const { return _stream.Size(); }
  // Vertex count of the face at byte offset.
  int32_t FaceSize(int32_t offset) const { return Read(offset); }
  // Vertex i of the face at byte offset (unsigned 16-bit).
  int32_t FaceVertex(int32_t offset, int32_t i) const { return Read(offset + 2 + 2 * i); }
  // Byte offset of the face after the one at offset.
  int32_t NextFace(int32_t offset) const { return offset + 2 + 2 * FaceSize(offset); }
  // Appends a polygon of n vertex indices.
  void AddFace(const uint16_t *indices, int32_t n);
  // Appends the polygon found at offset in another stream.
  void AddFaceFrom(const uint8_t *stream, int32_t offset);
  // Replaces vertex i of the face at byte offset.
  void SetFaceVertex(int32_t offset, int32_t i, int32_t vertex)
  {
    uint16_t value = uint16_t(vertex);
    std::memcpy(_stream.Data() + offset + 2 + 2 * i, &value, 2);
  }

private:
  int32_t Read(int32_t offset) const
  {
    uint16_t value;
    std::memcpy(&value, _stream.Data() + offset, 2);
    return value;
  }
};

// Orders two sections: negative when a comes first.
using SectionCompare = int (*)(const ShapeSection &a, const ShapeSection &b);

class ShapeFaces
{
  Ref<FaceData> _data;                              // null when the level has no faces
  AutoArray<ShapeSection, MemAllocScratch> _sections; // in face-stream order

public:
  // No faces; with n > 0 an empty stream with room for n quads. A temporary (not
  // permanent) object borrows the scratch buffers.
  explicit ShapeFaces(int32_t n = 0, bool permanent = true);
  // A copy on heap storage.
  ShapeFaces(const ShapeFaces &other);
  ShapeFaces &operator=(const ShapeFaces &other)
  {
    Assign(other);
    return *this;
  }
  // Makes a new empty stream for n faces (n > 0), attaching the scratch buffers when not
  // permanent; the sections stay.
  void Init(int32_t n, bool permanent);
  // Copies the other's stream and sections.
  void Assign(const ShapeFaces &other);

  FaceData *GetData() const { return _data.GetRef(); }
  // Replaces the face stream (null: no faces); the sections stay.
  void SetData(FaceData *data) { _data = data; }
  int32_t NFaces() const { return _data ? _data->_faceCount : 0; }
  int32_t StreamLength() const { return _data ? _data->Length() : 0; }
  // Appends a polygon (creating the stream when there is none).
  void AddFace(const uint16_t *indices, int32_t n);

  int32_t NSections() const { return _sections.Size(); }
  const ShapeSection &GetSection(int32_t i) const { return _sections[i]; }
  ShapeSection &GetSection(int32_t i) { return _sections[i]; }
  int32_t SectionsMaxSize() const { return _sections.MaxSize(); }
  // Closes the faces appended since the last section into a section like the template,
  // merged into the last section when that one has the same properties.
  void AddSection(const ShapeSection &templ) { AddSection(templ, true); }
  // The same, never merging.
  void AddSectionNoMerge(const ShapeSection &templ) { AddSection(templ, false); }
  // Appends a copy of a section record as it is (its face range may repeat earlier faces).
  void AppendSection(const ShapeSection &section) { _sections.Add(section); }
  // Replaces the sections by copies of count records.
  void SetSections(const ShapeSection *sections, int32_t count);
  // Reorders the sections by compare and rebuilds the stream in that order, merging equal
  // neighbours.
  void SortSections(SectionCompare compare);
  // Merges, from section k on, each section into the one before it when they are equal;
  // sections before k take no part.
  void MergeSections(int32_t k);
  // Drops the sections and the stream.
  void Clear();

private:
  void AddSection(const ShapeSection &templ, bool merge);
};
