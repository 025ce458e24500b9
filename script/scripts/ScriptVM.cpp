#include "script/scripts/ScriptVM.h"

#include "config/archive/ParamArchive.h"
#include "config/preproc/CPreprocessorFunctions.h"
#include "core/AppFrameFunctions.h"
#include "core/FormatString.h"
#include "core/MemFunctions.h"
#include "files/BankList.h"
#include "files/QIFStreamB.h"
#include "files/QOStream.h"
#include "script/GameDataCode.h"
#include "script/GameState.h"
#include "script/GameValueSerialize.h"
#include "script/scripts/EvalTimeInterrupt.h"
#include "script/vm/CallStackItem.h"

static_assert(ScriptVM::PreprocessBufferSize <= QOStream::DefaultBufferSize, "the output buffer is big enough");

namespace
{

// Script files preprocess through a service of their own whose failures fail the script only.
constinit NoDestroy<CPreprocessorFunctions> ScriptPreprocessorFunctions(false);
PreprocessorFunctions *ScriptPreprocessor = &ScriptPreprocessorFunctions._value;

} // namespace

PreprocessorFunctions *ScriptVM::GetPreprocessor() { return ScriptPreprocessor; }

PreprocessorFunctions *ScriptVM::SetPreprocessor(PreprocessorFunctions *functions)
{
  PreprocessorFunctions *old = ScriptPreprocessor;
  ScriptPreprocessor = functions ? functions : &ScriptPreprocessorFunctions._value;
  return old;
}

ScriptVM::ScriptVM(const char *path, GameDataNamespace *space) : _nameSpace(space)
{
  _context._undefinedIsNil = false;
  InitFile(path);
}

ScriptVM::ScriptVM(const char *path, const GameValue &argument, GameDataNamespace *space)
    : _nameSpace(space), _argument(argument)
{
  _context._undefinedIsNil = true;
  InitFile(path);
}

ScriptVM::ScriptVM(GameDataCode *code, const GameValue &argument, GameDataNamespace *space)
    : _nameSpace(space), _argument(argument)
{
  _loaded = true;
  _context._canSuspend = true;
  _context._localOnly = false;
  _context._varsSerializable = true;
  _context._undefinedIsNil = true;
  if (code)
    _context._doc._content = code->GetString();
  CallStackItem *frame;
  if (code && code->IsCompiled())
    frame = new CallStackItemSimple(nullptr, nullptr, 0, _context._doc, code->GetCode(), true);
  else
    frame = new CallStackItemSimple(nullptr, nullptr, 0, GGameState, _context._doc, true, space, true);
  _context.PushFrame(frame);
  DeclareThis();
}

ScriptVM::ScriptVM()
{
  _context._varsSerializable = true;
  _context._undefinedIsNil = true;
}

ScriptVM::~ScriptVM() = default;

void ScriptVM::InitFile(const char *path)
{
  _context._canSuspend = true;
  _context._localOnly = false;
  _context._varsSerializable = true;
  _context._doc._filename = path ? path : "";
  LoadFile();
}

void ScriptVM::LoadFile()
{
  const char *path = _context._doc._filename.Text();
  if (!FileExists(path))
  {
    ReportLine("ScriptVM file %s does not exists!", path);
    _loaded = true;
    return;
  }
  QIFStreamB in;
  in.AutoOpen(path);
  if (in.Fail())
  {
    ReportLine("ScriptVM file %s cannot be opened!", path);
    _loaded = true;
    return;
  }
  // Data that are at hand already may not be followed by a completion call: prepare now
  // (Prepare acts once, so a completion that still comes changes nothing).
  if (in.PreRead(this, nullptr, FileRequestPriority, 0, in.GetDataSize()))
    Prepare();
}

void ScriptVM::RequestDone(RequestContext *, int32_t) { Prepare(); }

void ScriptVM::Prepare()
{
  if (_loaded)
    return;
  _loaded = true;
  if (_terminated)
    return;

  QOStrStream out; // starts with a buffer of PreprocessBufferSize bytes
  PreprocessParams params;
  params._lineMarkers = true;
  if (!ScriptPreprocessor->Preprocess(out, _context._doc._filename.Text(), params))
    return;

  GameDataNamespace *space = ChooseNamespace(_context._doc._filename.Text());
  _context.RemoveFrames(0);
  _context._doc._content = RefString::FromChars(out.GetData(), int32_t(out.TellP()));
  CallStackItem *frame =
      new CallStackItemSimple(nullptr, nullptr, 0, GGameState, _context._doc, true, space, _context._varsSerializable);
  _context.PushFrame(frame);
  DeclareThis();
}

void ScriptVM::DeclareThis()
{
  CallStackItem *frame = _context.GetTopFrame();
  if (!frame)
    return;
  frame->_variables.VarLocal("_this");
  frame->_variables.VarSet("_this", _argument, true);
}

GameDataNamespace *ScriptVM::ChooseNamespace(const char *name)
{
  if (_nameSpace)
    return _nameSpace.GetRef();
  if (GGameState->GetUseDefaultNamespace())
    return &GetDefaultNamespace();
  if (!_namespaceReported)
  {
    _namespaceReported = true;
    LogLine("Global namespace not passed (script %s)", name);
  }
  return nullptr;
}

bool ScriptVM::Simulate(float, float limit)
{
  if (!_loaded)
    return false;
  // Keeps the script alive while it runs, whoever releases it meanwhile.
  Ref<ScriptVM> self(this);
  EvalTimeInterrupt interrupt(limit);
  GameState *state = GGameState;
  Ref<GameDataNamespace> previousSpace = state->GetGlobalNamespace();
  // A script that waited inside with ... do goes on in that block's namespace.
  state->SetGlobalNamespace(_context.ResumeNamespace(ChooseNamespace(_context._doc._filename.Text())));
  VMContext *previousVM = state->GetCurrentVM();
  state->SetCurrentVM(&_context);
  bool done = _context.Run(state, -1, this, interrupt);
  state->ReportEvaluationError();
  state->SetCurrentVM(previousVM);
  state->SetGlobalNamespace(previousSpace.GetRef());
  return done;
}

void ScriptVM::Terminate()
{
  _terminated = true;
  _context.RemoveFrames(0);
}

RefString ScriptVM::GetDebugName() const
{
  if (_context._name.GetLength() > 0)
    return _context._name;
  if (_context._doc._filename.GetLength() > 0)
    return _context._doc._filename;
  return RefString("<spawn>");
}

int32_t ScriptVM::Serialize(ParamArchive &archive)
{
  GameState *state = static_cast<GameState *>(archive.GetParams());
  bool loading = archive.IsLoading();
  Ref<GameDataNamespace> current = state ? state->GetGlobalNamespace() : nullptr;
  if (loading && archive.GetPass() == 1)
    _nameSpace = current;
  SerializeMember<VMContext> context(_context);
  int32_t result = archive.SerializeObject("Context", context, 1);
  if (result == 0)
    result = SerializeGameValueItem(archive, "Argument", _argument, 1);
  if (result == 0)
    result = archive.SerializeBool("loaded", _loaded, 1);
  if (!loading)
    return result;
  // With-frames made their namespaces current while loading; they take effect when the
  // script runs (Simulate), not in whatever loads next.
  if (state)
    state->SetGlobalNamespace(current.GetRef());
  if (result != 0)
  {
    // Whoever keeps the script anyway sees it end at its next slice.
    _context.RemoveFrames(0);
    _loaded = true;
    return result;
  }
  if (archive.GetPass() == 2 && !_loaded)
    LoadFile();
  return 0;
}
