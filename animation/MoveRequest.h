// A request for a move: the move and the context of the action that asked for it.
#pragma once

#include "animation/ActionMap.h"
#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "soldier/ActionContext.h"

// A move with the context of the action that asked for it.
struct MoveRequest
{
  using RelocatableTag = void;
  MoveId _id = -1;
  Ref<ActionContextBase> _context;

  MoveRequest() = default;
  explicit MoveRequest(MoveId id, ActionContextBase *context = nullptr) : _id(id), _context(context) {}
};

using MoveQueue = AutoArray<MoveRequest, MemAllocLocal<MoveRequest, 64>>;

