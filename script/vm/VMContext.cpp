#include "script/vm/VMContext.h"

#include "core/AppFrameFunctions.h"
#include "script/GameEvaluator.h"
#include "script/GameState.h"
#include "script/vm/GameInstruction.h"

#include <typeinfo>
#include <utility>

namespace
{

// Counts one run on the state for its duration.
class RunScope
{
public:
  explicit RunScope(GameState *state) : _state(state), _entered(state->EnterRun()) {}
  ~RunScope() { _state->LeaveRun(); }
  RunScope(const RunScope &) = delete;
  RunScope &operator=(const RunScope &) = delete;

  // Whether the run may go on.
  bool Entered() const { return _entered; }

private:
  GameState *_state;
  bool _entered;
};

} // namespace

VMContext::~VMContext()
{
  _lastRunning = nullptr;
  RemoveFrames(0);
}

bool VMContext::Run(GameState *state, int32_t level, void *, IEvalInterrupt &interrupt)
{
  RunScope scope(state);
  int32_t opened = level; // the highest frame whose own evaluation context is open
  // The evaluation entry points never interrupt: their statements skip the call.
  IEvalInterrupt *consulted = typeid(interrupt) == typeid(EvalDoNotInterrupt) ? nullptr : &interrupt;
  if (!scope.Entered())
    return EndAbortedRun(state, opened, level);
  for (;;)
  {
    if ((_pending & PendingOverflow) || state->IsRunAborted())
      return EndAbortedRun(state, opened, level);
    if (_callStack.Size() == 0)
    {
      KeepLastInstruction();
      return true;
    }

    if (_pending & PendingException)
    {
      // The frames from the top down decide; those that do not take it are left.
      bool taken = false;
      while (_callStack.Size() > 0 && !taken)
      {
        taken = GetTopFrame()->OnException(state);
        if (!taken)
          RemoveTopFrame(state, opened, level);
      }
      if (!taken)
        state->SetError(EvalUnhandledException, _exceptionValue.GetText());
      if (state->GetError() != EvalOK)
      {
        CloseContexts(state, opened, level);
        KeepLastInstruction();
        return true;
      }
    }
    else if (_pending & PendingBreak)
    {
      bool taken = false;
      while (_callStack.Size() > 0 && !taken)
      {
        taken = GetTopFrame()->OnBreak(state);
        if (!taken)
          RemoveTopFrame(state, opened, level);
      }
      // A break that no frame takes ends the run normally.
      if (!taken || state->GetError() != EvalOK)
      {
        CloseContexts(state, opened, level);
        KeepLastInstruction();
        return true;
      }
    }

    // The top frame runs in its own evaluation context, over its own variables.
    int32_t top = _callStack.Size() - 1;
    OpenContexts(state, opened, top);

    CallStackItem *frame = _callStack[top].GetRef();
    int32_t status = StepDone;
    const GameInstruction *instruction = frame->Step(status, state);
    switch (status)
    {
    case StepInstruction:
      if (!instruction)
      {
        // A frame with nothing to run is done, rather than asked again without end.
        RemoveTopFrame(state, opened, level);
        break;
      }
      // A frame that runs a code value goes on with its next instruction here while it stays
      // on top and nothing needs the checks above; its last step, the end, goes round.
      for (;;)
      {
        if (instruction->_startsStatement)
        {
          // A statement starts (GameInstructionNewExpression): the value the previous one
          // left above the frame's base goes. The usual case, one value in a run that
          // checks no types, is done here without calls; the frame is the top one.
          int32_t size = _stack.Size();
          int32_t above = size - (frame->_stackBottom > 0 ? frame->_stackBottom : 0);
          frame->_stackLast = above > 0 ? size - above : size;
          _lastRunning = instruction;
          if (above == 1 && !state->GetCurrentContext()->_checkOnly)
            _stack.Drop(1);
          else if (above > 0 && instruction->Execute(state, *this))
          {
            CloseContexts(state, opened, level);
            KeepLastInstruction();
            return true;
          }
          if (consulted && consulted->IsInterrupted() && Suspend(state, opened, level))
            return false;
        }
        else
        {
          frame->_stackLast = _stack.Size() + (instruction->_hasFixedChange ? instruction->_fixedChange
                                                                            : instruction->GetStackChange(*this));
          _lastRunning = instruction;
          if (instruction->Execute(state, *this))
          {
            CloseContexts(state, opened, level);
            KeepLastInstruction();
            return true;
          }
        }
        if (frame->_runsCodeValue && _callStack.Size() == top + 1 && _callStack[top].GetRef() == frame &&
            !_pending && !state->IsRunAborted())
        {
          instruction = static_cast<CallStackItemData *>(frame)->NextInstruction();
          if (instruction)
            continue;
          // The code has ended: its step is done, as the round through the checks above
          // would find, which nothing pending changes. A loop that goes on with it builds
          // it again in place, and it runs on here.
          if (ContinueInPlace(state, top, opened, level))
          {
            if (_callStack.Size() != top + 1 || _callStack[top].GetRef() != frame)
              break;
            instruction = static_cast<CallStackItemData *>(frame)->NextInstruction();
          }
          else
          {
            if (!LeaveCodeFrame(state, top, opened, level))
              break;
            top--;
            frame = _callStack[top].GetRef();
            instruction = static_cast<CallStackItemData *>(frame)->NextInstruction();
          }
        }
        else
        {
          if (!EnterCodeFrame(state, top, opened, frame))
            break;
          top++;
          frame = _callStack[top].GetRef();
          instruction = static_cast<CallStackItemData *>(frame)->NextInstruction();
        }
        if (!instruction)
          break;
      }
      break;
    case StepContinue:
      break;
    case StepWait:
      if (Suspend(state, opened, level))
        return false;
      break;
    default:
      if (status == StepDone && ContinueInPlace(state, top, opened, level))
        break;
      RemoveTopFrame(state, opened, level);
      break;
    }
  }
}

