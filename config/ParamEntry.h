// ParamEntry, the one wide interface of every node of the config tree: classes, placeholders
// of unloaded classes, arrays and single values. An entry of the wrong kind for an operation
// answers with a fixed warning and a harmless result, so readers of configuration never fail
// hard. Also the full path of an entry that every message about configuration names.
//
// The tree is used from the main thread only. Only handles (ParamEntryHandle) keep an entry
// alive across the release of memory on demand: a raw entry pointer kept past a call that may
// unload classes (ParamFile::FreeOneItem) may dangle.
#pragma once

#include "config/ParamEntryHandle.h"
#include "core/InternedString.h"
#include "core/RefString.h"

#include <cassert>
#include <cstddef>
#include <cstdint>

class IParamArrayValue;
class IParamClassSource;
class IParamVisibleTest;
class ParamClass;
class ParamClassPlaceholder;
class ParamFile;
class ParamFileContext;
class QOStream;
class SerializeBinStream;
class SumCalculator;

// Asserts (in debug builds) that the caller runs on the main thread, which alone may use the
// config tree: lock counts and unload lists are plain integers and lists.
inline void AssertConfigThread()
{
  assert(IsInterningThread() && "the config tree is used on the main thread only");
}

// The question a scoped lookup (ParamEntry::FindEntryScoped) asks of each entry it finds.
class IParamScopedCallback
{
public:
  virtual ~IParamScopedCallback() = default;
  // Whether the entry, found as a member of owner, is the one wanted.
  virtual bool Accept(const ParamClass &owner, const ParamEntry &entry) const = 0;
};

// Access modes of classes and arrays (signed 32-bit; above ReadOnly also read-only).
enum ParamAccessMode : int32_t
{
  PAAccessDefault = -1, // not set; classes inherit one
  PAReadWrite = 0,      // read and write
  PAReadAndCreate = 1,  // add-only: new entries may be added, existing ones not changed
  PAReadOnly = 2,       // read-only
};

// A named entry of the config tree. Every operation of every kind is declared here with the
// default answer of an entry that is not of that kind.
class ParamEntry
{
protected:
  InternedString _name; // null for an empty name (reads "")

public:
  // An entry with an empty name.
  ParamEntry() = default;
  // An entry named name (null or "" gives an empty name).
  explicit ParamEntry(const char *name) : _name(name) {}
  ParamEntry(const ParamEntry &) = delete;
  ParamEntry &operator=(const ParamEntry &) = delete;

  // Entries live in the config tree's arena (ParamEntryArena).
  static void *operator new(size_t size);
  static void operator delete(void *mem, size_t size);

  // The name; "" when empty.
  const char *GetName() const { return _name.Text(); }
  // The name as an interned string.
  const InternedString &GetNameInterned() const { return _name; }
  // Renames the entry (the caller keeps any index of the enclosing class in step).
  void SetName(const char *name) { _name = name; }
  // The same with a name interned already: no lookup in the interning table, so a loader
  // that interns each distinct name once names every entry at the cost of a reference.
  void SetName(const InternedString &name) { _name = name; }
  void SetName(InternedString &&name) { _name = static_cast<InternedString &&>(name); }

  // The full path of the entry, with member appended after a full stop when given (see the
  // .cpp); at most 511 characters. An empty path gives the null string.
  RefString GetContext(const char *member = nullptr) const;

  // --- Source and identity ---
  // Makes source the class's source (classes); others log "Cannot set entry owner".
  virtual void SetSource(IParamClassSource *source, bool deep);
  // Takes over the source and file position of another class (classes).
  virtual void CopySource(const ParamEntry &from);
  virtual bool IsClass() const { return false; }
  // False only for declarations and deletions of classes.
  virtual bool IsDefined() const { return true; }
  virtual bool IsDelete() const { return false; }
  // The entry as a loaded class, or null.
  virtual const ParamClass *GetClassInterfaceConst() const { return nullptr; }
  virtual ParamClass *GetClassInterface() { return nullptr; }
  // The entry as a placeholder of an unloaded class, or null.
  virtual const ParamClassPlaceholder *GetPlaceholderInterfaceConst() const { return nullptr; }
  virtual ParamClassPlaceholder *GetPlaceholderInterface() { return nullptr; }
  // Detaches a class from its source so that it is never unloaded (classes).
  virtual void DisableStreaming(bool deep);
  virtual bool IsArray() const { return false; }
  virtual bool IsTextValue() const { return false; }
  virtual bool IsFloatValue() const { return false; }
  virtual bool IsIntValue() const { return false; }
  virtual bool IsExpression() const { return false; }
  virtual bool IsError() const { return false; }

  // --- Life and memory ---
  virtual ~ParamEntry() = default;
  // The size of the entry object itself, in bytes.
  virtual size_t GetOwnSize() const = 0;
  // The bytes the entry holds beyond its own object.
  virtual size_t GetOwnedSize() const { return 0; }

  // --- Access mode (ParamAccessMode) ---
  virtual void SetAccessMode(int32_t mode) { (void)mode; }
  // Sets the mode on a class and on every entry in it.
  virtual void SetAccessModeDeep(int32_t mode) { (void)mode; }
  virtual int32_t GetAccessMode() const { return PAAccessDefault; }

