// The running context of the script virtual machine: a call stack of frames and one value
// stack shared by them, the flags that govern a run, and the pending exception or break.
// VMContext::Run steps the top frame until the call stack is empty, an instruction fails,
// or a frame waits; IEvalInterrupt lets the owner stop a run at statement boundaries.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"
#include "script/GameValue.h"
#include "script/vm/CallStackItem.h"
#include "script/vm/SourceDoc.h"

#include <cstdint>

class GameDataNamespace;
class GameInstruction;
class GameState;
class ParamArchive;

// Consulted by a run at every statement start.
class IEvalInterrupt
{
public:
  virtual ~IEvalInterrupt() = default;
  // Whether the run should stop here.
  virtual bool IsInterrupted() = 0;
};

// Never interrupts: the evaluation entry points run to the end.
class EvalDoNotInterrupt : public IEvalInterrupt
{
public:
  bool IsInterrupted() override { return false; }
};

// A script being run by the virtual machine. Used by one thread at a time; the state's
// running-context pointer (GameState::GetCurrentVM) names it while it runs.
class VMContext
{
public:
  // Frames and values kept inside the context before storage from the heap is needed.
  static constexpr int32_t LocalFrames = 64;
  static constexpr int32_t LocalValues = 32;
  // Frames one context may hold. A push past it is refused and ends the run with the error
  // STACK OVERFLOW, so code that calls itself without end stops instead of exhausting memory.
  static constexpr int32_t MaxCallStackDepth = 1024;

  using CallStack = RefArray<CallStackItem, MemAllocLocal<Ref<CallStackItem>, LocalFrames>>;
  // The value stack: a growable array of values that also drops its top values inline, as
  // the instructions do at nearly every step.
  class ValueStack : public AutoArray<GameValue, MemAllocLocal<GameValue, LocalValues>>
  {
  public:
    // Releases the count top values; the stack holds at least count.
    [[gnu::always_inline]] void Drop(int32_t count)
    {
      int32_t &size = this->Array<GameValue>::_n;
      GameValue *values = this->Array<GameValue>::_data;
      for (; count > 0; count--)
        values[--size].~GameValue();
    }
  };

  // Empty stacks and strings; every flag clear except _undefinedIsNil.
  VMContext() = default;
  // Releases the frames, the top one first.
  ~VMContext();
  VMContext(const VMContext &) = delete;
  VMContext &operator=(const VMContext &) = delete;

  // Runs the frames. level is the index of the highest frame whose evaluation context the
  // caller provides (0: the first frame runs in the current context; -1: every frame gets
  // its own). True when the run is over (the call stack emptied, or an error stopped it;
  // frames may remain), false when it is suspended and can be continued by another Run.
  // The debugger handle is not used.
  bool Run(GameState *state, int32_t level, void *debugger, IEvalInterrupt &interrupt);
  // Puts frame (with its stack bottom set) on top of the call stack and answers its index.
  // Past MaxCallStackDepth the frame is not pushed (it is kept alive until the next refusal
  // or the context's end), the answer is -1, and the run ends at its next turn.
  int32_t PushFrame(CallStackItem *frame)
  {
    if (_callStack.Size() < MaxCallStackDepth)
      return _callStack.Add(Ref<CallStackItem>(frame));
    return RefuseFrame(frame);
  }
  // Marks the variables of new and present frames as not to be saved.
  void DisableSerialization();
  // Removes the frames from index on, the top one first; nothing is told to them.
  void RemoveFrames(int32_t index);

  // The top frame, or null.
  CallStackItem *GetTopFrame() const
  {
    return _callStack.Size() > 0 ? _callStack[_callStack.Size() - 1].GetRef() : nullptr;
  }
  // The top frame's stack bottom, 0 without frames: no instruction takes a value below it.
  // A bottom below 0 (a frame built over an empty stack, or loaded) counts as 0.
  int32_t GetBase() const
  {
    int32_t bottom = _callStack.Size() > 0 ? _callStack[_callStack.Size() - 1]->_stackBottom : 0;
    return bottom > 0 ? bottom : 0;
  }
  // Where the instruction that started last was compiled; errors without a position of
  // their own are recorded there.
  const SourceDocPos &GetLastInstruction() const
  {
    return _lastRunning ? _lastRunning->_position : _lastInstruction;
  }
  // Sets the position GetLastInstruction gives.
  void SetLastInstruction(const SourceDocPos &position);
  // Names the instruction that runs now, for errors without a position of their own: a fused
  // instruction names the instruction of the compiled list whose work it is doing. The
  // instruction is held by the running frame's code.
  void SetRunningInstruction(const GameInstruction *instruction) { _lastRunning = instruction; }