bool VMContext::EnterCodeFrame(GameState *state, int32_t top, int32_t &opened, const CallStackItem *frame)
{
  if (!frame->_runsCodeValue || _callStack.Size() != top + 2 || _callStack[top].GetRef() != frame ||
      !_callStack[top + 1]->_runsCodeValue || _pending || state->IsRunAborted())
    return false;
  OpenContexts(state, opened, top + 1);
  return true;
}

bool VMContext::LeaveCodeFrame(GameState *state, int32_t top, int32_t &opened, int32_t level)
{
  if (top == 0 || !_callStack[top - 1]->_runsCodeValue)
    return false;
  RemoveTopFrame(state, opened, level);
  if (_callStack.Size() != top || _pending || state->IsRunAborted())
    return false;
  OpenContexts(state, opened, top - 1);
  return true;
}

bool VMContext::ContinueInPlace(GameState *state, int32_t top, int32_t opened, int32_t level)
{
  // Only a child whose context this run opened, and that nothing has marked: the parent's
  // step then sees what it would see after the usual removal (no flag is raised between a
  // frame's last step and its removal, and an empty context closes without a report).
  if (top == 0 || opened != top || top <= level)
    return false;
  // A frame running a code value never goes on with a child it pushed (only loops do).
  CallStackItem *parent = _callStack[top - 1].GetRef();
  if (parent->_runsCodeValue || !parent->IsLastChild(_callStack[top].GetRef()) || !state->GetCurrentContext()->IsClean())
    return false;
  // The running instruction's position needs no copy: a loop builds its child again over
  // code that the loop itself holds, so the instruction stays alive.
  return parent->ContinueChild(state);
}

int32_t VMContext::RefuseFrame(CallStackItem *frame)
{
  // The caller may still touch the frame; it lives until the next refusal or the end.
  _refusedFrame = frame;
  _pending |= PendingOverflow;
  return -1;
}

void VMContext::DisableSerialization()
{
  _varsSerializable = false;
  for (Ref<CallStackItem> &frame : _callStack)
    frame->_variables._serialize = false;
}

void VMContext::RemoveFrames(int32_t index)
{
  KeepLastInstruction();
  if (index < 0)
    index = 0;
  for (int32_t i = _callStack.Size() - 1; i >= index; i--)
    _callStack.Delete(i);
}

void VMContext::SetLastInstruction(const SourceDocPos &position)
{
  _lastRunning = nullptr;
  _lastInstruction = position;
}

void VMContext::KeepRunningPosition()
{
  // Frames of one text share its strings: only a different string is counted again.
  const SourceDocPos &position = _lastRunning->_position;
  if (_lastInstruction._sourceFile.GetBlock() != position._sourceFile.GetBlock())
    _lastInstruction._sourceFile = position._sourceFile;
  if (_lastInstruction._content.GetBlock() != position._content.GetBlock())
    _lastInstruction._content = position._content;
  _lastInstruction._sourceLine = position._sourceLine;
  _lastInstruction._pos = position._pos;
  _lastRunning = nullptr;
}

void VMContext::OpenContexts(GameState *state, int32_t &opened, int32_t top)
{
  while (opened < top)
  {
    opened++;
    state->BeginContext(&_callStack[opened]->_variables);
  }
}

void VMContext::CloseContext(GameState *state, int32_t &opened)
{
  state->ReportEvaluationError();
  state->EndContext();
  opened--;
}

void VMContext::CloseContexts(GameState *state, int32_t &opened, int32_t level)
{
  while (opened > level)
    CloseContext(state, opened);
}

void VMContext::RemoveTopFrame(GameState *state, int32_t &opened, int32_t level)
{
  int32_t index = _callStack.Size() - 1;
  if (opened >= index && opened > level)
    CloseContext(state, opened);
  KeepLastInstruction();
  Ref<CallStackItem> frame = std::move(_callStack[index]);
  _callStack.Resize(index);
  frame->OnLeave(state);
}

bool VMContext::Suspend(GameState *state, int32_t &opened, int32_t level)
{
  if (_canSuspend)
  {
    CloseContexts(state, opened, level);
    KeepLastInstruction();
    return true;
  }
  ReportLine("%s", "Suspending not allowed in this context");
  state->SetError(EvalGen);
  state->ReportEvaluationError();
  state->SetError(EvalOK);
  RemoveTopFrame(state, opened, level);
  return false;
}

bool VMContext::EndAbortedRun(GameState *state, int32_t &opened, int32_t level)
{
  state->AbortRuns();
  _pending &= ~PendingOverflow;
  CloseContexts(state, opened, level);
  // The outermost run records the error once, where its owner reports it.
  if (state->GetRunDepth() == 1)
    state->SetError(EvalStackOverflow);
  KeepLastInstruction();
  return true;
}
