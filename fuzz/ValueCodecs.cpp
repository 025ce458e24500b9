// Fuzz target for the item value readers: the first byte picks a data type (0 to 25, the
// last unknown), the second a compression (0 to 13, 11 and 13 unknown), and values of that
// kind are read from the rest until one fails. Each value read is written again, and the
// size rule must count exactly the bytes written.
#include "network/formats/ItemValueCodec.h"
#include "tests/support/SilentAppFrame.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  AppFrameFunctions *previous = SetAppFrameFunctions(&frame);
  if (size < 2 || size > (1 << 16))
  {
    SetAppFrameFunctions(previous);
    return 0;
  }
  int32_t type = data[0] % 26;
  int32_t compression = data[1] % 14;
  MessageBuffer reader(data + 2, int32_t(size - 2));
  alignas(16) unsigned char storage[64];
  if (IsPlainDataType(type) && DataValueSize(type) <= sizeof storage)
  {
    for (int32_t values = 0; values < 4096 && reader.Remaining() > 0; values++)
    {
      ConstructDataValue(type, storage);
      bool ok = GetItemValue(reader, type, compression, storage);
      if (ok)
      {
        MessageBuffer writer;
        PutItemValue(writer, type, compression, storage);
        if (writer.Size() != SizeOfItemValue(type, compression, storage))
          __builtin_trap();
      }
      DestroyDataValue(type, storage);
      if (!ok)
        break;
    }
  }
  SetAppFrameFunctions(previous);
  return 0;
}
