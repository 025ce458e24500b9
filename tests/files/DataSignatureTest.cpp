// Data signatures with a key and signatures made here with libgcrypt: the check against a
// hash and the key checks in front of it, key and signature files read whole or refused
// at every cut, file hashing, and the search for a bank's signature files.
#include "files/DataSignature.h"

#include "files/HashWrapper.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSigner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using Bytes = TestSigner::Bytes;

Bytes Sha1Bytes(const std::string &text)
{
  sha1wrapper hash;
  hash.Reset();
  hash.Add(text.data(), text.size());
  Bytes digest(20);
  hash.Result(digest.data());
  return digest;
}

AutoArray<uint8_t> Array(const Bytes &bytes)
{
  AutoArray<uint8_t> array;
  for (uint8_t b : bytes)
    array.Add(b);
  return array;
}

Bytes ToBytes(const AutoArray<uint8_t> &array) { return Bytes(array.begin(), array.end()); }

HashValue Hash(const Bytes &bytes)
{
  HashValue hash;
  hash._content = Array(bytes);
  return hash;
}

DataSignature Signature(const std::string &name, const Bytes &keyData, int32_t version, const Bytes &first,
                        const Bytes &second = {})
{
  DataSignature signature;
  signature._keyName = RefString(name.c_str());
  signature._keyContent = Array(keyData);
  signature._version = version;
  signature._signature[0] = Array(first);
  signature._signature[1] = Array(second);
  return signature;
}

PublicKey Key(const std::string &name, const Bytes &keyData)
{
  PublicKey key;
  key._name = RefString(name.c_str());
  key._content = Array(keyData);
  return key;
}

void WriteFile(const std::string &path, const std::string &bytes)
{
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty())
    std::filesystem::create_directories(parent);
  std::ofstream(path, std::ios::binary) << bytes;
}

// One key shared by the tests of this file (making keys takes a moment under sanitizers).
TestSigner &Signer()
{
  static TestSigner signer;
  return signer;
}

// Key data with the exponent and modulus given (a 16-byte header in front).
Bytes RawKey(uint32_t exponent, const Bytes &modulus)
{
  Bytes key(16, 0);
  for (int i = 0; i < 4; i++)
    key.push_back(uint8_t(exponent >> (8 * i)));
  key.insert(key.end(), modulus.begin(), modulus.end());
  return key;
}

TEST(DataSignature, VerifiesOnlyWhatTheKeyChecksLetThrough)
{
  TestSigner &signer = Signer();
  Bytes key = signer.KeyData();
  Bytes hash = Sha1Bytes("bank");
  Bytes good = signer.Sign(hash);
  Bytes other = signer.Sign(Sha1Bytes("other"));
  Bytes modulus(key.begin() + 20, key.end());

  // Exponent 1: s^e mod n is s itself, so the hash alone would pass as a signature.
  Bytes forged(hash.rbegin(), hash.rend());
  // The modulus plus one, as a signature: not below the modulus.
  Bytes aboveModulus = modulus;
  aboveModulus[0]++;
  Bytes evenModulus = modulus;
  evenModulus[0] &= 0xFE;

  const struct
  {
    const char *name;
    Bytes hash;
    DataSignature signature;
    bool verified;
  } cases[] = {
      {"version 1 uses the first value", hash, Signature("k", key, 1, good), true},
      {"version 2 uses the second value", hash, Signature("k", key, 2, other, good), true},
      {"version 2 ignores the first value", hash, Signature("k", key, 2, good, other), false},
      {"other versions fail", hash, Signature("k", key, 3, good, good), false},
      {"wrong hash", Sha1Bytes("bank!"), Signature("k", key, 1, good), false},
      // Only the hash's bytes of the result are compared: other padding passes too.
      {"padding above the hash is not examined", hash, Signature("k", key, 1, signer.Sign(hash, 0x00)), true},
      {"empty hash", {}, Signature("k", key, 1, good), false},
      {"20-byte key data", hash, Signature("k", Bytes(key.begin(), key.begin() + 20), 1, good), false},
      {"key data cut short", hash, Signature("k", Bytes(key.begin(), key.begin() + 19), 1, good), false},
      {"exponent 1", hash, Signature("k", RawKey(1, modulus), 1, forged), false},
      {"even modulus", hash, Signature("k", RawKey(65537, evenModulus), 1, good), false},
      {"signature not below the modulus", hash, Signature("k", key, 1, aboveModulus), false},
      {"modulus over 4096 bits", hash, Signature("k", RawKey(65537, Bytes(513, 0xFF)), 1, good), false},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VerifySignature(Hash(c.hash), c.signature), c.verified);
  }
}

