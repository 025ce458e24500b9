// Data signatures: public keys (.jqkey files), the signatures of banks (.jqsign files
// beside them) and the check of a signature against a bank's SHA-1, plus the search for
// the signature files of a bank and a cached answer of which keys signed it.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"

#include <cstdint>

class SerializeBinStream;

// A public key. The key data is a 16-byte header (not interpreted), the public exponent
// (32-bit little-endian) and the modulus (little-endian, the rest of the data).
struct PublicKey
{
  using RelocatableTag = void; // a handle and an array

  RefString _name;
  AutoArray<uint8_t> _content; // key data

  // The same key: equal names (case counts) and byte for byte equal key data.
  bool IsSameKey(const RefString &name, const AutoArray<uint8_t> &content) const;
};

// The signature of a bank: the signer's key and up to three signature values (RSA,
// little-endian). Version 1 has only the first value and is checked with it; version 2
// is checked with the second.
struct DataSignature
{
  using RelocatableTag = void; // handles and arrays

  RefString _keyName;
  AutoArray<uint8_t> _keyContent;   // key data, as in PublicKey
  int32_t _version = 1;
  AutoArray<uint8_t> _signature[3]; // the three signature values
};

// A hash value; a SHA-1 is 20 bytes.
struct HashValue
{
  AutoArray<uint8_t> _content;
};

// Offset of the exponent in key data, and the bytes before the modulus.
constexpr int32_t KeyExponentOffset = 16;
constexpr int32_t KeyModulusOffset = 20;

// Transfers a byte array: a signed 32-bit length, then the bytes. A load refuses a
// length the remaining data cannot hold (nothing is allocated for it) and a short read;
// a negative length reads as 0. Answers whether the whole array was transferred.
bool TransferByteArray(SerializeBinStream &f, AutoArray<uint8_t> &bytes);
// Transfers the key name and key data (the start of key and signature files); answers
// whether both were transferred whole.
bool SerializeKeyHeader(SerializeBinStream &f, RefString &name, AutoArray<uint8_t> &content);
// Transfers a whole signature file. Saving writes the version and all three values. A
// load of a file that ends right after the first value gives version 1; answers whether
// every field present was read whole.
bool SerializeSignature(SerializeBinStream &f, DataSignature &signature);

// Reads a key file from disk; true when it was read whole.
bool LoadPublicKey(PublicKey &key, const char *path);
// Reads the key name and key data of a signature file; true when they were read whole.
bool LoadSignatureHeader(DataSignature &signature, const char *path);
// Reads a whole signature file; true when it was read whole.
bool LoadSignature(DataSignature &signature, const char *path);

// Hashes a disk file with SHA-1 (read in blocks of 4096 bytes) into hash; false, with the
// hash left as it was, when the file cannot be opened or read to its end.
bool HashFile(HashValue &hash, const char *path);

// Looks beside the bank (path in program form, folder ending at its last "\") for a
// signature file "<bank file name>.<key name>.jqsign" made with one of the accepted keys
// (same name and key data) with at least minVersion; files are tried in folder order and
// keys in their order. True with the signature copied into out when one is found.
bool FindSignature(DataSignature &out, const char *bankPath, const PublicKey *keys, int32_t keyCount,
                   int32_t minVersion);

// Whether signature is a signature of expectedHash: the low hash-length bytes of
// signature ^ exponent mod modulus, most significant first, equal the hash. The rest of
// the result is not examined (as the existing signer expects), so the check is only as
// strong as that comparison. Refuses version other than 1 and 2, an empty hash, key data
// of 20 bytes or less, and what IsCheckableRsaInput refuses (modulus 0, even or over
// 4096 bits, exponent below 3, signature not below the modulus).
bool VerifySignature(const HashValue &expectedHash, const DataSignature &signature);

// Whether a signature file with one of the key names (ASCII case ignored) lies beside the
// bank. The key names found beside a bank are read once and kept for the whole run.
bool IsBankSignedBy(const char *bankPath, const RefString *keyNames, int32_t keyCount);

// Called with a folder (converted to a disk path, without a trailing "/") and the name of
// one of its entries; true stops the walk.
using MatchingFileCallback = bool (*)(const char *folder, const char *name, void *context);
// Calls callback for every file, and every folder other than "." and "..", of folder
// (program form) whose name matches pattern (MatchWildcard). True as soon as a callback
// answers true; false when the folder cannot be opened or none did.
bool ForEachMatchingFile(const char *folder, const char *pattern, MatchingFileCallback callback, void *context);
