#include "script/scripts/Script.h"

#include "config/archive/ParamArchive.h"
#include "core/AppFrameFunctions.h"
#include "core/ScalarMath.h"
#include "core/StringFunctions.h"
#include "files/QIFStreamB.h"
#include "script/GameState.h"
#include "script/GameType.h"
#include "script/GameValueSerialize.h"
#include "script/commands/GameDataObject.h"
#include "script/vm/SourceDoc.h"
#include "ui/FindScript.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>

Script *CurrentScript = nullptr;

namespace
{

// Scripts terminated inside one another (a script, the scripts it started, theirs ...) that
// Terminate follows; deeper ones end without their "exit" label.
constexpr int32_t MaxTerminateDepth = 64;

// White space as the line parser sees it: characters above 0 that isspace accepts.
bool IsBlank(char c) { return static_cast<signed char>(c) > 0 && std::isspace(static_cast<unsigned char>(c)); }

const char *SkipBlanks(const char *text)
{
  while (IsBlank(*text))
    text++;
  return text;
}

// The number a value holds; 0 for no value or one of another type.
float NumberOf(const GameValue &value)
{
  if (value.IsNil() || !GameType::IsEqual(value.GetType(), GameScalar))
    return 0;
  return value.GetScalar();
}

// Compiles one part of a line: an expression or a statement sequence; nothing when empty.
void CompilePart(GameState &state, const RefString &text, RefArray<GameInstruction> &code, GameDataNamespace *space,
                 bool expression)
{
  code.Clear();
  if (text.GetLength() == 0)
    return;
  SourceDoc doc;
  doc._content = text;
  SourceDocPos position(doc);
  if (expression)
    state.CompileExpression(doc, position, code, space);
  else
    state.Compile(doc, position, code, false, space);
}

// The game time now in milliseconds.
int32_t GameClockNow() { return ParamArchive::GetGameClock(); }

// Seconds from time point since to time point now (game clock, wrap-safe).
float SecondsSince(int32_t now, int32_t since) { return float(int32_t(uint32_t(now) - uint32_t(since))) * 0.001f; }

} // namespace

int32_t ReadScriptLine(QIStream &in, char *buffer, int32_t size)
{
  int c = in.Get();
  while (c == ' ')
    c = in.Get();
  int32_t length = 0;
  while (c >= 0 && c != '\r' && c != '\n')
  {
    if (length < size - 1)
      buffer[length] = char(c);
    if (length < INT32_MAX)
      length++;
    c = in.Get();
  }
  buffer[length < size - 1 ? length : size - 1] = 0;
  while (c == '\r' || c == '\n')
    c = in.Get();
  if (c >= 0)
    in.UnGet();
  return length;
}

// --- ScriptLine

void ScriptLine::Compile(GameDataNamespace *space)
{
  GameState *state = GGameState;
  if (!state)
    return;
  GameVarSpace locals(state->GetLocalVariables(), false);
  state->BeginContext(&locals);
  CompilePart(*state, _waitUntil, _waitUntilCode, space, true);
  CompilePart(*state, _suspendUntil, _suspendUntilCode, space, true);
  CompilePart(*state, _condition, _conditionCode, space, true);
  CompilePart(*state, _statement, _statementCode, space, false);
  state->EndContext();
}

int32_t ScriptLine::Serialize(ParamArchive &archive)
{
  if (int32_t result = archive.SerializeStringDefCStr("waitUntil", _waitUntil, 1, "true"))
    return result;
  if (int32_t result = archive.SerializeStringDefCStr("suspendUntil", _suspendUntil, 1, "0"))
    return result;
  if (int32_t result = archive.SerializeStringDefCStr("condition", _condition, 1, "true"))
    return result;
  if (int32_t result = archive.SerializeString("statement", _statement, 1))
    return result;
  if (archive.IsLoading() && archive.GetPass() == 1)
    Compile(GGameState ? GGameState->GetGlobalNamespace() : nullptr);
  return 0;
}

// --- ScriptLabel

int32_t ScriptLabel::Serialize(ParamArchive &archive)
{
  if (int32_t result = archive.SerializeString("name", _name, 1))
    return result;
  return archive.SerializeIntDefVal("line", _line, 1, 0);
}

// --- Script

Script::Script(const char *name, const GameValue &argument, GameDataNamespace *space, int32_t linesAtOnce)
{
  Init(argument, space, linesAtOnce);
  _name = name ? name : "";
  RequestFile();
}

