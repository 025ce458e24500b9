// The network manager's session and player operations: the default each answers without
// its component, and the component's answer with it.
#include "network/NetworkClient.h"
#include "network/NetworkManager.h"
#include "network/NetworkServerComponent.h"

#include "../support/NetworkServerHarness.h"

#include <gtest/gtest.h>

namespace NetworkManagerFacadeTestFile
{

bool SamePosition(const Vector3P &a, const Vector3P &b)
{
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST(NetworkManagerFacadeTest, WithoutComponentsEveryOperationAnswersItsDefault)
{
  NetworkManager manager;
  EXPECT_FALSE(manager.IsServer());
  EXPECT_EQ(manager.GetRespawnTimeLeft(), -1.0f);
  EXPECT_EQ(manager.GetVehicleRespawnTimeLeft(), -1.0f);
  EXPECT_EQ(manager.GetServerState(), 0);
  EXPECT_EQ(manager.GetServerTimeout(), 2147483647);
  EXPECT_EQ(manager.GetClientState(), 0);
  EXPECT_EQ(manager.GetPlayerState(5), 0);
  EXPECT_EQ(manager.GetPlayerId(), 0);
  EXPECT_EQ(manager.GetCreatorId(), 0);
  EXPECT_STREQ(manager.GetPlayerName(5).Text(), "Unknown player");
  EXPECT_TRUE(SamePosition(manager.GetPlayerCameraPosition(5), Vector3P(0, 0, 0)));
  // The operations that only act do nothing.
  manager.SetServerState(7);
  manager.SetClientState(10);
  manager.KickOff(5, 1);
  manager.DrawDiagnostics();
  manager.ChatFromName(0, RefString(""), nullptr, RefString("hello"));
  EXPECT_EQ(manager.GetServerState(), 0);
  EXPECT_EQ(manager.GetClientState(), 0);
}

TEST(NetworkManagerFacadeTest, WithBothComponentsTheOperationsForwardToTheirSide)
{
  NetworkServerHarness harness(64, 2331);
  ASSERT_TRUE(harness.Ready());
  NetworkManager &manager = harness.Manager();
  NetworkClient &client = *harness.Client();
  NetworkServer &server = harness.Server();
  EXPECT_TRUE(manager.IsServer());

  // The server state: set on the server side, read from what the client learned.
  manager.SetServerState(NetworkServer::ServerStatePlaying);
  EXPECT_EQ(server.GetServerState(), NetworkServer::ServerStatePlaying);
  EXPECT_EQ(manager.GetServerState(), 0) << "the client has not learned it yet";
  client.SetServerState(NetworkServer::ServerStatePlaying);
  EXPECT_EQ(manager.GetServerState(), NetworkServer::ServerStatePlaying);

  // The time-out holds until the server state changes.
  client.SetServerTimeout(30);
  EXPECT_EQ(manager.GetServerTimeout(), 30);
  client.SetServerState(NetworkServer::ServerStatePlaying);
  EXPECT_EQ(manager.GetServerTimeout(), 30) << "the same state is no change";
  client.SetServerState(8);
  EXPECT_EQ(manager.GetServerTimeout(), 2147483647);

  manager.SetClientState(10);
  EXPECT_EQ(manager.GetClientState(), 10);
  client.SetRespawnTimesLeft(4.5f, 9.0f);
  EXPECT_EQ(manager.GetRespawnTimeLeft(), 4.5f);
  EXPECT_EQ(manager.GetVehicleRespawnTimeLeft(), 9.0f);

  harness.AddRemotePlayer(5, "remote", 6, 10000);
  EXPECT_EQ(manager.GetPlayerState(5), 6);
  EXPECT_EQ(manager.GetPlayerState(99), 0);
  EXPECT_STREQ(manager.GetPlayerName(5).Text(), "remote");
  EXPECT_STREQ(manager.GetPlayerName(99).Text(), "Unknown player");
  server.SetPlayerCameraPosition(5, Vector3P(1, 2, 3));
  EXPECT_TRUE(SamePosition(manager.GetPlayerCameraPosition(5), Vector3P(1, 2, 3)));
  EXPECT_TRUE(SamePosition(manager.GetPlayerCameraPosition(99), Vector3P(0, 0, 0)));
  client.SetCreatorNumber(12);
  EXPECT_EQ(manager.GetCreatorId(), 12);
  EXPECT_EQ(manager.GetPlayerId(), PlayerLocalClientId);
}

} // namespace NetworkManagerFacadeTestFile
