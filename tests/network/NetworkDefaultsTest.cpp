#include "network/ClientInfoObject.h"
#include "network/NetworkClient.h"
#include "core/TimeFunctions.h"
#include "network/NetworkManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// The least replicated object: only the identity is given, every other operation keeps the
// base default.
class NetworkDefaultsObject : public NetworkObject
{
public:
  NetworkId GetNetworkId() const override { return {}; }
  Vector3P GetCurrentPosition() const override { return Vector3P(4, 5, 6); }
};

TEST(NetworkDefaultsTest, TheBaseObjectAnswersItsDefaults)
{
  NetworkDefaultsObject object;
  object.SetSpeaking(true);
  object.LockPresence();
  object.UnlockPresence();
  object.SetNetworkId({3, 4}); // the base stores no identity
  EXPECT_EQ(object.GetObjectId(), 0);
  EXPECT_TRUE(object.GetLogName().IsEmpty());
  EXPECT_EQ(object.GetReferencePosition()[0], 4.0f);
  EXPECT_EQ(object.GetReferencePosition()[2], 6.0f);
  EXPECT_FALSE(object.IsRestorableById());
  EXPECT_EQ(object.AsAITeamMember(), nullptr);
  EXPECT_EQ(object.SizeOf(), sizeof(NetworkObject));
  EXPECT_TRUE(object.IsKindOf(typeid(NetworkObject)));
  EXPECT_FALSE(object.IsKindOf(typeid(NetworkDefaultsObject)));
  EXPECT_EQ(object.GetNetworkId().creator, 0);
}

TEST(NetworkDefaultsTest, AClientInfoObjectStoresItsIdentityAndStaysLocal)
{
  ClientInfoObject info;
  info.SetNetworkId({7, 11});
  info.SetLocal(false);
  info.DestroyObject();
  EXPECT_EQ(info.GetNetworkId().creator, 7);
  EXPECT_EQ(info.GetNetworkId().id, 11);
  EXPECT_TRUE(info.IsLocal());
  info._cameraPosition = Vector3P(1, 2, 3);
  for (int i = 0; i < 3; i++)
    EXPECT_EQ(info.GetCurrentPosition()[i], 0.0f) << i;
  EXPECT_EQ(info.SizeOf(), sizeof(ClientInfoObject));
}

TEST(NetworkDefaultsTest, ComponentAndManagerDefaults)
{
  NetworkClient client;
  client.AddToReportTotal(100);
  client.OnDraw();
  EXPECT_FALSE(client.IsLocalPlayer(2));
  EXPECT_EQ(client.GetStoredTime(), 0);
  client.SetStoredTime(1234);
  EXPECT_EQ(client.GetStoredTime(), 1234);
  EXPECT_EQ(client.SendToServerGuaranteed(nullptr), -1); // nothing to send
  client.MarkPlayingStart(GetTickCountMs() - 50);
  EXPECT_GE(client.GetNetworkTime(), 50);

  NetworkManager manager;
  EXPECT_FALSE(manager.GetVoiceOptionFlag());
  EXPECT_FALSE(manager.IsVoiceOptionAvailable());
  EXPECT_FALSE(manager.HasSessionEnumerator());
  EXPECT_FALSE(manager.IsServer());
  EXPECT_TRUE(manager.GetLogFileName().IsEmpty());
  EXPECT_EQ(static_cast<uint32_t>(manager.GetStoredTime()), 0x80000001u);
  manager.SetRoleLifeState(0, 1); // no component: nothing happens
  manager.CloseLogFile();
}

TEST(NetworkDefaultsTest, ChatSendFlagsFollowTheServerState)
{
  struct Case
  {
    int32_t serverState;
    int32_t flags;
  };
  const Case cases[] = {{0, SendUrgent}, {6, SendUrgent}, {7, 0}, {8, SendUrgent}};
  NetworkClient client;
  for (const Case &c : cases)
  {
    client.SetServerState(c.serverState);
    EXPECT_EQ(client.GetChatSendFlags(), c.flags) << c.serverState;
  }
}

TEST(NetworkDefaultsTest, OrderingFunctions)
{
  struct FloatCase
  {
    float a, b;
    int32_t answer;
  };
  for (const FloatCase &c : {FloatCase{1.0f, 2.0f, -1}, FloatCase{2.0f, 1.0f, 1}, FloatCase{1.5f, 1.5f, 0}})
    EXPECT_EQ(NetworkClient::CompareFloatKeys(c.a, c.b), c.answer) << c.a << " " << c.b;
  struct IntCase
  {
    int32_t a, b, answer;
  };
  for (const IntCase &c : {IntCase{3, 10, -7}, IntCase{10, 3, 7}, IntCase{-4, -4, 0}})
    EXPECT_EQ(NetworkClient::CompareIntKeys(c.a, c.b), c.answer) << c.a << " " << c.b;
}

TEST(NetworkDefaultsTest, IsObjectInListNeedsAnObjectThatIsAnEntry)
{
  NetworkDefaultsObject a, b, c;
  const std::vector<NetworkObject *> list = {&a, &b};
  struct Case
  {
    const NetworkObject *object;
    bool inList;
  };
  for (const Case &k : {Case{&a, true}, Case{&b, true}, Case{&c, false}, Case{nullptr, false}})
    EXPECT_EQ(NetworkClient::IsObjectInList(k.object, list), k.inList);
  EXPECT_FALSE(NetworkClient::IsObjectInList(&a, std::vector<NetworkObject *>{}));
}

} // namespace
