// The line rules of text reading, shared by the streams and the memory reader: a line ends
// at a line feed, at a carriage return (followed or not by a line feed) or at the end of
// the data. A source offers Get (next byte 0-255, -1 at the end) and UnGet (puts back the
// byte that the last successful Get returned).
#pragma once

#include <cstdint>

// Skips to the start of the next line; false when the data ends first.
template <class Source> bool SkipTextLine(Source &source)
{
  for (;;)
  {
    int c = source.Get();
    if (c < 0)
      return false;
    if (c == '\n')
      return true;
    if (c == '\r')
    {
      int next = source.Get();
      if (next >= 0 && next != '\n')
        source.UnGet(); // a lone carriage return: the byte after it begins the next line
      return true;
    }
  }
}

// Reads one line into buffer (size bytes, always terminated when size > 0): at most
// size - 1 characters are kept and the rest of a longer line is skipped. False when the
// data ended before a line end (the characters read so far are kept).
template <class Source> bool ReadTextLine(Source &source, char *buffer, int32_t size)
{
  if (size <= 0)
    return SkipTextLine(source);
  int32_t n = 0;
  for (;;)
  {
    int c = source.Get();
    if (c < 0)
    {
      buffer[n] = 0;
      return false;
    }
    if (c == '\n' || c == '\r')
    {
      if (c == '\r')
      {
        int next = source.Get();
        if (next >= 0 && next != '\n')
          source.UnGet();
      }
      buffer[n] = 0;
      return true;
    }
    if (n >= size - 1)
    {
      buffer[n] = 0;
      return SkipTextLine(source);
    }
    buffer[n++] = char(c);
  }
}
