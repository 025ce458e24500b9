// The shape bank: ShapeBank::New finding a model among 10,000 banked ones (beside a standard
// hash map from the name to the shape, which is the same job without the case-blind name,
// the path check and the interning), and the LockLevel/UnlockLevel pair that brackets every
// use of a streamed level's geometry.
#include "shapes/LODShape.h"
#include "shapes/ShapeBank.h"
#include "shapes/ShapeLoadSource.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace ShapeBankBenchFile
{

const int32_t ShapeCount = 10000;

std::string ModelName(int32_t i) { return "data\\models\\object" + std::to_string(i) + ".p3d"; }

// 10,000 in-memory models entered in the bank, held for the benchmark's body.
class BankedShapes
{
public:
  BankedShapes()
  {
    for (int32_t i = 0; i < ShapeCount; i++)
    {
      Ref<LODShapeWithShadow> shape(new LODShapeWithShadow(ModelName(i).c_str(), false));
      shape->_remarks = 2;
      GShapeBank().AddShape(shape.GetRef());
      _shapes.push_back(shape);
    }
  }
  ~BankedShapes()
  {
    _shapes.clear();
    GShapeBank().ShutDown();
  }
  std::vector<Ref<LODShapeWithShadow>> _shapes;
};

void BM_ShapeBankNewHit_10000Shapes(benchmark::State &state)
{
  BankedShapes banked;
  std::vector<std::string> names;
  for (int32_t i = 0; i < ShapeCount; i += 97)
    names.push_back(ModelName(i));
  size_t next = 0;
  for (auto _ : state)
  {
    Ref<LODShapeWithShadow> shape = GShapeBank().New(names[next].c_str(), 2);
    benchmark::DoNotOptimize(shape.GetRef());
    next = next + 1 == names.size() ? 0 : next + 1;
  }
}
BENCHMARK(BM_ShapeBankNewHit_10000Shapes);

// The reference: a standard hash map from the exact name to the shape.
void BM_StdUnorderedMapHit_10000Shapes(benchmark::State &state)
{
  BankedShapes banked;
  std::unordered_map<std::string, Ref<LODShapeWithShadow>> map;
  for (int32_t i = 0; i < ShapeCount; i++)
    map.emplace(ModelName(i), banked._shapes[size_t(i)]);
  std::vector<std::string> names;
  for (int32_t i = 0; i < ShapeCount; i += 97)
    names.push_back(ModelName(i));
  size_t next = 0;
  for (auto _ : state)
  {
    Ref<LODShapeWithShadow> shape = map.find(names[next])->second;
    benchmark::DoNotOptimize(shape.GetRef());
    next = next + 1 == names.size() ? 0 : next + 1;
  }
}
BENCHMARK(BM_StdUnorderedMapHit_10000Shapes);

// A source that has nothing to read: the level keeps its data.
class ResidentSource : public IShapeLoadSource
{
public:
  void Load(Shape &) override {}
  bool Request(Shape &) override { return true; }
  RefString GetDebugName() const override { return RefString("bench"); }
  Skeleton *GetSkeleton() const override { return nullptr; }
};

// An idle streamed level taken into use and given back: off the Geometries list and onto
// its tail again, with the totals kept.
void BM_ShapeBankLockUnlockLevel(benchmark::State &state)
{
  ShapeBank &bank = GShapeBank();
  Ref<Shape> level(new Shape());
  level->_loadSource = new ResidentSource();
  bank.LockLevel(level.GetRef());
  bank.UnlockLevel(level.GetRef());
  for (auto _ : state)
  {
    bank.LockLevel(level.GetRef());
    bank.UnlockLevel(level.GetRef());
    benchmark::ClobberMemory();
  }
  bank.RemoveLevelGeometry(level.GetRef());
}
BENCHMARK(BM_ShapeBankLockUnlockLevel);

} // namespace ShapeBankBenchFile
