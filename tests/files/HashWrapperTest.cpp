// SHA-1: the standard digests for short and long messages fed in pieces of every size
// around the block length, and the status rules of the result.
#include "files/HashWrapper.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string Hex(const uint8_t *bytes, size_t n)
{
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < n; i++)
  {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

// The digest of message fed in pieces of piece bytes (0: all at once).
std::string Sha1Hex(const std::string &message, size_t piece)
{
  Ref<hashwrapper> hash = new sha1wrapper;
  hash->Reset();
  if (piece == 0)
    hash->Add(message.data(), message.size());
  else
    for (size_t at = 0; at < message.size(); at += piece)
      hash->Add(message.data() + at, std::min(piece, message.size() - at));
  uint8_t digest[20];
  EXPECT_EQ(hash->Result(digest), hashwrapper::StatusSuccess);
  return Hex(digest, 20);
}

TEST(Sha1, GivesTheStandardDigests)
{
  const struct
  {
    std::string message;
    const char *digest;
  } cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      // 55, 56 and 64 bytes: the length fits the last block, just not, and a full block.
      {std::string(55, 'x'), "cef734ba81a024479e09eb5a75b6ddae62e6abf1"},
      {std::string(56, 'x'), "901305367c259952f4e7af8323f480d59f81335b"},
      {std::string(64, 'x'), "bb2fa3ee7afb9f54c6dfb5d021f14b1ffe40c163"},
  };
  for (const auto &c : cases)
    for (size_t piece : {0, 1, 3, 63, 64, 65, 4096})
    {
      SCOPED_TRACE(testing::Message() << c.message.size() << " bytes in pieces of " << piece);
      EXPECT_EQ(Sha1Hex(c.message, piece), c.digest);
    }
}

TEST(Sha1, ResultIsStableAndAddAfterItIsAStateError)
{
  sha1wrapper hash;
  hash.Reset();
  hash.Add("abc", 3);
  uint8_t first[20], second[20];
  ASSERT_EQ(hash.Result(first), hashwrapper::StatusSuccess);
  ASSERT_EQ(hash.Result(second), hashwrapper::StatusSuccess);
  EXPECT_EQ(Hex(first, 20), Hex(second, 20));
  EXPECT_EQ(hash.Add("", 0), hashwrapper::StatusSuccess); // nothing added, no error
  EXPECT_EQ(hash.Add("d", 1), hashwrapper::StatusStateError);
  uint8_t untouched[20] = {};
  EXPECT_EQ(hash.Result(untouched), hashwrapper::StatusStateError);
  EXPECT_EQ(Hex(untouched, 20), std::string(40, '0'));
  EXPECT_EQ(hash.Result(nullptr), hashwrapper::StatusNull);
  hash.Reset();
  hash.Add("abc", 3);
  ASSERT_EQ(hash.Result(second), hashwrapper::StatusSuccess);
  EXPECT_EQ(Hex(second, 20), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(Sha1, ObjectUsedWithoutResetAndAfterManyResetsGivesTheStandardDigest)
{
  sha1wrapper fresh; // never reset: the first Add starts the hash
  uint8_t digest[20];
  ASSERT_EQ(fresh.Add("abc", 3), hashwrapper::StatusSuccess);
  ASSERT_EQ(fresh.Result(digest), hashwrapper::StatusSuccess);
  EXPECT_EQ(Hex(digest, 20), "a9993e364706816aba3e25717850c26c9cd0d89d");
  sha1wrapper reused;
  for (int i = 0; i < 3; i++)
  {
    reused.Reset();
    reused.Add("partial", 7); // dropped by the next Reset
  }
  reused.Reset();
  ASSERT_EQ(reused.Result(digest), hashwrapper::StatusSuccess);
  EXPECT_EQ(Hex(digest, 20), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

} // namespace
