// Saving and loading of a running script: its context (document, last position, flags,
// pending exception or break, value stack), every frame kind by its kind name with its
// variables and position, and the checks a loaded call stack passes before it may run.
// Instructions are never saved: frames keep the text they run, and loading compiles it again.
#include "config/archive/ParamArchive.h"
#include "core/AppFrameFunctions.h"
#include "script/GameState.h"
#include "script/GameValueSerialize.h"
#include "script/vm/CallStackItem.h"
#include "script/vm/CallStackItemControl.h"
#include "script/vm/SourceDoc.h"
#include "script/vm/VMContext.h"

#include <type_traits>

static_assert(std::is_base_of_v<AutoArray<GameValue, MemAllocLocal<GameValue, 32>>, VMContext::ValueStack>,
              "the value stack has the form its archive operation takes");

namespace
{

GameState *StateOf(ParamArchive &archive) { return static_cast<GameState *>(archive.GetParams()); }

// Whether a state number lies in 0 .. last.
bool PhaseIn(int32_t phase, int32_t last) { return phase >= 0 && phase <= last; }

// Whether ip can index the instructions of code (one past the end meaning done).
bool IpIn(int32_t ip, const GameDataCode *code) { return ip >= 0 && (!code || ip <= code->GetCode().Size()); }

} // namespace

// ---------------------------------------------------------------- documents

int32_t SourceDoc::Serialize(ParamArchive &archive)
{
  if (int32_t r = archive.SerializeString("filename", _filename, 1))
    return r;
  return archive.SerializeString("content", _content, 1);
}

int32_t SourceDocPos::Serialize(ParamArchive &archive)
{
  if (int32_t r = archive.SerializeString("sourceFile", _sourceFile, 1))
    return r;
  if (int32_t r = archive.SerializeInt("sourceLine", _sourceLine, 1))
    return r;
  if (int32_t r = archive.SerializeString("content", _content, 1))
    return r;
  return archive.SerializeInt("pos", _pos, 1);
}

// ---------------------------------------------------------------- the context

int32_t VMContext::Serialize(ParamArchive &archive)
{
  GameState *state = StateOf(archive);
  if (!state)
  {
    ReportLine("%s", "Script context saved or loaded without a script state");
    return ParamArchive::StructureError();
  }
  VMContext *previous = state->GetCurrentVM();
  state->SetCurrentVM(this);
  int32_t result = SerializeEntries(archive, state);
  state->SetCurrentVM(previous);
  // A context that did not load whole never runs.
  if (result != 0 && archive.IsLoading())
    RemoveFrames(0);
  return result;
}

int32_t VMContext::SerializeEntries(ParamArchive &archive, GameState *)
{
  bool firstPass = archive.IsLoading() && archive.GetPass() == 1;
  if (firstPass)
  {
    // Frames are created in order over empty places, so a frame's parent can only be one
    // loaded before it.
    RemoveFrames(0);
  }
  SerializeMember<SourceDoc> doc(_doc);
  if (int32_t r = archive.SerializeObject("doc", doc, 1))
    return r;
  SourceDocPos last = GetLastInstruction();
  SerializeMember<SourceDocPos> lastObject(last);
  if (int32_t r = archive.SerializeObject("lastInstruction", lastObject, 1))
    return r;
  if (firstPass)
    SetLastInstruction(last);
  // A saved frame may be missing (an empty place); no context holds more than the run allows.
  if (int32_t r = archive.SerializeCallStack<CallStackItem>("callStack", _callStack, 1, MaxCallStackDepth))
    return r;
  if (int32_t r = SerializeGameValueArray(archive, "stack", _stack, 1))
    return r;
  if (int32_t r = archive.SerializeBool("canSuspend", _canSuspend, 1))
    return r;
  if (int32_t r = archive.SerializeBool("localOnly", _localOnly, 1))
    return r;
  bool exceptionThrown = IsExceptionThrown();
  if (int32_t r = archive.SerializeBool("exceptionThrown", exceptionThrown, 1))
    return r;
  bool breakPending = IsBreakPending();
  if (int32_t r = archive.SerializeBool("break", breakPending, 1))
    return r;
  if (archive.IsLoading())
  {
    SetExceptionThrown(exceptionThrown);
    SetBreakPending(breakPending);
  }
  if (int32_t r = archive.SerializeBool("breakOut", _breakOut, 1))
    return r;
  if (int32_t r = archive.SerializeString("breakScope", _breakScope, 1))
    return r;
  if (int32_t r = SerializeGameValueItem(archive, "exceptionValue", _exceptionValue, 1))
    return r;
  if (int32_t r = SerializeGameValueItem(archive, "breakValue", _breakValue, 1))
    return r;
  return firstPass ? CheckLoadedFrames() : 0;
}

