// LZO1X decoding straight from an input stream: compressed arrays and some texture data
// are decoded from the stream's own buffer into the caller's memory without reading the
// compressed block into memory first. The output is byte for byte what liblzo2's
// lzo1x_decompress gives; every write and every look-behind is checked.
#pragma once

#include "core/StreamWindow.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Results, liblzo2's codes.
constexpr int LzoOk = 0;                  // the end-of-stream marker was reached
constexpr int LzoInputOverrun = -4;       // the stream ended before the marker
constexpr int LzoOutputOverrun = -5;      // the data would not fit the given length
constexpr int LzoLookBehindOverrun = -6;  // a match would copy from before the destination

// Decodes LZO1X data from in into destination. length gives the room in bytes on entry and
// holds the bytes written on return; nothing is written past the room, though bytes of the
// room past the decoded length may be overwritten (runs are copied in whole words where
// the room allows). workMemory is not used (callers pass null). After LzoOk the stream
// stands just behind the end marker. Stream is the program's input stream (QIStream), read
// through a StreamWindow.
template <class Stream>
int LzoDecompressStream(Stream &in, uint8_t *destination, size_t *length, void *workMemory);

namespace LzoDecoding
{

// The extended count of a run or match: base plus 255 for every zero byte plus the first
// non-zero byte. False at the end of the stream or when the count passes limit (no room
// could hold it, so reading more zeros is pointless).
template <class Window> bool ExtendedCount(Window &in, size_t base, size_t limit, size_t &count, int &error)
{
  count = base;
  while (true)
  {
    int c = in.Get();
    if (c < 0)
    {
      error = LzoInputOverrun;
      return false;
    }
    if (c != 0)
    {
      count += size_t(c);
      return true;
    }
    count += 255;
    if (count > limit)
    {
      error = LzoOutputOverrun;
      return false;
    }
  }
}

} // namespace LzoDecoding

template <class Stream>
int LzoDecompressStream(Stream &stream, uint8_t *destination, size_t *length, void * /*workMemory*/)
{
  StreamWindow<Stream> in(stream);
  uint8_t *const begin = destination;
  uint8_t *const end = destination + *length;
  uint8_t *op = destination;
  int error = LzoOk;
  size_t t = 0;        // the current instruction byte, then the count it gives
  int distanceLow = 0; // the byte whose low two bits give the literals after a match

  // The states of the format: reading an instruction after literals were copied by an
  // instruction (literal state), after the first literal run of a block or a literal run
  // of the literal state (after-literals state), or after a match or its trailing
  // literals (match state).
  enum class State
  {
    Literal,
    AfterLiterals,
    Match
  };
  State state = State::Literal;

  auto copyLiterals = [&](size_t n) -> bool {
    if (n > size_t(end - op))
    {
      error = LzoOutputOverrun;
      return false;
    }
    // Short runs whose 16 bytes lie in the window and fit the room go as one fixed copy.
    if (n <= 16 && in.Available() >= 16 && size_t(end - op) >= 16)
    {
      std::memcpy(op, in.Data(), 16);
      in.Skip(n);
    }
    else if (in.Read(op, n) != n)
    {
      error = LzoInputOverrun;
      return false;
    }
    op += n;
    return true;
  };
  // Copies n bytes from distance behind the output position; byte by byte in effect, so
  // a distance shorter than n repeats the pattern.
  auto copyMatch = [&](size_t distance, size_t n) -> bool {
    if (distance > size_t(op - begin))
    {
      error = LzoLookBehindOverrun;
      return false;
    }
    if (n > size_t(end - op))
    {
      error = LzoOutputOverrun;
      return false;
    }
    const uint8_t *from = op - distance;
    if (distance >= 16 && size_t(end - op) >= n + 15)
    {
      // 16-byte chunks no longer than the distance never read bytes they write; the last
      // chunk may run up to 15 bytes past the match, within the room.
      for (size_t done = 0; done < n; done += 16)
        std::memcpy(op + done, from + done, 16);
    }
    else if (distance >= n)
      std::memcpy(op, from, n);
    else if (distance >= 8)
    {
      size_t done = 0;
      for (; done + 8 <= n; done += 8)
        std::memcpy(op + done, from + done, 8);
      for (; done < n; done++)
        op[done] = from[done];
    }
    else
    {
      for (size_t i = 0; i < n; i++)
        op[i] = from[i];
    }
    op += n;
    return true;
  };
  auto next = [&](int &c) -> bool {
    c = in.Get();
    if (c < 0)
    {
      error = LzoInputOverrun;
      return false;
    }
    return true;
  };

  int c;
  if (!next(c))
    goto done;
  if (c > 17)
  {
    t = size_t(c) - 17;
    if (!copyLiterals(t))
      goto done;
    state = t < 4 ? State::Match : State::AfterLiterals;
    if (!next(c))
      goto done;
  }

  while (true)
  {
    t = size_t(c);
    size_t distance = 0;
    size_t count = 0;
    if (t >= 64)
    {
      int n;
      if (!next(n))
        goto done;
      distance = 1 + ((t >> 2) & 7) + (size_t(n) << 3);
      count = (t >> 5) + 1;
      distanceLow = int(t);
    }
    else if (t >= 32)
    {
      count = t & 31;
      if (count == 0 && !LzoDecoding::ExtendedCount(in, 31, size_t(end - op), count, error))
        goto done;
      count += 2;
      int lo, hi;
      if (!next(lo) || !next(hi))
        goto done;
      distance = 1 + ((size_t(lo) | (size_t(hi) << 8)) >> 2);
      distanceLow = lo;
    }
    else if (t >= 16)
    {
      size_t high = (t & 8) << 11;
      count = t & 7;
      // This form may be the end marker, whose count means nothing: no early limit here.
      if (count == 0 && !LzoDecoding::ExtendedCount(in, 7, SIZE_MAX / 2, count, error))
        goto done;
      count += 2;
      int lo, hi;
      if (!next(lo) || !next(hi))
        goto done;
      size_t v = size_t(lo) | (size_t(hi) << 8);
      if (high + (v >> 2) == 0)
        goto done; // the end-of-stream marker
      distance = 16384 + high + (v >> 2);
      distanceLow = lo;
    }
    else if (state == State::Literal)
    {
      // A literal run of t + 3 bytes, then an instruction in the after-literals state.
      count = t;
      if (count == 0 && !LzoDecoding::ExtendedCount(in, 15, size_t(end - op), count, error))
        goto done;
      if (!copyLiterals(count + 3))
        goto done;
      state = State::AfterLiterals;
      if (!next(c))
        goto done;
      continue;
    }
    else
    {
      int n;
      if (!next(n))
        goto done;
      if (state == State::AfterLiterals)
      {
        distance = 2049 + (t >> 2) + (size_t(n) << 2);
        count = 3;
      }
      else
      {
        distance = 1 + (t >> 2) + (size_t(n) << 2);
        count = 2;
      }
      distanceLow = int(t);
    }

    if (!copyMatch(distance, count))
      goto done;
    // The low two bits of the byte before the last one read give 0 to 3 literals.
    t = size_t(distanceLow & 3);
    if (t == 0)
      state = State::Literal;
    else
    {
      if (!copyLiterals(t))
        goto done;
      state = State::Match;
    }
    if (!next(c))
      goto done;
  }

done:
  in.Commit();
  *length = size_t(op - begin);
  return error;
}
