// The five formats defined beside the network manager: their single items, defaults and
// bindings, and the mute list's 64-bit ids through a server and a client.
#include "network/NetworkManager.h"
#include "network/NetworkManagerMessages.h"
#include "network/NetworkMessageTypes.h"
#include "network/formats/WeaponMessages.h"

#include "../support/CaptureAppFrame.h"
#include "MessageRoundTrip.h"

#include <gtest/gtest.h>

namespace NetworkManagerFormatsTestFile
{

TEST(NetworkManagerFormatsTest, EachFormatHasItsOneItemBoundToItsClass)
{
  CaptureAppFrame capture;
  RoundTripRegistry registry;
  ASSERT_TRUE(registry.Built());
  struct Row
  {
    int32_t type;
    const char *item;
    int32_t dataType;
    int32_t embedded; // the embedded message type, -1 for none
  };
  const Row rows[] = {{146, "list", DataInt64Array, -1},
                      {161, "magazine", DataObject, 110},
                      {176, "list", DataIntegerArray, -1},
                      {212, "sessionNonce", DataInt64, -1},
                      {230, "localPlayerInfoList", DataObjectArray, 229}};
  for (const Row &row : rows)
  {
    SCOPED_TRACE(row.type);
    NetworkMessageFormat *format = GetMessageFormat(row.type);
    ASSERT_NE(format, nullptr);
    ASSERT_EQ(format->NItems(), 1);
    const NetworkFormatItem &item = format->GetItem(0);
    EXPECT_STREQ(item.name.Text(), row.item);
    EXPECT_EQ(item.specs.GetType(), row.dataType);
    EXPECT_EQ(item.specs.GetCompression(), int32_t(CompNone));
    EXPECT_GE(item.offset, 0); // bound to its data class
    if (row.embedded >= 0)
      EXPECT_EQ(*item.specs.GetObjectRef(), row.embedded);
    Ref<NetworkMessage> message = CreateNetworkMessage(row.type);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->GetMessageType(), row.type);
  }
  // The defaults: empty lists and a zero nonce.
  NetworkMessageFormat *arbitration = GetMessageFormat(212);
  EXPECT_EQ(*const_cast<NetworkDataValue &>(arbitration->GetItem(0).specs).GetInt64(), 0);
  EXPECT_EQ(const_cast<NetworkDataValue &>(GetMessageFormat(146)->GetItem(0).specs).GetInt64Array()->Size(), 0);
  EXPECT_TRUE(capture.Logs().empty());
}

TEST(NetworkManagerFormatsTest, MuteListCarriesWhole64BitIds)
{
  CaptureAppFrame capture;
  RoundTripRegistry registry;
  ASSERT_TRUE(registry.Built());
  RoundTripObjects table;
  RoundTripSession scope(table);
  ASSERT_TRUE(scope.Ready());
  MuteListMessage sent;
  for (int64_t id : {int64_t(0), int64_t(-1), int64_t(0x7FFFFFFFFFFFFFFF), int64_t(0x100000001)})
    sent._list.Add(id);
  std::vector<uint8_t> bytes = scope.Send(sent);
  ASSERT_FALSE(bytes.empty());
  Ref<NetworkMessage> data = scope.Decode(bytes);
  ASSERT_TRUE(data);
  MuteListMessage got;
  ASSERT_EQ(scope._client.ReceiveMsg(got, *data), 0);
  ASSERT_EQ(got._list.Size(), 4);
  for (int32_t i = 0; i < 4; i++)
    EXPECT_EQ(got._list[i], sent._list[i]);
  EXPECT_TRUE(capture.Logs().empty());
}

TEST(NetworkManagerFormatsTest, BeforeInitTheManagerHoldsNoComponent)
{
  // The global manager exists from static initialisation on, without components.
  NetworkManager fresh;
  EXPECT_EQ(fresh.GetServer(), nullptr);
  EXPECT_EQ(fresh.GetClient(), nullptr);
  EXPECT_EQ(fresh.GetSessionEnum(), nullptr);
  EXPECT_TRUE(fresh.GetLogFileName().IsEmpty());
  EXPECT_EQ(fresh.GetMuteList().Size(), 0);
}

} // namespace NetworkManagerFormatsTestFile
