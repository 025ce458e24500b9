// SHA-1 after the reference code: 80 rounds over 64-byte blocks, the message padded with a
// 1 bit, zeros and its 64-bit length, the digest the five chaining words high byte first.
#include "files/HashWrapper.h"

#include <cstring>

namespace
{

inline uint32_t RotateLeft(uint32_t word, int bits) { return (word << bits) | (word >> (32 - bits)); }

} // namespace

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
  // The length in bits is kept as two 32-bit halves; a message longer than 2^64 - 1 bits
  // cannot be hashed.
  uint64_t before = uint64_t(_lengthHigh) << 32 | _lengthLow;
  uint64_t after = before + (uint64_t(length) << 3);
  if ((length >> 61) != 0 || after < before)
  {
    _status = StatusNull;
    return _status;
  }
  _lengthLow = uint32_t(after);
  _lengthHigh = uint32_t(after >> 32);
  const uint8_t *data = static_cast<const uint8_t *>(bytes);
  if (_blockIndex > 0)
  {
    size_t take = BlockSize - _blockIndex;
    if (take > length)
      take = length;
    std::memcpy(_block + _blockIndex, data, take);
    _blockIndex += uint32_t(take);
    data += take;
    length -= take;
    if (_blockIndex < BlockSize)
      return StatusSuccess;
    ProcessBlock(_block);
    _blockIndex = 0;
  }
  // Whole blocks straight from the input.
  for (; length >= BlockSize; data += BlockSize, length -= BlockSize)
    ProcessBlock(data);
  std::memcpy(_block, data, length);
  _blockIndex = uint32_t(length);
  return StatusSuccess;
}

int32_t sha1wrapper::Reset()
{
  _hash[0] = 0x67452301;
  _hash[1] = 0xEFCDAB89;
  _hash[2] = 0x98BADCFE;
  _hash[3] = 0x10325476;
  _hash[4] = 0xC3D2E1F0;
  _lengthLow = 0;
  _lengthHigh = 0;
  _blockIndex = 0;
  _computed = false;
  _status = StatusSuccess;
  return StatusSuccess;
}

int32_t sha1wrapper::Result(uint8_t *output)
{
  if (!output)
    return StatusNull;
  if (_status != StatusSuccess)
    return _status;
  if (!_computed)
  {
    PadMessage();
    std::memset(_block, 0, sizeof(_block)); // the message does not stay in the object
    _lengthLow = 0;
    _lengthHigh = 0;
    _computed = true;
  }
  for (int i = 0; i < 20; i++)
    output[i] = uint8_t(_hash[i >> 2] >> (8 * (3 - (i & 3))));
  return StatusSuccess;
}

void sha1wrapper::ProcessBlock(const uint8_t *block)
{
  // The message schedule lives in a ring of 16 words; each round set has its own loop so
  // the round function and constant are fixed within it.
  uint32_t w[16];
  for (int t = 0; t < 16; t++)
    w[t] = uint32_t(block[t * 4]) << 24 | uint32_t(block[t * 4 + 1]) << 16 | uint32_t(block[t * 4 + 2]) << 8 |
           uint32_t(block[t * 4 + 3]);
  uint32_t a = _hash[0], b = _hash[1], c = _hash[2], d = _hash[3], e = _hash[4];
  auto schedule = [&w](int t) {
    if (t < 16)
      return w[t];
    uint32_t next = RotateLeft(w[(t - 3) & 15] ^ w[(t - 8) & 15] ^ w[(t - 14) & 15] ^ w[t & 15], 1);
    w[t & 15] = next;
    return next;
  };
  auto round = [&](uint32_t f, uint32_t k, uint32_t word) {
    uint32_t temp = RotateLeft(a, 5) + f + e + k + word;
    e = d;
    d = c;
    c = RotateLeft(b, 30);
    b = a;
    a = temp;
  };
  for (int t = 0; t < 20; t++)
    round((b & c) | (~b & d), 0x5A827999, schedule(t));
  for (int t = 20; t < 40; t++)
    round(b ^ c ^ d, 0x6ED9EBA1, schedule(t));
  for (int t = 40; t < 60; t++)
    round((b & c) | (b & d) | (c & d), 0x8F1BBCDC, schedule(t));
  for (int t = 60; t < 80; t++)
    round(b ^ c ^ d, 0xCA62C1D6, schedule(t));
  _hash[0] += a;
  _hash[1] += b;
  _hash[2] += c;
  _hash[3] += d;
  _hash[4] += e;
}

void sha1wrapper::PadMessage()
{
  // The 1 bit; when the 8 length bytes no longer fit, this block is finished with zeros
  // and the length goes into a block of its own.
  _block[_blockIndex++] = 0x80;
  if (_blockIndex > BlockSize - 8)
  {
    std::memset(_block + _blockIndex, 0, BlockSize - _blockIndex);
    ProcessBlock(_block);
    _blockIndex = 0;
  }
  std::memset(_block + _blockIndex, 0, BlockSize - 8 - _blockIndex);
  for (int i = 0; i < 4; i++)
  {
    _block[56 + i] = uint8_t(_lengthHigh >> (24 - 8 * i));
    _block[60 + i] = uint8_t(_lengthLow >> (24 - 8 * i));
  }
  ProcessBlock(_block);
  _blockIndex = 0;
}
