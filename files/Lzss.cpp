// The LZSS encoder (binary search trees per first byte, one per call) and the decoders
// over streams and memory, all sharing one decoding loop.
#include "files/Lzss.h"

#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"
#include "core/StreamWindow.h"
#include "files/QIStream.h"
#include "files/QOStream.h"

#include <cstring>

namespace LzssCodec
{

constexpr int32_t RingSize = LzssRingSize; // N: bytes of the ring
constexpr int32_t MaxMatch = 18;           // F: longest match, also the look-ahead
constexpr int32_t Threshold = 2;           // matches of this length or less are sent as literals
constexpr int32_t StartPosition = RingSize - MaxMatch; // ring position where writing starts
constexpr int16_t Nil = RingSize;          // the empty tree link

// Byte sources of the decoder and the encoder: Next answers the next byte or -1 at the end.
// The stream source reads the stream's buffer in place through a window.
class StreamSource
{
  StreamWindow<QIStream> _in;

public:
  explicit StreamSource(QIStream &in) : _in(in) {}
  int Next() { return _in.Get(); }
};

class MemorySource
{
  const unsigned char *_data;
  const unsigned char *_end;

public:
  MemorySource(const void *data, int64_t size)
      : _data(static_cast<const unsigned char *>(data)), _end(_data + (size > 0 ? size : 0))
  {
  }
  int Next() { return _data < _end ? *_data++ : -1; }
};

// Sinks of the ring decoder: where decoded bytes go.
class StreamSink
{
  QOStream &_out;

public:
  explicit StreamSink(QOStream &out) : _out(out) {}
  void Put(char c) { _out.Put(c); }
};

class NoSink
{
public:
  void Put(char) {}
};

bool Failed(const char *text)
{
  LogLine("%s", text);
  return false;
}

// Reads the 4-byte sum after the data and compares it with sum.
template <class Source> bool CheckSum(Source &source, uint32_t sum)
{
  uint32_t stored = 0;
  for (int i = 0; i < 4; i++)
  {
    int c = source.Next();
    if (c < 0)
      return Failed("LZW: end of stream");
    stored |= uint32_t(c) << (8 * i);
  }
  if (stored != sum)
    return Failed("Checksum");
  return true;
}

// The ring starts as spaces in full: a match that reaches back before the first byte
// written always finds spaces, whatever the caller's ring held.
void ClearRing(char *ring) { std::memset(ring, ' ', RingSize); }

// The decoding loop through the ring: n bytes from source into sink, then the byte sum.
template <class Source, class Sink> bool Decode(char *ring, int64_t n, Source &source, Sink &sink)
{
  if (n <= 0)
    return true;
  ClearRing(ring);
  int32_t r = StartPosition;
  uint32_t sum = 0;
  uint32_t flags = 0; // the flag byte in the low bits, with a marker bit above the unused ones
  int64_t left = n;
  while (left > 0)
  {
    flags >>= 1;
    if ((flags & 0x100) == 0)
    {
      int c = source.Next();
      if (c < 0)
        return Failed("LZW: stream read failed");
      flags = uint32_t(c) | 0xFF00;
    }
    if (flags & 1)
    {
      int c = source.Next();
      if (c < 0)
        return Failed("LZW: stream read failed");
      sink.Put(char(c));
      ring[r] = char(c);
      r = (r + 1) & (RingSize - 1);
      sum += uint32_t(c);
      left--;
      continue;
    }
    int b0 = source.Next();
    int b1 = b0 < 0 ? -1 : source.Next();
    if (b1 < 0)
      return Failed("LZW: stream read failed");
    int32_t distance = b0 | ((b1 & 0xF0) << 4);
    int32_t length = (b1 & 0x0F) + Threshold + 1;
    if (length > left)
      return Failed("LZW overflow");
    for (int32_t k = 0; k < length; k++)
    {
      char c = ring[(r - distance) & (RingSize - 1)];
      sink.Put(c);
      ring[r] = c;
      r = (r + 1) & (RingSize - 1);
      sum += uint32_t(static_cast<unsigned char>(c));
    }
    left -= length;
  }
  return CheckSum(source, sum);
}

// The same decoding into memory. The destination holds every byte decoded so far in a
// row, so it serves as the ring: a match copies from the destination itself (at distance
// 0 meaning 4096 bytes back), and bytes before the first one are the ring's spaces. The
// ring is not needed; the sum is taken over the whole output at the end.
template <class Source> bool DecodeToMemory(int64_t n, Source &source, unsigned char *out)
{
  if (n <= 0)
    return true;
  uint32_t flags = 0;
  int64_t at = 0; // bytes written
  while (at < n)
  {
    flags >>= 1;
    if ((flags & 0x100) == 0)
    {
      int c = source.Next();
      if (c < 0)
        return Failed("LZW: stream read failed");
      flags = uint32_t(c) | 0xFF00;
    }
    if (flags & 1)
    {
      int c = source.Next();
      if (c < 0)
        return Failed("LZW: stream read failed");
      out[at++] = static_cast<unsigned char>(c);
      continue;
    }
    int b0 = source.Next();
    int b1 = b0 < 0 ? -1 : source.Next();
    if (b1 < 0)
      return Failed("LZW: stream read failed");
    int32_t distance = b0 | ((b1 & 0xF0) << 4);
    if (distance == 0)
      distance = RingSize;
    int32_t length = (b1 & 0x0F) + Threshold + 1;
    if (length > n - at)
      return Failed("LZW overflow");
    unsigned char *to = out + at;
    int64_t back = at - distance; // output index of the first byte copied; below 0: spaces
    int32_t k = 0;
    for (; k < length && back + k < 0; k++)
      to[k] = ' ';
    if (k < length)
    {
      const unsigned char *from = out + (back + k);
      if (distance >= length) // the source ends before the copy begins
        std::memcpy(to + k, from, size_t(length - k));
      else
        for (int32_t i = 0; k + i < length; i++)
          to[k + i] = from[i];
    }
    at += length;
  }
  uint32_t sum = 0;
  for (int64_t i = 0; i < n; i++)
    sum += out[i];
  return CheckSum(source, sum);
}

// The encoder's work area: the ring with its mirror bytes and the match-search trees
// (one binary tree per first byte; nodes are ring positions).
class LzssEncoder
{
public:
  static void *operator new(size_t size) { return MemAllocChecked(size); }
  static void operator delete(void *mem) { GMemFunctions->Delete(mem); }

