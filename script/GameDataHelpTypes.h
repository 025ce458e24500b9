// The data classes of the help types that the control structures pass between their
// operators: if, while, with, switch, for and exception. Their fields are filled and read
// by those operators.
#pragma once

#include "core/RefCount.h"
#include "core/RefString.h"
#include "script/GameDataScalar.h"
#include "script/GameValue.h"

#include <cstdint>

class GameDataNamespace;
class GameVarSpace;

// The condition value of "if"; it behaves as the boolean it holds.
class GameDataIf : public GameDataBool
{
public:
  explicit GameDataIf(bool value = false) : GameDataBool(value) {}
  // The creator of the IF record: false.
  static GameData *CreateObject(ParamArchive *archive);

  const GameType &GetType() const override;
  GameData *Clone() const override;
  const char *GetTypeName() const override;
};

// The condition value of "while": the condition's code object, or none.
class GameDataWhile : public GameData
{
public:
  explicit GameDataWhile(GameData *condition = nullptr) : _condition(condition) {}
  // The creator of the WHILE record: without condition.
  static GameData *CreateObject(ParamArchive *archive);
  // The "type" header and the condition under "code".
  int32_t Serialize(ParamArchive &archive) override;

  const GameType &GetType() const override;
  // The condition's string, "" without condition.
  RefString GetString() const override;
  // A new object sharing the condition.
  GameData *Clone() const override;
  // The condition's text, "" without condition.
  RefString GetText() const override;
  // The same condition object (or both none), else conditions of equal type that compare equal.
  bool IsEqualTo(const GameData *other) const override;
  const char *GetTypeName() const override;

  Ref<GameData> _condition; // the condition's code, or null
};

// The namespace value of "with".
class GameDataWith : public GameData
{
public:
  explicit GameDataWith(GameDataNamespace *space = nullptr);
  ~GameDataWith() override;
  // The creator of the WITH record: without namespace.
  static GameData *CreateObject(ParamArchive *archive);
  // The "type" header and the namespace under "namespace".
  int32_t Serialize(ParamArchive &archive) override;

  const GameType &GetType() const override;
  // "namespace".
  RefString GetString() const override;
  // A new object sharing the namespace.
  GameData *Clone() const override;
  // "namespace".
  RefString GetText() const override;
  // The same namespace (or both none), else namespaces of equal type that compare equal.
  bool IsEqualTo(const GameData *other) const override;
  const char *GetTypeName() const override;

  Ref<GameDataNamespace> _namespace; // the namespace, or null
};

// The value of "switch" while its cases are matched.
class GameDataSwitch : public GameData
{
public:
  GameDataSwitch() = default;
  // The creator of the SWITCH record: state 0 and three empty values.
  static GameData *CreateObject(ParamArchive *archive);

  const GameType &GetType() const override;
  // A new object with the same state and the three values shared.
  GameData *Clone() const override;
  // The text of the switched value ("..." past the walking limits of GameValueWalk).
  RefString GetText() const override;
  // Never equal.
  bool IsEqualTo(const GameData *other) const override;
  const char *GetTypeName() const override;

  int32_t _state = 0;      // 0 no case matched, 1 a case matched and waits for its code, 2 the code is chosen
  GameValue _value;        // the switched value
  GameValue _code;         // the chosen code
  GameValue _defaultCode;  // the default code
};

// The value of "for" while its parts are given.
class GameDataForClass : public GameData
{
public:
  GameDataForClass() = default;
  // The creator of the FOR record: no variable name, from 0 to 0 step 1, three empty values.
  static GameData *CreateObject(ParamArchive *archive);

  const GameType &GetType() const override;
  // A new object with all fields copied (values shared).
  GameData *Clone() const override;
  // "ForType <invisible>".
  RefString GetText() const override;
  // Never equal.
  bool IsEqualTo(const GameData *other) const override;
  const char *GetTypeName() const override;

  RefString _varName;       // the counting variable
  float _from = 0;          // start value
  float _to = 0;            // end value
  float _step = 1;          // step
  GameValue _initCode;      // three-code form: initialisation
  GameValue _stepCode;      // three-code form: step
  GameValue _conditionCode; // three-code form: condition
};

// The value of "try" until its "catch" runs.
class GameDataException : public GameData
{
public:
  GameDataException() = default;
  // The creator of the EXCEPTION record: no scope, flag clear, two empty values.
  static GameData *CreateObject(ParamArchive *archive);

  const GameType &GetType() const override;
  // A new object with the same scope, flag and code; the thrown value is not copied.
  GameData *Clone() const override;
  // "ExceptionType <invisible>".
  RefString GetText() const override;
  // Never equal.
  bool IsEqualTo(const GameData *other) const override;
  const char *GetTypeName() const override;

  GameVarSpace *_scope = nullptr; // the local variables of the try; not owned
  GameValue _value;               // the thrown value
  bool _flag = false;             // an exception was thrown
  GameValue _code;                // the code of the try
};
