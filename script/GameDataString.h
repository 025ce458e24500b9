// The string data class of script values.
#pragma once

#include "script/GameData.h"
#include "script/ScriptBlockPool.h"

// A shared string.
class GameDataString : public GameData
{
public:
  explicit GameDataString(const RefString &value = RefString()) : _value(value) {}
  // Recycled storage: the virtual machine makes and drops these at every step.
  static void *operator new(size_t size) { return ScriptBlockPool::Allocate(size); }
  static void operator delete(void *mem) { ScriptBlockPool::Free(mem); }
  // The creator of the STRING record: the empty string.
  static GameData *CreateObject(ParamArchive *archive);
  // Writes or reads the class's entries after the "type" header; 0 or a result code.
  int32_t Serialize(ParamArchive &archive) override;

  const GameType &GetType() const override;
  RefString GetString() const override { return _value; }
  // A new object sharing the string.
  GameData *Clone() const override;
  // The string between double quotes; quotes inside are neither doubled nor escaped.
  RefString GetText() const override;
  // Byte-wise, case-sensitive comparison.
  bool IsEqualTo(const GameData *other) const override;
  const char *GetTypeName() const override;

private:
  RefString _value;
};
