// SHA-1 through libgcrypt's message digests. The object adds what the library does not
// keep: the 2^64 - 1 bit length limit, the stable digest after the first result and the
// state error for bytes added after it.
#include "files/HashWrapper.h"

#include "files/RsaPublicOperation.h"

#include <gcrypt.h>

#include <cstring>

sha1wrapper::~sha1wrapper()
{
  if (_context)
    gcry_md_close(_context);
  std::memset(_digest, 0, sizeof(_digest));
}

int32_t sha1wrapper::Add(const void *bytes, size_t length)
{
  if (length == 0)
    return StatusSuccess;
  if (!bytes)
    return StatusNull;
  if (_computed)
  {
    _status = StatusStateError;
    return _status;
  }
  if (_status != StatusSuccess)
    return _status;
  if (!_context && Reset() != StatusSuccess) // used without a Reset: start the hash now
    return _status;
  // A message longer than 2^64 - 1 bits cannot be hashed.
  uint64_t after = _lengthBits + (uint64_t(length) << 3);
  if ((length >> 61) != 0 || after < _lengthBits)
  {
    _status = StatusNull;
    return _status;
  }
  _lengthBits = after;
  gcry_md_write(_context, bytes, length);
  return StatusSuccess;
}

int32_t sha1wrapper::Reset()
{
  _lengthBits = 0;
  _computed = false;
  std::memset(_digest, 0, sizeof(_digest));
  if (_context)
    gcry_md_reset(_context);
  else if (!InitGcrypt() || gcry_md_open(&_context, GCRY_MD_SHA1, 0) != 0)
  {
    // Without a context nothing can be hashed: every operation answers a missing context.
    _context = nullptr;
    _status = StatusNull;
    return _status;
  }
  _status = StatusSuccess;
  return StatusSuccess;
}

int32_t sha1wrapper::Result(uint8_t *output)
{
  if (!output)
    return StatusNull;
  if (_status != StatusSuccess)
    return _status;
  if (!_context && Reset() != StatusSuccess)
    return _status;
  if (!_computed)
  {
    const unsigned char *digest = gcry_md_read(_context, GCRY_MD_SHA1);
    if (!digest)
    {
      _status = StatusNull;
      return _status;
    }
    std::memcpy(_digest, digest, DigestSize);
    gcry_md_reset(_context); // the message does not stay in the context
    _computed = true;
  }
  std::memcpy(output, _digest, DigestSize);
  return StatusSuccess;
}
