// The landscape's compressed per-cell grids: reads of a 1024 x 1024 quad tree whose left half
// is one uniform value and whose right half is detailed (a different value every few
// cells), beside the same reads from a plain array; and writes that split a uniform block
// and merge it back.
#include "landscape/worldfile/QuadTree.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{

constexpr int32_t QuadTreeBenchSide = 1024;

// Value of cell (x, z): uniform on the left half, varied on the right half.
int32_t QuadTreeBenchValue(std::mt19937 &random, int32_t x)
{
  return x < QuadTreeBenchSide / 2 ? 7 : int32_t(random() % 5u);
}

void QuadTreeBenchFill(QuadTree<int32_t> &tree, std::vector<int32_t> &plain)
{
  tree.Dim(QuadTreeBenchSide, QuadTreeBenchSide);
  tree.Fill(0);
  plain.assign(size_t(QuadTreeBenchSide) * QuadTreeBenchSide, 0);
  std::mt19937 random(5);
  for (int32_t z = 0; z < QuadTreeBenchSide; z++)
    for (int32_t x = 0; x < QuadTreeBenchSide; x++)
    {
      // The right half changes value every 2 x 2 cells.
      int32_t value = (x & 1) || (z & 1) ? plain[size_t(z & ~1) * QuadTreeBenchSide + (x & ~1)]
                                         : QuadTreeBenchValue(random, x);
      tree.Set(x, z, value);
      plain[size_t(z) * QuadTreeBenchSide + x] = value;
    }
}

// Cells visited in a scattered order (the queries of objects all over the map).
std::vector<uint32_t> QuadTreeBenchCells()
{
  std::vector<uint32_t> cells(4096);
  std::mt19937 random(9);
  for (uint32_t &cell : cells)
    cell = random() % uint32_t(QuadTreeBenchSide * QuadTreeBenchSide);
  return cells;
}

void BM_QuadTreeGet(benchmark::State &state)
{
  QuadTree<int32_t> tree;
  std::vector<int32_t> plain;
  QuadTreeBenchFill(tree, plain);
  std::vector<uint32_t> cells = QuadTreeBenchCells();
  size_t i = 0;
  for (auto _ : state)
  {
    uint32_t cell = cells[i++ & 4095];
    benchmark::DoNotOptimize(tree.Get(int32_t(cell % QuadTreeBenchSide), int32_t(cell / QuadTreeBenchSide)));
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["nodes"] = double(tree.CountNodes());
}
BENCHMARK(BM_QuadTreeGet)->Iterations(10000000);

void BM_QuadTreeGetPlainArray(benchmark::State &state)
{
  QuadTree<int32_t> tree;
  std::vector<int32_t> plain;
  QuadTreeBenchFill(tree, plain);
  std::vector<uint32_t> cells = QuadTreeBenchCells();
  size_t i = 0;
  for (auto _ : state)
  {
    uint32_t cell = cells[i++ & 4095];
    benchmark::DoNotOptimize(plain[cell]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuadTreeGetPlainArray)->Iterations(10000000);

void BM_QuadTreeSet(benchmark::State &state)
{
  QuadTree<int32_t> tree;
  std::vector<int32_t> plain;
  QuadTreeBenchFill(tree, plain);
  std::vector<uint32_t> cells = QuadTreeBenchCells();
  size_t i = 0;
  for (auto _ : state)
  {
    // A cell of the uniform half set to another value splits its blocks down to one leaf;
    // setting it back merges them again.
    uint32_t cell = cells[i++ & 4095];
    int32_t x = int32_t(cell % (QuadTreeBenchSide / 2)), z = int32_t(cell / QuadTreeBenchSide);
    tree.Set(x, z, 3);
    tree.Set(x, z, 7);
  }
  state.SetItemsProcessed(2 * state.iterations());
}
// 1M writes: half split a uniform block, half merge it back.
BENCHMARK(BM_QuadTreeSet)->Iterations(500000);

} // namespace
