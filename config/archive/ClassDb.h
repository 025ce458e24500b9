// The class database behind archives: a tree of named classes, values and arrays reached
// through owned entry handles. These bases are the null database: they answer every
// question with nothing and accept every write without storing it.
#pragma once

#include "core/RefCount.h"
#include "core/RefString.h"

#include <cstdint>

class GameDataNamespace;
class GameVarSpace;
class QIStream;
class QOStream;

// A handle to one array item; the null item answers 0 or "".
class ClassArrayItem
{
public:
  ClassArrayItem() = default;
  ClassArrayItem(const ClassArrayItem &) = delete;
  ClassArrayItem &operator=(const ClassArrayItem &) = delete;
  virtual ~ClassArrayItem() = default;

  virtual float GetFloat() const { return 0; }
  virtual int32_t GetInt() const { return 0; }
  virtual RefString GetValue() const { return RefString(); }
  // The value as a separate string copy.
  virtual RefString GetValueCopy() const { return RefString(); }
  // True when the integer value is not 0.
  virtual bool GetBool() const { return GetInt() != 0; }
};

// An owned handle to one entry (class, value or array). Every lookup returns a new handle
// the caller deletes; handles are deleted before their database.
class ClassEntry
{
public:
  ClassEntry() = default;
  ClassEntry(const ClassEntry &) = delete;
  ClassEntry &operator=(const ClassEntry &) = delete;
  virtual ~ClassEntry() = default;

  // Number of entries of a class.
  virtual int32_t GetEntryCount() const { return 0; }
  // The entry at index (a new handle), or null.
  virtual ClassEntry *GetEntry(int32_t index) const
  {
    (void)index;
    return nullptr;
  }
  // The entry called name (a new handle), or null when absent.
  virtual ClassEntry *FindEntry(const char *name) const
  {
    (void)name;
    return nullptr;
  }
  virtual float GetFloat() const { return 0; }
  virtual int32_t GetInt() const { return 0; }
  virtual RefString GetValue() const { return RefString(); }
  // The value as a separate string copy.
  virtual RefString GetValueCopy() const { return RefString(); }
  virtual bool GetBool() const { return false; }
  // The context path of member: enclosing class names joined by "/", then "." and member.
  virtual RefString GetContext(const char *member) const
  {
    (void)member;
    return RefString();
  }
  // Array: reserves room for count items.
  virtual void Reserve(int32_t count) { (void)count; }
  // Array: appends an item.
  virtual void AddFloatValue(float value) { (void)value; }
  virtual void AddIntValue(int32_t value) { (void)value; }
  virtual void AddStringValue(const char *value) { (void)value; }
  // Array: number of items.
  virtual int32_t GetSize() const { return 0; }
  // Array: the item at index (a new handle), or null.
  virtual ClassArrayItem *GetItem(int32_t index) const
  {
    (void)index;
    return nullptr;
  }
  // Adds an array entry called name (a new handle), or null.
  virtual ClassEntry *AddArray(const char *name)
  {
    (void)name;
    return nullptr;
  }
  // Adds a class called name (a new handle), or null; unique says the name is known to be new.
  virtual ClassEntry *AddClass(const char *name, bool unique)
  {
    (void)name;
    (void)unique;
    return nullptr;
  }
  // Adds or overwrites a value called name.
  virtual void AddString(const char *name, const char *value)
  {
    (void)name;
    (void)value;
  }
  virtual void AddFloat(const char *name, float value)
  {
    (void)name;
    (void)value;
  }
  virtual void AddInt(const char *name, int32_t value)
  {
    (void)name;
    (void)value;
  }
  // Shrinks the storage of a finished class or array to its size.
  virtual void Compact() {}
};

// A database, shared by archives through counted references.
class ClassDb : public RefCount
{
public:
  ClassDb() = default;
  ~ClassDb() override = default;

  // A new handle to the root class (the caller deletes it).
  virtual ClassEntry *GetRootEntry() { return new ClassEntry(); }
  // Reads the database from a file (binarized or text); the contexts evaluate expressions
  // while parsing (either may be null). hint picks between two equivalent readers.
  virtual bool LoadFile(const char *name, bool binary, bool hint, GameVarSpace *vars, GameDataNamespace *space)
  {
    (void)name, (void)binary, (void)hint, (void)vars, (void)space;
    return true;
  }
  // The same from a stream.
  virtual bool LoadStream(QIStream &in, bool binary, bool hint, GameVarSpace *vars, GameDataNamespace *space)
  {
    (void)in, (void)binary, (void)hint, (void)vars, (void)space;
    return true;
  }
  // Writes the database to a file (binarized or text).
  virtual bool SaveFile(const char *name, bool binary, bool hint)
  {
    (void)name, (void)binary, (void)hint;
    return true;
  }
  // The same into a stream.
  virtual bool SaveStream(QOStream &out, bool binary, bool hint)
  {
    (void)out, (void)binary, (void)hint;
    return true;
  }
  // Empties the database.
  virtual void Clear() {}
};
