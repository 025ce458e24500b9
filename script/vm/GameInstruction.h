// The instructions of compiled scripts: counted, immutable objects in postfix order that
// push, pop and replace values on the value stack of a running VMContext and call the
// registered functions and operators, choosing the overload by the values' types.
#pragma once

#include "core/RefCount.h"
#include "core/RefString.h"
#include "script/GameOperators.h"
#include "script/GameValue.h"
#include "script/GameVarSpace.h"
#include "script/GameVariable.h"
#include "script/ScriptBlockPool.h"
#include "script/ScriptRefCount.h"
#include "script/vm/SourceDoc.h"

#include <cstdint>
#include <utility>

class GameState;
class VMContext;

// The base of every instruction: where it was compiled.
class GameInstruction : public ScriptRefCount
{
public:
  // (The position is taken by value: the compiler moves its marks in.)
  explicit GameInstruction(SourceDocPos position) : _position(std::move(position)) {}
  // Recycled storage: compiling makes and drops instructions by the hundred.
  static void *operator new(size_t size) { return ScriptBlockPool::Allocate(size); }
  static void operator delete(void *mem) { ScriptBlockPool::Free(mem); }

  // Runs the instruction on context; true stops the run (an error was recorded).
  virtual bool Execute(GameState *state, VMContext &context) const = 0;
  // By how much the instruction changes the size of context's value stack.
  virtual int32_t GetStackChange(const VMContext &context) const = 0;
  // Whether the instruction starts a statement.
  virtual bool IsNewExpression() const { return false; }
  // A description for debugging and tests.
  virtual RefString GetDebugText() const = 0;

  SourceDocPos _position; // where the instruction was compiled
  // Read by the run at every instruction without a virtual call: whether GetStackChange
  // answers _fixedChange in every context (else it is asked), and whether IsNewExpression
  // answers true. Each instruction class sets them to what its operations answer.
  bool _hasFixedChange = false;
  int32_t _fixedChange = 0;
  bool _startsStatement = false;
  // How many instructions of the compiled list this one runs: more than 1 for the fused
  // instructions that stand for a short run of them (see GameInstructionFused.h).
  int32_t _span = 1;

protected:
  // Declares the stack change as the same in every context.
  void SetFixedChange(int32_t change)
  {
    _hasFixedChange = true;
    _fixedChange = change;
  }
};

// Pushes a constant; the data object is shared with the instruction.
class GameInstructionConst : public GameInstruction
{
public:
  GameInstructionConst(SourceDocPos position, const GameValue &value)
      : GameInstruction(std::move(position)), _value(value)
  {
    SetFixedChange(1);
  }
  bool Execute(GameState *state, VMContext &context) const override;
  int32_t GetStackChange(const VMContext &) const override { return 1; }
  // "const " and the value's text.
  RefString GetDebugText() const override;

  GameValue _value; // the constant
};

// Pushes the value of a variable or of a nular operator found by name when it runs.
class GameInstructionVariable : public GameInstruction
{
public:
  GameInstructionVariable(SourceDocPos position, const RefString &name)
      : GameInstruction(std::move(position)), _name(name), _hash(GameVariableHash(name.Text())),
        _local(name.Text()[0] == '_')
  {
    SetFixedChange(1);
  }
  bool Execute(GameState *state, VMContext &context) const override;
  int32_t GetStackChange(const VMContext &) const override { return 1; }
  // "var " and the name.
  RefString GetDebugText() const override;

  RefString _name; // lower case
  uint32_t _hash;  // the name's hash, computed once
  bool _local;     // the name is a local one ("_" first)

  // The value of the local variable, where it is held, when the name is a local one that
  // holds a value that is not nil: then Execute would push a copy of it and record nothing.
  // Null otherwise. locals: the current local variables (null when there are none).
  [[gnu::always_inline]] const GameValue *FindLocalValueIn(GameVarSpace *locals) const
  {
    if (!_local || !locals)
      return nullptr;
    const GameVariable *variable = locals->FindVariable(_name.Text(), _hash, _lookup);
    if (!variable)
      return nullptr;
    // A number held in the value is never nil: asked only of other data.
    if (variable->_value.IsNil())
      return nullptr;
    return &variable->_value;
  }

private:
  // The variable of the name in space, remembered with the namespace and its table's stamp.
  const GameVariable *FindGlobal(GameDataNamespace *space) const;

