#include "config/archive/ParamArchiveSave.h"
#include "files/QIStream.h"
#include "mission/ArcadeWaypointInfo.h"
#include "network/formats/GroupMessages.h"
#include "network/formats/MessageArchive.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/ObjectMessages.h"
#include "network/formats/VariableMessages.h"
#include "network/formats/WeaponMessages.h"
#include "objects/Magazine.h"

#include "../support/CaptureAppFrame.h"
#include "MessageRoundTrip.h"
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

namespace MessageArchiveTestForms
{

// An embedded magazine or waypoint with a few members away from their defaults.
Ref<NetworkMessage> FilledEmbedded(int32_t type)
{
  Ref<NetworkMessage> message = CreateNetworkMessage(type);
  if (type == NMTMagazine)
  {
    auto &magazine = static_cast<NetworkMessageMagazine &>(*message);
    magazine._type = "Mag30";
    magazine._ammo = 29;
    magazine._reload = 0.5f;
  }
  else if (type == NMTWaypoint)
  {
    auto &waypoint = static_cast<NetworkMessageWaypoint &>(*message);
    waypoint._description = "hold the bridge";
    waypoint._id = 7;
    waypoint._position = Vector3P(10, 2, 30);
  }
  return message;
}

void ExpectSameEmbedded(const NetworkMessage &a, const NetworkMessage &b)
{
  ASSERT_EQ(a.GetMessageType(), b.GetMessageType());
  if (a.GetMessageType() == NMTMagazine)
  {
    auto &x = static_cast<const NetworkMessageMagazine &>(a);
    auto &y = static_cast<const NetworkMessageMagazine &>(b);
    EXPECT_TRUE(x._type == y._type);
    EXPECT_EQ(x._ammo, y._ammo);
    EXPECT_EQ(x._reload, y._reload);
  }
  else
  {
    auto &x = static_cast<const NetworkMessageWaypoint &>(a);
    auto &y = static_cast<const NetworkMessageWaypoint &>(b);
    EXPECT_TRUE(x._description == y._description);
    EXPECT_EQ(x._id, y._id);
    EXPECT_EQ(x._position.x, y._position.x);
    EXPECT_EQ(x._position.z, y._position.z);
  }
}

// Sets every listed member of a data class to a value of its own, none of them a default.
template <class C> struct Filler
{
  C &message;
  int32_t next = 3;

  template <class B, class T> void operator()(const char *, T B::*member, int32_t, int32_t)
  {
    Set(message.*member);
  }
  template <class B, class D>
  void operator()(const char *, Ref<NetworkMessage> B::*member, int32_t, int32_t, const D &type)
  {
    message.*member = FilledEmbedded(int32_t(type));
  }
  void Set(NetworkId &id) { id = NetworkId{2, next++}; }
  void Set(RefString &text) { text = RefString(("text" + std::to_string(next++)).c_str()); }
  void Set(int32_t &number) { number = next++; }
  void Set(float &number) { number = float(next++) + 0.25f; }
  void Set(bool &flag) { flag = true; }
};

// Expects every listed member of two data objects to be equal.
template <class C> struct Comparer
{
  const C &a, &b;

  template <class B, class T> void operator()(const char *name, T B::*member, int32_t, int32_t)
  {
    EXPECT_TRUE(a.*member == b.*member) << name;
  }
  template <class B, class D>
  void operator()(const char *name, Ref<NetworkMessage> B::*member, int32_t, int32_t, const D &)
  {
    ASSERT_TRUE(a.*member && b.*member) << name;
    ExpectSameEmbedded(*(a.*member), *(b.*member));
  }
};

template <class C> void Fill(NetworkMessage &message)
{
  C::Items(Filler<C>{static_cast<C &>(message)});
}
template <class C> void ExpectSame(const NetworkMessage &a, const NetworkMessage &b)
{
  C::Items(Comparer<C>{static_cast<const C &>(a), static_cast<const C &>(b)});
}

} // namespace MessageArchiveTestForms

