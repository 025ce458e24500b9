// ParamArchive, the versioned archive through which objects save and load their members by
// name in a class database, and the whole archives that own a database and read or write
// it as a file or stream (ParamArchiveSave, ParamArchiveLoad, ParamArchiveLoadEntry).
#pragma once

#include "config/archive/ClassDb.h"
#include "config/archive/EnumName.h"
#include "config/archive/SerializeClass.h"
#include "core/AppFrameFunctions.h"
#include "core/AutoArray.h"
#include "core/RefString.h"
#include "core/Vector3P.h"

#include <cstdio>
#include <cstdint>
#include <type_traits>

class ParamClass;

// The most items an archived array or map may declare, whatever entries it holds.
constexpr int32_t ArchiveMaxItems = 1 << 24;

// An archive over one class of a database, saving into it or loading from it.
class ParamArchive
{
protected:
  ClassEntry *_entry = nullptr; // the class written or read (owned)
  int32_t _version = -1;        // the format version; -1 when none is set
  int32_t _pass = 0;            // loading pass: 1 values and objects, 2 links; 0 when saving
  void *_params = nullptr;      // caller context handed to every sub-archive
  bool _saving = false;         // true while saving

public:
  // An empty archive: no entry, version -1.
  ParamArchive() = default;
  // An archive over the config class cls that saves (saving set) or loads (pass 1).
  ParamArchive(ParamClass &cls, bool saving, int32_t version);
  ParamArchive(const ParamArchive &) = delete;
  ParamArchive &operator=(const ParamArchive &) = delete;
  virtual ~ParamArchive();

  int32_t GetArVersion() const { return _version; }
  bool IsSaving() const { return _saving; }
  bool IsLoading() const { return !_saving; }
  int32_t GetPass() const { return _pass; }
  void SetPass(int32_t pass) { _pass = pass; }
  void *GetParams() const { return _params; }
  void SetParams(void *params) { _params = params; }
  // The class entry (null for an empty archive).
  ClassEntry *GetEntry() const { return _entry; }

  // --- Sub-archives and entries ---
  // Opens the class name into sub (a new class when saving); true when sub has an entry.
  bool OpenSubclass(const char *name, ParamArchive &sub, bool guaranteedUnique = false);
  // Compacts (saving) and releases the class of sub.
  void CloseSubclass(ParamArchive &sub);
  // Gives entry (taken over; the pointer is set to null) to sub with this archive's settings.
  void MakeSubArchive(ClassEntry *&entry, ParamArchive &sub);
  // Loading: the number of entries of the class; saving: logged, 0.
  int32_t GetEntryCount() const;
  // Saving: true; loading: whether the class holds name.
  bool HasEntry(const char *name) const;
  // Saving: a new array entry; loading: the array found, or null. The caller deletes it.
  ClassEntry *OpenArray(const char *name);
  // Compacts an array written while saving.
  void CloseArray(ClassEntry *array);
  // Sets the error context to the class's context for member name.
  void SetErrorContext(const char *name);
  // The path of the entry whose reading failed last (shared by all archives).
  static const RefString &LastErrorContext();
  // Forgets the error context.
  static void ClearErrorContext();
  // The game clock the time points are relative to (milliseconds); 0 while none is set.
  static void SetGameClock(const int32_t *clockMs);
  // The game clock now (milliseconds); 0 while none is set.
  static int32_t GetGameClock();

  // --- Plain values (read in pass 1) ---
  int32_t SerializeString(const char *name, RefString &value, int32_t minVersion);
  int32_t SerializeFloat(const char *name, float &value, int32_t minVersion);
  int32_t SerializeInt(const char *name, int32_t &value, int32_t minVersion);
  int32_t SerializeUInt(const char *name, uint32_t &value, int32_t minVersion);
  int32_t SerializeBool(const char *name, bool &value, int32_t minVersion);
  int32_t SerializeByte(const char *name, uint8_t &value, int32_t minVersion);
  int32_t SerializeSignedByte(const char *name, int8_t &value, int32_t minVersion);
  // The value by its name in table; an unknown name loads as EnumValueNotFound with success.
  int32_t SerializeEnum(const char *name, int32_t &value, int32_t minVersion, const EnumName *table);
  // Three floats in an array; loading fails with 10 for a missing or empty array and with 3
  // for one or two items, the vector kept in both cases.
  int32_t SerializeVector3(const char *name, Vector3P &value, int32_t minVersion);
  // A game-clock time point saved as seconds relative to now.
  int32_t SerializeTime(const char *name, int32_t &timeMs, int32_t minVersion);
  // A 16-bit time point in seconds saved as seconds relative to now.
  int32_t SerializeTimeShort(const char *name, int16_t &timeS, int32_t minVersion);
  // Bit set (one word per 32 bits): the indices of the set bits; an absent entry clears all.
  // Indices past maxBits are refused with the structure code.
  int32_t SerializeBitSet(const char *name, AutoArray<uint32_t> &bits, int32_t minVersion, int32_t maxBits);

