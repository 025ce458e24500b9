#include "app/MessageTypeOwners.h"
#include "network/NetworkComponent.h"
#include "network/formats/GroupMessages.h"
#include "network/formats/MessageFormats.h"

#include "../support/CaptureAppFrame.h"

#include <gtest/gtest.h>

namespace
{

void GroupObjectMessagesRegistry()
{
  if (!AreMessageFormatsBuilt())
  {
    InstallMessageTypeOwners();
    BuildMessageFormats();
  }
}

// Encodes message by the registered format of type and decodes it into a new data object
// of the type's registered class.
Ref<NetworkMessage> GroupObjectMessagesRoundTrip(NetworkMessage &message, int32_t type)
{
  NetworkComponent component;
  const NetworkMessageFormat &format = *GetMessageFormat(type);
  MessageBuffer out;
  out.ResetForWriting(64);
  component.EncodeItems(out, &message, format);
  MessageBuffer in(out.Data(), out.Size());
  Ref<NetworkMessage> received = CreateNetworkMessage(type);
  EXPECT_TRUE(received && component.DecodeItems(received.GetRef(), in, format, type));
  EXPECT_EQ(in.Remaining(), 0);
  return received;
}

} // namespace

TEST(GroupObjectMessagesTest, GroupAndSubgroupMessagesTravelWithTheirItems)
{
  CaptureAppFrame capture;
  GroupObjectMessagesRegistry();

  NetworkMessageUpdateAIGroup group;
  group._objectCreator = 3, group._objectId = 9;
  group._mainSubgroup = {3, 10};
  group._leader = {4, 11};
  group._semaphore = 1;
  group._enemiesDetected = 7;
  group._courage = 0.0f;
  group._flee = true;
  group._waypointIndex = 4;
  group._attackEnabled = false;
  Ref<NetworkMessage> groupCopy = GroupObjectMessagesRoundTrip(group, 79);
  auto *groupReceived = dynamic_cast<NetworkMessageUpdateAIGroup *>(groupCopy.GetRef());
  ASSERT_NE(groupReceived, nullptr);
  EXPECT_EQ(groupReceived->_objectId, 9);
  EXPECT_EQ(groupReceived->_mainSubgroup, group._mainSubgroup);
  EXPECT_EQ(groupReceived->_leader, group._leader);
  EXPECT_EQ(groupReceived->_semaphore, 1);
  EXPECT_EQ(groupReceived->_enemiesDetected, 7);
  EXPECT_EQ(groupReceived->_courage, 0.0f);
  EXPECT_TRUE(groupReceived->_flee);
  EXPECT_EQ(groupReceived->_waypointIndex, 4);
  EXPECT_FALSE(groupReceived->_attackEnabled);

  NetworkMessageUpdateAISubgroup subgroup;
  subgroup._objectCreator = 3, subgroup._objectId = 10;
  subgroup._group = {3, 9};
  subgroup._units.Add(NetworkId{4, 11});
  subgroup._units.Add(NetworkId{0, 0}); // an empty slot keeps its place
  subgroup._units.Add(NetworkId{4, 12});
  subgroup._leader = {4, 11};
  subgroup._mode = 3;
  subgroup._wantedPosition = Vector3P(10, 0, 20);
  subgroup._formationCoef = 2.5f;
  Ref<NetworkMessage> subgroupCopy = GroupObjectMessagesRoundTrip(subgroup, 82);
  auto *subgroupReceived = dynamic_cast<NetworkMessageUpdateAISubgroup *>(subgroupCopy.GetRef());
  ASSERT_NE(subgroupReceived, nullptr);
  EXPECT_EQ(subgroupReceived->_group, subgroup._group);
  ASSERT_EQ(subgroupReceived->_units.Size(), 3);
  EXPECT_EQ(subgroupReceived->_units[1], (NetworkId{0, 0}));
  EXPECT_EQ(subgroupReceived->_units[2], (NetworkId{4, 12}));
  EXPECT_EQ(subgroupReceived->_leader, subgroup._leader);
  EXPECT_EQ(subgroupReceived->_mode, 3);
  EXPECT_EQ(subgroupReceived->_wantedPosition.z, 20.0f);
  EXPECT_EQ(subgroupReceived->_formationCoef, 2.5f);

  NetworkMessageCreateAISubgroup create;
  create._group = {3, 9};
  Ref<NetworkMessage> createCopy = GroupObjectMessagesRoundTrip(create, 81);
  auto *createReceived = dynamic_cast<NetworkMessageCreateAISubgroup *>(createCopy.GetRef());
  ASSERT_NE(createReceived, nullptr);
  EXPECT_EQ(createReceived->_group, create._group);
  EXPECT_EQ(create.GetMessageType(), 81);
  EXPECT_EQ(subgroup.GetMessageType(), -1); // an update: the object's class decides
  EXPECT_TRUE(capture.Reports().empty());
}

TEST(GroupObjectMessagesTest, UpdateErrorsWeighWhatChanged)
{
  NetworkMessageUpdateAISubgroup sent;
  sent._units.Add(NetworkId{4, 1});
  sent._units.Add(NetworkId{4, 2});
  sent._units.Add(NetworkId{0, 7}); // no object: never missed
  struct Case
  {
    const char *name;
    void (*change)(NetworkMessageUpdateAISubgroup &);
    float error;
  };
  const Case cases[] = {
      {"unchanged", [](NetworkMessageUpdateAISubgroup &) {}, 0},
      {"one unit gone", [](NetworkMessageUpdateAISubgroup &m) { m._units.Delete(0, 1); }, 10000},
      {"all units gone", [](NetworkMessageUpdateAISubgroup &m) { m._units.Resize(0); }, 20000},
      {"a unit joined", [](NetworkMessageUpdateAISubgroup &m) { m._units.Add(NetworkId{4, 3}); }, 0},
      {"leader", [](NetworkMessageUpdateAISubgroup &m) { m._leader = {4, 2}; }, 10000},
      {"mode and formation", [](NetworkMessageUpdateAISubgroup &m) { m._mode = 0, m._formation = 1; }, 200},
      {"destination", [](NetworkMessageUpdateAISubgroup &m) { m._wantedPosition.x = 0.5f; }, 100},
      {"speed", [](NetworkMessageUpdateAISubgroup &m) { m._speedMode = 0; }, 100},
      {"direction and the rest weigh nothing",
       [](NetworkMessageUpdateAISubgroup &m) { m._direction = Vector3P(1, 0, 0), m._lastPrec = 2, m._group = {1, 1}; },
       0},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    NetworkMessageUpdateAISubgroup now;
    now._units = sent._units;
    c.change(now);
    EXPECT_FLOAT_EQ(now.CalculateError(sent), c.error);
  }

  NetworkMessageUpdateAIGroup groupSent, groupNow;
  groupNow._leader = {4, 2};
  groupNow._enemiesDetected = 10;
  groupNow._courage = 0.5f;
  groupNow._flee = true;
  EXPECT_FLOAT_EQ(groupNow.CalculateError(groupSent), 10000 + 1 + 50 + 100);
  // Against a message of another class there is nothing to weigh.
  EXPECT_EQ(groupNow.CalculateError(sent), 0.0f);
}
