// The request, weapon, object and chat message types as a whole: every item bound under its
// exact name, references coming back typed (empty when unknown or of another class), the
// magazine and weapon-state rules, recipients, conversation arguments and variable values.
#include "ai/AISubgroup.h"
#include "ai/AIUnit.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "mission/ArcadeMarkerInfo.h"
#include "network/NetworkReferenceTransfer.h"
#include "network/VehicleInitMessage.h"
#include "network/formats/ChatMessages.h"
#include "network/formats/GroupMessages.h"
#include "network/formats/ObjectMessages.h"
#include "network/formats/SoundVoiceMessages.h"
#include "network/formats/VariableMessages.h"
#include "network/formats/WeaponMessages.h"
#include "objects/Detector.h"
#include "objects/Fireplace.h"
#include "objects/Mine.h"
#include "vehicles/Transport.h"
#include "vehicles/Turret.h"

#include "../support/CaptureAppFrame.h"
#include "../support/ConfigText.h"
#include "MessageRoundTrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// One object of each class the links of these messages name, each with its identity, and
// the two components resolving them; a config with one magazine class.
struct MessageTablesWorld
{
  MessageTablesWorld() : session(MessageTablesWorld::Objects(*this))
  {
    ParamFile config;
    EXPECT_EQ(ParseConfigText(config, "class CfgMagazines { class StanagMag {}; };"), 0);
    GetGameConfig().Update(config, true);
    MagazineTypes.Clear();
  }
  ~MessageTablesWorld()
  {
    MagazineTypes.Clear();
    GetGameConfig().Clear();
  }
  static const RoundTripObjects &Objects(MessageTablesWorld &w)
  {
    w.person.SetNetworkId(PersonId);
    w.transport.SetNetworkId(TransportId);
    w.turret.SetNetworkId(TurretId);
    w.unit.SetNetworkId(UnitId);
    w.group.SetNetworkId(GroupId);
    w.subgroup.SetNetworkId(SubgroupId);
    w.detector.SetNetworkId(DetectorId);
    w.mine.SetNetworkId(MineId);
    w.fireplace.SetNetworkId(FireplaceId);
    w.entity.SetNetworkId(EntityId);
    w.other.SetNetworkId(OtherId);
    w.objects.objects = {&w.person,   &w.transport, &w.turret,    &w.unit,   &w.group, &w.subgroup,
                         &w.detector, &w.mine,      &w.fireplace, &w.entity, &w.other};
    // Messages may hold strong references to them: one reference of their own keeps these
    // members from being deleted.
    for (NetworkObject *object : w.objects.objects)
      object->AddRef();
    return w.objects;
  }
  // The message the client decodes from data as the server encodes it.
  Ref<NetworkMessage> OverTheWire(NetworkMessage &data)
  {
    int32_t type = data.GetMessageType();
    return session.Decode(session.Encode(data, type));
  }
  int32_t Receive(NetworkSimpleObject &object, NetworkMessage &data)
  {
    Ref<NetworkMessage> got = OverTheWire(data);
    EXPECT_TRUE(got);
    return got ? session._client.ReceiveMsg(object, *got) : -2;
  }

  static constexpr NetworkId PersonId{2, 7}, TransportId{2, 8}, TurretId{2, 9}, UnitId{2, 10}, GroupId{2, 11},
      SubgroupId{2, 12}, DetectorId{2, 13}, MineId{2, 14}, FireplaceId{2, 15}, EntityId{2, 16},
      OtherId{2, 17}, UnknownId{3, 99};
  RoundTripRegistry registry;
  Person person;
  Transport transport;
  Turret turret;
  AIUnit unit;
  AIGroup group;
  AISubgroup subgroup;
  Detector detector;
  Mine mine;
  Fireplace fireplace;
  Entity entity;
  RoundTripObject other{OtherId};
  RoundTripObjects objects;
  RoundTripSession session;
};

// A nested magazine message of a type name with an ammunition count.
Ref<NetworkMessage> MessageTablesMagazineData(const char *type, int32_t ammo)
{
  Ref<NetworkMessage> nested = CreateNetworkMessage(NMTMagazine);
  auto &magazine = static_cast<NetworkMessageMagazine &>(*nested);
  magazine._type = type;
  magazine._ammo = ammo;
  magazine._creator = 3;
  magazine._id = ammo;
  return nested;
}

