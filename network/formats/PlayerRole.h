// PlayerRole: one playable position of the current multiplayer mission (a unit of a group
// of a side, or one crew position of a vehicle), the player who holds it and the texts that
// describe it. Roles travel as messages of type 17 and save with a multiplayer save.
#pragma once

#include "config/archive/SerializeClass.h"
#include "core/AutoArray.h"
#include "core/RefString.h"
#include "network/formats/MissionMessages.h"

#include <cstdint>

// Bits of PlayerRole::_flags.
constexpr int32_t PRFLocked = 1;        // given by a privileged sender; ordinary players may not take or leave it
constexpr int32_t PRFEnabledAI = 2;     // the AI plays the unit while no player holds the role
constexpr int32_t PRFForceInServer = 4; // held by the server's own client; requests about it are ignored

// The player number that stands for "no player" in a role (the server and its AI).
constexpr int32_t PlayerRoleNoPlayer = 1;

class PlayerRole : public NetworkSimpleObject, public SerializeClass
{
public:
  // Strings and arrays are handles; nothing points into a role, so a list may move its
  // roles by copying their bytes.
  using RelocatableTag = void;

  // Type 17 for every message class.
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  // Moves every field but the list position ("index" is the sender's or receiver's matter)
  // between the role and the data of type 17; 0.
  int32_t TransferMsg(NetworkMessageContext &context) override;
  // Saves or loads the role (never its player: a loaded role is free); the code of the
  // first entry that fails, 0 when all succeed.
  int32_t Serialize(ParamArchive &archive) override;

  int32_t _side = 0;                     // side of the role's group (0 to 3 in missions; not checked)
  int32_t _group = 0;                    // index of the group among the groups of its side
  int32_t _unit = 0;                     // index of the unit within its group
  RefString _vehicle;                    // config class of the soldier or of the crewed vehicle
  AutoArray<int32_t> _turret;            // path of the turret in the vehicle; empty: no turret position
  bool _leader = false;                  // the leading position of its group
  int32_t _player = PlayerRoleNoPlayer;  // the player holding the role; 1: none, 2: the server's own client
  int32_t _flags = 0;                    // PRF* bits
  RefString _description;                // text shown for the role
  RefString _unitName;                   // name of the unit
  int32_t _lifeState = 0;                // life state of the unit: 0 "ALIVE" to 5 "UNCONSCIOUS"
};

// Every network component's list of roles; the position of a role is its role index.
using PlayerRoles = AutoArray<PlayerRole>;

// The list as the class "PlayerRoles" ("items" and "Item%d", each a role); an empty list
// writes nothing, a missing class loads as an empty list. The code of the first failure.
int32_t SerializePlayerRoles(ParamArchive &archive, PlayerRoles &roles, int32_t minVersion);
