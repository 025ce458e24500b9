// Fuzz target for the key and signature file readers and the signature check: the input is
// read as a key file and as a signature file; what loads must be no larger than the input,
// save and load again to the same fields, and go through VerifySignature against the
// SHA-1 of "fuzz" (the seeds hold a real key and signatures of it); a signature that
// verifies must have passed the key checks. Any disagreement aborts.
#include "files/DataSignature.h"
#include "files/HashWrapper.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "files/RsaPublicOperation.h"
#include "files/SerializeBinStream.h"
#include "tests/support/SilentAppFrame.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

void Check(bool ok)
{
  if (!ok)
    std::abort();
}

bool Same(const AutoArray<uint8_t> &a, const AutoArray<uint8_t> &b)
{
  return a.Size() == b.Size() && (a.Size() == 0 || std::memcmp(a.Data(), b.Data(), size_t(a.Size())) == 0);
}

HashValue FuzzHash()
{
  sha1wrapper sha;
  sha.Reset();
  sha.Add("fuzz", 4);
  HashValue hash;
  hash._content.Resize(20);
  sha.Result(hash._content.Data());
  return hash;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  static AppFrameFunctions *installed = SetAppFrameFunctions(&frame);
  (void)installed;
  static const HashValue hash = FuzzHash();

  {
    QIStrStream in(data, size);
    SerializeBinStream f(&in);
    PublicKey key;
    if (SerializeKeyHeader(f, key._name, key._content))
      Check(size_t(key._content.Size()) <= size);
  }

  QIStrStream in(data, size);
  SerializeBinStream f(&in);
  DataSignature signature;
  if (!SerializeSignature(f, signature))
    return 0;
  size_t total = size_t(signature._keyContent.Size());
  for (const auto &value : signature._signature)
    total += size_t(value.Size());
  Check(total <= size);

  // Saved and loaded again, the same fields.
  QOStrStream out;
  SerializeBinStream save(&out);
  Check(SerializeSignature(save, signature));
  QIStrStream back(out.GetData(), out.GetLength());
  SerializeBinStream load(&back);
  DataSignature again;
  Check(SerializeSignature(load, again));
  Check(again._keyName == signature._keyName && again._version == signature._version &&
        Same(again._keyContent, signature._keyContent));
  for (int i = 0; i < 3; i++)
    Check(Same(again._signature[i], signature._signature[i]));

  // A signature that verifies passed the key checks.
  if (VerifySignature(hash, signature))
  {
    const AutoArray<uint8_t> &value = signature._signature[signature._version == 2 ? 1 : 0];
    Check((signature._version == 1 || signature._version == 2) && signature._keyContent.Size() > KeyModulusOffset);
    Check(IsCheckableRsaInput(value.Data(), size_t(value.Size()), signature._keyContent.Data() + KeyExponentOffset,
                              size_t(signature._keyContent.Size() - KeyModulusOffset)));
  }
  return 0;
}