// Whether two vectors hold the same three numbers.
bool MessageTablesSame(const Vector3P &a, const Vector3P &b)
{
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Whether two byte buffers hold the same bytes.
bool MessageTablesSameBytes(const RawBytes &a, const RawBytes &b)
{
  if (a.Size() != b.Size())
    return false;
  for (int32_t i = 0; i < a.Size(); i++)
    if (a[i] != b[i])
      return false;
  return true;
}

RawBytes MessageTablesBytes(int32_t size)
{
  RawBytes bytes;
  for (int32_t i = 0; i < size; i++)
    bytes.Add(uint8_t(i * 7 + 1));
  return bytes;
}

} // namespace

TEST(MessageTablesTest, EveryTypeBindsEachItemUnderItsExactName)
{
  RoundTripRegistry registry;
  ASSERT_TRUE(registry.Built());
  struct Row
  {
    int32_t type;
    const char *items;
  };
  const Row rows[] = {
      {10, "name value"},                                           // NetworkMessagePublicVariable
      {11, "id creator name value"},                                // NetworkMessageTeamMemberSetVariable
      {219, "object name value"},                                   // NetworkMessageObjectSetVariable
      {223, "group name value"},                                    // NetworkMessageGroupSetVariable
      {12, "channel sender units name text"},                       // NetworkMessageChat
      {13, "channel sender units text sentence"},                   // NetworkMessageRadioChat
      {14, "channel sender units senderName wave"},                 // NetworkMessageRadioChatWave
      {15, "player on creator id"},                                 // NetworkMessageSetSpeaker
      {45, "channel sender units marker"},                          // NetworkMessageMarkerCreate
      {46, "name"},                                                 // NetworkMessageMarkerDelete
      {59, "name position speed volume frequency creator soundId"}, // NetworkMessagePlaySound
      {60, "state creator soundId"},                                // NetworkMessageSoundState
      {218, "from to topic message arguments"},                     // NetworkMessageKBReact
      {24, "who owner modelPos val valRange ammo originDir"},       // NetworkMessageAskForDamage
      {25, "who dammage"},                                          // NetworkMessageAskForSetDamage
      {26, "soldier vehicle position turret cargoIndex"},           // NetworkMessageAskForGetIn
      {27, "soldier vehicle turret parachute eject"},               // NetworkMessageAskForGetOut
      {28, "soldier vehicle type turret cargoIndex"},               // NetworkMessageAskForChangePosition
      {29, "vehicle turret weapon"},                                // NetworkMessageAskForSelectWeapon
      {30, "vehicle turret weapon burst"},                          // NetworkMessageAskForAmmo
      {31, "vehicle force torque"},                                 // NetworkMessageAskForAddImpulse
      {32, "vehicle pos"},                                          // NetworkMessageAskForMoveVector
      {33, "vehicle pos orient"},                                   // NetworkMessageAskForMoveMatrix
      {34, "join group silent"},                                    // NetworkMessageAskForJoinGroup
      {35, "join units silent id"},                                 // NetworkMessageAskForJoinUnits
      {36, "owner directHit componentIndex type pos surfNormal inSpeed outSpeed enemyDamage energyFactor "
           "explosionFactor"}, // NetworkMessageExplosionDamageEffects
      {37,
       "vehicle gunner target pos dir weapon magazineCreator magazineId visible"}, // NetworkMessageFireWeapon
      {114, "vehicle"},                             // NetworkMessageAskForHideBody
      {128, "group type position init skill rank"}, // NetworkMessageAskForCreateUnit
      {129, "vehicle"},                             // NetworkMessageAskForDeleteVehicle
      {130, "from to answer"},                      // NetworkMessageAskForReceiveUnitAnswer
      {131, "person killer group from"},            // NetworkMessageAskForGroupRespawn
      {132, "person killer respawn to"},            // NetworkMessageGroupRespawnDone
      {177, "who owner ammo damage hits"},          // NetworkMessageAskForApplyDoDamage
      {208, "vehicle turret weapon target"},        // NetworkMessageAskForFireWeapon
      {209, "unit flag"},                           // NetworkMessageAskForOrderGetIn
      {210, "unit flag"},                           // NetworkMessageAskForAllowGetIn
      {221, "obj attachTo memIndex pos flags"},     // NetworkMessageAttachObject
      {222, "obj"},                                 // NetworkMessageDetachObject
      {38, "vehicle turret gunner weapons"},        // NetworkMessageUpdateWeapons
      {39, "vehicle weapon"},                       // NetworkMessageAddWeaponCargo
      {40, "vehicle weapon"},                       // NetworkMessageRemoveWeaponCargo
      {41, "vehicle magazine"},                     // NetworkMessageAddMagazineCargo
      {42, "vehicle type ammo"},                    // NetworkMessageRemoveMagazineCargo
      {43, "vehicle init"},                         // NetworkMessageVehicleInit
      {47, "owner carrier"},                        // NetworkMessageSetFlagOwner
      {48, "owner carrier"},                        // NetworkMessageSetFlagCarrier
      {149, "from to weapon slots"},                // NetworkMessageAskWeapon
      {150, "from to type"},                        // NetworkMessageAskMagazine
      {151, "from to weapon"},                      // NetworkMessageReplaceWeapon
      {152, "from to magazine reload"},             // NetworkMessageReplaceMagazine
      {153, "from weapon"},                         // NetworkMessageReturnWeapon
      {154, "from magazine"},                       // NetworkMessageReturnMagazine
      {155, "flag"},                                // NetworkMessageCancelTakeFlag
      {156, "creator id weapon slot"},              // NetworkMessagePoolAskWeapon
      {157, "creator id type slot"},                // NetworkMessagePoolAskMagazine
      {158, "creator id weapon slot"},              // NetworkMessagePoolReplaceWeapon
      {159, "creator id magazine slot"},            // NetworkMessagePoolReplaceMagazine
      {160, "weapon"},                              // NetworkMessagePoolReturnWeapon
      {161, "magazine"},                            // NetworkMessagePoolReturnMagazine
      {44, "killed killer"},                        // NetworkMessageVehicleDestroyed
      {58, "creator id owner disconnected"},        // NetworkMessageChangeOwner
      {61, "creator id"},                           // NetworkMessageDeleteObject
      {62, "creator id subgrp"},                    // NetworkMessageDeleteCommand
      {125, "vehicle target"},                      // NetworkMessageShowTarget
      {126, "group synchronization active"},        // NetworkMessageGroupSynchronization
      {127, "detector active"},                     // NetworkMessageDetectorActivation
      {135, "mine activate"},                       // NetworkMessageAskForActivateMine
      {136, "damaged killer damage ammo"},          // NetworkMessageVehicleDamaged
      {138, "fireplace fire"},                      // NetworkMessageAskForInflameFire
      {139, "vehicle animation phase"},             // NetworkMessageAskForAnimationPhase
      {140, "target ammo owner"},                   // NetworkMessageIncomingMissile
      {141, "object"},                              // NetworkMessageForceDeleteObject
      {173, "to group target"},                     // NetworkMessageRevealTarget
      {192, "object now"},                          // NetworkMessageStaticObjectDestructed
      {201, "group index waypoint"},                // NetworkMessageWaypointCreate
      {202, "group index waypoint"},                // NetworkMessageWaypointUpdate
      {203, "group index waypoint"},                // NetworkMessageWaypointDelete
      {204, "unit group team name"},                // NetworkMessageHCSetGroup
      {205, "unit group"},                          // NetworkMessageHCRemoveGroup
      {206, "unit"},                                // NetworkMessageHCClearGroups
      {211, "airportId side"},                      // NetworkMessageAskForAirportSetSide
      {220, "to from"},                             // NetworkMessageWaypointsCopy
      {236, "unit group"},                          // NetworkMessageGroupSetUnconsciousLeader
      {237, "unit group"},                          // NetworkMessageGroupSelectLeader
  };
  for (const Row &row : rows)
  {
    SCOPED_TRACE(MessageTypeName(row.type));
    const NetworkMessageFormat *format = GetMessageFormat(row.type);
    ASSERT_NE(format, nullptr);
    ExpectFormatItems(*format, row.items);
    Ref<NetworkMessage> data = CreateNetworkMessage(row.type);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetMessageType(), row.type);
  }
}

