// The waypoint of a mission group as it travels in messages: ArcadeWaypointInfo with its
// ArcadeEffects, their data classes (waypoint type 80, effects type 166, both saved in
// archives too) and the transfers between them. A waypoint nests its effects.
// Stand-in: the condition and statements are kept as text; they are not compiled on
// receipt yet.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"
#include "core/Vector3P.h"
#include "network/formats/MessageItems.h"

#include <cstdint>

constexpr int32_t NMTWaypoint = 80;
constexpr int32_t NMTEffects = 166;

// Type 166: the effects of a waypoint or trigger.
class NetworkMessageEffects : public NetworkMessageItems<NetworkMessageEffects, NMTEffects>
{
public:
  bool CanSerialize() const override { return true; }
  // "type", then the members in "MsgBody".
  int32_t Serialize(ParamArchive &archive) override;

  RefString _condition, _sound, _voice, _soundEnv, _soundDet, _track;
  int32_t _titleType = 0, _titleEffect = 0;
  RefString _title;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageEffects;
    v("condition", &C::_condition, DataString, CompNone, "true");
    v("sound", &C::_sound, DataString, CompNone, "$NONE$");
    v("voice", &C::_voice, DataString, CompNone);
    v("soundEnv", &C::_soundEnv, DataString, CompNone);
    v("soundDet", &C::_soundDet, DataString, CompNone);
    v("track", &C::_track, DataString, CompNone, "$NONE$");
    v("titleType", &C::_titleType, DataInteger, CompUnsigned);
    v("titleEffect", &C::_titleEffect, DataInteger, CompUnsigned);
    v("title", &C::_title, DataString, CompNone);
  }
};

// Type 80: a waypoint, with its effects nested.
class NetworkMessageWaypoint : public NetworkMessageItems<NetworkMessageWaypoint, NMTWaypoint>
{
public:
  bool CanSerialize() const override { return true; }
  // "type", then the members in "MsgBody" (the effects as a nested saved message).
  int32_t Serialize(ParamArchive &archive) override;

  Vector3P _position;
  float _placement = 0, _completitionRadius = 0;
  int32_t _id = 0, _idObject = 0, _housePos = 0, _type = 0, _combatMode = 0, _formation = 0, _speed = 0,
          _combat = 0;
  float _timeoutMin = 0, _timeoutMid = 0, _timeoutMax = 0;
  RefString _description, _expCond, _expActiv, _script;
  int32_t _showWP = 0;
  IntArray _synchronizations;
  Ref<NetworkMessage> _effects; // type-166 data
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageWaypoint;
    v("position", &C::_position, DataVector, CompNone);
    v("placement", &C::_placement, DataFloat, CompNone);
    v("completitionRadius", &C::_completitionRadius, DataFloat, CompNone);
    v("id", &C::_id, DataInteger, CompSigned, int32_t(-1));
    v("idObject", &C::_idObject, DataInteger, CompSigned, int32_t(-1));
    v("housePos", &C::_housePos, DataInteger, CompSigned, int32_t(-1));
    v("type", &C::_type, DataInteger, CompUnsigned, int32_t(1));
    v("combatMode", &C::_combatMode, DataInteger, CompSigned, int32_t(-1));
    v("formation", &C::_formation, DataInteger, CompSigned, int32_t(-1));
    v("speed", &C::_speed, DataInteger, CompUnsigned);
    v("combat", &C::_combat, DataInteger, CompUnsigned);
    v("timeoutMin", &C::_timeoutMin, DataFloat, CompNone);
    v("timeoutMid", &C::_timeoutMid, DataFloat, CompNone);
    v("timeoutMax", &C::_timeoutMax, DataFloat, CompNone);
    v("description", &C::_description, DataString, CompNone);
    v("expCond", &C::_expCond, DataString, CompNone, "true");
    v("expActiv", &C::_expActiv, DataString, CompNone);
    v("script", &C::_script, DataString, CompNone);
    v("showWP", &C::_showWP, DataInteger, CompUnsigned, int32_t(1));
    v("synchronizations", &C::_synchronizations, DataIntegerArray, CompUnsigned);
    v("effects", &C::_effects, DataObject, CompNone, NMTEffects);
  }
};

// What a waypoint or trigger plays and shows when it activates.
class ArcadeEffects : public NetworkSimpleObject
{
public:
  using RelocatableTag = void; // string handles and numbers
  // Effects travel as type 166 for every message class.
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  int32_t TransferMsg(NetworkMessageContext &context) override;

  RefString _condition = "true", _sound = "$NONE$", _voice, _soundEnv, _soundDet, _track = "$NONE$";
  int32_t _titleType = 0, _titleEffect = 0;
  RefString _title;
};

// One waypoint of a group.
class ArcadeWaypointInfo : public NetworkSimpleObject
{
public:
  using RelocatableTag = void; // string handles, an array and the effects by value
  // Waypoints travel as type 80 for every message class.
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  // The members, then the effects as a nested message (received effects keep their
  // values when the data has none).
  int32_t TransferMsg(NetworkMessageContext &context) override;

  Vector3P _position;   // metres
  float _placement = 0; // radius of random placement, metres
  float _completitionRadius = 0;
  int32_t _id = -1;                          // vehicle of the mission the waypoint is attached to, -1 none
  int32_t _idObject = -1;                    // landscape object, -1 none
  int32_t _housePos = -1;                    // building position, -1 none
  int32_t _type = 1;                         // MOVE
  int32_t _combatMode = -1, _formation = -1; // -1: no change
  int32_t _speed = 0, _combat = 0;           // 0: unchanged
  float _timeoutMin = 0, _timeoutMid = 0, _timeoutMax = 0;       // seconds
  RefString _description, _expCond = "true", _expActiv, _script; // script text, kept as data
  int32_t _showWP = 1;
  AutoArray<int32_t> _synchronizations; // synchronization numbers
  ArcadeEffects _effects;
};

// Installs the data classes of types 80 and 166 into the registry (before it is built).
bool InstallWaypointMessageTypes();
