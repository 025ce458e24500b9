// The array data class of script values.
#pragma once

#include "script/GameData.h"
#include "script/ScriptBlockPool.h"
#include "script/GameValue.h"

#include <cstdint>

// An array of values with a read-only flag. Arrays are created writable.
class GameDataArray : public GameData
{
public:
  GameDataArray() = default;
  // An array holding a copy of value (the elements share their data).
  explicit GameDataArray(const GameArrayType &value) : _value(value) {}
  // Recycled storage: the virtual machine makes and drops these at every step.
  static void *operator new(size_t size) { return ScriptBlockPool::Allocate(size); }
  static void operator delete(void *mem) { ScriptBlockPool::Free(mem); }
  // Hands the element storage of a small array to the next array of this thread that needs
  // as much (array literals are built at every step of a loop).
  ~GameDataArray() override;
  // Makes room for n elements, taking kept storage when there is enough of it.
  void ReserveElements(int32_t n);
  // The creator of the ARRAY record: an empty, writable array.
  static GameData *CreateObject(ParamArchive *archive);
  // Writes or reads the class's entries after the "type" header; 0 or a result code.
  int32_t Serialize(ParamArchive &archive) override;

  const GameType &GetType() const override;
  const GameArrayType &GetArray() const override { return _value; }
  GameArrayType &GetModifiableArray() override { return _value; }
  // A new writable array whose elements are copies (GameValue::Duplicate) of these. Past the
  // walking limits the array itself is given (shared, not copied) after one log line.
  GameData *Clone() const override;
  void SetReadOnly(bool readOnly) override { _readOnly = readOnly; }
  bool IsReadOnly() const override { return _readOnly; }
  // "[", the elements' texts joined by ",", "]". An element that is this very array prints
  // "..."; so does an array past the walking limits, and the text stops with "..." once
  // it is GameValueWalk::MaxTextLength characters long.
  RefString GetText() const override;
  // Arrays are never equal.
  bool IsEqualTo(const GameData *other) const override;
  const char *GetTypeName() const override;
  bool IsDebugArray() const override;
  int32_t GetDebugItemCount() const override;
  // The element's view with one reference added; null for an empty element or an index
  // outside the array.
  IDebugValue *GetDebugItem(int32_t index) const override;

private:
  GameArrayType _value;   // the elements
  bool _readOnly = false; // scripts must not change the array
};