TEST(MessageTablesTest, ReferencesArriveAsLinksOfTheirTableClassOrEmpty)
{
  CaptureAppFrame capture;
  MessageTablesWorld world;
  using W = MessageTablesWorld;

  // A vehicle id that names a soldier: the cast to a transport fails, the rest arrives.
  NetworkMessageAskForGetIn getIn;
  getIn._soldier = W::PersonId;
  getIn._vehicle = W::PersonId;
  getIn._position = 3;
  getIn._turret = W::TurretId;
  getIn._cargoIndex = 2;
  AskForGetInMessage in;
  ASSERT_EQ(world.Receive(in, getIn), 0);
  EXPECT_EQ(in._soldier.GetLink(), &world.person);
  EXPECT_EQ(in._vehicle.GetLink(), nullptr);
  EXPECT_EQ(in._position, 3);
  EXPECT_EQ(in._turret.GetLink(), &world.turret);
  EXPECT_EQ(in._cargoIndex, 2);
  getIn._vehicle = W::TransportId;
  ASSERT_EQ(world.Receive(in, getIn), 0);
  EXPECT_EQ(in._vehicle.GetLink(), &world.transport);

  // Four units, one unknown: four links, one empty; the values after them unchanged.
  NetworkMessageAskForJoinUnits join;
  join._join = W::GroupId;
  join._units.Add(W::UnitId);
  join._units.Add(W::UnknownId);
  join._units.Add(W::UnitId);
  join._units.Add(W::PersonId); // a soldier is no unit
  join._silent = true;
  join._id = 77;
  AskForJoinUnitsMessage units;
  ASSERT_EQ(world.Receive(units, join), 0);
  EXPECT_EQ(units._join.GetLink(), &world.group);
  ASSERT_EQ(units._units.Size(), 4);
  EXPECT_EQ(units._units[0].GetLink(), &world.unit);
  EXPECT_EQ(units._units[1].GetLink(), nullptr);
  EXPECT_EQ(units._units[2].GetLink(), &world.unit);
  EXPECT_EQ(units._units[3].GetLink(), nullptr);
  EXPECT_TRUE(units._silent);
  EXPECT_EQ(units._id, 77);

  // Triggers, mines, fireplaces and animated entities cast in their own classes; the flag
  // after the link travels either way.
  struct Case
  {
    NetworkId id;
    NetworkObject *expected;
  };
  const Case detectors[] = {{W::DetectorId, &world.detector}, {W::MineId, nullptr}, {W::UnknownId, nullptr}};
  for (const Case &c : detectors)
  {
    NetworkMessageDetectorActivation data;
    data._detector = c.id;
    data._active = true;
    DetectorActivationMessage object;
    ASSERT_EQ(world.Receive(object, data), 0);
    EXPECT_EQ(object._detector.GetLink(), c.expected);
    EXPECT_TRUE(object._active);
  }
  const Case mines[] = {{W::MineId, &world.mine}, {W::FireplaceId, nullptr}};
  for (const Case &c : mines)
  {
    NetworkMessageAskForActivateMine data;
    data._mine = c.id;
    data._activate = true;
    AskForActivateMineMessage object;
    ASSERT_EQ(world.Receive(object, data), 0);
    EXPECT_EQ(object._mine.GetLink(), c.expected);
    EXPECT_TRUE(object._activate);
  }
  const Case fireplaces[] = {{W::FireplaceId, &world.fireplace}, {W::DetectorId, nullptr}};
  for (const Case &c : fireplaces)
  {
    NetworkMessageAskForInflameFire data;
    data._fireplace = c.id;
    data._fire = true;
    AskForInflameFireMessage object;
    ASSERT_EQ(world.Receive(object, data), 0);
    EXPECT_EQ(object._fireplace.GetLink(), c.expected);
    EXPECT_TRUE(object._fire);
  }
  const Case entities[] = {{W::EntityId, &world.entity}, {W::MineId, &world.mine}, {W::GroupId, nullptr}};
  for (const Case &c : entities)
  {
    NetworkMessageAskForAnimationPhase data;
    data._vehicle = c.id;
    data._animation = "door";
    data._phase = 0.5f;
    AskForAnimationPhaseMessage object;
    ASSERT_EQ(world.Receive(object, data), 0);
    EXPECT_EQ(object._vehicle.GetLink(), c.expected);
    EXPECT_FLOAT_EQ(object._phase, 0.5f);
  }

  // A forced deletion takes whatever replicated object the id names.
  const Case any[] = {{W::GroupId, &world.group},
                      {W::PersonId, &world.person},
                      {W::OtherId, &world.other},
                      {W::UnknownId, nullptr}};
  for (const Case &c : any)
  {
    NetworkMessageForceDeleteObject data;
    data._object = c.id;
    ForceDeleteObjectMessage object;
    ASSERT_EQ(world.Receive(object, data), 0);
    EXPECT_EQ(object._object.GetLink(), c.expected);
  }

  // Subgroups and units of the group messages.
  NetworkMessageAskForReceiveUnitAnswer answer;
  answer._from = W::UnitId;
  answer._to = W::SubgroupId;
  answer._answer = 4;
  AskForReceiveUnitAnswerMessage answered;
  ASSERT_EQ(world.Receive(answered, answer), 0);
  EXPECT_EQ(answered._from.GetLink(), &world.unit);
  EXPECT_EQ(answered._to.GetLink(), &world.subgroup);
  EXPECT_EQ(answered._answer, 4);
  answer._to = W::GroupId;
  ASSERT_EQ(world.Receive(answered, answer), 0);
  EXPECT_EQ(answered._to.GetLink(), nullptr);
  EXPECT_TRUE(capture.Logs().empty());
}

