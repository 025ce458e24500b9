#include "files/QOFStreamChecked.h"

#include "files/QIFileServerFunctions.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

QOFStreamChecked::~QOFStreamChecked() { _file.Discard(); }

bool QOFStreamChecked::Open(const char *path)
{
  _bufferOffset = 0;
  _bufferUsed = 0;
  _bufferStart = 0;
  _totalLength = 0;
  _target[0] = 0;
  _fail = !_file.Open(path);
  if (!_fail)
    std::snprintf(_target, sizeof _target, "%s", path);
  return !_fail;
}

bool QOFStreamChecked::Commit()
{
  WriteOut(true);
  bool ok = !_fail && _file.Commit();
  if (!ok)
    _file.Discard();
  _fail = true; // nothing more goes to this file
  if (ok)
  {
    // The file server may hold the old file open and its pages cached.
    char path[UnixPath::MaxLength + 1];
    std::memcpy(path, _target, sizeof path);
    for (char *p = path; *p; p++)
      if (*p == '\\')
        *p = '/';
    GFileServerFunctions->FlushReadHandle(path);
  }
  return ok;
}

void QOFStreamChecked::Flush(uint32_t size)
{
  (void)size;
  WriteOut(true);
}

void QOFStreamChecked::SeekP(uint32_t position)
{
  if (_bufferStart <= position && position <= _bufferStart + _bufferUsed)
  {
    _bufferOffset = position - _bufferStart;
    return;
  }
  WriteOut(true);
  _bufferStart = position;
  if (!_fail && lseek(_file.Descriptor(), off_t(position), SEEK_SET) < 0)
    _fail = true;
}

void QOFStreamChecked::StartHash(uint8_t mode)
{
  _mode = mode;
  WriteOut(false);
  _hash.Start();
}

void QOFStreamChecked::WriteOut(bool hash)
{
  if (_bufferUsed > 0 && !_fail)
  {
    const char *data = _buffer->GetData();
    if (hash)
      _hash.Add(data, _bufferUsed);
    if (!_file.Write(data, _bufferUsed))
      _fail = true;
    else
    {
      _bufferStart += _bufferOffset;
      if (_bufferUsed != _bufferOffset && lseek(_file.Descriptor(), off_t(_bufferStart), SEEK_SET) < 0)
        _fail = true;
    }
  }
  _bufferUsed = 0;
  _bufferOffset = 0;
}
