#include "network/formats/WeaponMessages.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "config/archive/ParamArchiveSave.h"
#include "network/NetworkReferenceTransfer.h"
#include "network/formats/MessageArchive.h"
#include "vehicles/Turret.h"

#include "../support/CaptureAppFrame.h"
#include "../support/ConfigText.h"
#include "MessageRoundTrip.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

template <class T> RoundTripCase WeaponMessagesCase()
{
  return {T().GetMessageType(), [] { return std::unique_ptr<NetworkSimpleObject>(new T()); }};
}

// A config with one magazine class, the full registry, a person with a network identity
// and the two components; the bank is emptied after.
struct WeaponMessagesWorld
{
  WeaponMessagesWorld() : session(objects)
  {
    ParamFile config;
    EXPECT_EQ(ParseConfigText(config, "class CfgMagazines { class StanagMag {}; };"), 0);
    GetGameConfig().Update(config, true);
    MagazineTypes.Clear();
    person.SetNetworkId(PersonId);
    turret.SetNetworkId(TurretId);
    objects.objects = {&person, &turret};
  }
  ~WeaponMessagesWorld()
  {
    MagazineTypes.Clear();
    GetGameConfig().Clear();
  }
  static constexpr NetworkId PersonId{2, 7};
  static constexpr NetworkId TurretId{2, 8};
  RoundTripRegistry registry;
  Person person;
  Turret turret;
  RoundTripObjects objects;
  RoundTripSession session;
};

// A magazine of the test class with a few values set.
Ref<Magazine> WeaponMessagesMagazine(int32_t ammo)
{
  Ref<Magazine> magazine(new Magazine(MagazineTypes.New("StanagMag")));
  magazine->_ammo = ammo;
  magazine->_creator = 3;
  magazine->_id = 40 + ammo;
  return magazine;
}

} // namespace

TEST(WeaponMessagesTest, EveryClassRoundTripsBetweenServerAndClient)
{
  CaptureAppFrame capture;
  WeaponMessagesWorld world;
  ASSERT_TRUE(world.registry.Built());
  const std::vector<RoundTripOverride> overrides = {
      {NMTMagazine, "type", {}, "StanagMag"},
      // the weapons state keeps no initial-update mark
      {NMTUpdateEntityAIWeapons, "initialUpdate", {}, nullptr},
      {-1, "turret", WeaponMessagesWorld::TurretId, nullptr},
  };
  const RoundTripCase cases[] = {
      WeaponMessagesCase<AskForSelectWeaponMessage>(),  WeaponMessagesCase<AskForAmmoMessage>(),
      WeaponMessagesCase<AskForFireWeaponMessage>(),    WeaponMessagesCase<FireWeaponMessage>(),
      WeaponMessagesCase<UpdateWeaponsMessage>(),       WeaponMessagesCase<AddWeaponCargoMessage>(),
      WeaponMessagesCase<RemoveWeaponCargoMessage>(),   WeaponMessagesCase<AddMagazineCargoMessage>(),
      WeaponMessagesCase<RemoveMagazineCargoMessage>(), WeaponMessagesCase<AskWeaponMessage>(),
      WeaponMessagesCase<AskMagazineMessage>(),         WeaponMessagesCase<ReplaceWeaponMessage>(),
      WeaponMessagesCase<ReplaceMagazineMessage>(),     WeaponMessagesCase<ReturnWeaponMessage>(),
      WeaponMessagesCase<ReturnMagazineMessage>(),      WeaponMessagesCase<PoolAskWeaponMessage>(),
      WeaponMessagesCase<PoolAskMagazineMessage>(),     WeaponMessagesCase<PoolReplaceWeaponMessage>(),
      WeaponMessagesCase<PoolReplaceMagazineMessage>(), WeaponMessagesCase<PoolReturnWeaponMessage>(),
      WeaponMessagesCase<PoolReturnMagazineMessage>(),
  };
  for (const RoundTripCase &c : cases)
    world.session.Run(c, WeaponMessagesWorld::PersonId, overrides);
  // Only the blank messages the round trip compares against lack their nested objects.
  EXPECT_EQ(capture.Logs(),
            std::vector<std::string>{"Message item weapons: no embedded object, its defaults are sent"});
  EXPECT_EQ(MagazineTypes.Size(), 1);
  // The weapons update named a turret, so it left its state there: two weapons, two
  // magazines.
  const WeaponsState &state = world.turret.GetWeaponsState();
  EXPECT_EQ(state._weapons.Size(), 2);
  ASSERT_EQ(state._magazines.Size(), 2);
  EXPECT_TRUE(state._magazines[0]->GetType()->GetName() == "StanagMag");
}