TEST(MessageTablesTest, ALockedLinkTakesTheNewTargetsLockAndReleasesTheOld)
{
  MessageTablesWorld world;
  {
    AskForDamageMessage damage;
    {
      LockedSoftLink<Object> first(&world.transport);
      damage._who = first;
    }
    EXPECT_EQ(world.transport.GetPresenceLocks(), 1);
    NetworkMessageAskForDamage data;
    data._who = MessageTablesWorld::EntityId;
    data._val = 0.25f;
    ASSERT_EQ(world.Receive(damage, data), 0);
    EXPECT_EQ(damage._who.GetLink(), &world.entity);
    EXPECT_EQ(world.transport.GetPresenceLocks(), 0);
    EXPECT_EQ(world.entity.GetPresenceLocks(), 1);
    // An unknown id empties the link and lets go of the lock.
    data._who = MessageTablesWorld::UnknownId;
    ASSERT_EQ(world.Receive(damage, data), 0);
    EXPECT_EQ(damage._who.GetLink(), nullptr);
    EXPECT_EQ(world.entity.GetPresenceLocks(), 0);
    data._who = MessageTablesWorld::PersonId;
    ASSERT_EQ(world.Receive(damage, data), 0);
    EXPECT_EQ(world.person.GetPresenceLocks(), 1);
  }
  // The message object is gone: nothing stays locked.
  EXPECT_EQ(world.person.GetPresenceLocks(), 0);
}

