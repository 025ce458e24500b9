// The class sources that hold an owner name: the ParamClassOwner base, the two kinds whose
// classes are never unloaded (a plain owner, and a wrapper around another source), and the
// binarized file whose classes are unloaded and read again at their offsets.
#pragma once

#include "config/ParamClassSource.h"
#include "config/ParamRawValue.h"

class ParamEntry;
class QIStream;
class SerializeBinStream;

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

// A binarized config file (version 7 or 8) whose classes may be unloaded: a class is read
// again from its recorded offset in the file. It keeps a stream open on the file and the
// header values of the file (version, whether nested classes are read at once, the offset
// of the variable table), which spare version 8 files the header on every re-read.
class ParamClassOwnerFilename : public ParamClassOwner
{
  ParamFileLink _file;       // the file whose unload list holds the classes
  QIStream *_stream;         // owned; the file's bytes
  RefString _fileName;       // the file name
  int32_t _version = -1;     // the format version, -1 until the file was read
  bool _loadNested = true;   // the flag of the context the file was read with
  int32_t _varTableOffset = 0;

public:
  // A source named owner for file, reading the file fileName (opened at once, from the bank
  // that owns the path or from disk).
  ParamClassOwnerFilename(const char *owner, ParamFile *file, const char *fileName);
  // The same over stream (taken over), which holds the bytes of fileName.
  ParamClassOwnerFilename(const char *owner, ParamFile *file, const char *fileName, QIStream *stream);
  ~ParamClassOwnerFilename() override;

  // Asks the stream to prepare [offset, offset + size) (priority 100); true when the bytes
  // are there now or size is below 1.
  bool RequestClassData(int32_t offset, int32_t size) override;
  // Reads cls's body at its recorded offset (the header first unless GetFileContext can
  // give it) and binds what it read to the root file. A file that is not binarized ends
  // the program with "Bad format while loading %s", a rejected version with "Error while
  // loading %s"; damaged data is logged and the class keeps what was read.
  void LoadClass(ParamClass &cls, const char *name) override;
  // For version 8: reads the base name at the start of the placeholder's body. Always true.
  bool LoadBaseName(RefString &name, const ParamClassPlaceholder &placeholder) override;
  ParamFile *GetFile() const override { return _file.GetLink(); }
  // The file name.
  RefString GetSourceName() const override { return _fileName; }
  bool CanUnload() const override { return true; }
  // Only when the remembered version is above 7: this source, the flag, the version and the
  // variable-table offset.
  bool GetFileContext(ParamFileContext &context) const override;
  // Remembers the version, the flag and the variable-table offset.
  void SetFileContext(const ParamFileContext &context) override;

private:
  // A context for re-reading: remembered, or read from the header. False (after the fatal
  // report naming entry) when the header is not usable.
  bool PrepareContext(ParamFileContext &context, SerializeBinStream &f, const ParamEntry &entry);
};
