// Fuzz target for the animation block of a binarized model. The first byte picks the stream
// version (31, with the obsolete word in every level part, or 32); the second the model's
// level count (1 to 32); the third its skeleton's bone count (255: not known). The rest is
// the holder record followed by one level record per level. A load either fails with the
// stream's error set, or succeeds with every table within the limits and every index naming
// a type; then every type answers a transform in every level, and what the holder writes
// loads again into the same bytes.
#include "animation/AnimationHolder.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"
#include "tests/support/FuzzCheck.h"
#include "tests/support/SilentAppFrame.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace
{

// The holder record and its level records, written at version.
std::string_view AnimationHolderLoadWrite(AnimationHolder &holder, int32_t levels, int32_t version, QOStrStream &out)
{
  SerializeBinStream w(&out);
  w.SetVersion(version);
  FuzzCheck(holder.SerializeBin(w));
  for (int32_t level = 0; level < levels; level++)
    FuzzCheck(holder.SerializeLevelBin(w, level));
  return std::string_view(out.GetData(), out.GetLength());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  if (size < 3)
    return 0;
  int32_t version = data[0] & 1 ? 31 : 32;
  int32_t levels = data[1] % 32 + 1;
  AnimationHolderLimits limits;
  limits._levels = levels;
  limits._bones = data[2] == 255 ? -1 : data[2];
  QIStrStream in(data + 3, size - 3);
  SerializeBinStream f(&in);
  f.SetVersion(version);
  AnimationHolder holder;
  bool ok = holder.SerializeBin(f, limits);
  for (int32_t level = 0; ok && level < levels; level++)
    ok = holder.SerializeLevelBin(f, level);
  if (!ok)
  {
    FuzzCheck(f.GetError() != 0);
    return 0;
  }
  FuzzCheck(holder.NLevelTables() <= levels);
  for (int32_t level = 0; level < holder.NLevelTables(); level++)
  {
    FuzzCheck(limits._bones < 0 || holder.NBoneLists(level) <= limits._bones);
    for (int32_t bone = 0; bone < holder.NBoneLists(level); bone++)
      for (int32_t index : holder.BoneList(level, bone))
        FuzzCheck(index >= 0 && index < holder.Size());
  }
  for (int32_t i = 0; i < holder.Size(); i++)
  {
    const AnimationType &type = *holder.Get(i);
    FuzzCheck(type.GetSourceAddress() >= 0 && type.GetSourceAddress() <= 2);
    for (int32_t level = 0; level < levels; level++)
      for (float value : {-1.5f, 0.25f, 3.0f})
        (void)type.GetMatrix(level, value);
  }
  QOStrStream out;
  std::string_view written = AnimationHolderLoadWrite(holder, levels, version, out);
  QIStrStream again(written.data(), written.size());
  SerializeBinStream r(&again);
  r.SetVersion(version);
  AnimationHolder copy;
  bool reread = copy.SerializeBin(r, limits);
  for (int32_t level = 0; reread && level < levels; level++)
    reread = copy.SerializeLevelBin(r, level);
  FuzzCheck(reread && r.GetError() == 0);
  QOStrStream out2;
  FuzzCheck(AnimationHolderLoadWrite(copy, levels, version, out2) == written);
  return 0;
}