  // --- Nested objects ---
  int32_t SerializeObject(const char *name, SerializeClass &object, int32_t minVersion);
  int32_t SerializeObjectDef(const char *name, SerializeClass &object, int32_t minVersion);
  // An array of objects as a class with "items" and "Item%d"; create makes an element.
  template <class T> int32_t SerializeArray(const char *name, AutoArray<T> &array, int32_t minVersion);

  // A table of named variables (a string-keyed hash map whose elements have Serialize and
  // GetKey) as the class key with "items", "slots" and "Item%d"; the loaded table keeps the
  // saved bucket layout. Pass 2 checks the count and lets each element check itself.
  template <class Map> int32_t SerializeVariableMap(const char *key, Map &map, int32_t minVersion);

  // A list of counted frames of base T (a call stack, bottom first) as the class key with
  // "items" and "Item%d". Loading in pass 1 empties the list, sets its length to "items"
  // and fills each place with T::CreateObject(item archive), which may give none: a missing
  // class or none leaves an empty place. "items" must lie in 0 .. maxItems; without
  // maxItems (negative) every item needs its class. Created frames and, on saving and in
  // pass 2, every frame read or write themselves (Serialize).
  template <class T, class Stack>
  int32_t SerializeCallStack(const char *key, Stack &stack, int32_t minVersion, int32_t maxItems = -1);

  // A link (GetLink and assignment from T *) to an object of type T with SaveRef(archive)
  // and a static LoadRef(archive) -> T *: a class of that name when saving; read in pass 2
  // only (in pass 1 inside), a missing class making the link null.
  template <class T, class Link> int32_t SerializeRef(const char *name, Link &link, int32_t minVersion);

  // --- Values with a default ---
  int32_t SerializeIntDefVal(const char *name, int32_t &value, int32_t minVersion, int32_t defaultValue);
  int32_t SerializeBoolWithDefault(const char *name, bool &value, int32_t minVersion, bool defaultValue);
  int32_t SerializeStringDef(const char *name, RefString &value, int32_t minVersion, const RefString &defaultValue);
  int32_t SerializeStringDefCStr(const char *name, RefString &value, int32_t minVersion, const char *defaultValue);
  int32_t SerializeFloatDef(const char *name, float &value, int32_t minVersion, float defaultValue);
  int32_t SerializeFloatDefDouble(const char *name, float &value, int32_t minVersion, double defaultValue);
  int32_t SerializeFloatDefInt(const char *name, float &value, int32_t minVersion, int32_t defaultValue);
  int32_t SerializeVectorDef(const char *name, Vector3P &value, int32_t minVersion, const Vector3P &defaultValue);
  int32_t SerializeTimeDef(const char *name, int32_t &timeMs, int32_t minVersion, int32_t defaultValue);
  // SerializeVectorDef for a point read from outside: a loaded NaN or infinity is refused
  // with the structure code (reported) and leaves value as it was.
  int32_t SerializePointDef(const char *name, Vector3P &value, int32_t minVersion, const Vector3P &defaultValue);

  // The installed database's code for an absent entry and for a bad structure.
  static int32_t NoEntryCode();
  static int32_t StructureCode();
  // The structure code of the class database, or 3 when it has none: what a load answers
  // for data it cannot use.
  static int32_t StructureError() { return StructureCode() != 0 ? StructureCode() : 3; }
  // "items" of an array class, read whatever the pass: written when saving; when loading it
  // must lie between 0 and the entries present (and ArchiveMaxItems), else it is reported
  // and the structure error answered, so a count from a file never sizes more than the
  // class holds.
  int32_t SerializeItemCount(int32_t &count);
  // The check of SerializeItemCount on a count read from this class.
  int32_t CheckItemCount(int32_t count);

protected:
  // Replaces the entry (deleting the old one).
  void SetEntry(ClassEntry *entry);
  // Reads "version" of the entry; 0 when absent.
  void ReadVersion();

private:
  // The gate, saving and loading of a plain value: save(entry) writes, load(found) reads.
  template <class Save, class Load> int32_t Transfer(const char *name, int32_t minVersion, Save save, Load load);
  // The default rules around transfer; valuesPassOnly limits the default on old versions to pass 1.
  template <class TransferMember, class IsDefault, class SetDefault>
  int32_t TransferWithDefault(int32_t minVersion, TransferMember transfer, IsDefault isDefault, SetDefault setDefault,
                              bool valuesPassOnly = false);
  // The element count of an array of objects, checked against the entries of its class.
  int32_t ReadItemCount(ParamArchive &sub, int32_t &count, bool &named);
};

