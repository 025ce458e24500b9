// ScriptVM, one running scheduled script: a script file (read in the background, then
// preprocessed and compiled as a statement sequence) or spawned code, run in time slices
// that suspend at waits or when the slice's time is spent and resume where they stopped.
#pragma once

#include "core/RefString.h"
#include "files/RequestableObject.h"
#include "script/GameDataNamespace.h"
#include "script/GameValue.h"
#include "script/vm/VMContext.h"

#include <cstdint>

class GameDataCode;
class ParamArchive;
class PreprocessorFunctions;

// A scheduled script. The world's list holds it by counted reference; script values hold
// only links to it. Used on the simulation thread.
// Not yet: the debugger's view of a script.
class ScriptVM : public RequestableObject
{
public:
  // Request priority of the background read of a script file.
  static constexpr int32_t FileRequestPriority = 300;
  // Initial size in bytes of the buffer that collects the preprocessed text.
  static constexpr uint32_t PreprocessBufferSize = 65536;

  // A script file without argument ("_this" is the empty value; reading an undefined
  // variable is the error VAR); the file is asked for at once (LoadFile).
  ScriptVM(const char *path, GameDataNamespace *space);
  // A script file with an argument; undefined variables read as nil.
  ScriptVM(const char *path, const GameValue &argument, GameDataNamespace *space);
  // Spawned code, ready at once: a compiled code value shares its instructions, otherwise its
  // text is compiled now as a statement sequence in space. Undefined variables read as nil.
  ScriptVM(GameDataCode *code, const GameValue &argument, GameDataNamespace *space);
  // An empty script for loading (Serialize): no frames, not loaded, cannot wait until loaded.
  ScriptVM();
  ~ScriptVM() override;
  ScriptVM(const ScriptVM &) = delete;
  ScriptVM &operator=(const ScriptVM &) = delete;

  // Checks and opens the file and asks for its data in the background. A missing or
  // unreadable file is reported and leaves the script ready without frames. When the data
  // are at hand already the script is prepared at once.
  void LoadFile();
  // Preprocesses and compiles the file and pushes the first frame; only the first call acts.
  // A failed preprocessing leaves the script without frames (it ends at its first slice).
  void Prepare();
  // Runs one slice of at most limit seconds (tested at statement starts) in the script's
  // namespace, or in that of the innermost with ... do block it waits in; deltaT is not
  // used. True when the script has finished; false while it waits for its file, waits, or
  // ran out of time.
  bool Simulate(float deltaT, float limit);
  // Ends the script: its next slice answers true, also when it is not prepared yet.
  void Terminate();
  // The name shown for the script: its script name, else its file, else "<spawn>".
  RefString GetDebugName() const;
  // Saves or loads "Context", "Argument" and "loaded"; the archive's params are the script
  // state. Loading takes the state's current namespace as the script's and leaves the
  // current namespace as it found it. A script loaded before its file was read asks for the
  // file again after the second pass. A failure leaves the script without frames.
  int32_t Serialize(ParamArchive &archive);

  // Whether the script's text is loaded and compiled (or loading failed).
  bool IsLoaded() const { return _loaded; }
  // The virtual-machine context (its frames, values and flags).
  VMContext &GetContext() { return _context; }
  const GameValue &GetArgument() const { return _argument; }

  // File completions are run on the file server's owner thread.
  int32_t RequestContextIndex() override { return 0; }
  // The file's data are ready: prepare.
  void RequestDone(RequestContext *context, int32_t notDone) override;

  // The preprocessor of script files. Its failures are reported and fail the one script
  // instead of ending the program; never null (tests may swap it).
  static PreprocessorFunctions *GetPreprocessor();
  // Installs a preprocessor for script files (null restores the program's); returns the
  // one installed before.
  static PreprocessorFunctions *SetPreprocessor(PreprocessorFunctions *functions);

private:
  // The file forms' common set-up.
  void InitFile(const char *path);
  // The namespace of the script: its own, else the default one when the global state allows
  // it, else null after the line "Global namespace not passed (script %s)" (once per script).
  GameDataNamespace *ChooseNamespace(const char *name);
  // Declares "_this" in the first frame, read-only, holding the argument.
  void DeclareThis();

  VMContext _context;                // frames, values, document and run flags
  Ref<GameDataNamespace> _nameSpace; // the script's global variables; may be null
  GameValue _argument;               // the first frame's "_this"
  bool _loaded = false;              // text compiled, or loading failed; no slice runs before
  bool _terminated = false;          // Terminate was called; a later Prepare pushes nothing
  bool _namespaceReported = false;   // the missing namespace has been logged
};
