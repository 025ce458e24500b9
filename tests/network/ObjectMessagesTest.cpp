#include "network/formats/ObjectMessages.h"
#include "network/NetworkReferenceTransfer.h"
#include "network/VehicleInitMessage.h"

#include "../support/CaptureAppFrame.h"
#include "MessageRoundTrip.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

template <class T> RoundTripCase ObjectMessagesCase()
{
  return {T().GetMessageType(), [] { return std::unique_ptr<NetworkSimpleObject>(new T()); }};
}

// A person and a brain with network identities: every link of these messages names one.
struct ObjectMessagesWorld
{
  ObjectMessagesWorld()
  {
    person.SetNetworkId(PersonId);
    brain.SetNetworkId(BrainId);
    transport.SetNetworkId(TransportId);
    turret.SetNetworkId(TurretId);
    detector.SetNetworkId(DetectorId);
    mine.SetNetworkId(MineId);
    fireplace.SetNetworkId(FireplaceId);
    objects.objects = {&person, &brain, &transport, &turret, &detector, &mine, &fireplace};
  }
  static constexpr NetworkId PersonId{2, 7};
  static constexpr NetworkId BrainId{2, 8};
  static constexpr NetworkId TransportId{2, 9}, TurretId{2, 10}, DetectorId{2, 11}, MineId{2, 12},
      FireplaceId{2, 13};
  Person person;
  AIBrain brain;
  Transport transport;
  Turret turret;
  Detector detector;
  Mine mine;
  Fireplace fireplace;
  RoundTripObjects objects;
};

} // namespace

TEST(ObjectMessagesTest, EveryClassRoundTripsBetweenServerAndClient)
{
  CaptureAppFrame capture;
  RoundTripRegistry registry;
  ASSERT_TRUE(registry.Built());
  ObjectMessagesWorld world;
  RoundTripSession session(world.objects);
  const std::vector<RoundTripOverride> brains = {
      {19, "unit", ObjectMessagesWorld::BrainId, nullptr},
      {209, "unit", ObjectMessagesWorld::BrainId, nullptr},
      {210, "unit", ObjectMessagesWorld::BrainId, nullptr},
      {26, "vehicle", ObjectMessagesWorld::TransportId, nullptr},
      {27, "vehicle", ObjectMessagesWorld::TransportId, nullptr},
      {28, "vehicle", ObjectMessagesWorld::TransportId, nullptr},
      {-1, "turret", ObjectMessagesWorld::TurretId, nullptr},
      {127, "detector", ObjectMessagesWorld::DetectorId, nullptr},
      {135, "mine", ObjectMessagesWorld::MineId, nullptr},
      {138, "fireplace", ObjectMessagesWorld::FireplaceId, nullptr},
  };
  const RoundTripCase cases[] = {
      ObjectMessagesCase<AttachPersonMessage>(),
      ObjectMessagesCase<AskForDamageMessage>(),
      ObjectMessagesCase<AskForSetDamageMessage>(),
      ObjectMessagesCase<AskForApplyDoDamageMessage>(),
      ObjectMessagesCase<ExplosionDamageEffectsMessage>(),
      ObjectMessagesCase<VehicleDamagedMessage>(),
      ObjectMessagesCase<VehicleDestroyedMessage>(),
      ObjectMessagesCase<StaticObjectDestructedMessage>(),
      ObjectMessagesCase<AskForGetInMessage>(),
      ObjectMessagesCase<AskForGetOutMessage>(),
      ObjectMessagesCase<AskForChangePositionMessage>(),
      ObjectMessagesCase<AskForOrderGetInMessage>(),
      ObjectMessagesCase<AskForAllowGetInMessage>(),
      ObjectMessagesCase<AskForAddImpulseMessage>(),
      ObjectMessagesCase<AskForMoveVectorMessage>(),
      ObjectMessagesCase<AskForMoveMatrixMessage>(),
      ObjectMessagesCase<VehicleInitMessage>(),
      ObjectMessagesCase<AskForHideBodyMessage>(),
      ObjectMessagesCase<AskForDeleteVehicleMessage>(),
      ObjectMessagesCase<ChangeOwnerMessage>(),
      ObjectMessagesCase<DeleteObjectMessage>(),
      ObjectMessagesCase<ForceDeleteObjectMessage>(),
      ObjectMessagesCase<SetFlagOwnerMessage>(),
      ObjectMessagesCase<SetFlagCarrierMessage>(),
      ObjectMessagesCase<CancelTakeFlagMessage>(),
      ObjectMessagesCase<ShowTargetMessage>(),
      ObjectMessagesCase<DetectorActivationMessage>(),
      ObjectMessagesCase<AskForActivateMineMessage>(),
      ObjectMessagesCase<AskForInflameFireMessage>(),
      ObjectMessagesCase<AskForAnimationPhaseMessage>(),
      ObjectMessagesCase<IncomingMissileMessage>(),
      ObjectMessagesCase<AskForAirportSetSideMessage>(),
      ObjectMessagesCase<AttachObjectMessage>(),
      ObjectMessagesCase<DetachObjectMessage>(),
  };
  for (const RoundTripCase &c : cases)
    session.Run(c, ObjectMessagesWorld::PersonId, brains);
  EXPECT_TRUE(capture.Logs().empty());
  // Every locked link let go of the person again.
  EXPECT_EQ(world.person.GetPresenceLocks(), 0);
}

