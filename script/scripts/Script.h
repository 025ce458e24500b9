// Script, one running line-based script: the older script format in which every line of a
// file is one step (a statement, a conditional statement, a wait for a condition or a time, a
// delay, a label or a comment), run a bounded number of lines per frame on the script's own
// clock "_time", with goto, exit and an "exit" label run when it is terminated.
#pragma once

#include "config/archive/SerializeClass.h"
#include "core/AutoArray.h"
#include "core/Links.h"
#include "core/RefString.h"
#include "files/RequestableObject.h"
#include "script/GameDataNamespace.h"
#include "script/GameValue.h"
#include "script/GameVarSpace.h"
#include "script/debug/IDebugScript.h"
#include "script/vm/GameInstruction.h"

#include <cstdint>

class GameState;
class ParamArchive;
class QIStream;

// Bytes of the buffer one line of a script file is read into; a longer line is cut to its
// first ScriptLineBufferSize - 1 characters.
constexpr int32_t ScriptLineBufferSize = 4096;

// Reads one line of a script file into buffer (size bytes, at least 1, always terminated):
// skips leading spaces, copies up to the next carriage return, line feed or the end of the
// data (at most size - 1 characters; the rest of a longer line is read and dropped), then
// skips every line end that follows. Answers the length of the whole line, so that a result
// of size or more tells the caller that the line was cut.
int32_t ReadScriptLine(QIStream &in, char *buffer, int32_t size);

// One line of a script: four parts, each a text (empty when absent) with its instructions,
// compiled once when the line is read or loaded.
class ScriptLine : public SerializeClass
{
public:
  using RelocatableTag = void; // counted handles and arrays of them; nothing points at a line

  // Compiles every non-empty part in space (the conditions and the time as one expression
  // each, the statement as a statement sequence); an empty part gets no instructions.
  // Compilation errors are reported by the compiler.
  void Compile(GameDataNamespace *space);
  // "waitUntil", "suspendUntil", "condition" (defaults "true", "0", "true") and "statement";
  // a line loaded in the first pass is compiled again in the global namespace.
  int32_t Serialize(ParamArchive &archive) override;

  RefString _waitUntil;                       // a condition the line waits for
  RefString _suspendUntil;                    // a time in seconds the line waits for
  RefString _condition;                       // the statement runs only when it holds
  RefString _statement;                       // the statement
  RefArray<GameInstruction> _waitUntilCode;   // compiled _waitUntil
  RefArray<GameInstruction> _suspendUntilCode; // compiled _suspendUntil
  RefArray<GameInstruction> _conditionCode;   // compiled _condition
  RefArray<GameInstruction> _statementCode;   // compiled _statement
};

// A label: its name and the index of the line that follows it.
class ScriptLabel : public SerializeClass
{
public:
  using RelocatableTag = void; // a counted handle and a number

  // "name" and "line".
  int32_t Serialize(ParamArchive &archive) override;

  RefString _name;    // without blanks at either end
  int32_t _line = 0;  // index in the script's lines; at most their count
};

// A running line-based script. The world's list holds it by counted reference; parents hold
// links to the scripts they started. Used on the simulation thread.
class Script : public RequestableObject, public IDebugScript, public SerializeClass
{
public:
  // Request priority of the background read of a script file.
  static constexpr int32_t FileRequestPriority = 300;
  // Lines run per call when the count given is 0 or less.
  static constexpr int32_t DefaultLinesAtOnce = 100;
  // The count callers give for scripts that run to their end in one call.
  static constexpr int32_t AllLinesAtOnce = 2147483647;
  // The most lines one call runs, whatever the count: a goto loop without waits in a script
  // that runs to its end must not hold the main thread. Reaching it is reported.
  static constexpr int32_t MaxLinesPerCall = 10000;

  // Selects the constructor that reads lines from a text.
  struct FromText
  {
  };

  // The script file name (looked up with FindScript), read in the background. linesAtOnce
  // is -1 for the default of 100 lines per call, or AllLinesAtOnce.
  Script(const char *name, const GameValue &argument, GameDataNamespace *space, int32_t linesAtOnce);
  // The given line texts, named "Constructed".
  Script(const AutoArray<RefString> &lines, const GameValue &argument, GameDataNamespace *space,
         int32_t linesAtOnce);
  // The lines of text, named "<spawn>".
  Script(FromText, const char *text, const GameValue &argument, GameDataNamespace *space, int32_t linesAtOnce);
  // The empty script that a loaded game fills (Serialize): loaded, 100 lines per call, the
  // clock starting now.
  Script();
  ~Script() override;
  Script(const Script &) = delete;
  Script &operator=(const Script &) = delete;

  // Looks the file up and asks for its data in the background; a file that is not found or
  // cannot be opened leaves the script loaded without lines. Data at hand are read at once.
  void RequestFile();
  // Reads and parses the lines of the file; only the first call acts.
  void LoadLines();
  // Parses one line text into lines and labels (comments and blank lines add nothing).
  void ParseLine(const char *text);

