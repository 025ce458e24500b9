// GameVarSpace, a local variable scope. Every evaluation context and call-stack frame has
// one, chained to the space of the code that called it, so code sees its callers' locals.
#pragma once

#include "script/GameValue.h"
#include "script/GameVariable.h"

class ParamArchive;

// The variables of one scope with a link to the enclosing scope. The owner of a space
// keeps it alive as long as the spaces whose parent it is. Names given here must already
// be lower case.
class GameVarSpace
{
public:
  // An empty scope below parent (null for none).
  GameVarSpace(GameVarSpace *parent, bool serialize) : _parent(parent), _serialize(serialize) {}
  // An empty scope without parent.
  explicit GameVarSpace(bool serialize) : _serialize(serialize) {}
  GameVarSpace(const GameVarSpace &) = delete;
  GameVarSpace &operator=(const GameVarSpace &) = delete;

  // Looks name up in this space and then the enclosing ones: true with the variable's value,
  // or false with the shared nil.
  bool VarGet(const char *name, GameValue &value) const;
  // Assigns the innermost existing variable of the name along the chain (false), or creates
  // it in this space (true). Warns when a value that cannot be saved goes into a space that
  // is saved; the assignment happens all the same.
  bool VarSet(const char *name, const GameValue &value, bool readOnly);
  // Declares name in this space with the shared nil unless this space has it, so that it
  // hides a variable of the same name further out.
  void VarLocal(const char *name);
  // Removes name from this space's own table; true when there was one.
  // Saves or loads the table as the variable map "Variables".
  int32_t Serialize(ParamArchive &archive);
  bool VarDelete(const char *name) { return _variables.Remove(name); }

  GameVariableTable _variables;      // the variables of this scope
  GameVarSpace *_parent = nullptr;   // the enclosing scope; not owned
  bool _serialize;                   // values stored here are expected to be saveable
};
