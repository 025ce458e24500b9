#include "script/GameState.h"

#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"
#include "script/GameDataNil.h"
#include "script/GameVarSpace.h"
#include "script/IScriptLocalizer.h"
#include "script/LowerCaseName.h"
#include "script/vm/CallStackItem.h"
#include "script/vm/VMContext.h"

#include <cstdio>
#include <cstring>

namespace
{

const GameStateTables CoreTypeTables = {GCoreTypeRecordList, CoreTypeCount};
const GameStateTables *InstalledCoreTables = nullptr;

// The display text of a record: a name beginning with "@" is a string-table key.
RefString DisplayName(const GameTypeType *record)
{
  const char *name = record->_displayName.Text();
  if (name[0] == '@')
    return LocalizeScriptText(name + 1);
  return record->_displayName;
}

// Appends name to a list joined by ",".
void JoinName(RefString &list, const RefString &name)
{
  if (name.IsEmpty())
    return;
  list = list.IsEmpty() ? name : list + "," + name;
}

// A substring of text as a new string.
RefString Part(const char *text, int32_t from, int32_t to) { return RefString::FromChars(text + from, to - from); }


// Adds an overload to the group of its lower-cased name, creating the group (named as the
// first entry, set up further by init) when the name is new.
template <class Group, class... MapArgs, class Entry, class Init = void (*)(Group &)>
void AddOverload(MapStringToClass<Group, MapArgs...> &map, const Entry &entry, Init init = [](Group &) {})
{
  RefString key = LowerCaseString(entry._name);
  if (MapStringToClass<Group, MapArgs...>::IsNull(map.Find(key.Text())))
  {
    Group group;
    group._name = entry._name;
    group._key = key;
    init(group);
    map.Insert(group);
  }
  Group &group = const_cast<Group &>(map.Find(key.Text()));
  Entry copy = entry;
  copy._lowerName = group._key;
  group._overloads.Add(copy);
}

} // namespace

const GameStateTables &GetCoreLanguageTables()
{
  return InstalledCoreTables ? *InstalledCoreTables : CoreTypeTables;
}

const GameStateTables *SetCoreLanguageTables(const GameStateTables *tables)
{
  const GameStateTables *old = InstalledCoreTables;
  InstalledCoreTables = tables;
  return old;
}

GameState::GameState() : GameState(GetCoreLanguageTables()) {}

GameState::GameState(const GameStateTables &tables) : _tables(&tables)
{
  Init();
  _useDefaultNamespace = true;
  BeginContext(nullptr);
}

GameState::~GameState()
{
  _types.Clear();
  _functions.Clear(true);
  _operators.Clear(true);
  _nulars.Clear(true);
  _callStackKinds.Clear();
  for (GameDataNamespace *space : _namespaces)
    space->_state = nullptr;
  _namespaces.Clear();
  _globalNamespace.Free();
  _currentContext = nullptr;
  _contexts.Clear();
  _contextCount = 0;
}

void GameState::Init()
{
  _types.Clear();
  for (int32_t i = 0; i < _tables->_typeCount; i++)
    NewType(_tables->_types[i]);
  _functions.Clear(true);
  NewFunctions(_tables->_functions, _tables->_functionCount);
  _operators.Clear(true);
  NewOperators(_tables->_operators, _tables->_operatorCount);
  _nulars.Clear(true);
  NewNularOps(_tables->_nulars, _tables->_nularCount);
  _callStackKinds.Clear();
  for (int32_t i = 0; i < _tables->_callStackKindCount; i++)
    NewCallStackKind(_tables->_callStackKinds[i]);
}

void GameState::NewType(const GameTypeType *record) { _types.Add(record); }

void GameState::NewFunction(const UnaryOperatorEntry &entry) { AddOverload(_functions, entry); }

void GameState::NewOperator(const BinaryOperatorEntry &entry)
{
  AddOverload(_operators, entry, [&](BinaryOperatorGroup &group) { group._priority = entry._priority; });
}

