// The frames of the control structures: waitUntil, exitWith, try, switch, both for loops,
// forEach, count and while. Each runs its parts as child frames over code values, looks at
// the values they leave, and ends with one result where the operator that pushed it left
// its placeholder. The loops stop after the state's iteration limit where the code cannot
// wait and pause after every limit's worth of iterations where it can.
#pragma once

#include "script/vm/CallStackItem.h"

#include <cstdint>

// waitUntil: runs the condition until it gives true, waiting between tries.
class CallStackItemWaitUntil : public CallStackItem
{
public:
  CallStackItemWaitUntil(CallStackItem *parent, GameVarSpace *parentVariables, int32_t stackBottom,
                         bool serialize, GameDataCode *condition = nullptr);
  static CallStackItem *CreateObject(CallStackItem *parent, GameVarSpace *parentVariables, GameState *state,
                                     bool serialize);

  const GameInstruction *Step(int32_t &status, GameState *state) override;
  const char *GetTypeName() const override;
  int32_t Serialize(ParamArchive &archive) override;
  const char *CheckLoaded(const VMContext &vm) const override;

  Ref<GameDataCode> _condition; // the condition
  int32_t _phase = 0;           // 0 condition to start, 1 condition running
};

// exitWith: runs its code, then leaves the enclosing code block with the code's value.
class CallStackItemExitWith : public CallStackItem
{
public:
  CallStackItemExitWith(CallStackItem *parent, GameVarSpace *parentVariables, int32_t stackBottom,
                        bool serialize, GameDataCode *code = nullptr);
  static CallStackItem *CreateObject(CallStackItem *parent, GameVarSpace *parentVariables, GameState *state,
                                     bool serialize);

  const GameInstruction *Step(int32_t &status, GameState *state) override;
  const char *GetTypeName() const override;
  int32_t Serialize(ParamArchive &archive) override;
  const char *CheckLoaded(const VMContext &vm) const override;

  Ref<GameDataCode> _code; // the code
  int32_t _phase = 0;      // 0 code to start, 1 code running
};

// try ... catch: runs the try code; an exception from it runs the handler with _exception.
class CallStackItemTry : public CallStackItem
{
public:
  CallStackItemTry(CallStackItem *parent, GameVarSpace *parentVariables, int32_t stackBottom, bool serialize,
                   GameDataCode *tryCode = nullptr, GameDataCode *catchCode = nullptr);
  static CallStackItem *CreateObject(CallStackItem *parent, GameVarSpace *parentVariables, GameState *state,
                                     bool serialize);

  const GameInstruction *Step(int32_t &status, GameState *state) override;
  // Takes an exception from the try code (not from the handler) and starts the handler.
  bool OnException(GameState *state) override;
  const char *GetTypeName() const override;
  int32_t Serialize(ParamArchive &archive) override;
  const char *CheckLoaded(const VMContext &vm) const override;

  Ref<GameDataCode> _tryCode;   // the guarded code
  Ref<GameDataCode> _catchCode; // the handler
  int32_t _phase = 0;           // 0 to start, 1 try code running, 2 handler running
};

// switch ... do: runs the body, whose case selectors choose a code, then runs that code.
class CallStackItemSwitch : public CallStackItem
{
public:
  CallStackItemSwitch(CallStackItem *parent, GameVarSpace *parentVariables, int32_t stackBottom,
                      bool serialize, const GameValue &switchValue = GameValue(),
                      GameDataCode *code = nullptr);
  static CallStackItem *CreateObject(CallStackItem *parent, GameVarSpace *parentVariables, GameState *state,
                                     bool serialize);

  const GameInstruction *Step(int32_t &status, GameState *state) override;
  const char *GetTypeName() const override;
  int32_t Serialize(ParamArchive &archive) override;
  const char *CheckLoaded(const VMContext &vm) const override;

  GameValue _switch;       // the switch value the cases match against
  Ref<GameDataCode> _code; // the body
  int32_t _phase = 0;      // 0 to start, 1 body running, 2 chosen code running
};

// for [init, condition, update] do body. The init code runs in the loop frame itself, so
// its variables belong to the loop.
class CallStackItemForC : public CallStackItem
{
public:
  CallStackItemForC(CallStackItem *parent, GameVarSpace *parentVariables, int32_t stackBottom, bool serialize,
                    GameDataCode *init = nullptr, GameDataCode *condition = nullptr,
                    GameDataCode *update = nullptr, GameDataCode *code = nullptr);
  static CallStackItem *CreateObject(CallStackItem *parent, GameVarSpace *parentVariables, GameState *state,
                                     bool serialize);

  const GameInstruction *Step(int32_t &status, GameState *state) override;
  // Takes every break without a scope name and ends the loop.
  bool OnBreak(GameState *state) override;
  const char *GetTypeName() const override;
  int32_t Serialize(ParamArchive &archive) override;
  const char *CheckLoaded(const VMContext &vm) const override;

  Ref<GameDataCode> _init;      // runs once, in this frame
  Ref<GameDataCode> _condition; // checked before each iteration
  Ref<GameDataCode> _update;    // runs after each iteration
  Ref<GameDataCode> _code;      // the body
  int32_t _phase = 0;           // 0 init, 3 next condition, 1 condition running, 2 body running, 4 broken
  int32_t _ip = 0;              // next instruction of init
  int32_t _iter = 0;            // finished iterations, for the state's iteration limit
};

