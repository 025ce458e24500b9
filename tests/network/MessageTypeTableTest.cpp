#include "app/MessageTypeOwners.h"
#include "network/NetworkObject.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/SessionMessages.h"

#include "../support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// The types whose data classes carry the object head.
const std::vector<int32_t> MessageTypeTableObjectTypes = {
    63,  64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  81,  82,  83,  84,  85,  86,
    87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
    112, 113, 118, 119, 121, 122, 123, 124, 134, 137, 143, 144, 169, 174, 175, 180, 189, 190, 191, 213, 232, 234, 235};
// The update types whose data classes report -1.
const std::vector<int32_t> MessageTypeTableUpdateTypes = {
    64,  66,  67,  70,  72,  79,  82,  84,  86,  88,  90,  91,  92,  93,  94,  95,  96,
    97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 112, 113, 118, 119,
    120, 121, 122, 124, 134, 137, 144, 145, 167, 190, 191, 213, 232, 234, 235};
// The types saved with a game.
const std::vector<int32_t> MessageTypeTableSavedTypes = {10,  39,  40,  41,  42,  43,  80,  110,
                                                         139, 166, 192, 201, 202, 203, 204, 205,
                                                         206, 211, 219, 220, 223, 236, 237};
const std::vector<int32_t> MessageTypeTableReserved = {193, 194, 195, 196, 214};

bool MessageTypeTableHas(const std::vector<int32_t> &list, int32_t type)
{
  return std::find(list.begin(), list.end(), type) != list.end();
}

} // namespace

TEST(MessageTypeTableTest, EveryTypeMakesItsDataClass)
{
  ASSERT_EQ(MessageTypeTableUpdateTypes.size(), 49u);
  if (!AreMessageFormatsBuilt())
    InstallMessageTypeOwners();
  CaptureAppFrame frame;
  for (int32_t type = 0; type < NMTCount; type++)
  {
    SCOPED_TRACE(type);
    Ref<NetworkMessage> message = CreateNetworkMessage(type);
    if (MessageTypeTableHas(MessageTypeTableReserved, type))
    {
      EXPECT_FALSE(message);
      continue;
    }
    ASSERT_TRUE(message);
    EXPECT_EQ(std::string(MessageTypeName(type)).rfind("NetworkMessage", 0), 0u);
    bool head = dynamic_cast<NetworkMessageNetworkObject *>(message.GetRef()) != nullptr;
    if (MessageTypeTableHas(MessageTypeTableObjectTypes, type))
      EXPECT_TRUE(head);
    EXPECT_EQ(message->GetMessageType(), MessageTypeTableHas(MessageTypeTableUpdateTypes, type) ? -1 : type);
    EXPECT_EQ(message->CanSerialize(), MessageTypeTableHas(MessageTypeTableSavedTypes, type));
    EXPECT_EQ(message->_time, 0);
    EXPECT_EQ(message->_size, 0);
  }
  EXPECT_TRUE(frame.Logs().size() == MessageTypeTableReserved.size());
}

TEST(MessageTypeTableTest, NumbersOutsideTheTableGiveNullWithTheirName)
{
  CaptureAppFrame frame;
  for (int32_t type : {-1, 242, 300, 193, 214})
  {
    frame.Clear();
    EXPECT_FALSE(CreateNetworkMessage(type)) << type;
    ASSERT_EQ(frame.Logs().size(), 1u);
    EXPECT_EQ(frame.Logs()[0], "Unregistered message type Type_" + std::to_string(type));
  }
  EXPECT_STREQ(GetMessageTypeName(66).Text(), "Type_66");
}

TEST(MessageTypeTableTest, ReplicatedClassesAnswerTheirTypesThroughTheirBases)
{
  struct
  {
    const char *name;
    int32_t messageClass, type;
  } cases[] = {
      {"Entity", 2, 213},        {"EntityAI", 2, 121},         {"Shot", 2, -1},          {"Man", 2, 121},
      {"Man", 1, 96},            {"Man", -1, 65},              {"Missile", 1, 67},       {"Missile", 2, -1},
      {"Mine", 0, 134},          {"Mine", 1, -1},              {"CraterOnVehicle", 0, -1}, {"Car", 0, 101},
      {"ShipWithAI", 0, 108},    {"Door", 2, 121},             {"Object", 1, -1},        {"Detector", 1, 67},
      {"AIUnit", 0, 86},         {"AIAgent", -1, 87},          {"Turret", 2, -1},        {"ClientInfoObject", 0, 124},
      {"ClientInfoObject", 1, 232}, {"PlayerIdentity", 1, 120}, {"PlayerIdentity", -1, 7}, {"Nothing", 0, -1},
      {"Entity", 3, -1},         {"Entity", -2, -1},
  };
  for (const auto &c : cases)
    EXPECT_EQ(GetNetworkClassMessageType(c.name, c.messageClass), c.type) << c.name << " " << c.messageClass;
}

TEST(MessageTypeTableTest, PlayerAndClientInfoUpdatesWeighTheirDifferences)
{
  NetworkMessagePlayerUpdate a, b;
  b._avgPing = 3;
  EXPECT_FLOAT_EQ(a.CalculateError(b), 30.0f);
  b._avgPing = 0;
  b._maxPing = 3;
  EXPECT_FLOAT_EQ(a.CalculateError(b), 0.3f);
  b._dpnid = 77;
  b._maxPing = 0;
  EXPECT_FLOAT_EQ(a.CalculateError(b), 0.0f);
  EXPECT_FLOAT_EQ(a.CalculateErrorScaled(b, 5.0f), 0.0f);

  NetworkMessageUpdateClientInfoDpid c, d;
  c._cameraPosition = Vector3P(1, 2, 3);
  d._cameraPosition = Vector3P(4, 6, 3);
  d._dpnid = 9;
  EXPECT_FLOAT_EQ(c.CalculateError(d), 5.0f);
  d._cameraPosition = c._cameraPosition;
  EXPECT_FLOAT_EQ(c.CalculateError(d), 0.0f);
  NetworkMessageUpdateClientInfo e;
  EXPECT_FLOAT_EQ(e.CalculateError(c), Vector3P::Distance(Vector3P(), c._cameraPosition));
}
