#include "config/archive/ParamArchiveSave.h"
#include "files/QIStream.h"
#include "mission/ArcadeWaypointInfo.h"
#include "network/formats/MessageArchive.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/VariableMessages.h"

#include "../support/CaptureAppFrame.h"
#include "MessageTestTypes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{

// Loads config text into a loading archive.
bool MessageArchiveTestLoadText(ParamArchiveLoad &archive, const std::string &text)
{
  QIStrStream in(text.data(), text.size());
  return archive.LoadStream(in, false, false);
}

} // namespace

TEST(MessageArchiveTest, OnlySelectedClassesSaveAndOthersRefuseWithOneLine)
{
  CaptureAppFrame capture;
  MessageTestRegistry registry;
  for (int32_t type = 0; type < NMTCount; type++)
  {
    // The selected classes: variables, cargo, vehicle init, animation phase, destructed
    // static objects, waypoints, high command, airports, leaders and three embedded types.
    static const std::set<int32_t> saving = {10,  39,  40,  41,  42,  43,  139, 192, 201, 202, 203, 204,
                                             205, 206, 211, 219, 220, 223, 236, 237, 80,  166, 110};
    Ref<NetworkMessage> message = CreateNetworkMessage(type);
    if (!message || type == MessageTestRegistry::AllType || type == MessageTestRegistry::InnerType)
      continue;
    // Stand-in data classes of types whose own class does not exist yet say nothing.
    bool standIn = dynamic_cast<NetworkMessageUnbound *>(message.GetRef()) ||
                   typeid(*message) == typeid(NetworkMessageNetworkObject);
    if (!standIn)
    {
      EXPECT_EQ(message->CanSerialize(), saving.count(type) != 0) << MessageTypeName(type);
    }
  }

  // A chat neither writes nor reads an entry.
  capture.Clear();
  Ref<NetworkMessage> chat = CreateNetworkMessage(MessageTestRegistry::AllType);
  ParamArchiveSave save(1);
  EXPECT_EQ(chat->Serialize(save), 0);
  EXPECT_EQ(static_cast<SerializeClass &>(*chat).Serialize(save), 0);
  EXPECT_EQ(capture.Logs(), (std::vector<std::string>{"Only selected NetworkMessages can be serialized!",
                                                      "Only selected NetworkMessages can be serialized!"}));
  ParamArchiveLoad back(save);
  EXPECT_FALSE(back.HasEntry("type"));
  EXPECT_FALSE(back.HasEntry("MsgBody"));
  EXPECT_FALSE(static_cast<SerializeClass &>(*chat).IsDefaultValue(save));
}

TEST(MessageArchiveTest, PublicVariableSavesAndLoadsThroughAnArchiveFile)
{
  CaptureAppFrame capture;
  MessageTestRegistry registry;
  TempFolder folder;
  Ref<NetworkMessage> created = CreateNetworkMessage(NMTPublicVariable);
  auto &variable = static_cast<NetworkMessagePublicVariable &>(*created);
  variable._name = "score";
  for (uint8_t byte : {0x00, 0x7F, 0x80, 0xFF})
    variable._value.Add(byte);
  {
    ParamArchiveSave save(1);
    ASSERT_EQ(variable.Serialize(save), 0);
    ASSERT_TRUE(save.Save("variable.sav", false, false));
  }
  ParamArchiveLoad load;
  ASSERT_TRUE(load.Load("variable.sav", false, false));
  Ref<NetworkMessage> loaded = LoadSavedNetworkMessage(load);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->GetMessageType(), NMTPublicVariable);
  auto &got = static_cast<NetworkMessagePublicVariable &>(*loaded);
  EXPECT_TRUE(got._name == "score");
  ASSERT_EQ(got._value.Size(), 4);
  EXPECT_EQ(got._value[2], 0x80);
  EXPECT_EQ(got._value[3], 0xFF);

  // The loader of a message does not read "type"; an absent body leaves the members.
  ParamArchiveLoad text;
  ASSERT_TRUE(MessageArchiveTestLoadText(text, "version = 1; class MsgBody { name = \"lives\"; value[] = {-1, 5}; };"));
  Ref<NetworkMessage> freshMessage = CreateNetworkMessage(NMTPublicVariable);
  auto &fresh = static_cast<NetworkMessagePublicVariable &>(*freshMessage);
  EXPECT_EQ(fresh.Serialize(text), 0);
  EXPECT_TRUE(fresh._name == "lives");
  ASSERT_EQ(fresh._value.Size(), 2);
  EXPECT_EQ(fresh._value[0], 0xFF);
  ParamArchiveLoad empty;
  ASSERT_TRUE(MessageArchiveTestLoadText(empty, "version = 1; type = 10;"));
  EXPECT_EQ(fresh.Serialize(empty), 0);
  EXPECT_TRUE(fresh._name == "lives");

  // A saved message without "type", or with one that names no data class, gives none.
  ParamArchiveLoad untyped;
  ASSERT_TRUE(MessageArchiveTestLoadText(untyped, "version = 1; class MsgBody {};"));
  EXPECT_FALSE(LoadSavedNetworkMessage(untyped));
  ParamArchiveLoad foreign;
  ASSERT_TRUE(MessageArchiveTestLoadText(foreign, "version = 1; type = 214;"));
  EXPECT_FALSE(LoadSavedNetworkMessage(foreign));
}

TEST(MessageArchiveTest, EmbeddedObjectsLoadOnlyAsTheirItemsType)
{
  CaptureAppFrame capture;
  MessageTestRegistry registry;
  Ref<NetworkMessage> inner = CreateNetworkMessage(NMTPublicVariable);
  static_cast<NetworkMessagePublicVariable &>(*inner)._name = "flag";
  ParamArchiveSave save(1);
  ASSERT_EQ(SerializeNestedMessage(save, "waypoint", inner, NMTPublicVariable, 1), 0);

  struct Case
  {
    int32_t embeddedType;
    const char *name;
    bool loaded;
  };
  const Case cases[] = {
      {NMTPublicVariable, "waypoint", true},
      {MessageTestRegistry::AllType, "waypoint", false}, // a foreign saved type is dropped
      {NMTPublicVariable, "missing", false},
  };
  for (const Case &c : cases)
  {
    ParamArchiveLoad load(save);
    Ref<NetworkMessage> member = CreateNetworkMessage(NMTPublicVariable); // replaced or emptied
    capture.Clear();
    EXPECT_EQ(SerializeNestedMessage(load, c.name, member, c.embeddedType, 1), 0);
    ASSERT_EQ(bool(member), c.loaded) << c.name << " " << c.embeddedType;
    if (c.loaded)
    {
      EXPECT_TRUE(static_cast<NetworkMessagePublicVariable &>(*member)._name == "flag");
    }
    EXPECT_EQ(capture.Logs().size(), c.embeddedType == NMTPublicVariable ? 0u : 1u);
  }
}

TEST(MessageArchiveTest, SharedEmbeddedObjectOutlivesItsContainer)
{
  Ref<NetworkMessage> item = CreateNetworkMessage(NMTFormatItem);
  {
    Ref<NetworkMessage> container = CreateNetworkMessage(NMTFormat);
    static_cast<NetworkMessageMsgFormat &>(*container)._items.Add(item);
    EXPECT_EQ(item->RefCounter(), 2);
  }
  EXPECT_EQ(item->RefCounter(), 1);
}
