// AIGroup, a group of AI units of one center that thinks as one; as a networked object,
// links in messages name it by its network identity.
// Stand-in: no waypoints or commands yet; it holds its units, leader and radio channel,
// answers a set priority and counts its thinking.
#pragma once

#include "ai/AIBrain.h"
#include "core/AutoArray.h"
#include "core/Links.h"
#include "network/NetworkObject.h"
#include "sound/RadioChannel.h"

#include <cstdint>

class AICenter;

class AIGroup : public NetworkObject
{
public:
  // The network identity; (0, 0) until the network manager gives the group one.
  NetworkId GetNetworkId() const override { return _networkId; }
  void SetNetworkId(const NetworkId &id) { _networkId = id; }
  // Thinking priority from 0 to 1: 1 thinks even when the frame's budget is spent.
  virtual float GetThinkPriority() const { return _priority; }
  void SetThinkPriority(float priority) { _priority = priority; }
  // Thinks for at most budget seconds of real time.
  virtual void Think(float budget) { (void)budget; _thinks++; }
  // The number of thinking steps run.
  int32_t GetThinks() const { return _thinks; }
  // The group's radio channel.
  RadioChannel &GetRadio() { return _radio; }
  // The center the group belongs to, or null.
  AICenter *GetCenter() const;
  void SetCenter(AICenter *center);
  // The leader, or null.
  AIBrain *Leader() const { return _leader.GetLink(); }
  void SetLeader(AIBrain *leader) { _leader = leader; }
  // The units in order; AddUnit makes the group the unit's group and the first unit the
  // leader.
  void AddUnit(AIBrain *unit);
  int32_t NUnits() const { return _units.Size(); }
  AIBrain *GetUnit(int32_t index) const { return _units[index].GetRef(); }

private:
  NetworkId _networkId;     // the network identity, (0, 0) for none
  float _priority = 0;      // the priority answered
  int32_t _thinks = 0;      // thinking steps run
  RadioChannel _radio;      // the group channel
  LLink<AICenter> _center;  // the owning center
  LLink<AIBrain> _leader;   // the leader
  RefArray<AIBrain> _units; // the units
};
