// ParamArchiveSave, ParamArchiveLoad and ParamArchiveLoadEntry: archives that own the class
// database behind their root and write it to or read it from a file or stream.
#pragma once

#include "config/archive/ParamArchive.h"

// A saving archive over a new database; a positive version is written as "version" at once.
class ParamArchiveSave : public ParamArchive
{
  Ref<ClassDb> _db;    // the database written into
  bool _saved = false; // the result of the last save

public:
  explicit ParamArchiveSave(int32_t version, void *params = nullptr);
  ~ParamArchiveSave() override;

  // The database (a loading archive can read back what was written).
  const Ref<ClassDb> &GetDb() const { return _db; }
  bool IsSaved() const { return _saved; }
  // Writes the database to the file (binarized or text); the result is also kept.
  bool Save(const char *name, bool binary, bool hint);
  // The same into a stream.
  bool SaveStream(QOStream &out, bool binary, bool hint);
  // Reads an existing file into the database so that following saves update it, then
  // writes "version" again when it is positive.
  bool LoadExisting(const char *name, bool binary, bool hint, GameVarSpace *vars, GameDataNamespace *space);
  // The same from a stream.
  bool LoadExistingStream(QIStream &in, bool binary, bool hint, GameVarSpace *vars, GameDataNamespace *space);

private:
  // Takes a fresh root entry and rewrites "version".
  void ResetRoot();
};

// A loading archive (pass 1) over its own database; the version comes from the file.
class ParamArchiveLoad : public ParamArchive
{
  Ref<ClassDb> _db;     // the database read from
  bool _loaded = false; // whether a file is loaded

public:
  // An empty archive.
  explicit ParamArchiveLoad(void *params = nullptr);
  // An archive that loads the text file name at once.
  ParamArchiveLoad(const char *name, void *params, GameVarSpace *vars = nullptr, GameDataNamespace *space = nullptr);
  // An archive that loads config text from in at once.
  ParamArchiveLoad(QIStream &in, void *params, GameVarSpace *vars = nullptr, GameDataNamespace *space = nullptr);
  // An archive that reads back what save wrote (same database and version).
  explicit ParamArchiveLoad(const ParamArchiveSave &save);
  ~ParamArchiveLoad() override;

  bool IsLoaded() const { return _loaded; }
  // Loads the file into the database and reads the version ("version", 0 when absent);
  // false when the database refuses the file. A closed archive gets a new database.
  bool Load(const char *name, bool binary, bool hint, GameVarSpace *vars = nullptr, GameDataNamespace *space = nullptr);
  // The same from a stream.
  bool LoadStream(QIStream &in, bool binary, bool hint, GameVarSpace *vars = nullptr,
                  GameDataNamespace *space = nullptr);
  // Releases entry and database.
  void Close();

private:
  // Makes an empty database and its root entry for a new load.
  void Prepare();
  // Reads the root and its version after a successful load.
  bool Finish(bool ok);
};

// A loading archive over a class entry the caller already has.
class ParamArchiveLoadEntry : public ParamArchive
{
public:
  // Attaches to entry (taken over).
  ParamArchiveLoadEntry(ClassEntry *entry, void *params = nullptr);
  // Releases a previous entry, takes entry and reads its version.
  void Attach(ClassEntry *entry);
  // Whether an entry is attached.
  bool IsAttached() const { return _entry != nullptr; }
};
