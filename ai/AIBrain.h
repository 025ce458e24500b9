// AIBrain, the mind of one person: its life state, the group it belongs to and the vehicle
// it sits in; as a networked object, links in messages name it by its network identity.
// Stand-in: no movement state, commands, targets or knowledge yet.
#pragma once

#include "core/Links.h"
#include "network/NetworkObject.h"

#include <cstdint>

class AIGroup;
class EntityAI;
class Person;

class RadioChannel;

// Life states of a brain; saved by name ("ALIVE" to "UNCONSCIOUS") and sent by number.
enum AIBrainLifeState : int32_t
{
  LifeStateAlive = 0,
  LifeStateDead = 1,
  LifeStateDeadRespawn = 2,   // dead, waiting for its own respawn
  LifeStateDeadSwitching = 3, // dead, the player switching to another unit
  LifeStateAsleep = 4,
  LifeStateUnconscious = 5,
};
constexpr int32_t LifeStateCount = 6;
// The saved name of a life state ("ALIVE", "DEAD", "DEAD-RESPAWN", "DEAD-SWITCHING",
// "ASLEEP", "UNCONSCIOUS"), or null for a number outside 0 to 5.
const char *GetLifeStateName(int32_t state);
// The life state of a saved name (exact), or -1.
int32_t FindLifeState(const char *name);

// Told the new life state of a brain that fills a multiplayer role (the network manager's
// SetRoleLifeState); none installed does nothing.
using RoleLifeStateHook = void (*)(int32_t roleIndex, int32_t lifeState);
void SetRoleLifeStateHook(RoleLifeStateHook hook);

class AIBrain : public NetworkObject
{
public:
  AIBrain() = default;
  ~AIBrain() override;

  // The network identity; (0, 0) until the network manager gives the brain one.
  NetworkId GetNetworkId() const override { return _networkId; }
  void SetNetworkId(const NetworkId &id) { _networkId = id; }

  // The life state. Setting it on a brain with a role index tells the role's new state to
  // the role-life-state hook.
  int32_t GetLifeState() const { return _lifeState; }
  void SetLifeState(int32_t state);
  // The multiplayer role the unit fills, -1 for none.
  int32_t GetRoleIndex() const { return _roleIndex; }
  void SetRoleIndex(int32_t index) { _roleIndex = index; }
  // Whether the brain is alive: "ALIVE", "ASLEEP" or "UNCONSCIOUS".
  bool IsAlive() const;
  // The group, or null.
  AIGroup *GetGroup() const;
  void SetGroup(AIGroup *group);
  // Whether the brain leads its group.
  bool IsGroupLeader() const;
  // The vehicle the brain sits in, or null on foot.
  EntityAI *GetVehicleIn() const;
  void SetVehicleIn(EntityAI *vehicle);
  // The brain's person, or null.
  Person *GetPerson() const;
  void SetPerson(Person *person);
  // The radio channel of a chat channel: 0 the world's global channel, 1 and 2 the side and
  // command channels of the group's center, 3 the group's, 4 the vehicle's, 5 the person's
  // direct-speech channel; null when the unit lacks that source. Any other number logs
  // "Client: Bad radio channel %d" and answers null.
  RadioChannel *GetRadioChannel(int32_t channel) const;

private:
  int32_t _lifeState = LifeStateAlive; // life state
  int32_t _roleIndex = -1;             // multiplayer role, -1 for none
  LLink<AIGroup> _group;               // the group
  LLink<EntityAI> _vehicleIn;          // the vehicle sat in
  LLink<Person> _person;               // the person
  NetworkId _networkId;                // the network identity, (0, 0) for none
};

// The vehicle in the world's vehicle lists whose respawn link names the brain, or null.
EntityAI *FindRespawnVehicle(AIBrain *brain);
