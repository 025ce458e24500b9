#include "config/ParamFile.h"

#include "config/EvaluatorFunctions.h"
#include "config/ParamClassOwner.h"
#include "config/ParamFileContext.h"
#include "config/ParamRawValue.h"
#include "config/ParamTextParser.h"
#include "config/ParamTextWriter.h"
#include "config/PreprocessorFunctions.h"
#include "core/AtomicFileUnix.h"
#include "core/AppFrameFunctions.h"
#include "core/MessagePath.h"
#include "files/BankList.h"
#include "files/LSError.h"
#include "files/QFBank.h"
#include "files/QIFStreamB.h"
#include "files/QIFileServerFunctions.h"
#include "files/QIPreprocessedStream.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"

#include <cstring>

namespace
{

// Writes the bytes of out to the file name through a temporary file renamed over the old
// one, then has the file server forget what it kept of the old file. 0, or LSUnknownError
// when anything failed (the old file is then untouched).
int32_t WriteConfigFile(const char *name, const QOStrStream &out)
{
  AtomicFileUnix file;
  if (!file.Open(name) || !file.Write(out.GetData(), out.GetLength()) || !file.Commit())
    return LSUnknownError;
  // Open refused a name longer than UnixPath::MaxLength.
  char path[UnixPath::MaxLength + 1];
  size_t i = 0;
  for (; name[i] && i < UnixPath::MaxLength; i++)
    path[i] = name[i] == '\\' ? '/' : name[i];
  path[i] = 0;
  GFileServerFunctions->FlushReadHandle(path);
  return LSOK;
}

// What the loaders hand the preprocessor: no macros, and #line markers where sources begin
// and resume, which the parser applies.
PreprocessParams LoaderParams()
{
  PreprocessParams params;
  params._lineMarkers = true;
  return params;
}

// Has the installed preprocessor write the text of the file name (of bank, when given) to
// text: 0; LSNoSuchFile when there is no such file or entry; LSStructure when the
// preprocessor fails (it reported why).
int32_t PreprocessFile(QFBank *bank, const char *name, QOStrStream &text)
{
  if (bank ? !bank->Contains(name) : !FileExists(name))
    return LSNoSuchFile;
  bool done = bank ? GlobalPreprocessorFunctions->PreprocessBank(text, bank, name, LoaderParams())
                   : GlobalPreprocessorFunctions->Preprocess(text, name, LoaderParams());
  return done ? LSOK : LSStructure;
}

// A new stream over what text holds.
QIStrStream *TextStream(const QOStrStream &text)
{
  QIStrStream *stream = new QIStrStream();
  stream->Init(text);
  return stream;
}

// The error of a stream that failed: its own code, or LSBadFile when it has none.
int32_t StreamError(const QIStream &in) { return in.GetError() != LSOK ? in.GetError() : LSBadFile; }

} // namespace

ParamFile *ParamFileLinkTraits::FromTracked(RemoveLLinks *object)
{
  return static_cast<ParamFileLinkTarget *>(object)->_file;
}

RemoveLLinks *ParamFileLinkTraits::ToTracked(ParamFile *file) { return &file->_linkTarget; }

ParamFile::ParamFile() { _unloadList.InitHead(); }

ParamFile::~ParamFile()
{
  Clear();
  while (ParamClass *cls = GetFirstUnloadable())
    TakeFromUnloadList(cls);
  SetEvaluator(nullptr);
}

void ParamFile::Clear()
{
  AssertConfigThread();
  // The file's own links go here; DestroyEntries unlinks the tree below it once.
  _parent.Free();
  _base.Free();
  DestroyEntries();
  _name = nullptr;
  SetEvaluator(nullptr);
  if (IsOnUnloadList())
    RemoveFromUnloadList();
  _source.Free();
  UpdateFreeOnDemand(nullptr);
}

void ParamFile::SetEvaluator(Evaluator *evaluator)
{
  if (evaluator == _evaluator)
    return;
  delete _evaluator;
  _evaluator = evaluator;
}

void ParamFile::SetFileSource(IParamClassSource *source)
{
  UpdateFreeOnDemand(source);
  SetSource(source, true);
}

void ParamFile::UpdateFreeOnDemand(IParamClassSource *source)
{
  IMemoryFreeOnDemand *cache = this;
  cache->Unlink();
  if (source && source->CanUnload())
    RegisterFreeOnDemand(cache);
}

int32_t ParamFile::Parse(const char *name, IParamClassSource *source, GameVarSpace *parent, GameDataNamespace *space)
{
  return ParseText(nullptr, name, source, parent, space);
}

int32_t ParamFile::ParseBank(QFBank &bank, const char *name, GameVarSpace *parent, GameDataNamespace *space)
{
  Ref<IParamClassSource> source = new ParamClassOwnerNoUnload();
  return ParseText(&bank, name, source.GetRef(), parent, space);
}

int32_t ParamFile::ParseText(QFBank *bank, const char *name, IParamClassSource *source, GameVarSpace *parent,
                             GameDataNamespace *space)
{
  SetName(name);
  QOStrStream text;
  if (int32_t error = PreprocessFile(bank, name, text))
    return error;
  QIPreprocessedStream in(TextStream(text));
  in.DescribeSource(RefString(name), 1);
  int32_t result = ParseStream(in, source, parent, space);
  SetName(name);
  return in.Fail() ? StreamError(in) : result;
}

