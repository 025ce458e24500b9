#include "core/RefCount.h"
#include "network/ClientInfoObject.h"
#include "network/NetworkClientCommands.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

Ref<ClientInfoObject> NetworkObjectListTestObject(int32_t creator, int32_t id)
{
  Ref<ClientInfoObject> object(new ClientInfoObject());
  object->_networkId = NetworkId{creator, id};
  return object;
}

// The answer of a plain walk of the list: the first record whose id matches.
int32_t NetworkObjectListTestWalk(const NetworkObjectList &list, const NetworkId &id)
{
  if (id.creator == 0)
    return -1;
  for (int32_t i = 0; i < list.Size(); i++)
    if (list[i]._id == id)
      return i;
  return -1;
}

} // namespace

TEST(NetworkObjectListTest, IndexAnswersTheFirstMatchOfAWalkThroughAddsAndRemovals)
{
  NetworkObjectList list;
  std::vector<Ref<ClientInfoObject>> objects;
  EXPECT_EQ(list.Find(NetworkId{2, 1}), nullptr) << "empty list";
  // Many ids (the index grows several times) with duplicates and negative numbers.
  for (int32_t i = 0; i < 3000; i++)
  {
    NetworkId id{2 + i % 2, (i * 7) % 1000 - 500}; // each id about 1.5 times
    objects.push_back(NetworkObjectListTestObject(id.creator, id.id));
    list.Add(id, objects.back().GetRef());
  }
  auto agrees = [&](const char *when) {
    for (int32_t creator = 0; creator < 6; creator++)
      for (int32_t id = -520; id < 520; id += 3)
      {
        NetworkId key{creator, id};
        ASSERT_EQ(list.FindIndex(key), NetworkObjectListTestWalk(list, key)) << when << " " << creator << "," << id;
      }
  };
  agrees("after adds");
  // Removing the first record of an id makes its next record the answer.
  NetworkId twice{2, 0};
  int32_t first = list.FindIndex(twice);
  ASSERT_GE(first, 0);
  EXPECT_EQ(list.Find(twice), list[first]._object.GetLink());
  EXPECT_TRUE(list.Remove(twice));
  EXPECT_EQ(list.FindIndex(twice), NetworkObjectListTestWalk(list, twice));
  EXPECT_NE(list.Find(twice), nullptr) << "the id was added more than once";
  for (int32_t i = 0; i < 200; i++)
    list.Remove(NetworkId{3, (i * 13) % 1000 - 500});
  agrees("after removals");
  list.Add(NetworkId{9, 9}, objects[0].GetRef());
  agrees("after adding again");
  EXPECT_FALSE(list.Remove(NetworkId{7, 7}));
  EXPECT_EQ(list.Find(NetworkId{0, 0}), nullptr) << "creator 0 is no object";
  list.Clear();
  EXPECT_EQ(list.Find(NetworkId{9, 9}), nullptr);
}

TEST(NetworkObjectListTest, RemoteListIsAskedBeforeTheLocalOneAndDeadLinksAnswerNone)
{
  NetworkObjectList remote, local;
  Ref<ClientInfoObject> mine = NetworkObjectListTestObject(4, 1);
  Ref<ClientInfoObject> theirs = NetworkObjectListTestObject(4, 1);
  local.Add(NetworkId{4, 1}, mine.GetRef());
  local.Add(NetworkId{4, 2}, mine.GetRef());
  remote.Add(NetworkId{4, 1}, theirs.GetRef());
  EXPECT_EQ(FindNetworkObject(remote, local, NetworkId{4, 1}), theirs.GetRef());
  EXPECT_EQ(FindNetworkObject(remote, local, NetworkId{4, 2}), mine.GetRef());
  EXPECT_EQ(FindNetworkObject(remote, local, NetworkId{4, 3}), nullptr);
  theirs = nullptr; // the object went away; its record stays but links nothing
  EXPECT_EQ(remote.FindIndex(NetworkId{4, 1}), 0);
  EXPECT_EQ(FindNetworkObject(remote, local, NetworkId{4, 1}), nullptr);
}