TEST(MessageTablesTest, NonFiniteFloatsFromTheWireArriveAsZero)
{
  MessageTablesWorld world;
  const float nan = std::nanf(""), inf = INFINITY;

  NetworkMessageAskForDamage damage;
  damage._modelPos = Vector3P(1, nan, 3);
  damage._val = inf;
  damage._valRange = 2;
  damage._originDir = Vector3P(-inf, 0, 1);
  AskForDamageMessage hit;
  ASSERT_EQ(world.session._client.ReceiveMsg(hit, damage), 0);
  EXPECT_TRUE(MessageTablesSame(hit._modelPos, Vector3P(1, 0, 3)));
  EXPECT_EQ(hit._val, 0.0f);
  EXPECT_EQ(hit._valRange, 2.0f);
  EXPECT_TRUE(MessageTablesSame(hit._originDir, Vector3P(0, 0, 1)));

  NetworkMessageAskForMoveMatrix move;
  move._pos = Vector3P(nan, nan, nan);
  move._orient = Matrix3P(Vector3P(1, 0, 0), Vector3P(0, inf, 0), Vector3P(0, 0, nan));
  AskForMoveMatrixMessage moved;
  ASSERT_EQ(world.session._client.ReceiveMsg(moved, move), 0);
  EXPECT_TRUE(MessageTablesSame(moved._pos, Vector3P(0, 0, 0)));
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++)
      EXPECT_EQ(moved._orient.Get(r, c), r == 0 && c == 0 ? 1.0f : 0.0f) << r << c;

  NetworkMessageAskForApplyDoDamage apply;
  apply._damage = -nan;
  apply._hits.Add(0.5f);
  apply._hits.Add(nan);
  AskForApplyDoDamageMessage applied;
  ASSERT_EQ(world.session._client.ReceiveMsg(applied, apply), 0);
  EXPECT_EQ(applied._damage, 0.0f);
  ASSERT_EQ(applied._hits.Size(), 2);
  EXPECT_EQ(applied._hits[0], 0.5f);
  EXPECT_EQ(applied._hits[1], 0.0f);

  // All nine numbers of an orientation and the three of a position travel unchanged.
  move._pos = Vector3P(1.5f, -2.25f, 6400.125f);
  move._orient = Matrix3P(Vector3P(0.1f, 0.2f, 0.3f), Vector3P(0.4f, 0.5f, 0.6f), Vector3P(0.7f, 0.8f, 0.9f));
  ASSERT_EQ(world.Receive(moved, move), 0);
  EXPECT_TRUE(MessageTablesSame(moved._pos, move._pos));
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++)
      EXPECT_EQ(moved._orient.Get(r, c), move._orient.Get(r, c)) << r << c;
}

