// Loading a moves class's transition graph: a generated class of 1,000 states in which
// every tenth state copies its neighbour's connections ("connectAs" scans the whole graph
// per such state); and reading a skeleton of 250 bones listed children first, so that the
// bones are sorted into hierarchy order.
#include "animation/MotionType.h"
#include "config/ParamFile.h"
#include "tests/support/ConfigText.h"
#include "tests/support/SilentAppFrame.h"

#include <benchmark/benchmark.h>

#include <string>

namespace MotionGraphBenchFile
{

constexpr int32_t MotionGraphBenchStates = 1000;
constexpr int32_t MotionGraphBenchBones = 250;

std::string StateName(int32_t i)
{
  return "\"s" + std::to_string(i) + "\"";
}

// A skeleton class and a moves class naming it.
std::string MotionGraphBenchConfig()
{
  std::string text = "class CfgSkeletons { class BenchSkeleton { skeletonInherit = \"\"; isDiscrete = 0; "
                     "skeletonBones[] = {";
  // Children first: bone i's parent is bone (i - 1) / 3, listed after it.
  for (int32_t i = MotionGraphBenchBones - 1; i >= 0; i--)
  {
    text += "\"b" + std::to_string(i) + "\", ";
    text += i == 0 ? std::string("\"\"") : "\"b" + std::to_string((i - 1) / 3) + "\"";
    text += i > 0 ? ", " : "";
  }
  text += "}; }; };\n";
  text += "class BenchMoves { skeletonName = \"BenchSkeleton\"; class Interpolations {";
  for (int32_t g = 0; g + 5 <= MotionGraphBenchStates; g += 50)
  {
    text += " g" + std::to_string(g) + "[] = {0.5";
    for (int32_t k = 0; k < 5; k++)
      text += ", " + StateName(g + k);
    text += "};";
  }
  text += " }; transitionsInterpolated[] = {" + StateName(0) + ", " + StateName(1) +
          ", 1}; transitionsSimple[] = {};"
          " transitionsDisabled[] = {" +
          StateName(2) + ", " + StateName(3) + "}; class States {";
  for (int32_t i = 0; i < MotionGraphBenchStates; i++)
  {
    int32_t next = (i + 1) % MotionGraphBenchStates, after = (i + 2) % MotionGraphBenchStates;
    text += " class s" + std::to_string(i) + " { connectFrom[] = {}; connectTo[] = {" + StateName(next) +
            ", 1, " + StateName(after) + ", 2}; interpolateWith[] = {" + StateName(next) +
            ", 0.1}; interpolateTo[] = {};"
            " interpolateFrom[] = {}; connectAs = " +
            (i % 10 == 9 ? StateName(i - 1) : std::string("\"\"")) + "; };";
  }
  text += " }; };\n";
  return text;
}

void BM_MotionTypeLoadGraph_1000States(benchmark::State &state)
{
  SilentAppFrame frame;
  ParamFile config;
  ParseConfigText(config, MotionGraphBenchConfig());
  ParamEntryHandle moves = config >> "BenchMoves";
  GSkeletonSourceBank().New((config >> "CfgSkeletons").GetEntry(), InternedString("BenchSkeleton"));
  for (auto _ : state)
  {
    MotionType type;
    type.LoadGraph(moves);
    benchmark::DoNotOptimize(type.NMoves());
  }
  state.SetItemsProcessed(state.iterations() * MotionGraphBenchStates);
  GSkeletonBank().Clear();
  GSkeletonSourceBank().Clear();
}
BENCHMARK(BM_MotionTypeLoadGraph_1000States)->Unit(benchmark::kMillisecond);

void BM_SkeletonSourceBuild_250Bones(benchmark::State &state)
{
  SilentAppFrame frame;
  ParamFile config;
  ParseConfigText(config, MotionGraphBenchConfig());
  ParamEntryHandle skeletons = config >> "CfgSkeletons";
  for (auto _ : state)
  {
    Ref<SkeletonSource> source(new SkeletonSource(skeletons.GetEntry(), InternedString("BenchSkeleton")));
    benchmark::DoNotOptimize(source->NBones());
  }
  state.SetItemsProcessed(state.iterations() * MotionGraphBenchBones);
}
BENCHMARK(BM_SkeletonSourceBuild_250Bones)->Unit(benchmark::kMicrosecond);

} // namespace MotionGraphBenchFile
