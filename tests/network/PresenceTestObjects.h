// Test helper: replicated stand-ins of two unrelated classes (an id and a log name each)
// that count presence locks, for the tests of links moved as network ids.
#pragma once

#include "network/NetworkObject.h"

class PresenceTestObject : public NetworkObject
{
public:
  PresenceTestObject(NetworkId id, const char *name) : _id(id), _name(name) {}
  NetworkId GetNetworkId() const override { return _id; }
  RefString GetLogName() const override { return _name; }
  void LockPresence() override { _locks++; }
  void UnlockPresence() override { _unlocks++; }
  NetworkId _id;
  RefString _name;
  int32_t _locks = 0, _unlocks = 0;
};
class PresenceTestPerson : public PresenceTestObject
{
public:
  using PresenceTestObject::PresenceTestObject;
};
class PresenceTestVehicle : public PresenceTestObject
{
public:
  using PresenceTestObject::PresenceTestObject;
};