void GameState::NewNularOp(const NularOperatorEntry &entry)
{
  RefString key = LowerCaseString(entry._name);
  if (NularMap::NotNull(_nulars.Find(key.Text())))
    return;
  NularOperatorEntry copy = entry;
  copy._lowerName = key;
  _nulars.Insert(copy);
}

void GameState::NewFunctions(const UnaryOperatorEntry *entries, int32_t count)
{
  for (int32_t i = 0; i < count; i++)
    NewFunction(entries[i]);
}

void GameState::NewOperators(const BinaryOperatorEntry *entries, int32_t count)
{
  for (int32_t i = 0; i < count; i++)
    NewOperator(entries[i]);
}

void GameState::NewNularOps(const NularOperatorEntry *entries, int32_t count)
{
  for (int32_t i = 0; i < count; i++)
    NewNularOp(entries[i]);
}

void GameState::NewCallStackKind(const CallStackKind &kind) { _callStackKinds.Add(kind); }

void GameState::Compact()
{
  _types.Realloc(_types.Size());
  _functions.Compact();
  _functions.ForEach([](UnaryOperatorGroup &group) { group._overloads.Realloc(group._overloads.Size()); });
  _operators.Compact();
  _operators.ForEach([](BinaryOperatorGroup &group) { group._overloads.Realloc(group._overloads.Size()); });
  _nulars.Compact();
  _callStackKinds.Realloc(_callStackKinds.Size());
}

const UnaryOperatorGroup *GameState::FindFunction(const char *key) const
{
  const UnaryOperatorGroup &group = _functions.Find(key);
  return FunctionMap::IsNull(group) ? nullptr : &group;
}

const BinaryOperatorGroup *GameState::FindOperator(const char *key) const
{
  const BinaryOperatorGroup &group = _operators.Find(key);
  return OperatorMap::IsNull(group) ? nullptr : &group;
}

const NularOperatorEntry *GameState::FindNularOp(const char *key) const
{
  const NularOperatorEntry &entry = _nulars.Find(key);
  return NularMap::IsNull(entry) ? nullptr : &entry;
}

const GameTypeType *GameState::FindType(const char *name) const
{
  for (const GameTypeType *record : _types)
    if (StrICmp(record->_name.Text(), name ? name : "") == 0)
      return record;
  return nullptr;
}

bool GameState::CallFunction(const UnaryOperatorGroup &group, const GameValue &argument, GameValue &result,
                             const SourceDocPos *position)
{
  const GameType &type = argument.GetType();
  const UnaryOperatorEntry *entry = group.Choose(type);
  if (!entry)
  {
    if (position)
      FunctionTypeErrorAt(*position, group._key.Text(), type);
    else
      FunctionTypeError(group._key.Text(), type);
    return false;
  }
  if (argument.IsNil())
    result = new GameDataNil(entry->_op->_resultType);
  else
    result = entry->_op->_callback(this, argument);
  return true;
}

bool GameState::CallOperator(const BinaryOperatorGroup &group, const GameValue &left, const GameValue &right,
                             GameValue &result, const SourceDocPos *position)
{
  const GameType &leftType = left.GetType();
  const GameType &rightType = right.GetType();
  const BinaryOperatorEntry *entry = group.Choose(leftType, rightType);
  if (!entry)
  {
    if (position)
      OperatorTypeErrorAt(*position, group._key.Text(), leftType, rightType);
    else
      OperatorTypeError(group._key.Text(), leftType, rightType);
    return false;
  }
  if (left.IsNil() || right.IsNil())
    result = new GameDataNil(entry->_op->_resultType);
  else
    result = entry->_op->_callback(this, left, right);
  return true;
}

GameValue GameState::CallNular(const NularOperatorEntry &entry) { return entry._op->_callback(this); }

GameData *GameState::CreateGameData(const GameType &type, ParamArchive *archive) const
{
  if (GameType::IsEqual(type, GameAny))
    return new GameDataNil(GameAny);
  const GameTypeType *single = type.GetSingle();
  if (single && type.GetRecordCount() == 1)
    for (const GameTypeType *record : _types)
      if (record == single)
      {
        if (!record->_creator)
        {
          LogLine("%s", "Missing create function");
          return nullptr;
        }
        return record->_creator(archive);
      }
  LogLine("%s", "Unknown data type");
  return nullptr;
}

