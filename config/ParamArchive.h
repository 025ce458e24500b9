// ParamArchive, the versioned archive through which objects save and load their members by
// name in a class of the config tree.
// Stand-in: one class, integer and string members only; no nested objects, passes or files yet.
#pragma once

#include "config/ParamEntryHandle.h"
#include "core/RefString.h"

#include <cstdint>

// An archive over one config class, saving into it or loading from it.
class ParamArchive
{
  ParamClassHandle _class; // the class written or read
  int32_t _version = -1;   // the format version; -1 when none is set
  bool _saving = false;    // true while saving, false while loading

public:
  // An archive over cls that saves (saving set) or loads, with a format version.
  ParamArchive(ParamClass &cls, bool saving, int32_t version);
  ParamArchive(const ParamArchive &) = delete;
  ParamArchive &operator=(const ParamArchive &) = delete;
  virtual ~ParamArchive() = default;

  // The format version; -1 when none is set.
  int32_t GetArVersion() const { return _version; }
  // Whether the archive saves.
  bool IsSaving() const { return _saving; }

  // Saves value as the integer entry name, or loads it from there. Below minVersion nothing
  // happens. Loading a missing entry records its path as the error context and answers the
  // missing-entry code of the installed class database; 0 on success.
  int32_t SerializeInt(const char *name, int32_t &value, int32_t minVersion);
  // The same for a string member.
  int32_t SerializeString(const char *name, RefString &value, int32_t minVersion);

  // An integer member with a default: below minVersion loading sets the default and saving
  // writes nothing; a member equal to the default is not saved; a missing entry loads the
  // default and leaves no error context. Only other failures reach the caller.
  int32_t SerializeIntDefVal(const char *name, int32_t &value, int32_t minVersion, int32_t defaultValue);
  // The same for a string member; equal means the same characters (case counts), an absent
  // string reading as "".
  int32_t SerializeStringDef(const char *name, RefString &value, int32_t minVersion, const RefString &defaultValue);

  // The path of the entry whose reading failed last (shared by all archives).
  static const RefString &LastErrorContext();
  // Forgets the error context.
  static void ClearErrorContext();

private:
  // The gate, saving and loading common to the member kinds: save(class) writes the member,
  // load(entry) reads it.
  template <class Save, class Load> int32_t Transfer(const char *name, int32_t minVersion, Save save, Load load);
  // The default rules around transfer (which moves the member with the plain operation):
  // isDefault tells whether the member equals the default, setDefault sets it.
  template <class Transfer, class IsDefault, class SetDefault>
  int32_t TransferWithDefault(int32_t minVersion, Transfer transfer, IsDefault isDefault, SetDefault setDefault);
};
