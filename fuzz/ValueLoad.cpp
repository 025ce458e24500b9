// Fuzz target for loading script values from archives, as complex values arrive from the
// network: any bytes are read as a binarized or text archive, and a value and a variable
// map are read from it in both passes with the core language's state. Damaged values must
// give result codes, never crash, never size arrays or tables by unbacked counts.
#include "config/archive/ParamArchiveSave.h"
#include "files/QIStream.h"
#include "script/GameState.h"
#include "script/GameValueSerialize.h"
#include "script/GameVariable.h"
#include "tests/script/ScriptTestTables.h"
#include "tests/support/SilentAppFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  AppFrameFunctions *previous = SetAppFrameFunctions(&frame);
  static GameState *script = new GameState(script_test::Tables());
  if (size > (1 << 16))
    size = 1 << 16;
  bool binary = size >= 4 && std::memcmp(data, "\0raP", 4) == 0;
  ParamArchiveLoad load(script);
  QIStrStream in(data, size);
  if (load.LoadStream(in, binary, false))
  {
    GameValue value;
    GameVariableTable table;
    for (int32_t pass : {1, 2})
    {
      load.SetPass(pass);
      SerializeGameValueItem(load, "v", value, 1);
      load.SerializeVariableMap("Vars", table, 1);
    }
    if (!value.IsEmpty())
      value.GetText();
  }
  SetAppFrameFunctions(previous);
  return 0;
}
