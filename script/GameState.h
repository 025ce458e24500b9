// GameState, the interpreter object of the scripting language: the registered types,
// functions, operators and nular operators with their overloads, the stack of evaluation
// contexts that keeps the first error and writes the error report, the routing of variable
// access to local spaces and namespaces, the compiler, the entry points that evaluate,
// execute and check script text and compiled code, and the runs of the virtual machine.
#pragma once

#include "core/AutoArray.h"
#include "core/CheckedFormat.h"
#include "core/MapStringToClass.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "script/GameDataNamespace.h"
#include "script/GameEvaluator.h"
#include "script/GameOperators.h"
#include "script/GameType.h"
#include "script/GameValue.h"

#include <cstdint>

struct GameVarLookupCache;
class CallStackItem;
class GameInstruction;
class GameVarSpace;
class ParamArchive;
class SourceDoc;
class VMContext;

// How the entry points treat variables.
struct EvaluationFlags
{
  bool _localOnly;      // every assignment declares a local variable instead of writing a global one
  bool _undefinedIsNil; // reading a variable that holds nothing gives nil without the error VAR
};

// Most callers and the check operations: globals are written, undefined names read as nil.
inline constexpr EvaluationFlags DefaultEvaluationFlags = {false, true};
// Line-based scripts, state machines and simple expressions: undefined names are errors.
inline constexpr EvaluationFlags StrictEvaluationFlags = {false, false};

// The vocabulary GameState::Init registers, each table in its order: type records, unary
// functions, binary operators, nular operators and call-stack kinds. The tables are static
// and outlive every state built from them.
struct GameStateTables
{
  const GameTypeType *const *_types = nullptr;
  int32_t _typeCount = 0;
  const UnaryOperatorEntry *_functions = nullptr;
  int32_t _functionCount = 0;
  const BinaryOperatorEntry *_operators = nullptr;
  int32_t _operatorCount = 0;
  const NularOperatorEntry *_nulars = nullptr;
  int32_t _nularCount = 0;
  const CallStackKind *_callStackKinds = nullptr;
  int32_t _callStackKindCount = 0;
};

// The core language that a state built without tables registers. Until the language core
// installs its tables (SetCoreLanguageTables), these hold the 14 core type records only.
const GameStateTables &GetCoreLanguageTables();
// Installs the core language tables (null restores the core types only); returns the tables
// installed before.
const GameStateTables *SetCoreLanguageTables(const GameStateTables *tables);

// The interpreter state. One global instance serves the program; other components build
// private ones the same way. Used on one thread; nothing is locked.
class GameState
{
public:
  // Error texts are formatted into at most this many characters.
  static constexpr int32_t ErrorTextLength = 1022;
  // Evaluation contexts whose references live inside the state.
  static constexpr int32_t LocalContexts = 64;
  // Popped evaluation contexts kept for reuse.
  static constexpr int32_t MaxSpareContexts = 16;

  // A state with the core language tables (GetCoreLanguageTables), the default namespace
  // allowed, and the root context pushed.
  GameState();
  // The same with the given tables.
  explicit GameState(const GameStateTables &tables);
  // Releases everything the state holds; registered namespaces are told that it is gone.
  virtual ~GameState();
  GameState(const GameState &) = delete;
  GameState &operator=(const GameState &) = delete;

  // --- Registration

  // Empties every registry and registers the state's tables.
  void Init();
  // Appends a static type record (duplicates are kept).
  void NewType(const GameTypeType *record);
  // Adds a unary function as one more overload of its lower-case name; the first entry of a
  // name gives the group its name.
  void NewFunction(const UnaryOperatorEntry &entry);
  // Adds a binary operator the same way; the first entry of a name gives the group its priority.
  void NewOperator(const BinaryOperatorEntry &entry);
  // Adds a nular operator unless its lower-case name is registered (the first one stays).
  void NewNularOp(const NularOperatorEntry &entry);
  // Register arrays of entries in array order.
  void NewFunctions(const UnaryOperatorEntry *entries, int32_t count);
  void NewOperators(const BinaryOperatorEntry *entries, int32_t count);
  void NewNularOps(const NularOperatorEntry *entries, int32_t count);
  // Appends a kind of call-stack frame.
  void NewCallStackKind(const CallStackKind &kind);
  // Shrinks the storage of every registry to its content.
  void Compact();

