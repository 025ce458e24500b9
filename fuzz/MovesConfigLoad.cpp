// Fuzz target for skeleton and moves classes: the bytes are config text. Every class of its
// "CfgSkeletons" becomes a skeleton source, and every other top-level class is loaded as a
// moves class (graph, action names, action maps, blend animations). Sources keep their
// invariants and every edge of a graph leads to a move of its type, once per target.
#include "animation/MotionType.h"
#include "config/ParamFile.h"
#include "fuzz/SkeletonFuzzChecks.h"
#include "tests/support/ConfigText.h"
#include "tests/support/SilentAppFrame.h"

#include <cstdint>
#include <string>

namespace MovesConfigLoadFile
{

void CheckGraph(const MotionType &type)
{
  for (MoveId from = 0; from < type.NMoves(); from++)
  {
    const AutoArray<MoveTransition> &edges = type.GetTransitions(from);
    for (int32_t i = 0; i < edges.Size(); i++)
    {
      FuzzCheck(edges[i]._to >= 0 && edges[i]._to < type.NMoves());
      FuzzCheck(edges[i]._kind == TransitionSimple || edges[i]._kind == TransitionInterpolated);
      for (int32_t j = 0; j < i; j++)
        FuzzCheck(edges[j]._to != edges[i]._to);
    }
  }
}

} // namespace MovesConfigLoadFile

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  ParamFile file;
  if (!ParseFuzzConfigText(file, data, size, 8192))
    return 0;
  ParamEntryHandle skeletons = file.FindEntry("CfgSkeletons");
  if (skeletons && skeletons->IsClass())
    for (int32_t i = 0; i < skeletons->GetEntryCount(); i++)
      if (ParamEntryHandle entry = skeletons->GetEntry(i))
      {
        Ref<SkeletonSource> source(new SkeletonSource(skeletons.GetEntry(), InternedString(entry->GetName())));
        CheckSkeletonSource(*source);
      }
  for (int32_t i = 0; i < file.GetEntryCount(); i++)
  {
    ParamEntryHandle moves = file.GetEntry(i);
    if (!moves || !moves->IsClass() || moves->FindEntry("CfgSkeletons"))
      continue;
    MotionType type;
    type.LoadGraph(moves);
    type.LoadActionNames(*moves);
    MovesConfigLoadFile::CheckGraph(type);
    if (type.GetSkeleton() && type.GetSkeleton()->GetSource())
      CheckSkeletonSource(*type.GetSkeleton()->GetSource());
    ParamEntryHandle actions = moves->FindEntry("Actions");
    for (int32_t a = 0; actions && actions->IsClass() && a < actions->GetEntryCount(); a++)
    {
      ActionMap *map = type.GetActionMap(actions->GetEntry(a));
      for (int32_t k = 0; k < type.NActions() + 2; k++)
      {
        MoveId move = map->GetEntry(k)._move;
        FuzzCheck(move >= -1 && move < type.NMoves());
      }
    }
    ParamEntryHandle blends = moves->FindEntry("BlendAnims");
    for (int32_t b = 0; blends && blends->IsClass() && b < blends->GetEntryCount(); b++)
    {
      Ref<BlendAnimType> blend = type.GetBlendAnim(blends->GetEntry(b));
      for (int32_t k = 1; k < blend->Size(); k++)
        FuzzCheck((*blend)[k - 1]._bone <= (*blend)[k]._bone);
    }
  }
  // Sources and skeletons are banked by name: start every input afresh.
  GSkeletonBank().Clear();
  GSkeletonSourceBank().Clear();
  return 0;
}
