#include "network/NetworkComponent.h"
#include "network/formats/MessageFormats.h"

#include "../support/CaptureAppFrame.h"
#include "MessageTestTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A data class whose member cannot hold the item it binds.
class MessageFormatTestWrongMember : public NetworkMessage
{
public:
  float _count = 0;
  static NetworkMessageFormat &CreateFormat(int32_t, NetworkMessageFormat &format)
  {
    format.AddItem("count", DataInteger, CompNone);
    return format;
  }
  static void BindFormat(NetworkMessageFormatBase &format) { format.Bind("count", &MessageFormatTestWrongMember::_count); }
};

} // namespace

TEST(MessageFormatTest, ItemsAreAddedInOrderAndBoundByNameIgnoringAsciiCase)
{
  NetworkMessageFormat format;
  EXPECT_EQ(format.Add("", DataInteger, CompNone), 0);
  EXPECT_TRUE(format.GetItem(0).name.IsEmpty());
  EXPECT_EQ(format.Add("Speed", DataFloat, CompNone), 1);
  EXPECT_EQ(format.Add("speed", DataFloat, CompNone), 2);
  EXPECT_EQ(format.GetItem(1).offset, -1);

  format.SetItemOffset("SPEED", 40);
  EXPECT_EQ(format.GetItem(1).offset, 40);
  EXPECT_EQ(format.GetItem(2).offset, -1); // only the first of two equal names
  format.SetItemOffset("missing", 8);
  for (int32_t i = 0; i < format.NItems(); i++)
    EXPECT_NE(format.GetItem(i).offset, 8);

  format.Clear();
  EXPECT_EQ(format.NItems(), 0);
}

TEST(MessageFormatTest, ValueHoldersCheckTheirType)
{
  CaptureAppFrame capture;
  NetworkDataValue value(DataInteger, CompSigned);
  value.Alloc();
  ASSERT_NE(value.GetInt(), nullptr);
  EXPECT_EQ(*value.GetInt(), 0);
  EXPECT_EQ(value.GetFloat(), nullptr);
  EXPECT_EQ(value.GetObjectRef(), nullptr);
  EXPECT_EQ(capture.Logs(), (std::vector<std::string>{"Unexpected type", "Unexpected type"}));

  capture.Clear();
  NetworkDataValue generic(DataGenericValue, CompNone);
  generic.Alloc();
  NetworkDataValue unknown(31, CompNone);
  unknown.Alloc();
  EXPECT_FALSE(generic.HasStorage());
  EXPECT_FALSE(unknown.HasStorage());
  EXPECT_EQ(capture.Logs(), (std::vector<std::string>{"Unsupported type", "Unsupported type"}));

  // A copy owns its own array; strings are shared.
  NetworkDataValue strings(DataStringArray, CompSigned);
  strings.Alloc();
  strings.GetStringArray()->Add(RefString("unit"));
  NetworkDataValue copy;
  copy.Copy(strings);
  ASSERT_NE(copy.GetStringArray(), nullptr);
  EXPECT_NE(copy.GetStringArray(), strings.GetStringArray());
  EXPECT_EQ((*copy.GetStringArray())[0].GetBlock(), (*strings.GetStringArray())[0].GetBlock());
  EXPECT_EQ(copy.GetCompression(), CompSigned);
}