Script::Script(const AutoArray<RefString> &lines, const GameValue &argument, GameDataNamespace *space,
               int32_t linesAtOnce)
{
  Init(argument, space, linesAtOnce);
  _name = "Constructed";
  _loaded = true;
  for (const RefString &line : lines)
    ParseLine(line.Text());
}

Script::Script(FromText, const char *text, const GameValue &argument, GameDataNamespace *space, int32_t linesAtOnce)
{
  Init(argument, space, linesAtOnce);
  _name = "<spawn>";
  _loaded = true;
  if (!text)
    return;
  QIStrStream in(text, std::strlen(text));
  ParseStream(in);
}

Script::Script()
{
  _loaded = true;
  _maxLinesAtOnce = DefaultLinesAtOnce;
  _baseTime = GameClockNow();
}

Script::~Script()
{
  if (CurrentScript == this)
    CurrentScript = nullptr;
}

void Script::Init(const GameValue &argument, GameDataNamespace *space, int32_t linesAtOnce)
{
  _argument = argument;
  _baseTime = GameClockNow();
  _maxLinesAtOnce = linesAtOnce;
  _nameSpace = space;
}

void Script::RequestFile()
{
  RefString path = FindScript(_name.Text());
  if (path.GetLength() == 0)
  {
    _loaded = true;
    return;
  }
  QIFStreamB in;
  in.AutoOpen(path.Text());
  if (in.Fail())
  {
    _loaded = true;
    return;
  }
  // Data at hand may not be followed by a completion call: read them now (LoadLines acts
  // once, so a completion that still comes changes nothing).
  if (in.PreRead(this, nullptr, FileRequestPriority, 0, in.GetDataSize()))
    LoadLines();
}

void Script::RequestDone(RequestContext *, int32_t) { LoadLines(); }

void Script::LoadLines()
{
  if (_loaded)
    return;
  _loaded = true;
  RefString path = FindScript(_name.Text());
  if (path.GetLength() == 0)
    return;
  QIFStreamB in;
  in.AutoOpen(path.Text());
  ParseStream(in);
}

void Script::ParseStream(QIStream &in)
{
  char buffer[ScriptLineBufferSize];
  while (!in.Eof() && !in.Fail())
  {
    int32_t length = ReadScriptLine(in, buffer, ScriptLineBufferSize);
    if (length >= ScriptLineBufferSize)
      ReportLine("Script %s: line of %d characters cut to %d", _name.Text(), int(length),
                 int(ScriptLineBufferSize - 1));
    ParseLine(buffer);
  }
}

void Script::AddLine(RefString ScriptLine::*part, const char *text)
{
  ScriptLine &line = _lines.Append();
  line.*part = RefString(text);
  line.Compile(_nameSpace.GetRef());
}

void Script::ParseLine(const char *text)
{
  if (!text)
    return;
  const char *start = SkipBlanks(text);
  switch (*start)
  {
  case 0:
  case ';':
    return;
  case '#':
  {
    const char *name = SkipBlanks(start + 1);
    const char *end = name + std::strlen(name);
    while (end > name && IsBlank(end[-1]))
      end--;
    ScriptLabel &label = _labels.Append();
    label._name = RefString::FromChars(name, int32_t(end - name));
    label._line = _lines.Size();
    return;
  }
  case '&':
    AddLine(&ScriptLine::_suspendUntil, start + 1);
    return;
  case '@':
    AddLine(&ScriptLine::_waitUntil, start + 1);
    return;
  case '~':
  {
    // Composed as a string that grows with the expression, so any length fits.
    RefString statement = RefString("__waituntil = _time+(") + (start + 1) + ")";
    AddLine(&ScriptLine::_statement, statement.Text());
    AddLine(&ScriptLine::_suspendUntil, "__waituntil");
    return;
  }
  case '?':
  {
    const char *condition = SkipBlanks(start + 1);
    const char *colon = std::strchr(condition, ':');
    if (!colon)
    {
      ReportLine("Only one field in line \"%s\".", text);
      return;
    }
    ScriptLine &line = _lines.Append();
    line._condition = RefString::FromChars(condition, int32_t(colon - condition));
    line._statement = RefString(SkipBlanks(colon + 1));
    line.Compile(_nameSpace.GetRef());
    return;
  }
  default:
    AddLine(&ScriptLine::_statement, start);
    return;
  }
}