TEST(WeaponMessagesTest, MagazineMessagesWithoutAMagazineArriveWithAnEmptyOne)
{
  CaptureAppFrame capture;
  WeaponMessagesWorld world;
  // Sent without a magazine, each message still goes; the receiver's magazine is emptied and
  // the members after it (reload, slot) arrive.
  ReplaceMagazineMessage replace;
  replace._reload = true;
  ReturnMagazineMessage back;
  PoolReplaceMagazineMessage poolReplace;
  poolReplace._slot = 3;
  PoolReturnMagazineMessage poolReturn;
  ReplaceMagazineMessage replaceIn;
  ReturnMagazineMessage backIn;
  PoolReplaceMagazineMessage poolReplaceIn;
  PoolReturnMagazineMessage poolReturnIn;
  struct Case
  {
    NetworkSimpleObject *sent;
    NetworkSimpleObject *received;
    Ref<Magazine> *receivedMagazine;
  };
  const Case cases[] = {{&replace, &replaceIn, &replaceIn._magazine},
                        {&back, &backIn, &backIn._magazine},
                        {&poolReplace, &poolReplaceIn, &poolReplaceIn._magazine},
                        {&poolReturn, &poolReturnIn, &poolReturnIn._magazine}};
  for (const Case &c : cases)
  {
    SCOPED_TRACE(MessageTypeName(c.sent->GetMessageType()));
    world.session._server._sends.clear();
    ASSERT_EQ(world.session._server.SendMsg(RoundTripSession::ClientPlayer, c.sent, SendGuaranteed | SendUrgent),
              0);
    ASSERT_EQ(world.session._server._sends.size(), 1u);
    Ref<NetworkMessage> got = world.session.Decode(world.session._server._sends[0]);
    ASSERT_TRUE(got);
    *c.receivedMagazine = WeaponMessagesMagazine(5);
    EXPECT_EQ(world.session._client.ReceiveMsg(*c.received, *got), 0);
    EXPECT_FALSE(*c.receivedMagazine);
  }
  EXPECT_TRUE(replaceIn._reload);
  EXPECT_EQ(poolReplaceIn._slot, 3);

  // The cargo message leaves its optional magazine absent, and an absent one empties the
  // member on receipt.
  capture.Clear();
  AddMagazineCargoMessage add;
  world.session._server._sends.clear();
  ASSERT_EQ(world.session._server.SendMsg(RoundTripSession::ClientPlayer, &add, SendGuaranteed | SendUrgent),
            0);
  ASSERT_EQ(world.session._server._sends.size(), 1u);
  Ref<NetworkMessage> got = world.session.Decode(world.session._server._sends[0]);
  ASSERT_TRUE(got);
  EXPECT_FALSE(static_cast<NetworkMessageAddMagazineCargo &>(*got)._magazine);
  AddMagazineCargoMessage received;
  received._magazine = WeaponMessagesMagazine(5);
  EXPECT_EQ(world.session._client.ReceiveMsg(received, *got), 0);
  EXPECT_FALSE(received._magazine);
}

