// The hash behind data signatures and the digests stored in banks: a small counted
// interface over a hash function, and its SHA-1 form (the published standard, with the
// context, padding and result handling of the reference code).
#pragma once

#include "core/RefCount.h"

#include <cstddef>
#include <cstdint>

// A hash function fed in pieces. Every operation answers a status: 0 success, 1 missing
// context or output, 3 state error (bytes added after the result was taken).
class hashwrapper : public RefCount
{
public:
  // Status codes of the operations.
  enum Status : int32_t
  {
    StatusSuccess = 0,
    StatusNull = 1,       // missing input or output, or a message longer than 2^64 - 1 bits
    StatusStateError = 3, // Add after Result, before the next Reset
  };

  // Feeds length bytes in order; 0 bytes do nothing.
  virtual int32_t Add(const void *bytes, size_t length) = 0;
  // Starts a new hash.
  virtual int32_t Reset() = 0;
  // Writes the digest to output (the function's digest size); the first call finishes the
  // hash, later calls give the same digest. With a status other than 0 nothing is
  // written and that status is answered.
  virtual int32_t Result(uint8_t *output) = 0;
};

// SHA-1 (digest of 20 bytes). A new object must be reset before use.
class sha1wrapper : public hashwrapper
{
public:
  static constexpr size_t DigestSize = 20; // bytes of the digest
  static constexpr size_t BlockSize = 64;  // bytes of one message block

  int32_t Add(const void *bytes, size_t length) override;
  int32_t Reset() override;
  int32_t Result(uint8_t *output) override;

private:
  // Runs the compression function over one 64-byte block.
  void ProcessBlock(const uint8_t *block);
  // Pads the message with its length and processes the last blocks.
  void PadMessage();

  uint32_t _hash[5] = {};         // chaining words
  uint32_t _lengthLow = 0;        // message length in bits, low half
  uint32_t _lengthHigh = 0;       // message length in bits, high half
  uint8_t _block[BlockSize] = {}; // the block being filled
  uint32_t _blockIndex = 0;       // bytes in the block
  bool _computed = false;         // the digest was taken
  int32_t _status = StatusSuccess;
};