bool Script::Simulate()
{
  bool finished;
  if (!CanRunLines(finished))
    return finished;
  int32_t now = GameClockNow();
  _time = SecondsSince(now, _baseTime);
  if (_time < _suspendedUntil)
    return false;
  // Keeps the script alive while its lines run, whoever releases it meanwhile.
  Ref<Script> self(this);
  bool result = RunInContext();
  // Later frames continue from the time the lines left; a huge "_time" saturates.
  int32_t elapsedMs = SaturateToInt32(std::floor(double(_time) * 1000.0 + 0.5));
  _baseTime = int32_t(uint32_t(now) - uint32_t(elapsedMs));
  return result;
}

bool Script::SimulateStep(float step)
{
  bool finished;
  if (!CanRunLines(finished))
    return finished;
  if (_time < _suspendedUntil)
  {
    _time += step;
    return false;
  }
  Ref<Script> self(this);
  bool result = RunInContext();
  _time += step;
  return result;
}

bool Script::CanRunLines(bool &finished)
{
  finished = false;
  if (!_loaded)
    return false;
  if (_currentLine >= _lines.Size())
  {
    finished = ChildrenEnded();
    return false;
  }
  return CurrentScript == nullptr;
}

bool Script::RunInContext()
{
  GameState *state = GGameState;
  if (!state)
    return false;
  CurrentScript = this;
  state->BeginContext(&_vars);
  state->VarSetLocal("_time", GameValue(_time));
  bool result = RunLines();
  _time = NumberOf(state->VarGet("_time", nullptr, true));
  state->EndContext();
  CurrentScript = nullptr;
  return result;
}

bool Script::RunLines()
{
  if (!_loaded)
    return false;
  GameState *state = GGameState;
  if (!state)
    return false;
  state->VarSetLocal("_this", _argument, true);
  int32_t count = _maxLinesAtOnce > 0 ? _maxLinesAtOnce : DefaultLinesAtOnce;
  bool capped = count > MaxLinesPerCall;
  if (capped)
    count = MaxLinesPerCall;
  GameDataNamespace *space = _nameSpace.GetRef();
  int32_t pass = 0;
  for (; pass < count; pass++)
  {
    if (_currentLine < 0 || _currentLine >= _lines.Size())
      return ChildrenEnded();
    // The lines do not change while the script runs, so the reference stays valid.
    const ScriptLine &line = _lines[_currentLine];
    if (line._suspendUntil.GetLength() > 0)
    {
      GameValue until =
          state->EvaluateCompiled(line._suspendUntil.Text(), line._suspendUntilCode, StrictEvaluationFlags, space, "");
      _suspendedUntil = NumberOf(until);
      if (_suspendedUntil > _time)
        break;
    }
    if (line._waitUntil.GetLength() > 0 &&
        !state->EvaluateCompiledBool(line._waitUntil.Text(), line._waitUntilCode, StrictEvaluationFlags, space, ""))
      break;
    _currentLine++;
    if (line._condition.GetLength() > 0 &&
        !state->EvaluateCompiledBool(line._condition.Text(), line._conditionCode, StrictEvaluationFlags, space, ""))
      continue;
    if (line._statement.GetLength() > 0)
    {
      state->ExecuteCompiled(line._statement.Text(), line._statementCode, StrictEvaluationFlags, space, "");
      _time = NumberOf(state->VarGet("_time", nullptr, true));
    }
  }
  if (_currentLine < _lines.Size())
  {
    if (capped && pass == count)
      ReportLine("Script %s: %d lines run in one go, the rest waits for the next run", _name.Text(), int(count));
    return false;
  }
  return ChildrenEnded();
}

void Script::Exit() { _currentLine = _lines.Size(); }

void Script::GoTo(const char *label)
{
  for (const ScriptLabel &entry : _labels)
    if (StrICmp(entry._name.Text(), label ? label : "") == 0)
    {
      _currentLine = entry._line;
      return;
    }
  Exit();
}

void Script::OnTerminate()
{
  for (const ScriptLabel &entry : _labels)
    if (StrICmp(entry._name.Text(), "exit") == 0)
    {
      _maxLinesAtOnce = AllLinesAtOnce;
      _currentLine = entry._line;
      Simulate();
      break;
    }
  Exit();
}

void Script::Terminate() { TerminateAt(0); }