  // Saves or loads the context ("doc", "lastInstruction", "callStack", "stack", the flags,
  // "breakScope", "exceptionValue", "breakValue"), the archive's params being the script
  // state; the context is the state's running context meanwhile. Loaded frames are checked
  // against the loaded value stack: a frame out of range is reported with the structure
  // code, and a call stack with an empty place (a kind that is not registered, a missing
  // item) is reported and emptied, so that a damaged script ends at once and runs nothing.
  // Any loading failure leaves the call stack empty.
  int32_t Serialize(ParamArchive &archive);
  // Whether an exception is pending (_exceptionValue).
  bool IsExceptionThrown() const { return (_pending & PendingException) != 0; }
  // Raises or clears the pending exception.
  void SetExceptionThrown(bool thrown) { SetPending(PendingException, thrown); }
  // Whether a break is pending (_breakScope, _breakOut, _breakValue).
  bool IsBreakPending() const { return (_pending & PendingBreak) != 0; }
  // Raises or clears the pending break.
  void SetBreakPending(bool pending) { SetPending(PendingBreak, pending); }

  // The namespace a resumed run works in: that of the highest frame that makes one current
  // (with ... do), else base.
  GameDataNamespace *ResumeNamespace(GameDataNamespace *base) const;

  CallStack _callStack;           // the frames; the last one is the top
  bool _varsSerializable = false; // serialization flag of the variables of new frames
  SourceDoc _doc;                 // the document of the first frame
  SourceDocPos _lastInstruction;  // the last position, kept when the instruction may go away
  ValueStack _stack;              // the value stack, shared by all frames
  RefString _name;                // the script's name; empty until set
  bool _canSuspend = false;       // frames may make the run wait
  bool _localOnly = false;        // every assignment makes or sets a local variable
  bool _undefinedIsNil = true;    // reading a variable that holds nothing gives nil silently
  bool _breakOut = false;         // the break also leaves the frame it stops at
  RefString _breakScope;          // scope name the break aims at; empty for none
  GameValue _exceptionValue;      // the thrown value
  GameValue _breakValue;          // the value the frame that takes the break receives

private:
  // PushFrame past MaxCallStackDepth: the frame is kept until the next refusal or the
  // context's end, the run ends at its next turn, and the answer is -1.
  int32_t RefuseFrame(CallStackItem *frame);
  // Copies the running instruction's position into _lastInstruction before the frame that
  // holds the instruction may be released.
  void KeepLastInstruction()
  {
    if (_lastRunning)
      KeepRunningPosition();
  }
  // KeepLastInstruction with an instruction running.
  void KeepRunningPosition();
  // Closes the evaluation context of the highest opened frame: its error report, then pop.
  void CloseContext(GameState *state, int32_t &opened);
  // Closes contexts while opened is above level.
  void CloseContexts(GameState *state, int32_t &opened, int32_t level);
  // Removes the top frame, closing its context when it has one, and tells it it is left.
  void RemoveTopFrame(GameState *state, int32_t &opened, int32_t level);
  // The top frame at index top is done: true when the frame below goes on with it in place
  // (CallStackItem::ContinueChild), its context kept open; false when it is to be removed.
  bool ContinueInPlace(GameState *state, int32_t top, int32_t opened, int32_t level);
  // After an instruction of frame, the top code frame at top: true when the instruction
  // pushed a frame that runs a code value and nothing is pending; that frame, at top + 1,
  // then has its own evaluation context open.
  bool EnterCodeFrame(GameState *state, int32_t top, int32_t &opened, const CallStackItem *frame);
  // The top code frame at top has ended and no loop goes on with it: when the frame below
  // runs a code value, the frame is removed (as the run removes a frame that is done), and
  // true when nothing is pending then: the frame below is the top one, its context open.
  bool LeaveCodeFrame(GameState *state, int32_t top, int32_t &opened, int32_t level);
  // Opens the evaluation contexts of the frames above opened up to top, each over the
  // frame's own variables.
  void OpenContexts(GameState *state, int32_t &opened, int32_t top);
  // A frame waits or the interrupt stopped the run: true when the run suspends; otherwise
  // the refusal is reported and the top frame ends.
  bool Suspend(GameState *state, int32_t &opened, int32_t level);
  // Ends a run that a depth limit stopped; the outermost run records STACK OVERFLOW.
  bool EndAbortedRun(GameState *state, int32_t &opened, int32_t level);
  // The entries of Serialize in order, the context being current.
  int32_t SerializeEntries(ParamArchive &archive, GameState *state);
  // After the first loading pass: 0 when every place holds a frame below the frame under it
  // that can run, else the structure code (with a report) for a frame out of range; the call
  // stack is emptied unless it is sound.
  int32_t CheckLoadedFrames();

  // What the run looks at before its next step, one bit each, so that the usual step tests
  // one word: a refused push (the run ends), a pending exception, a pending break.
  enum PendingBits : uint32_t
  {
    PendingOverflow = 1,
    PendingException = 2,
    PendingBreak = 4,
  };
  void SetPending(uint32_t bit, bool set) { _pending = set ? _pending | bit : _pending & ~bit; }

  const GameInstruction *_lastRunning = nullptr; // the instruction that started last, while its frame is held
  Ref<CallStackItem> _refusedFrame;              // the last frame PushFrame refused
  uint32_t _pending = 0;                         // PendingBits; 0 while nothing is pending
};
