// ArcadeTemplate, a mission as its file describes it: the groups with their units, the
// empty vehicles, the intel with the start weather and date, and the view limit; the world
// builds a mission's population from it.
// Stand-in: no waypoints, triggers, markers or effects, and no loading from a mission file
// yet; the units are plain AI entities without a type.
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "core/Vector3P.h"
#include "mission/ArcadeIntel.h"

#include <cstdint>

class AICenter;
class VehicleInitMessage;

// One unit or empty vehicle of the template.
struct ArcadeUnitInfo
{
  using RelocatableTag = void; // numbers and string handles

  int32_t _side = 0;    // side number (0 east, 1 west, 2 guerrilla, 3 civilian, 7 logic)
  int32_t _player = 0;  // player kind: 0 none, 1 to 3 a player unit
  RefString _vehicle;   // class name
  RefString _init;      // init statement, may be empty
  Vector3P _position;   // position in the world
};

// One group of the template.
struct ArcadeGroupInfo
{
  using RelocatableTag = void; // a number and an array

  int32_t _side = 0;                // side number
  AutoArray<ArcadeUnitInfo> _units; // its units, the leader first
};

class ArcadeTemplate
{
public:
  ArcadeTemplate() = default;
  ArcadeTemplate(const ArcadeTemplate &) = delete;
  ArcadeTemplate &operator=(const ArcadeTemplate &) = delete;

  // Empties the template.
  void Clear();
  // The first unit with a player kind 1 to 3, groups first, then the empty vehicles; null
  // when there is none.
  const ArcadeUnitInfo *FindPlayerUnit() const;
  // Whether a group of side exists.
  bool HasGroupOfSide(int32_t side) const;
  // The number of units in all groups.
  int32_t NUnits() const;
  // A new center of side for the creation mode: mode 3 always creates one, 1 and 2 only
  // when the template has a group of that side; null otherwise.
  Ref<AICenter> CreateCenter(int32_t side, int32_t creationMode) const;
  // Creates the empty vehicles in the world and appends an init message for every one
  // with an init statement.
  void CreateEmptyVehicles(AutoArray<VehicleInitMessage> &inits, int32_t creationMode) const;

  AutoArray<ArcadeGroupInfo> _groups;       // the groups
  AutoArray<ArcadeUnitInfo> _emptyVehicles; // the vehicles without crew
  ArcadeIntel _intel;                       // the intel
  float _hardMinViewDistance = 0;           // least view distance the mission asks, metres
};
