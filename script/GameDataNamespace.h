// GameDataNamespace, a named table of global script variables that is at the same time a
// script value of type NAMESPACE. Named namespaces register with a script state, which
// finds them again by name; a namespace leaves that list when it is destroyed.
#pragma once

#include "core/RefString.h"
#include "script/GameData.h"
#include "script/GameValue.h"
#include "script/GameVariable.h"

class GameState;

// A namespace of global variables. Names given here must already be lower case.
class GameDataNamespace : public GameData
{
public:
  // An empty namespace named name. With a state and a non-empty name it registers with the
  // state; keepAlive adds one reference at once, so the count never reaches 0 (namespaces
  // that are static or held on the stack).
  GameDataNamespace(GameState *state, const char *name, bool serialize, bool keepAlive = false);
  // Leaves the state's list of namespaces and destroys the variables.
  ~GameDataNamespace() override;
  GameDataNamespace(const GameDataNamespace &) = delete;
  GameDataNamespace &operator=(const GameDataNamespace &) = delete;
  // The creator of the NAMESPACE record: a saved namespace value is found again by its
  // "name" among the namespaces registered with the archive's state; null when none is.
  static GameData *CreateObject(ParamArchive *archive);
  // The "type" header and, when saving, the "name" the namespace is found again by.
  int32_t Serialize(ParamArchive &archive) override;

  const GameType &GetType() const override;
  // A namespace cannot be cloned: copies of a namespace value share the namespace.
  GameData *Clone() const override;
  // "Namespace".
  RefString GetText() const override;
  // Never equal.
  bool IsEqualTo(const GameData *other) const override;
  const char *GetTypeName() const override;

  // The variable's value and true, or the shared nil and false.
  bool VarGet(const char *name, GameValue &value) const;
  // The same for a name hashed beforehand (GameVariableHash).
  bool VarGet(const char *name, uint32_t hash, GameValue &value) const;
  // The variable of the name, or null; the name hashed beforehand.
  const GameVariable *FindVariable(const char *name, uint32_t hash) const
  {
    const GameVariable &variable = _variables.FindHashed(name, hash);
    return GameVariableTable::NotNull(variable) ? &variable : nullptr;
  }
  // Assigns or creates the variable (true when created). Warns when a value that cannot be
  // saved goes into a namespace that is saved; the assignment happens all the same.
  bool VarSet(const char *name, const GameValue &value, bool readOnly);
  // The same for a name hashed beforehand; a created variable shares the name's text.
  bool VarSet(const RefString &name, uint32_t hash, const GameValue &value, bool readOnly);
  // Removes the variable; true when there was one.
  bool VarDelete(const char *name) { return _variables.Remove(name); }
  // Destroys every variable; the table returns to 15 buckets.
  void Clear() { _variables.Clear(true); }

  // The name; empty for a temporary namespace.
  const RefString &GetName() const { return _name; }
  // The variables (for saving and the debugger).
  StampedVariableTable &GetVariables() { return _variables; }
  // The stamp of the last change of the variables' table (StampedVariableTable).
  uint64_t GetVariablesStamp() const { return _variables.Stamp(); }
  // The state the namespace is registered with, or null.
  GameState *GetState() const { return _state; }

private:
  friend class GameState; // clears _state when the state goes first

  // Warns about a value that cannot be saved, then assigns the existing variable of the
  // name; false when there is none.
  bool AssignExisting(const char *name, uint32_t hash, const GameValue &value, bool readOnly);

  StampedVariableTable _variables; // the global variables
  RefString _name;              // empty for temporary namespaces
  bool _serialize;              // the variables are saved with the game
  GameState *_state = nullptr;  // the state whose list holds the namespace
};

// The static namespace "default" that evaluations use when they are given none and the
// state allows it. It is built on first use, is never destroyed and is registered with no
// state until the language core registers it (GameState::AddNamespace).
GameDataNamespace &GetDefaultNamespace();
