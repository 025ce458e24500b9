// libgcrypt is started once, without secure memory (nothing here is secret: the numbers
// are public keys and signatures). gcry_mpi_release overwrites a number's limbs with zeros
// before it frees them, and so do the library's own temporaries; the byte copies made here
// are wiped as well.
#include "files/RsaPublicOperation.h"

#include "core/AppFrameFunctions.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

bool InitGcrypt()
{
  static const bool ready = [] {
    if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P))
      return true;
    if (!gcry_check_version(GCRYPT_VERSION))
    {
      LogLine("%s", "libgcrypt version mismatch");
      return false;
    }
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  return ready;
}

namespace
{

// The length of a little-endian number without its high zero bytes.
size_t SignificantLength(const uint8_t *bytes, size_t length)
{
  while (length > 0 && bytes[length - 1] == 0)
    length--;
  return length;
}

// Compares two little-endian numbers: <0, 0, >0.
int CompareLittleEndian(const uint8_t *a, size_t aLength, const uint8_t *b, size_t bLength)
{
  aLength = SignificantLength(a, aLength);
  bLength = SignificantLength(b, bLength);
  if (aLength != bLength)
    return aLength < bLength ? -1 : 1;
  for (size_t i = aLength; i-- > 0;)
    if (a[i] != b[i])
      return a[i] < b[i] ? -1 : 1;
  return 0;
}

uint32_t ReadExponent(const uint8_t *key)
{
  return uint32_t(key[0]) | uint32_t(key[1]) << 8 | uint32_t(key[2]) << 16 | uint32_t(key[3]) << 24;
}

} // namespace

bool IsCheckableRsaInput(const uint8_t *signature, size_t signatureLength, const uint8_t *key, size_t modulusLength)
{
  if (!key || modulusLength == 0 || modulusLength > RsaMaxModulusBytes || (signatureLength > 0 && !signature))
    return false;
  const uint8_t *modulus = key + 4;
  if ((modulus[0] & 1) == 0) // even, or 0
    return false;
  if (ReadExponent(key) < 3)
    return false;
  return CompareLittleEndian(signature, signatureLength, modulus, modulusLength) < 0;
}

bool RsaPublicOperation(uint8_t *output, const uint8_t *signature, size_t signatureLength, const uint8_t *key,
                        size_t modulusLength)
{
  if (!output)
    return false;
  std::memset(output, 0, modulusLength);
  if (!key || (signatureLength > 0 && !signature))
    return false;
  const uint8_t *modulusBytes = key + 4;
  size_t significant = SignificantLength(modulusBytes, modulusLength);
  if (significant == 0 || significant > RsaMaxModulusBytes || !InitGcrypt())
    return false;
  gcry_mpi_t e = BytesToMpi(key, 4);
  gcry_mpi_t n = BytesToMpi(modulusBytes, significant);
  gcry_mpi_t s = BytesToMpi(signature, SignificantLength(signature, signatureLength));
  gcry_mpi_t r = gcry_mpi_new(unsigned(significant * 8));
  gcry_mpi_powm(r, s, e, n);
  MpiToBytes(r, output, modulusLength);
  gcry_mpi_release(r);
  gcry_mpi_release(s);
  gcry_mpi_release(e);
  gcry_mpi_release(n);
  return true;
}

gcry_mpi_t BytesToMpi(const uint8_t *bytes, size_t length)
{
  if (!InitGcrypt())
    return nullptr;
  if (length == 0)
    return gcry_mpi_new(0);
  // libgcrypt reads unsigned numbers most significant byte first.
  uint8_t *reversed = static_cast<uint8_t *>(std::malloc(length));
  if (!reversed)
    return gcry_mpi_new(0);
  for (size_t i = 0; i < length; i++)
    reversed[i] = bytes[length - 1 - i];
  gcry_mpi_t number = nullptr;
  if (gcry_mpi_scan(&number, GCRYMPI_FMT_USG, reversed, length, nullptr) != 0)
    number = gcry_mpi_new(0);
  explicit_bzero(reversed, length);
  std::free(reversed);
  return number;
}

void MpiToBytes(gcry_mpi_t number, uint8_t *output, size_t length)
{
  if (!output)
    return;
  std::memset(output, 0, length);
  if (!number || length == 0)
    return;
  unsigned char *bigEndian = nullptr;
  size_t written = 0;
  if (gcry_mpi_aprint(GCRYMPI_FMT_USG, &bigEndian, &written, number) != 0 || !bigEndian)
    return;
  // written bytes, most significant first; the low length of them go out reversed.
  for (size_t i = 0; i < written && i < length; i++)
    output[i] = bigEndian[written - 1 - i];
  explicit_bzero(bigEndian, written);
  gcry_free(bigEndian);
}