TEST(WeaponMessagesTest, OptionalMagazineHasAPresenceByteRequiredOneNone)
{
  WeaponMessagesWorld world;
  NetworkMessageAddMagazineCargo absent;
  std::vector<uint8_t> none = world.session.Encode(absent, NetworkMessageAddMagazineCargo::MessageType);
  ASSERT_FALSE(none.empty());
  EXPECT_EQ(none.back(), 0); // absent
  size_t idEnd = none.size() - 1;

  AddMagazineCargoMessage add;
  add._magazine = WeaponMessagesMagazine(30);
  ReturnMagazineMessage back;
  back._magazine = add._magazine;
  world.session._server._sends.clear();
  ASSERT_EQ(world.session._server.SendMsg(RoundTripSession::ClientPlayer, &add, SendGuaranteed | SendUrgent),
            0);
  ASSERT_EQ(world.session._server.SendMsg(RoundTripSession::ClientPlayer, &back, SendGuaranteed | SendUrgent),
            0);
  ASSERT_EQ(world.session._server._sends.size(), 2u);
  const std::vector<uint8_t> &optional = world.session._server._sends[0];
  const std::vector<uint8_t> &required = world.session._server._sends[1];
  // Type 41 takes one byte, type 154 two; after the id 41 has its presence byte, then both
  // carry the same magazine.
  ASSERT_EQ(optional.size(), required.size());
  EXPECT_EQ(optional[idEnd], 1);
  EXPECT_EQ(std::vector<uint8_t>(optional.begin() + int(idEnd) + 1, optional.end()),
            std::vector<uint8_t>(required.begin() + int(idEnd) + 1, required.end()));

  // The magazine type name goes through the first string table, so its text is not sent
  // when the table holds it.
  const std::string name = "30Rnd_556x45_Stanag";
  NetworkMessageAddWeaponCargo weapon;
  weapon._weapon = name.c_str();
  std::vector<uint8_t> bytes = world.session.Encode(weapon, NetworkMessageAddWeaponCargo::MessageType);
  EXPECT_EQ(std::search(bytes.begin(), bytes.end(), name.begin(), name.end()), bytes.end());
}

TEST(WeaponMessagesTest, ReceivedMagazinesAreMadeOnlyForKnownTypes)
{
  CaptureAppFrame capture;
  WeaponMessagesWorld world;
  struct Case
  {
    const char *type;
    bool made;
  };
  const Case cases[] = {
      {"StanagMag", true}, {"stanagmag", true}, {"NoSuchMag", false}, {"OtherMag", false}, {"", false}};
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.type);
    NetworkMessagePoolReturnMagazine data;
    Ref<NetworkMessage> nested = CreateNetworkMessage(NMTMagazine);
    auto &magazine = static_cast<NetworkMessageMagazine &>(*nested);
    magazine._type = c.type;
    magazine._ammo = 17;
    magazine._creator = 4;
    magazine._id = 9;
    data._magazine = nested;
    PoolReturnMagazineMessage received;
    EXPECT_EQ(world.session._client.ReceiveMsg(received, data), 0);
    ASSERT_EQ(bool(received._magazine), c.made);
    if (c.made)
    {
      EXPECT_EQ(received._magazine->_ammo, 17);
      EXPECT_EQ(received._magazine->_creator, 4);
      EXPECT_EQ(received._magazine->_id, 9);
    }
  }
  // One type, one line for the unknown names.
  EXPECT_EQ(MagazineTypes.Size(), 1);
  EXPECT_EQ(capture.Logs(), std::vector<std::string>{"No magazine class NoSuchMag"});

  // A cargo message keeps a magazine it holds and fills it from the data.
  Ref<Magazine> held = WeaponMessagesMagazine(1);
  NetworkMessageAddMagazineCargo data;
  Ref<NetworkMessage> nested = CreateNetworkMessage(NMTMagazine);
  static_cast<NetworkMessageMagazine &>(*nested)._type = "StanagMag";
  static_cast<NetworkMessageMagazine &>(*nested)._ammo = 25;
  data._magazine = nested;
  AddMagazineCargoMessage add;
  add._magazine = held;
  EXPECT_EQ(world.session._client.ReceiveMsg(add, data), 0);
  EXPECT_EQ(add._magazine.GetRef(), held.GetRef());
  EXPECT_EQ(held->_ammo, 25);
}

