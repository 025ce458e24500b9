// Moves states: 1,000 states stepping through a 300-move graph, asking for a new far move
// whenever their queue runs dry (the steady state allocates nothing), and the path search
// alone on graphs of 1,000 and 5,000 moves.
#include "animation/MovesState.h"
#include "tests/support/SilentAppFrame.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace MovesStateBenchFile
{

// A ring of moves, each with edges to the next three and one long jump, costs varied.
class BenchMovesType : public MovesTypeBase
{
public:
  explicit BenchMovesType(int32_t moves)
  {
    _moveCount = moves;
    _transitions.Resize(moves);
    _moves.Resize(moves);
    for (MoveId id = 0; id < moves; id++)
    {
      for (int32_t k = 1; k <= 3; k++)
        SetTransition(id, (id + k) % moves, k == 1 ? TransitionInterpolated : TransitionSimple, 0.5f * float(k));
      SetTransition(id, (id * 7 + 11) % moves, TransitionSimple, 4);
      Ref<MoveInfoBase> info = new MoveInfoBase(*this, ParamEntryHandle());
      info->_speed = 0.5f + float(id % 5) * 0.25f;
      info->_interpolationSpeed = 6;
      info->_walkcycles = 1;
      info->_soundEnabled = true;
      info->_soundEdge.Add(0.25f);
      info->_soundEdge.Add(0.75f);
      _moves[id] = info;
    }
  }
};

void MovesStateAdvance(benchmark::State &bench)
{
  SilentAppFrame silent;
  constexpr int32_t Moves = 300, States = 1000;
  BenchMovesType type(Moves);
  std::vector<std::unique_ptr<MovesState>> states;
  for (int32_t i = 0; i < States; i++)
  {
    states.push_back(std::make_unique<MovesState>());
    states.back()->InitMove(MoveRequest(i % Moves));
  }
  uint32_t seed = 1;
  for (auto _ : bench)
  {
    for (std::unique_ptr<MovesState> &state : states)
    {
      if (state->_queue.Size() == 0)
      {
        seed = seed * 1664525u + 1013904223u;
        bool changed = false;
        state->SetWantedMove(type, MoveRequest(MoveId(seed >> 8) % Moves), changed);
      }
      MoveAdvanceInfo info;
      bool ended = false;
      state->Advance(type, 0.05f, 1, info, ended);
      benchmark::DoNotOptimize(info._moveZ);
    }
  }
  bench.SetItemsProcessed(bench.iterations() * States);
}
BENCHMARK(MovesStateAdvance)->Unit(benchmark::kMicrosecond);

void MotionTypeFindPath(benchmark::State &bench)
{
  SilentAppFrame silent;
  int32_t moves = int32_t(bench.range(0));
  BenchMovesType type(moves);
  MoveQueue queue;
  MoveId target = 1;
  for (auto _ : bench)
  {
    target = (target * 31 + 17) % moves;
    benchmark::DoNotOptimize(type.FindPath(queue, 0, MoveRequest(target)));
  }
}
BENCHMARK(MotionTypeFindPath)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace MovesStateBenchFile
