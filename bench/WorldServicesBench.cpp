// The world's per-frame radio re-link (run at the start of every entity step) and the
// registration of shots with the near-miss and supersonic lists.
#include "ai/AIBrain.h"
#include "ai/AICenter.h"
#include "ai/AIGroup.h"
#include "soldier/Person.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

namespace
{

void BM_UpdatePlayerRadio(benchmark::State &state)
{
  World world(nullptr);
  Ref<AICenter> center(new AICenter(1));
  Ref<AIGroup> group(new AIGroup());
  group->SetCenter(center.GetRef());
  Ref<AIBrain> brain(new AIBrain());
  Ref<Person> person(new Person());
  brain->SetPerson(person.GetRef());
  person->SetBrain(brain.GetRef());
  person->SetCommanderUnit(brain.GetRef());
  group->AddUnit(brain.GetRef());
  Ref<EntityAI> car(new EntityAI());
  brain->SetVehicleIn(car.GetRef());
  world.SetRealPlayer(person.GetRef());
  world.SetCameraOn(person.GetRef());
  for (auto _ : state)
    world.UpdatePlayerRadio();
  benchmark::DoNotOptimize(world.GetPlayerVehicleChannel());
}
BENCHMARK(BM_UpdatePlayerRadio);

void BM_RegisterShots(benchmark::State &state)
{
  const int32_t count = int32_t(state.range(0));
  World world(nullptr);
  AutoArray<Ref<Entity>> shots;
  for (int32_t i = 0; i < count; i++)
  {
    Ref<Entity> shot(new Entity());
    shot->SetPosition(Vector3P(float(i % 7), 0, 300.0f + float(i)));
    shot->_direction = Vector3P(0, 0, -1);
    shot->_speed = Vector3P(0, 0, -900.0f);
    shots.Add(shot);
  }
  for (auto _ : state)
  {
    for (const Ref<Entity> &shot : shots)
    {
      world.RegisterNearMiss(shot.GetRef());
      world.RegisterSupersonic(shot.GetRef());
    }
    world.ClearNearMissList();
    world.ClearSupersonicList();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RegisterShots)->Arg(100);

} // namespace
