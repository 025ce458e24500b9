// A SHA-1 over data that arrives in pieces (a file being written, blocks of a bank), with
// the digest handed out as a byte array.
#pragma once

#include "core/AutoArray.h"
#include "files/HashWrapper.h"

#include <cstddef>
#include <cstdint>

class HashCalculator
{
public:
  // Creates the SHA-1 and starts it.
  HashCalculator();

  // Starts a new digest.
  void Start();
  // Feeds length bytes.
  void Add(const void *bytes, size_t length);
  // Resizes digest to 20 bytes and fills it with the result while the calculator is
  // started; answers whether it was.
  bool Finish(AutoArray<uint8_t> &digest);
  // Drops the SHA-1; Finish answers false until the next Start.
  void Release();

private:
  Ref<hashwrapper> _hash; // the SHA-1, null after Release
  bool _valid = false;    // started and not released
};