TEST(MessageTablesTest, ReceivedMagazinesAreNewOrMissingAndTheMembersAfterThemStillArrive)
{
  CaptureAppFrame capture;
  MessageTablesWorld world;
  Ref<Magazine> old(new Magazine(MagazineTypes.New("StanagMag")));
  old->_ammo = 5;

  // Always new: the received magazine replaces the one the member held.
  NetworkMessageReplaceMagazine replaceData;
  replaceData._from = MessageTablesWorld::PersonId;
  replaceData._to = MessageTablesWorld::TransportId;
  replaceData._magazine = MessageTablesMagazineData("StanagMag", 20);
  replaceData._reload = true;
  ReplaceMagazineMessage replace;
  replace._magazine = old;
  ASSERT_EQ(world.Receive(replace, replaceData), 0);
  ASSERT_TRUE(replace._magazine);
  EXPECT_NE(replace._magazine.GetRef(), old.GetRef());
  EXPECT_EQ(replace._magazine->_ammo, 20);
  EXPECT_EQ(old->_ammo, 5);
  EXPECT_TRUE(replace._reload);
  EXPECT_EQ(replace._to.GetLink(), &world.transport);

  // An empty or unknown type name: the member is empty, no type is made, the transfer
  // succeeds and the member after the magazine still arrives.
  for (const char *name : {"", "NoSuchMag"})
  {
    SCOPED_TRACE(name);
    replaceData._magazine = MessageTablesMagazineData(name, 9);
    replace._magazine = old;
    replace._reload = false;
    ASSERT_EQ(world.Receive(replace, replaceData), 0);
    EXPECT_FALSE(replace._magazine);
    EXPECT_TRUE(replace._reload);

    NetworkMessagePoolReplaceMagazine poolData;
    poolData._creator = 2;
    poolData._id = 7;
    poolData._magazine = MessageTablesMagazineData(name, 9);
    poolData._slot = 3;
    PoolReplaceMagazineMessage pool;
    pool._magazine = old;
    ASSERT_EQ(world.Receive(pool, poolData), 0);
    EXPECT_FALSE(pool._magazine);
    EXPECT_EQ(pool._slot, 3);

    NetworkMessageAddMagazineCargo cargoData;
    cargoData._vehicle = MessageTablesWorld::TransportId;
    cargoData._magazine = MessageTablesMagazineData(name, 9);
    AddMagazineCargoMessage cargo;
    ASSERT_EQ(world.Receive(cargo, cargoData), 0);
    EXPECT_FALSE(cargo._magazine);
    EXPECT_EQ(cargo._vehicle.GetLink(), &world.transport);
  }
  EXPECT_EQ(MagazineTypes.Size(), 1);
  ASSERT_FALSE(capture.Logs().empty());
  for (const std::string &line : capture.Logs())
    EXPECT_EQ(line, "No magazine class NoSuchMag");
}

