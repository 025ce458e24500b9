// Test helper: a signer for data-signature tests. It makes a small RSA key with libgcrypt
// and signs a hash the way signature files expect (the hash, most significant byte first,
// in the low bytes of the signed number, padding above), and writes key and signature
// files byte by byte in their stored form.
#pragma once

#include "files/RsaPublicOperation.h"

#include <gcrypt.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class TestSigner
{
public:
  using Bytes = std::vector<uint8_t>;

  // A new key of bits bits (a multiple of 8) with exponent 65537.
  explicit TestSigner(unsigned bits = 512) : _modulusLength(bits / 8)
  {
    gcry_mpi_release(BytesToMpi(nullptr, 0)); // starts libgcrypt the way the program does
    gcry_sexp_t params = nullptr, key = nullptr;
    std::string spec = "(genkey (rsa (nbits " + std::to_string(std::to_string(bits).size()) + ":" +
                       std::to_string(bits) + ")(rsa-use-e 5:65537)))";
    if (gcry_sexp_new(&params, spec.data(), spec.size(), 1) != 0 || gcry_pk_genkey(&key, params) != 0)
    {
      ADD_FAILURE() << "cannot make an RSA key";
      return;
    }
    _n = Take(key, "n");
    _d = Take(key, "d");
    gcry_sexp_release(key);
    gcry_sexp_release(params);
  }
  ~TestSigner()
  {
    gcry_mpi_release(_n);
    gcry_mpi_release(_d);
  }
  TestSigner(const TestSigner &) = delete;
  TestSigner &operator=(const TestSigner &) = delete;

  // Key data: a 16-byte header, the exponent and the modulus, little-endian.
  Bytes KeyData() const
  {
    Bytes data(16, 0xA5);
    for (int i = 0; i < 4; i++)
      data.push_back(uint8_t(65537u >> (8 * i)));
    Bytes modulus(_modulusLength);
    MpiToBytes(_n, modulus.data(), modulus.size());
    data.insert(data.end(), modulus.begin(), modulus.end());
    return data;
  }

  // The signature value of hash with padding byte fill above it (the top byte stays 0 so
  // the number is below the modulus).
  Bytes Sign(const Bytes &hash, uint8_t fill = 0xFF) const
  {
    Bytes message(_modulusLength, fill);
    message[_modulusLength - 1] = 0;
    for (size_t i = 0; i < hash.size(); i++)
      message[hash.size() - 1 - i] = hash[i];
    gcry_mpi_t m = BytesToMpi(message.data(), message.size());
    gcry_mpi_t s = gcry_mpi_new(0);
    gcry_mpi_powm(s, m, _d, _n);
    Bytes out(_modulusLength);
    MpiToBytes(s, out.data(), out.size());
    gcry_mpi_release(m);
    gcry_mpi_release(s);
    return out;
  }

  // Stored forms: a NUL-terminated string, a 32-bit value, a byte array.
  static std::string Str(const std::string &text) { return text + std::string(1, '\0'); }
  static std::string Int(int32_t v)
  {
    uint32_t u = uint32_t(v);
    return std::string{char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
  }
  static std::string Array(const Bytes &bytes) { return Int(int32_t(bytes.size())) + std::string(bytes.begin(), bytes.end()); }

  // A key file and a signature file (version 1: only the first value).
  static std::string KeyFile(const std::string &name, const Bytes &keyData) { return Str(name) + Array(keyData); }
  static std::string SignatureFile(const std::string &name, const Bytes &keyData, int32_t version,
                                   const Bytes &first, const Bytes &second = {}, const Bytes &third = {})
  {
    std::string out = KeyFile(name, keyData) + Array(first);
    if (version != 1)
      out += Int(version) + Array(second) + Array(third);
    return out;
  }

private:
  static gcry_mpi_t Take(gcry_sexp_t key, const char *name)
  {
    gcry_sexp_t token = gcry_sexp_find_token(key, name, 0);
    gcry_mpi_t value = token ? gcry_sexp_nth_mpi(token, 1, GCRYMPI_FMT_USG) : nullptr;
    gcry_sexp_release(token);
    return value;
  }

  size_t _modulusLength;
  gcry_mpi_t _n = nullptr;
  gcry_mpi_t _d = nullptr;
};
