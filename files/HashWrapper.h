// The hash behind data signatures and the digests stored in banks: a small counted
// interface over a hash function, and its SHA-1 form (the published standard, computed by
// libgcrypt, with the status rules of the reference code's context).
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

struct gcry_md_handle;

// SHA-1 (digest of 20 bytes). The hashing runs in a libgcrypt context opened by the first
// Reset (or first use) and kept until the object goes.
class sha1wrapper : public hashwrapper
{
public:
  static constexpr size_t DigestSize = 20; // bytes of the digest
  static constexpr size_t BlockSize = 64;  // bytes of one message block

  sha1wrapper() = default;
  ~sha1wrapper() override;
  sha1wrapper(const sha1wrapper &) = delete;
  sha1wrapper &operator=(const sha1wrapper &) = delete;

  int32_t Add(const void *bytes, size_t length) override;
  int32_t Reset() override;
  int32_t Result(uint8_t *output) override;

private:
  gcry_md_handle *_context = nullptr; // the library's SHA-1 context; null until Reset
  uint64_t _lengthBits = 0;           // message length in bits, at most 2^64 - 1
  uint8_t _digest[DigestSize] = {};   // the digest once taken
  bool _computed = false;             // the digest was taken
  int32_t _status = StatusSuccess;    // StatusNull when no context could be opened
};
