// Reads text lines out of a block of memory with the line rules of the streams, for code
// that holds the whole text already and needs no stream.
#pragma once

#include <cstddef>
#include <cstdint>

class MemoryTextReader
{
  const char *_data; // the text, not owned
  size_t _size;      // bytes of text
  size_t _position = 0;
  bool _eof = false; // a read reached the end

public:
  MemoryTextReader(const void *data, size_t size)
      : _data(static_cast<const char *>(data)), _size(data ? size : 0)
  {
  }

  // Reads one line (see QIStream::ReadLine); false when the text ended before a line end.
  bool ReadLine(char *buffer, int32_t size);
  // Skips to the start of the next line; false when the text ended first.
  bool SkipLine();
  // Whether a read reached the end of the text.
  bool Eof() const { return _eof; }
  // The read position.
  size_t GetPosition() const { return _position; }

  // The next byte (0-255), or -1 at the end (eof set).
  int Get()
  {
    if (_position < _size)
      return static_cast<unsigned char>(_data[_position++]);
    _eof = true;
    return -1;
  }
  // Puts back the byte that the last successful Get returned.
  void UnGet()
  {
    if (_position > 0)
      _position--;
  }
};
