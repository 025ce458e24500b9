// FSMEntityType, the type of an entity state machine read from its CfgFSMs class, and the
// bank that shares one per (name, function resolvers); also the function resolvers of the
// entity state machines' conditions and actions.
// Stand-in: a type keeps its name, class and resolvers; its states and links are not read
// yet, and the "createFSM", "deleteFSM" and "fsmFinished" functions do nothing yet.
#pragma once

#include "config/ParamEntryHandle.h"
#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "core/RefString.h"

#include <cstdint>

class Entity;

// A condition of an entity state machine: its value for the entity and the parameters.
using FSMEntityConditionFunc = float (*)(const Entity *entity, const float *params, int32_t count);
// An action run on entering or leaving a state.
using FSMEntityActionFunc = void (*)(Entity *entity, const float *params, int32_t count);
// Resolvers of function names (compared ignoring case); an unknown name is reported and
// gives the "false" condition or the "nothing" action.
using FSMEntityConditionFactory = FSMEntityConditionFunc (*)(const char *name);
using FSMEntityActionFactory = FSMEntityActionFunc (*)(const char *name);

// The resolvers that entity types hand out.
FSMEntityConditionFunc EntityFSMCondition(const char *name);
FSMEntityActionFunc EntityFSMEnterAction(const char *name);
FSMEntityActionFunc EntityFSMLeaveAction(const char *name);

class FSMEntityType : public RefCount
{
public:
  FSMEntityType(const RefString &name, const ParamEntryHandle &cls, FSMEntityConditionFactory condition,
                FSMEntityActionFactory enter, FSMEntityActionFactory leave)
      : _name(name), _class(cls), _condition(condition), _enter(enter), _leave(leave)
  {
  }
  const RefString &GetName() const { return _name; }
  // The CfgFSMs class it was read from.
  const ParamEntryHandle &GetClass() const { return _class; }
  FSMEntityConditionFactory GetConditionFactory() const { return _condition; }
  FSMEntityActionFactory GetEnterFactory() const { return _enter; }
  FSMEntityActionFactory GetLeaveFactory() const { return _leave; }

private:
  RefString _name;
  ParamEntryHandle _class;
  FSMEntityConditionFactory _condition;
  FSMEntityActionFactory _enter;
  FSMEntityActionFactory _leave;
};

class FSMEntityTypeBank
{
public:
  // The type named name with these resolvers, read from CfgFSMs on first use; null (with
  // the config system's "No entry" line) when CfgFSMs has no such class.
  Ref<FSMEntityType> New(const char *name, FSMEntityConditionFactory condition, FSMEntityActionFactory enter,
                         FSMEntityActionFactory leave);
  // Forgets every type (the holders keep theirs).
  void Clear() { _types.Clear(); }
  int32_t Size() const { return _types.Size(); }

private:
  RefArray<FSMEntityType> _types;
};

// The one bank of entity state-machine types.
extern FSMEntityTypeBank FSMEntityTypes;