  // --- Lookup (keys are lower case)

  // The group of a unary function, or null.
  const UnaryOperatorGroup *FindFunction(const char *key) const;
  // The group of a binary operator, or null.
  const BinaryOperatorGroup *FindOperator(const char *key) const;
  // The entry of a nular operator, or null.
  const NularOperatorEntry *FindNularOp(const char *key) const;
  // The first registered type record whose name equals name ignoring case, or null.
  const GameTypeType *FindType(const char *name) const;
  // The registered type records in registration order.
  const AutoArray<const GameTypeType *> &GetTypes() const { return _types; }
  // The registered call-stack kinds in registration order.
  const AutoArray<CallStackKind> &GetCallStackKinds() const { return _callStackKinds; }
  // Appends the name of every function group (as first registered), nular operator, or
  // operator group that accept(name) accepts.
  template <class Predicate> void CollectFunctionNames(AutoArray<RefString> &list, Predicate &&accept);
  template <class Predicate> void CollectNularOpNames(AutoArray<RefString> &list, Predicate &&accept);
  template <class Predicate> void CollectOperatorNames(AutoArray<RefString> &list, Predicate &&accept);
  // Calls func with every function group, operator group or nular entry, in the order of
  // the state's tables (bucket by bucket, registration order within a bucket).
  template <class Func> void ForEachFunctionGroup(Func &&func) { _functions.ForEach(func); }
  template <class Func> void ForEachOperatorGroup(Func &&func) { _operators.ForEach(func); }
  template <class Func> void ForEachNularOp(Func &&func) { _nulars.ForEach(func); }

  // --- Calls

  // Calls the first overload of group whose argument type accepts the argument's type; a nil
  // argument gives a nil of that overload's result type without a call. False, with the
  // function's type error (at position when given), when no overload accepts.
  bool CallFunction(const UnaryOperatorGroup &group, const GameValue &argument, GameValue &result,
                    const SourceDocPos *position = nullptr);
  // The same for a binary operator: both operand types must be accepted, and a nil operand
  // on either side gives a nil of the result type without a call.
  bool CallOperator(const BinaryOperatorGroup &group, const GameValue &left, const GameValue &right,
                    GameValue &result, const SourceDocPos *position = nullptr);
  // Calls a nular operator.
  GameValue CallNular(const NularOperatorEntry &entry);

  // --- Types

  // A new data object of a single registered type (a nil for the any-type), or null after
  // the log line "Missing create function" or "Unknown data type".
  virtual GameData *CreateGameData(const GameType &type, ParamArchive *archive) const;
  // A value holding CreateGameData(type, null), or the empty value.
  virtual GameValue CreateValue(const GameType &type) const;
  // The display form of a type: the localized display names of the registered records it
  // holds, joined by ",".
  virtual RefString GetTypeName(const GameType &type) const;
  // The iteration limit that while loops hand to their frames: 10000.
  virtual int32_t GetLimit() const;
  // Receives the text of the echo command; the state does nothing with it.
  virtual void OnEvaluated(const char *text);
  // The identifier form of a type: "ANY", "NOTHING", or the record names joined by ",".
  RefString GetTypeIdentifiers(const GameType &type) const;

  // --- Evaluation contexts and errors

