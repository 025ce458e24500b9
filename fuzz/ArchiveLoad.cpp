// Fuzz target for loading archives: any bytes are read as an archive (binarized when they
// start with the binarized magic, else as config text) and an object with every kind of
// member, nested objects and arrays of objects reads itself from it in both passes. Damaged
// archives must give result codes, never crash, never allocate by a count the archive does
// not back with entries.
#include "config/archive/ParamArchiveSave.h"
#include "files/QIStream.h"
#include "tests/support/SilentAppFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

const size_t MaxInput = 1 << 16;

struct Node : SerializeClass
{
  using RelocatableTag = void; // values and an array of nodes
  RefString text;
  float f = 0;
  int32_t i = 0;
  bool b = false;
  int32_t side = 0;
  Vector3P pos;
  int32_t when = 0;
  int16_t whenShort = 0;
  AutoArray<uint32_t> bits;
  AutoArray<Node> children;
  int depth = 0;

  int32_t Serialize(ParamArchive &ar) override
  {
    static EnumName sides[3];
    if (sides[0].name.GetLength() == 0)
    {
      sides[0].value = 0;
      sides[0].name = "west";
      sides[1].value = 1;
      sides[1].name = "east";
    }
    ar.SerializeStringDefCStr("text", text, 0, "");
    ar.SerializeFloatDef("f", f, 0, 0);
    ar.SerializeIntDefVal("i", i, 0, 0);
    ar.SerializeBoolWithDefault("b", b, 0, false);
    ar.SerializeEnum("side", side, 0, sides);
    ar.SerializeVector3("pos", pos, 0);
    ar.SerializeTime("when", when, 0);
    ar.SerializeTimeShort("whenShort", whenShort, 0);
    ar.SerializeBitSet("bits", bits, 0, 4096);
    if (depth >= 8)
      return 0;
    int32_t r = ar.SerializeArray("children", children, 0);
    for (Node &child : children)
      child.depth = depth + 1;
    return r;
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  AppFrameFunctions *previous = SetAppFrameFunctions(&frame);
  if (size > MaxInput)
    size = MaxInput;
  bool binary = size >= 4 && std::memcmp(data, "\0raP", 4) == 0;
  ParamArchiveLoad load;
  QIStrStream in(data, size);
  if (load.LoadStream(in, binary, false))
  {
    Node root;
    load.SerializeObject("Root", root, 0);
    load.SetPass(2);
    load.SerializeObject("Root", root, 0);
  }
  SetAppFrameFunctions(previous);
  return 0;
}
