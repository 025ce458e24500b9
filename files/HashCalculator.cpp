#include "files/HashCalculator.h"

HashCalculator::HashCalculator() { Start(); }

void HashCalculator::Start()
{
  if (!_hash)
    _hash = new sha1wrapper;
  _hash->Reset();
  _valid = true;
}

void HashCalculator::Add(const void *bytes, size_t length)
{
  if (_valid)
    _hash->Add(bytes, length);
}

bool HashCalculator::Finish(AutoArray<uint8_t> &digest)
{
  if (!_valid)
    return false;
  digest.Resize(int32_t(sha1wrapper::DigestSize));
  return _hash->Result(digest.Data()) == hashwrapper::StatusSuccess;
}

void HashCalculator::Release()
{
  _hash.Free();
  _valid = false;
}