  // Pushes a new context over a local variable space (null for none) and makes it current.
  void BeginContext(GameVarSpace *localVariables)
  {
    // A frame opens a context at every step of a loop: a context popped before, reset and
    // held by nobody else, waits just above the top and is taken as it is.
    if (_contextCount < _contexts.Size() && _contexts[_contextCount])
    {
      _currentContext = _contexts[_contextCount++].GetRef();
      _currentContext->_localVariables = localVariables;
      return;
    }
    BeginNewContext(localVariables);
  }
  // Pops the current context. The root context stays: popping it is the fatal error
  // "GameState context stack underflow".
  void EndContext()
  {
    // The usual case: a context without error that nobody else holds stays in its place,
    // above the new top, for the next push.
    GameEvaluator *top = _currentContext;
    if (_contextCount > 1 && top->RefCounter() == 1 && top->IsClean() &&
        _contexts.Size() - _contextCount < MaxSpareContexts)
    {
      top->_localVariables = nullptr;
      _contextCount--;
      _currentContext = _contexts[_contextCount - 1].GetRef();
      return;
    }
    EndContextAgain();
  }
  // The current context (never null).
  GameEvaluator *GetCurrentContext() const { return _currentContext; }
  // Number of contexts on the stack, the root included.
  int32_t GetContextCount() const { return _contextCount; }
  // The current context's local variable space, or null.
  GameVarSpace *GetLocalVariables() const { return _currentContext->_localVariables; }

  // Records an error in the current context, at the running script's last position.
  // Arguments are numbers or texts; only those the code declares are used.
  template <class... Args> void SetError(EvalError code, const Args &...args);
  // Records an error at position.
  template <class... Args> void SetErrorAt(const SourceDocPos &position, EvalError code, const Args &...args);
  // Records an error: codes 0 and 32 clear the text and always stand; any other code is
  // ignored while an error stands, else its localized text is filled with the arguments
  // that the code declares (checked, never a printf format). The position is position when
  // given, else the running script's last position, else unchanged.
  void SetErrorWith(const SourceDocPos *position, EvalError code, const CheckedFormatArg *args, int32_t count);
  // Records TYPE with the display names of found and expected; with a name, the text then
  // begins with the name and ": " (also when an earlier error stands).
  void TypeError(const GameType &expected, const GameType &found, const char *name = nullptr);
  void TypeErrorAt(const SourceDocPos &position, const GameType &expected, const GameType &found,
                   const char *name = nullptr);
  // No overload of the function key accepts argType: GEN when the overloads together accept
  // it, else the type error against the union of their argument types.
  void FunctionTypeError(const char *key, const GameType &argType);
  void FunctionTypeErrorAt(const SourceDocPos &position, const char *key, const GameType &argType);
  // No overload of the operator key accepts the operands: the type error of the first side
  // that the overloads together do not accept, else GEN.
  void OperatorTypeError(const char *key, const GameType &leftType, const GameType &rightType);
  void OperatorTypeErrorAt(const SourceDocPos &position, const char *key, const GameType &leftType,
                           const GameType &rightType);
  // The current context's error code.
  int32_t GetError() const { return _currentContext->_error; }
  // The current context's error text.
  RefString GetErrorText() const { return _currentContext->_errorText; }
  // Writes the report of the current context's error (nothing for 0 and 32): the lines
  // "Error in expression <%s>", "  Error position: <%s>" and "  Error %s", then "File %s,
  // line %d" when the position names a file; with showErrors also on screen.
  void ReportEvaluationError() const
  {
    if (_currentContext->_error != EvalOK && _currentContext->_error != EvalHandled)
      WriteEvaluationError();
  }

  // --- Variables and namespaces

