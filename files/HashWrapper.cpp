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
  const uint8_t *data = static_cast<const uint8_t *>(bytes);
  while (length > 0)
  {
    size_t take = BlockSize - _blockIndex;
    if (take > length)
      take = length;
    std::memcpy(_block + _blockIndex, data, take);
    _blockIndex += uint32_t(take);
    data += take;
    length -= take;
    // The length in bits as a 64-bit count in two halves; a carry out of the high half
    // means the message is too long to hash.
    uint64_t bits = uint64_t(take) * 8;
    uint32_t low = _lengthLow + uint32_t(bits);
    uint32_t carry = low < _lengthLow ? 1 : 0;
    _lengthLow = low;
    uint32_t high = _lengthHigh + uint32_t(bits >> 32) + carry;
    if (high < _lengthHigh)
    {
      _status = StatusNull;
      return _status;
    }
    _lengthHigh = high;
    if (_blockIndex == BlockSize)
      ProcessBlock();
  }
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

void sha1wrapper::ProcessBlock()
{
  static const uint32_t K[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
  uint32_t w[80];
  for (int t = 0; t < 16; t++)
    w[t] = uint32_t(_block[t * 4]) << 24 | uint32_t(_block[t * 4 + 1]) << 16 | uint32_t(_block[t * 4 + 2]) << 8 |
           uint32_t(_block[t * 4 + 3]);
  for (int t = 16; t < 80; t++)
    w[t] = RotateLeft(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
  uint32_t a = _hash[0], b = _hash[1], c = _hash[2], d = _hash[3], e = _hash[4];
  for (int t = 0; t < 80; t++)
  {
    uint32_t f;
    if (t < 20)
      f = (b & c) | (~b & d);
    else if (t < 40 || t >= 60)
      f = b ^ c ^ d;
    else
      f = (b & c) | (b & d) | (c & d);
    uint32_t temp = RotateLeft(a, 5) + f + e + w[t] + K[t / 20];
    e = d;
    d = c;
    c = RotateLeft(b, 30);
    b = a;
    a = temp;
  }
  _hash[0] += a;
  _hash[1] += b;
  _hash[2] += c;
  _hash[3] += d;
  _hash[4] += e;
  _blockIndex = 0;
}

void sha1wrapper::PadMessage()
{
  // The 1 bit; when the 8 length bytes no longer fit, this block is finished with zeros
  // and the length goes into a block of its own.
  _block[_blockIndex++] = 0x80;
  if (_blockIndex > BlockSize - 8)
  {
    std::memset(_block + _blockIndex, 0, BlockSize - _blockIndex);
    ProcessBlock();
  }
  std::memset(_block + _blockIndex, 0, BlockSize - 8 - _blockIndex);
  for (int i = 0; i < 4; i++)
  {
    _block[56 + i] = uint8_t(_lengthHigh >> (24 - 8 * i));
    _block[60 + i] = uint8_t(_lengthLow >> (24 - 8 * i));
  }
  ProcessBlock();
}
