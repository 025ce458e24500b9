// Banks: opening a bank of 10,000 entries and loading its table (file pages warm in the
// file server's cache), looking entries up in it, and FindBank over 300 banks.
#include "files/BankList.h"
#include "files/QFBank.h"
#include "files/FileServer.h"
#include "tests/support/BankBytes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

const int BankBenchEntries = 10000;

std::string EntryName(int i) { return "data\\models\\part" + std::to_string(i / 100) + "\\model" + std::to_string(i) + ".p3d"; }

// The bank file, written once into a temporary folder; answers its path without ".pbo".
const std::string &BenchBankPath()
{
  static const std::string path = [] {
    std::vector<BankBytesEntry> entries;
    for (int i = 0; i < BankBenchEntries; i++)
      entries.push_back({EntryName(i), std::string(size_t(16 + i % 64), char('a' + i % 26))});
    std::vector<std::pair<std::string, std::string>> properties = {{"prefix", "bench\\bank"}};
    std::string folder = (std::filesystem::temp_directory_path() / "vexa-bank-bench").string();
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/bank10k.pbo", std::ios::binary) << BankBytes::Build(entries, &properties);
    return folder + "/bank10k";
  }();
  return path;
}

void BM_OpenBank10kEntries(benchmark::State &state)
{
  const std::string &path = BenchBankPath();
  for (auto _ : state)
  {
    Ref<QFBank> bank = new QFBank;
    bank->Open(path.c_str());
    benchmark::DoNotOptimize(bank->OpenBank());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * BankBenchEntries);
}
BENCHMARK(BM_OpenBank10kEntries)->Unit(benchmark::kMillisecond);

void BM_FindEntryIn10kEntries(benchmark::State &state)
{
  Ref<QFBank> bank = new QFBank;
  bank->Open(BenchBankPath().c_str());
  bank->OpenBank();
  std::vector<std::string> names;
  for (int i = 0; i < 1000; i++)
    names.push_back(EntryName(i * 7 % BankBenchEntries));
  size_t i = 0;
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(&bank->FindEntry(names[i].c_str()));
    i = (i + 1) % names.size();
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_FindEntryIn10kEntries);

void BM_FindBankOver300Banks(benchmark::State &state)
{
  GBankList.Clear();
  for (int i = 0; i < 300; i++)
  {
    Ref<QFBank> bank = new QFBank;
    bank->SetPrefix(RefString(("mods\\mod" + std::to_string(i % 10) + "\\addons\\bank" + std::to_string(i) + "\\").c_str()));
    GBankList.Add(bank.GetRef());
  }
  std::vector<std::string> paths;
  for (int i = 0; i < 1000; i++)
    paths.push_back(i % 4 == 0 ? "missions\\m" + std::to_string(i) + "\\mission.sqm"
                               : "mods\\mod" + std::to_string(i % 10) + "\\addons\\bank" + std::to_string(i % 300) +
                                     "\\data\\texture" + std::to_string(i) + ".paa");
  size_t i = 0;
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(FindBank(paths[i].c_str()));
    i = (i + 1) % paths.size();
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
  GBankList.Clear();
}
BENCHMARK(BM_FindBankOver300Banks);

} // namespace
