// Side-by-side timing of a project routine and a library doing the same job: both run in
// alternating rounds within one benchmark, and the medians and their ratio are reported as
// counters (ratio = library time / project time; above 1 the project is faster). Rounds
// are timed by the thread's processor time, which a machine shared with other work
// disturbs far less than the wall clock (kernel time of reads is included).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <time.h>
#include <vector>

namespace PairTiming
{

inline double ThreadSeconds()
{
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Processor seconds one call of job takes.
template <class Job> double TimeOnce(Job &job)
{
  double start = ThreadSeconds();
  job();
  return ThreadSeconds() - start;
}

inline double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs project and library rounds times each, alternating which goes first, after one
// warm-up call of each; bytes is the data one call handles (0: no throughput counters).
// Reports project_ms, library_ms, ratio and, with bytes, project_MBps and library_MBps.
template <class Project, class Library>
void Run(benchmark::State &state, int rounds, uint64_t bytes, Project project, Library library)
{
  std::vector<double> projectTimes, libraryTimes;
  for (auto _ : state)
  {
    project();
    library();
    for (int r = 0; r < rounds; r++)
    {
      if (r % 2 == 0)
      {
        projectTimes.push_back(TimeOnce(project));
        libraryTimes.push_back(TimeOnce(library));
      }
      else
      {
        libraryTimes.push_back(TimeOnce(library));
        projectTimes.push_back(TimeOnce(project));
      }
    }
  }
  double p = Median(projectTimes), l = Median(libraryTimes);
  state.counters["project_ms"] = p * 1e3;
  state.counters["library_ms"] = l * 1e3;
  state.counters["ratio"] = p > 0 ? l / p : 0;
  if (bytes && p > 0 && l > 0)
  {
    state.counters["project_MBps"] = double(bytes) / p / 1e6;
    state.counters["library_MBps"] = double(bytes) / l / 1e6;
  }
}

} // namespace PairTiming