  // The value of a variable: the local spaces first (for every name), then, unless
  // localOnly, the given namespace, else the default one when allowed. A miss gives the
  // shared nil; a local name without local space, or no namespace where one is needed,
  // also records NAMESPACE.
  GameValue VarGet(const char *name, GameDataNamespace *space = nullptr, bool localOnly = false);
  // Assigns a variable: a local name (leading "_" or forceLocal) along the local spaces,
  // another in the given namespace, else the default one when allowed; NAMESPACE when
  // there is nowhere to put it.
  void VarSet(const char *name, const GameValue &value, bool readOnly = false, bool forceLocal = false,
              GameDataNamespace *space = nullptr);
  // Declares and assigns a local in the innermost space, hiding outer ones; BAD_VAR for a
  // name that is not local, NAMESPACE without local space.
  void VarSetLocal(const char *name, const GameValue &value, bool readOnly = false, bool forceLocal = false);
  // VarGet, VarSet (not read-only, not forced local) and VarSetLocal (not read-only) for the
  // lower-case names of compiled code, hashed when the code was compiled (GameVariableHash);
  // the lookup along the local spaces is remembered in the instruction's cache.
  GameValue VarGetCompiled(const RefString &name, uint32_t hash, GameDataNamespace *space,
                           GameVarLookupCache &cache);
  // (a local takes value by moving it)
  void VarSetCompiled(const RefString &name, uint32_t hash, GameValue &value, GameDataNamespace *space,
                      GameVarLookupCache &cache);
  void VarSetLocalCompiled(const RefString &name, uint32_t hash, const GameValue &value,
                           GameVarLookupCache &cache);
  // Declares name in the innermost local space; NAMESPACE without one.
  void VarLocal(const char *name);
  // Removes a variable: a local name from the innermost space only, another from the given
  // namespace, else the default one when allowed. True when one was removed; NAMESPACE
  // when there is nowhere to look.
  bool VarDelete(const char *name, GameDataNamespace *space = nullptr);
  // Clears the default namespace when the state uses it.
  void ClearDefaultNamespace();
  // The first registered namespace whose name equals name ignoring case, or null.
  GameDataNamespace *FindNamespace(const char *name) const;
  // Registers a namespace (duplicates are kept); the namespace's destructor removes it.
  void AddNamespace(GameDataNamespace *space);
  // Removes a namespace from the list.
  void RemoveNamespace(GameDataNamespace *space);

  // --- Compilation

  // Operands nested in one another (parentheses, brackets, braces, unary functions) that a
  // compilation accepts; deeper nesting is the compile error STACK OVERFLOW.
  static constexpr int32_t MaxCompileDepth = 256;

  // Compiles the statements from position on into code (emptied first), in space (else
  // the default namespace when allowed; else the line "Global namespace not passed
  // during: %s" and no namespace). In block mode the statements end at a "}", which is
  // consumed; otherwise at the end of the text. position is left where compilation stopped;
  // the first error goes to the current context and, unless it only checks, is reported.
  void Compile(const SourceDoc &doc, SourceDocPos &position, RefArray<GameInstruction> &code, bool block,
               GameDataNamespace *space);
  // The same for one expression: no separators, no statement start; the text after the
  // expression is not examined.
  void CompileExpression(const SourceDoc &doc, SourceDocPos &position, RefArray<GameInstruction> &code,
                         GameDataNamespace *space);
  // Whether name is a letter or "_" followed by letters, digits and "_", and (lower-cased,
  // as the compiler reads it) names no function, operator or nular operator.
  bool IsValidVariableName(const char *name) const;
  // The offset of the current context's error position when that position lies in exactly
  // text, else 0.
  int32_t GetErrorOffset(const char *text) const;

  // --- Evaluation entry points. Each runs the code to its end on a context of its own in
  // the current evaluation context, which receives every error; nil means no value or a
  // failure (GetError tells them apart).

