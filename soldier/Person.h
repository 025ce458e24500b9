// Person, an entity that a unit or a player drives: the network player id that says who
// controls it.
// Stand-in: no body, moves or brain yet.
#pragma once

#include "objects/Entity.h"

#include <cstdint>

class Person : public Entity
{
public:
  // The id that means no network player drives the person.
  static constexpr int32_t NoPlayer = 1;

  // The network player id driving the person (NoPlayer for none).
  int32_t GetRemotePlayer() const { return _remotePlayer; }
  void SetRemotePlayer(int32_t player) { _remotePlayer = player; }

private:
  int32_t _remotePlayer = NoPlayer; // network player id
};
