#include "config/archive/ParamArchiveSave.h"

#include "config/archive/ClassDbFunctions.h"

ParamArchiveSave::ParamArchiveSave(int32_t version, void *params) : _db(GlobalClassDbFunctions->CreateDb())
{
  _saving = true;
  _version = version;
  _params = params;
  _pass = 0;
  ResetRoot();
}

ParamArchiveSave::~ParamArchiveSave() { SetEntry(nullptr); }

void ParamArchiveSave::ResetRoot()
{
  SetEntry(_db->GetRootEntry());
  if (_version > 0)
    _entry->AddInt("version", _version);
}

bool ParamArchiveSave::Save(const char *name, bool binary, bool hint)
{
  _saved = _db->SaveFile(name, binary, hint);
  return _saved;
}

bool ParamArchiveSave::SaveStream(QOStream &out, bool binary, bool hint)
{
  _saved = _db->SaveStream(out, binary, hint);
  return _saved;
}

bool ParamArchiveSave::LoadExisting(const char *name, bool binary, bool hint, GameVarSpace *vars,
                                    GameDataNamespace *space)
{
  SetEntry(nullptr);
  bool ok = _db->LoadFile(name, binary, hint, vars, space);
  ResetRoot();
  return ok;
}

bool ParamArchiveSave::LoadExistingStream(QIStream &in, bool binary, bool hint, GameVarSpace *vars,
                                          GameDataNamespace *space)
{
  SetEntry(nullptr);
  bool ok = _db->LoadStream(in, binary, hint, vars, space);
  ResetRoot();
  return ok;
}

ParamArchiveLoad::ParamArchiveLoad(void *params)
{
  _params = params;
  _pass = 1;
  Prepare();
}

ParamArchiveLoad::ParamArchiveLoad(const char *name, void *params, GameVarSpace *vars, GameDataNamespace *space)
    : ParamArchiveLoad(params)
{
  Load(name, false, false, vars, space);
}

ParamArchiveLoad::ParamArchiveLoad(QIStream &in, void *params, GameVarSpace *vars, GameDataNamespace *space)
    : ParamArchiveLoad(params)
{
  LoadStream(in, false, false, vars, space);
}

ParamArchiveLoad::ParamArchiveLoad(const ParamArchiveSave &save) : _db(save.GetDb()), _loaded(true)
{
  _params = save.GetParams();
  _pass = 1;
  _version = save.GetArVersion();
  SetEntry(_db->GetRootEntry());
}

ParamArchiveLoad::~ParamArchiveLoad() { Close(); }

void ParamArchiveLoad::Prepare()
{
  SetEntry(nullptr);
  // A closed archive has no database left; a new load gets a fresh one.
  _db = Ref<ClassDb>(GlobalClassDbFunctions->CreateDb());
  _loaded = false;
}

bool ParamArchiveLoad::Finish(bool ok)
{
  if (!ok)
    return false;
  SetEntry(_db->GetRootEntry());
  ReadVersion();
  _loaded = true;
  return true;
}

bool ParamArchiveLoad::Load(const char *name, bool binary, bool hint, GameVarSpace *vars, GameDataNamespace *space)
{
  Prepare();
  return Finish(_db->LoadFile(name, binary, hint, vars, space));
}

bool ParamArchiveLoad::LoadStream(QIStream &in, bool binary, bool hint, GameVarSpace *vars, GameDataNamespace *space)
{
  Prepare();
  return Finish(_db->LoadStream(in, binary, hint, vars, space));
}

void ParamArchiveLoad::Close()
{
  SetEntry(nullptr);
  _db = Ref<ClassDb>();
  _loaded = false;
}

ParamArchiveLoadEntry::ParamArchiveLoadEntry(ClassEntry *entry, void *params)
{
  _params = params;
  _pass = 1;
  Attach(entry);
}

void ParamArchiveLoadEntry::Attach(ClassEntry *entry)
{
  SetEntry(entry);
  ReadVersion();
}
