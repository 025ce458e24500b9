// The RSA public-key operation behind data signatures: a signature value raised to the
// key's exponent modulo its modulus, with libgcrypt's multi-precision numbers, and the
// checks that keep key data and signatures from outside away from that arithmetic.
#pragma once

#include <gcrypt.h>

#include <cstddef>
#include <cstdint>

// Starts libgcrypt on first use (without secure memory: it serves public-key checks and
// digests of public data); false when the library is unusable.
bool InitGcrypt();

// The largest modulus accepted: 4096 bits.
constexpr size_t RsaMaxModulusBytes = 512;

// Whether signature, exponent and modulus may go into RsaPublicOperation as a signature
// check: the modulus (modulusLength bytes after the 4 exponent bytes of key, all numbers
// unsigned little-endian) is 1 to RsaMaxModulusBytes bytes, odd (so not 0), the exponent
// at least 3 and the signature below the modulus. Looks only at the bytes.
bool IsCheckableRsaInput(const uint8_t *signature, size_t signatureLength, const uint8_t *key, size_t modulusLength);

// Writes (signature ^ exponent) mod modulus as exactly modulusLength little-endian bytes
// to output. key holds the exponent (4 bytes) followed by the modulus (modulusLength
// bytes); all numbers are unsigned little-endian. False, with output zeroed, when the
// modulus is 0, empty or longer than RsaMaxModulusBytes (leading zero bytes not counted).
bool RsaPublicOperation(uint8_t *output, const uint8_t *signature, size_t signatureLength, const uint8_t *key,
                        size_t modulusLength);

// The number whose least significant byte is the first of length bytes (0 for none).
// The caller releases it with gcry_mpi_release.
gcry_mpi_t BytesToMpi(const uint8_t *bytes, size_t length);
// Writes the low length bytes of number, least significant first; bytes above the
// number's top are 0.
void MpiToBytes(gcry_mpi_t number, uint8_t *output, size_t length);