  template <class Source> void Encode(Source &source, QOStream &out);

private:
  void InitTree();
  void InsertNode(int32_t r);
  void DeleteNode(int32_t p);

  // The ring, followed by MaxMatch - 1 bytes that mirror its first ones, so a comparison
  // may run past its end.
  unsigned char _ring[RingSize + MaxMatch - 1];
  int16_t _left[RingSize + 1];        // left children; index Nil is a scratch slot
  int16_t _right[RingSize + 257];     // right children; RingSize + 1 + b is the root of byte b
  int16_t _parent[RingSize + 1];      // parents; index Nil is a scratch slot
  int32_t _matchPosition = 0;         // ring position of the longest match found by InsertNode
  int32_t _matchLength = 0;           // its length
};

void LzssEncoder::InitTree()
{
  for (int32_t i = RingSize + 1; i <= RingSize + 256; i++)
    _right[i] = Nil;
  for (int32_t i = 0; i < RingSize; i++)
    _parent[i] = Nil;
}

void LzssEncoder::InsertNode(int32_t r)
{
  const unsigned char *key = &_ring[r];
  int32_t p = RingSize + 1 + key[0];
  int cmp = 1;
  _right[r] = _left[r] = Nil;
  _matchLength = 0;
  while (true)
  {
    if (cmp >= 0)
    {
      if (_right[p] == Nil)
      {
        _right[p] = int16_t(r);
        _parent[r] = int16_t(p);
        return;
      }
      p = _right[p];
    }
    else
    {
      if (_left[p] == Nil)
      {
        _left[p] = int16_t(r);
        _parent[r] = int16_t(p);
        return;
      }
      p = _left[p];
    }
    int32_t i = 1;
    for (; i < MaxMatch; i++)
      if ((cmp = int(key[i]) - int(_ring[p + i])) != 0)
        break;
    if (i > _matchLength)
    {
      _matchPosition = p;
      _matchLength = i;
      if (i >= MaxMatch)
        break;
    }
  }
  // A full match: r takes the place of p, which leaves the tree.
  _parent[r] = _parent[p];
  _left[r] = _left[p];
  _right[r] = _right[p];
  _parent[_left[p]] = int16_t(r);
  _parent[_right[p]] = int16_t(r);
  if (_right[_parent[p]] == p)
    _right[_parent[p]] = int16_t(r);
  else
    _left[_parent[p]] = int16_t(r);
  _parent[p] = Nil;
}

void LzssEncoder::DeleteNode(int32_t p)
{
  if (_parent[p] == Nil)
    return;
  int32_t q;
  if (_right[p] == Nil)
    q = _left[p];
  else if (_left[p] == Nil)
    q = _right[p];
  else
  {
    q = _left[p];
    if (_right[q] != Nil)
    {
      do
        q = _right[q];
      while (_right[q] != Nil);
      _right[_parent[q]] = _left[q];
      _parent[_left[q]] = _parent[q];
      _left[q] = _left[p];
      _parent[_left[p]] = int16_t(q);
    }
    _right[q] = _right[p];
    _parent[_right[p]] = int16_t(q);
  }
  _parent[q] = _parent[p];
  if (_right[_parent[p]] == p)
    _right[_parent[p]] = int16_t(q);
  else
    _left[_parent[p]] = int16_t(q);
  _parent[p] = Nil;
}

template <class Source> void LzssEncoder::Encode(Source &source, QOStream &out)
{
  // Spaces as the decoder starts with, also in the mirror of the first ring bytes; the
  // look-ahead is zeroed so that a short input compresses the same way every time.
  std::memset(_ring, ' ', StartPosition);
  std::memset(_ring + StartPosition, 0, MaxMatch);
  std::memset(_ring + RingSize, ' ', MaxMatch - 1);
  uint32_t sum = 0;
  int32_t r = StartPosition;
  int32_t s = 0;
  int32_t length = 0; // bytes of look-ahead
  for (; length < MaxMatch; length++)
  {
    int c = source.Next();
    if (c < 0)
      break;
    _ring[r + length] = (unsigned char)c;
    sum += uint32_t(c);
  }
  if (length == 0)
    return;
  InitTree();
  for (int32_t i = 1; i <= MaxMatch; i++)
    InsertNode(r - i);
  InsertNode(r);

  unsigned char group[1 + 2 * 8]; // the flag byte and up to eight items
  int32_t groupSize = 1;
  unsigned mask = 1;
  group[0] = 0;
  do
  {
    if (_matchLength > length)
      _matchLength = length;
    if (_matchLength <= Threshold)
    {
      _matchLength = 1;
      group[0] |= (unsigned char)mask;
      group[groupSize++] = _ring[r];
    }
    else
    {
      int32_t distance = (r - _matchPosition) & (RingSize - 1);
      group[groupSize++] = (unsigned char)(distance & 0xFF);
      group[groupSize++] = (unsigned char)(((distance >> 4) & 0xF0) | (_matchLength - (Threshold + 1)));
    }
    mask <<= 1;
    if (mask == 0x100)
    {
      out.Write(group, size_t(groupSize));
      group[0] = 0;
      groupSize = 1;
      mask = 1;
    }
    int32_t last = _matchLength;
    int32_t i = 0;
    for (; i < last; i++)
    {
      int c = source.Next();
      if (c < 0)
        break;
      DeleteNode(s);
      _ring[s] = (unsigned char)c;
      if (s < MaxMatch - 1)
        _ring[s + RingSize] = (unsigned char)c;
      sum += uint32_t(c);
      s = (s + 1) & (RingSize - 1);
      r = (r + 1) & (RingSize - 1);
      InsertNode(r);
    }
    for (; i < last; i++)
    {
      DeleteNode(s);
      s = (s + 1) & (RingSize - 1);
      r = (r + 1) & (RingSize - 1);
      if (--length)
        InsertNode(r);
    }
  } while (length > 0);
  if (groupSize > 1)
    out.Write(group, size_t(groupSize));
  unsigned char stored[4] = {(unsigned char)sum, (unsigned char)(sum >> 8), (unsigned char)(sum >> 16),
                             (unsigned char)(sum >> 24)};
  out.Write(stored, 4);
}

template <class Source> void Compress(Source &source, QOStream &out)
{
  LzssEncoder *encoder = new LzssEncoder;
  encoder->Encode(source, out);
  delete encoder;
}

} // namespace LzssCodec