TEST(DataSignature, ReadsKeyAndSignatureFilesWholeOrNotAtAll)
{
  TempFolder folder;
  Bytes key = Signer().KeyData();
  Bytes first = {1, 2, 3}, second = {4, 5}, third = {6};
  std::string version1 = TestSigner::SignatureFile("k1", key, 1, first);
  std::string version2 = TestSigner::SignatureFile("k1", key, 2, first, second, third);

  // Every cut of a version 2 file fails, except the one right after the first value,
  // which is a whole version 1 file.
  for (size_t cut = 0; cut <= version2.size(); cut++)
  {
    SCOPED_TRACE(cut);
    // A new name each time: the file server keeps what it read of a name.
    std::string name = "cut" + std::to_string(cut) + ".jqsign";
    WriteFile(name, version2.substr(0, cut));
    DataSignature signature;
    bool whole = cut == version1.size() || cut == version2.size();
    ASSERT_EQ(LoadSignature(signature, name.c_str()), whole);
    if (!whole)
      continue;
    EXPECT_STREQ(signature._keyName.Text(), "k1");
    EXPECT_EQ(ToBytes(signature._keyContent), key);
    EXPECT_EQ(signature._version, cut == version1.size() ? 1 : 2);
    EXPECT_EQ(ToBytes(signature._signature[0]), first);
    EXPECT_EQ(ToBytes(signature._signature[1]), cut == version1.size() ? Bytes{} : second);
  }

  const struct
  {
    const char *name;
    std::string bytes;
    bool loaded;
    size_t keyLength;
  } keys[] = {
      {"whole", TestSigner::KeyFile("k1", key), true, key.size()},
      {"empty key data", TestSigner::KeyFile("k1", {}), true, 0},
      {"negative length reads as empty", TestSigner::Str("k1") + TestSigner::Int(-5), true, 0},
      {"length beyond the data", TestSigner::Str("k1") + TestSigner::Int(1 << 30) + "abc", false, 0},
      {"name without its end", "k1", false, 0},
      {"no length", TestSigner::Str("k1") + "ab", false, 0},
      {"empty file", "", false, 0},
  };
  for (const auto &c : keys)
  {
    SCOPED_TRACE(c.name);
    std::string name = std::string(c.name) + ".jqkey";
    WriteFile(name, c.bytes);
    PublicKey loaded;
    ASSERT_EQ(LoadPublicKey(loaded, name.c_str()), c.loaded);
    if (c.loaded)
    {
      EXPECT_EQ(size_t(loaded._content.Size()), c.keyLength);
    }
  }
  PublicKey missing;
  EXPECT_FALSE(LoadPublicKey(missing, "none.jqkey"));

  // The signature header alone reads the key part of the file.
  WriteFile("v2.jqsign", version2);
  DataSignature header;
  ASSERT_TRUE(LoadSignatureHeader(header, "v2.jqsign"));
  EXPECT_EQ(ToBytes(header._keyContent), key);

  // Saving writes what loading reads, version and all three values always.
  DataSignature saved = Signature("k1", key, 1, first);
  QOStrStream out;
  SerializeBinStream save(&out);
  ASSERT_TRUE(SerializeSignature(save, saved));
  EXPECT_EQ(std::string(out.GetData(), out.GetLength()), version1 + TestSigner::Int(1) + TestSigner::Int(0) +
                                                             TestSigner::Int(0));
}

TEST(DataSignature, HashesFilesOnDisk)
{
  TempFolder folder;
  std::string big(10000, 'q');
  WriteFile("small.bin", "abc");
  WriteFile("big.bin", big);
  WriteFile("empty.bin", "");
  HashValue hash;
  ASSERT_TRUE(HashFile(hash, "small.bin"));
  EXPECT_EQ(ToBytes(hash._content), Sha1Bytes("abc"));
  ASSERT_TRUE(HashFile(hash, "big.bin"));
  EXPECT_EQ(ToBytes(hash._content), Sha1Bytes(big));
  ASSERT_TRUE(HashFile(hash, "empty.bin"));
  EXPECT_EQ(ToBytes(hash._content), Sha1Bytes(""));
  EXPECT_FALSE(HashFile(hash, "missing.bin"));
  EXPECT_EQ(ToBytes(hash._content), Sha1Bytes("")); // unchanged
}