GameValue GameState::CreateValue(const GameType &type) const { return GameValue(CreateGameData(type, nullptr)); }

RefString GameState::GetTypeName(const GameType &type) const
{
  if (GameType::IsEqual(type, GameAny))
    return LocalizeScriptText("STR_EVAL_TYPEANY");
  if (GameType::IsEqual(type, GameNothing))
    return LocalizeScriptText("STR_EVAL_TYPENOTHING");
  RefString names;
  for (const GameTypeType *record : _types)
  {
    GameType single(record);
    if (single.IsAny() || !GameType::Intersects(type, single))
      continue;
    JoinName(names, DisplayName(record));
  }
  return names;
}

int32_t GameState::GetLimit() const { return 10000; }

void GameState::OnEvaluated(const char *) {}

RefString GameState::GetTypeIdentifiers(const GameType &type) const
{
  if (GameType::IsEqual(type, GameAny))
    return RefString("ANY");
  if (GameType::IsEqual(type, GameNothing))
    return RefString("NOTHING");
  RefString names;
  for (const GameTypeType *record : _types)
  {
    GameType single(record);
    if (single.IsAny() || !GameType::Intersects(type, single))
      continue;
    JoinName(names, record->_name.GetString());
  }
  return names;
}

void GameState::BeginNewContext(GameVarSpace *localVariables)
{
  GameEvaluator *context = new GameEvaluator(localVariables);
  if (_contextCount < _contexts.Size())
    _contexts[_contextCount] = Ref<GameEvaluator>(context);
  else
    _contexts.Add(Ref<GameEvaluator>(context));
  _contextCount++;
  _currentContext = context;
}

void GameState::EndContextAgain()
{
  // The pop happens whatever error the context holds: skipping it would leave the stack
  // unbalanced and every later pop would take the wrong context.
  if (_contextCount <= 1)
  {
    FatalErrorMessage("GameState context stack underflow");
    return;
  }
  int32_t top = _contextCount - 1;
  // A context somebody else holds goes with that holder; the others are reset for reuse.
  if (_contexts[top]->RefCounter() == 1)
    _contexts[top]->Reset(nullptr);
  else
    _contexts[top].Free();
  _contextCount = top;
  if (_contexts.Size() - _contextCount > MaxSpareContexts)
    _contexts.Resize(_contextCount + MaxSpareContexts);
  if (_contexts.MaxSize() > 2 * _contexts.Size() && _contexts.MaxSize() > LocalContexts)
    _contexts.Realloc(_contexts.Size());
  _currentContext = _contexts[_contextCount - 1].GetRef();
}

void GameState::SetErrorWith(const SourceDocPos *position, EvalError code, const CheckedFormatArg *args,
                             int32_t count)
{
  GameEvaluator *context = _currentContext;
  if (code == EvalOK || code == EvalHandled)
  {
    context->_error = code;
    context->_errorText.Free();
    return;
  }
  if (context->_error != EvalOK)
    return;
  context->_error = code;

  // Only the arguments the code declares, and only while they are of the declared kinds,
  // reach the formatter; the localized text may come from a mission's table.
  CheckedFormatArg::Kind declared[2];
  int32_t declaredCount = GetEvalErrorArguments(code, declared);
  int32_t used = 0;
  while (used < declaredCount && used < count && args[used].GetKind() == declared[used])
    used++;
  char key[64];
  std::snprintf(key, sizeof key, "STR_EVAL_%s", GetEvalErrorName(code));
  RefString format = LocalizeScriptText(key);
  char text[ErrorTextLength + 2];
  FormatChecked(text, ErrorTextLength + 1, format.Text(), args, used);
  context->_errorText = RefString(text);

  if (position)
    context->_errorPos = *position;
  else if (_currentVM)
    context->_errorPos = _currentVM->GetLastInstruction();
}

