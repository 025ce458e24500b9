// Fuzz target for loading saved scheduled scripts: any bytes are read as a binarized or text
// archive and a script ("Script": its context with frames, value stack and positions, its
// argument) is loaded from it in both passes with the global script state, then given a few
// short slices. Damaged frames must give result codes and a dropped script, never a crash,
// never a frame that runs outside its code or value stack.
#include "config/archive/ParamArchiveSave.h"
#include "files/QIStream.h"
#include "script/GameState.h"
#include "script/scripts/ScriptVM.h"
#include "tests/support/SilentAppFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  AppFrameFunctions *previous = SetAppFrameFunctions(&frame);
  static GameDataNamespace *space = new GameDataNamespace(nullptr, "", false, true);
  if (size > (1 << 16))
    size = 1 << 16;
  bool binary = size >= 4 && std::memcmp(data, "\0raP", 4) == 0;
  ParamArchiveLoad load(GGameState);
  QIStrStream in(data, size);
  if (load.LoadStream(in, binary, false))
  {
    Ref<GameDataNamespace> current = GGameState->GetGlobalNamespace();
    GGameState->SetGlobalNamespace(space);
    Ref<ScriptVM> script = new ScriptVM();
    SerializeMember<ScriptVM> object(*script);
    int32_t result = load.SerializeObject("Script", object, 1);
    if (result == 0)
    {
      load.SetPass(2);
      result = load.SerializeObject("Script", object, 1);
    }
    GGameState->SetGlobalNamespace(current.GetRef());
    // A loaded script runs; its slices are short so that loops in it stop soon.
    for (int slice = 0; result == 0 && slice < 3; slice++)
      if (script->Simulate(0, 0.001f))
        break;
    space->Clear();
  }
  SetAppFrameFunctions(previous);
  return 0;
}
