// The RSA public operation on hand-checked numbers (including a modulus whose top limb
// holds one byte) and the checks that keep unusable keys and signatures from it.
#include "files/RsaPublicOperation.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// Key bytes: the exponent (4 bytes little-endian) followed by the modulus.
Bytes Key(uint32_t exponent, const Bytes &modulus)
{
  Bytes key = {uint8_t(exponent), uint8_t(exponent >> 8), uint8_t(exponent >> 16), uint8_t(exponent >> 24)};
  key.insert(key.end(), modulus.begin(), modulus.end());
  return key;
}

Bytes PowMod(const Bytes &signature, uint32_t exponent, const Bytes &modulus, bool expectOk = true)
{
  Bytes key = Key(exponent, modulus);
  Bytes out(modulus.size(), 0xEE);
  EXPECT_EQ(RsaPublicOperation(out.data(), signature.data(), signature.size(), key.data(), modulus.size()),
            expectOk);
  return out;
}

// 2^1024 + 1: 129 bytes, the top one alone in its limb.
Bytes Modulus129()
{
  Bytes n(129, 0);
  n[0] = 1;
  n[128] = 1;
  return n;
}

TEST(RsaPublicOperation, ComputesThePowerModuloTheModulus)
{
  Bytes one = {1};
  Bytes n129 = Modulus129();
  // 2^512 cubed is 2^1536 = -2^512 mod 2^1024 + 1, that is 2^1024 - 2^512 + 1.
  Bytes s129(65, 0);
  s129[64] = 1;
  Bytes r129(129, 0);
  r129[0] = 1;
  for (int i = 64; i < 128; i++)
    r129[i] = 0xFF;

  const struct
  {
    const char *name;
    Bytes signature;
    uint32_t exponent;
    Bytes modulus;
    Bytes expected;
  } cases[] = {
      {"small numbers: 5^3 mod 33", {5}, 3, {33}, {26}},
      {"result wider than the signature", {0x10}, 3, {0x01, 0x00, 0x10}, {0x00, 0x10, 0x00}},
      {"signature 1 gives 1", one, 65537, {0xC5, 0x7A, 0x31, 0x9B}, {1, 0, 0, 0}},
      {"signature 1, 129-byte modulus", one, 3, n129, [] { Bytes b(129, 0); b[0] = 1; return b; }()},
      {"signature equal to the modulus gives zeros", {0xC5, 0x7A, 0x31, 0x9B}, 3, {0xC5, 0x7A, 0x31, 0x9B},
       {0, 0, 0, 0}},
      {"129-byte modulus read and written exactly", s129, 3, n129, r129},
      {"high zero bytes of the signature do not count", {5, 0, 0, 0, 0, 0, 0, 0, 0}, 3, {33}, {26}},
      {"modulus with high zero bytes keeps its length", {5}, 3, {33, 0, 0}, {26, 0, 0}},
      {"empty signature is 0", {}, 3, {33}, {0}},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PowMod(c.signature, c.exponent, c.modulus), c.expected);
  }
}

TEST(RsaPublicOperation, RefusesAModulusItCannotUse)
{
  EXPECT_EQ(PowMod({5}, 3, {0, 0, 0}, false), Bytes(3, 0));
  EXPECT_EQ(PowMod({5}, 3, Bytes(RsaMaxModulusBytes + 1, 0xFF), false), Bytes(RsaMaxModulusBytes + 1, 0));
}

TEST(RsaPublicOperation, KeyChecksRefuseWhatCanBeForgedOrBreaksTheArithmetic)
{
  Bytes big(RsaMaxModulusBytes, 0xFF);
  Bytes tooBig(RsaMaxModulusBytes + 1, 0xFF);
  const struct
  {
    const char *name;
    Bytes signature;
    uint32_t exponent;
    Bytes modulus;
    bool accepted;
  } cases[] = {
      {"usable", {5}, 3, {33}, true},
      {"largest modulus", {5}, 65537, big, true},
      {"signature with high zero bytes below the modulus", {5, 0, 0, 0}, 3, {33}, true},
      {"empty modulus", {5}, 3, {}, false},
      {"modulus 0", {0}, 3, {0, 0}, false},
      {"even modulus", {5}, 3, {34}, false},
      {"exponent 1", {5}, 1, {33}, false},
      {"exponent 2", {5}, 2, {33}, false},
      {"signature equal to the modulus", {33}, 3, {33}, false},
      {"signature above the modulus", {1, 1}, 3, {33}, false},
      {"modulus over 4096 bits", {5}, 3, tooBig, false},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    Bytes key = Key(c.exponent, c.modulus);
    EXPECT_EQ(IsCheckableRsaInput(c.signature.data(), c.signature.size(), key.data(), c.modulus.size()), c.accepted);
  }
}

TEST(RsaPublicOperation, BytesToMpiAndBackKeepEveryLength)
{
  for (size_t length : {1, 3, 4, 5, 129})
  {
    SCOPED_TRACE(length);
    Bytes in(length);
    for (size_t i = 0; i < length; i++)
      in[i] = uint8_t(i * 37 + 1);
    gcry_mpi_t number = BytesToMpi(in.data(), in.size());
    Bytes out(length + 3, 0xEE);
    MpiToBytes(number, out.data(), out.size());
    gcry_mpi_release(number);
    Bytes expected = in;
    expected.resize(length + 3, 0);
    EXPECT_EQ(out, expected);
  }
}

} // namespace