// for "name" from a to b step s do body.
class CallStackItemForBASIC : public CallStackItem
{
public:
  CallStackItemForBASIC(CallStackItem *parent, GameVarSpace *parentVariables, int32_t stackBottom,
                        bool serialize, const RefString &varName = RefString(), float from = 0, float to = 0,
                        float step = 0, GameDataCode *code = nullptr);
  static CallStackItem *CreateObject(CallStackItem *parent, GameVarSpace *parentVariables, GameState *state,
                                     bool serialize);

  const GameInstruction *Step(int32_t &status, GameState *state) override;
  // The next iteration's child built again in place when the loop goes on.
  bool ContinueChild(GameState *state) override;
  // Takes every break without a scope name and ends the loop.
  bool OnBreak(GameState *state) override;
  const char *GetTypeName() const override;
  int32_t Serialize(ParamArchive &archive) override;
  const char *CheckLoaded(const VMContext &vm) const override;

  RefString _varName;      // the loop variable, declared in this frame
  float _varValue;         // the current value
  float _to;               // the limit: the end value plus half the step
  float _step;             // the step
  Ref<GameDataCode> _code; // the body
  bool _passed = false;    // the first iteration has started
  bool _breaked = false;   // a break ended the loop
  int32_t _iter = 0;       // finished iterations, for the state's iteration limit
  GameVariableName _varKey; // _varName lower-cased and hashed at the first step; not saved
  GameVarLookupCache _varLookup; // the last lookup of the loop variable; not saved
  // The state's iteration limit (0 for none), read once by the frame; -1 until then; not saved.
  int32_t _limit = -1;

private:
  // _limit, read from the state the first time.
  int32_t Limit(GameState *state);
};

// body forEach array: runs the body with _x as each element; the array's size is read at
// every step, so elements the body adds are visited too.
class CallStackItemArrayForEach : public CallStackItem
{
public:
  CallStackItemArrayForEach(CallStackItem *parent, GameVarSpace *parentVariables, int32_t stackBottom,
                            bool serialize, GameDataCode *code = nullptr, GameData *array = nullptr);
  static CallStackItem *CreateObject(CallStackItem *parent, GameVarSpace *parentVariables, GameState *state,
                                     bool serialize);

  const GameInstruction *Step(int32_t &status, GameState *state) override;
  // The next iteration's child built again in place when the loop goes on.
  bool ContinueChild(GameState *state) override;
  // Takes every break without a scope name and ends the loop.
  bool OnBreak(GameState *state) override;
  const char *GetTypeName() const override;
  int32_t Serialize(ParamArchive &archive) override;
  const char *CheckLoaded(const VMContext &vm) const override;

  Ref<GameDataCode> _code; // the body
  Ref<GameData> _array;    // the array data itself, shared with the script
  int32_t _i = 0;          // next index
  bool _breaked = false;   // a break ended the loop
  int32_t _limitFrom = -1; // the array's size at the first step; iterations past it count against the limit
};

// condition count array: counts the elements for which the condition gives true.
class CallStackItemArrayCount : public CallStackItem
{
public:
  CallStackItemArrayCount(CallStackItem *parent, GameVarSpace *parentVariables, int32_t stackBottom,
                          bool serialize, GameDataCode *code = nullptr, GameData *array = nullptr);
  static CallStackItem *CreateObject(CallStackItem *parent, GameVarSpace *parentVariables, GameState *state,
                                     bool serialize);

  const GameInstruction *Step(int32_t &status, GameState *state) override;
  // The next iteration's child built again in place when the loop goes on.
  bool ContinueChild(GameState *state) override;
  // Takes every break without a scope name and ends the loop.
  bool OnBreak(GameState *state) override;
  const char *GetTypeName() const override;
  int32_t Serialize(ParamArchive &archive) override;
  const char *CheckLoaded(const VMContext &vm) const override;

  Ref<GameDataCode> _code; // the condition
  Ref<GameData> _array;    // the array data itself, shared with the script
  int32_t _i = 0;          // next index
  int32_t _result = 0;     // conditions that gave true
  bool _breaked = false;   // a break ended the loop
  int32_t _limitFrom = -1; // the array's size at the first step; iterations past it count against the limit
};

// while condition do body, with an iteration limit: past it the loop ends where the
// context cannot wait, and waits after every _maxIters iterations where it can.
class CallStackItemRepeat : public CallStackItem
{
public:
  CallStackItemRepeat(CallStackItem *parent, GameVarSpace *parentVariables, int32_t stackBottom,
                      bool serialize, GameDataCode *condition = nullptr, GameDataCode *statement = nullptr,
                      int32_t maxIters = 0);
  static CallStackItem *CreateObject(CallStackItem *parent, GameVarSpace *parentVariables, GameState *state,
                                     bool serialize);

  const GameInstruction *Step(int32_t &status, GameState *state) override;
  // The next iteration's child built again in place when the loop goes on.
  bool ContinueChild(GameState *state) override;
  // Takes every break without a scope name and ends the loop.
  bool OnBreak(GameState *state) override;
  const char *GetTypeName() const override;
  int32_t Serialize(ParamArchive &archive) override;
  const char *CheckLoaded(const VMContext &vm) const override;

  Ref<GameDataCode> _condition; // checked before each iteration
  Ref<GameDataCode> _statement; // the body
  int32_t _phase = 0;           // 0 condition to start, 1 condition running, 2 body running, 3 broken
  int32_t _iter = 0;            // finished iterations
  int32_t _maxIters = 0;        // iteration limit; 0 for none
};

// The twelve frame kinds by which a saved call stack is rebuilt, in registration order.
extern const CallStackKind GCoreCallStackKinds[];
extern const int32_t GCoreCallStackKindCount;
