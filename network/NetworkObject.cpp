#include "network/NetworkObject.h"

#include "core/AppFrameFunctions.h"
#include "network/NetworkManager.h"
#include "world/World.h"

#include <cmath>
#include <cstring>

bool NetworkObject::NeedsUpdate() const
{
  if (IsLocal())
    return GetNetworkManager().IsConnectionLost();
  // A plain signed comparison: the initial time lies below every real one.
  return GGameClockMs > _nextUpdateTime;
}

float NetworkObject::CalculateError(const NetworkMessageContext &context) const
{
  if (!context._message)
    return 0.0f;
  float age = float(int64_t(GGameClockMs) - int64_t(context._message->_time)) * 0.001f;
  return context._messageClass == NMCUpdatePosition ? age * 0.005f : age * 0.002f;
}

bool NetworkObject::CheckLinkTracker() const
{
  int32_t id = GetSoftLinkId();
  if (id == 0)
    return true;
  SoftLinkTracker<NetworkSoftLinkTraits> *tracker = PeekOwnTracker();
  if (!tracker)
    return true;
  RemoveSoftLinks<NetworkSoftLinkTraits> *target = tracker->GetObject();
  int32_t trackerId = target ? target->GetSoftLinkId() : tracker->GetId();
  if (trackerId == id)
    return true;
  RefString name = GetLogName();
  ReportLine("Bad link tracker for %s", name.Text());
  return false;
}

int32_t NetworkObject::TransferMsgBase(NetworkMessageContext &context)
{
  if (context._sending)
  {
    auto *head = dynamic_cast<NetworkMessageNetworkObject *>(context._message);
    if (!head)
      return 0;
    NetworkId id = GetNetworkId();
    head->_objectCreator = id.creator;
    head->_objectId = id.id;
    head->_objectPosition = GetCurrentPosition();
    return 0;
  }
  if (context._messageClass == NMCUpdatePosition)
  {
    _lastUpdateTime = GGameClockMs;
    // Seconds to milliseconds, rounded half up; the sum wraps like the game clock.
    double timeout = std::floor(double(GetUpdateTimeout(context)) * 1000.0 + 0.5);
    int32_t ms = int32_t(timeout < -2147483648.0 ? -2147483648.0 : timeout > 2147483647.0 ? 2147483647.0 : timeout);
    _nextUpdateTime = int32_t(uint32_t(_lastUpdateTime) + uint32_t(ms));
  }
  return 0;
}

NetworkMessageFormat &NetworkObject::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("objectCreator", DataInteger, CompUnsigned);
  format.AddItem("objectId", DataInteger, CompUnsigned);
  format.AddItem("objectPosition", DataVector, CompPosition);
  format.AddItem("guaranteed", DataBool, CompNone);
  return format;
}

