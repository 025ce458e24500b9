#include "network/formats/GroupMessages.h"

#include "../support/NetworkServerHarness.h"

#include <gtest/gtest.h>

namespace
{

// A create message of type for the object id.
void GroupHandOverCreate(NetworkServerHarness &harness, int32_t from, int32_t type, const NetworkId &id)
{
  NetworkMessageObjectHead create(type);
  create._objectCreator = id.creator;
  create._objectId = id.id;
  harness.SendFromRemote(from, create, type);
}

} // namespace

// Group and subgroup updates travel from the remote players' clients through the transport:
// the group's owner naming another player's unit as leader hands the group, its subgroup and
// the subgroup's AI units to that player; the same update from anyone else moves nothing.
TEST(ServerGroupHandOverTest, AGroupUpdateOnTheWireHandsTheGroupToItsLeadersOwner)
{
  NetworkServerHarness harness(32, 2312);
  ASSERT_TRUE(harness.Ready());
  HarnessServer &server = harness.Server();
  harness.AddRemotePlayer(5, "Owner", 8, 10000);
  harness.AddRemotePlayer(6, "Leader", 8, 10000);
  server.StoreServerState(ServerStatePlaying);
  server.SetDedicated(true);
  server.SetMonitorInterval(10.0f);

  const NetworkId group{3, 1}, subgroup{3, 2}, unit{3, 3}, leader{4, 1};
  GroupHandOverCreate(harness, 5, 78, group);
  NetworkMessageCreateAISubgroup createSubgroup;
  createSubgroup._objectCreator = subgroup.creator;
  createSubgroup._objectId = subgroup.id;
  createSubgroup._group = group;
  harness.SendFromRemote(5, createSubgroup, 81);
  GroupHandOverCreate(harness, 5, 85, unit);
  GroupHandOverCreate(harness, 6, 85, leader);
  NetworkMessageUpdateAISubgroup members;
  members._objectCreator = subgroup.creator;
  members._objectId = subgroup.id;
  members._time = 10;
  members._group = group;
  members._units.Add(unit);
  members._units.Add(leader);
  harness.SendFromRemote(5, members, 82);
  harness.Frame();
  ASSERT_EQ(server.GetObjectInfoCount(), 4);
  ASSERT_NE(server.FindObjectInfo(subgroup)->_current[0]._message, nullptr);
  server.SetPlayerUnits(6, {4, 2}, leader);

  NetworkMessageUpdateAIGroup update;
  update._objectCreator = group.creator;
  update._objectId = group.id;
  update._time = 20;
  update._leader = leader;
  harness.SendFromRemote(6, update, 79); // the leader's player does not own the group
  harness.Frame();
  EXPECT_EQ(server.FindObjectInfo(group)->_owner, 5);
  EXPECT_EQ(server.GetPlayerLedGroup(6), (NetworkId{0, 0}));

  harness.SendFromRemote(5, update, 79);
  harness.Frame();
  for (const NetworkId &id : {group, subgroup, unit, leader})
    EXPECT_EQ(server.FindObjectInfo(id)->_owner, 6) << id.creator << ":" << id.id;
  EXPECT_EQ(server.GetPlayerLedGroup(6), group);

  // Everything the remote players sent was counted for the monitor.
  EXPECT_GT(server.GetReceivedBytes(), 0u);
}