TEST(ObjectMessagesTest, WireFormsOfCargoIndexFlagsAndNames)
{
  RoundTripRegistry registry;
  RoundTripObjects none;
  RoundTripSession session(none);

  // -1 travels unsigned in type 26 (five bytes) and signed in type 28 (one byte); both come
  // back as -1.
  struct CargoCase
  {
    int32_t type;
    std::vector<uint8_t> tail;
  };
  const CargoCase cargo[] = {
      {NetworkMessageAskForGetIn::MessageType, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
      {NetworkMessageAskForChangePosition::MessageType, {0x03}},
  };
  for (const CargoCase &c : cargo)
  {
    SCOPED_TRACE(c.type);
    Ref<NetworkMessage> data = CreateNetworkMessage(c.type);
    if (auto *getIn = dynamic_cast<NetworkMessageAskForGetIn *>(data.GetRef()))
      getIn->_cargoIndex = -1;
    else
      static_cast<NetworkMessageAskForChangePosition &>(*data)._cargoIndex = -1;
    std::vector<uint8_t> bytes = session.Encode(*data, c.type);
    ASSERT_GT(bytes.size(), c.tail.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - int(c.tail.size()), bytes.end()), c.tail);
    Ref<NetworkMessage> got = session.Decode(bytes);
    ASSERT_TRUE(got);
    if (auto *getIn = dynamic_cast<NetworkMessageAskForGetIn *>(got.GetRef()))
      EXPECT_EQ(getIn->_cargoIndex, -1);
    else
      EXPECT_EQ(static_cast<NetworkMessageAskForChangePosition &>(*got)._cargoIndex, -1);
  }

  // The flag owner and carrier messages read each other's items.
  NetworkMessageSetFlagOwner owner;
  owner._owner = {3, 4};
  owner._carrier = {5, 6};
  std::vector<uint8_t> bytes = session.Encode(owner, NetworkMessageSetFlagOwner::MessageType);
  ASSERT_FALSE(bytes.empty());
  ASSERT_EQ(bytes[0], NetworkMessageSetFlagOwner::MessageType);
  bytes[0] = NetworkMessageSetFlagCarrier::MessageType;
  Ref<NetworkMessage> carrier = session.Decode(bytes);
  ASSERT_TRUE(carrier);
  ASSERT_EQ(carrier->GetMessageType(), NetworkMessageSetFlagCarrier::MessageType);
  EXPECT_EQ(static_cast<NetworkMessageSetFlagCarrier &>(*carrier)._owner, (NetworkId{3, 4}));
  EXPECT_EQ(static_cast<NetworkMessageSetFlagCarrier &>(*carrier)._carrier, (NetworkId{5, 6}));

  // Ammunition names go through the first string table; animation names and init
  // statements travel as their text.
  NetworkMessageVehicleDamaged damaged;
  damaged._ammo = "B_556x45_Ball";
  NetworkMessageAskForAnimationPhase animation;
  animation._animation = "B_556x45_Ball";
  NetworkMessageVehicleInit init;
  init._init = "B_556x45_Ball";
  std::vector<uint8_t> tabled = session.Encode(damaged, NetworkMessageVehicleDamaged::MessageType);
  std::vector<uint8_t> plain = session.Encode(animation, NetworkMessageAskForAnimationPhase::MessageType);
  std::vector<uint8_t> script = session.Encode(init, NetworkMessageVehicleInit::MessageType);
  const std::string name = "B_556x45_Ball";
  auto holdsText = [&](const std::vector<uint8_t> &b)
  { return std::search(b.begin(), b.end(), name.begin(), name.end()) != b.end(); };
  EXPECT_FALSE(holdsText(tabled));
  EXPECT_TRUE(holdsText(plain));
  EXPECT_TRUE(holdsText(script));
  Ref<NetworkMessage> gotDamaged = session.Decode(tabled);
  ASSERT_TRUE(gotDamaged);
  EXPECT_TRUE(static_cast<NetworkMessageVehicleDamaged &>(*gotDamaged)._ammo == "B_556x45_Ball");
}

TEST(ObjectMessagesTest, VehicleInitKeepsItsVehiclePresentAndCopiesLockAgain)
{
  Person vehicle;
  {
    AutoArray<VehicleInitMessage> inits;
    inits.Add(VehicleInitMessage(&vehicle, RefString("this setDamage 0")));
    EXPECT_EQ(vehicle.GetPresenceLocks(), 1);
    VehicleInitMessage copy = inits[0];
    EXPECT_EQ(vehicle.GetPresenceLocks(), 2);
    EXPECT_EQ(copy.GetVehicle(), &vehicle);
    EXPECT_TRUE(copy.GetInit() == "this setDamage 0");
    copy = VehicleInitMessage();
    EXPECT_EQ(vehicle.GetPresenceLocks(), 1);
    EXPECT_EQ(copy.GetVehicle(), nullptr);
  }
  EXPECT_EQ(vehicle.GetPresenceLocks(), 0);

  // A vehicle that dies while a message holds it reads as none.
  VehicleInitMessage orphan;
  {
    Person dying;
    orphan = VehicleInitMessage(&dying, RefString("x"));
  }
  EXPECT_EQ(orphan.GetVehicle(), nullptr);
}