TEST(WeaponMessagesTest, WeaponsUpdateMovesTheVehicleStateOnlyWithAVehicle)
{
  CaptureAppFrame capture;
  WeaponMessagesWorld world;
  WeaponsState &state = world.person.GetWeaponsState();
  state._currentWeapon = 1;
  state._weapons.Add(RefString("M4A1"));
  state._weapons.Add(RefString("M9"));
  state._magazines.Add(WeaponMessagesMagazine(30));
  state._magazineSlots.Add(0);

  UpdateWeaponsMessage update;
  update._vehicle = &world.person;
  RoundTripServer &server = world.session._server;
  server._sends.clear();
  ASSERT_EQ(server.SendMsg(RoundTripSession::ClientPlayer, &update, SendGuaranteed | SendUrgent), 0);
  ASSERT_EQ(server._sends.size(), 1u);
  Ref<NetworkMessage> got = world.session.Decode(server._sends[0]);
  ASSERT_TRUE(got);
  auto &weapons = static_cast<NetworkMessageUpdateEntityAIWeapons &>(
      *static_cast<NetworkMessageUpdateWeapons &>(*got)._weapons);
  EXPECT_EQ(weapons._currentWeapon, 1);
  ASSERT_EQ(weapons._weapons.Size(), 2);
  EXPECT_TRUE(weapons._weapons[1] == "M9");
  ASSERT_EQ(weapons._magazines.Size(), 1);
  EXPECT_EQ(static_cast<NetworkMessageMagazine &>(*weapons._magazines[0])._ammo, 30);

  // Received onto the vehicle: the magazine it holds (same identity) takes the new count.
  Magazine *held = state._magazines[0].GetRef();
  static_cast<NetworkMessageMagazine &>(*weapons._magazines[0])._ammo = 12;
  weapons._currentWeapon = 0;
  UpdateWeaponsMessage received;
  EXPECT_EQ(world.session._client.ReceiveMsg(received, *got), 0);
  EXPECT_EQ(received._vehicle.GetLink(), &world.person);
  EXPECT_EQ(state._currentWeapon, 0);
  ASSERT_EQ(state._magazines.Size(), 1);
  EXPECT_EQ(state._magazines[0].GetRef(), held);
  EXPECT_EQ(held->_ammo, 12);
  EXPECT_TRUE(capture.Logs().empty());

  // Without a vehicle nothing moves: the item keeps what it held when receiving, and the
  // sent message carries the item's defaults.
  UpdateWeaponsMessage alone;
  NetworkMessageUpdateWeapons data;
  EXPECT_EQ(world.session._client.ReceiveMsg(alone, data), 0);
  EXPECT_FALSE(data._weapons);
  server._sends.clear();
  ASSERT_EQ(server.SendMsg(RoundTripSession::ClientPlayer, &alone, SendGuaranteed | SendUrgent), 0);
  ASSERT_EQ(server._sends.size(), 1u);
  Ref<NetworkMessage> empty = world.session.Decode(server._sends[0]);
  ASSERT_TRUE(empty);
  auto &nested = static_cast<NetworkMessageUpdateWeapons &>(*empty)._weapons;
  ASSERT_TRUE(nested);
  EXPECT_EQ(static_cast<NetworkMessageUpdateEntityAIWeapons &>(*nested)._weapons.Size(), 0);
  EXPECT_EQ(state._currentWeapon, 0);
}

TEST(WeaponMessagesTest, MagazineDataSavesAndLoadsThroughAnArchive)
{
  RoundTripRegistry registry;
  Ref<NetworkMessage> saved = CreateNetworkMessage(NMTMagazine);
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->CanSerialize());
  auto &magazine = static_cast<NetworkMessageMagazine &>(*saved);
  magazine._type = "StanagMag";
  magazine._ammo = 28;
  magazine._burstLeft = 2;
  magazine._reload = 0.5f;
  magazine._reloadDuration = 1.25f;
  magazine._reloadMagazine = 3;
  magazine._reloadMagazineTotal = 4;
  magazine._creator = 6;
  magazine._id = 77;
  ParamArchiveSave save(1);
  EXPECT_EQ(saved->Serialize(save), 0);
  ParamArchiveLoad load(save);
  Ref<NetworkMessage> loaded = LoadSavedNetworkMessage(load);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->GetMessageType(), NMTMagazine);
  auto &back = static_cast<NetworkMessageMagazine &>(*loaded);
  EXPECT_TRUE(back._type == "StanagMag");
  EXPECT_EQ(back._ammo, 28);
  EXPECT_EQ(back._burstLeft, 2);
  EXPECT_EQ(back._reload, 0.5f);
  EXPECT_EQ(back._reloadDuration, 1.25f);
  EXPECT_EQ(back._reloadMagazine, 3.0f);
  EXPECT_EQ(back._reloadMagazineTotal, 4.0f);
  EXPECT_EQ(back._creator, 6);
  EXPECT_EQ(back._id, 77);
}