  // The value of a statement sequence (the last statement's value).
  GameValue Evaluate(const char *text, const EvaluationFlags &flags, GameDataNamespace *space);
  // The value of one expression.
  GameValue EvaluateMultiple(const char *text, const EvaluationFlags &flags, GameDataNamespace *space);
  // Runs a statement sequence for its effect.
  void Execute(const char *text, const EvaluationFlags &flags, GameDataNamespace *space);
  // The boolean value of a statement sequence; false (with a type error) for other values.
  bool EvaluateBool(const char *text, const EvaluationFlags &flags, GameDataNamespace *space);
  // Check-only forms of Execute, EvaluateBool and EvaluateMultiple: the text compiles and
  // its types are walked without running any operation; true when no error was recorded.
  bool CheckExecute(const char *text, GameDataNamespace *space);
  bool CheckEvaluateBool(const char *text, GameDataNamespace *space);
  bool CheckEvaluate(const char *text, GameDataNamespace *space);
  // The value of code compiled before from text (in the file filename); empty text and no
  // code give true without running anything.
  GameValue EvaluateCompiled(const char *text, const RefArray<GameInstruction> &code, const EvaluationFlags &flags,
                             GameDataNamespace *space, const char *filename);
  // Execute and EvaluateBool over compiled code; neither reports a wrong result type
  // outside check-only mode.
  void ExecuteCompiled(const char *text, const RefArray<GameInstruction> &code, const EvaluationFlags &flags,
                       GameDataNamespace *space, const char *filename);
  bool EvaluateCompiledBool(const char *text, const RefArray<GameInstruction> &code, const EvaluationFlags &flags,
                            GameDataNamespace *space, const char *filename);

  // --- Frames and runs

  // Runs of the virtual machine nested in one another (code that evaluates code) that are
  // allowed; one more ends every run with the error STACK OVERFLOW.
  static constexpr int32_t MaxRunDepth = 64;

  // A new empty frame of the registered kind (exact name) below the frame at parentIndex of
  // the running context (none for a negative index); null after the report "Unknown call
  // stack item type: %s".
  Ref<CallStackItem> CreateCallStackItem(const char *kind, int32_t parentIndex, bool serialize);
  // Counts a run starting; false when it would be nested deeper than MaxRunDepth, or while
  // a depth limit is ending the runs: the run must then end at once.
  bool EnterRun();
  // Counts a run ending; when the outermost one ends, the abort is over.
  void LeaveRun();
  // A depth limit ended the innermost run: every enclosing run ends at its next turn.
  void AbortRuns() { _runAborted = true; }
  // Whether a depth limit is ending the runs.
  bool IsRunAborted() const { return _runAborted; }
  // Number of runs active now.
  int32_t GetRunDepth() const { return _runDepth; }
  // Whether a global variable cannot be assigned: check-only treats "this" and "player" as
  // read-only; otherwise the variable's read-only flag (false when absent).
  bool IsReadOnlyVariable(const char *name, GameDataNamespace *space);
  bool CanAssignVariable(const char *name, GameDataNamespace *space) { return !IsReadOnlyVariable(name, space); }

  // --- Settings

  // Whether evaluations given no namespace use the default namespace.
  bool GetUseDefaultNamespace() const { return _useDefaultNamespace; }
  void SetUseDefaultNamespace(bool use) { _useDefaultNamespace = use; }
  // Whether evaluation errors are also shown on screen.
  bool GetShowErrors() const { return _showErrors; }
  void SetShowErrors(bool show) { _showErrors = show; }
  // The namespace in which running code reads and writes global names, or null.
  GameDataNamespace *GetGlobalNamespace() const { return _globalNamespace.GetRef(); }
  void SetGlobalNamespace(GameDataNamespace *space) { _globalNamespace = space; }
  // The virtual-machine context running now, or null; errors take their position from it.
  VMContext *GetCurrentVM() const { return _currentVM; }
  void SetCurrentVM(VMContext *vm) { _currentVM = vm; }
  // The text of the running context's document (what a context being saved or loaded was
  // compiled from); without a running context the line "Missing evaluation context" and "".
  RefString GetSerializedDocumentText() const;

private:
  using FunctionMap = MapStringToClass<UnaryOperatorGroup>;
  using OperatorMap = MapStringToClass<BinaryOperatorGroup>;
  using NularMap = MapStringToClass<NularOperatorEntry>;
  using ContextStack = RefArray<GameEvaluator, MemAllocLocal<Ref<GameEvaluator>, LocalContexts>>;

