// Preprocessor throughput on a generated config of about 10 MB: a main file that includes
// 40 parts and a file of macros with and without parameters, read from memory with line
// markers on, reported as input bytes per second.
#include "files/QOStream.h"
#include "tests/config/preproc/PreprocTestSupport.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

const int PreprocBenchParts = 40;

// One vehicle class of a config, using the macros.
void AppendClass(std::string &text, int part, int index)
{
  std::string name = "Vehicle_" + std::to_string(part) + "_" + std::to_string(index);
  text += "class " + name + ": VehicleBase\n{\n";
  text += "  scope = PUBLIC;\n";
  text += "  displayName = NAME(" + name + ");\n";
  text += "  model = \"\\ca\\wheeled\\" + name + ".p3d\"; // the model\n";
  text += "  ARMOR(" + std::to_string(20 + index % 50) + ", 0.5);\n";
  text += "  /* weapons and their magazines */\n";
  text += "  weapons[] = {WEAPON(M240), WEAPON(M2)};\n";
  text += "  magazines[] = {\"100Rnd_762x51_M240\", \"100Rnd_127x99_M2\"};\n";
  text += "  maxSpeed = " + std::to_string(60 + index % 40) + "; fuelCapacity = 100;\n";
  text += "  class Turrets { class MainTurret: TurretBase { gunnerAction = \"ManActGunner\"; }; };\n";
  text += "};\n";
}

const Sources &PreprocBenchSources(size_t &bytes)
{
  static size_t total = 0;
  static const Sources sources = []
  {
    Sources s;
    s["cfg\\macros.hpp"] = "#define PUBLIC 2\n"
                           "#define NAME(x) #x\n"
                           "#define ARMOR(a, f) armor = a; armorStructural = f; \\\n  damageResistance = 0.004\n"
                           "#define WEAPON(w) \"w##_weapon\"\n";
    std::string main = "#include \"macros.hpp\"\nclass CfgVehicles\n{\n";
    for (int part = 0; part < PreprocBenchParts; part++)
    {
      std::string name = "parts\\part" + std::to_string(part) + ".hpp";
      main += "#include \"" + name + "\"\n";
      std::string text;
      for (int i = 0; text.size() < 250000; i++)
        AppendClass(text, part, i);
      s["cfg\\" + name] = text;
    }
    main += "};\n";
    s["cfg\\config.cpp"] = main;
    for (const auto &source : s)
      total += source.second.size();
    return s;
  }();
  bytes = total;
  return sources;
}

void BM_Preprocess_10MB(benchmark::State &state)
{
  size_t bytes = 0;
  const Sources &sources = PreprocBenchSources(bytes);
  size_t written = 0;
  for (auto _ : state)
  {
    MemoryFilePreprocessor preprocessor(sources, true);
    QOStrStream out;
    if (!preprocessor.Process(&out, "cfg\\config.cpp"))
      state.SkipWithError("preprocessing failed");
    written = out.GetLength();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  state.counters["input_MB"] = double(bytes) / 1e6;
  state.counters["output_MB"] = double(written) / 1e6;
}
BENCHMARK(BM_Preprocess_10MB)->Unit(benchmark::kMillisecond);

} // namespace