  // One frame's run on the game clock: "_time" is the game time since the start; the lines
  // run unless the script is suspended or another script runs its lines. True when the
  // script is past its end and every script it started has ended.
  bool Simulate();
  // One run on the script's own clock, which then advances by step seconds.
  bool SimulateStep(float step);
  // The line loop inside Simulate and SimulateStep (the script's context is open).
  bool RunLines();

  // Moves past the last line.
  void Exit();
  // Continues at the first label named label (any letter case); exits when there is none.
  void GoTo(const char *label);
  // Runs the lines from the "exit" label, if there is one, in one go, then exits.
  void OnTerminate();
  // Terminates the scripts it started (depth first), then itself.
  void Terminate();
  // Whether the lines are read and the current line is past the last.
  bool IsFinished() const { return _loaded && _currentLine >= _lines.Size(); }

  // Sets or reads a variable of the script's own local variables.
  void SetVariable(const char *name, const GameValue &value, bool readOnly);
  GameValue GetVariable(const char *name);

  // Adds a script started while this one ran its lines; this one ends only after it.
  void AddChild(Script *child);
  // Number of children still running.
  int32_t GetChildCount() const { return _children.Size(); }

  // Saves or loads the script's entries; 0 or the archive's result code.
  int32_t Serialize(ParamArchive &archive) override;

  // The data of the script.
  const AutoArray<ScriptLine> &GetLines() const { return _lines; }
  const AutoArray<ScriptLabel> &GetLabels() const { return _labels; }
  int32_t GetCurrentLine() const { return _currentLine; }
  float GetTime() const { return _time; }
  float GetSuspendedUntil() const { return _suspendedUntil; }
  int32_t GetMaxLinesAtOnce() const { return _maxLinesAtOnce; }
  const RefString &GetName() const { return _name; }
  const GameValue &GetArgument() const { return _argument; }
  bool IsLoaded() const { return _loaded; }

  // File completions are run on the file server's owner thread.
  int32_t RequestContextIndex() override { return 0; }
  // The file's data are ready: read the lines.
  void RequestDone(RequestContext *context, int32_t notDone) override;

  // The debugger's view: references on the script's own count, three queries answering true,
  // the context query answering 0, the other operations doing nothing.
  void DebugAddRef() override { AddRef(); }
  void DebugRelease() override { Release(); }
  bool IsAttached() const override { return true; }
  bool IsEntered() const override { return true; }
  bool IsRunning() const override { return true; }
  void AttachScript() override {}
  void EnterScript() override {}
  void RunScript(bool) override {}
  void Step(int32_t, int32_t) override {}
  void GetScriptContext(int32_t &state) override { state = 0; }
  void SetBreakpoint(const char *, int32_t, int32_t) override {}
  void RemoveBreakpoint(const char *, int32_t) override {}
  void EnableBreakpoint(const char *, int32_t, bool) override {}

private:
  // The settings common to the running forms.
  void Init(const GameValue &argument, GameDataNamespace *space, int32_t linesAtOnce);
  // Reads and parses every line of in.
  void ParseStream(QIStream &in);
  // Appends a line with one part set and compiles it.
  void AddLine(RefString ScriptLine::*part, const char *text);
  // Opens the script's context over its variables, runs the lines with "_time" set to
  // _time and reads "_time" back into _time.
  bool RunInContext();
  // Drops the links to children that have ended; true when none is left.
  bool ChildrenEnded();
  // The checks before a run: false when the lines cannot run now, with finished telling
  // whether the script is past its end with every child ended.
  bool CanRunLines(bool &finished);
  // Ends the script after a loaded line number out of range (a label out of range then
  // leads past the end).
  void CheckLoadedLines();
  // Terminate at depth scripts below the first one terminated.
  void TerminateAt(int32_t depth);

  GameValue _argument;                 // the start value; the local "_this"
  int32_t _baseTime = 0;               // game clock (ms) at which _time was 0
  int32_t _currentLine = 0;            // index in _lines of the next line to run
  AutoArray<ScriptLine> _lines;        // the lines in file order
  AutoArray<ScriptLabel> _labels;      // the labels in file order
  GameVarSpace _vars{true};            // the script's local variables (no parent, saved)
  Ref<GameDataNamespace> _nameSpace;   // global variables of the lines; may be null
  float _time = 0;                     // seconds; the value of "_time"
  float _suspendedUntil = 0;           // seconds; no line runs while _time is below it
  int32_t _maxLinesAtOnce = -1;        // lines per call; 0 or less means DefaultLinesAtOnce
  RefString _name;                     // the file name, "Constructed" or "<spawn>"
  bool _loaded = false;                // the lines are read (or reading failed)
  AutoArray<LLink<Script>> _children;  // scripts started while this one ran its lines
};

// The line-based script running its lines now, or null; "goto" and "exit" act on it, and
// while it is set no other line-based script runs its lines.
extern Script *CurrentScript;

// The commands "exit" and "goto" of line-based scripts: each acts on CurrentScript (nothing
// outside a running line-based script) and gives the empty value.
GameValue ScriptExitCommand(GameState *state);
GameValue ScriptGoToCommand(GameState *state, const GameValue &label);