void GameState::TypeError(const GameType &expected, const GameType &found, const char *name)
{
  RefString foundName = GetTypeName(found);
  RefString expectedName = GetTypeName(expected);
  SetError(EvalType, foundName, expectedName);
  if (name)
    _currentContext->_errorText = RefString(name) + ": " + _currentContext->_errorText;
}

void GameState::TypeErrorAt(const SourceDocPos &position, const GameType &expected, const GameType &found,
                            const char *name)
{
  RefString foundName = GetTypeName(found);
  RefString expectedName = GetTypeName(expected);
  SetErrorAt(position, EvalType, foundName, expectedName);
  if (name)
    _currentContext->_errorText = RefString(name) + ": " + _currentContext->_errorText;
}

void GameState::FunctionTypeError(const char *key, const GameType &argType)
{
  GameType accepted;
  if (const UnaryOperatorGroup *group = FindFunction(key))
    for (const UnaryOperatorEntry &entry : group->_overloads)
      accepted.UnionWith(entry._op->_argType);
  if (argType.LiesWithin(accepted))
    SetError(EvalGen);
  else
    TypeError(accepted, argType, key);
}

void GameState::FunctionTypeErrorAt(const SourceDocPos &position, const char *key, const GameType &argType)
{
  GameType accepted;
  if (const UnaryOperatorGroup *group = FindFunction(key))
    for (const UnaryOperatorEntry &entry : group->_overloads)
      accepted.UnionWith(entry._op->_argType);
  if (argType.LiesWithin(accepted))
    SetErrorAt(position, EvalGen);
  else
    TypeErrorAt(position, accepted, argType, key);
}

void GameState::OperatorTypeError(const char *key, const GameType &leftType, const GameType &rightType)
{
  GameType acceptedLeft, acceptedRight;
  if (const BinaryOperatorGroup *group = FindOperator(key))
    for (const BinaryOperatorEntry &entry : group->_overloads)
    {
      acceptedLeft.UnionWith(entry._op->_leftType);
      acceptedRight.UnionWith(entry._op->_rightType);
    }
  if (!leftType.LiesWithin(acceptedLeft))
    TypeError(acceptedLeft, leftType, key);
  else if (!rightType.LiesWithin(acceptedRight))
    TypeError(acceptedRight, rightType, key);
  else
    SetError(EvalGen);
}

void GameState::OperatorTypeErrorAt(const SourceDocPos &position, const char *key, const GameType &leftType,
                                    const GameType &rightType)
{
  GameType acceptedLeft, acceptedRight;
  if (const BinaryOperatorGroup *group = FindOperator(key))
    for (const BinaryOperatorEntry &entry : group->_overloads)
    {
      acceptedLeft.UnionWith(entry._op->_leftType);
      acceptedRight.UnionWith(entry._op->_rightType);
    }
  if (!leftType.LiesWithin(acceptedLeft))
    TypeErrorAt(position, acceptedLeft, leftType, key);
  else if (!rightType.LiesWithin(acceptedRight))
    TypeErrorAt(position, acceptedRight, rightType, key);
  else
    SetErrorAt(position, EvalGen);
}

void GameState::WriteEvaluationError() const
{
  const GameEvaluator *context = _currentContext;

  // The window runs from 40 characters before the error offset to 40 after it, within the
  // text; an offset outside the text is taken as its nearest end.
  const char *text = context->_errorPos._content.Text();
  int32_t end = context->_errorPos._content.GetLength();
  int32_t at = context->_errorPos._pos;
  if (at < 0)
    at = 0;
  if (at > end)
    at = end;
  int32_t from = at > 40 ? at - 40 : 0;
  int32_t to = at + 40 < end ? at + 40 : end;
  RefString before = Part(text, from, at);
  RefString after = Part(text, at, to);

  if (_showErrors)
  {
    static int32_t errorHandles[20] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    RefString marked = RefString(from > 0 ? "..." : "") + before + "|#|" + after + (to < end ? "..." : "");
    RefString shown = RefString("'") + marked + "'\nError " + context->_errorText;
    ShowTextLines(10000, shown.Text(), errorHandles, 20);
  }
  ReportLine("Error in expression <%s>", Part(text, from, to).Text());
  ReportLine("  Error position: <%s>", after.Text());
  ReportLine("  Error %s", context->_errorText.Text());

  const SourceDocPos &position = context->_errorPos;
  if (!position._sourceFile.IsEmpty())
  {
    if (_showErrors)
    {
      static int32_t fileHandles[5] = {-1, -1, -1, -1, -1};
      char line[1024];
      std::snprintf(line, sizeof line, "File %s, line %d", position._sourceFile.Text(), position._sourceLine);
      ShowTextLines(10000, line, fileHandles, 5);
    }
    ReportLine("File %s, line %d", position._sourceFile.Text(), position._sourceLine);
  }
}