int32_t VMContext::CheckLoadedFrames()
{
  const char *name = _doc._filename.GetLength() > 0 ? _doc._filename.Text() : "<spawn>";
  int32_t emptyPlace = -1;
  for (int32_t i = 0; i < _callStack.Size(); i++)
  {
    const CallStackItem *frame = _callStack[i].GetRef();
    if (!frame)
    {
      if (emptyPlace < 0)
        emptyPlace = i;
      continue;
    }
    // Saved frames name the frame below them as their parent; the first frame has none.
    const char *entry = frame->_parent != (i > 0 ? _callStack[i - 1].GetRef() : nullptr) ? "parent"
                                                                                       : frame->CheckLoaded(*this);
    if (entry)
    {
      ReportLine("Script %s: call stack item %d (%s): \"%s\" out of range; the script is dropped", name, int(i),
                 frame->GetTypeName(), entry);
      RemoveFrames(0);
      return ParamArchive::StructureError();
    }
  }
  if (emptyPlace >= 0)
  {
    // The frames above an empty place lost the frame they run in: nothing of it may run.
    ReportLine("Script %s: call stack item %d not loaded; the script is dropped", name, int(emptyPlace));
    RemoveFrames(0);
  }
  return 0;
}

GameDataNamespace *VMContext::ResumeNamespace(GameDataNamespace *base) const
{
  for (int32_t i = _callStack.Size() - 1; i >= 0; i--)
    if (const CallStackItem *frame = _callStack[i].GetRef())
      if (GameDataNamespace *space = frame->GetScopeNamespace())
        return space;
  return base;
}

RefString GameState::GetSerializedDocumentText() const
{
  if (!_currentVM)
  {
    LogLine("%s", "Missing evaluation context");
    return RefString();
  }
  return _currentVM->_doc._content;
}

// ---------------------------------------------------------------- the common part

Ref<CallStackItem> CallStackItem::CreateObject(ParamArchive &archive)
{
  GameState *state = StateOf(archive);
  RefString kind;
  int32_t parent = -1;
  if (!state || archive.SerializeString("typeName", kind, 1) != 0 || archive.SerializeInt("parent", parent, 1) != 0)
  {
    ParamArchive::ClearErrorContext();
    return Ref<CallStackItem>();
  }
  return state->CreateCallStackItem(kind.Text(), parent, true);
}

int32_t CallStackItem::Serialize(ParamArchive &archive)
{
  if (archive.IsSaving())
  {
    RefString kind(GetTypeName());
    if (int32_t r = archive.SerializeString("typeName", kind, 1))
      return r;
    int32_t parent = -1;
    GameState *state = StateOf(archive);
    if (VMContext *vm = state ? state->GetCurrentVM() : nullptr)
      for (int32_t k = 0; k < vm->_callStack.Size(); k++)
        if (vm->_callStack[k].GetRef() == this)
        {
          parent = k - 1;
          break;
        }
    if (int32_t r = archive.SerializeInt("parent", parent, 1))
      return r;
  }
  if (int32_t r = _variables.Serialize(archive))
    return r;
  if (int32_t r = archive.SerializeInt("stackBottom", _stackBottom, 1))
    return r;
  if (int32_t r = archive.SerializeInt("stackLast", _stackLast, 1))
    return r;
  return archive.SerializeString("scopeName", _scopeName, 1);
}

const char *CallStackItem::CheckStack(const VMContext &vm, int32_t lowestBottom) const
{
  int32_t size = vm._stack.Size();
  if (_stackBottom < lowestBottom || _stackBottom > size)
    return "stackBottom";
  // A break's value lands at stackLast - 1; each enclosing construct may still wait for
  // the placeholder of the instruction that started it.
  if (_stackLast < -1 || int64_t(_stackLast) > int64_t(size) + vm._callStack.Size())
    return "stackLast";
  return nullptr;
}

const char *CallStackItem::CheckLoaded(const VMContext &vm) const { return CheckStack(vm, 0); }

// ---------------------------------------------------------------- frames that run code