TEST(MessageFormatTest, RegistryIsBuiltOnceWithTheFixedTypes)
{
  MessageTestRegistry registry;
  ASSERT_TRUE(registry.Built());
  ASSERT_TRUE(AreMessageFormatsBuilt());
  EXPECT_EQ(GetMessageFormat(NMTMessages)->NItems(), 0);
  EXPECT_EQ(GetMessageFormat(NMTLoadedFromSave)->NItems(), 0);
  EXPECT_EQ(GetMessageFormat(NMTCount), nullptr);
  EXPECT_EQ(GetMessageFormat(-1), nullptr);

  const NetworkMessageFormat &item = *GetMessageFormat(NMTFormatItem);
  ASSERT_EQ(item.NItems(), 2);
  EXPECT_STREQ(item.GetItem(0).name.Text(), "name");
  EXPECT_EQ(item.GetItem(1).specs.GetType(), DataGenericValue);
  const NetworkMessageFormat &format = *GetMessageFormat(NMTFormat);
  ASSERT_EQ(format.NItems(), 2);
  EXPECT_EQ(*format.GetItem(0).specs.GetInt(), -1);
  EXPECT_EQ(*format.GetItem(1).specs.GetObjectRef(), NMTFormatItem);
  EXPECT_GE(format.GetItem(1).offset, 0);

  // A second build keeps the formats and their bindings.
  const NetworkMessageFormat *all = GetMessageFormat(MessageTestRegistry::AllType);
  int32_t offset = all->GetItem(0).offset;
  EXPECT_TRUE(BuildMessageFormats());
  EXPECT_EQ(GetMessageFormat(MessageTestRegistry::AllType), all);
  EXPECT_EQ(all->GetItem(0).offset, offset);
  EXPECT_GT(offset, 0);

  // Rows cannot change a built registry, nor name numbers without a data class.
  CaptureAppFrame capture;
  EXPECT_FALSE(InstallMessageType(20, {}));
  EXPECT_FALSE(InstallMessageType(194, {}));
  EXPECT_FALSE(InstallMessageType(NMTCount, {}));
  EXPECT_TRUE(CreateNetworkMessage(214).IsNull());
  EXPECT_EQ(capture.Logs().back(), "Unregistered message type Type_214");
  EXPECT_STREQ(MessageTypeName(12), "NetworkMessageChat");
  EXPECT_STREQ(MessageTypeName(195), "Type_195");
}

TEST(MessageFormatTest, BinderWithTheWrongMemberTypeFailsTheBuild)
{
  CaptureAppFrame capture;
  {
    MessageTestRegistry registry(
        {{MessageTestRegistry::InnerType + 1,
          {MessageFormatTestWrongMember::CreateFormat, NMCCreate, MessageFormatTestWrongMember::BindFormat, nullptr}}});
    EXPECT_FALSE(registry.Built());
    EXPECT_EQ(GetMessageFormat(MessageTestRegistry::InnerType + 1)->GetItem(0).offset, -1);
  }
  bool reported = false;
  for (const std::string &line : capture.Logs())
    reported |= line.find("cannot be bound") != std::string::npos;
  EXPECT_TRUE(reported);
  MessageTestRegistry again;
  EXPECT_TRUE(again.Built());
}

TEST(MessageFormatTest, OwnersInstallTheRowsOfTheirTypes)
{
  MessageTestRegistry registry;
  ASSERT_TRUE(registry.Built());
  // Every type defined outside this folder has at least the head of object messages.
  int32_t withItems = 0;
  for (int32_t type = 0; type < NMTCount; type++)
    withItems += GetMessageFormat(type)->NItems() > 0;
  EXPECT_GE(withItems, 99 + 2);
  const NetworkMessageFormat &vehicle = *GetMessageFormat(65);
  ASSERT_EQ(vehicle.NItems(), 4);
  EXPECT_STREQ(vehicle.GetItem(0).name.Text(), "objectCreator");
  EXPECT_EQ(vehicle.GetItem(2).specs.GetCompression(), CompPosition);
  for (int32_t i = 0; i < 4; i++)
    EXPECT_GE(vehicle.GetItem(i).offset, 0);
  // Types that share a format definition and message class have the same items.
  for (auto pair : {std::pair<int32_t, int32_t>{49, 50}, {49, 171}, {20, 22}, {20, 23}, {47, 48}})
  {
    const NetworkMessageFormat &a = *GetMessageFormat(pair.first);
    const NetworkMessageFormat &b = *GetMessageFormat(pair.second);
    ASSERT_EQ(a.NItems(), b.NItems()) << pair.first << " " << pair.second;
    for (int32_t i = 0; i < a.NItems(); i++)
      EXPECT_EQ(a.GetItem(i).name, b.GetItem(i).name);
  }
  const NetworkMessageFormat &players = *GetMessageFormat(230);
  ASSERT_EQ(players.NItems(), 1);
  EXPECT_EQ(*players.GetItem(0).specs.GetObjectRef(), 229);
  EXPECT_GE(players.GetItem(0).offset, 0);
  for (int32_t type : {193, 194, 195, 196, 214})
    EXPECT_EQ(GetMessageFormat(type)->NItems(), 0);
}
