// The world's frame: World::Simulate with no entities and with 5,000 stand-in entities
// spread over the vehicles, animals, slow and fast lists (stepping and importance refresh),
// under a display that lets the world simulate; and one script run over 1,000 state
// machines that never finish (overhead per turn).
#include "ai/FSM.h"
#include "ui/AbstractOptionsUI.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

namespace
{

void BM_WorldSimulate(benchmark::State &state)
{
  const int32_t count = int32_t(state.range(0));
  World world(nullptr);
  world.SetDisplay(new AbstractOptionsUI);
  AutoArray<Ref<Entity>> entities;
  for (int32_t i = 0; i < count; i++)
  {
    Ref<Entity> entity = new Entity;
    entity->SetPosition(Vector3P(float(i % 100) * 20.0f, 0, float(i / 100) * 20.0f));
    switch (i % 4)
    {
    case 0: world.AddVehicle(entity.GetRef()); break;
    case 1: world.AddAnimal(entity.GetRef()); break;
    case 2: world.AddSlowVehicle(entity.GetRef()); break;
    default: world.AddFastVehicle(entity.GetRef()); break;
    }
    entities.Add(entity);
  }
  world.SetCameraOn(entities.Size() > 0 ? entities[0].GetRef() : nullptr);
  for (auto _ : state)
  {
    bool draw = false, second = false;
    world.Simulate(0.02f, draw, second);
  }
  state.SetItemsProcessed(state.iterations() * (count > 0 ? count : 1));
}
BENCHMARK(BM_WorldSimulate)->Arg(0)->Arg(5000)->Unit(benchmark::kMicrosecond);

// A state machine that never finishes.
class WaitingFSM : public FSM
{
public:
  bool Update(void *) override { return false; }
};

void BM_WorldSimulateScriptsFSM(benchmark::State &state)
{
  constexpr int Machines = 1000;
  World world(nullptr);
  for (int i = 0; i < Machines; i++)
    world.AddFSM(new WaitingFSM);
  for (auto _ : state)
    world.SimulateScripts(0.01f, 10.0f);
  state.SetItemsProcessed(state.iterations() * Machines);
}
BENCHMARK(BM_WorldSimulateScriptsFSM)->Unit(benchmark::kMicrosecond);

} // namespace
