// MarkedTargetType, one class of CfgMarkedTargets: how important a kind of target is to the
// AI and at which ranges it fights it.
#pragma once

#include "core/RefString.h"
#include "objects/EntityType.h"

class ParamEntry;

class MarkedTargetType
{
public:
  using RelocatableTag = void; // handles and numbers only

  // Fills the record from a class of CfgMarkedTargets: "type", "importance",
  // "battleRadius" and "farRadius" (each logged when missing) and "transportSoldiers"
  // (false when missing).
  void Load(const ParamEntry &cls);

  Ref<EntityAIType> _type;         // the AI type of _typeName, or null
  RefString _name;                 // the class name
  RefString _typeName;             // "type"
  float _importance = 0;           // "importance"
  float _battleRadius = 0;         // "battleRadius", metres
  float _farRadius = 0;            // "farRadius", metres
  bool _transportSoldiers = false; // "transportSoldiers"
};
