// GameData, the counted data object behind a script value: it knows its type, converts
// itself to a boolean, number, string or array, prints, compares and clones itself, and
// answers the debugger's value view. The core data classes and those of other subsystems
// derive from it.
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "script/ScriptRefCount.h"
#include "script/debug/IDebugValue.h"

#include <cstdint>

class GameType;
class GameValue;
class ParamArchive;

// The array content of an array value.
using GameArrayType = AutoArray<GameValue>;

// The base of every script data class. The reference count changes atomically, so values
// may be released on any thread (ScriptRefCount); everything else is used by one thread at a
// time.
class GameData : public ScriptRefCount, public IDebugValue
{
public:
  // Data objects inside one another that are released by recursion; deeper ones wait
  // in a per-thread list until the outermost release frees them in a loop.
  static constexpr int32_t MaxReleaseDepth = 256;

  GameData() = default;
  ~GameData() override = default;

  // Deletes the object when its last reference goes. Data can nest without limit (an array
  // in an array ...), so past MaxReleaseDepth nested releases the object is deleted later
  // by the outermost one instead of by deeper recursion.
  void OnLastRelease() override;

  // The type of the data.
  virtual const GameType &GetType() const = 0;
  // The data as a boolean; logs "Bad conversion: bool" and gives false unless the class converts.
  virtual bool GetBool() const;
  // The data as a number; logs "Bad conversion: scalar" and gives 0 unless the class converts.
  virtual float GetScalar() const;
  // The data as a string; logs "Bad conversion: string" and gives "" unless the class converts.
  virtual RefString GetString() const;
  // The read view of an array; logs "Bad conversion: array" and gives EmptyArray() unless
  // the class is an array.
  virtual const GameArrayType &GetArray() const;
  // The write view of an array; logs "Bad conversion: array" and gives
  // EmptyModifiableArray() unless the class is an array.
  virtual GameArrayType &GetModifiableArray();
  // A new copy (count 0, owned by the caller), or null when the class cannot be cloned.
  virtual GameData *Clone() const;
  // Marks the data read-only; ignored unless the class keeps the flag.
  virtual void SetReadOnly(bool readOnly);
  // Whether the data is read-only; false unless the class keeps the flag.
  virtual bool IsReadOnly() const;
  // The text form of the data.
  virtual RefString GetText() const = 0;
  // Whether the data equals other, a data object of the same type.
  virtual bool IsEqualTo(const GameData *other) const = 0;
  // The class's own type name for debugging ("unknown" by default).
  virtual const char *GetTypeName() const;
  // Whether the data stands for a missing value (false by default).
  virtual bool IsNil() const;
  // Whether the data can be saved with the game (true by default).
  virtual bool CanSerialize() const;
  // Writes or checks the "type" header (3 and a report when the loaded type differs);
  // the classes with content add their "value" after it.
  virtual int32_t Serialize(ParamArchive &archive);

  // The debugger's value view.
  void DebugAddRef() override;
  void DebugRelease() override;
  void GetDebugTypeName(char *buffer, int32_t size) const override;
  void GetDebugValue(int32_t unused, char *buffer, int32_t size) const override;
  bool IsDebugArray() const override;
  int32_t GetDebugItemCount() const override;
  IDebugValue *GetDebugItem(int32_t index) const override;

  // The shared empty read view that failed conversions give.
  static const GameArrayType &EmptyArray();
  // The shared empty write view that failed conversions give; nothing may add to it.
  static GameArrayType &EmptyModifiableArray();
};

// Copies text into buffer (size bytes) and always ends the buffer with a NUL at size - 1;
// does nothing when size is below 1.
void CopyDebugText(char *buffer, int32_t size, const char *text);
