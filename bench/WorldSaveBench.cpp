// Saving and loading the world state with 5,000 stand-in entities spread over the entity
// lists: the archive built and written binarized into memory, read back in both passes,
// and a whole save to a file (temporary file, flush to disk, rename).
#include "config/archive/ParamArchiveSave.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unistd.h>

namespace
{

// Fills world with count entities (identifiers from 1) over the lists, the camera on the first.
void Populate(World &world, int32_t count)
{
  for (int32_t i = 0; i < count; i++)
  {
    Entity *entity = new Entity(i + 1);
    entity->SetPosition(Vector3P(float(i % 100) * 20.0f, 0, float(i / 100) * 20.0f));
    switch (i % 5)
    {
    case 0: world.AddVehicle(entity); break;
    case 1: world.AddAnimal(entity); break;
    case 2: world.AddSlowVehicle(entity); break;
    case 3: world.AddVerySlowVehicle(entity); break;
    default: world.AddFastVehicle(entity); break;
    }
  }
  world.SetCameraOn(world.GetVehicles()[0].Size() > 0 ? world.GetVehicles()[0][0] : nullptr);
}

// The world's archive written binarized.
std::string SaveBytes(World &world)
{
  ParamArchiveSave save(World::SaveArchiveVersion);
  world.SerializeState(save);
  QOStrStream out;
  save.SaveStream(out, true, false);
  return std::string(out.GetData(), out.GetLength());
}

void BM_WorldSaveState(benchmark::State &state)
{
  const int32_t count = int32_t(state.range(0));
  World world(nullptr);
  Populate(world, count);
  size_t bytes = 0;
  for (auto _ : state)
    bytes = SaveBytes(world).size();
  state.counters["bytes"] = double(bytes);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WorldSaveState)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_WorldLoadState(benchmark::State &state)
{
  const int32_t count = int32_t(state.range(0));
  std::string bytes;
  {
    World source(nullptr);
    Populate(source, count);
    bytes = SaveBytes(source);
  }
  World world(nullptr);
  for (auto _ : state)
  {
    QIStrStream in(bytes.data(), bytes.size());
    ParamArchiveLoad load;
    load.LoadStream(in, true, false);
    int32_t result = world.SerializeState(load);
    load.SetPass(2);
    if (result == 0)
      result = world.SerializeState(load);
    if (result != 0)
      state.SkipWithError("load failed");
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WorldLoadState)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_WorldSaveToFile(benchmark::State &state)
{
  const int32_t count = int32_t(state.range(0));
  World world(nullptr);
  Populate(world, count);
  std::string path = "/tmp/vexa-bench-save-" + std::to_string(getpid()) + ".fps";
  for (auto _ : state)
    if (!world.SaveToFile(path.c_str()))
      state.SkipWithError("save failed");
  unlink(path.c_str());
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WorldSaveToFile)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
