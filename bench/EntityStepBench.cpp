// Entity time stepping: 5,000 entities stepped one 20 ms frame through each stepping
// function the world's lists use (base entities, precision 1/15 s, readiness asked once a
// frame). No outside library does this job, so there is no reference beside it.
#include "core/MemoryFreeOnDemand.h"
#include "objects/Entity.h"

#include <benchmark/benchmark.h>

namespace
{

using Stepper = void (*)(Entity *, float, int32_t &);

const Stepper Steppers[] = {Entity::SimulateSubSteps, Entity::SimulateFixedSteps, Entity::SimulateAccumulated,
                            Entity::SimulateAtPrecision, Entity::SimulateByDistance,
                            Entity::SimulateAIAtPrecision, Entity::SimulateAIAccumulated};
const char *const StepperNames[] = {"SubSteps",       "FixedSteps",   "Accumulated",  "AtPrecision",
                                    "ByDistance",     "AIAtPrecision", "AIAccumulated"};

void BM_EntityStepFrame(benchmark::State &state)
{
  constexpr int32_t Count = 5000;
  Stepper step = Steppers[state.range(0)];
  state.SetLabel(StepperNames[state.range(0)]);
  AutoArray<Ref<Entity>> entities;
  for (int32_t i = 0; i < Count; i++)
  {
    Ref<Entity> entity = new Entity;
    entity->SetPosition(Vector3P(float(i % 100) * 20.0f, 0, float(i / 100) * 20.0f));
    entity->RandomizeSimulationTime();
    entities.Add(entity);
  }
  for (auto _ : state)
  {
    FreeOnDemandFrame();
    for (int32_t i = 0; i < Count; i++)
    {
      int32_t level = 0;
      step(entities[i].GetRef(), 0.02f, level);
    }
  }
  state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_EntityStepFrame)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

} // namespace