int32_t ParamFile::ParseWordListFile(const char *name, GameVarSpace *parent, GameDataNamespace *space)
{
  SetName(name);
  QOStrStream text;
  if (int32_t error = PreprocessFile(nullptr, name, text))
    return error;
  QIPreprocessedStream in(TextStream(text));
  in.DescribeSource(RefString(name), 1);
  int32_t result = ParseWordList(in, parent, space);
  return in.Fail() ? StreamError(in) : result;
}

int32_t ParamFile::ParseBinContext(const char *name, IParamClassSource *source, ParamFileContext &context,
                                   GameVarSpace *parent, GameDataNamespace *space)
{
  Clear();
  SetName(name);
  if (!FileExists(name))
    return LSNoSuchFile;
  QIFStreamB in;
  in.AutoOpen(name);
  if (in.Fail())
    return StreamError(in);
  in.PreReadSequential(in.GetDataSize());
  return ReadBin(in, source, context, parent, space);
}

int32_t ParamFile::ParseBinBank(QFBank &bank, const char *name, GameVarSpace *parent, GameDataNamespace *space)
{
  Clear();
  SetName(name);
  if (!bank.Contains(name))
    return LSNoSuchFile;
  QIFStreamB in;
  in.OpenFromBank(&bank, name);
  if (in.Fail())
    return StreamError(in);
  in.PreReadSequential(in.GetDataSize());
  Ref<IParamClassSource> source = new ParamClassOwnerNoUnload();
  ParamFileContext context;
  return ReadBin(in, source.GetRef(), context, parent, space);
}

bool ParamFile::ParseBin(const char *name, IParamClassSource *source, GameVarSpace *parent, GameDataNamespace *space)
{
  ParamFileContext context;
  return ParseBinContext(name, source, context, parent, space) == LSOK;
}

bool ParamFile::Load(const char *name, IParamClassSource *source, GameVarSpace *parent, GameDataNamespace *space)
{
  ParamFileContext context;
  int32_t result = ParseBinContext(name, source, context, parent, space);
  if (result == LSFileNotFound) // not binarized
    return Parse(name, source, parent, space) == LSOK;
  return result == LSOK;
}

bool ParamFile::LoadBank(QFBank &bank, const char *name, GameVarSpace *parent, GameDataNamespace *space)
{
  int32_t result = ParseBinBank(bank, name, parent, space);
  if (result == LSFileNotFound) // not binarized
    return ParseBank(bank, name, parent, space) == LSOK;
  return result == LSOK;
}

bool ParamFile::SaveBin(const char *name)
{
  QOStrStream out;
  return SaveBinStream(out) && WriteConfigFile(name, out) == LSOK;
}

int32_t ParamFile::ParseStream(QIStream &in, IParamClassSource *source, GameVarSpace *parent, GameDataNamespace *space)
{
  Clear();
  SetEvaluator(GlobalEvaluatorFunctions->CreateEvaluator(parent, space, true));
  ParamTextParser parser(in, *this, _syntaxErrorsFatal);
  _evaluator->BeginContext();
  int32_t result = parser.ParseClassBody(*this);
  _evaluator->EndContext();
  SetFile(this);
  Ref<IParamClassSource> owner(source);
  if (source && source->CanUnload())
    owner = new ParamClassOwnerIndirectNoUnload(source);
  SetFileSource(owner.GetRef());
  if (in.Fail())
    return LSBadFile;
  if (result != 0 || parser.Failed())
    return result != 0 ? result : LSStructure;
  // The root ended at a closing brace before the end of the data.
  if (in.Get() >= 0)
  {
    if (_syntaxErrorsFatal)
    {
      // A long file name must not push the reason out of the fatal message.
      char name[FatalMessageRoom + 1];
      FatalErrorMessage("Config %s: some input after EndOfFile.",
                        PathForMessage(name, sizeof name, GetName(), FatalMessageRoom - 36));
    }
    else
      ReportLine("Config %s: some input after EndOfFile.", GetName());
    return LSStructure;
  }
  return LSOK;
}

int32_t ParamFile::ParseWordList(QIStream &in, GameVarSpace *parent, GameDataNamespace *space)
{
  SetEvaluator(GlobalEvaluatorFunctions->CreateEvaluator(parent, space, true));
  ParamTextParser parser(in, *this, _syntaxErrorsFatal);
  int32_t result = parser.ParseWordList();
  SetFile(this);
  SetFileSource(new ParamClassOwnerNoUnload());
  return result;
}

void ParamFile::Save(QOStream &out, int32_t level, const char *eol) const { SaveEntries(out, level, eol); }

int32_t ParamFile::Save(const char *name) const
{
  RefString unsavable = FindUnsavableName(*this);
  if (!unsavable.IsEmpty())
  {
    ReportLine("Cannot save %s: the name %s would not read back", name ? name : "", unsavable.Text());
    return LSStructure;
  }
  QOStrStream out;
  Save(out, 0, "\r\n");
  return WriteConfigFile(name, out);
}