GameDataNamespace *GameState::ChooseNamespace(GameDataNamespace *space) const
{
  if (space)
    return space;
  return _useDefaultNamespace ? &GetDefaultNamespace() : nullptr;
}

GameValue GameState::VarGet(const char *name, GameDataNamespace *space, bool localOnly)
{
  LowerCaseName lower(name);
  GameVarSpace *locals = GetLocalVariables();
  if (locals)
  {
    GameValue value;
    if (locals->VarGet(lower.Text(), value))
      return value;
  }
  else if (lower.Text()[0] == '_')
  {
    SetError(EvalNamespace);
    return GetSharedNilValue();
  }
  if (localOnly)
    return GetSharedNilValue();
  GameDataNamespace *target = ChooseNamespace(space);
  if (!target)
  {
    SetError(EvalNamespace);
    return GetSharedNilValue();
  }
  GameValue value;
  target->VarGet(lower.Text(), value);
  return value;
}

void GameState::VarSet(const char *name, const GameValue &value, bool readOnly, bool forceLocal,
                       GameDataNamespace *space)
{
  LowerCaseName lower(name);
  if (forceLocal || lower.Text()[0] == '_')
  {
    if (GameVarSpace *locals = GetLocalVariables())
      locals->VarSet(lower.Text(), value, readOnly);
    else
      SetError(EvalNamespace);
    return;
  }
  if (GameDataNamespace *target = ChooseNamespace(space))
    target->VarSet(lower.Text(), value, readOnly);
  else
    SetError(EvalNamespace);
}

void GameState::VarSetLocal(const char *name, const GameValue &value, bool readOnly, bool forceLocal)
{
  LowerCaseName lower(name);
  if (!forceLocal && lower.Text()[0] != '_')
  {
    SetError(EvalBadVar);
    return;
  }
  GameVarSpace *locals = GetLocalVariables();
  if (!locals)
  {
    SetError(EvalNamespace);
    return;
  }
  locals->VarLocal(lower.Text());
  locals->VarSet(lower.Text(), value, readOnly);
}

GameValue GameState::VarGetCompiled(const RefString &name, uint32_t hash, GameDataNamespace *space,
                                    GameVarLookupCache &cache)
{
  GameValue value;
  if (GameVarSpace *locals = GetLocalVariables())
  {
    if (locals->VarGet(name.Text(), hash, value, cache))
      return value;
  }
  else if (name.Text()[0] == '_')
  {
    SetError(EvalNamespace);
    return GetSharedNilValue();
  }
  GameDataNamespace *target = ChooseNamespace(space);
  if (!target)
  {
    SetError(EvalNamespace);
    return GetSharedNilValue();
  }
  target->VarGet(name.Text(), hash, value);
  return value;
}

void GameState::VarSetCompiled(const RefString &name, uint32_t hash, GameValue &value,
                               GameDataNamespace *space, GameVarLookupCache &cache)
{
  if (name.Text()[0] == '_')
  {
    if (GameVarSpace *locals = GetLocalVariables())
      locals->VarSet(name, hash, value, false, cache);
    else
      SetError(EvalNamespace);
    return;
  }
  if (GameDataNamespace *target = ChooseNamespace(space))
    target->VarSet(name, hash, value, false);
  else
    SetError(EvalNamespace);
}

