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

// Life states of a brain (the ones the world tells apart).
enum AIBrainLifeState : int32_t
{
  LifeStateAlive = 0,
  LifeStateDead = 2,
  LifeStateAsleep = 4,
  LifeStateUnconscious = 5,
};

class AIBrain : public NetworkObject
{
public:
  AIBrain() = default;
  ~AIBrain() override;

  // The network identity; (0, 0) until the network manager gives the brain one.
  NetworkId GetNetworkId() const override { return _networkId; }
  void SetNetworkId(const NetworkId &id) { _networkId = id; }

  // The life state.
  int32_t GetLifeState() const { return _lifeState; }
  void SetLifeState(int32_t state) { _lifeState = state; }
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

private:
  int32_t _lifeState = LifeStateAlive; // life state
  LLink<AIGroup> _group;               // the group
  LLink<EntityAI> _vehicleIn;          // the vehicle sat in
  LLink<Person> _person;               // the person
  NetworkId _networkId;                // the network identity, (0, 0) for none
};

// The vehicle in the world's vehicle lists whose respawn link names the brain, or null.
EntityAI *FindRespawnVehicle(AIBrain *brain);