template <class T, class Link> int32_t ParamArchive::SerializeRef(const char *name, Link &link, int32_t minVersion)
{
  if (_version < minVersion)
    return 0;
  ParamArchive sub;
  if (_saving)
  {
    T *object = link.GetLink();
    if (!object)
      return 0;
    if (!OpenSubclass(name, sub))
    {
      SetErrorContext(name);
      return NoEntryCode();
    }
    int32_t result = object->SaveRef(sub);
    CloseSubclass(sub);
    return result;
  }
  if (_pass != 2)
    return 0;
  if (!OpenSubclass(name, sub))
  {
    link = static_cast<T *>(nullptr);
    return 0;
  }
  sub._pass = 1;
  link = T::LoadRef(sub);
  CloseSubclass(sub);
  return 0;
}

// The most hash buckets a loaded variable map may ask for beyond its variable count.
constexpr int32_t ArchiveMaxSlots = 1 << 16;

template <class Map> int32_t ParamArchive::SerializeVariableMap(const char *key, Map &map, int32_t minVersion)
{
  if (_version < minVersion)
    return 0;
  ParamArchive sub;
  if (!OpenSubclass(key, sub))
  {
    SetErrorContext(key);
    return NoEntryCode();
  }
  char item[32];
  int32_t result = 0;
  int32_t items = map.ItemCount();
  if (_saving)
  {
    result = sub.SerializeInt("items", items, minVersion);
    if (result == 0 && items > 0)
    {
      int32_t slots = map.BucketCount();
      result = sub.SerializeIntDefVal("slots", slots, minVersion, 0);
    }
    int32_t index = 0;
    map.ForEach([&](auto &variable) {
      if (result != 0)
        return;
      std::snprintf(item, sizeof(item), "Item%d", int(index++));
      ParamArchive element;
      if (!sub.OpenSubclass(item, element, true))
      {
        sub.SetErrorContext(item);
        result = NoEntryCode();
        return;
      }
      result = variable.Serialize(element);
      sub.CloseSubclass(element);
    });
    CloseSubclass(sub);
    return result;
  }
  int32_t entries = sub.GetEntryCount();
  int32_t pass = sub._pass;
  sub._pass = 1;
  int32_t saved = 0;
  result = sub.SerializeInt("items", saved, minVersion);
  int32_t slots = 0;
  if (result == 0)
    result = sub.SerializeIntDefVal("slots", slots, minVersion, 0);
  sub._pass = pass;
  // Counts come from outside: each item needs its class, and the bucket count is bounded.
  if (result == 0 && (saved < 0 || saved > entries || saved > ArchiveMaxItems || slots < 0 ||
                      slots > ArchiveMaxSlots + saved))
  {
    sub.SetErrorContext("items");
    ReportLine("%s: Item count %d or slots %d out of range", LastErrorContext().Text(), int(saved), int(slots));
    result = StructureError();
  }
  if (result == 0 && _pass != 2)
  {
    map.Clear(true);
    if (slots >= 1)
      map.Rehash(slots);
    else
      map.Reserve(saved);
    for (int32_t i = 0; result == 0 && i < saved; i++)
    {
      std::snprintf(item, sizeof(item), "Item%d", int(i));
      ParamArchive element;
      if (!sub.OpenSubclass(item, element))
      {
        sub.SetErrorContext(item);
        result = NoEntryCode();
        break;
      }
      std::remove_cvref_t<decltype(map.Get(""))> variable;
      result = variable.Serialize(element);
      sub.CloseSubclass(element);
      if (result == 0)
        map.Insert(variable);
    }
  }
  else if (result == 0)
  {
    if (saved != map.ItemCount())
    {
      sub.SetErrorContext("");
      ReportLine("%s: Item count not matching: %d!=%d", LastErrorContext().Text(), int(saved), int(map.ItemCount()));
      result = 3;
    }
    int32_t index = 0;
    map.ForEach([&](auto &variable) {
      if (result != 0)
        return;
      std::snprintf(item, sizeof(item), "Item%d", int(index++));
      ParamArchive element;
      if (!sub.OpenSubclass(item, element))
      {
        sub.SetErrorContext(item);
        result = NoEntryCode();
        return;
      }
      result = variable.Serialize(element);
      sub.CloseSubclass(element);
    });
  }
  CloseSubclass(sub);
  return result;
}

