// The number and boolean data classes of script values.
#pragma once

#include "script/GameData.h"
#include "script/ScriptBlockPool.h"

#include <typeinfo>

// A 32-bit float number.
class GameDataScalar : public GameData
{
public:
  explicit GameDataScalar(float value = 0) : _value(value) {}
  // Recycled storage: the virtual machine makes and drops these at every step.
  static void *operator new(size_t size) { return ScriptBlockPool::Allocate(size); }
  static void operator delete(void *mem) { ScriptBlockPool::Free(mem); }
  // The creator of the SCALAR record: the number 0.
  static GameData *CreateObject(ParamArchive *archive);
  // Writes or reads the class's entries after the "type" header; 0 or a result code.
  int32_t Serialize(ParamArchive &archive) override;

  const GameType &GetType() const override;
  float GetScalar() const override { return _value; }
  // The number, read without a virtual call.
  float Value() const { return _value; }
  GameData *Clone() const override;
  // "%g" of the number, at most 1022 characters.
  RefString GetText() const override;
  // The text GetText gives for number.
  static RefString NumberText(float number);
  // Equal as floats (a NaN equals nothing).
  bool IsEqualTo(const GameData *other) const override;
  const char *GetTypeName() const override;

private:
  float _value;
};

// data as a plain number: a GameDataScalar itself, not a class derived from it, so that its
// type (SCALAR), its number and its answers (not nil) are known without asking it. Null for
// anything else.
inline GameDataScalar *PlainScalarOf(GameData *data)
{
  // The type records are compared by address: one record per class in the program (a second
  // copy could only send a number the general way).
  return data && &typeid(*data) == &typeid(GameDataScalar) ? static_cast<GameDataScalar *>(data) : nullptr;
}

// A boolean; as a number it is 1 or 0.
class GameDataBool : public GameData
{
public:
  explicit GameDataBool(bool value = false) : _value(value) {}
  // Recycled storage: the virtual machine makes and drops these at every step.
  static void *operator new(size_t size) { return ScriptBlockPool::Allocate(size); }
  static void operator delete(void *mem) { ScriptBlockPool::Free(mem); }
  // The creator of the BOOL record: false.
  static GameData *CreateObject(ParamArchive *archive);
  // Writes or reads the class's entries after the "type" header; 0 or a result code.
  int32_t Serialize(ParamArchive &archive) override;

  const GameType &GetType() const override;
  bool GetBool() const override { return _value; }
  float GetScalar() const override { return _value ? 1.0f : 0.0f; }
  GameData *Clone() const override;
  // "true" or "false".
  RefString GetText() const override;
  // The same truth value.
  bool IsEqualTo(const GameData *other) const override;
  const char *GetTypeName() const override;

protected:
  bool _value;
};