  // --- Source queries ---
  // The class's source, or null.
  virtual IParamClassSource *GetSource() const;
  // The owner name of the class's source.
  virtual InternedString GetOwnerName() const;
  // The debug name of the class's source (owner, ":" and source name).
  virtual RefString GetOwnerDebugName() const;
  // Whether the entry passes the visibility test as a member of its enclosing classes.
  virtual bool IsVisible(const IParamVisibleTest &test) const;

  // --- Value reading ---
  // A new entry of the same kind, name and value, bound to no file; the caller owns it.
  virtual ParamEntry *Clone() const;
  // The value as text, localized.
  virtual RefString GetValue() const;
  // The same text as GetValue, as a separate copy.
  virtual RefString GetValueString() const;
  virtual float GetFloat() const;
  virtual int32_t GetInt() const;
  virtual bool GetBool() const;
  virtual int32_t GetInt2() const;
  // The text as stored, never localized.
  virtual RefString GetValueRaw() const;
  // The value as text, localized.
  virtual RefString GetValue2() const;

  // --- Value writing ---
  virtual void SetValueString(const char *text);
  virtual void SetValueFloat(float value);
  virtual void SetValueInt(int32_t value);
  // Binds the entry (and everything in it) to its root file.
  virtual void SetFile(ParamFile *file) = 0;

  // --- Class editing ---
  virtual void AddString(const char *name, const char *text);
  virtual void AddFloat(const char *name, float value);
  virtual void AddInt(const char *name, int32_t value);
  // The class added or already present under name (locked), or the null handle.
  virtual ParamClassHandle AddClass(const char *name, bool guaranteedNew = false, bool declaration = false);
  // The array added or emptied under name, or the null handle.
  virtual ParamEntryHandle AddArray(const char *name);
  // Empties an array (or a whole file).
  virtual void Clear();
  virtual void Delete(const char *name);

  // --- Array editing ---
  virtual void AddValueFloat(float value);
  virtual void AddValueInt(int32_t value);
  virtual void AddValueString(const char *text);
  // The nested array appended, or null.
  virtual IParamArrayValue *AddArrayValue();

  // --- Class access ---
  // Number of own entries (inherited ones not counted).
  virtual int32_t GetEntryCount() const;
  // The own entry at index (restored first when unloaded).
  virtual ParamEntryHandle GetEntry(int32_t index) const;
  // Builds the name index of a class.
  virtual void OptimizeFind();

  // --- Array access ---
  // The item at index; a shared empty text item when there is none.
  virtual const IParamArrayValue &operator[](int32_t index) const;
  virtual void SetItemValue(int32_t index, const char *text);
  virtual void SetItemValue2(int32_t index, float value);
  virtual void SetItemValue3(int32_t index, int32_t value);
  // Number of items of an array.
  virtual int32_t GetSize() const;
  virtual void DeleteValue(int32_t index);

  // --- Lookup ---
  // The own entry named name that passes the test, or the null handle.
  virtual ParamEntryHandle FindEntryNoInheritance(const char *name, const IParamVisibleTest &test) const;
  ParamEntryHandle FindEntryNoInheritance(const char *name) const;
  // The entry named name, searched in the class and its bases, or the null handle.
  virtual ParamEntryHandle FindEntry(const char *name, const IParamVisibleTest &test) const;
  ParamEntryHandle FindEntry(const char *name) const;
  // Whether an entry named name that the callback accepts is seen from the class.
  virtual bool FindEntryScoped(const char *name, const IParamScopedCallback &callback) const;
  // The class at the end of a path of class names separated by "/" (see ParamClass).
  virtual ParamEntryHandle FindClassByPath(const char *path) const;
  // The entry named name, with bases; warns and gives the error entry when there is none.
  virtual ParamEntryHandle operator>>(const char *name) const;
  // Whether the named entry can be used without waiting for file data.
  virtual bool CheckIfEntryReady(const char *name, bool withBases) const;
  // The enclosing class, or the null handle.
  virtual ParamEntryHandle GetParent() const;
  // The base class, or the null handle.
  virtual ParamEntryHandle GetBase() const;

  // --- Persistence and upkeep ---
  // Writes the entry as config text at the indentation level, lines ended by eol; nothing
  // by default.
  virtual void Save(QOStream &out, int32_t level, const char *eol) const
  {
    (void)out;
    (void)level;
    (void)eol;
  }
  // Reads or writes the entry in the binarized form, in the direction of f.
  virtual void SerializeBin(SerializeBinStream &f, ParamFileContext &context) = 0;
  // Shrinks the storage to the content.
  virtual void Compact() {}
  // Makes room for count entries of a class.
  virtual void ReserveEntries(int32_t count) { (void)count; }
  // Makes room for count items of an array.
  virtual void ReserveArrayElements(int32_t count) { (void)count; }
  // Feeds the bytes that make the check value to the calculator.
  virtual void CalculateCheckValue(SumCalculator &calculator) const = 0;
  // Whether the entry contributes to a check value.
  virtual bool IsCheckValueNeeded() const { return false; }

protected:
  // Warns "'%s' is not a value" with the entry's path.
  void WarnNotValue() const;
  // Warns "'%s' is not a class ('%s' accessed)" with the path and the name.
  void WarnNotClass(const char *name) const;
  // Warns "'%s' is not a class." with the path.
  void WarnNotClassPlain() const;
  // Warns "'%s' is not an array." with the path.
  void WarnNotArray() const;
};