void GameState::VarSetLocalCompiled(const RefString &name, uint32_t hash, const GameValue &value,
                                    GameVarLookupCache &cache)
{
  if (name.Text()[0] != '_')
  {
    SetError(EvalBadVar);
    return;
  }
  GameVarSpace *locals = GetLocalVariables();
  if (!locals)
  {
    SetError(EvalNamespace);
    return;
  }
  locals->VarSetOwn(name, hash, value, false, cache);
}

void GameState::VarLocal(const char *name)
{
  GameVarSpace *locals = GetLocalVariables();
  if (!locals)
  {
    SetError(EvalNamespace);
    return;
  }
  LowerCaseName lower(name);
  locals->VarLocal(lower.Text());
}

bool GameState::VarDelete(const char *name, GameDataNamespace *space)
{
  // Stored names are lower case, so the name is lower-cased like in every other operation.
  LowerCaseName lower(name);
  if (lower.Text()[0] == '_')
  {
    GameVarSpace *locals = GetLocalVariables();
    if (!locals)
    {
      SetError(EvalNamespace);
      return false;
    }
    return locals->VarDelete(lower.Text());
  }
  GameDataNamespace *target = ChooseNamespace(space);
  if (!target)
  {
    SetError(EvalNamespace);
    return false;
  }
  return target->VarDelete(lower.Text());
}

void GameState::ClearDefaultNamespace()
{
  if (_useDefaultNamespace)
    GetDefaultNamespace().Clear();
}

GameDataNamespace *GameState::FindNamespace(const char *name) const
{
  for (GameDataNamespace *space : _namespaces)
    if (StrICmp(space->GetName().Text(), name ? name : "") == 0)
      return space;
  return nullptr;
}

void GameState::AddNamespace(GameDataNamespace *space)
{
  // A namespace is listed by one state at a time, so its destructor can always leave it.
  if (space->_state && space->_state != this)
    space->_state->RemoveNamespace(space);
  _namespaces.Add(space);
  space->_state = this;
}

void GameState::RemoveNamespace(GameDataNamespace *space)
{
  for (int32_t i = _namespaces.Size() - 1; i >= 0; i--)
    if (_namespaces[i] == space)
      _namespaces.Delete(i);
  if (space->_state == this)
    space->_state = nullptr;
}

Ref<CallStackItem> GameState::CreateCallStackItem(const char *kind, int32_t parentIndex, bool serialize)
{
  for (const CallStackKind &entry : _callStackKinds)
  {
    if (std::strcmp(entry._name.Text(), kind ? kind : "") != 0)
      continue;
    CallStackItem *parent = nullptr;
    if (parentIndex >= 0 && _currentVM)
      parent = _currentVM->_callStack.GetOrNull(parentIndex);
    return Ref<CallStackItem>(entry._factory(parent, parent ? &parent->_variables : nullptr, this, serialize));
  }
  ReportLine("Unknown call stack item type: %s", kind ? kind : "");
  return Ref<CallStackItem>();
}

bool GameState::EnterRun()
{
  _runDepth++;
  return _runDepth <= MaxRunDepth && !_runAborted;
}

void GameState::LeaveRun()
{
  if (--_runDepth <= 0)
  {
    _runDepth = 0;
    _runAborted = false;
  }
}

bool GameState::IsReadOnlyVariable(const char *name, GameDataNamespace *space)
{
  LowerCaseName lower(name);
  if (_currentContext->_checkOnly)
    return std::strcmp(lower.Text(), "this") == 0 || std::strcmp(lower.Text(), "player") == 0;
  if (!space)
  {
    if (!_useDefaultNamespace)
    {
      LogLine("Global namespace not passed (when accessing variable %s)", name ? name : "");
      return false;
    }
    space = &GetDefaultNamespace();
  }
  const GameVariable &variable = space->GetVariables().Find(lower.Text());
  return GameVariableTable::NotNull(variable) && variable.IsReadOnly();
}
