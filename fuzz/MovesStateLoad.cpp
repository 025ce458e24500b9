// Fuzz target for loading moves states: the bytes are archive text read by a body and a
// gesture state of a fixed moves type, in both loading passes. Damaged saves give result
// codes and states whose moves belong to the type and whose phases stay usable; a step
// after the load must not fail.
#include "animation/MovesState.h"
#include "config/GameConfig.h"
#include "config/archive/ParamArchiveSave.h"
#include "files/QIStream.h"
#include "tests/support/ConfigText.h"
#include "tests/support/FuzzCheck.h"
#include "tests/support/SilentAppFrame.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace MovesStateLoadFile
{

const char *const Moves = R"(
class CfgSkeletons { class FuzzSkeleton { skeletonInherit = ""; isDiscrete = 0; skeletonBones[] = {"pelvis", ""}; }; };
class CfgFuzzMoves
{
  skeletonName = "FuzzSkeleton";
  class ManActions { stop = ""; };
  class Actions { class NoActions { turnSpeed = 1; upDegree = 0; limitFast = 1; useFastMove = 0; stop = ""; }; };
  class Interpolations {};
  transitionsSimple[] = {"a", "b", 1};
  transitionsInterpolated[] = {"b", "a", 1};
  transitionsDisabled[] = {};
  class States
  {
    class A { connectFrom[] = {}; connectTo[] = {}; interpolateWith[] = {}; interpolateTo[] = {};
      interpolateFrom[] = {}; connectAs = ""; file = ""; actions = "NoActions"; speed = 1; relSpeedMin = 1;
      relSpeedMax = 1; soundEnabled = 0; soundOverride = ""; soundEdge[] = {}; equivalentTo = "";
      interpolationSpeed = 6; interpolationRestart = 0; walkcycles = 1; terminal = 0; looped = 0; };
    class B : A { speed = 0.5; };
  };
};
)";

MovesTypeBase &FuzzType()
{
  static Ref<MovesTypeBase> type = []
  {
    ParseConfigText(GetGameConfig(), Moves);
    Ref<MovesTypeBase> made = new MovesTypeBase;
    made->Load(RefString("CfgFuzzMoves"));
    return made;
  }();
  return *type;
}

void CheckState(MovesState &state, const MovesTypeBase &type)
{
  FuzzCheck(state._primaryMove._id >= -1 && state._primaryMove._id < type.NMoves());
  FuzzCheck(state._secondaryMove._id >= -1 && state._secondaryMove._id < type.NMoves());
  FuzzCheck(state._primaryFactor >= 0 && state._primaryFactor <= 1);
  FuzzCheck(std::isfinite(state._primaryMove._time) && std::isfinite(state._secondaryMove._time));
  MoveAdvanceInfo info;
  bool ended = false;
  state.Advance(type, 0.1f, 1, info, ended);
}

} // namespace MovesStateLoadFile

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  if (size > 16384)
    return 0;
  MovesTypeBase &type = MovesStateLoadFile::FuzzType();
  QIStrStream in(reinterpret_cast<const char *>(data), size);
  ParamArchiveLoad load;
  if (!load.LoadStream(in, false, false))
    return 0;
  MovesState body, gesture;
  for (int32_t pass : {1, 2})
  {
    load.SetPass(pass);
    if (body.Serialize("move", &type, load) != 0 || gesture.Serialize("gesture", &type, load) != 0)
      break;
  }
  MovesStateLoadFile::CheckState(body, type);
  MovesStateLoadFile::CheckState(gesture, type);
  return 0;
}
