// Variable reads through the script state with 10,000 variables in a namespace and 10,000
// locals in the running context's space; one lookup per iteration, so the time per
// iteration is the time per lookup.
#include "script/GameDataNamespace.h"
#include "script/GameState.h"
#include "script/GameVarSpace.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

const int ScriptVarsCount = 10000;

// Names as the compiler hands them over: lower case.
std::vector<std::string> MakeNames(const char *prefix)
{
  std::vector<std::string> names;
  for (int i = 0; i < ScriptVarsCount; i++)
    names.push_back(prefix + std::to_string(i));
  return names;
}

struct ScriptVarsFixture
{
  GameState _state;
  GameDataNamespace _space{&_state, "mission", false, true};
  GameVarSpace _locals{false};
  std::vector<std::string> _globalNames = MakeNames("var");
  std::vector<std::string> _localNames = MakeNames("_var");

  ScriptVarsFixture()
  {
    for (int i = 0; i < ScriptVarsCount; i++)
    {
      _space.VarSet(_globalNames[i].c_str(), GameValue(float(i)), false);
      _locals.VarSet(_localNames[i].c_str(), GameValue(float(i)), false);
    }
    _state.BeginContext(&_locals);
  }
  ~ScriptVarsFixture() { _state.EndContext(); }
};

// A global name: the local spaces are asked first, then the namespace.
void BM_ScriptVarsGlobalRead(benchmark::State &state)
{
  ScriptVarsFixture fixture;
  size_t i = 0;
  for (auto _ : state)
  {
    GameValue value = fixture._state.VarGet(fixture._globalNames[i].c_str(), &fixture._space);
    benchmark::DoNotOptimize(value.GetData());
    i = i + 1 < fixture._globalNames.size() ? i + 1 : 0;
  }
}
BENCHMARK(BM_ScriptVarsGlobalRead)->Name("script_vars/global_read");

// A local name found in the running context's space.
void BM_ScriptVarsLocalRead(benchmark::State &state)
{
  ScriptVarsFixture fixture;
  size_t i = 0;
  for (auto _ : state)
  {
    GameValue value = fixture._state.VarGet(fixture._localNames[i].c_str(), &fixture._space);
    benchmark::DoNotOptimize(value.GetData());
    i = i + 1 < fixture._localNames.size() ? i + 1 : 0;
  }
}
BENCHMARK(BM_ScriptVarsLocalRead)->Name("script_vars/local_read");

// A global name written with capitals, lower-cased for the lookup.
void BM_ScriptVarsMixedCaseRead(benchmark::State &state)
{
  ScriptVarsFixture fixture;
  std::vector<std::string> names = MakeNames("VAR");
  size_t i = 0;
  for (auto _ : state)
  {
    GameValue value = fixture._state.VarGet(names[i].c_str(), &fixture._space);
    benchmark::DoNotOptimize(value.GetData());
    i = i + 1 < names.size() ? i + 1 : 0;
  }
}
BENCHMARK(BM_ScriptVarsMixedCaseRead)->Name("script_vars/mixed_case_read");

} // namespace
