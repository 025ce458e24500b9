// The context of the action that asked for a move: the moves state carries it with the
// move and tells it when the move starts or is cancelled.
#pragma once

#include "core/RefCount.h"

class ParamArchive;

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
  // Saves "type" and the function code, or loads the function code.
  virtual int32_t Serialize(ParamArchive &ar);
  virtual const char *GetTypeName() const { return "default"; }

  // A new context of the saved "type" ("default" when absent); none, with a report, for an
  // unknown type.
  static ActionContextBase *CreateFromArchive(ParamArchive &ar);
};

// The plain context.
class ActionContextDefault : public ActionContextBase
{
public:
  using ActionContextBase::ActionContextBase;
};

// The context of an animation played by request.
class ActionContextAnimation : public ActionContextBase
{
public:
  using ActionContextBase::ActionContextBase;
  const char *GetTypeName() const override { return "animation"; }
};