int32_t CallStackItemSimple::Serialize(ParamArchive &archive)
{
  if (int32_t r = CallStackItem::Serialize(archive))
    return r;
  if (int32_t r = archive.SerializeInt("ip", _ip, 1))
    return r;
  SerializeMember<SourceDoc> content(_content);
  if (int32_t r = archive.SerializeObject("content", content, 1))
    return r;
  if (int32_t r = archive.SerializeBool("multiple", _multiple, 1))
    return r;
  if (archive.IsLoading() && archive.GetPass() == 1)
  {
    GameState *state = StateOf(archive);
    _run = &_code;
    SourceDocPos at(_content);
    if (_multiple)
      state->Compile(_content, at, _code, false, state->GetGlobalNamespace());
    else
      state->CompileExpression(_content, at, _code, state->GetGlobalNamespace());
  }
  return 0;
}

const char *CallStackItemSimple::CheckLoaded(const VMContext &vm) const
{
  if (const char *entry = CheckStack(vm, -1))
    return entry;
  return _ip >= 0 && _ip <= GetCode().Size() ? nullptr : "ip";
}

int32_t CallStackItemData::Serialize(ParamArchive &archive)
{
  if (int32_t r = CallStackItem::Serialize(archive))
    return r;
  // A loaded code is another code, even at the address of one taken before.
  if (archive.IsLoading())
    ForgetRunList();
  if (int32_t r = SerializeCodeRef(archive, "code", _code, 1))
    return r;
  return archive.SerializeInt("ip", _ip, 1);
}

const char *CallStackItemData::CheckLoaded(const VMContext &vm) const
{
  if (const char *entry = CheckStack(vm, -1))
    return entry;
  return IpIn(_ip, _code.GetRef()) ? nullptr : "ip";
}

int32_t CallStackItemWith::Serialize(ParamArchive &archive)
{
  if (int32_t r = CallStackItemData::Serialize(archive))
    return r;
  if (archive.GetArVersion() < 1)
    return 0;
  // Saved by name; loading finds the registered namespace of that name, or none.
  Ref<GameData> space(_namespace.GetRef());
  if (int32_t r = SerializeGameDataRef(archive, "namespace", space, 1))
    return r;
  if (archive.IsSaving())
    return 0;
  _namespace = dynamic_cast<GameDataNamespace *>(space.GetRef());
  if (archive.GetPass() == 2 && _namespace)
  {
    // Frames load bottom first, so nested with-frames chain their previous namespaces.
    GameState *state = StateOf(archive);
    _state = state;
    _previous = state->GetGlobalNamespace();
    state->SetGlobalNamespace(_namespace.GetRef());
  }
  return 0;
}

// ---------------------------------------------------------------- the constructs

int32_t CallStackItemWaitUntil::Serialize(ParamArchive &archive)
{
  if (int32_t r = CallStackItem::Serialize(archive))
    return r;
  if (int32_t r = SerializeCodeRef(archive, "condition", _condition, 1))
    return r;
  return archive.SerializeInt("phase", _phase, 1);
}

const char *CallStackItemWaitUntil::CheckLoaded(const VMContext &vm) const
{
  if (const char *entry = CheckStack(vm, 0))
    return entry;
  return PhaseIn(_phase, 1) ? nullptr : "phase";
}

int32_t CallStackItemExitWith::Serialize(ParamArchive &archive)
{
  if (int32_t r = CallStackItem::Serialize(archive))
    return r;
  if (int32_t r = SerializeCodeRef(archive, "code", _code, 1))
    return r;
  return archive.SerializeInt("phase", _phase, 1);
}

const char *CallStackItemExitWith::CheckLoaded(const VMContext &vm) const
{
  if (const char *entry = CheckStack(vm, 0))
    return entry;
  return PhaseIn(_phase, 1) ? nullptr : "phase";
}

int32_t CallStackItemTry::Serialize(ParamArchive &archive)
{
  if (int32_t r = CallStackItem::Serialize(archive))
    return r;
  if (int32_t r = SerializeCodeRef(archive, "tryCode", _tryCode, 1))
    return r;
  if (int32_t r = SerializeCodeRef(archive, "catchCode", _catchCode, 1))
    return r;
  return archive.SerializeInt("phase", _phase, 1);
}

const char *CallStackItemTry::CheckLoaded(const VMContext &vm) const
{
  if (const char *entry = CheckStack(vm, 0))
    return entry;
  return PhaseIn(_phase, 2) ? nullptr : "phase";
}

int32_t CallStackItemSwitch::Serialize(ParamArchive &archive)
{
  if (int32_t r = CallStackItem::Serialize(archive))
    return r;
  if (int32_t r = SerializeGameValueItem(archive, "switch", _switch, 1))
    return r;
  if (int32_t r = SerializeCodeRef(archive, "code", _code, 1))
    return r;
  return archive.SerializeInt("phase", _phase, 1);
}

