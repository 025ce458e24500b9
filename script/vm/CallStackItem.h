// The frames of a VMContext's call stack: the base every frame shares (its variables, its
// part of the value stack, how it takes exceptions and breaks) and the frames that run
// code: a compiled list of their own, a code value, a code value in another namespace.
#pragma once

#include "core/RefCount.h"
#include "core/RefString.h"
#include "script/GameDataCode.h"
#include "script/GameDataNamespace.h"
#include "script/GameValue.h"
#include "script/GameVarSpace.h"
#include "script/ScriptBlockPool.h"
#include "script/debug/IDebugScope.h"
#include "script/vm/GameInstruction.h"
#include "script/vm/SourceDoc.h"

#include <cstdint>

class CallStackItemData;
class GameState;
class ParamArchive;
class VMContext;

// What a frame's step asks of the run.
enum CallStackStatus : int32_t
{
  StepInstruction = 0, // run the instruction the step gave
  StepContinue = 1,    // the frame did its own work (usually pushed a child); ask again
  StepDone = 2,        // the frame is done; its values on the stack are its result
  StepWait = 3,        // the frame waits; the run suspends when the context allows it
};

// One frame: its own local variables below its parent's, and the part of the value stack
// it works on. The run asks the top frame for its steps. Frames use the state's running
// context (GameState::GetCurrentVM), the context that runs them. A context and its frames
// are used by one thread at a time, so frames are counted with plain steps: a call pushes
// and removes one at every run of its code.
class CallStackItem : public RefCountBaseT<false>, public IDebugScope
{
public:
  // A frame below parent (not counted; null for a first frame) whose variables hang below
  // parentVariables, its values beginning at stackBottom.
  CallStackItem(CallStackItem *parent, GameVarSpace *parentVariables, int32_t stackBottom, bool serialize);
  virtual ~CallStackItem() = default;
  // Recycled storage: the virtual machine makes and drops these at every step.
  static void *operator new(size_t size) { return ScriptBlockPool::Allocate(size); }
  static void operator delete(void *mem) { ScriptBlockPool::Free(mem); }

  // Adds one reference; returns the new count.
  int32_t AddRef() const { return IncRef(); }
  // Drops one reference, deleting the frame with the last; returns the new count.
  int32_t Release() const
  {
    int32_t count = DecRef();
    if (count == 0)
      delete this;
    return count;
  }

  // The frame's next step: an instruction with StepInstruction, else null and the status.
  virtual const GameInstruction *Step(int32_t &status, GameState *state) = 0;
  // Whether the frame takes the pending exception (it then stays on the stack).
  virtual bool OnException(GameState *state);
  // Whether the frame takes the pending break and stays; false when it is to be left.
  virtual bool OnBreak(GameState *state);
  // The kind name under which the frame is saved and rebuilt.
  virtual const char *GetTypeName() const = 0;
  // Called by the run when it removes the frame from the call stack (done, left by an
  // exception or a break, or ended after a refused wait); frames that changed the state
  // put it back here.
  virtual void OnLeave(GameState *state);

  // Takes the pending break: the break value replaces the result of the frame's current
  // instruction.
  void TakeBreak(GameState *state);

  // Asked by the run when the child of this frame's last push has run its code to the end
  // and is still on top of the call stack, its evaluation context open and without error.
  // A loop that goes on with the child builds it again in place (RestartChild), over code
  // that the loop itself holds (the run keeps naming the child's last instruction), and answers
  // true, leaving the frame, the value stack and the variables as its Step would; the run
  // then goes on with the child as if the step had pushed it again, without removing and
  // pushing the frame or closing and opening its context. False, with nothing changed, when
  // the step would do anything else (end the loop, wait, record an error): the child is then
  // removed and this frame stepped as usual.
  virtual bool ContinueChild(GameState *) { return false; }
  // Whether frame is the child of this frame's last push, held by nobody but this frame and
  // the call stack.
  bool IsLastChild(const CallStackItem *frame) const
  {
    return _spareChild.GetRef() == frame && frame->RefCounter() == 2;
  }