void Script::TerminateAt(int32_t depth)
{
  Ref<Script> self(this);
  if (depth >= MaxTerminateDepth)
  {
    ReportLine("Script %s: scripts started %d deep, ended without their exit labels", _name.Text(), int(depth));
    Exit();
    return;
  }
  for (int32_t i = 0; i < _children.Size(); i++)
    if (Script *child = _children[i].GetLink())
      child->TerminateAt(depth + 1);
  OnTerminate();
}

void Script::SetVariable(const char *name, const GameValue &value, bool readOnly)
{
  GameState *state = GGameState;
  if (!state)
    return;
  state->BeginContext(&_vars);
  state->VarSetLocal(name, value, readOnly, true);
  state->EndContext();
}

GameValue Script::GetVariable(const char *name)
{
  GameState *state = GGameState;
  if (!state)
    return GameValue();
  state->BeginContext(&_vars);
  GameValue value = state->VarGet(name, nullptr, true);
  state->EndContext();
  return value;
}

void Script::AddChild(Script *child)
{
  if (child && child != this)
    _children.Add(LLink<Script>(child));
}

bool Script::ChildrenEnded()
{
  for (int32_t i = _children.Size() - 1; i >= 0; i--)
    if (!_children[i].GetLink())
      _children.Delete(i);
  return _children.Size() == 0;
}

int32_t Script::Serialize(ParamArchive &archive)
{
  GameState *state = GGameState;
  bool loading = archive.IsLoading();
  if (loading && archive.GetPass() == 1)
    _nameSpace = state ? state->GetGlobalNamespace() : nullptr;
  // Values and variables are made through the global script state.
  void *params = archive.GetParams();
  archive.SetParams(state);
  int32_t result = 0;
  if (archive.GetArVersion() > 3)
    result = SerializeGameValueItem(archive, "argument", _argument, 4);
  else if (loading)
  {
    LLink<Object> vehicle;
    result = archive.SerializeRef<Object>("Vehicle", vehicle, 1);
    _argument = GameValue(new GameDataObject(vehicle.GetLink()));
  }
  if (result == 0)
    result = archive.SerializeTime("baseTime", _baseTime, 1);
  if (result == 0)
    result = archive.SerializeIntDefVal("currentLine", _currentLine, 1, 0);
  if (result == 0)
    result = archive.SerializeArray("Lines", _lines, 1);
  if (result == 0)
    result = archive.SerializeArray("Labels", _labels, 1);
  if (result == 0)
    result = archive.SerializeStringDefCStr("Name", _name, 1, "");
  if (result == 0)
    result = archive.SerializeIntDefVal("maxLinesAtOnce", _maxLinesAtOnce, 1, -1);
  if (result == 0)
    result = archive.SerializeVariableMap("Vars", _vars._variables, 1);
  if (result == 0)
  {
    result = archive.SerializeFloat("time", _time, 1);
    // Older saves keep the time only in "_time".
    if (result != 0 && loading)
    {
      _time = NumberOf(GetVariable("_time"));
      result = 0;
    }
  }
  if (result == 0)
    result = archive.SerializeFloatDef("suspendedUntil", _suspendedUntil, 1, -FLT_MAX);
  archive.SetParams(params);
  if (result == 0 && loading && archive.GetPass() == 1)
    CheckLoadedLines();
  return result;
}

void Script::CheckLoadedLines()
{
  int32_t lines = _lines.Size();
  bool bad = _currentLine < 0 || _currentLine > lines;
  if (bad)
    ReportLine("Script %s: saved line %d out of range 0 to %d", _name.Text(), int(_currentLine), int(lines));
  for (int32_t i = _labels.Size() - 1; i >= 0; i--)
    if (_labels[i]._line < 0 || _labels[i]._line > lines)
    {
      ReportLine("Script %s: label %s at line %d out of range 0 to %d", _name.Text(), _labels[i]._name.Text(),
                 int(_labels[i]._line), int(lines));
      _labels[i]._line = lines;
      bad = true;
    }
  // A script whose position cannot be trusted ends instead of running from a guess.
  if (bad)
  {
    ReportLine("Script %s ended: its saved state is damaged", _name.Text());
    Exit();
  }
}

GameValue ScriptExitCommand(GameState *)
{
  if (CurrentScript)
    CurrentScript->Exit();
  return GameValue();
}

GameValue ScriptGoToCommand(GameState *, const GameValue &label)
{
  if (CurrentScript)
    CurrentScript->GoTo(label.GetString().Text());
  return GameValue();
}
