// ParamClassPlaceholder, what stands in a class's entry list for a nested class that is not in
// memory: its name, its source and its file position, enough to read it again on demand.
#pragma once

#include "config/ParamClassSource.h"
#include "config/ParamEntry.h"

// A class that is unloaded or not loaded yet. Lookups and ParamClass::GetEntry restore it
// before callers see it.
class ParamClassPlaceholder : public ParamEntry
{
  Ref<IParamClassSource> _source;
  int32_t _fileOffset = -1; // offset of the class body in its file
  int32_t _fileSize = 0;    // the second number kept with the offset (the body's size)

public:
  // A placeholder named name for the class at offset (and size) of source.
  ParamClassPlaceholder(const char *name, IParamClassSource *source, int32_t offset, int32_t size)
      : ParamEntry(name), _source(source), _fileOffset(offset), _fileSize(size)
  {
  }

  // The offset of the class body in its file.
  int32_t GetFileOffset() const { return _fileOffset; }
  // The second number kept with the offset.
  int32_t GetFileSize() const { return _fileSize; }

  bool IsClass() const override { return true; }
  // Logs "Cannot get interface of unloaded class" and gives null.
  ParamClass *GetClassInterface() override;
  const ParamClassPlaceholder *GetPlaceholderInterfaceConst() const override { return this; }
  ParamClassPlaceholder *GetPlaceholderInterface() override { return this; }
  // Replaces the source.
  void SetSource(IParamClassSource *source, bool deep) override;
  IParamClassSource *GetSource() const override { return _source.GetRef(); }
  size_t GetOwnSize() const override { return sizeof(*this); }
  // Logs "Not implemented", then answers as an entry that is not a class.
  int32_t GetEntryCount() const override;
  void SetFile(ParamFile *) override {}
  // Logs "Not implemented" (the class is written by its enclosing class, loaded first).
  void SerializeBin(SerializeBinStream &f, ParamFileContext &context) override;
  // Logs "Not implemented".
  void CalculateCheckValue(SumCalculator &calculator) const override;
};
