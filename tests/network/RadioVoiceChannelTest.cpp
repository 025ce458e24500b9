#include "ai/AIBrain.h"
#include "ai/AICenter.h"
#include "ai/AIGroup.h"
#include "core/RefCount.h"
#include "network/NetworkClientCommands.h"
#include "network/transport/NetTranspClient.h"
#include "soldier/Person.h"
#include "../support/CaptureAppFrame.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A transport client that records what the voice channel choice hands to the voice client.
class RadioVoiceChannelTestTransport : public NetTranspClient
{
public:
  std::vector<std::string> _calls;
  void SetVoiceCaptureEnabled(bool on) override { _calls.push_back(on ? "capture on" : "capture off"); }
  void SetVoiceChannelId(uint8_t id) override { _calls.push_back("channel " + std::to_string(id)); }

  bool Init(int32_t &, RefString &, const RefString &, bool, int32_t &, const RefString &, const NetVersionInfo &,
            uint32_t, NetClientWaitCallback) override
  {
    return false;
  }
  bool SendMsg(const uint8_t *, uint32_t, uint32_t &, int32_t) override { return false; }
  void GetSendQueueInfo(uint32_t &, uint32_t &, uint32_t &, uint32_t &) override {}
  bool GetConnectionInfo(int32_t &, int32_t &) override { return false; }
  bool InitVoice(const sockaddr_in *, int32_t, bool) override { return false; }
  int32_t GetVoicePort() override { return 0; }
  int32_t GetVoiceChannelState() override { return -1; }
  void Reserved1() override {}
  float GetTimeSinceLastMessage() override { return 1; }
  float QueryTimeSinceLastMessage() override { return 1; }
  float GetTimeSinceActivity() override { return 0; }
  void MarkTime() override {}
  bool IsSessionLost() override { return false; }
  int32_t GetDisconnectReason() override { return 0; }
  RefString GetDisconnectMessage() override { return RefString(); }
  void SetVoiceOption1(uint8_t) override {}
  void SetVoiceOption2(uint8_t) override {}
  bool HasVoiceValue(int32_t) override { return false; }
  bool GetVoiceServerState() override { return false; }
  bool GetVoicePlayerFlags(int32_t, bool &, bool &) override { return false; }
  void QueryVoicePlayerFlags(int32_t, bool &, bool &) override {}
  int32_t GetVoiceBufferSize(int32_t) override { return 0; }
  void ProcessReceivedMessages(NetClientReceiveCallback, void *) override {}
  void DiscardReceivedMessages() override {}
  void ProcessSendResults(NetSendResultCallback, void *) override {}
  void DiscardSendResults() override {}
};

std::vector<std::pair<int32_t, int32_t>> RadioVoiceChannelTestRoleCalls;

} // namespace

TEST(RadioVoiceChannelTest, EachChatChannelFindsItsSourceOrNone)
{
  CaptureAppFrame frame;
  World *world = new World(nullptr);
  GWorld = world;
  Ref<AIBrain> brain(new AIBrain());
  AICenter center(1);
  Ref<AIGroup> group(new AIGroup());
  Ref<EntityAI> car(new EntityAI());
  Ref<Person> person(new Person());

  // A unit with nothing: only the world's channel.
  const int32_t all[] = {0, 1, 2, 3, 4, 5};
  for (int32_t channel : all)
    EXPECT_EQ(brain->GetRadioChannel(channel), channel == 0 ? &world->GetGlobalRadio() : nullptr) << channel;
  // In a group without center: the group's channel, still no side or command channel.
  brain->SetGroup(group.GetRef());
  EXPECT_EQ(brain->GetRadioChannel(3), &group->GetRadio());
  EXPECT_EQ(brain->GetRadioChannel(1), nullptr);
  // With center, vehicle and person: every source.
  group->SetCenter(&center);
  brain->SetVehicleIn(car.GetRef());
  brain->SetPerson(person.GetRef());
  RadioChannel *expected[] = {&world->GetGlobalRadio(),      &center.GetSideChannel(), &center.GetCommandChannel(),
                              &group->GetRadio(),            &car->GetRadio(),         person->GetDirectSpeechChannel(5)};
  for (int32_t channel : all)
    EXPECT_EQ(brain->GetRadioChannel(channel), expected[channel]) << channel;
  EXPECT_TRUE(frame.Logs().empty());

  // Numbers outside 0 to 5 give none and one line each.
  EXPECT_EQ(brain->GetRadioChannel(6), nullptr);
  EXPECT_EQ(brain->GetRadioChannel(-1), nullptr);
  EXPECT_EQ(frame.Logs(), (std::vector<std::string>{"Client: Bad radio channel 6", "Client: Bad radio channel -1"}));

  GWorld = nullptr;
  delete world;
  EXPECT_EQ(brain->GetRadioChannel(0), nullptr) << "no world, no global channel";
}

TEST(RadioVoiceChannelTest, VoiceChannelSwitchesCaptureAndHandsTheSwappedByte)
{
  RadioVoiceChannelTestTransport transport;
  VoiceChannelChoice choice;
  struct Step
  {
    int32_t channel;
    std::vector<std::string> calls;
  };
  const Step steps[] = {
      {0, {"capture on", "channel 5"}},
      {5, {"capture on", "channel 0"}},
      {5, {"capture on"}}, // unchanged: capture only
      {3, {"capture on", "channel 3"}},
      {-1, {"capture off", "channel 255"}},
  };
  for (const Step &s : steps)
  {
    transport._calls.clear();
    choice.Set(&transport, s.channel);
    EXPECT_EQ(transport._calls, s.calls) << s.channel;
    EXPECT_EQ(choice._channel, s.channel);
  }
  choice.Set(nullptr, 4); // without transport only the choice is kept
  EXPECT_EQ(choice._channel, 4);
}

TEST(RadioVoiceChannelTest, LifeStatesByNameAndTheRoleHearsTheChange)
{
  const char *names[] = {"ALIVE", "DEAD", "DEAD-RESPAWN", "DEAD-SWITCHING", "ASLEEP", "UNCONSCIOUS"};
  for (int32_t state = 0; state < LifeStateCount; state++)
  {
    EXPECT_STREQ(GetLifeStateName(state), names[state]);
    EXPECT_EQ(FindLifeState(names[state]), state);
  }
  EXPECT_EQ(GetLifeStateName(6), nullptr);
  EXPECT_EQ(GetLifeStateName(-1), nullptr);
  EXPECT_EQ(FindLifeState("alive"), -1);
  EXPECT_EQ(FindLifeState(nullptr), -1);
  EXPECT_EQ(LifeStateDeadRespawn, 2);

  AIBrain brain;
  EXPECT_TRUE(brain.IsAlive());
  RadioVoiceChannelTestRoleCalls.clear();
  SetRoleLifeStateHook([](int32_t index, int32_t state) { RadioVoiceChannelTestRoleCalls.push_back({index, state}); });
  brain.SetLifeState(LifeStateDead); // no role: not told
  EXPECT_FALSE(brain.IsAlive());
  brain.SetRoleIndex(3);
  brain.SetLifeState(LifeStateUnconscious);
  EXPECT_TRUE(brain.IsAlive());
  SetRoleLifeStateHook(nullptr);
  brain.SetLifeState(LifeStateAlive);
  EXPECT_EQ(RadioVoiceChannelTestRoleCalls, (std::vector<std::pair<int32_t, int32_t>>{{3, LifeStateUnconscious}}));
}
