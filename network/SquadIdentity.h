// SquadIdentity: the squad of a player as the server verified it from the player's squad
// page. Stand-in: holds only the squad's nick; the page download and its other fields do
// not exist yet.
#pragma once

#include "core/RefCount.h"
#include "core/RefString.h"

class SquadIdentity : public RefCount
{
public:
  RefString _nick; // short name shown in brackets after a member's name
};