  // --- Saving and loading (the archive's params are the script state; the context being
  // saved or loaded is the state's running context)
  // A frame of the kind named by "typeName" below the frame at "parent" of the context
  // being loaded (none there: no parent); none when either entry is missing or the kind is
  // unknown.
  static Ref<CallStackItem> CreateObject(ParamArchive &archive);
  // The common entries ("typeName" and "parent" when saving, "Variables", "stackBottom",
  // "stackLast", "scopeName"); each kind adds its own after them.
  virtual int32_t Serialize(ParamArchive &archive);
  // After loading: null when the frame can run over vm's value stack, else the name of the
  // first entry that is out of range.
  virtual const char *CheckLoaded(const VMContext &vm) const;
  // The namespace the frame makes current while it runs (with ... do), or null.
  virtual GameDataNamespace *GetScopeNamespace() const { return nullptr; }

  // The debugger's view: the name "Frame", the variables of this frame and all enclosing
  // spaces, an expression evaluated in a fresh namespace over this frame's variables, no
  // source position, and the parent frame.
  const char *GetDebugName() const override;
  int32_t GetVariableCount() const override;
  int32_t GetVariables(IDebugVariable **array, int32_t capacity) const override;
  IDebugValue *EvaluateInScope(const char *expression) override;
  void GetSourcePos(char *buffer, int32_t size, int32_t &line) const override;
  IDebugScope *GetParentScope() override;

  CallStackItem *_parent;  // the frame that was on top when this one was built; not counted
  GameVarSpace _variables; // the frame's own local variables
  int32_t _stackBottom;    // value-stack size at which the frame's values begin
  int32_t _stackLast;      // value-stack size expected after the frame's current instruction
  RefString _scopeName;    // the target name of breakTo and breakOut; empty by default
  // The frame is a CallStackItemData (or derived): its steps are NextInstruction's until
  // its code ends. Read by the run without a virtual call.
  bool _runsCodeValue = false;

  // Pushes a frame running code as this frame's child, its values beginning at stackBottom.
  // declared: the name the caller declares in the child's own variables next, if any (a
  // child built again in place keeps a table that holds that name only).
  CallStackItemData *PushChild(GameState *state, GameDataCode *code, int32_t stackBottom,
                               const GameVariableName *declared = nullptr);

protected:
  // Builds the child of the last push again in place while it is still on top of the call
  // stack (ContinueChild), running code from stackBottom, its variables saved as serialize
  // says (the running context's flag for new frames); declared as for PushChild.
  inline CallStackItemData *RestartChild(GameDataCode *code, int32_t stackBottom, bool serialize,
                                         const GameVariableName *declared = nullptr);

  // The frame PushChild built last, kept to be built again in place for the next child
  // once the run has let it go (a loop pushes one child per iteration); not saved.
  Ref<CallStackItem> _spareChild;

  // The result check of a construct: an empty value is pushed when the stack holds only
  // the values below the frame; false after GEN when it holds more than one of its own.
  bool CheckResult(GameState *state) const;
  // The stack entries checked against a value stack of size values; frames that run code
  // of their own may start at -1 (below an empty stack), the constructs not.
  const char *CheckStack(const VMContext &vm, int32_t lowestBottom) const;
};