template <class T, class Stack>
int32_t ParamArchive::SerializeCallStack(const char *key, Stack &stack, int32_t minVersion, int32_t maxItems)
{
  if (_version < minVersion)
    return 0;
  if (_saving && stack.Size() == 0)
    return 0;
  ParamArchive sub;
  if (!OpenSubclass(key, sub))
  {
    if (_saving || (_pass != 1 && stack.Size() > 0))
    {
      SetErrorContext(key);
      return NoEntryCode();
    }
    stack.Clear();
    return 0;
  }
  int32_t result = 0;
  if (_saving)
  {
    int32_t count = stack.Size();
    result = sub.SerializeInt("items", count, minVersion);
  }
  else if (_pass == 1)
  {
    // The count comes from outside: it is bounded by the caller's limit, else by the classes.
    int32_t entries = sub.GetEntryCount();
    int32_t count = 0;
    result = sub.SerializeInt("items", count, minVersion);
    if (result == 0 && (count < 0 || (maxItems >= 0 ? count > maxItems : count >= entries) || count > ArchiveMaxItems))
    {
      sub.SetErrorContext("items");
      ReportLine("%s: Item count %d out of range", LastErrorContext().Text(), int(count));
      result = StructureError();
    }
    if (result == 0)
    {
      // Every place starts empty (released from the top down), so a frame that is not
      // loaded can never leave an older one in its place.
      while (stack.Size() > 0)
        stack.Delete(stack.Size() - 1);
      stack.Resize(count);
    }
  }
  char item[32];
  for (int32_t i = 0; result == 0 && i < stack.Size(); i++)
  {
    std::snprintf(item, sizeof(item), "Item%d", int(i));
    ParamArchive element;
    if (!_saving && _pass == 1)
    {
      if (!sub.OpenSubclass(item, element))
        continue;
      stack[i] = T::CreateObject(element);
      if (stack[i])
        result = stack[i]->Serialize(element);
    }
    else
    {
      if (!stack[i])
        continue;
      if (!sub.OpenSubclass(item, element, _saving))
      {
        sub.SetErrorContext(item);
        result = NoEntryCode();
        break;
      }
      result = stack[i]->Serialize(element);
    }
    if (result == 0)
      sub.CloseSubclass(element);
  }
  CloseSubclass(sub);
  return result;
}

template <class T> int32_t ParamArchive::SerializeArray(const char *name, AutoArray<T> &array, int32_t minVersion)
{
  if (_version < minVersion)
    return 0;
  if (_saving && array.Size() == 0)
    return 0;
  ParamArchive sub;
  if (!OpenSubclass(name, sub))
  {
    if (_saving)
    {
      SetErrorContext(name);
      return NoEntryCode();
    }
    array.Clear();
    return 0;
  }
  int32_t result = 0;
  char item[32];
  if (_saving)
  {
    int32_t count = array.Size();
    result = sub.SerializeInt("items", count, 0);
    for (int32_t i = 0; result == 0 && i < count; i++)
    {
      std::snprintf(item, sizeof(item), "Item%d", int(i));
      result = sub.SerializeObject(item, array[i], 0);
    }
  }
  else
  {
    int32_t count = 0;
    bool named = true;
    result = ReadItemCount(sub, count, named);
    if (result == 0 && _pass == 1)
      array.Resize(count);
    if (result == 0 && array.Size() != count)
      result = StructureCode();
    for (int32_t i = 0; result == 0 && i < count; i++)
    {
      if (named)
      {
        std::snprintf(item, sizeof(item), "Item%d", int(i));
        result = sub.SerializeObject(item, array[i], 0);
      }
      else
      {
        ClassEntry *element = sub._entry->GetEntry(i);
        ParamArchive elementArchive;
        sub.MakeSubArchive(element, elementArchive);
        result = elementArchive._entry ? array[i].Serialize(elementArchive) : NoEntryCode();
      }
    }
  }
  CloseSubclass(sub);
  return result;
}