// Each saving class writes "type" and its entries in "MsgBody"; loading the archive through
// the saved "type" gives back an equal data object, embedded magazine and waypoint included.
TEST(MessageArchiveTest, SavedClassesLoadBackEqual)
{
  namespace F = MessageArchiveTestForms;
  CaptureAppFrame capture;
  RoundTripRegistry registry;
  ASSERT_TRUE(registry.Built());
  struct Row
  {
    int32_t type;
    std::vector<const char *> entries;
    void (*fill)(NetworkMessage &);
    void (*expectSame)(const NetworkMessage &, const NetworkMessage &);
  };
  const Row rows[] = {
      {39, {"vehicle", "weapon"}, F::Fill<NetworkMessageAddWeaponCargo>, F::ExpectSame<NetworkMessageAddWeaponCargo>},
      {40, {"vehicle", "weapon"}, F::Fill<NetworkMessageRemoveWeaponCargo>,
       F::ExpectSame<NetworkMessageRemoveWeaponCargo>},
      {41, {"vehicle", "magazine"}, F::Fill<NetworkMessageAddMagazineCargo>,
       F::ExpectSame<NetworkMessageAddMagazineCargo>},
      {42, {"vehicle", "type", "ammo"}, F::Fill<NetworkMessageRemoveMagazineCargo>,
       F::ExpectSame<NetworkMessageRemoveMagazineCargo>},
      {43, {"vehicle", "init"}, F::Fill<NetworkMessageVehicleInit>, F::ExpectSame<NetworkMessageVehicleInit>},
      {139, {"vehicle", "animation", "phase"}, F::Fill<NetworkMessageAskForAnimationPhase>,
       F::ExpectSame<NetworkMessageAskForAnimationPhase>},
      {192, {"object", "now"}, F::Fill<NetworkMessageStaticObjectDestructed>,
       F::ExpectSame<NetworkMessageStaticObjectDestructed>},
      {201, {"group", "index", "waypoint"}, F::Fill<NetworkMessageWaypointCreate>,
       F::ExpectSame<NetworkMessageWaypointCreate>},
      {202, {"group", "index", "waypoint"}, F::Fill<NetworkMessageWaypointUpdate>,
       F::ExpectSame<NetworkMessageWaypointUpdate>},
      {203, {"group", "index", "waypoint"}, F::Fill<NetworkMessageWaypointDelete>,
       F::ExpectSame<NetworkMessageWaypointDelete>},
      {204, {"unit", "group", "team", "name"}, F::Fill<NetworkMessageHCSetGroup>, F::ExpectSame<NetworkMessageHCSetGroup>},
      {205, {"unit", "group"}, F::Fill<NetworkMessageHCRemoveGroup>, F::ExpectSame<NetworkMessageHCRemoveGroup>},
      {206, {"unit"}, F::Fill<NetworkMessageHCClearGroups>, F::ExpectSame<NetworkMessageHCClearGroups>},
      {211, {"airportId", "side"}, F::Fill<NetworkMessageAskForAirportSetSide>,
       F::ExpectSame<NetworkMessageAskForAirportSetSide>},
      {220, {"to", "from"}, F::Fill<NetworkMessageWaypointsCopy>, F::ExpectSame<NetworkMessageWaypointsCopy>},
      {236, {"unit", "group"}, F::Fill<NetworkMessageGroupSetUnconsciousLeader>,
       F::ExpectSame<NetworkMessageGroupSetUnconsciousLeader>},
      {237, {"unit", "group"}, F::Fill<NetworkMessageGroupSelectLeader>,
       F::ExpectSame<NetworkMessageGroupSelectLeader>},
  };
  for (const Row &row : rows)
  {
    SCOPED_TRACE(MessageTypeName(row.type));
    Ref<NetworkMessage> original = CreateNetworkMessage(row.type);
    ASSERT_TRUE(original);
    ASSERT_TRUE(original->CanSerialize());
    row.fill(*original);
    capture.Clear();
    ParamArchiveSave save(1);
    ASSERT_EQ(original->Serialize(save), 0);

    ParamArchiveLoad load(save);
    ParamArchive body;
    ASSERT_TRUE(load.OpenSubclass("MsgBody", body));
    for (const char *entry : row.entries)
      EXPECT_TRUE(body.HasEntry(entry)) << entry;
    load.CloseSubclass(body);

    ParamArchiveLoad again(save);
    Ref<NetworkMessage> loaded = LoadSavedNetworkMessage(again);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->GetMessageType(), row.type);
    row.expectSame(*original, *loaded);
    EXPECT_TRUE(capture.Logs().empty());
  }
}