TEST(DataSignature, FindsTheSignatureOfABankForTheAcceptedKeys)
{
  TempFolder folder;
  TestSigner &signer = Signer();
  Bytes key = signer.KeyData();
  Bytes otherKey = key;
  otherKey.back() ^= 0x40;
  Bytes hash = Sha1Bytes("weapons");
  WriteFile("addons/weapons.pbo", "bank");
  WriteFile("addons/weapons.pbo.k1.jqsign", TestSigner::SignatureFile("k1", key, 2, {}, signer.Sign(hash), {}));
  WriteFile("addons/weapons.pbo.k2.jqsign", TestSigner::SignatureFile("k2", otherKey, 2, {}, {1}, {}));
  WriteFile("addons/weapons.pbo.old.jqsign", TestSigner::SignatureFile("k3", key, 1, signer.Sign(hash)));
  WriteFile("addons/weapons.pbo.bad.jqsign", "k4");
  WriteFile("addons/other.pbo.k5.jqsign", TestSigner::SignatureFile("k5", key, 2, {}, {1}, {}));
  // "*" and "?" in a bank's file name are part of the name, not wildcards.
  WriteFile("addons/ab.pbo.k1.jqsign", TestSigner::SignatureFile("k1", key, 2, {}, {1}, {}));
  WriteFile("addons/abc.pbo.k1.jqsign", TestSigner::SignatureFile("k1", key, 2, {}, {1}, {}));

  const PublicKey k1 = Key("k1", key), k2 = Key("k2", key), k3 = Key("k3", key), k5 = Key("k5", key);
  const PublicKey upperK1 = Key("K1", key);
  const struct
  {
    const char *name;
    const char *bank;
    std::vector<PublicKey> keys;
    int32_t minVersion;
    const char *found; // key name of the signature found, null for none
  } cases[] = {
      {"accepted key", "addons\\weapons.pbo", {k1}, 2, "k1"},
      {"same name, other key data", "addons\\weapons.pbo", {k2}, 1, nullptr},
      {"version below the minimum", "addons\\weapons.pbo", {k3}, 2, nullptr},
      {"version at the minimum", "addons\\weapons.pbo", {k3}, 1, "k3"},
      {"later accepted key", "addons\\weapons.pbo", {k2, k5, k1}, 2, "k1"},
      {"key names compare with case", "addons\\weapons.pbo", {upperK1}, 1, nullptr},
      {"signature of another bank", "addons\\weapons.pbo", {k5}, 1, nullptr},
      {"bank path without a folder", "weapons.pbo", {k1}, 1, nullptr},
      {"missing folder", "none\\weapons.pbo", {k1}, 1, nullptr},
      {"star in the bank's name", "addons\\a*.pbo", {k1}, 1, nullptr},
      {"question mark in the bank's name", "addons\\a?.pbo", {k1}, 1, nullptr},
      {"no keys", "addons\\weapons.pbo", {}, 1, nullptr},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    DataSignature found;
    bool ok = FindSignature(found, c.bank, c.keys.data(), int32_t(c.keys.size()), c.minVersion);
    ASSERT_EQ(ok, c.found != nullptr);
    if (!ok)
      continue;
    EXPECT_STREQ(found._keyName.Text(), c.found);
    EXPECT_TRUE(VerifySignature(Hash(hash), found));
  }
}

TEST(DataSignature, TellsWhichKeysSignedABankAndKeepsTheAnswer)
{
  TempFolder folder;
  Bytes key = Signer().KeyData();
  WriteFile("mods/signedby.pbo.k1.jqsign", TestSigner::SignatureFile("Alpha", key, 1, {1}));
  WriteFile("mods/signedby.pbo.k2.jqsign", TestSigner::SignatureFile("alpha", key, 1, {1}));
  WriteFile("mods/signedby.pbo.k3.jqsign", "beta"); // no key data: skipped
  const RefString alpha[] = {RefString("ALPHA")};
  const RefString beta[] = {RefString("beta")};
  const RefString gamma[] = {RefString("x"), RefString("gamma")};
  EXPECT_TRUE(IsBankSignedBy("mods\\signedby.pbo", alpha, 1));
  EXPECT_FALSE(IsBankSignedBy("mods\\signedby.pbo", beta, 1));
  EXPECT_FALSE(IsBankSignedBy("mods\\signedby.pbo", gamma, 2));
  // Files added later are not seen for a bank already looked up.
  WriteFile("mods/signedby.pbo.k4.jqsign", TestSigner::SignatureFile("gamma", key, 1, {1}));
  EXPECT_FALSE(IsBankSignedBy("MODS\\SignedBy.pbo", gamma, 2));
  EXPECT_FALSE(IsBankSignedBy("mods\\signedby2.pbo", nullptr, 0));
}

TEST(DataSignature, WalksTheMatchingEntriesOfAFolder)
{
  TempFolder folder;
  WriteFile("f/a.txt", "");
  WriteFile("f/b.TXT", "");
  WriteFile("f/c.bin", "");
  std::filesystem::create_directories("f/sub.txt");
  std::vector<std::string> seen;
  auto collect = [](const char *, const char *name, void *context) {
    static_cast<std::vector<std::string> *>(context)->push_back(name);
    return false;
  };
  EXPECT_FALSE(ForEachMatchingFile("F\\", "*.txt", collect, &seen));
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"a.txt", "b.TXT", "sub.txt"}));
  seen.clear();
  EXPECT_FALSE(ForEachMatchingFile("f", "*", collect, &seen));
  EXPECT_EQ(seen.size(), 4u); // never "." or ".."
  auto stop = [](const char *, const char *, void *) { return true; };
  EXPECT_TRUE(ForEachMatchingFile("f", "c.*", stop, nullptr));
  EXPECT_FALSE(ForEachMatchingFile("missing", "*", stop, nullptr));
}

} // namespace
