#include "files/QOFStream.h"

#include "core/AppFrameFunctions.h"
#include "files/QIFileServerFunctions.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

QOFStream::~QOFStream()
{
  Close();
}

void QOFStream::Open(const char *name)
{
  OpenWith(name, false);
}

void QOFStream::OpenAppend(const char *name)
{
  OpenWith(name, true);
}

void QOFStream::OpenWith(const char *name, bool append)
{
  Close();
  _fail = false;
  _error = LSOK;
  _bufferOffset = 0;
  _bufferUsed = 0;
  _bufferStart = 0;
  _totalLength = 0;
  size_t length = name ? strnlen(name, MaxNameLength + 1) : 0;
  if (length == 0 || length > size_t(MaxNameLength))
  {
    // A cut name would name another file.
    LogLine("Cannot open %.64s...: the file name is empty or too long", name ? name : "");
    _fail = true;
    _error = LSUnknownError;
    return;
  }
  char path[MaxNameLength + 1];
  for (size_t i = 0; i <= length; i++)
    path[i] = name[i] == '\\' ? '/' : name[i];
  // The file is about to change: the file server must not keep serving the old one.
  GFileServerFunctions->FlushReadHandle(path);
  _file = append ? GFileWriteFunctions->OpenAppendHandle(path) : GFileWriteFunctions->OpenWriteHandle(path);
  if (_file == -1)
  {
    _fail = true;
    _error = LSUnknownError;
  }
}

void QOFStream::Flush(uint32_t size)
{
  (void)size;
  if (_file != -1 && !_fail && _bufferUsed > 0)
  {
    const char *data = _buffer->GetData();
    uint32_t left = _bufferUsed;
    while (left > 0)
    {
      ssize_t written = write(_file, data, left);
      if (written < 0 && errno == EINTR)
        continue;
      if (written <= 0)
      {
        _fail = true;
        _error = LSUnknownError;
        break;
      }
      data += written;
      left -= uint32_t(written);
    }
    if (!_fail)
    {
      _bufferStart += _bufferOffset;
      if (_bufferUsed != _bufferOffset && lseek(_file, off_t(_bufferStart), SEEK_SET) < 0)
        _fail = true;
    }
  }
  _bufferUsed = 0;
  _bufferOffset = 0;
}

void QOFStream::SeekP(uint32_t position)
{
  if (_bufferStart <= position && position <= _bufferStart + _bufferUsed)
  {
    _bufferOffset = position - _bufferStart;
    return;
  }
  Flush(0);
  _bufferStart = position;
  if (_file != -1 && !_fail && lseek(_file, off_t(position), SEEK_SET) < 0)
    _fail = true;
}

void QOFStream::Close()
{
  if (_file == -1)
    return;
  Flush(0);
  if (close(_file) != 0)
  {
    _fail = true;
    if (_error == LSOK)
      _error = LSUnknownError;
  }
  _file = -1;
  _bufferOffset = 0;
  _bufferUsed = 0;
  _bufferStart = 0;
  _totalLength = 0;
}