TEST(MessageTablesTest, WeaponsUpdateMovesTheTurretsWeaponsElseTheVehiclesAndNothingForAnUnknownVehicle)
{
  MessageTablesWorld world;
  WeaponsState &own = world.transport.GetWeaponsState();
  WeaponsState &gun = world.turret.GetWeaponsState();
  own._weapons.Add(RefString("M2"));
  gun._weapons.Add(RefString("M240"));

  // Sending: the turret's weapons when the message names a turret, else the vehicle's.
  struct SendCase
  {
    Turret *turret;
    const char *weapon;
  };
  for (const SendCase &c : {SendCase{&world.turret, "M240"}, SendCase{nullptr, "M2"}})
  {
    SCOPED_TRACE(c.weapon);
    UpdateWeaponsMessage update;
    update._vehicle = &world.transport;
    update._turret = c.turret;
    Ref<NetworkMessage> got = world.session.Decode(world.session.Send(update));
    ASSERT_TRUE(got);
    auto &nested = static_cast<NetworkMessageUpdateEntityAIWeapons &>(
        *static_cast<NetworkMessageUpdateWeapons &>(*got)._weapons);
    ASSERT_EQ(nested._weapons.Size(), 1);
    EXPECT_TRUE(nested._weapons[0] == c.weapon);
  }

  // Receiving: the same rule; a vehicle id that names nothing here, or no full AI entity,
  // reads nothing of the weapons and succeeds.
  struct ReceiveCase
  {
    NetworkId vehicle, turret;
    const char *own, *gun;
  };
  const ReceiveCase cases[] = {
      {MessageTablesWorld::TransportId, MessageTablesWorld::TurretId, "M2", "MG3"},
      {MessageTablesWorld::TransportId, NetworkId{0, 0}, "MG3", "M240"},
      {MessageTablesWorld::UnknownId, MessageTablesWorld::TurretId, "M2", "M240"},
      {MessageTablesWorld::GroupId, NetworkId{0, 0}, "M2", "M240"},
  };
  for (const ReceiveCase &c : cases)
  {
    SCOPED_TRACE(std::string(c.own) + " " + c.gun);
    own._weapons.Clear();
    own._weapons.Add(RefString("M2"));
    gun._weapons.Clear();
    gun._weapons.Add(RefString("M240"));
    NetworkMessageUpdateWeapons data;
    data._vehicle = c.vehicle;
    data._turret = c.turret;
    data._weapons = CreateNetworkMessage(NMTUpdateEntityAIWeapons);
    static_cast<NetworkMessageUpdateEntityAIWeapons &>(*data._weapons)._weapons.Add(RefString("MG3"));
    UpdateWeaponsMessage received;
    ASSERT_EQ(world.Receive(received, data), 0);
    ASSERT_EQ(own._weapons.Size(), 1);
    ASSERT_EQ(gun._weapons.Size(), 1);
    EXPECT_TRUE(own._weapons[0] == c.own);
    EXPECT_TRUE(gun._weapons[0] == c.gun);
  }
}

TEST(MessageTablesTest, RecipientsKeepUnresolvedEntriesAndTheSenderIsABrainOrNothing)
{
  CaptureAppFrame capture;
  MessageTablesWorld world;
  using W = MessageTablesWorld;
  struct Case
  {
    std::vector<NetworkId> units;
    NetworkId sender;
    bool senderArrives;
  };
  const Case cases[] = {
      {{W::UnitId, W::UnknownId, W::PersonId}, W::UnitId, true},
      {{}, W::PersonId, false}, // a soldier is no brain
      {{NetworkId{0, 0}, W::OtherId}, W::UnknownId, false},
  };
  for (const Case &c : cases)
  {
    NetworkMessageChat data;
    data._channel = 3;
    data._sender = c.sender;
    for (const NetworkId &id : c.units)
      data._units.Add(id);
    data._name = "Miller";
    data._text = "Contact, north";
    ChatMessage chat;
    chat._units.Add(&world.other); // what the object held before is replaced
    ASSERT_EQ(world.Receive(chat, data), 0);
    EXPECT_EQ(chat._sender.GetLink(), c.senderArrives ? &world.unit : nullptr);
    ASSERT_EQ(chat._units.Size(), int32_t(c.units.size()));
    for (size_t i = 0; i < c.units.size(); i++)
      EXPECT_EQ(chat._units[int32_t(i)].GetRef(), world.objects.Find(c.units[i])) << i;
    EXPECT_EQ(chat._channel, 3);
    EXPECT_TRUE(chat._name == "Miller");
    EXPECT_TRUE(chat._text == "Contact, north");
  }

  // A local sender without network identity: one log line; the link arrives empty, the
  // recipients and the text arrive.
  AIUnit local;
  local.SetNetworkId(NetworkId{0, 5});
  ChatMessage sent;
  sent._sender = &local;
  sent._units.Add(&world.unit);
  sent._text = "Hold";
  capture.Clear();
  std::vector<uint8_t> bytes = world.session.Send(sent);
  EXPECT_EQ(capture.Logs().size(), 1u);
  ChatMessage received;
  ASSERT_EQ(world.session.Receive(bytes, received), 0);
  EXPECT_EQ(received._sender.GetLink(), nullptr);
  ASSERT_EQ(received._units.Size(), 1);
  EXPECT_EQ(received._units[0].GetRef(), &world.unit);
  EXPECT_TRUE(received._text == "Hold");
}

