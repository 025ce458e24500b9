// Config files: parsing a generated config.cpp of about 10 MB, and reading and writing a
// binarized config.bin of 100,000 classes, all in memory.
#include "config/ParamFile.h"
#include "config/ParamFileContext.h"
#include "files/QIPreprocessedStream.h"
#include "files/QOStream.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{

const size_t BenchTextBytes = 10u << 20;
const int BenchClasses = 100000;
const int BenchNestedPerClass = 9; // each top class holds this many nested classes

// Text in the style of a vehicle config: classes deriving from earlier ones, values of every
// kind, arrays with nested lists, and one nested class per class.
const std::string &GeneratedText()
{
  static const std::string text = [] {
    std::string out;
    out.reserve(BenchTextBytes + 4096);
    out += "class CfgVehicles\n{\n\tclass Base { scope = 0; armor = 10; };\n";
    char line[512];
    for (int i = 0; out.size() < BenchTextBytes; i++)
    {
      snprintf(line, sizeof line,
               "\tclass Vehicle%d: %s\n\t{\n"
               "\t\tscope = 2;\n\t\tdisplayName = \"Vehicle number %d\";\n\t\tarmor = %d;\n"
               "\t\tmaxSpeed = %d.5;\n\t\tmodel = \\data\\vehicles\\v%d.p3d;\n"
               "\t\tweapons[] = {\"Gun%d\", \"Launcher\"};\n\t\tsounds[] = {{\"engine\", 1.5, %d}, {\"horn\", 0.2, 1}};\n"
               "\t\tcost = @\"armor * 2\";\n"
               "\t\tclass Turret { gunner = 1; elevation[] = {-5, 20}; };\n\t};\n",
               i, i == 0 ? "Base" : ("Vehicle" + std::to_string(i - 1)).c_str(), i, i % 500, 40 + i % 80, i, i, i);
      out += line;
    }
    out += "};\n";
    return out;
  }();
  return text;
}

void BM_ParamParse_10MB(benchmark::State &state)
{
  const std::string &text = GeneratedText();
  for (auto _ : state)
  {
    ParamFile file;
    QIPreprocessedStream in(new QIStrStream(text.data(), text.size()));
    if (file.ParseStream(in) != 0)
      state.SkipWithError("the generated text did not parse");
    benchmark::DoNotOptimize(file.GetEntryCount());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParamParse_10MB)->Unit(benchmark::kMillisecond);

// 10,000 top classes with 9 nested ones each: 100,000 classes, each with a few values and an
// array.
void FillClasses(ParamFile &file, int topClasses = BenchClasses / (BenchNestedPerClass + 1))
{
  char name[32];
  for (int i = 0; i < topClasses; i++)
  {
    snprintf(name, sizeof name, "Cfg%d", i);
    ParamClass *cls = file.AddClass(name, true).GetClass();
    cls->AddInt("scope", 2);
    cls->AddString("displayName", name);
    for (int n = 0; n < BenchNestedPerClass; n++)
    {
      snprintf(name, sizeof name, "Part%d", n);
      ParamClass *nested = cls->AddClass(name, true).GetClass();
      nested->AddFloat("weight", float(n) * 0.5f);
      nested->AddInt("index", n);
      ParamEntryHandle array = nested->AddArray("pos");
      array->AddValueFloat(1.0f);
      array->AddValueFloat(2.0f);
      array->AddValueFloat(float(i));
    }
  }
}

// The binarized bytes of a tree of the given number of top classes.
std::string Binarized(int topClasses)
{
  ParamFile file;
  FillClasses(file, topClasses);
  QOStrStream out;
  file.SaveBinStream(out);
  return std::string(out.GetData(), out.GetLength());
}

const std::string &BinaryBytes()
{
  static const std::string bytes = Binarized(BenchClasses / (BenchNestedPerClass + 1));
  return bytes;
}

// A tree of about 1 MB binarized (1,700 top classes with 9 nested ones each).
const std::string &BinaryBytes1MB()
{
  static const std::string bytes = Binarized(1700);
  return bytes;
}

// Reads bytes as a binarized file once an iteration.
void ReadBinarized(benchmark::State &state, const std::string &bytes)
{
  for (auto _ : state)
  {
    ParamFile file;
    QIStrStream in(bytes.data(), bytes.size());
    if (!file.ParseBinStream(in))
      state.SkipWithError("the binarized file did not read");
    benchmark::DoNotOptimize(file.GetEntryCount());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_ParamBinRead_100kClasses(benchmark::State &state)
{
  ReadBinarized(state, BinaryBytes());
  state.counters["classes"] = BenchClasses;
}
BENCHMARK(BM_ParamBinRead_100kClasses)->Unit(benchmark::kMillisecond);

void BM_ParamBinRead_1MB(benchmark::State &state)
{
  ReadBinarized(state, BinaryBytes1MB());
  state.counters["bytes"] = double(BinaryBytes1MB().size());
}
BENCHMARK(BM_ParamBinRead_1MB)->Unit(benchmark::kMillisecond);

void BM_ParamBinWrite_100kClasses(benchmark::State &state)
{
  ParamFile file;
  FillClasses(file);
  size_t size = 0;
  for (auto _ : state)
  {
    QOStrStream out;
    file.SaveBinStream(out);
    size = out.GetLength();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
  state.counters["classes"] = BenchClasses;
}
BENCHMARK(BM_ParamBinWrite_100kClasses)->Unit(benchmark::kMillisecond);

} // namespace
