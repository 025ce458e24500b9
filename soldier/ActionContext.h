// The context of the action that asked for a move: the moves state carries it with the
// move and tells it when the move starts or is cancelled.
#pragma once

#include "core/RefCount.h"

#include <cstdint>

class ActionContextBase : public RefCount
{
public:
  int32_t _function = 0; // function code of the action

  ActionContextBase() = default;
  explicit ActionContextBase(int32_t function) : _function(function) {}

  // Its move became the primary move.
  virtual void OnMoveStarted() {}
  // The move's action was cancelled.
  virtual void OnCancel() {}
};

// The plain context.
class ActionContextDefault : public ActionContextBase
{
public:
  using ActionContextBase::ActionContextBase;
};
