#include "network/formats/GroupMessages.h"
#include "config/archive/ParamArchiveSave.h"
#include "network/NetworkReferenceTransfer.h"
#include "network/formats/MessageArchive.h"

#include "../support/CaptureAppFrame.h"
#include "MessageRoundTrip.h"

#include <gtest/gtest.h>

namespace
{

template <class T> RoundTripCase GroupMessagesCase()
{
  return {T().GetMessageType(), [] { return std::unique_ptr<NetworkSimpleObject>(new T()); }};
}

// A person, a brain and a group with network identities.
struct GroupMessagesWorld
{
  GroupMessagesWorld()
  {
    person.SetNetworkId(PersonId);
    brain.SetNetworkId(BrainId);
    group.SetNetworkId(GroupId);
    subgroup.SetNetworkId(SubgroupId);
    objects.objects = {&person, &brain, &group, &subgroup};
  }
  static constexpr NetworkId PersonId{2, 7};
  static constexpr NetworkId BrainId{2, 8};
  static constexpr NetworkId GroupId{2, 9};
  static constexpr NetworkId SubgroupId{2, 10};
  Person person;
  AIUnit brain; // a unit: it answers links to brains and to units
  AIGroup group;
  AISubgroup subgroup;
  RoundTripObjects objects;
};

} // namespace

TEST(GroupMessagesTest, EveryClassRoundTripsBetweenServerAndClient)
{
  CaptureAppFrame capture;
  RoundTripRegistry registry;
  ASSERT_TRUE(registry.Built());
  GroupMessagesWorld world;
  RoundTripSession session(world.objects);
  const NetworkId group = GroupMessagesWorld::GroupId, brain = GroupMessagesWorld::BrainId;
  const std::vector<RoundTripOverride> overrides = {
      {-1, "group", group, nullptr}, {-1, "join", group, nullptr}, {220, "to", group, nullptr},
      {220, "from", group, nullptr}, {-1, "unit", brain, nullptr}, {-1, "units", brain, nullptr},
      {130, "from", brain, nullptr}, {130, "to", GroupMessagesWorld::SubgroupId, nullptr},
      {62, "subgrp", GroupMessagesWorld::SubgroupId, nullptr},
  };
  const RoundTripCase cases[] = {
      GroupMessagesCase<AskForJoinGroupMessage>(),
      GroupMessagesCase<AskForJoinUnitsMessage>(),
      GroupMessagesCase<DeleteCommandMessage>(),
      GroupMessagesCase<GroupSynchronizationMessage>(),
      GroupMessagesCase<AskForCreateUnitMessage>(),
      GroupMessagesCase<AskForReceiveUnitAnswerMessage>(),
      GroupMessagesCase<AskForGroupRespawnMessage>(),
      GroupMessagesCase<GroupRespawnDoneMessage>(),
      GroupMessagesCase<RevealTargetMessage>(),
      GroupMessagesCase<WaypointCreateMessage>(),
      GroupMessagesCase<WaypointUpdateMessage>(),
      GroupMessagesCase<WaypointDeleteMessage>(),
      GroupMessagesCase<WaypointsCopyMessage>(),
      GroupMessagesCase<HCSetGroupMessage>(),
      GroupMessagesCase<HCRemoveGroupMessage>(),
      GroupMessagesCase<HCClearGroupsMessage>(),
      GroupMessagesCase<GroupSetUnconsciousLeaderMessage>(),
      GroupMessagesCase<GroupSelectLeaderMessage>(),
  };
  for (const RoundTripCase &c : cases)
    session.Run(c, GroupMessagesWorld::PersonId, overrides);
  // Only the blank messages the round trip compares against lack their nested objects.
  EXPECT_EQ(capture.Logs(),
            std::vector<std::string>{"Message item waypoint: no embedded object, its defaults are sent"});
  EXPECT_EQ(world.person.GetPresenceLocks(), 0);

  // A received waypoint without effects data keeps the effects it had.
  NetworkMessageWaypoint bare;
  ArcadeWaypointInfo waypoint;
  waypoint._effects._title = "kept";
  EXPECT_EQ(session._client.ReceiveMsg(waypoint, bare), 0);
  EXPECT_TRUE(waypoint._effects._title == "kept");
}

TEST(GroupMessagesTest, WaypointAndEffectsSaveAndLoadThroughAnArchive)
{
  RoundTripRegistry registry;
  ArcadeWaypointInfo waypoint;
  waypoint._position = Vector3P(1500, 12, 2200);
  waypoint._id = 4;
  waypoint._type = 12;
  waypoint._expActiv = "hint \"go\"";
  waypoint._synchronizations.Add(3);
  waypoint._synchronizations.Add(8);
  waypoint._effects._sound = "Alarm";
  waypoint._effects._titleEffect = 2;
  Ref<NetworkMessage> saved = CreateNetworkMessage(NMTWaypoint);
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->CanSerialize());
  NetworkMessageContext sending{saved.GetRef(), nullptr, NMCUpdateGeneric, true, false};
  ASSERT_EQ(waypoint.TransferMsg(sending), 0);
  ASSERT_TRUE(static_cast<NetworkMessageWaypoint &>(*saved)._effects);
  EXPECT_TRUE(static_cast<NetworkMessageWaypoint &>(*saved)._effects->CanSerialize());

  ParamArchiveSave save(1);
  EXPECT_EQ(saved->Serialize(save), 0);
  ParamArchiveLoad load(save);
  Ref<NetworkMessage> loaded = LoadSavedNetworkMessage(load);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->GetMessageType(), NMTWaypoint);
  ArcadeWaypointInfo back;
  NetworkMessageContext receiving{loaded.GetRef(), nullptr, NMCUpdateGeneric, false, false};
  ASSERT_EQ(back.TransferMsg(receiving), 0);
  EXPECT_EQ(back._position.x, 1500.0f);
  EXPECT_EQ(back._position.z, 2200.0f);
  EXPECT_EQ(back._id, 4);
  EXPECT_EQ(back._type, 12);
  EXPECT_TRUE(back._expCond == "true");
  EXPECT_TRUE(back._expActiv == "hint \"go\"");
  ASSERT_EQ(back._synchronizations.Size(), 2);
  EXPECT_EQ(back._synchronizations[1], 8);
  EXPECT_TRUE(back._effects._sound == "Alarm");
  EXPECT_TRUE(back._effects._track == "$NONE$");
  EXPECT_EQ(back._effects._titleEffect, 2);
}
