// The nil data class (a missing value of a known type), the nothing data class (the result
// of operations that give no value), and the shared nil of the any-type that variable
// lookups answer for a name that is not found.
#pragma once

#include "script/GameData.h"
#include "script/GameType.h"

class GameValue;

// A missing value of a known type (the any-type when nothing is known).
class GameDataNil : public GameData
{
public:
  explicit GameDataNil(const GameType &type) : _type(type) {}
  // "nil" as true and the stored type.
  int32_t Serialize(ParamArchive &archive) override;

  // The stored type.
  const GameType &GetType() const override { return _type; }
  // The conversions give false, 0, "" and the shared empty arrays without a report.
  bool GetBool() const override;
  float GetScalar() const override;
  RefString GetString() const override;
  const GameArrayType &GetArray() const override;
  GameArrayType &GetModifiableArray() override;
  // A new nil with a copy of the type.
  GameData *Clone() const override;
  // "any" for the any-type; else the type's records in set order, separated by one blank:
  // "scalar", "bool", "array", "string", "nothing" for the first five core records and
  // "0x%x" of the record's address for any other.
  RefString GetText() const override;
  // A nil equals nothing.
  bool IsEqualTo(const GameData *other) const override;
  const char *GetTypeName() const override;
  bool IsNil() const override;

private:
  GameType _type; // the type the missing value would have
};

// The value of operations that give nothing.
class GameDataNothing : public GameData
{
public:
  // The creator of the NOTHING record.
  static GameData *CreateObject(ParamArchive *archive);

  const GameType &GetType() const override;
  GameData *Clone() const override;
  // "nothing".
  RefString GetText() const override;
  // Never equal.
  bool IsEqualTo(const GameData *other) const override;
  const char *GetTypeName() const override;
};

// The shared nil of the any-type, built on first use and kept for the process.
const GameValue &GetSharedNilValue();
