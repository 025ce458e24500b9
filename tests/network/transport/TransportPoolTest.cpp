// The transport's containers: the locked hash set of references (prime growth, replacement,
// deleted-bucket reuse) and the message pool (capacity windows, free chains, release of the
// oldest chain, reclaim of forgotten messages, messages still in use never handed out).
#include "core/Statistics.h"
#include "network/transport/NetMessagePool.h"
#include "network/transport/RefHashSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TransportPoolTestFile
{

struct KeyedItem : public RefCount
{
  explicit KeyedItem(uint64_t key) : _key(key) {}
  uint64_t _key;
};
struct KeyedItemKey
{
  static uint64_t GetKey(const KeyedItem &item) { return item._key; }
};
using ItemSet = RefHashSet<KeyedItem, KeyedItemKey>;

// The counter of name in a statistics table (0 when absent).
int32_t Counter(StatisticsByName &statistics, const std::string &name)
{
  struct Search
  {
    std::string _name;
    int32_t _value = 0;
  } search{name};
  statistics.ForEach(
      [](void *context, const char *key, int32_t length, int32_t value)
      {
        auto *s = static_cast<Search *>(context);
        if (std::string(key, size_t(length)) == s->_name)
          s->_value = value;
      },
      &search, 0, true);
  return search._value;
}

TEST(RefHashSet, GrowsThroughThePrimesAndReplacesEqualKeys)
{
  ItemSet set;
  EXPECT_EQ(set.BucketCount(), 0u);
  Ref<KeyedItem> first = new KeyedItem(7);
  set.Insert(first.GetRef());
  EXPECT_EQ(set.BucketCount(), 5u);
  set.Insert(new KeyedItem(8));
  EXPECT_EQ(set.BucketCount(), 5u);
  // The third item reaches the threshold 3 of five buckets: Reserve(3) gives 13.
  set.Insert(new KeyedItem(9));
  EXPECT_EQ(set.BucketCount(), 13u);
  EXPECT_EQ(set.Count(), 3u);

  Ref<KeyedItem> replacement = new KeyedItem(7);
  set.Insert(replacement.GetRef());
  EXPECT_EQ(set.Count(), 3u);
  EXPECT_EQ(set.Find(7).GetRef(), replacement.GetRef());
  EXPECT_EQ(first->RefCounter(), 1); // the set let the replaced item go

  struct Case
  {
    uint32_t _reserve, _buckets;
  } cases[] = {{400, 1021}, {12, 31}, {2, 5}};
  for (const Case &c : cases)
  {
    ItemSet sized;
    sized.Reserve(c._reserve);
    EXPECT_EQ(sized.BucketCount(), c._buckets) << c._reserve;
  }
}

TEST(RefHashSet, ReusesDeletedBucketsAndIteratesPastRemovals)
{
  ItemSet set;
  set.Insert(new KeyedItem(1));
  set.Insert(new KeyedItem(6)); // same home bucket as 1 in five buckets
  EXPECT_TRUE(set.Remove(1));
  EXPECT_EQ(set.DeletedCount(), 1u);
  EXPECT_FALSE(set.Remove(1));
  EXPECT_NE(set.Find(6), nullptr); // found past the deleted mark
  set.Insert(new KeyedItem(11));    // its probe passes the deleted bucket and takes it
  EXPECT_EQ(set.DeletedCount(), 0u);
  EXPECT_EQ(set.Count(), 2u);
  EXPECT_EQ(set.BucketCount(), 5u);

  std::vector<uint64_t> seen;
  uint32_t position = 0;
  while (Ref<KeyedItem> item = set.Next(position))
  {
    seen.push_back(item->_key);
    set.Remove(item->_key);
  }
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(set.Count(), 0u);
}

TEST(NetMessagePool, FreeChainsServeRequestsWithinTheCapacityWindow)
{
  struct Case
  {
    uint32_t _released; // data capacity given back
    uint32_t _request;  // data size asked for
    bool _reused;
  } cases[] = {
      {100, 100, true}, {131, 100, true}, {132, 100, false}, {100, 90, true}, {100, 60, false},
      {499, 400, true}, {500, 400, false}, {511, 511, true},
  };
  for (const Case &c : cases)
  {
    Ref<NetMessagePool> pool = new NetMessagePool;
    Ref<NetMessage> given = pool->newMessage(c._released, nullptr);
    NetMessage *address = given.GetRef();
    pool->ReleaseMessage(given.GetRef());
    given.Free();
    Ref<NetMessage> taken = pool->newMessage(c._request, nullptr);
    EXPECT_EQ(taken.GetRef() == address, c._reused) << c._released << " for " << c._request;
    EXPECT_GE(taken->GetDataCapacity(), c._request);
    EXPECT_EQ(taken->GetDataLength(), 0u);
    EXPECT_EQ(taken->GetStatus(), MsgStatusIdle);
  }
}

TEST(NetMessagePool, ChainsCountFreeAndReleaseOldestFirst)
{
  Ref<NetMessagePool> pool = new NetMessagePool;
  EXPECT_EQ(pool->FreeOldestChain(), 0u);

  Ref<NetMessage> big = pool->newMessage(512, nullptr);
  EXPECT_EQ(big->GetCapacity(), 536u);
  pool->ReleaseMessage(big.GetRef());
  big.Free();
  EXPECT_EQ(pool->GetFreeChainCount(), 0u);

  Ref<NetMessage> old = pool->newMessage(40, nullptr);
  Ref<NetMessage> a = pool->newMessage(100, nullptr);
  Ref<NetMessage> b = pool->newMessage(100, nullptr);
  NetMessage *lastBack = b.GetRef();
  pool->ReleaseMessage(old.GetRef());
  pool->ReleaseMessage(a.GetRef());
  pool->ReleaseMessage(b.GetRef());
  old.Free();
  a.Free();
  b.Free();
  StatisticsByName *statistics = pool->GetFreeStatistics();
  EXPECT_EQ(Counter(*statistics, " 124"), 2);
  EXPECT_EQ(Counter(*statistics, "  64"), 1);
  delete statistics;
  uint32_t perMessage = 124 + uint32_t(sizeof(NetMessage));
  EXPECT_EQ(pool->GetFreeBytes(), 2 * perMessage + 64 + uint32_t(sizeof(NetMessage)));

  // The chain of capacity 40 was handed out first, so it goes first.
  EXPECT_EQ(pool->FreeOldestChain(), 64 + uint32_t(sizeof(NetMessage)));
  Ref<NetMessage> again = pool->newMessage(100, nullptr);
  EXPECT_EQ(again.GetRef(), lastBack);
  pool->ReleaseMessage(again.GetRef());
  again.Free();
  EXPECT_EQ(pool->FreeAll(), 2 * perMessage);
  EXPECT_EQ(pool->GetFreeChainCount(), 0u);
}

TEST(NetMessagePool, ReclaimsForgottenMessagesAndNeverRecyclesOnesInUse)
{
  Ref<NetMessagePool> pool = new NetMessagePool;
  NetMessage *forgotten = pool->newMessage(200, nullptr).GetRef(); // dropped without giving back
  Ref<NetMessage> kept = pool->newMessage(200, nullptr);
  Ref<NetMessage> alsoKept = kept;
  pool->ReleaseMessage(kept.GetRef()); // still held twice: stays live
  EXPECT_EQ(pool->GetFreeChainCount(), 0u);

  bool forgottenBack = false;
  std::vector<Ref<NetMessage>> held;
  for (int i = 0; i < 1000; i++)
  {
    Ref<NetMessage> m = pool->newMessage(200, nullptr);
    EXPECT_NE(m.GetRef(), kept.GetRef());
    forgottenBack |= m.GetRef() == forgotten;
    held.push_back(m);
  }
  // The 1000th request reclaimed the forgotten message and handed it out again.
  EXPECT_TRUE(forgottenBack);
  EXPECT_EQ(pool->GetLiveCount(), 1001u);
}

} // namespace TransportPoolTestFile
