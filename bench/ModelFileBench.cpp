// Binarized model files: reading a 6-level model of 50,000 vertices from memory (the
// levels the file keeps on disk become references) and with every level streamed in from
// its file, writing it, reading one level record without and with its geometry, and one
// streamed level loaded through the bank and released again.
#include "files/QIStream.h"
#include "files/QOFStream.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"
#include "shapes/LODShape.h"
#include "shapes/ShapeBank.h"
#include "shapes/ShapeRef.h"
#include "tests/support/ShapeBuilder.h"
#include "tests/support/SilentAppFrame.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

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

// The model as a file in a folder of its own under the working folder, for the levels that
// stream from it; removed afterwards.
class ModelFileOnDisk
{
public:
  ModelFileOnDisk()
  {
    char folder[64];
    std::snprintf(folder, sizeof folder, "modelfilebench%d", int(getpid()));
    _folder = folder;
    std::filesystem::create_directories(_folder);
    QOFStream out;
    out.Open((_folder + "/model.p3d").c_str());
    out.Write(ModelBytes().data(), ModelBytes().size());
    out.Close();
    _name = _folder + "\\model.p3d";
  }
  ~ModelFileOnDisk()
  {
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
  }
  // The model's name as the shape keeps it.
  const char *Name() const { return _name.c_str(); }

private:
  std::string _folder, _name;
};

// A shape read from the file's bytes under the file's name.
Ref<LODShapeWithShadow> ReadFromFile(const ModelFileOnDisk &file)
{
  const std::string &bytes = ModelBytes();
  Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
  shape->SetName(file.Name());
  QIStrStream in(bytes.data(), bytes.size());
  shape->LoadBinarized(in);
  return shape;
}

// The whole model with every streamed level and its geometry read in.
void BM_ModelFile_ReadAllLevels_6Levels_50k(benchmark::State &state)
{
  SilentAppFrame frame;
  ModelFileOnDisk file;
  ShapeBank &bank = GShapeBank();
  for (auto _ : state)
  {
    Ref<LODShapeWithShadow> shape = ReadFromFile(file);
    for (int32_t i = 0; i < shape->NLevels(); i++)
    {
      ShapeRef *ref = shape->LevelRef(i);
      ref->Lock();
      bank.LockLevel(ref->GetLevel());
      benchmark::DoNotOptimize(ref->GetLevel()->NVertex());
    }
    for (int32_t i = 0; i < shape->NLevels(); i++)
    {
      ShapeRef *ref = shape->LevelRef(i);
      bank.UnlockLevel(ref->GetLevel());
      bank.RemoveLevelGeometry(ref->GetLevel());
      ref->Unlock();
      if (ShapeRefManaged *managed = ref->GetManaged())
        bank.RemoveLevelRef(managed);
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ModelBytes().size()));
}
BENCHMARK(BM_ModelFile_ReadAllLevels_6Levels_50k)->Unit(benchmark::kMillisecond);

// One streamed level of 8,333 vertices: taken into use (its record read), with argument 1
// also its geometry locked (faces and vertices read), then given back and freed by the bank.
void BM_ModelFile_StreamedLevel_LoadUnload(benchmark::State &state)
{
  SilentAppFrame frame;
  ModelFileOnDisk file;
  ShapeBank &bank = GShapeBank();
  Ref<LODShapeWithShadow> shape = ReadFromFile(file);
  ShapeRef *ref = shape->LevelRef(0);
  if (!ref->GetManaged())
  {
    state.SkipWithError("level 0 is not streamed");
    return;
  }
  bool geometry = state.range(0) != 0;
  for (auto _ : state)
  {
    ref->Lock();
    Shape *level = ref->GetLevel();
    if (geometry)
    {
      bank.LockLevel(level);
      benchmark::DoNotOptimize(level->GetData());
      bank.UnlockLevel(level);
      bank.GeometriesReleaseOne();
    }
    ref->Unlock();
    bank.LevelsReleaseOne();
  }
}
BENCHMARK(BM_ModelFile_StreamedLevel_LoadUnload)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace ModelFileBenchFile