namespace
{

constexpr int32_t NetworkObjectInh = NetworkClassTypeInherit;

// The replicated classes and the types they send: create, update, position, damage.
const NetworkClassTypes NetworkObjectClassTypes[] = {
    {"Object", nullptr, {63, 64, -1, 122}},
    {"Entity", "Object", {65, 66, 67, 213}},
    {"Detector", "Entity", {68, 69, NetworkObjectInh, NetworkObjectInh}},
    {"EntityAI", "Entity", {NetworkObjectInh, 91, NetworkObjectInh, 121}},
    {"FlagCarrier", "EntityAI", {NetworkObjectInh, 70, NetworkObjectInh, NetworkObjectInh}},
    {"Shot", "Entity", {71, -1, -1, -1}},
    {"Missile", "Shot", {71, NetworkObjectInh, 67, NetworkObjectInh}},
    {"Flare", "Shot", {71, NetworkObjectInh, 67, NetworkObjectInh}},
    {"Mine", "Shot", {71, 134, -1, -1}},
    {"Crater", "Entity", {73, -1, NetworkObjectInh, -1}},
    {"CraterOnVehicle", "Crater", {74, NetworkObjectInh, NetworkObjectInh, NetworkObjectInh}},
    {"ObjectDestructed", "Entity", {75, NetworkObjectInh, NetworkObjectInh, -1}},
    {"DynSoundSource", "Entity", {174, -1, NetworkObjectInh, -1}},
    {"DestructionEffects", "Entity", {175, NetworkObjectInh, NetworkObjectInh, -1}},
    {"EntityAIFull", "EntityAI", {NetworkObjectInh, 92, NetworkObjectInh, NetworkObjectInh}},
    {"Person", "EntityAIFull", {NetworkObjectInh, 93, NetworkObjectInh, NetworkObjectInh}},
    {"Transport", "EntityAIFull", {NetworkObjectInh, 94, NetworkObjectInh, NetworkObjectInh}},
    {"Man", "Person", {NetworkObjectInh, 95, 96, NetworkObjectInh}},
    {"TankOrCar", "Transport", {NetworkObjectInh, 97, NetworkObjectInh, NetworkObjectInh}},
    {"TankWithAI", "TankOrCar", {NetworkObjectInh, 98, 99, NetworkObjectInh}},
    {"Car", "TankOrCar", {NetworkObjectInh, 101, 102, NetworkObjectInh}},
    {"AirplaneAuto", "Transport", {NetworkObjectInh, 103, 104, NetworkObjectInh}},
    {"HelicopterAuto", "Transport", {123, 105, 106, NetworkObjectInh}},
    {"ParachuteAuto", "Transport", {NetworkObjectInh, 107, NetworkObjectInh, NetworkObjectInh}},
    {"ShipWithAI", "TankOrCar", {NetworkObjectInh, 108, 109, NetworkObjectInh}},
    {"Motorcycle", "TankOrCar", {NetworkObjectInh, 112, 113, NetworkObjectInh}},
    {"SeaGullAuto", "Entity", {169, 118, 119, NetworkObjectInh}},
    {"Fireplace", "EntityAI", {NetworkObjectInh, 137, NetworkObjectInh, NetworkObjectInh}},
    {"Door", "Transport", {NetworkObjectInh, 234, 235, NetworkObjectInh}},
    {"Turret", nullptr, {180, 100, 191, -1}},
    {"AICenter", nullptr, {76, 77, -1, -1}},
    {"AIGroup", nullptr, {78, 79, -1, -1}},
    {"AISubgroup", nullptr, {81, 82, -1, -1}},
    {"AIBrain", nullptr, {83, 84, -1, -1}},
    {"AIUnit", "AIBrain", {85, 86, -1, -1}},
    {"AIAgent", "AIBrain", {87, 88, -1, -1}},
    {"Command", nullptr, {89, 90, -1, -1}},
    {"AITeam", nullptr, {189, 190, -1, -1}},
    {"AIStatsMPRow", nullptr, {143, 144, -1, -1}},
    {"ClientInfoObject", nullptr, {-1, 124, 232, -1}},
    {"PlayerIdentity", nullptr, {7, -1, 120, -1}},
};

// The class tree is shallow; a bound keeps a broken table from looping.
constexpr int32_t NetworkObjectMaxClassDepth = 16;

} // namespace

const NetworkClassTypes *FindNetworkClassTypes(const char *className)
{
  if (!className)
    return nullptr;
  for (const NetworkClassTypes &row : NetworkObjectClassTypes)
    if (std::strcmp(row.name, className) == 0)
      return &row;
  return nullptr;
}

int32_t GetNetworkClassMessageType(const char *className, int32_t messageClass)
{
  if (messageClass < NMCCreate || messageClass > NMCUpdateDamage)
    return -1;
  const NetworkClassTypes *row = FindNetworkClassTypes(className);
  for (int32_t depth = 0; row && depth < NetworkObjectMaxClassDepth; depth++)
  {
    int32_t type = row->types[messageClass + 1];
    if (type != NetworkClassTypeInherit)
      return type;
    row = FindNetworkClassTypes(row->base);
  }
  return -1;
}
