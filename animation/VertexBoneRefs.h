// VertexBoneRefs: the skinning references of one vertex, up to four (bone, weight) byte
// pairs, as vertex tables store, copy and serialize them.
#pragma once

#include <cstdint>

struct VertexBoneRefs
{
  // The bone index that stands for no bone.
  static constexpr uint8_t NoBone = 255;
  // Most references a vertex holds.
  static constexpr int32_t MaxRefs = 4;

  struct Pair
  {
    uint8_t _bone = NoBone; // bone index, 255 for none
    uint8_t _weight = 0;    // weight / 255 (ignored with a single reference)
  };

  int32_t _count = 0;    // references in use, 0 to 4
  Pair _refs[MaxRefs];   // the first _count are meaningful

  // Makes the weights add up to 255: one reference gets 255; a sum of 255 stays; a sum of 0
  // logs "Sum zero" and stays; otherwise every weight but the first is scaled to
  // 255 * weight / sum (rounded to even, held within 0..255) and the first takes what is
  // left, at least 0 (an excess comes off the largest other weight).
  void Normalize();
};
static_assert(sizeof(VertexBoneRefs) == 12, "a vertex's bone references take 12 bytes");