void ParamFile::SerializeBinFile(SerializeBinStream &f, IParamClassSource *source, ParamFileContext &context)
{
  if (f.IsSaving())
  {
    context.CheckMagic(f);
    context._version = ParamFileContext::WrittenVersion;
    f.SaveInt(0);
    f.SaveInt(context._version);
    uint32_t variables = f.ReserveInt();
    context.TransferClassBody(f, *this);
    f.PatchOffset(variables);
    return;
  }
  context._source = source;
  if (!context.CheckMagic(f) || !ReadConfigVersion(context, f))
    return;
  if (source)
    source->SetFileContext(context);
  if (context._version <= 4 && context._source && context._source->CanUnload())
  {
    ReportLine("Config %s may not be streamed, old version %d", context._source->GetDebugName().Text(),
               context._version);
    context._source = new ParamClassOwnerIndirectNoUnload(context._source.GetRef());
  }
  context._root = this;
  context._classDepth = 0;
  context._arrayDepth = 0;
  context._limit = f.GetLoadStream()->GetDataSize();
  context.TransferClassBody(f, *this);
  if (f.GetError() != 0)
    return;
  if (context._version > 5)
  {
    if (context._varTableOffset < 0 || context._varTableOffset > context._limit)
    {
      context.StructureError(f, "a variable table outside the data");
      return;
    }
    f.SeekG(context._varTableOffset);
  }
  UpdateFreeOnDemand(context._source.GetRef());
}

int32_t ParamFile::ReadBin(QIStream &in, IParamClassSource *source, ParamFileContext &context, GameVarSpace *parent,
                           GameDataNamespace *space)
{
  SerializeBinStream f(&in);
  SerializeBinFile(f, source, context);
  if (f.GetError() != 0)
    return f.GetError();
  // Every value and array was bound to this file as it was read (the file is empty before).
  if (!_evaluator)
    SetEvaluator(GlobalEvaluatorFunctions->CreateEvaluator(parent, space, true));
  _evaluator->LoadVariables(f);
  return f.GetError();
}

int32_t ParamFile::ParseBinStream(QIStream &in, IParamClassSource *source, ParamFileContext &context,
                                  GameVarSpace *parent, GameDataNamespace *space)
{
  Clear();
  return ReadBin(in, source, context, parent, space);
}

bool ParamFile::ParseBinStream(QIStream &in, IParamClassSource *source, GameVarSpace *parent, GameDataNamespace *space)
{
  ParamFileContext context;
  return ParseBinStream(in, source, context, parent, space) == LSOK;
}

bool ParamFile::SaveBinStream(QOStream &out)
{
  SerializeBinStream f(&out);
  ParamFileContext context;
  SerializeBinFile(f, nullptr, context);
  if (!_evaluator)
    SetEvaluator(GlobalEvaluatorFunctions->CreateEvaluator(nullptr, nullptr, true));
  _evaluator->SaveVariables(f);
  return f.GetError() == LSOK && !out.Fail();
}

ParamClass *ParamFile::GetFirstUnloadable() const
{
  TLinkBidir<0> *link = _unloadList.Next();
  return link == &_unloadList ? nullptr : static_cast<ParamClass *>(link);
}

ParamClass *ParamFile::GetNextUnloadable(const ParamClass *cls) const
{
  TLinkBidir<0> *link = static_cast<const TLinkBidir<0> *>(cls)->Next();
  return link == &_unloadList ? nullptr : static_cast<ParamClass *>(link);
}

void ParamFile::AppendToUnloadList(ParamClass *cls)
{
  static_cast<TLinkBidir<0> *>(cls)->InsertBefore(&_unloadList);
  _unloadCount++;
}

void ParamFile::TakeFromUnloadList(ParamClass *cls)
{
  static_cast<TLinkBidir<0> *>(cls)->Unlink();
  _unloadCount--;
}

uint32_t ParamFile::FreeOneItem()
{
  AssertConfigThread();
  ParamClass *cls = GetFirstUnloadable();
  if (!cls)
    return 0;
  int32_t before = _unloadCount;
  ParamClass *parent = cls->GetParentClass();
  int32_t index = parent ? parent->FindEntryByIdentity(cls) : -1;
  if (index >= 0)
  {
    parent->UnloadEntry(index);
    if (parent->EntryAt(index) != cls) // unloaded (and destroyed)
      return _unloadCount < before ? BytesPerClass * uint32_t(before - _unloadCount) : 1;
  }
  else
  {
    LogLine("%s", "Class not found");
    cls->UnloadAll();
  }
  // The class stayed: it goes off the list, so that the next call makes progress instead of
  // meeting the same class again (releasing calls this until it answers 0).
  if (cls->IsOnUnloadList())
    TakeFromUnloadList(cls);
  return 1;
}

RefString ParamFile::GetDebugName()
{
  const char *name = GetName();
  if (const char *slash = std::strrchr(name, '\\'))
    return RefString(slash + 1);
  if (((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')) && name[1] == ':')
    return RefString(name + 2);
  return RefString(name);
}
