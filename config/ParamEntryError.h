// The error entry: the one empty class that failed lookups answer, so that callers can go on
// reading without checks. Reading from it warns and gives empty or zero values; it refuses
// every change, since every failed lookup of the program hands out the same object.
#pragma once

#include "config/ParamClass.h"

// The error entry: an empty class with an empty name, no parent, base, source or entries.
class ParamEntryError : public ParamClass
{
public:
  ParamEntryError() = default;

  bool IsError() const override { return true; }
  size_t GetOwnSize() const override { return sizeof(*this); }

  // Every change is refused with a log line.
  void SetSource(IParamClassSource *source, bool deep) override;
  void CopySource(const ParamEntry &from) override;
  void DisableStreaming(bool deep) override;
  void SetAccessMode(int32_t mode) override;
  void SetAccessModeDeep(int32_t mode) override;
  void SetFile(ParamFile *) override {}
  void AddString(const char *name, const char *text) override;
  void AddFloat(const char *name, float value) override;
  void AddInt(const char *name, int32_t value) override;
  ParamClassHandle AddClass(const char *name, bool guaranteedNew = false, bool declaration = false) override;
  ParamEntryHandle AddArray(const char *name) override;
  void Delete(const char *name) override;
  void OptimizeFind() override;
};

// The error entry of the program; it exists from its first use to the end of the process.
ParamEntryError &GetErrorEntry();
// A handle to the error entry (holding a lock on it like any other).
ParamEntryHandle GetErrorEntryHandle();
