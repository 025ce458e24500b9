// The class database over the config tree: every archive is a config file, saved and read
// as text or in the binarized form.
#pragma once

#include "config/ParamEntryHandle.h"
#include "config/ParamFile.h"
#include "config/archive/ClassDb.h"

class IParamArrayValue;

// One array item of the config tree; the handle keeps its array's class loaded.
class ParamClassArrayItem : public ClassArrayItem
{
  ParamEntryHandle _array;        // the array holding the item
  const IParamArrayValue *_item; // the item

public:
  ParamClassArrayItem(const ParamEntryHandle &array, const IParamArrayValue *item) : _array(array), _item(item) {}
  float GetFloat() const override;
  int32_t GetInt() const override;
  RefString GetValue() const override;
  RefString GetValueCopy() const override;
};

// One entry of the config tree, holding a load lock on the class that owns it.
class ParamClassEntry : public ClassEntry
{
  ParamEntryHandle _entry; // the entry and its locked owner

public:
  explicit ParamClassEntry(ParamEntryHandle entry) : _entry(static_cast<ParamEntryHandle &&>(entry)) {}
  // The config entry (for callers that work on the tree directly).
  ParamEntry *GetParamEntry() const { return _entry.GetEntry(); }

  int32_t GetEntryCount() const override;
  ClassEntry *GetEntry(int32_t index) const override;
  ClassEntry *FindEntry(const char *name) const override;
  float GetFloat() const override;
  int32_t GetInt() const override;
  RefString GetValue() const override;
  RefString GetValueCopy() const override;
  bool GetBool() const override;
  RefString GetContext(const char *member) const override;
  void Reserve(int32_t count) override;
  void AddFloatValue(float value) override;
  void AddIntValue(int32_t value) override;
  void AddStringValue(const char *value) override;
  int32_t GetSize() const override;
  ClassArrayItem *GetItem(int32_t index) const override;
  ClassEntry *AddArray(const char *name) override;
  ClassEntry *AddClass(const char *name, bool unique) override;
  void AddString(const char *name, const char *value) override;
  void AddFloat(const char *name, float value) override;
  void AddInt(const char *name, int32_t value) override;
  void Compact() override;
};

// A database holding one config file; the file is the root class.
class ParamClassDb : public ClassDb
{
  ParamFile _file; // the tree

public:
  ParamClassDb() = default;
  // The config file (for tests and tools).
  ParamFile &GetFile() { return _file; }

  ClassEntry *GetRootEntry() override;
  bool LoadFile(const char *name, bool binary, bool hint, GameVarSpace *vars, GameDataNamespace *space) override;
  bool LoadStream(QIStream &in, bool binary, bool hint, GameVarSpace *vars, GameDataNamespace *space) override;
  bool SaveFile(const char *name, bool binary, bool hint) override;
  // The text form is written with indentation 0 and lines ended by "\r\n".
  bool SaveStream(QOStream &out, bool binary, bool hint) override;
  void Clear() override;
};