// Runs an instruction list of its own: the first frame of evaluations and scripts.
class CallStackItemSimple : public CallStackItem
{
public:
  // Empty; the loader fills it.
  CallStackItemSimple(CallStackItem *parent, GameVarSpace *parentVariables, bool serialize);
  // Runs a copy of code compiled from content (a statement sequence). With borrow the frame
  // runs the caller's list itself, without copying it: the caller keeps that list unchanged
  // for as long as the frame exists (an entry point whose context lives only for the call).
  CallStackItemSimple(CallStackItem *parent, GameVarSpace *parentVariables, int32_t stackBottom,
                      const SourceDoc &content, const RefArray<GameInstruction> &code, bool serialize,
                      bool borrow = false);
  // Compiles content from line 1 in space: as a statement sequence when multiple, else as
  // one expression. Errors are recorded in the state's current context.
  CallStackItemSimple(CallStackItem *parent, GameVarSpace *parentVariables, int32_t stackBottom,
                      GameState *state, const SourceDoc &content, bool multiple, GameDataNamespace *space,
                      bool serialize);
  static CallStackItem *CreateObject(CallStackItem *parent, GameVarSpace *parentVariables, GameState *state,
                                     bool serialize);

  const GameInstruction *Step(int32_t &status, GameState *state) override;
  const char *GetTypeName() const override;
  // "ip", "content", "multiple"; loading compiles the document again in the current namespace.
  int32_t Serialize(ParamArchive &archive) override;
  const char *CheckLoaded(const VMContext &vm) const override;

  // The instructions that run: _code, or the borrowed list.
  const RefArray<GameInstruction> &GetCode() const { return *_run; }

  RefArray<GameInstruction> _code; // the instructions (empty when they are borrowed)
  int32_t _ip = 0;                 // index of the next instruction
  SourceDoc _content;              // file name and text the instructions came from
  bool _multiple = true;           // a statement sequence, not a single expression

private:
  const RefArray<GameInstruction> *_run = &_code; // the list Step reads
};

// Runs the instructions of a code value: the bodies of call, then and the constructs.
class CallStackItemData : public CallStackItem
{
public:
  CallStackItemData(CallStackItem *parent, GameVarSpace *parentVariables, int32_t stackBottom, bool serialize,
                    GameDataCode *code = nullptr);
  static CallStackItem *CreateObject(CallStackItem *parent, GameVarSpace *parentVariables, GameState *state,
                                     bool serialize);

  const GameInstruction *Step(int32_t &status, GameState *state) override;
  const char *GetTypeName() const override;
  // "code", "ip".
  int32_t Serialize(ParamArchive &archive) override;
  // A frame that its parent keeps for the next push lets go of the value of the variable
  // its parent declared in it, as the frame would if it were destroyed here: the value is
  // not held on to until the next push (a loop variable handed to the code then stays a
  // number of its own).
  void OnLeave(GameState *state) override;

  // The step's instruction, moving past what it runs; null at the end of the code (the step
  // is then done).
  [[gnu::always_inline]] const GameInstruction *NextInstruction()
  {
    // The run list of the code held (it never changes while the code lives), taken once.
    if (_runOf != _code.GetRef() && !TakeRunList())
      return nullptr;
    if (_ip >= _runSize)
      return nullptr;
    // A fused instruction runs the instructions of the compiled list it stands for.
    const GameInstruction *instruction = _runList[_ip].GetRef();
    _ip += instruction->_span;
    return instruction;
  }
  const char *CheckLoaded(const VMContext &vm) const override;

  Ref<GameDataCode> _code; // the code; its list is read at every step
  int32_t _ip = 0;         // index of the next instruction
  // The name the parent declared in this frame's variables at its push (a name that lives
  // for the process), or null; not saved.
  const GameVariableName *_declared = nullptr;
  // The lookup of a declared name from the frame's variables, remembered for the push that
  // assigns it, the release of its value when the run removes the frame and the restart
  // that keeps it (a call per iteration of a loop): started again for another name.
  GameVarLookupCache &DeclaredLookup(const GameVariableName &name)
  {
    if (_lookupName != &name)
    {
      _declaredLookup = GameVarLookupCache();
      _lookupName = &name;
    }
    return _declaredLookup;
  }
  // The variable of a declared name in the frame's own table, by the remembered lookup;
  // null when the table does not hold it.
  GameVariable *FindDeclared(const GameVariableName &name)
  {
    GameVarLookupCache &lookup = DeclaredLookup(name);
    GameVariable *found = _variables.FindVariable(name._name.Text(), name._hash, lookup);
    return found && lookup._count == 1 && lookup._spaces[0] == &_variables ? found : nullptr;
  }

