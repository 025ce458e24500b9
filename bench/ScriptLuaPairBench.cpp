// The script virtual machine beside an embedded Lua 5.4 on the same five jobs, each a pair
// named "script_vs_lua/<job>/vexa" and ".../lua": an arithmetic counting loop, building an
// array with set and reading it with select, calling a one-line function, appending
// one-character strings (10,000 iterations each), and compiling the four texts. Compare
// the medians of one run with interleaved repetitions, for example
//   taskset -c 2-7 scripts/bench --benchmark_filter=script_vs_lua --benchmark_repetitions=9
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
// Lua is linked into the benchmark program only.
#include "script/GameState.h"
#include "script/GameVarSpace.h"
#include "script/vm/GameInstruction.h"
#include "script/vm/SourceDoc.h"

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <cstring>
#include <string>

namespace script_lua_pair_bench
{

struct Job
{
  const char *name;
  const char *script; // the job in the script language
  const char *lua;    // the same job in Lua
  const char *result; // the text of the script's result (numbers are 32-bit floats); null: 10,000 characters
};

const Job Jobs[] = {
    {"arithmetic_for",
     "_s = 0; for \"_i\" from 0 to 9999 do {_s = _s + _i * 2}; _s",
     "local s = 0 for i = 0, 9999 do s = s + i * 2 end return s", "9.99858e+07"},
    {"array_set_select",
     "_a = []; for \"_i\" from 0 to 9999 do {_a set [_i, _i]}; _s = 0; "
     "for \"_i\" from 0 to 9999 do {_s = _s + (_a select _i)}; _s",
     "local a = {} for i = 0, 9999 do a[i + 1] = i end local s = 0 "
     "for i = 0, 9999 do s = s + a[i + 1] end return s", "4.99929e+07"},
    {"call_function",
     "_f = {_this + 1}; _s = 0; for \"_i\" from 0 to 9999 do {_s = _i call _f}; _s",
     "local function f(x) return x + 1 end local s = 0 for i = 0, 9999 do s = f(i) end return s", "10000"},
    {"append_strings",
     "_t = \"\"; for \"_i\" from 0 to 9999 do {_t = _t + \"a\"}; _t",
     "local t = \"\" for i = 0, 9999 do t = t .. \"a\" end return t", nullptr},
};

// The global script state with a namespace of the benchmark's own, and an evaluation
// context over a local space of its own while it lives, as running code has: the jobs'
// local variables live there.
struct VexaFixture
{
  GameState &_state = *GGameState;
  Ref<GameDataNamespace> _space{new GameDataNamespace(nullptr, "bench", false)};
  GameVarSpace _locals{false};

  VexaFixture() { _state.BeginContext(&_locals); }
  ~VexaFixture() { _state.EndContext(); }

  void Compile(const char *text, RefArray<GameInstruction> &code)
  {
    SourceDoc doc;
    doc._content = text;
    SourceDocPos at(doc);
    _state.Compile(doc, at, code, false, _space.GetRef());
  }
};

void BM_VexaJob(benchmark::State &state, const Job &job)
{
  VexaFixture fixture;
  RefArray<GameInstruction> code;
  fixture.Compile(job.script, code);
  // The job must do what it says before it is timed.
  GameValue first =
      fixture._state.EvaluateCompiled(job.script, code, DefaultEvaluationFlags, fixture._space.GetRef(), "");
  bool good = job.result ? std::strcmp(first.GetText().Text(), job.result) == 0
                         : first.GetString().GetLength() == 10000;
  if (!good || fixture._state.GetError() != EvalOK)
  {
    state.SkipWithError((std::string("wrong result: ") + first.GetText().Text()).c_str());
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(
        fixture._state.EvaluateCompiled(job.script, code, DefaultEvaluationFlags, fixture._space.GetRef(), ""));
}

void BM_LuaJob(benchmark::State &state, const Job &job)
{
  lua_State *lua = luaL_newstate();
  luaL_openlibs(lua);
  if (luaL_loadstring(lua, job.lua) != LUA_OK)
  {
    state.SkipWithError(lua_tostring(lua, -1));
    lua_close(lua);
    return;
  }
  int chunk = luaL_ref(lua, LUA_REGISTRYINDEX);
  for (auto _ : state)
  {
    lua_rawgeti(lua, LUA_REGISTRYINDEX, chunk);
    lua_call(lua, 0, 1);
    lua_pop(lua, 1);
  }
  lua_close(lua);
}

// Compiling the four texts of the jobs above.
void BM_VexaCompile(benchmark::State &state)
{
  VexaFixture fixture;
  RefArray<GameInstruction> code;
  for (auto _ : state)
    for (const Job &job : Jobs)
    {
      fixture.Compile(job.script, code);
      benchmark::DoNotOptimize(code.Size());
    }
}

void BM_LuaCompile(benchmark::State &state)
{
  lua_State *lua = luaL_newstate();
  for (auto _ : state)
    for (const Job &job : Jobs)
    {
      luaL_loadstring(lua, job.lua);
      lua_pop(lua, 1);
    }
  lua_close(lua);
}

struct Registrar
{
  Registrar()
  {
    for (const Job &job : Jobs)
    {
      std::string base = std::string("script_vs_lua/") + job.name;
      benchmark::RegisterBenchmark((base + "/vexa").c_str(), BM_VexaJob, job)->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark((base + "/lua").c_str(), BM_LuaJob, job)->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("script_vs_lua/compile/vexa", BM_VexaCompile)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("script_vs_lua/compile/lua", BM_LuaCompile)->Unit(benchmark::kMicrosecond);
  }
};
const Registrar RegisterPairs;

} // namespace script_lua_pair_bench