const char *CallStackItemSwitch::CheckLoaded(const VMContext &vm) const
{
  if (const char *entry = CheckStack(vm, 0))
    return entry;
  return PhaseIn(_phase, 2) ? nullptr : "phase";
}

int32_t CallStackItemForC::Serialize(ParamArchive &archive)
{
  if (int32_t r = CallStackItem::Serialize(archive))
    return r;
  if (int32_t r = SerializeCodeRef(archive, "init", _init, 1))
    return r;
  if (int32_t r = SerializeCodeRef(archive, "condition", _condition, 1))
    return r;
  if (int32_t r = SerializeCodeRef(archive, "update", _update, 1))
    return r;
  if (int32_t r = SerializeCodeRef(archive, "code", _code, 1))
    return r;
  if (int32_t r = archive.SerializeInt("phase", _phase, 1))
    return r;
  return archive.SerializeInt("ip", _ip, 1);
}

const char *CallStackItemForC::CheckLoaded(const VMContext &vm) const
{
  if (const char *entry = CheckStack(vm, 0))
    return entry;
  if (!PhaseIn(_phase, 4))
    return "phase";
  return IpIn(_ip, _init.GetRef()) ? nullptr : "ip";
}

int32_t CallStackItemForBASIC::Serialize(ParamArchive &archive)
{
  if (int32_t r = CallStackItem::Serialize(archive))
    return r;
  if (int32_t r = archive.SerializeString("varName", _varName, 1))
    return r;
  if (int32_t r = archive.SerializeFloat("varValue", _varValue, 1))
    return r;
  if (int32_t r = archive.SerializeFloat("to", _to, 1))
    return r;
  if (int32_t r = archive.SerializeFloat("step", _step, 1))
    return r;
  if (int32_t r = SerializeCodeRef(archive, "code", _code, 1))
    return r;
  if (int32_t r = archive.SerializeBool("passed", _passed, 1))
    return r;
  return archive.SerializeBool("breaked", _breaked, 1);
}

const char *CallStackItemForBASIC::CheckLoaded(const VMContext &vm) const { return CheckStack(vm, 0); }

int32_t CallStackItemArrayForEach::Serialize(ParamArchive &archive)
{
  if (int32_t r = CallStackItem::Serialize(archive))
    return r;
  if (int32_t r = SerializeCodeRef(archive, "code", _code, 1))
    return r;
  if (int32_t r = SerializeArrayRef(archive, "array", _array, 1))
    return r;
  if (int32_t r = archive.SerializeInt("i", _i, 1))
    return r;
  return archive.SerializeBool("breaked", _breaked, 1);
}

const char *CallStackItemArrayForEach::CheckLoaded(const VMContext &vm) const
{
  if (const char *entry = CheckStack(vm, 0))
    return entry;
  return _i >= 0 ? nullptr : "i";
}

int32_t CallStackItemArrayCount::Serialize(ParamArchive &archive)
{
  if (int32_t r = CallStackItem::Serialize(archive))
    return r;
  if (int32_t r = SerializeCodeRef(archive, "code", _code, 1))
    return r;
  if (int32_t r = SerializeArrayRef(archive, "array", _array, 1))
    return r;
  if (int32_t r = archive.SerializeInt("i", _i, 1))
    return r;
  if (int32_t r = archive.SerializeInt("result", _result, 1))
    return r;
  return archive.SerializeBool("breaked", _breaked, 1);
}

const char *CallStackItemArrayCount::CheckLoaded(const VMContext &vm) const
{
  if (const char *entry = CheckStack(vm, 0))
    return entry;
  if (_i < 0)
    return "i";
  return _result >= 0 && _result <= _i ? nullptr : "result";
}

int32_t CallStackItemRepeat::Serialize(ParamArchive &archive)
{
  if (int32_t r = CallStackItem::Serialize(archive))
    return r;
  if (int32_t r = SerializeCodeRef(archive, "condition", _condition, 1))
    return r;
  if (int32_t r = SerializeCodeRef(archive, "statement", _statement, 1))
    return r;
  if (int32_t r = archive.SerializeInt("phase", _phase, 1))
    return r;
  if (int32_t r = archive.SerializeInt("iter", _iter, 1))
    return r;
  return archive.SerializeInt("maxIters", _maxIters, 1);
}

const char *CallStackItemRepeat::CheckLoaded(const VMContext &vm) const
{
  if (const char *entry = CheckStack(vm, 0))
    return entry;
  if (!PhaseIn(_phase, 3))
    return "phase";
  if (_iter < 0)
    return "iter";
  return _maxIters >= 0 ? nullptr : "maxIters";
}