  // The last lookups along the local spaces and in a namespace. The instruction is run by
  // the thread that owns the script state only. A namespace that has gone is never touched:
  // the remembered one is only compared with the namespace at hand, and one built at the
  // same address has another stamp once it holds variables.
  mutable GameVarLookupCache _lookup;
  mutable const GameDataNamespace *_globalSpace = nullptr;
  mutable uint64_t _globalStamp = 0;
  mutable const GameVariable *_global = nullptr;
};

// Replaces the two top values by the result of a binary operator.
class GameInstructionOperator : public GameInstruction
{
public:
  GameInstructionOperator(SourceDocPos position, const BinaryOperatorGroup &group)
      : GameInstruction(std::move(position)), _operator(group)
  {
    SetFixedChange(-1);
  }
  bool Execute(GameState *state, VMContext &context) const override;
  int32_t GetStackChange(const VMContext &) const override { return -1; }
  // "operator " and the operator's name.
  RefString GetDebugText() const override;

  BinaryOperatorGroup _operator; // the overloads as they were when the code compiled

  // The overload for the operand types: the last choice again when both types are the same
  // single types as then, else a new choice (remembered when both are single types).
  const BinaryOperatorEntry *Choose(const GameType &leftType, const GameType &rightType) const;

private:
  // The last choice, by the type records (static, so never reused for another type). The
  // instruction is run by the thread that owns the script state only.
  mutable const GameTypeType *_chosenLeft = nullptr;
  mutable const GameTypeType *_chosenRight = nullptr;
  mutable const BinaryOperatorEntry *_chosen = nullptr;
};

// Replaces the top value by the result of a unary function.
class GameInstructionFunction : public GameInstruction
{
public:
  GameInstructionFunction(SourceDocPos position, const UnaryOperatorGroup &group)
      : GameInstruction(std::move(position)), _function(group)
  {
    SetFixedChange(0);
  }
  bool Execute(GameState *state, VMContext &context) const override;
  int32_t GetStackChange(const VMContext &) const override { return 0; }
  // "function " and the function's name.
  RefString GetDebugText() const override;

  UnaryOperatorGroup _function; // the overloads as they were when the code compiled

private:
  // The overload for the argument type, the last choice again for the same single type.
  const UnaryOperatorEntry *Choose(const GameType &argType) const;

  mutable const GameTypeType *_chosenArg = nullptr; // the type record of the last choice
  mutable const UnaryOperatorEntry *_chosen = nullptr;
};

// Replaces the top _size values by one array holding them.
class GameInstructionArray : public GameInstruction
{
public:
  GameInstructionArray(SourceDocPos position, int32_t size)
      : GameInstruction(std::move(position)), _size(size)
  {
    SetFixedChange(1 - size);
  }
  bool Execute(GameState *state, VMContext &context) const override;
  int32_t GetStackChange(const VMContext &) const override { return 1 - _size; }
  // "array (%d items)".
  RefString GetDebugText() const override;

  int32_t _size; // element count
};

// Stores the top value, the whole statement's value, in a variable and pops it.
class GameInstructionAssignment : public GameInstruction
{
public:
  GameInstructionAssignment(SourceDocPos position, const RefString &name, bool forceLocal)
      : GameInstruction(std::move(position)), _name(name), _forceLocal(forceLocal),
        _hash(GameVariableHash(name.Text()))
  {
    SetFixedChange(-1);
  }
  bool Execute(GameState *state, VMContext &context) const override;
  int32_t GetStackChange(const VMContext &) const override { return -1; }
  // "%s = ...%s" with the name and " (local)" for a local assignment.
  RefString GetDebugText() const override;

  RefString _name;  // lower case
  bool _forceLocal; // "local" was written: the variable is declared in the current scope
  uint32_t _hash;   // the name's hash, computed once

private:
  mutable GameVarLookupCache _lookup; // the last lookup along the local spaces
};

// Starts a statement: drops the previous statement's value.
class GameInstructionNewExpression : public GameInstruction
{
public:
  explicit GameInstructionNewExpression(SourceDocPos position) : GameInstruction(std::move(position))
  {
    _startsStatement = true;
  }
  bool Execute(GameState *state, VMContext &context) const override;
  // Minus the number of values above the current frame's stack bottom.
  int32_t GetStackChange(const VMContext &context) const override;
  bool IsNewExpression() const override { return true; }
  // "new command".
  RefString GetDebugText() const override;
};
