// The built-in functions of entity state machines that have no effect of their own: the
// constant conditions and the halves of the sub-machine actions run on leaving a state.
// The state-machine function tables of entity types resolve names to them.
#pragma once

#include <cstdint>

class Entity;

// Condition "false": always 0.
float EntityFSMConditionFalse(const Entity *entity, const float *params, int32_t count);
// Condition "const": the first parameter, 0 without parameters.
float EntityFSMConditionConst(const Entity *entity, const float *params, int32_t count);
// Actions "createFSM" and "deleteFSM" on leaving the state: nothing (the sub-machine is
// created or deleted when the state is entered or the link taken).
void EntityFSMCreateFSMLeave(Entity *entity, const float *params, int32_t count);
void EntityFSMDeleteFSMLeave(Entity *entity, const float *params, int32_t count);
