// The class sources that hold an owner name: the ParamClassOwner base and the two kinds whose
// classes are never unloaded (a plain owner, and a wrapper around another source).
#pragma once

#include "config/ParamClassSource.h"

// A source with an owner name, stored in lower case.
class ParamClassOwner : public IParamClassSource
{
protected:
  InternedString _owner; // lower case

public:
  ParamClassOwner() = default;
  // A source owned by name (stored in lower case).
  explicit ParamClassOwner(const char *name);

  InternedString GetOwnerName() const override { return _owner; }
  // The owner name, ":" and GetSourceName.
  RefString GetDebugName() const override;
  // Sets the owner name, lower-cased.
  void SetOwnerName(const char *name) override;
};

// A source whose classes are never unloaded (and cannot be read again).
class ParamClassOwnerNoUnload : public ParamClassOwner
{
public:
  using ParamClassOwner::ParamClassOwner;

  bool RequestClassData(int32_t, int32_t) override { return true; }
  // Logs "Not implemented".
  void LoadClass(ParamClass &cls, const char *name) override;
  // Logs "Not implemented" and answers true.
  bool LoadBaseName(RefString &name, const ParamClassPlaceholder &placeholder) override;
  ParamFile *GetFile() const override { return nullptr; }
  // "(no unload)".
  RefString GetSourceName() const override;
  bool CanUnload() const override { return false; }
};

// Wraps another source whose classes must not be unloaded (a class mixed from two configs,
// classes read from text): the classes keep naming the source they came from.
class ParamClassOwnerIndirectNoUnload : public IParamClassSource
{
  Ref<IParamClassSource> _source;

public:
  explicit ParamClassOwnerIndirectNoUnload(IParamClassSource *source) : _source(source) {}

  bool RequestClassData(int32_t, int32_t) override { return true; }
  // Logs "Not implemented".
  void LoadClass(ParamClass &cls, const char *name) override;
  // Logs "Not implemented" and answers true.
  bool LoadBaseName(RefString &name, const ParamClassPlaceholder &placeholder) override;
  ParamFile *GetFile() const override { return nullptr; }
  // The wrapped source's owner name.
  InternedString GetOwnerName() const override;
  // The owner name, ":" and GetSourceName.
  RefString GetDebugName() const override;
  // "(" with the wrapped source's source name and " - no unload)".
  RefString GetSourceName() const override;
  // Logs "SetOwnerName should never be used on indirect classes" and changes nothing.
  void SetOwnerName(const char *name) override;
  bool CanUnload() const override { return false; }
  // The wrapped source.
  IParamClassSource *GetInner() const { return _source.GetRef(); }
};
