// Binarized model files: reading a 6-level model of 50,000 vertices from memory, writing
// it, and reading one level record without and with its geometry (the two reads a level
// that stays on disk makes when it is used).
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"
#include "shapes/LODShape.h"
#include "tests/support/ShapeBuilder.h"
#include "tests/support/SilentAppFrame.h"

#include <benchmark/benchmark.h>

#include <string>

namespace ModelFileBenchFile
{

const int32_t Levels = 6;
const int32_t VerticesPerLevel = 50000 / Levels;

Ref<LODShapeWithShadow> BuildModel()
{
  Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
  for (int32_t i = 0; i < Levels; i++)
  {
    Ref<Shape> level(new Shape());
    ShapeBuilderTriangles(*level, VerticesPerLevel - 2);
    shape->AddLevel(level.GetRef(), float(i + 1));
  }
  shape->FindSpecialLevels();
  return shape;
}

const std::string &ModelBytes()
{
  static const std::string bytes = [] {
    SilentAppFrame frame;
    Ref<LODShapeWithShadow> shape = BuildModel();
    QOStrStream out;
    shape->SerializeBinarizedOut(out);
    return std::string(out.GetData(), out.GetLength());
  }();
  return bytes;
}

void BM_ModelFile_Read_6Levels_50k(benchmark::State &state)
{
  const std::string &bytes = ModelBytes();
  SilentAppFrame frame;
  for (auto _ : state)
  {
    Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
    QIStrStream in(bytes.data(), bytes.size());
    benchmark::DoNotOptimize(shape->LoadBinarized(in));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ModelFile_Read_6Levels_50k)->Unit(benchmark::kMillisecond);

void BM_ModelFile_Write_6Levels_50k(benchmark::State &state)
{
  SilentAppFrame frame;
  Ref<LODShapeWithShadow> shape = BuildModel();
  for (auto _ : state)
  {
    QOStrStream out;
    benchmark::DoNotOptimize(shape->SerializeBinarizedOut(out));
  }
}
BENCHMARK(BM_ModelFile_Write_6Levels_50k)->Unit(benchmark::kMillisecond);

// One level record of 8,333 vertices: the summary read (no geometry), then the full read.
void BM_ModelFile_LevelRecord(benchmark::State &state)
{
  SilentAppFrame frame;
  Ref<Shape> level(new Shape());
  ShapeBuilderTriangles(*level, VerticesPerLevel - 2);
  QOStrStream out;
  {
    SerializeBinStream f(&out);
    f.SetUseLZO(true);
    int64_t a, b, c, d;
    level->SerializeBinary(f, true, a, b, c, d, nullptr);
  }
  std::string bytes(out.GetData(), out.GetLength());
  bool geometry = state.range(0) != 0;
  for (auto _ : state)
  {
    Ref<Shape> read(new Shape());
    QIStrStream in(bytes.data(), bytes.size());
    SerializeBinStream f(&in);
    f.SetVersion(48);
    f.SetUseLZO(true);
    int64_t a, b, c, d;
    benchmark::DoNotOptimize(read->SerializeBinary(f, geometry, a, b, c, d, nullptr));
  }
}
BENCHMARK(BM_ModelFile_LevelRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace ModelFileBenchFile