void LzssCompress(QIStream &in, QOStream &out)
{
  LzssCodec::StreamSource source(in);
  LzssCodec::Compress(source, out);
}

void LzssCompressMemory(QOStream &out, const void *data, uint32_t n)
{
  LzssCodec::MemorySource source(data, n);
  LzssCodec::Compress(source, out);
}

bool LzssDecompress(char *, void *destination, int64_t n, QIStream &in)
{
  LzssCodec::StreamSource source(in);
  return LzssCodec::DecodeToMemory(n, source, static_cast<unsigned char *>(destination));
}

bool LzssDecompressMemory(char *, void *destination, int64_t n, const void *source, int64_t sourceSize)
{
  LzssCodec::MemorySource from(source, sourceSize);
  return LzssCodec::DecodeToMemory(n, from, static_cast<unsigned char *>(destination));
}

bool LzssDecompressToStream(char *ring, QOStream &out, int64_t n, QIStream &in)
{
  LzssCodec::StreamSource source(in);
  LzssCodec::StreamSink sink(out);
  return LzssCodec::Decode(ring, n, source, sink);
}

bool LzssVerify(char *ring, int64_t n, QIStream &in)
{
  LzssCodec::StreamSource source(in);
  LzssCodec::NoSink sink;
  return LzssCodec::Decode(ring, n, source, sink);
}
