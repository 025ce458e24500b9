// String tables: a lookup over three tables of 20000 keys each (keys found in the first,
// middle and last table, and keys found nowhere), and loading a CSV table in MB/s, as read
// and after preprocessing.
#include "config/preproc/StringPreprocessor.h"
#include "config/stringtable/Stringtable.h"
#include "files/QIStream.h"
#include "files/QOStream.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

const int StringtableBenchKeys = 20000;

std::string BenchKey(int table, int i) { return "STR_BENCH_" + std::to_string(table) + "_KEY_" + std::to_string(i); }

// Three tables of decreasing priority; table t holds the keys of index t.
void FillStringtables()
{
  ClearStringtables();
  const char *names[] = {"Temporary", "Campaign", "Global"};
  const float priorities[] = {10, 1, 0};
  for (int t = 0; t < 3; t++)
  {
    StringtableSection *table = GetStringtable().AddTable(RefString(names[t]), priorities[t]);
    for (int i = 0; i < StringtableBenchKeys; i++)
      table->AddItem(RefString(BenchKey(t, i).c_str()), RefString(("Text of key " + std::to_string(i)).c_str()));
  }
}

// state.range(0): the table that holds the keys looked up (3: none does).
void BM_StringtableLookup(benchmark::State &state)
{
  FillStringtables();
  int table = int(state.range(0));
  std::vector<std::string> keys;
  for (int i = 0; i < 1024; i++)
    keys.push_back(BenchKey(table, (i * 7919) % StringtableBenchKeys));
  size_t n = 0;
  for (auto _ : state)
  {
    RefString text = FindStringKey(keys[n++ & 1023].c_str());
    benchmark::DoNotOptimize(text.Text());
  }
  ClearStringtables();
}
BENCHMARK(BM_StringtableLookup)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

const std::string &BenchCsv()
{
  static const std::string text = []
  {
    std::string csv = "LANGUAGE,English,German,French,COMMENT\n";
    for (int i = 0; i < StringtableBenchKeys * 3; i++)
      csv += BenchKey(0, i) + ",\"English text " + std::to_string(i) + ", with a comma\",German text " +
             std::to_string(i) + ",French text,\n";
    return csv;
  }();
  return text;
}

void BM_StringtableCsvLoad(benchmark::State &state)
{
  const std::string &csv = BenchCsv();
  CurrentLanguage = RefString("German");
  for (auto _ : state)
  {
    QIStrStream in(csv.data(), csv.size());
    GetStringtable().Load("Global", in, 0, true, false);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(csv.size()));
  ClearStringtables();
  CurrentLanguage = RefString();
}
BENCHMARK(BM_StringtableCsvLoad)->Unit(benchmark::kMillisecond);

// The way table files are read: preprocessed first, then parsed.
void BM_StringtableCsvLoadPreprocessed(benchmark::State &state)
{
  const std::string &csv = BenchCsv();
  CurrentLanguage = RefString("German");
  for (auto _ : state)
  {
    StringPreprocessor preprocessor;
    QOStrStream text;
    preprocessor.Process(&text, csv.c_str());
    QIStrStream in;
    in.Init(text);
    GetStringtable().Load("Global", in, 0, true, false);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(csv.size()));
  ClearStringtables();
  CurrentLanguage = RefString();
}
BENCHMARK(BM_StringtableCsvLoadPreprocessed)->Unit(benchmark::kMillisecond);

} // namespace
