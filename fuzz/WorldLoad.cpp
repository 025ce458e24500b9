// Fuzz target for loading a saved game: any bytes are read as a binarized or text archive
// and the world state is loaded from it in both passes. A torn or hostile save must give a
// result code, never crash, never end the program, never size lists by unbacked counts.
#include "config/archive/ParamArchiveSave.h"
#include "files/QIStream.h"
#include "tests/support/SilentAppFrame.h"
#include "world/World.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  AppFrameFunctions *previous = SetAppFrameFunctions(&frame);
  if (size > (1 << 16))
    size = 1 << 16;
  bool binary = size >= 4 && std::memcmp(data, "\0raP", 4) == 0;
  World world(nullptr);
  ParamArchiveLoad load;
  QIStrStream in(data, size);
  if (load.LoadStream(in, binary, false))
  {
    load.SetPass(1);
    if (world.SerializeState(load) == 0)
    {
      load.SetPass(2);
      world.SerializeState(load);
    }
  }
  world.ClearAndReset();
  SetAppFrameFunctions(previous);
  return 0;
}