  // The namespace for global names: space, else the default one when allowed, else null.
  GameDataNamespace *ChooseNamespace(GameDataNamespace *space) const;
  // The compiler's parts: an assignment statement, an expression (operands joined by binary
  // operators by priority), one operand. False after an error.
  bool CompileAssignment(const SourceDoc &doc, SourceDocPos &position, RefArray<GameInstruction> &code);
  bool CompileOperators(const SourceDoc &doc, SourceDocPos &position, RefArray<GameInstruction> &code);
  bool CompileOperand(const SourceDoc &doc, SourceDocPos &position, RefArray<GameInstruction> &code);
  // BeginContext when no popped context waits above the top: a new one.
  void BeginNewContext(GameVarSpace *localVariables);
  // EndContext past its usual case.
  void EndContextAgain();
  // ReportEvaluationError of an error that is reported.
  void WriteEvaluationError() const;
  // Evaluate or EvaluateMultiple.
  GameValue EvaluateText(const char *text, const EvaluationFlags &flags, GameDataNamespace *space, bool multiple);
  // Runs the first frame of an entry point on vm in space and takes the value it leaves.
  GameValue RunEvaluation(VMContext &vm, GameDataNamespace *space);

  const GameStateTables *_tables;                // what Init registers
  AutoArray<const GameTypeType *> _types;        // registered type records, in registration order
  FunctionMap _functions;                        // unary functions by lower-case name
  OperatorMap _operators;                        // binary operators by lower-case name
  NularMap _nulars;                              // nular operators by lower-case name
  // The evaluation contexts, the root at the bottom, up to _contextCount; above them, at
  // most MaxSpareContexts popped contexts that nobody else holds, reset for reuse (a place
  // whose context went with another holder is empty).
  ContextStack _contexts;
  int32_t _contextCount = 0;                     // the contexts on the stack
  GameEvaluator *_currentContext = nullptr;      // the top of _contexts
  Ref<GameDataNamespace> _globalNamespace;       // the namespace of running code; null between evaluations
  AutoArray<GameDataNamespace *> _namespaces;    // registered named namespaces; not owned
  bool _useDefaultNamespace = true;              // evaluations without namespace use "default"
  bool _showErrors = false;                      // errors are also shown on screen
  VMContext *_currentVM = nullptr;               // the running virtual-machine context; not owned
  AutoArray<CallStackKind> _callStackKinds;      // the frame kinds a saved call stack is rebuilt from
  int32_t _compileDepth = 0;                     // operands being compiled inside one another
  int32_t _runDepth = 0;                         // runs of the virtual machine active now
  bool _runAborted = false;                      // a depth limit is ending the active runs
};

// The program's global script state; null until the language core builds it.
extern GameState *GGameState;

template <class... Args> void GameState::SetError(EvalError code, const Args &...args)
{
  const CheckedFormatArg list[] = {CheckedFormatArg(args)..., CheckedFormatArg()};
  SetErrorWith(nullptr, code, list, int32_t(sizeof...(Args)));
}

template <class... Args> void GameState::SetErrorAt(const SourceDocPos &position, EvalError code, const Args &...args)
{
  const CheckedFormatArg list[] = {CheckedFormatArg(args)..., CheckedFormatArg()};
  SetErrorWith(&position, code, list, int32_t(sizeof...(Args)));
}

template <class Predicate> void GameState::CollectFunctionNames(AutoArray<RefString> &list, Predicate &&accept)
{
  _functions.ForEach(
      [&](UnaryOperatorGroup &group)
      {
        if (accept(group._name.Text()))
          list.Add(group._name);
      });
}

template <class Predicate> void GameState::CollectNularOpNames(AutoArray<RefString> &list, Predicate &&accept)
{
  _nulars.ForEach(
      [&](NularOperatorEntry &entry)
      {
        if (accept(entry._name.Text()))
          list.Add(entry._name);
      });
}

template <class Predicate> void GameState::CollectOperatorNames(AutoArray<RefString> &list, Predicate &&accept)
{
  _operators.ForEach(
      [&](BinaryOperatorGroup &group)
      {
        if (accept(group._name.Text()))
          list.Add(group._name);
      });
}