  // Makes the frame what a new one below the same parent would be, running code from
  // stackBottom: no variables, no scope name, the first instruction next.
  // With declared, a table that holds only that name is kept as it is: the caller assigns
  // the variable at once, and the table holds the same variable a new one would.
  void Restart(GameDataCode *code, int32_t stackBottom, bool serialize,
               const GameVariableName *declared = nullptr)
  {
    // The usual case of a loop body: the same code again, nothing declared or named.
    const StampedVariableTable &table = _variables._variables;
    if (_code.GetRef() == code && _scopeName.IsEmpty() && table.ItemCount() == 0 && !table.HasTable() &&
        table.BucketCount() == GameVariableTable::DefaultBucketCount)
    {
      _ip = 0;
      _stackBottom = stackBottom;
      _stackLast = stackBottom + 1;
      _variables._serialize = serialize;
      return;
    }
    RestartAgain(code, stackBottom, serialize, declared);
  }

  // Forgets the run list taken, for a _code that is about to change (without code, no
  // instruction is taken from an old list).
  void ForgetRunList()
  {
    _runOf = nullptr;
    _runSize = 0;
  }

private:
  // Takes the run list of _code into _runList and _runSize; false without code.
  bool TakeRunList();

  // The run list of the code _runOf (GameDataCode::GetRunCode), read at every step; taken
  // again whenever _code is another code (a restart or a load forgets it). Not saved.
  const GameDataCode *_runOf = nullptr;
  const Ref<GameInstruction> *_runList = nullptr;
  int32_t _runSize = 0;
  GameVarLookupCache _declaredLookup;              // see DeclaredLookup; not saved
  const GameVariableName *_lookupName = nullptr; // the name _declaredLookup looks for
  // Restart for a frame whose code, scope name or variables change.
  void RestartAgain(GameDataCode *code, int32_t stackBottom, bool serialize, const GameVariableName *declared);
};

// Runs a code value with another namespace current (with ... do). The namespace becomes
// the state's current one when the frame is built and the previous one comes back when
// the run removes the frame.
class CallStackItemWith : public CallStackItemData
{
public:
  // Makes space current when given; without it (the empty frame of a loader) nothing changes.
  CallStackItemWith(CallStackItem *parent, GameVarSpace *parentVariables, int32_t stackBottom, bool serialize,
                    GameState *state, GameDataCode *code = nullptr, GameDataNamespace *space = nullptr);
  static CallStackItem *CreateObject(CallStackItem *parent, GameVarSpace *parentVariables, GameState *state,
                                     bool serialize);

  const char *GetTypeName() const override;
  // Puts the previous namespace back while the frame's namespace is still the current one.
  void OnLeave(GameState *state) override;
  // The data frame's entries and the "namespace" (found again by name). At the end of the
  // second loading pass the namespace becomes current again, the current one kept as the
  // previous.
  int32_t Serialize(ParamArchive &archive) override;
  GameDataNamespace *GetScopeNamespace() const override { return _namespace.GetRef(); }

  GameState *_state;                 // the state whose namespace the frame changed
  Ref<GameDataNamespace> _namespace; // the namespace the frame makes current
  Ref<GameDataNamespace> _previous;  // the namespace that was current before
};

inline CallStackItemData *CallStackItem::RestartChild(GameDataCode *code, int32_t stackBottom, bool serialize,
                                                      const GameVariableName *declared)
{
  auto *child = static_cast<CallStackItemData *>(_spareChild.GetRef());
  child->Restart(code, stackBottom, serialize, declared);
  child->_declared = declared;
  return child;
}