TEST(MessageTablesTest, ConversationArgumentsAndVariableValuesArriveByteForByte)
{
  MessageTablesWorld world;
  const int32_t sizes[] = {0, 1, 127, 128, 300, 1000};

  // Reaction arguments travel as nested messages of type 10, each with its own value.
  KBReactMessage react;
  react._from = &world.unit;
  react._to = &world.unit;
  react._topic = "briefing";
  react._message = "askReport";
  for (int32_t size : sizes)
  {
    PublicVariableMessage &argument = react._arguments.Append();
    argument._name = RefString(("arg" + std::to_string(size)).c_str());
    argument._value = MessageTablesBytes(size);
  }
  std::vector<uint8_t> bytes = world.session.Send(react);
  Ref<NetworkMessage> got = world.session.Decode(bytes);
  ASSERT_TRUE(got);
  const NetworkMessageArray &nested = static_cast<NetworkMessageKBReact &>(*got)._arguments;
  ASSERT_EQ(nested.Size(), 6);
  for (int32_t i = 0; i < nested.Size(); i++)
    EXPECT_EQ(nested[i]->GetMessageType(), NMTPublicVariable);
  KBReactMessage received;
  ASSERT_EQ(world.session._client.ReceiveMsg(received, *got), 0);
  EXPECT_EQ(received._from.GetLink(), &world.unit);
  EXPECT_TRUE(received._message == "askReport");
  ASSERT_EQ(received._arguments.Size(), 6);
  for (int32_t i = 0; i < 6; i++)
  {
    EXPECT_TRUE(received._arguments[i]._name == react._arguments[i]._name);
    EXPECT_TRUE(MessageTablesSameBytes(received._arguments[i]._value, react._arguments[i]._value))
        << sizes[i];
  }

  // No arguments: the rest arrives and the list is empty.
  react._arguments.Clear();
  ASSERT_EQ(world.session.Receive(world.session.Send(react), received), 0);
  EXPECT_EQ(received._arguments.Size(), 0);
  EXPECT_TRUE(received._topic == "briefing");

  // Every variable message carries its value unchanged, the empty one included.
  for (int32_t size : sizes)
  {
    SCOPED_TRACE(size);
    RawBytes value = MessageTablesBytes(size);
    PublicVariableMessage publicVariable;
    publicVariable._value = value;
    TeamMemberSetVariableMessage member;
    member._value = value;
    ObjectSetVariableMessage object;
    object._object = &world.entity;
    object._value = value;
    GroupSetVariableMessage group;
    group._group = &world.group;
    group._value = value;
    PublicVariableMessage publicIn;
    TeamMemberSetVariableMessage memberIn;
    ObjectSetVariableMessage objectIn;
    GroupSetVariableMessage groupIn;
    ASSERT_EQ(world.session.RoundTrip(publicVariable, publicIn), 0);
    ASSERT_EQ(world.session.RoundTrip(member, memberIn), 0);
    ASSERT_EQ(world.session.RoundTrip(object, objectIn), 0);
    ASSERT_EQ(world.session.RoundTrip(group, groupIn), 0);
    EXPECT_TRUE(MessageTablesSameBytes(publicIn._value, value));
    EXPECT_TRUE(MessageTablesSameBytes(memberIn._value, value));
    EXPECT_TRUE(MessageTablesSameBytes(objectIn._value, value));
    EXPECT_TRUE(MessageTablesSameBytes(groupIn._value, value));
    EXPECT_EQ(objectIn._object.GetLink(), &world.entity);
    EXPECT_EQ(groupIn._group.GetLink(), &world.group);
  }
}
