// A read cursor over the bytes an input stream already holds in memory, for decoders that
// take their input a byte or a run at a time: bytes come straight from the stream's buffer
// through local pointers, and the stream is only called when the buffer is used up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Stream is the program's input stream (QIStream): int Get(), size_t Read(void *, size_t),
// and, for the in-place window, const uint8_t *PeekBuffered(size_t &) and
// void SkipBuffered(size_t). A stream without the last two is read through Get and Read.
// The stream's position and flags after Commit (or the cursor's end) are exactly those that
// the same Get and Read calls made on the stream itself would leave.
template <class Stream> class StreamWindow
{
public:
  explicit StreamWindow(Stream &in) : _in(in) { Refill(); }
  ~StreamWindow() { Commit(); }
  StreamWindow(const StreamWindow &) = delete;
  StreamWindow &operator=(const StreamWindow &) = delete;

  // The next byte (0-255), or -1 at the end of the data (as the stream's Get).
  int Get() { return _ip < _end ? *_ip++ : GetSlow(); }
  // Copies up to n bytes; answers the number copied (as the stream's Read).
  size_t Read(void *destination, size_t n)
  {
    if (n <= size_t(_end - _ip))
    {
      std::memcpy(destination, _ip, n);
      _ip += n;
      return n;
    }
    Commit();
    size_t got = _in.Read(destination, n);
    Refill();
    return got;
  }
  // The bytes in the window from the cursor on; Skip moves over some of them.
  const uint8_t *Data() const { return _ip; }
  size_t Available() const { return size_t(_end - _ip); }
  void Skip(size_t n) { _ip += n; }
  // Hands the bytes taken so far over to the stream, so its position is the cursor's.
  void Commit()
  {
    if constexpr (HasWindow)
      if (_ip != _start)
        _in.SkipBuffered(size_t(_ip - _start));
    _start = _ip;
  }

private:
  static constexpr bool HasWindow = requires(Stream &s, size_t n) {
    s.PeekBuffered(n);
    s.SkipBuffered(n);
  };

  int GetSlow()
  {
    Commit();
    int c = _in.Get();
    Refill();
    return c;
  }
  void Refill()
  {
    size_t n = 0;
    const uint8_t *p = nullptr;
    if constexpr (HasWindow)
      p = _in.PeekBuffered(n);
    _start = _ip = p;
    _end = p ? p + n : p;
  }

  Stream &_in;
  const uint8_t *_start = nullptr; // the stream's position in the window
  const uint8_t *_ip = nullptr;    // the cursor
  const uint8_t *_end = nullptr;   // the end of the bytes the stream holds
};
